#!/usr/bin/env python3
"""Runs a built executable on the golden cases of tests/cases/ (or another folder), the way the
in-process runner does.

Each case runs in a copy of its folder whose input files are dated 2022-10-29 14:03:00 UTC, with TZ=UTC
and argv[0] the executable's name; its standard output and exit status must match expected.txt and
status, and its standard error expected_notes.txt (nothing when the case has none; under Wine, where
the reasons are in Windows' words, as many lines). A case that holds expected_stderr.txt is one of
zoolint's (tests/lint_cases/): it runs in a copy of its files/ folder, after the steps of its setup
("zip ARCHIVE FOLDER" packs the folder's contents into ARCHIVE and removes the folder, "truncate FILE
BYTES" cuts a file), and its standard error must match too. Then come the checks that a case folder
cannot hold: file names and paths as the platform writes them, the local time zone, a report that
cannot be written, and on Windows the system's wording of why a file cannot be opened.

    tests/run_golden.py build/zoocheck
    tests/run_golden.py --cases tests/lint_cases build/zoolint
    tests/run_golden.py --wine build-windows/zoocheck.exe

With --wine the Windows executable runs under Wine, in a Wine prefix of its own beside it (made on the
first run), through the launcher that gives it the argv[0] a Windows console would. Windows writes the
report in text mode, so the CR LF line ends of both output streams are turned into LF before the
comparison; one check makes sure that they are CR LF.

The last line is "N passed, N failed" (", N skipped" when a case cannot exist on the platform); the
exit status is 1 when anything failed.
"""

import argparse
import concurrent.futures
import dataclasses
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

CASE_TIME = 1667052180  # 2022-10-29 14:03:00 UTC
CASE_DATE = b"Sat Oct 29 14:03:00 2022"
CASE_FILES = {"args", "stdin", "expected.txt", "status", "expected_notes.txt"}
# A hang guard, not a test of speed: a run takes well under a second.
RUN_LIMIT_SECONDS = 300


@dataclasses.dataclass
class Result:
    output: bytes  # standard output as written, before any line-end translation
    errors: bytes
    status: int


class Native:
    """The executable of this machine, started with the chosen argv[0]."""

    def __init__(self, executable, name):
        self.executable = str(Path(executable).resolve())
        self.name = name
        self.windows = False

    def prepare(self):
        pass

    def command(self, arguments):
        return [os.fsencode(self.name)] + arguments, self.executable

    def environment(self):
        return {}

    def spell(self, path):
        """The absolute path as a user of the platform writes it."""
        return str(Path(path).resolve())

    def text(self, output):
        return output


class Wine(Native):
    """A Windows executable under Wine. Wine starts a program with its full DOS path as argv[0]
    ("Z:\\...\\zoocheck.exe"), whereas cmd passes the name as typed; the launcher starts it with the
    name alone, so the usage text is the one a user sees after typing `zoocheck -x`."""

    def __init__(self, executable, name, launcher, prefix):
        super().__init__(executable, name)
        self.windows = True
        self.launcher = str(Path(launcher).resolve())
        self.prefix = Path(prefix).resolve()
        self.wine = shutil.which("wine") or shutil.which("wine64")
        if self.wine is None:
            sys.exit("run_golden: Wine is not installed (apt-get install wine wine64)")

    def prepare(self):
        # The first start of Wine makes its prefix; done once here, so that no case sees its messages.
        if (self.prefix / "system.reg").exists():
            return
        made = run_captured([self.wine, "wineboot", "--init"], env=dict(os.environ, **self.environment()))
        if made.status != 0:
            sys.stderr.buffer.write(made.output + made.errors)
            sys.exit("run_golden: could not make the Wine prefix " + str(self.prefix))

    def command(self, arguments):
        return [self.wine, self.launcher, os.fsencode(self.spell(self.executable)),
                os.fsencode(self.name)] + arguments, None

    def environment(self):
        return {
            "WINEPREFIX": str(self.prefix),
            "WINEDEBUG": "-all",
            # No offer to install Mono or Gecko: the prefix needs neither.
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            # Wine turns Unix names and arguments into UTF-16 through the locale's character set;
            # a UTF-8 locale keeps every character of a non-ASCII name.
            "LC_ALL": "C.UTF-8",
        }

    def spell(self, path):
        # Wine's drive Z: is the Unix root.
        return "Z:" + str(Path(path).resolve()).replace("/", "\\")

    def text(self, output):
        return output.replace(b"\r\n", b"\n")


