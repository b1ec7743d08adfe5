#!/usr/bin/env python3
"""Tests the browser page in Chromium, Firefox and WebKit, opened by file:// as a user opens a saved copy.

In each engine, every golden case of tests/cases that checks one animal file must give, in #report,
the bytes that the command line prints for it, normal and compact, with the case's date and TZ=UTC as
the golden runner sets them; a mod folder and a .ztd archive must give zoolint's findings and
zoocheck's reports, and the table of a mod zoolint's counts, in its order, sorted, filtered and
summarised by rule. The page's plain-words errors, its time zone, the line and rule a finding leads to,
its keyboard order, its layout at 420 pixels and at 200% zoom and its noscript text are checked too, and
that a big file is drawn a window at a time, its search box and what Compact changes, and
that it neither fetched anything nor wrote an error to the console. In Chromium files and a folder are
dropped on the page. Screenshots are left in the screenshots folder, named after the engine.

    xvfb-run web/test_page.py --page build-web/zoocheck.html --zoocheck build/zoocheck \\
        --zoolint build/zoolint --screenshots build-web [--engines chromium,firefox,webkit]

Needs Debian's chromium, chromium-driver, python3-selenium, firefox-esr, webkit2gtk-driver and (for
WebKit's display) xvfb. Each line names its engine; the last is "N passed, N failed, N skipped".
"""

import argparse
import difflib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
import zipfile
from pathlib import Path

from browsers import ENGINES, WAIT_SECONDS
from windows_1252 import BYTE_OF

ROOT = Path(__file__).resolve().parent.parent
CASES = ROOT / "tests" / "cases"
LINT_CASES = ROOT / "tests" / "lint_cases"
CASE_TIME = 1667052180  # 2022-10-29 14:03:00 UTC, the golden runner's date


def page_bytes(text):
    """The bytes that the page's text stands for; raises on a character that no byte gives."""
    return bytes(BYTE_OF[ord(c)] for c in text)


def difference(expected, actual):
    lines = difflib.diff_bytes(difflib.unified_diff, expected.splitlines(True), actual.splitlines(True),
                               b"command line", b"page")
    return b"".join(lines).decode("utf-8", "backslashreplace")


class Browser:
    """One engine with the page open, its time zone that of tz."""

    def __init__(self, engine, page, tz="UTC", javascript=True, width=1280, height=1800):
        self.engine_name = engine
        self.engine = ENGINES[engine](tz=tz, javascript=javascript, width=width, height=height)
        self.url = Path(page).resolve().as_uri()
        try:
            self.engine.open(self.url)
            if javascript:
                self.wait_for("ready")
        except BaseException:
            self.engine.close()
            raise

    def close(self):
        self.engine.close()

    def js(self, script, *args):
        return self.engine.js(script, *args)

    def at_width(self, width, height):
        """Makes the page's window width pixels wide. Where the engine's window cannot be that narrow
        (WebKit's has a toolbar), the page is opened again in a frame of that size."""
        self.engine.resize(width, height)
        if self.js("return window.innerWidth") > width and hasattr(self.engine, "enter_frame"):
            self.engine.enter_frame(self.url, width, height)
            self.wait_for("ready")
        elif getattr(self.engine, "framed", False):
            self.engine.leave_frame()
            self.reload()

    def reload(self):
        self.engine.open(self.url)
        self.wait_for("ready")

    def wait_for(self, state):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if self.js("return document.body.dataset.state") == state:
                return
            time.sleep(0.02)
        raise AssertionError("the page did not reach state %r (it is %r; status: %r)" % (
            state, self.js("return document.body.dataset.state"),
            self.js("return document.getElementById('status').textContent")))

    def give(self, paths, input_id="file-input"):
        """Chooses the files (or the folder) in the picker and waits for the check to end."""
        self.js("document.body.dataset.state = 'given'")
        self.engine.set_files("#" + input_id, paths)
        self.wait_for("done")

    def set_compact(self, compact):
        if self.js("return document.getElementById('compact').checked") != compact:
            self.js("document.body.dataset.state = 'given'")
            self.engine.click("#compact")
            self.wait_for("done")

    def report(self):
        return page_bytes(self.js("return document.getElementById('report').textContent"))

    def files(self):
        """The paths of the table's rows, in the order shown, every part of the table drawn (its button for
        the next part chosen while it is shown)."""
        self.js("const more = document.getElementById('files-more'); while (!more.hidden) more.click()")
        return self.drawn_files()

    def drawn_files(self):
        """The paths of the rows drawn so far."""
        return self.js("return [...document.querySelectorAll('#files tbody tr')].map(r => r.dataset.path)")

    def choose_file(self, index):
        self.engine.click("#files tbody tr .file-button", index)

    def activate(self, selector, index=0):
        """Focuses the element and presses Enter on it. Where the engine's Enter does not activate a
        button, or the page is in a frame (see browsers.py), the focused button is clicked instead."""
        tag = self.js("const e = document.querySelectorAll(arguments[0])[arguments[1]]; window.focus(); e.focus(); "
                      "return e.tagName",
                      selector, index)
        if tag == "BUTTON" and (not self.engine.activates_buttons_by_key or getattr(self.engine, "framed", False)):
            self.engine.click(selector, index)
        else:
            self.engine.press("Enter")

    def give_folder(self, options, top, name):
        """Gives the folder top/name with the folder picker, or where the engine cannot choose a folder
        every file in it with the file picker. Returns zoolint's counts for what was given."""
        if self.engine.chooses_folders:
            self.give([top / name], "folder-input")
            return lint_counts(options, [name], top)
        files = sorted(p.name for p in (top / name).iterdir() if p.is_file())
        self.give([top / name / f for f in files])
        return lint_counts(options, files, top / name)

    def press_on(self, selector, *keys):
        """Moves the focus to the element and presses the keys there."""
        self.js("document.querySelector(arguments[0]).focus()", selector)
        self.engine.press(*keys)

    def findings(self):
        return self.js("""return [...document.querySelectorAll('#findings .finding')].map(f => ({
            severity: f.dataset.severity, line: Number(f.dataset.line), rule: f.dataset.rule || null,
            text: f.querySelector('.text').textContent}))""")

    def problems(self):
        return self.js("return [...document.querySelectorAll('#problems li')].map(li => li.textContent)")


class Skipped(Exception):
    """A check that the engine's driver cannot do, with the reason."""


def dated_copy(source, into):
    """A copy of the folder source at into, its files dated as the golden runner dates them."""
    shutil.copytree(source, into, symlinks=True)
    for directory, folders, files in os.walk(into):
        for name in folders + files:
            os.utime(os.path.join(directory, name), (CASE_TIME, CASE_TIME))
    os.utime(into, (CASE_TIME, CASE_TIME))
    return into


def command_line(executable, arguments, cwd):
    done = subprocess.run([str(Path(executable).resolve())] + [os.fsencode(a) for a in arguments], cwd=cwd,
                          env=dict(os.environ, TZ="UTC"), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=120)
    return done.stdout


def single_file_cases():
    """(name, compact, animal file, info file or None) of every case that checks one animal file."""
    cases = []
    for case in sorted(p for p in CASES.iterdir() if p.is_dir()):
        args = (case / "args").read_bytes().split(b"\n")
        if args and args[-1] == b"":
            args.pop()
        args = [os.fsdecode(a) for a in args]
        compact = len(args) >= 2 and args[0] == "-c"
        files = args[1:] if compact else args
        if len(files) == 2 and files[0].lower().endswith(".txt") and files[1].lower().endswith((".ai", ".uca")):
            files.reverse()  # the command line takes an animal file given after its info text so too
        status = case / "status"
        if status.is_file() and status.read_text().strip() != "0":
            continue  # a run that fails, such as a ZIP archive given as the animal file
        if not files or len(files) > 2 or not (case / files[0]).is_file():
            continue
        info = files[1] if len(files) == 2 else None
        cases.append((case.name, compact, files[0], info))
    return cases


