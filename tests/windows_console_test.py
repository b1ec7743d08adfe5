#!/usr/bin/env python3
"""Runs zoocheck.exe and zoolint.exe under Wine as a Windows modder starts them:

    tests/windows_console_test.py BUILD_WINDOWS

In a console window of their own (tests/launch_as.cc --window, as Explorer gives one to a program that
is double-clicked or has files dropped onto it; under xvfb-run, since Wine's console needs a display):
the files dropped in either order, a .ztd, a folder, nothing at all, a name typed or dragged at the
prompt; the window's text is read back. From a shell's pipes: wildcards, a folder written with cmd's
trailing backslash before the closing quote, redirected output. Names in German, French and Japanese.

The last line is "N passed, N failed"; the exit status is 1 when anything failed.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import run_golden  # noqa: E402  (the runner of the .exe files under Wine)

SOURCE = Path(__file__).resolve().parent.parent
EXAMPLE = SOURCE / "examples"
MOD = SOURCE / "tests" / "lint_cases" / "folder_with_animals_and_scenery" / "files" / "mod"
# A window's run, Wine's start included, ends within this many seconds.
WINDOW_TIMEOUT = 120
PRESS_ENTER = "Press Enter to close this window."
NAMES = ["Schneeleopard weiß", "Léopard des neiges", "雪豹"]  # German, French, Japanese
FOLDER = "My Bär mod"


class Console:
    """The two programs of a Windows build, run under Wine in a prefix of the build's."""

    def __init__(self, build):
        self.build = Path(build).resolve()
        self.launcher = self.build / "tests" / "launch_as.exe"
        self.wine = run_golden.Wine(self.build / "zoocheck.exe", "zoocheck", self.launcher, self.build / "wineprefix")
        self.wine.prepare()

    def exe(self, name):
        return self.wine.spell(self.build / (name + ".exe"))

    def window(self, name, arguments, cwd, typed=""):
        """(text of the window, exit status) of name.exe started in a window of its own."""
        command = ["xvfb-run", "-a", self.wine.wine, str(self.launcher), "--window", typed.replace("\n", "\\n"),
                   self.exe(name), name] + arguments
        environment = dict(os.environ, **self.wine.environment())
        # Each window has a display of its own; a wineserver that lingers from the window before would keep
        # that one's display, which is gone, and the new window could not be made.
        subprocess.run(["wineserver", "-k"], env=environment, timeout=WINDOW_TIMEOUT, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=environment, timeout=WINDOW_TIMEOUT, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        done = subprocess.run(command, cwd=cwd, env=environment, timeout=WINDOW_TIMEOUT,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        return done.stdout.decode("utf-8", "replace"), done.returncode, done.stderr.decode("utf-8", "replace")

    def piped(self, name, arguments, cwd):
        """The Result of name.exe run with its output redirected, as from cmd with > and 2>."""
        target = run_golden.Wine(self.build / (name + ".exe"), name, self.launcher, self.wine.prefix)
        return run_golden.run(target, arguments, cwd)


def joined(screen):
    """The window's text with its rows joined again: a console wraps long lines at its width."""
    return screen.replace("\n", "")


def expect(failures, what, condition, detail):
    if not condition:
        failures.append("%s:\n%s" % (what, detail))


def set_up(root):
    """The files of the cases: the example, a mod, a .ztd of it, and animals named in three scripts
    in a folder with an umlaut, each with an info text whose bytes are Windows-1252."""
    for name in ["bengal_tiger.ai", "bengal_tiger.txt"]:
        shutil.copy(EXAMPLE / name, root / name)
    shutil.copytree(MOD, root / "mod")
    with zipfile.ZipFile(root / "mod.ztd", "w") as packed:
        for path in sorted((root / "mod").rglob("*")):
            if path.is_file():
                packed.write(path, path.relative_to(root / "mod").as_posix())
    shutil.copy(EXAMPLE / "bengal_tiger.ai", root / "escapes.ai")
    (root / "escapes.txt").write_bytes(b"Tiger \x1b]0;title\x07\x1b[2J\x1b[31mred\x08 of the \xc2\x9b2Jjungle.\r\n")
    folder = root / FOLDER
    folder.mkdir()
    for name in NAMES:
        shutil.copy(EXAMPLE / "bengal_tiger.ai", folder / (name + ".ai"))
        (folder / (name + ".txt")).write_bytes(b"L\xe9opard \xbb des neiges \xab, un animal de montagne.\r\n")


def window_checks(console, root):
    failures = []
    # The animal and its info text dropped together, in the order that reads the info text first.
    screen, status, errors = console.window("zoocheck", ["bengal_tiger.txt", "bengal_tiger.ai"], root)
    text = joined(screen)
    expect(failures, "zoocheck.exe with the .txt dropped before the .ai", status == 0 and
           "bengal_tiger.ai date:" in text and "checking bengal_tiger.ai as the animal file" in text and
           screen.rstrip().endswith(PRESS_ENTER), "status %d\n%s%s" % (status, screen, errors))
    # A .ztd dropped onto zoocheck.exe.
    screen, status, errors = console.window("zoocheck", ["mod.ztd"], root)
    text = joined(screen)
    expect(failures, "zoocheck.exe with a .ztd dropped", status == 1 and "File mod.ztd could not be opened." in text
           and "zoolint.exe checks archives and folders" in text and screen.rstrip().endswith(PRESS_ENTER),
           "status %d\n%s%s" % (status, screen, errors))
    # A double-click: the name dragged into the window (in quotes, as dragging types a name with blanks),
    # in three scripts; the window shows the name and the info text's Windows-1252 letters as they are.
    for name in NAMES:
        path = console.wine.spell(root / FOLDER / (name + ".ai"))
        screen, status, errors = console.window("zoocheck", [], root, typed='"%s"\n' % path)
        text = joined(screen)
        expect(failures, "zoocheck.exe's prompt given %s" % path, status == 0 and
               (path + " date:") in text and screen.rstrip().endswith(PRESS_ENTER),
               "status %d\n%s%s" % (status, screen, errors))
        screen, status, errors = console.window("zoocheck", [name + ".txt", name + ".ai"], root / FOLDER)
        expect(failures, "zoocheck.exe with %s.ai and its info text dropped" % name, status == 0 and
               ("%s.ai date:" % name) in joined(screen) and "Léopard » des neiges «" in joined(screen),
               "status %d\n%s%s" % (status, screen, errors))
    # Control characters of a file never reach the console as such: no title, no clearing, no colour;
    # nor does U+009B, the one-character start of a control sequence, written in UTF-8.
    screen, status, errors = console.window("zoocheck", ["escapes.ai", "escapes.txt"], root)
    expect(failures, "zoocheck.exe with an info text that holds console escapes", status == 0 and
           "Tiger \ufffd]0;title\ufffd\ufffd[2J\ufffd[31mred\ufffd of the \ufffd2Jjungle." in joined(screen) and
           "\x1b" not in screen and "\x9b" not in screen and "escapes.ai date:" in joined(screen), "status %d\n%s%s" % (status, screen, errors))
    # zoolint.exe double-clicked: what to drop onto it, and it waits.
    screen, status, errors = console.window("zoolint", [], root)
    lines = [line for line in screen.splitlines() if line.strip()]
    expect(failures, "zoolint.exe with nothing given", status == 4 and len(lines) >= 3 and
           lines[-1] == PRESS_ENTER and "drop a mod folder" in joined(screen), "status %d\n%s%s" % (status, screen, errors))
    # A folder, a .ztd and the folder with the umlaut dropped onto zoolint.exe: the window ends with the
    # counts and the files with Errors. (Wine's console takes the flag for colour escapes but shows them
    # as text, so their look is not checked here.)
    for dropped, error_file in [("mod", "mod/animals/lion.ai"), ("mod.ztd", "mod.ztd/animals/lion.ai")]:
        screen, status, errors = console.window("zoolint", [console.wine.spell(root / dropped)], root)
        tail = screen.rstrip().splitlines()[-4:]
        expect(failures, "zoolint.exe with %s dropped" % dropped, status == 2 and tail[-1] == PRESS_ENTER and
               any("files checked" in line for line in tail) and any(line.startswith("The file with Errors") for line in tail)
               and tail[-2].endswith(error_file),
               "status %d\n%s%s" % (status, screen, errors))
    screen, status, errors = console.window("zoolint", [FOLDER], root)
    expect(failures, "zoolint.exe with %s dropped" % FOLDER, status != 3 and all(name in joined(screen) for name in NAMES)
           and screen.rstrip().endswith(PRESS_ENTER), "status %d\n%s%s" % (status, screen, errors))
    return failures


def piped_checks(console, root):
    failures = []
    # Wildcards: zoolint.exe expands them as Windows console programs do; zoocheck.exe says to use zoolint.
    result = console.piped("zoolint", ["mod\\animals\\*.uca", "mod\\animals\\l*"], root)
    output = result.output.decode("utf-8", "replace")
    expect(failures, "zoolint.exe mod\\animals\\*.uca mod\\animals\\l*", result.status == 2 and
           "mod\\animals\\Bear.UCA:4:1: warning" in output and "mod\\animals\\lion.ai:1:1: error" in output and
           "wolf.uca" not in result.errors.decode("utf-8", "replace"), "status %d\n%s%s" % (result.status, output,
                                                                                          result.errors.decode()))
    result = console.piped("zoolint", ["*.nothing"], root)
    expect(failures, "zoolint.exe with a wildcard that matches nothing", result.status == 3 and
           b"*.nothing" in result.errors, "status %d\n%s" % (result.status, result.errors.decode()))
    result = console.piped("zoocheck", ["-c", "*.ai"], root)
    expect(failures, "zoocheck.exe -c *.ai", result.status == 1 and b"File *.ai could not be opened." in result.output
           and b"zoolint.exe checks many" in result.errors, "status %d\n%s%s" % (result.status, result.output.decode(),
                                                                               result.errors.decode()))
    # cmd's "My Bär mod\" arrives as `My Bär mod"`: it is the folder.
    result = console.piped("zoolint", [FOLDER + '"'], root)
    output = result.output.decode("utf-8", "replace")
    expect(failures, 'zoolint.exe "%s\\"' % FOLDER, result.status == 1 and
           all(("%s.ai" % name) in output for name in NAMES), "status %d\n%s%s" % (result.status, output,
                                                                                   result.errors.decode()))
    # Redirected, the names are UTF-8 bytes and the file's text its own bytes, as before.
    result = console.piped("zoocheck", [NAMES[2] + ".ai", NAMES[2] + ".txt"], root / FOLDER)
    expect(failures, "zoocheck.exe on %s.ai, redirected" % NAMES[2], result.status == 0 and
           ("%s.ai date:" % NAMES[2]).encode() in result.output and b"L\xe9opard \xbb" in result.output,
           "status %d\n%r" % (result.status, result.output[:400]))
    return failures


def main():
    console = Console(sys.argv[1])
    counts = {"ok": 0, "fail": 0}
    with tempfile.TemporaryDirectory(prefix="zoocheck-console-") as root:
        root = Path(root)
        set_up(root)
        run_golden.date_inputs(root, case_files=set())
        for check in [window_checks, piped_checks]:
            failures = check(console, root)
            outcome = "fail" if failures else "ok"
            counts[outcome] += 1
            print("%s %s" % ("ok  " if outcome == "ok" else "FAIL", check.__name__), flush=True)
            for failure in failures:
                print("    " + failure.rstrip("\n").replace("\n", "\n    "), flush=True)
    print("%d passed, %d failed" % (counts["ok"], counts["fail"]))
    return 1 if counts["fail"] else 0


if __name__ == "__main__":
    sys.exit(main())