def run_captured(argv, stdout=None, typed=b"", **options):
    """Runs argv with typed as its standard input; returns its Result. The output goes through files, not
    pipes: the wineserver that the first Wine process starts inherits them and outlives the process."""
    with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as output, \
            tempfile.TemporaryFile() as errors:
        stdin.write(typed)
        stdin.seek(0)
        done = subprocess.run(argv, stdin=stdin, stdout=stdout if stdout is not None else output,
                              stderr=errors, timeout=RUN_LIMIT_SECONDS, **options)
        output.seek(0)
        errors.seek(0)
        return Result(output.read(), errors.read(), done.returncode)


def run(target, arguments, cwd, typed=b"", tz="UTC", stdout=None):
    """Runs the target in cwd with these arguments (bytes or str) and typed as its standard input."""
    argv, executable = target.command([os.fsencode(argument) for argument in arguments])
    env = dict(os.environ, TZ=tz, **target.environment())
    result = run_captured(argv, stdout, typed, executable=executable, cwd=cwd, env=env)
    # Both programs always write something, so a Windows run that failed without a word is Wine that did
    # not start the program (seen when the machine is loaded); so is one where the launcher says it could
    # not start it (CreateProcess failing with error 1359 under load). It gets one more try, and says so.
    not_started = not result.output and (not result.errors or result.errors.startswith(b"launch_as: cannot start"))
    if target.windows and stdout is None and result.status != 0 and not_started:
        sys.stderr.write("run_golden: Wine gave no output and status %d; running it once more\n" % result.status)
        result = run_captured(argv, stdout, typed, executable=executable, cwd=cwd, env=env)
    return result


def date_inputs(folder, case_files=CASE_FILES):
    """Gives every input file and folder below folder (all but the case_files) the cases' date."""
    for directory, folders, files in os.walk(folder):
        for name in folders + files:
            if name not in case_files:
                os.utime(os.path.join(directory, name), (CASE_TIME, CASE_TIME))


def zip_folder(archive, folder):
    """Packs the folders and files below folder into archive, named relative to it, as `zip -r -X`
    does (dated in UTC, the cases' time zone, with no extra fields)."""
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as packed:
        for directory, folders, files in os.walk(folder):
            folders.sort()
            for name in folders + sorted(files):
                path = Path(directory) / name
                entry = path.relative_to(folder).as_posix() + ("/" if path.is_dir() else "")
                info = zipfile.ZipInfo(entry, time.gmtime(path.stat().st_mtime)[:6])
                if path.is_dir():
                    packed.writestr(info, b"")
                else:
                    info.compress_type = zipfile.ZIP_DEFLATED
                    packed.writestr(info, path.read_bytes())


def set_up(folder, steps):
    """Does the steps of a case's setup in folder; returns the failure texts."""
    failures = []
    for step in steps:
        words = step.decode("utf-8").split()
        if len(words) == 3 and words[0] == "zip":
            zip_folder(folder / words[1], folder / words[2])
            shutil.rmtree(folder / words[2])
        elif len(words) == 3 and words[0] == "truncate":
            os.truncate(folder / words[1], int(words[2]))
        else:
            failures.append("setup: unknown step %r" % step)
    return failures


def read_lines(path):
    """One argument (or setup step) a line; a last line without a newline counts, an empty file has none."""
    data = path.read_bytes() if path.exists() else b""
    arguments = data.split(b"\n")
    if arguments[-1] == b"":
        arguments.pop()
    return arguments


def difference(expected, actual):
    lines = difflib.diff_bytes(difflib.unified_diff, expected.splitlines(True), actual.splitlines(True),
                               b"expected", b"actual")
    return b"".join(lines).decode("utf-8", "backslashreplace")