# ---- The checks. Each raises AssertionError with what is wrong. ----

def check_golden_cases(options, browser, work):
    """Every single-file case, normal and compact, against the command line's bytes."""
    failures = []
    cases = single_file_cases()
    if len(cases) < 30:
        failures.append("only %d single-file cases found in %s" % (len(cases), CASES))
    for name, _, animal, info in cases:
        folder = dated_copy(CASES / name, work / name)
        given = [folder / animal]
        arguments = [animal]
        if info is not None:
            arguments.append(info)
            if (folder / info).is_file():
                # The page takes a .txt as the info text; the command line takes any file, and never
                # prints its name.
                text = info if info.lower().endswith(".txt") else info + ".txt"
                if text != info:
                    shutil.copy2(folder / info, folder / text)
                given.append(folder / text)
        browser.set_compact(False)
        browser.give(given)
        if not browser.files():
            # An .ai that configures no animal: skipped by the page as by zoolint, named or found.
            done = subprocess.run([str(Path(options.zoolint).resolve()), animal], cwd=folder, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, timeout=120)
            if b": skipped: not an animal file" not in done.stderr:
                failures.append("%s: the page gives no row, and zoolint does not skip it: %r" % (name, done.stderr))
            continue
        for compact in (False, True):
            browser.set_compact(compact)
            expected = command_line(options.zoocheck, (["-c"] if compact else []) + arguments, folder)
            actual = browser.report()
            if actual != expected:
                failures.append("%s%s: the report differs\n%s" % (name, " (compact)" if compact else "",
                                                                  difference(expected, actual)))
    if failures:
        raise AssertionError("\n".join(failures))


def run_zoolint(options, arguments, cwd):
    return subprocess.run([str(Path(options.zoolint).resolve())] + [os.fsencode(a) for a in arguments], cwd=cwd,
                          env=dict(os.environ, TZ="UTC"), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=120).stdout


def lint_findings(options, path, cwd):
    """zoolint's findings of path (or of a list of paths), by file: {path: [{severity, line, rule, text}]},
    from its JSON output."""
    found = {}
    paths = path if isinstance(path, list) else [path]
    for file in json.loads(run_zoolint(options, ["--format", "json"] + paths, cwd))["files"]:
        found[file["path"]] = [{"severity": g["severity"], "line": g["line"], "text": g["text"], "rule": g["rule"]}
                               for g in file["findings"]]
    return found


def page_findings(browser):
    """The page's findings of every card, by its path, and each card's report."""
    found, reports = {}, {}
    for index, path in enumerate(browser.files()):
        browser.choose_file(index)
        found[path] = browser.findings()
        reports[path] = browser.report()
    return found, reports


def same_findings(expected, actual):
    """Failure texts unless the findings by file are the same (the page lists them by severity). zoolint
    calls an Efficiency message a note and gives a finding about the whole file line 1; the page says
    efficiency and line 0."""
    def key(finding):
        return ["error", "warning", "note"].index(finding["severity"])
    def as_zoolint(finding):
        return dict(finding, severity="note" if finding["severity"] == "efficiency" else finding["severity"],
                    line=finding["line"] or 1)
    actual = {path: [as_zoolint(finding) for finding in findings] for path, findings in actual.items()}
    failures = []
    if sorted(expected) != sorted(actual):
        failures.append("files: zoolint %r, page %r" % (sorted(expected), sorted(actual)))
    for path in sorted(set(expected) & set(actual)):
        if sorted(expected[path], key=key) != actual[path]:
            failures.append("%s: zoolint %r, page %r" % (path, expected[path], actual[path]))
    return failures


def check_folder(options, browser, work):
    """A mod folder chosen with the folder picker: zoolint's findings, zoocheck's reports. An .ai file
    emptied of its settings is an animal file to both."""
    if not browser.engine.chooses_folders:
        raise Skipped("%s's driver cannot choose a folder" % browser.engine_name)
    case = LINT_CASES / "folder_with_animals_and_scenery" / "files"
    top = dated_copy(case, work / "folder")
    emptied = top / "mod" / "animals" / "emptied.ai"
    emptied.write_bytes(b"; every setting taken out for now\r\n")
    os.utime(emptied, (CASE_TIME, CASE_TIME))
    browser.set_compact(False)
    browser.give([top / "mod"], "folder-input")
    found, reports = page_findings(browser)
    failures = same_findings(lint_findings(options, "mod", top), found)
    infos = {"mod/animals/wolf.uca": "mod/animals/WOLF.TXT"}
    for path, report in reports.items():
        expected = command_line(options.zoocheck, [path] + ([infos[path]] if path in infos else []), top)
        if report != expected:
            failures.append("%s: the report differs\n%s" % (path, difference(expected, report)))
    skipped = browser.js("return [...document.querySelectorAll('#skipped li')].map(li => li.textContent)")
    if not any("mod/scenery/fence.ai" in text for text in skipped):
        failures.append("fence.ai, which configures no animal, is not listed as skipped: %r" % skipped)
    if failures:
        raise AssertionError("\n".join(failures))


