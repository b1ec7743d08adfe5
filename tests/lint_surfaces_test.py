#!/usr/bin/env python3
"""Holds the surfaces to one list of findings: for every animal of tests/cases, put into mod folders with
config files and suppression comments of several kinds, each surface named must give the same findings
(the suppressed ones left out) for every file.

    tests/lint_surfaces_test.py --surfaces zoolint,page --zoolint build/zoolint --page build-web/zoocheck.html

A surface is a function from a folder and the name of the mod folder in it to {path: [finding]}, each
finding {rule, severity, line, text} with severity "error", "warning" or "note" and a finding about the
whole file at line 1; the lists are compared in the order each surface gives, after a stable sort by
severity (the page lists its findings by severity). Add a surface to SURFACES. The page is run in
headless Chromium (web/test_page.py's Browser). The last line is "N passed, N failed".
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import traceback
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CASES = ROOT / "tests" / "cases"
SEVERITIES = ["error", "warning", "note"]


def golden_animals():
    """(case name, animal file) of every case of tests/cases whose first argument is an animal file that
    zoocheck checks (a case with a status other than 0 holds a file that no surface checks)."""
    found = []
    for case in sorted(p for p in CASES.iterdir() if p.is_dir()):
        if (case / "status").is_file() and (case / "status").read_text().strip() != "0":
            continue
        args = [os.fsdecode(a) for a in (case / "args").read_bytes().split(b"\n") if a]
        files = [a for a in args if a != "-c"]
        if files and (case / files[0]).is_file() and Path(files[0]).suffix.lower() in (".ai", ".uca"):
            found.append((case.name, case / files[0]))
    return found


# ---- The fixtures: each writes mod/ into a folder, one subfolder per golden animal. ----

COMMENTS = b"; zoolint: ignore-file ZT228, ZT213\r\n; zoolint: ignore no-family the keeper says so\r\n"


def put_animals(mod, prefix=b""):
    names = []
    for index, (name, animal) in enumerate(golden_animals()):
        folder = mod / name
        folder.mkdir()
        (folder / animal.name).write_bytes(prefix + animal.read_bytes())
        names.append((index, name))
    return names


def fixture_plain(mod):
    put_animals(mod)


def fixture_ignore(mod):
    put_animals(mod)
    (mod / "zoolint.toml").write_text('ignore = ["ZT213", "ZT304", "no-family"]\n')


def fixture_select_and_severity(mod):
    put_animals(mod)
    (mod / "zoolint.toml").write_text('select = ["ZT101", "ZT213", "ZT260", "ZT228"]\n[severity]\nZT213 = "error"\n'
                                      'ZT101 = "note"\n')


def fixture_nearest(mod):
    """Every other animal has a config of its own, which replaces the one of mod/."""
    (mod / "zoolint.toml").write_text('ignore = ["ZT213"]\n')
    for index, name in put_animals(mod):
        if index % 2:
            (mod / name / "zoolint.toml").write_text('select = ["ZT213", "ZT101"]\n')


def fixture_overrides(mod):
    put_animals(mod)
    (mod / "zoolint.toml").write_text('[[overrides]]\npaths = ["c*/**", "*_a*/animal.ai"]\nignore = ["ZT420", "ZT439"]\n'
                                      '[overrides.severity]\nZT421 = "note"\nZT213 = "error"\n')


def fixture_comments(mod):
    put_animals(mod, COMMENTS)
    (mod / "zoolint.toml").write_text('ignore = ["ZT452"]\n')


def fixture_repository(mod):
    """Every third animal is a repository of its own: the config of mod/ is not its."""
    (mod / "zoolint.toml").write_text('ignore = ["ZT213", "ZT228"]\n')
    for index, name in put_animals(mod):
        if index % 3 == 0:
            (mod / name / ".git").mkdir()
            (mod / name / ".git" / "HEAD").write_text("ref: refs/heads/main\n")


FIXTURES = [fixture_plain, fixture_ignore, fixture_select_and_severity, fixture_nearest, fixture_overrides,
            fixture_comments, fixture_repository]


# ---- The surfaces ----

def zoolint_surface(options):
    def findings(work, mod):
        done = subprocess.run([str(Path(options.zoolint).resolve()), "--format", "json", mod], cwd=work,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
        if done.returncode not in (0, 1, 2):
            raise AssertionError("zoolint ended with status %d: %s" % (done.returncode, done.stderr.decode()))
        return {file["path"]: [{k: g[k] for k in ("rule", "severity", "line", "text")} for g in file["findings"]]
                for file in json.loads(done.stdout)["files"]}
    return findings, lambda: None


def page_surface(options):
    sys.path.insert(0, str(ROOT / "web"))
    from test_page import Browser  # noqa: E402 (the page's own test harness)
    browser = Browser("chromium", options.page)

    def findings(work, mod):
        browser.set_compact(False)
        browser.give([work / mod], "folder-input")
        found = {}
        for index, path in enumerate(browser.files()):
            browser.choose_file(index)
            found[path] = [dict(f, severity="note" if f["severity"] == "efficiency" else f["severity"],
                                line=f["line"] or 1) for f in browser.findings()]
        return found
    return findings, browser.close


def server_surface(options):
    """The language server's diagnostics of the animal files of the mod that zoolint checks in a folder,
    each opened by its path. An editor's user names the file by opening it, so the server checks an .ai
    that configures no animal, which zoolint skips in a folder: the files are those zoolint lists. The
    protocol carries a document as UTF-8 text, so a file whose bytes are not UTF-8 cannot reach the server
    as those bytes: such a file is compared as zoolint gives it."""
    sys.path.insert(0, str(ROOT / "tests"))
    import lsp_client_test  # noqa: E402 (the server's own test client)
    lsp_client_test.ZOOLINT = str(Path(options.zoolint).resolve())
    severities = {1: "error", 2: "warning", 3: "note"}

    listed = zoolint_surface(options)[0]

    def findings(work, mod):
        found = listed(work, mod)
        client = lsp_client_test.Client()
        try:
            for shown in sorted(found):
                path = work / shown
                try:
                    text = path.read_bytes().decode("utf-8")
                except UnicodeDecodeError:
                    continue
                uri = client.open(path, text)
                diagnostics = client.diagnostics(uri, version=1)["diagnostics"]
                client.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
                found[str(path.relative_to(work))] = [
                    {"rule": d["code"], "severity": severities[d["severity"]],
                     "line": d["range"]["start"]["line"] + 1, "text": d["message"]} for d in diagnostics]
            return found
        finally:
            client.close()
    return findings, lambda: None


SURFACES = {"zoolint": zoolint_surface, "page": page_surface, "server": server_surface}


def in_severity_order(found):
    return {path: sorted(items, key=lambda f: SEVERITIES.index(f["severity"])) for path, items in found.items()}


def differences(names, results):
    """Failure texts unless every surface gave the first one's findings."""
    failures = []
    first = in_severity_order(results[0])
    if not first:
        failures.append("%s found no file" % names[0])
    for name, result in zip(names[1:], results[1:]):
        other = in_severity_order(result)
        if sorted(first) != sorted(other):
            failures.append("files: %s %r, %s %r" % (names[0], sorted(first), name, sorted(other)))
        for path in sorted(set(first) & set(other)):
            if first[path] != other[path]:
                failures.append("%s:\n  %s %r\n  %s %r" % (path, names[0], first[path], name, other[path]))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--surfaces", default="zoolint,page", help="comma-separated: " + ", ".join(SURFACES))
    parser.add_argument("--zoolint", required=True)
    parser.add_argument("--page", help="the built page, for the page surface")
    options = parser.parse_args()
    names = [name for name in options.surfaces.split(",") if name]
    unknown = [name for name in names if name not in SURFACES]
    if unknown or len(names) < 2:
        parser.error("give two surfaces or more of: " + ", ".join(SURFACES))
    counts = {"ok": 0, "fail": 0}
    surfaces = []
    try:
        for name in names:
            surfaces.append(SURFACES[name](options))
        with tempfile.TemporaryDirectory(prefix="zoolint-surfaces-") as root:
            for fixture in FIXTURES:
                work = Path(root) / fixture.__name__
                # A repository's root above the mod folder, so that no config above the scratch folder counts.
                (work / ".git").mkdir(parents=True)
                (work / "mod").mkdir()
                fixture(work / "mod")
                try:
                    failures = differences(names, [findings(work, "mod") for findings, _ in surfaces])
                except Exception as error:  # a failed fixture must not stop the others
                    failures = [str(error) if isinstance(error, AssertionError) else traceback.format_exc()]
                counts["fail" if failures else "ok"] += 1
                print(("FAIL " if failures else "ok   ") + fixture.__name__, flush=True)
                for failure in failures:
                    print("    " + failure.replace("\n", "\n    "), flush=True)
    finally:
        for _, close in surfaces:
            close()
    print("%d passed, %d failed" % (counts["ok"], counts["fail"]))
    return 1 if counts["fail"] else 0


if __name__ == "__main__":
    sys.exit(main())