def compare(what, expected, expected_status, target, result, expected_errors=None):
    """Failure texts for a run whose output, status or (when expected_errors is given) standard error is
    not the expected one."""
    failures = []
    actual = target.text(result.output)
    if actual != expected:
        failures.append(what + ": output differs\n" + difference(expected, actual))
    if expected_errors is not None and target.text(result.errors) != expected_errors:
        failures.append(what + ": standard error differs\n" +
                        difference(expected_errors, target.text(result.errors)))
    if result.status != expected_status:
        failures.append("%s: exit status %d, expected %d\n%s" % (
            what, result.status, expected_status, result.errors.decode("utf-8", "backslashreplace")))
    return failures


def notes_failures(target, notes_file, result):
    """Failure texts for a zoocheck case whose standard error is not the notes of notes_file."""
    expected = notes_file.read_bytes() if notes_file.exists() else b""
    actual = target.text(result.errors)
    if target.windows:
        if actual.count(b"\n") == expected.count(b"\n") and actual.startswith(expected[:10]):
            return []
    elif actual == expected:
        return []
    return ["run: standard error differs\n" + difference(expected, actual)]


def unsupported(target, inputs, case_files):
    """Why a case whose input files are below inputs cannot exist on the target's platform, or None."""
    if not target.windows or not inputs.exists():
        return None
    for directory, folders, files in os.walk(inputs):
        for name in folders + files:
            if name not in case_files and name[-1] in " .":
                return "Windows drops the blanks and dots at the end of a file name"
    return None


def without_version(target, cwd, output):
    """zoolint's output with its version, which follows the commits, given as "VERSION" (the SARIF
    driver's version fields)."""
    shown = run(target, ["--version"], cwd).output.strip().split(b" ")[-1]
    return output.replace(b'"' + shown + b'"', b'"VERSION"')


def run_case(target, source):
    errors_file = source / "expected_stderr.txt"
    lint = errors_file.exists()
    inputs, case_files = (source / "files", ()) if lint else (source, CASE_FILES)
    reason = unsupported(target, inputs, case_files)
    if reason is not None:
        return "skip", [reason]
    with tempfile.TemporaryDirectory(prefix="zoocheck-case-") as root:
        copy = Path(root) / "case"
        if inputs.exists():
            shutil.copytree(inputs, copy, symlinks=True)
        else:
            copy.mkdir()
        date_inputs(copy, case_files)
        failures = set_up(copy, read_lines(source / "setup"))
        if failures:
            return "fail", failures
        status_file = source / "status"
        expected_status = int(status_file.read_text()) if status_file.exists() else 0
        typed = (source / "stdin").read_bytes() if (source / "stdin").exists() else b""
        result = run(target, read_lines(source / "args"), copy, typed)
        if lint:
            result = dataclasses.replace(result, output=without_version(target, copy, result.output))
        failures = compare("run", (source / "expected.txt").read_bytes(), expected_status, target, result,
                           errors_file.read_bytes() if lint else None)
        if not lint:
            failures += notes_failures(target, source / "expected_notes.txt", result)
    return ("fail" if failures else "ok"), failures


def deep_folder(top):
    """A folder below top whose path is longer than MAX_PATH (260 characters), relative and absolute."""
    deep = top
    for step in range(6):
        deep = deep / ("level%d_" % step + "d" * 44)
    return deep


def line_end_failures(what, data):
    """Failure texts for data unless all its lines end in CR LF."""
    bare = data.replace(b"\r\n", b"").count(b"\n")
    if data.count(b"\r\n") > 0 and bare == 0:
        return []
    return ["%s: %d lines end in CR LF, %d in LF alone" % (what, data.count(b"\r\n"), bare)]


# The checks of the zoocheck executable itself. Each gets a fresh folder holding an empty animal.ai with
# the cases' date, and the report of `zoocheck animal.ai` there, and returns its failure texts.

def renamed(report, name):
    """The report with another configuration file name in its header."""
    return report.replace(b"\n\nanimal.ai date: ", b"\n\n" + os.fsencode(name) + b" date: ", 1)