def zip_folder(archive, folder):
    """Packs the files below folder into archive as the lint cases' setup does (deflated)."""
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as packed:
        for directory, folders, files in sorted(os.walk(folder)):
            folders.sort()
            for name in sorted(files):
                path = Path(directory) / name
                info = zipfile.ZipInfo(path.relative_to(folder).as_posix(), (2022, 10, 29, 14, 3, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                packed.writestr(info, path.read_bytes())


def check_archive(options, browser, work):
    """A .ztd archive: zoolint's findings and its reports (zoolint --report)."""
    top = work / "archive"
    top.mkdir()
    zip_folder(top / "mod.ztd", LINT_CASES / "archive_with_animals_and_scenery" / "files" / "modsrc")
    browser.set_compact(False)
    browser.give([top / "mod.ztd"])
    found, reports = page_findings(browser)
    failures = same_findings(lint_findings(options, "mod.ztd", top), found)
    for path, report in reports.items():
        if report not in run_zoolint(options, ["--report", "mod.ztd"], top):
            failures.append("%s: the report is not one of zoolint --report's:\n%s" % (
                path, report.decode("utf-8", "backslashreplace")))
    if failures:
        raise AssertionError("\n".join(failures))


def damaged_entries_archive(archive, source):
    """An archive of copies of the animal file source: good.uca as it is, crc.uca stored with a byte
    changed (its checksum no longer matches), short.uca deflated, stating one byte less than it inflates
    to, long.uca deflated, stating one byte more, and bad.uca deflated with its first block of a type that
    does not exist."""
    animal = source.read_bytes()
    with zipfile.ZipFile(archive, "w") as packed:
        for name, method in [("good.uca", zipfile.ZIP_DEFLATED), ("crc.uca", zipfile.ZIP_STORED),
                             ("short.uca", zipfile.ZIP_DEFLATED), ("long.uca", zipfile.ZIP_DEFLATED),
                             ("bad.uca", zipfile.ZIP_DEFLATED)]:
            info = zipfile.ZipInfo(name, (2022, 10, 29, 14, 3, 0))
            info.compress_type = method
            packed.writestr(info, animal)
    data = bytearray(archive.read_bytes())
    local = data.find(b"crc.uca") - 30  # the first mention is the local header's
    data[local + 30 + len("crc.uca") + 10] ^= 0x20
    data[data.find(b"bad.uca") + len("bad.uca")] = 0x07  # the first block: final, of type 3
    for name, change in [(b"short.uca", -1), (b"long.uca", 1)]:
        for at, size_field in [(data.find(name) - 30, 22), (data.rfind(name) - 46, 24)]:
            size = int.from_bytes(data[at + size_field:at + size_field + 4], "little")
            data[at + size_field:at + size_field + 4] = (size + change).to_bytes(4, "little")
    archive.write_bytes(bytes(data))


def check_archives_that_clash(options, browser, work):
    """Archives given together that hold a file of the same name (case and '\\' aside) give it zoolint's
    Warning on both, naming the other archive, as in one zoolint run; a .ztd inside a .zip is an archive of
    its own."""
    case = LINT_CASES / "entry_in_two_archives" / "files"
    zip_folder(work / "tiger.ztd", case / "newsrc")
    zip_folder(work / "tiger-old.ztd", case / "oldsrc")
    (work / "zipsrc").mkdir()
    shutil.copy(work / "tiger-old.ztd", work / "zipsrc" / "tiger-old.ztd")
    shutil.copytree(case / "newsrc" / "animals", work / "zipsrc" / "animals")
    zip_folder(work / "mod.zip", work / "zipsrc")
    browser.set_compact(False)
    failures = []
    # Given together, or one after the other with "add" ticked; each time zoolint is given them all at once.
    for given, one_by_one in [(["tiger.ztd", "tiger-old.ztd"], False), (["mod.zip", "tiger.ztd"], False),
                              (["tiger.ztd", "tiger-old.ztd"], True)]:
        if one_by_one:
            browser.give([work / given[0]])
            browser.engine.click("#add-files")
            browser.give([work / given[1]])
            browser.engine.click("#add-files")
        else:
            browser.give([work / name for name in given])
        found, _ = page_findings(browser)
        expected = lint_findings(options, given, work)
        clashes = [f for findings in expected.values() for f in findings if f["rule"] == "ZT903"]
        if len(clashes) < 2:
            failures.append("%s: zoolint gives no ZT903 to compare with: %r" % (given, expected))
        failures += ["%s: %s" % (given, text) for text in same_findings(expected, found)]
    if failures:
        raise AssertionError("\n".join(failures))


def check_files_added_to_those_checked(options, browser, work):
    """With "add" ticked, what is given next is checked with what was given before (a file given again
    under its name takes its own place); without it, it is checked alone."""
    failures = []
    sources = {}
    for name, case in [("a.ai", "characteristic_warnings_in_order"), ("b.ai", "land_animal_missing_behaviour_sets")]:
        source = next(p for p in (CASES / case).iterdir() if p.suffix in (".ai", ".uca"))
        sources[name] = source
        shutil.copy2(source, work / name)
    browser.give([work / "a.ai"])
    browser.engine.click("#add-files")
    try:
        browser.give([work / "b.ai"])
        if sorted(browser.files()) != ["a.ai", "b.ai"]:
            failures.append("added: the files are %r" % browser.files())
        browser.give([work / "a.ai"])
        if sorted(browser.files()) != ["a.ai", "b.ai"]:
            failures.append("given again: the files are %r" % browser.files())
    finally:
        browser.engine.click("#add-files")
    browser.give([work / "b.ai"])
    if browser.files() != ["b.ai"]:
        failures.append("not added: the files are %r" % browser.files())
    if failures:
        raise AssertionError("\n".join(failures))


def check_damaged_entries(options, browser, work):
    """Entries that cannot be read are told with zoolint's reasons, and the others are still checked."""
    damaged_entries_archive(work / "mod.ztd", LINT_CASES / "unreadable_path" / "files" / "wolf.uca")
    browser.give([work / "mod.ztd"])
    failures = []
    if browser.files() != ["mod.ztd/good.uca"]:
        failures.append("the files are %r, not just mod.ztd/good.uca" % browser.files())
    done = subprocess.run([str(Path(options.zoolint).resolve()), "mod.ztd"], cwd=work, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    problems = browser.problems()
    for name in ["crc.uca", "short.uca", "long.uca", "bad.uca"]:
        said = "zoolint: mod.ztd/" + name + ": cannot be read: "
        reasons = [line[len(said):] for line in done.stderr.decode().splitlines() if line.startswith(said)]
        if len(reasons) != 1:
            failures.append("zoolint gives no one reason for %s: %r" % (name, done.stderr))
        elif not any(text.startswith("mod.ztd/" + name + " could not be read: " + reasons[0]) for text in problems):
            failures.append("no message that mod.ztd/%s could not be read because %r among %r" % (
                name, reasons[0], problems))
    if failures:
        raise AssertionError("\n".join(failures))


def check_zip_with_ztd_inside(options, browser, work):
    """A .zip is read as zoolint reads it: its files and those of the .ztd archives inside it, one level
    down, with the same names, findings and reasons."""
    case = LINT_CASES / "zip_with_ztd_inside" / "files"
    top = work / "shipped"
    shutil.copytree(case / "modsrc", top / "modsrc")
    zip_folder(top / "modsrc" / "animals.ztd", case / "innersrc")
    zip_folder(top / "mod.zip", top / "modsrc")
    browser.set_compact(False)
    browser.give([top / "mod.zip"])
    found, _ = page_findings(browser)
    failures = same_findings(lint_findings(options, "mod.zip", top), found)
    if "mod.zip/animals.ztd/animals/tiger.uca" not in found:
        failures.append("no row for the file inside the .ztd inside the .zip: %r" % sorted(found))
    problems = browser.problems()
    if not any(text.startswith("mod.zip/damaged.ztd could not be opened as an archive") for text in problems):
        failures.append("the damaged .ztd inside the .zip is not named: %r" % problems)
    if failures:
        raise AssertionError("\n".join(failures))


def check_named_file_that_configures_no_animal(options, browser, work):
    """An .ai given by name that configures no animal is skipped as zoolint skips it, and listed among
    the skipped files as one found in a folder is."""
    top = dated_copy(LINT_CASES / "folder_with_animals_and_scenery" / "files" / "mod" / "scenery", work / "named")
    browser.set_compact(False)
    browser.give([top / "fence.ai"])
    failures = []
    done = subprocess.run([str(Path(options.zoolint).resolve()), "fence.ai"], cwd=top, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    if done.returncode != 3 or b"fence.ai: skipped: not an animal file" not in done.stderr:
        failures.append("zoolint does not skip the named fence.ai alone: %r" % done.stderr)
    if browser.files():
        failures.append("the skipped file has a row: %r" % browser.files())
    skipped = browser.js("return [...document.querySelectorAll('#skipped li')].map(li => li.textContent)")
    if not any(text.startswith("fence.ai was skipped: it configures no animal") for text in skipped):
        failures.append("fence.ai is not listed as skipped: %r" % skipped)
    if failures:
        raise AssertionError("\n".join(failures))


def check_text_not_what_it_seems(options, browser, work):
    """Files saved as UTF-16 are named with zoolint's reason and get no row; a file that begins with
    UTF-8's byte order mark gets zoolint's findings, its note among them."""
    top = work / "text-kinds"
    shutil.copytree(LINT_CASES / "text_saved_as_utf16_or_with_a_mark" / "files" / "mod", top)
    names = sorted(p.name for p in top.iterdir())
    browser.set_compact(False)
    browser.give([top / name for name in names])
    found, _ = page_findings(browser)
    lint = {}
    for file in json.loads(run_zoolint(options, ["--format", "json"] + names, top))["files"]:
        lint[file["path"]] = [{"severity": g["severity"], "line": g["line"], "text": g["text"], "rule": g["rule"]}
                              for g in file["findings"]]
    failures = same_findings(lint, found)
    done = subprocess.run([str(Path(options.zoolint).resolve())] + names, cwd=top, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    said = [line[len("zoolint: "):] for line in done.stderr.decode().splitlines() if ": cannot be checked: " in line]
    if len(said) != 2:
        failures.append("zoolint does not name the two UTF-16 files: %r" % done.stderr)
    problems = browser.problems()
    for line in said:
        path, reason = line.split(": ", 1)
        if path + " " + reason + "." not in problems:
            failures.append("no message %r among %r" % (path + " " + reason + ".", problems))
    if failures:
        raise AssertionError("\n".join(failures))


def check_number_read_in_part(options, browser, work):
    """A value that the checker reads only in part gets zoolint's ZT904, and a header without its "]"
    zoolint's ZT905, in the page's findings, as zoolint gives them; the report stays zoocheck's."""
    cases = [("number_read_in_part", {"severity": "warning", "line": 65, "rule": "ZT904",
                                      "text": "cBashStrength = 14O: read as 14; 'O' is ignored"}),
             ("header_without_closing_bracket",
              {"severity": "warning", "line": 140, "rule": "ZT905",
               "text": "[f/Animations has no closing ']', so the lines under it are in no section the checker "
                       "knows"})]
    failures = []
    for case, wanted in cases:
        top = dated_copy(LINT_CASES / case / "files" / "animals", work / case)
        browser.set_compact(False)
        browser.give([top / "tiger.ai"])
        found, reports = page_findings(browser)
        failures += same_findings(lint_findings(options, "tiger.ai", top), found)
        if wanted not in found.get("tiger.ai", []):
            failures.append("%s: no %r among the page's findings %r" % (case, wanted, found))
        expected = command_line(options.zoocheck, ["tiger.ai"], top)
        if reports.get("tiger.ai") != expected:
            failures.append("%s: the report differs\n%s" % (case, difference(expected, reports.get("tiger.ai", ""))))
    if failures:
        raise AssertionError("\n".join(failures))


def check_archive_of_several_mib(options, browser, work):
    """An archive of some MiB (the page takes up to 1 GiB) is read whole: every animal in it is listed."""
    animal = (ROOT / "examples" / "bengal_tiger.ai").read_bytes()
    names = ["animals/tiger%04d.ai" % i for i in range(2000)]
    with zipfile.ZipFile(work / "big.ztd", "w") as packed:
        for name in names:
            info = zipfile.ZipInfo(name, (2022, 10, 29, 14, 3, 0))
            info.compress_type = zipfile.ZIP_STORED
            packed.writestr(info, animal)
    size = (work / "big.ztd").stat().st_size
    if size < 4 * 1024 * 1024:
        raise AssertionError("the archive holds only %d bytes" % size)
    browser.give([work / "big.ztd"])
    failures = []
    # The table is drawn a part at a time: the keys go on past what is drawn, and so does scrolling.
    first = browser.drawn_files()
    if not 0 < len(first) < len(names):
        failures.append("%d rows of %d are drawn at first" % (len(first), len(names)))
    browser.press_on("#files tbody .file-button", "End")
    last = browser.js("return document.activeElement.closest('tr') && document.activeElement.closest('tr').dataset.path")
    if last != sorted("big.ztd/" + name for name in names)[-1]:
        failures.append("End moves to %r, not to the last file" % last)
    browser.give([work / "big.ztd"])
    drawn = len(browser.drawn_files())
    browser.js("const box = document.querySelector('.table-box'); box.scrollTop = box.scrollHeight")
    deadline = time.monotonic() + 10
    while len(browser.drawn_files()) == drawn and time.monotonic() < deadline:
        time.sleep(0.05)
    if len(browser.drawn_files()) <= drawn:
        failures.append("scrolling to the end of the table draws no more rows (%d drawn)" % drawn)
    listed = browser.files()
    if sorted(listed) != ["big.ztd/" + name for name in names]:
        failures.append("%d of %d animals of a %d-byte archive were listed" % (len(listed), len(names), size))
    if browser.js("return document.getElementById('files-more').getClientRects().length") != 0:
        failures.append("the button for the next rows is shown with no rows left")
    if failures:
        raise AssertionError("\n".join(failures))


def check_plain_errors(options, browser, work):
    """A file that is not an animal, a damaged archive and a file too big are told in plain words."""
    folder = work / "errors"
    folder.mkdir()
    (folder / "icon.bmp").write_bytes(b"BM\0\0")
    (folder / "broken.ztd").write_bytes(b"PK\3\4 this is not a whole archive")
    with open(folder / "huge.uca", "wb") as huge:
        huge.truncate(64 * 1024 * 1024 + 1)  # one byte past the limit, without writing it
    browser.give([folder / "icon.bmp", folder / "broken.ztd", folder / "huge.uca"])
    problems = browser.problems()
    expected = [("icon.bmp", "is not an animal file"), ("broken.ztd", "could not be opened"),
                ("huge.uca", "too big to check")]
    failures = ["no message %r about %s among %r" % (words, name, problems) for name, words in expected
                if not any(name in text and words in text for text in problems)]
    if browser.files():
        failures.append("rows were shown for files that could not be checked: %r" % browser.files())
    if failures:
        raise AssertionError("\n".join(failures))


def check_finding_leads_to_its_line(options, browser, work):
    """Choosing a finding with the keyboard moves to its line of the file, which is marked."""
    browser.give([ROOT / "examples" / "bengal_tiger.ai"])
    line = browser.js("return document.querySelector('#findings .finding button').closest('.finding').dataset.line")
    browser.activate("#findings .finding button")
    active = browser.js("return document.activeElement.id")
    marked = browser.js("return document.getElementById('line-' + arguments[0]).classList.contains('marked')", line)
    if active != "line-" + line or not marked:
        raise AssertionError("after choosing the finding of line %s the focus is on %r (marked: %r)" % (
            line, active, marked))


def check_near_miss_leads_to_its_line(options, browser, work):
    """A finding's near miss is a line under it that names the near miss and leads to its line."""
    text = (ROOT / "examples" / "bengal_tiger.ai").read_bytes().replace(b"cFamily = 5206", b"cFamly = 5206", 1)
    (work / "tiger.ai").write_bytes(text)
    browser.give([work / "tiger.ai"])
    number = text.split(b"\n").index(b"cFamly = 5206") + 1
    notes = browser.js("""return [...document.querySelectorAll('#findings .finding .note')].map(n => ({
        line: Number(n.dataset.line), text: n.textContent, rule: n.closest('.finding').dataset.rule}))""")
    expected = [{"line": number, "text": "Line %d 'cFamly' may be a misspelling of cFamily" % number, "rule": "ZT101"}]
    if notes != expected:
        raise AssertionError("the notes under the findings are %r, not %r" % (notes, expected))
    browser.activate("#findings .finding .note button")
    active = browser.js("return document.activeElement.id")
    # The line is the current one; only the lines of findings are marked.
    current = browser.js("return document.getElementById('line-' + arguments[0]).classList.contains('current')", number)
    if active != "line-%d" % number or not current:
        raise AssertionError("after choosing the note of line %d the focus is on %r (current: %r)" % (
            number, active, current))


def check_preview_shows_markup_as_text(options, browser, work):
    """An info text holding HTML and a script link is shown as text in the preview, never run."""
    (work / "animal.ai").write_bytes((ROOT / "examples" / "bengal_tiger.ai").read_bytes())
    (work / "animal.txt").write_bytes(b"<img src=x onerror=document.title=1>\n[url=javascript:void(2)]go[/url]\n"
                                      b"[url=http://a.io/]site[/url]\n")
    title = browser.js("return document.title")
    browser.give([work / "animal.ai", work / "animal.txt"])
    state = browser.js("""const p = document.getElementById('preview');
        return {images: p.querySelectorAll('img').length, title: document.title, text: p.textContent,
                links: [...p.querySelectorAll('a')].map(a => a.getAttribute('href'))}""")
    failures = []
    if state["images"] or state["title"] != title:
        failures.append("the info text's HTML was run: %r" % state)
    if "<img src=x onerror=document.title=1>" not in state["text"]:
        failures.append("the info text's HTML is not shown as text: %r" % state["text"][:400])
    if state["links"] != [None, "http://a.io/"]:
        failures.append("the preview's links are %r, not an inert one and the web address" % state["links"])
    if failures:
        raise AssertionError("\n".join(failures))


def check_keyboard_reaches_the_controls(options, browser, work):
    """Tab from the top of the page reaches the file picker, the folder picker, the switch that adds files
    and the compact switch, in that order."""
    browser.reload()
    reached = []
    for _ in range(10):
        browser.engine.press("Tab")
        reached.append(browser.js("return document.activeElement.id || document.activeElement.tagName"))
    wanted = ["file-input", "folder-input", "add-files", "compact"]
    order = [name for name in reached if name in wanted]
    if order[:4] != wanted:
        raise AssertionError("Tab reaches %r" % reached)


def check_rule_links(options, browser, work):
    """Every finding's rule id leads to the rule's explanation in the page, the page of docs/rules where
    there is one."""
    browser.give([ROOT / "examples" / "bengal_tiger.ai"])
    failures = []
    links = browser.js("""return [...document.querySelectorAll('#findings .finding')].map(f => {
        const a = f.querySelector('a.rule-link'); return a ? a.getAttribute('href') : null; })""")
    if not links or None in links:
        failures.append("findings without a rule link: %r" % links)
    pages = sorted((ROOT / "docs" / "rules").glob("ZT[0-9][0-9][0-9].md"))
    for page in pages:
        title = page.read_text(encoding="utf-8").splitlines()[0][2:].strip()
        shown = browser.js("const a = document.getElementById('rule-' + arguments[0]); return a && a.textContent",
                           page.stem)
        if not shown or title not in shown:
            failures.append("the page's explanation of %s does not hold its title %r" % (page.stem, title))
    target = browser.js("return document.querySelector('#findings .finding a.rule-link').getAttribute('href')")[1:]
    browser.press_on("#findings .finding a.rule-link", "Enter")
    seen = browser.js("""const t = document.getElementById(arguments[0]); const r = t.getBoundingClientRect();
        return document.getElementById('rule-list').open && location.hash === '#' + arguments[0] &&
               r.height > 0 && r.top < window.innerHeight && r.bottom > 0""", target)
    if not seen:
        failures.append("following the rule link %s does not show the rule's explanation" % target)
    browser.js("history.replaceState(null, '', location.pathname); window.scrollTo(0, 0)")
    if failures:
        raise AssertionError("\n".join(failures))


def check_example_and_screenshots(options, browser, work):
    """The bundled example with its info text: the command line's report, the preview as the forum
    shows it, a screenshot at 1280 pixels, and at 200% zoom (640 CSS pixels) no sideways scrolling."""
    folder = dated_copy(ROOT / "examples", work / "example")
    browser.set_compact(False)
    browser.give([folder / "bengal_tiger.ai", folder / "bengal_tiger.txt"])
    failures = []
    expected = command_line(options.zoocheck, ["bengal_tiger.ai", "bengal_tiger.txt"], folder)
    if browser.report() != expected:
        failures.append("the report differs\n" + difference(expected, browser.report()))
    preview = browser.js("return document.getElementById('preview').textContent")
    untagged = browser.js("return document.getElementById('report').textContent").replace("[b]", "").replace(
        "[/b]", "").replace("[u]", "").replace("[/u]", "").replace("[i]", "").replace("[/i]", "")
    if preview != untagged:
        failures.append("the preview's text is not the report's without its tags")
    if not browser.js("return !!document.querySelector('#preview strong')"):
        failures.append("the preview shows no bold text")
    shots = Path(options.screenshots)
    browser.js("window.scrollTo(0, 0)")
    browser.engine.screenshot(shots / ("zoocheck-page-%s-1280.png" % browser.engine_name))
    # 200% zoom: a 1280-pixel window shows the page 640 CSS pixels wide.
    browser.engine.resize(640, 900)
    try:
        browser.js("window.scrollTo(0, 0)")
        overflow = browser.js("return document.documentElement.scrollWidth - document.documentElement.clientWidth")
        browser.engine.screenshot(shots / ("zoocheck-page-%s-200.png" % browser.engine_name))
    finally:
        browser.engine.resize(1280, 1800)
    if overflow > 0:
        failures.append("at 200%% zoom the page is %d pixels wider than the window" % overflow)
    if failures:
        raise AssertionError("\n".join(failures))


def mod_folder(work):
    """A mod folder of many animals: the animal file of every single-file golden case, named after it."""
    top = work / "many"
    (top / "mod").mkdir(parents=True)
    for name, _, animal, _ in single_file_cases():
        source = CASES / name / animal
        if source.stat().st_size <= 64 * 1024:
            target = top / "mod" / (name + Path(animal).suffix.lower())
            shutil.copy2(source, target)
            os.utime(target, (CASE_TIME, CASE_TIME))
    return top


SEVERITY_OF = {"error": 0, "warning": 1, "note": 2}


def lint_counts(options, paths, cwd):
    """zoolint's Errors, Warnings and Efficiency messages and rules, by file."""
    counts = {}
    for file in json.loads(run_zoolint(options, ["--format", "json"] + paths, cwd))["files"]:
        numbers = [0, 0, 0]
        rules = {}
        for finding in file["findings"]:
            numbers[SEVERITY_OF[finding["severity"]]] += 1
            rules[finding["rule"]] = rules.get(finding["rule"], 0) + 1
        counts[file["path"]] = (numbers, rules)
    return counts


def worst_first(counts):
    return sorted(counts, key=lambda path: ([-n for n in counts[path][0]], path))


def table_rows(browser):
    return browser.js("""return [...document.querySelectorAll('#files tbody tr')].map(r => ({
        path: r.dataset.path, text: r.textContent,
        counts: [...r.querySelectorAll('td')].map(td => Number(td.textContent))}))""")


def in_view(browser, element_id):
    return browser.js("""const r = document.getElementById(arguments[0]).getBoundingClientRect();
        return r.top >= -1 && r.top < window.innerHeight""", element_id)


def check_mod_table(options, browser, work):
    """A folder of many animals: one row each with zoolint's counts, worst first, the first file with an
    Error chosen, the date in the details only; sorting by each column; the severity and rule filters;
    the summary of the rules that fire; choosing a file with the mouse and with the keyboard."""
    top = mod_folder(work)
    browser.set_compact(False)
    expected = browser.give_folder(options, top, "mod")
    failures = []
    rows = table_rows(browser)
    order = worst_first(expected)
    if [row["path"] for row in rows] != order:
        failures.append("the rows are %r, not worst first %r" % ([row["path"] for row in rows], order))
    for row in rows:
        if row["path"] in expected and row["counts"] != expected[row["path"]][0]:
            failures.append("%s: the row counts %r, zoolint %r" % (row["path"], row["counts"], expected[row["path"]][0]))
        if "date" in row["text"] or "2022" in row["text"]:
            failures.append("the row of %s shows the date: %r" % (row["path"], row["text"]))
    first_error = next(path for path in order if expected[path][0][0])
    if browser.js("return document.getElementById('detail-title').textContent") != first_error:
        failures.append("the file chosen at the start is not %s, the first with an Error" % first_error)
    date = browser.js("return document.getElementById('detail-date').textContent")
    if "Oct 29 14:03:00 2022" not in date:
        failures.append("the details do not give the date: %r" % date)

    # Sorting: by name both ways, then by each severity (most first, ties worst first).
    def sort_by(column):
        browser.engine.click("#files thead th[data-sort='%s'] button" % column)
        return [row["path"] for row in table_rows(browser)]
    names = sorted(expected)
    if sort_by("name") != names or sort_by("name") != names[::-1]:
        failures.append("sorting by name does not give the names in order, then reversed")
    for severity in range(3):
        wanted = sorted(expected, key=lambda path: (-expected[path][0][severity], [-n for n in expected[path][0]], path))
        if sort_by(severity) != wanted:
            failures.append("sorting by column %d does not give %r" % (severity, wanted))
    sort_by(0)  # back to worst first (Errors, most first)

    # Filters: Errors unticked leaves the files that have Warnings, Efficiency messages or nothing.
    browser.engine.click("#show-error")
    shown = [row["path"] for row in table_rows(browser)]
    wanted = [path for path in order if expected[path][0][1] or expected[path][0][2] or not expected[path][0][0]]
    if shown != wanted:
        failures.append("without Errors ticked the rows are %r, not %r" % (shown, wanted))
    browser.engine.click("#show-error")
    # The rule filter: the rule that fires in the most files; its row of the summary gives the counts.
    by_rule = {}
    for path, (_, rules) in expected.items():
        for rule, count in rules.items():
            files, findings = by_rule.get(rule, (0, 0))
            by_rule[rule] = (files + 1, findings + count)
    summary = browser.js("""return [...document.querySelectorAll('#rule-table tbody tr')].map(r => [r.dataset.rule,
        Number(r.cells[2].textContent), Number(r.cells[3].textContent)])""")
    if sorted(summary) != sorted([rule, files, findings] for rule, (files, findings) in by_rule.items()):
        failures.append("the summary of the rules is %r, zoolint's %r" % (summary, by_rule))
    if [entry[1] for entry in summary] != sorted((entry[1] for entry in summary), reverse=True):
        failures.append("the summary does not list the rules in most files first: %r" % summary)
    rule = max(sorted(by_rule), key=lambda r: by_rule[r][0])
    browser.js("document.querySelector('#rule-table details, #rule-summary').open = true")
    browser.engine.click("#rule-table tbody tr[data-rule='%s'] button" % rule)
    shown = [row["path"] for row in table_rows(browser)]
    if shown != [path for path in order if rule in expected[path][1]]:
        failures.append("with the rule %s chosen the rows are %r" % (rule, shown))
    if browser.js("return document.getElementById('rule-filter').value") != rule:
        failures.append("choosing %s in the summary does not set the rule filter" % rule)
    browser.js("const f = document.getElementById('rule-filter'); f.value = ''; f.dispatchEvent(new Event('change'))")
    if len(table_rows(browser)) != len(order):
        failures.append("with any rule the table does not show every file again")

    # Choosing with the mouse: the last row's file, its details brought into view.
    browser.js("window.scrollTo(0, 0)")
    browser.choose_file(len(order) - 1)
    if browser.js("return document.getElementById('detail-title').textContent") != order[-1]:
        failures.append("clicking the last row does not show %s" % order[-1])
    if not in_view(browser, "detail-title"):
        failures.append("the details of the file chosen are not brought into view")
    # And with the keyboard: Down from the first row, then Enter, chooses the second.
    browser.js("window.scrollTo(0, 0)")
    browser.press_on("#files tbody tr .file-button", "ArrowDown")
    if browser.js("return document.activeElement.textContent") != order[1]:
        failures.append("Down from the first row does not move to the second")
    browser.activate("#files tbody tr .file-button", 1)
    if browser.js("return document.getElementById('detail-title').textContent") != order[1]:
        failures.append("Down and Enter in the table do not show %s" % order[1])
    if browser.js("return document.activeElement.id") != "detail-title" or not in_view(browser, "detail-title"):
        failures.append("after Enter the focus is not on the details, in view")
    if browser.js("return document.querySelector('#files [aria-pressed=\"true\"]').textContent") != order[1]:
        failures.append("the row of the file shown is not marked as chosen")
    if failures:
        raise AssertionError("\n".join(failures))


def check_file_names_are_text(options, browser, work):
    """A file name holding HTML is shown as text in the table and the details, never run."""
    name = "<img src=x onerror=\"document.title='run'\">.uca"
    shutil.copy2(CASES / "tank_animal" / "animal.ai", work / name)
    title = browser.js("return document.title")
    browser.give([work / name])
    state = browser.js("""return {rows: [...document.querySelectorAll('#files tbody tr')].map(r => r.dataset.path),
        images: document.querySelectorAll('#results img').length, title: document.title,
        heading: document.getElementById('detail-title').textContent}""")
    if state != {"rows": [name], "images": 0, "title": title, "heading": name}:
        raise AssertionError("the file name %r is not shown as text: %r" % (name, state))


def check_narrow_window(options, browser, work):
    """At 420 pixels: the table of a mod fits without sideways scrolling, a file is chosen with the
    keyboard and its details come into view; a screenshot."""
    top = mod_folder(work)
    browser.at_width(420, 900)
    try:
        browser.set_compact(False)
        browser.give_folder(options, top, "mod")
        failures = []
        overflow = browser.js("return document.documentElement.scrollWidth - document.documentElement.clientWidth")
        if overflow > 0:
            failures.append("at 420 pixels the page is %d pixels wider than the window" % overflow)
        width = browser.js("return window.innerWidth")
        if width != 420:
            failures.append("the window is %r pixels wide, not 420" % width)
        table = browser.js("""const r = document.getElementById('files').getBoundingClientRect();
            return [r.left, r.right, document.documentElement.clientWidth]""")
        if table[0] < 0 or table[1] > table[2] + 0.5:
            failures.append("the table reaches past the window: %r" % table)
        browser.js("document.getElementById('overview').scrollIntoView()")
        browser.engine.screenshot(Path(options.screenshots) / ("zoocheck-page-%s-420.png" % browser.engine_name))
        path = browser.files()[2]
        browser.activate("#files .file-button", 2)
        if browser.js("return document.getElementById('detail-title').textContent") != path:
            failures.append("Enter on the third row does not show %s" % path)
        if not in_view(browser, "detail-title"):
            failures.append("at 420 pixels the details are not brought into view")
    finally:
        browser.at_width(1280, 1800)
    if failures:
        raise AssertionError("\n".join(failures))


def check_drag_and_drop(options, browser, work):
    """Files and a folder dropped on the page (a real drop, dispatched through the DevTools protocol) are
    checked as the pickers check them."""
    folder = dated_copy(ROOT / "examples", work / "example")
    failures = []

    def drop(paths):
        browser.js("document.body.dataset.state = 'given'")
        data = {"items": [], "files": [str(p) for p in paths], "dragOperationsMask": 1}
        for kind in ["dragEnter", "dragOver", "drop"]:
            browser.engine.cdp("Input.dispatchDragEvent", {"type": kind, "x": 200, "y": 200, "data": data})
        browser.wait_for("done")

    drop([folder / "bengal_tiger.ai", folder / "bengal_tiger.txt"])
    expected = command_line(options.zoocheck, ["bengal_tiger.ai", "bengal_tiger.txt"], folder)
    if browser.files() != ["bengal_tiger.ai"] or browser.report() != expected:
        failures.append("the dropped example gives the rows %r and a report that differs\n%s" % (
            browser.files(), difference(expected, browser.report())))
    top = dated_copy(LINT_CASES / "folder_with_animals_and_scenery" / "files", work / "folder")
    drop([top / "mod"])
    wanted = sorted(lint_findings(options, "mod", top))
    if sorted(browser.files()) != wanted:
        failures.append("the dropped folder gives the rows %r, zoolint the files %r" % (browser.files(), wanted))
    if browser.js("return document.getElementById('drop-zone').classList.contains('dragging')"):
        failures.append("the drop zone stays marked after the drop")
    if failures:
        raise AssertionError("\n".join(failures))


def check_time_zone(options, engine, work):
    """The date in the header is the file's time in the browser's time zone."""
    folder = dated_copy(CASES / "empty_file", work / "tokyo")
    browser = Browser(engine, options.page, tz="Asia/Tokyo")
    try:
        browser.give([folder / "animal.ai"])
        report = browser.report()
    finally:
        browser.close()
    if b"\nanimal.ai date: Sat Oct 29 23:03:00 2022\n" not in report:
        raise AssertionError("no Tokyo time in the header:\n" + report.decode("utf-8", "backslashreplace")[:300])


def check_noscript(options, engine, work):
    """Without JavaScript the page says what it needs."""
    browser = Browser(engine, options.page, javascript=False)
    try:
        text = browser.engine.visible_text()
    finally:
        browser.close()
    if "needs JavaScript" not in text:
        raise AssertionError("no noscript message in: " + text[:300])


def check_config_given_with_the_files(options, browser, work):
    """A zoolint.toml chosen with loose files holds for them as it does for zoolint in their folder; one that
    cannot be read is named in the file's details, and the findings are shown without it."""
    top = work / "loose"
    (top / ".git").mkdir(parents=True)  # no config above the scratch folder counts for zoolint
    animal = top / "bear.uca"
    shutil.copy2(CASES / "lines_ending_in_cr_cr_lf" / "animal.ai", animal)
    config = top / "zoolint.toml"
    failures = []
    for text, notice in [('ignore = ["ZT213", "ZT228", "ZT452"]\n', None), ('ignore = ["ZT999"]\n', "'ZT999' is not a rule")]:
        config.write_text(text)
        browser.set_compact(False)
        browser.give([animal, config])
        found, _ = page_findings(browser)
        if notice is not None:
            config.unlink()  # the page's findings are zoolint's without the config
        failures += same_findings(lint_findings(options, animal.name, top), found)
        notices = browser.js("return [...document.querySelectorAll('#notices li')].map(li => li.textContent)")
        if notice is not None and not any(notice in line for line in notices):
            failures.append("no notice names the config's problem: %r" % notices)
        if any("zoolint.toml" in line for line in browser.problems()):
            failures.append("the zoolint.toml is listed as a problem: %r" % browser.problems())
    if failures:
        raise AssertionError("\n".join(failures))


def big_animal(path, megabytes):
    """The example, then its sections from [cCompatibleAnimals] on (but [m/Animations]) again and again, to
    about megabytes MB: a Warning for every repeated line."""
    text = (ROOT / "examples" / "bengal_tiger.ai").read_bytes()
    body, in_body, skip = [], False, False
    for line in text.splitlines(keepends=True):
        if line.startswith(b"["):
            stripped = line.rstrip(b"\r\n")
            in_body = in_body or stripped == b"[cCompatibleAnimals]"
            skip = stripped == b"[m/Animations]"
        if in_body and not skip:
            body.append(line)
    body = b"".join(body)
    path.write_bytes(text + body * int(megabytes * 1024 * 1024 // len(body)))
    os.utime(path, (CASE_TIME, CASE_TIME))


def drawn(browser):
    return browser.js("""return {rows: document.querySelectorAll('#source .line').length,
        findings: document.querySelectorAll('#findings .finding').length,
        lists: [...document.querySelectorAll('#findings h4')].map(h => Number(h.textContent.split(' ')[0]))}""")


def check_big_file_is_drawn_in_windows(options, browser, work):
    """A big animal: only a window of its lines and a part of its findings are drawn, more of them as the
    user scrolls; the report is whole; a finding far down leads to its line, which is drawn and marked."""
    animal = work / "big.ai"
    big_animal(animal, 2)
    browser.set_compact(False)
    browser.give([animal])
    failures = []
    # WebKit's driver may end a check given before this one only now: the table must come to show this file.
    deadline = time.monotonic() + WAIT_SECONDS
    while browser.files() != [animal.name] and time.monotonic() < deadline:
        if "The check failed" in browser.js("return document.getElementById('status').textContent"):
            break
        time.sleep(0.05)
    browser.wait_for("done")
    if browser.files() != [animal.name]:
        status = browser.js("return document.getElementById('status').textContent")
        if browser.engine_name == "webkit" and "Out of bounds memory access" in status:
            # WebKit now and then stops the module so after a smaller check, main's page too.
            raise Skipped("WebKit stopped the check: " + status)
        raise AssertionError("the table shows %r; the status says %r" % (browser.files(), status))
    expected = command_line(options.zoocheck, [animal.name], work)
    if browser.report() != expected:
        failures.append("the report differs from zoocheck's:\n" + difference(expected, browser.report())[:2000])
    lines = expected.count(b"\n")
    shown = drawn(browser)
    total = sum(shown["lists"])
    if total < 5000 or shown["rows"] > 400 or shown["findings"] > 1500:
        failures.append("for %d findings the page drew %r" % (total, shown))
    # Scrolling to the end of the list draws more of it.
    if not browser.js("return document.querySelector('#findings .more') !== null"):
        raise AssertionError("\n".join(failures + ["no part of the findings is left to draw: %r, %r" % (
            shown, browser.js("return [window.innerWidth, window.innerHeight, window.scrollY]"))]))
    browser.js("document.querySelector('#findings .more').scrollIntoView()")
    deadline = time.monotonic() + 20
    while drawn(browser)["findings"] <= shown["findings"] and time.monotonic() < deadline:
        time.sleep(0.05)
    if drawn(browser)["findings"] <= shown["findings"]:
        failures.append("scrolling to the end of the findings drew no more of them")
    # Every part drawn, by its buttons, gives as many findings as the headings say.
    for _ in range(total // 500 + 3):
        if not browser.js("return document.querySelector('#findings .more') !== null"):
            break
        browser.js("document.querySelector('#findings .more').click()")
    if drawn(browser)["findings"] != total:
        failures.append("with every part drawn the list holds %d findings of %d" % (drawn(browser)["findings"], total))
    last = browser.js("""const items = document.querySelectorAll('#findings .finding[data-line]:not([data-line="0"])');
        return Math.max(...[...items].map(f => Number(f.dataset.line)))""")
    browser.js("""[...document.querySelectorAll('#findings .finding')].find(
        f => f.dataset.line === String(arguments[0])).querySelector('button').click()""", last)
    row = browser.js("""const row = document.getElementById('line-' + arguments[0]);
        if (!row) return null;
        const box = document.getElementById('source').getBoundingClientRect(), at = row.getBoundingClientRect();
        return {active: document.activeElement === row, marked: row.classList.contains('marked'),
                inside: at.top >= box.top - 1 && at.bottom <= box.bottom + 1,
                text: row.querySelector('.text').textContent}""", last)
    wanted = animal.read_bytes().split(b"\n")[last - 1].rstrip(b"\r")
    if not row or not (row["active"] and row["marked"] and row["inside"]) or page_bytes(row["text"]) != wanted:
        failures.append("the finding of line %d led to %r (the line is %r)" % (last, row, wanted))
    if drawn(browser)["rows"] > 400:
        failures.append("after moving to line %d the file view draws %d rows" % (last, drawn(browser)["rows"]))
    # The end of the box shows the file's last line.
    count = len(animal.read_bytes().rstrip(b"\n").split(b"\n"))
    browser.js("const box = document.getElementById('source'); box.scrollTop = box.scrollHeight")
    deadline = time.monotonic() + 10
    while not browser.js("return document.getElementById('line-' + arguments[0]) !== null", count):
        if time.monotonic() > deadline:
            failures.append("scrolled to its end, the file view does not draw line %d" % count)
            break
        time.sleep(0.05)
    if failures:
        raise AssertionError("\n".join(failures))


def check_file_box_drawn_in_view(options, browser, work):
    """The file's box draws its lines once it comes into view, and the lines of the next file given while
    it is in view."""
    failures = []
    first = ROOT / "examples" / "bengal_tiger.ai"
    second = next(p for p in (CASES / "characteristic_warnings_in_order").iterdir() if p.suffix in (".ai", ".uca"))
    browser.give([first])
    browser.js("document.getElementById('source').scrollIntoView()")
    for path in (first, second):
        if path is second:
            browser.give([second])
        wanted = path.read_bytes().split(b"\n")[0].rstrip(b"\r")
        deadline = time.monotonic() + 10
        text = None
        while time.monotonic() < deadline:
            text = browser.js("const row = document.querySelector('#source #line-1 .text'); "
                              "return row ? row.textContent : null")
            if text is not None and page_bytes(text) == wanted:
                break
            time.sleep(0.05)
        if text is None or page_bytes(text) != wanted:
            failures.append("%s: line 1 in view reads %r, not %r" % (path.name, text, wanted))
    if failures:
        raise AssertionError("\n".join(failures))


def check_find_in_file(options, browser, work):
    """The search box finds text in the file, however far down and whatever its case, again and again
    from the last place found (keeping the focus, for the next search), and says when it finds nothing;
    every byte is shown as the game's encoding reads it."""
    animal = work / "findme.ai"
    text = (ROOT / "examples" / "bengal_tiger.ai").read_bytes().split(b"\n")
    high = bytes(range(0x80, 0x100))
    lines = text[:20] + [b"; " + high + b"\r"] + text[20:] + [b"; far down: NeedleOne\r"] * 3000 + \
        [b"; needleone at the end\r", b""]
    animal.write_bytes(b"\n".join(lines))
    browser.give([animal])
    failures = []

    def find(wanted):
        browser.js("const box = document.getElementById('source-search'); box.value = arguments[0]; box.focus();"
                   "box.form.requestSubmit()", wanted)
        return browser.js("""const mark = document.querySelector('#source mark');
            return {said: document.getElementById('source-found').textContent,
                    line: mark ? Number(mark.closest('.line').id.slice(5)) : null, mark: mark ? mark.textContent : null,
                    active: document.activeElement.id}""")

    first = len(text) + 2  # the first "NeedleOne" line, the line of high bytes being line 21
    cases = [("needleONE", first, "NeedleOne"), ("needleONE", first + 1, "NeedleOne"),
             ("at the end", len(lines) - 1, "at the end"), ("needleone", first, "NeedleOne"),
             ("not in this file", None, None)]
    for wanted, line, mark in cases:
        found = find(wanted)
        if found["line"] != line or found["mark"] != mark or found["active"] != "source-search":
            failures.append("searching %r gave %r, not line %r" % (wanted, found, line))
    if "Not found" not in find("not in this file")["said"]:
        failures.append("a text not in the file is not said to be missing")
    row = browser.js("document.getElementById('source').scrollTop = 0;"
                     "return new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r("
                     "document.getElementById('line-21').querySelector('.text').textContent))))")
    if page_bytes(row) != b"; " + high:
        failures.append("the line of bytes 0x80 to 0xFF reads %r" % row)
    if failures:
        raise AssertionError("\n".join(failures))


def check_compact_gives_only_the_report(options, browser, work):
    """Compact changes only the report: the findings drawn stay; the file chosen after the switch shows the
    compact report too."""
    folder = work / "two"
    folder.mkdir()
    names = []
    for case in ("characteristic_warnings_in_order", "land_animal_missing_behaviour_sets"):
        source = next(p for p in (CASES / case).iterdir() if p.suffix in (".ai", ".uca"))
        names.append(case + source.suffix)
        shutil.copy2(source, folder / names[-1])
        os.utime(folder / names[-1], (CASE_TIME, CASE_TIME))
    browser.set_compact(False)
    browser.give([folder / name for name in names])
    browser.js("document.querySelector('#findings .finding').dataset.kept = 'yes'")
    browser.set_compact(True)
    failures = []
    if browser.js("return document.querySelector('#findings .finding').dataset.kept") != "yes":
        failures.append("switching Compact drew the findings again")
    for index in range(2):
        browser.choose_file(index)
        path = browser.js("return document.getElementById('detail-title').textContent")
        expected = command_line(options.zoocheck, ["-c", path], folder)
        if browser.report() != expected:
            failures.append("%s, chosen after Compact was switched on: the report differs\n%s" % (
                path, difference(expected, browser.report())))
    browser.set_compact(False)
    if failures:
        raise AssertionError("\n".join(failures))


def run_engine(options, engine, root, report):
    """Every check in one engine; each result is named after the engine."""
    shared = [check_golden_cases, check_folder, check_archive, check_archives_that_clash,
              check_files_added_to_those_checked, check_damaged_entries, check_archive_of_several_mib,
              check_zip_with_ztd_inside, check_text_not_what_it_seems, check_named_file_that_configures_no_animal,
              check_number_read_in_part, check_plain_errors,
              check_preview_shows_markup_as_text, check_keyboard_reaches_the_controls,
              check_finding_leads_to_its_line, check_near_miss_leads_to_its_line, check_rule_links, check_mod_table, check_file_names_are_text,
              check_narrow_window,
              check_example_and_screenshots, check_config_given_with_the_files, check_big_file_is_drawn_in_windows,
              check_file_box_drawn_in_view, check_find_in_file,
              check_compact_gives_only_the_report]
    if engine == "chromium":
        shared.append(check_drag_and_drop)
    alone = [check_time_zone, check_noscript]

    def stopped_by_webkit(args):
        """Whether WebKit stopped the page's module with its trap (seen now and then after a smaller check,
        with main's page too, and never in Chromium or Firefox): the check is then run once more."""
        if engine != "webkit" or not args or not isinstance(args[0], Browser):
            return False
        try:
            return "Out of bounds memory access" in args[0].js("return document.body.textContent")
        except Exception:
            return False

    def attempt(check, *args, retried=False):
        work = Path(root) / engine / (check.__name__ + ("-again" if retried else ""))
        work.mkdir(parents=True)
        try:
            check(options, *args, work)
            report(engine, check.__name__, None)
        except Skipped as reason:
            report(engine, check.__name__, None, skipped=str(reason))
        except Exception as error:  # a failed check must not stop the others
            if not retried and stopped_by_webkit(args):
                print("%s: %s: WebKit stopped the module ('Out of bounds memory access'); run once more" % (
                    engine, check.__name__), file=sys.stderr, flush=True)
                attempt(check, *args, retried=True)
                return
            report(engine, check.__name__, str(error) if isinstance(error, AssertionError) else traceback.format_exc())

    try:
        browser = Browser(engine, options.page)
    except Exception:
        report(engine, "start", traceback.format_exc())
        return
    try:
        for check in shared:
            attempt(check, browser)
        # Whatever the checks did, the page must not have written an error to the console (WebKit's
        # driver does not tell the console).
        errors = browser.engine.console_errors()
        if errors is not None:
            report(engine, "console_is_clean", "\n".join(errors) if errors else None)
        # Nor fetched anything: the page is one file that works offline.
        fetched = [name for name in browser.js("return performance.getEntriesByType('resource').map(e => e.name)")
                   if not name.startswith("data:")]
        report(engine, "nothing_fetched", "the page fetched %r" % fetched if fetched else None)
    finally:
        browser.close()
    for check in alone:
        attempt(check, engine)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--zoocheck", required=True, help="the command line checker to compare with")
    parser.add_argument("--zoolint", required=True)
    parser.add_argument("--screenshots", required=True, help="the folder for the screenshots")
    parser.add_argument("--engines", default=",".join(ENGINES),
                        help="the engines to test in, comma-separated (default: %(default)s)")
    options = parser.parse_args()
    engines = [name for name in options.engines.split(",") if name]
    unknown = [name for name in engines if name not in ENGINES]
    if unknown:
        parser.error("unknown engines %s (known: %s)" % (", ".join(unknown), ", ".join(ENGINES)))
    counts = {"ok": 0, "fail": 0, "skip": 0}

    def report(engine, name, error, skipped=None):
        if skipped:
            counts["skip"] += 1
            print("skip " + engine + ": " + name + " (" + skipped + ")", flush=True)
            return
        counts["fail" if error else "ok"] += 1
        print(("FAIL " if error else "ok   ") + engine + ": " + name, flush=True)
        if error:
            print("    " + error.rstrip("\n").replace("\n", "\n    "), flush=True)

    times = []
    with tempfile.TemporaryDirectory(prefix="zoocheck-page-") as root:
        for engine in engines:
            began = time.monotonic()
            run_engine(options, engine, root, report)
            times.append("%s %.1f s" % (engine, time.monotonic() - began))
            print("time: %s" % times[-1], flush=True)
    print("times: " + ", ".join(times))
    print("%d passed, %d failed, %d skipped" % (counts["ok"], counts["fail"], counts["skip"]))
    return 1 if counts["fail"] else 0


if __name__ == "__main__":
    sys.exit(main())