def empty_animal(folder):
    """Makes folder/animal.ai, dated, and returns its path."""
    folder.mkdir(parents=True, exist_ok=True)
    path = folder / "animal.ai"
    path.write_bytes(b"")
    date_inputs(folder.parent)
    return path


def names_are_printed_as_given(target, folder, report):
    empty_animal(folder / "sub")
    names = ["sub/animal.ai", "./sub/../animal.ai", target.spell(folder / "sub" / "animal.ai")]
    if target.windows:
        names += ["sub\\animal.ai", ".\\sub\\..\\animal.ai", "z:" + target.spell(folder)[2:] + "/sub/animal.ai"]
    failures = []
    for name in names:
        failures += compare(name, renamed(report, name), 0, target, run(target, [name], folder))
    return failures


def long_paths_are_opened(target, folder, report):
    path = empty_animal(deep_folder(folder))
    relative = os.path.relpath(path, folder)
    if target.windows:
        relative = relative.replace("/", "\\")
    failures = []
    for name in [relative, target.spell(path)]:
        failures += compare(name, renamed(report, name), 0, target, run(target, [name], folder))
    return failures


def dates_are_in_local_time(target, folder, report):
    expected = report.replace(b" date: " + CASE_DATE, b" date: Sat Oct 29 23:03:00 2022", 1)
    return compare("TZ=JST-9", expected, 0, target, run(target, ["animal.ai"], folder, tz="JST-9"))


def lost_report_is_not_success(target, folder, report):
    with open("/dev/full", "wb") as full:
        result = run(target, ["animal.ai"], folder, stdout=full)
    if result.status == 2 and b"could not be written" in result.errors:
        return []
    return ["writing to /dev/full: exit status %d, standard error %r" % (result.status, result.errors)]


def names_typed_at_a_console(target, folder, report):
    # A console ends the typed line in CR LF, which standard input (text mode) turns into LF. Windows
    # opens a name without the blanks at its end, where the header keeps them: the counterpart of the
    # case of a typed name with trailing blanks, whose file cannot exist on Windows. A name in double
    # quotes, as dragging a file into the window types it, is opened and shown without them.
    prompt = b"Which Zoo Tycoon animal uca or ai file do you want checked?\n"
    failures = []
    quoted = target.spell(empty_animal(folder / "Zoo mods"))
    for typed, name in [(b"animal.ai\r\n", "animal.ai"), (b"animal.ai  \r\n", "animal.ai  "),
                        (b'"animal.ai"\r\n', "animal.ai"), (b'"' + os.fsencode(quoted) + b'"\r\n', quoted)]:
        result = run(target, [], folder, typed)
        failures += compare("typed %r" % typed, prompt + renamed(report, name), 0, target, result)
    return failures


def reasons_are_the_systems(target, folder, report):
    # Why a file cannot be opened is said in Windows' own words (not the C runtime's), on one line
    # without its full stop, alike for the configuration file and the info text.
    unopened = run(target, ["nosuch.ai"], folder)
    prefix = b"zoocheck: nosuch.ai: "
    errors = target.text(unopened.errors)
    reason = errors[len(prefix):-1]
    if (not errors.startswith(prefix) or not errors.endswith(b"\n") or not reason or b"\n" in reason
            or b"\r" in reason or reason.endswith(b".") or reason == b"No such file or directory"):
        return ["nosuch.ai: standard error %r is not one line with the system's reason" % unopened.errors]
    note = b"zoocheck: note: info text nosuch.txt could not be opened (" + reason + \
        b"); the report has no info text\n"
    return compare("animal.ai nosuch.txt", report, 0, target, run(target, ["animal.ai", "nosuch.txt"], folder),
                   note)


def report_lines_end_in_cr_lf(target, folder, report):
    return line_end_failures("report", run(target, ["animal.ai"], folder).output)


def animal_report(target, folder):
    """The zoocheck checks' folder and report; None and a failure text when the report is not right."""
    empty_animal(folder)
    report = run(target, ["animal.ai"], folder)
    header = b"\n\nanimal.ai date: " + CASE_DATE + b"\n"
    if header not in target.text(report.output):
        return None, "the report of animal.ai has no header line %r:\n%s" % (
            header, report.output.decode("utf-8", "backslashreplace"))
    return target.text(report.output), None


# The checks of the zoolint executable. Each gets a fresh folder holding mod/, the mod of one of the
# lint cases, with the cases' date, and the findings of `zoolint mod` there (a Result whose streams have
# LF line ends), and returns its failure texts.

LINT_MOD = Path(__file__).parent / "lint_cases" / "folder_with_animals_and_scenery" / "files" / "mod"


def mod_findings(target, folder):
    """The zoolint checks' folder and findings; None and a failure text when they are not right."""
    shutil.copytree(LINT_MOD, folder / "mod")
    date_inputs(folder, ())
    found = run(target, ["mod"], folder)
    case = LINT_MOD.parent.parent
    failures = compare("mod", (case / "expected.txt").read_bytes(), int((case / "status").read_text()), target,
                       found, (case / "expected_stderr.txt").read_bytes())
    if failures:
        return None, "the findings of mod are not those of its case: " + "\n".join(failures)
    return Result(target.text(found.output), target.text(found.errors), found.status), None


def moved(findings, name):
    """The findings of the mod given as name rather than "mod"."""
    prefix = os.fsencode(name) + (b"" if name.endswith(("/", "\\")) else b"/")
    return re.sub(rb"(?m)^mod/", lambda match: prefix, findings.output)


def moved_errors(findings, name):
    """The standard error of the mod given as name rather than "mod": the paths that its notes name."""
    prefix = os.fsencode(name) + (b"" if name.endswith(("/", "\\")) else b"/")
    return re.sub(rb"(?m)^zoolint: mod/", lambda match: b"zoolint: " + prefix, findings.errors)


def compare_moved(target, folder, findings, name):
    """Failure texts for `zoolint NAME`, NAME standing for the mod, unless it finds what `zoolint mod`
    does."""
    return compare(name, moved(findings, name), findings.status, target, run(target, [name], folder),
                   moved_errors(findings, name))


def compare_report(target, folder, name):
    """Failure texts for `zoolint --report NAME`, NAME standing for mod/animals/wolf.uca, unless it
    prints the report of that file, dated and with its info text, under NAME."""
    plain = run(target, ["--report", "mod/animals/wolf.uca"], folder)
    header = b"\n\nmod/animals/wolf.uca date: " + CASE_DATE + b"\n"
    if header not in target.text(plain.output) or b"Wolves live" not in plain.output:
        return ["the report of mod/animals/wolf.uca lacks its header %r or its info text:\n%s" % (
            header, plain.output.decode("utf-8", "backslashreplace"))]
    expected = target.text(plain.output).replace(b"mod/animals/wolf.uca", os.fsencode(name))
    return compare("--report " + name, expected, 0, target, run(target, ["--report", name], folder),
                   target.text(plain.errors))


def mod_names_are_printed_as_given(target, folder, findings):
    (folder / "sub").mkdir()
    names = ["./mod", "sub/../mod", target.spell(folder / "mod")]
    if target.windows:
        names += [".\\mod", "mod\\", "sub\\..\\mod", "z:" + target.spell(folder)[2:] + "\\mod"]
    failures = []
    for name in names:
        failures += compare_moved(target, folder, findings, name)
    if target.windows:
        # A file named on its own finds its info text in its folder, whatever the separators.
        failures += compare_report(target, folder, "mod\\animals\\wolf.uca")
    return failures


def mod_long_paths_are_read(target, folder, findings):
    # The mod deeper than MAX_PATH, given by its long path, found by walking down to it from a short
    # one, and packed into an archive at a long path; and a file named by its long path.
    deep = deep_folder(folder / "top")
    shutil.copytree(folder / "mod", deep / "mod")
    packed = deep_folder(folder / "packed")
    packed.mkdir(parents=True)
    zip_folder(packed / "mod.ztd", folder / "mod")
    date_inputs(folder, ())
    def spelled(path):
        relative = os.path.relpath(path, folder)
        return relative.replace("/", "\\") if target.windows else relative
    failures = []
    for name in [spelled(deep / "mod"), target.spell(deep / "mod"), spelled(packed / "mod.ztd")]:
        failures += compare_moved(target, folder, findings, name)
    walked = run(target, ["top"], folder)
    walked_name = (deep / "mod").relative_to(folder).as_posix()
    failures += compare("top", moved(findings, walked_name), findings.status, target, walked,
                        moved_errors(findings, walked_name))
    failures += compare_report(target, folder, spelled(deep / "mod" / "animals" / "wolf.uca"))
    return failures


def mod_lines_end_in_cr_lf(target, folder, findings):
    found = run(target, ["mod"], folder)
    return line_end_failures("findings", found.output) + line_end_failures("standard error", found.errors)


FIXTURES = {"zoocheck": animal_report, "zoolint": mod_findings}
CHECKS = {
    "zoocheck": [names_are_printed_as_given, long_paths_are_opened, dates_are_in_local_time,
                 lost_report_is_not_success],
    "zoolint": [mod_names_are_printed_as_given, mod_long_paths_are_read],
}
WINDOWS_CHECKS = {
    "zoocheck": [names_typed_at_a_console, reasons_are_the_systems, report_lines_end_in_cr_lf],
    "zoolint": [mod_lines_end_in_cr_lf],
}


def run_check(target, fixture, check):
    with tempfile.TemporaryDirectory(prefix="zoocheck-check-") as root:
        folder = Path(root) / "check"
        before, failure = fixture(target, folder)
        if failure is not None:
            return "fail", [failure]
        failures = check(target, folder, before)
    return ("fail" if failures else "ok"), failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("executable")
    parser.add_argument("--cases", default=str(Path(__file__).parent / "cases"),
                        help="the folder of the golden cases (default: tests/cases)")
    parser.add_argument("--name", help="argv[0] of every run (default: the executable's name)")
    parser.add_argument("--wine", action="store_true", help="run a Windows executable under Wine")
    parser.add_argument("--launcher", help="with --wine: the launcher (default: tests/launch_as.exe "
                        "beside the executable)")
    parser.add_argument("--wine-prefix", help="with --wine: the Wine prefix (default: wineprefix "
                        "beside the executable)")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 2)
    options = parser.parse_args()

    executable = Path(options.executable)
    if not executable.is_file():
        sys.exit("run_golden: no executable at %s" % executable)
    name = options.name or executable.stem
    if options.wine:
        launcher = Path(options.launcher or executable.parent / "tests" / "launch_as.exe")
        if not launcher.is_file():
            sys.exit("run_golden: no launcher at %s (make windows builds it)" % launcher)
        target = Wine(executable, name, launcher, options.wine_prefix or executable.parent / "wineprefix")
    else:
        target = Native(executable, name)
    target.prepare()

    cases = Path(options.cases)
    jobs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for case in sorted(path for path in cases.iterdir() if path.is_dir()):
            jobs.append(("case " + case.name, pool.submit(run_case, target, case)))
        checks = CHECKS.get(name, []) + (WINDOWS_CHECKS.get(name, []) if target.windows else [])
        for check in checks:
            jobs.append(("check " + check.__name__, pool.submit(run_check, target, FIXTURES[name], check)))
        counts = {"ok": 0, "fail": 0, "skip": 0}
        for label, job in jobs:
            outcome, notes = job.result()
            counts[outcome] += 1
            print({"ok": "ok  ", "fail": "FAIL", "skip": "skip"}[outcome], label, flush=True)
            for note in notes:
                print("    " + note.rstrip("\n").replace("\n", "\n    "), flush=True)

    summary = "%d passed, %d failed" % (counts["ok"], counts["fail"])
    if counts["skip"]:
        summary += ", %d skipped" % counts["skip"]
    print(summary)
    return 1 if counts["fail"] else 0


if __name__ == "__main__":
    sys.exit(main())
