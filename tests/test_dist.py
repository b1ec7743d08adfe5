#!/usr/bin/env python3
"""Tests the release archives that scripts/make_dist.py wrote, as a user gets them:

    tests/test_dist.py --linux build --windows build-windows --web build-web dist

Each archive of the builds' version is unpacked (the Linux one with tar) into a folder of its own, and
must hold exactly its folder with both executables, the page zoocheck.html that the web build made,
README.md, LICENSE, CHANGELOG.md, the example and every file of docs/, each the same bytes as its
original. Every relative link of a Markdown file in it (README.md's screenshot and rule pages, the rule
pages' links to each other) must lead to a file inside the folder. Then, inside it, both executables
run on the example: `zoocheck examples/bengal_tiger.ai examples/bengal_tiger.txt` and `zoolint --report
examples/bengal_tiger.ai` must print the report of tests/example_report.txt, and `zoolint --version`
the version; `zoolint --lsp` must link the rule ids of its diagnostics to the folder's docs/rules. The
Windows ones run under Wine (through tests/run_golden.py's launcher, in the Wine prefix of the Windows
build), must end their lines in CR LF and carry the version in their version resource.

The last line is "N passed, N failed"; the exit status is 1 when anything failed.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import run_golden  # noqa: E402  (the runners of the built executables, native and under Wine)
import lsp_client_test  # noqa: E402  (a language client over the server's standard streams)

SOURCE = Path(__file__).resolve().parent.parent
EXAMPLE_REPORT = (SOURCE / "tests" / "example_report.txt").read_bytes()
DOCUMENTS = ["README.md", "LICENSE", "CHANGELOG.md", "examples/bengal_tiger.ai", "examples/bengal_tiger.txt"]
DOCUMENTS += sorted(path.relative_to(SOURCE).as_posix() for path in (SOURCE / "docs").rglob("*") if path.is_file())
PAGE = "zoocheck.html"
# A Markdown link or image, inline ("[text](target)", "![text](target "title")") or a reference ("[id]: target").
LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)|^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)",
                  re.MULTILINE)
# Code, where brackets are no link: fenced blocks, indented blocks and spans.
CODE = re.compile(r"^```(?s:.*?)^```|^(?: {4}|\t).*$|`[^`\n]*`", re.MULTILINE)


def unpack(archive, into):
    if archive.name.endswith(".tar.gz"):
        subprocess.run(["tar", "-xzf", str(archive), "-C", str(into)], check=True)
    else:
        with zipfile.ZipFile(archive) as packed:
            packed.extractall(into)


def listed_files(folder):
    return sorted(str(path.relative_to(folder)) for path in folder.rglob("*") if path.is_file())


def check_contents(into, top, suffix, page):
    failures = []
    entries = sorted(path.name for path in into.iterdir())
    if entries != [top]:
        return ["the archive holds %s, not the one folder %s" % (entries, top)]
    folder = into / top
    expected = sorted(["zoocheck" + suffix, "zoolint" + suffix, PAGE] + DOCUMENTS)
    listed = listed_files(folder)
    if listed != expected:
        failures.append("files: %s more, %s missing" % (sorted(set(listed) - set(expected)),
                                                          sorted(set(expected) - set(listed))))
    for name, original in [(name, SOURCE / name) for name in DOCUMENTS] + [(PAGE, page)]:
        path = folder / name
        if path.is_file() and path.read_bytes() != original.read_bytes():
            failures.append("%s differs from %s" % (name, original))
    if not suffix:
        for name in ["zoocheck", "zoolint"]:
            if (folder / name).is_file() and not os.access(folder / name, os.X_OK):
                failures.append("%s is not executable" % name)
    return failures


def relative_links(text):
    """The targets of the Markdown links of text that name a file: no URL, no anchor of the same page."""
    text = CODE.sub("", text)
    for match in LINK.finditer(text):
        target = (match.group(1) or match.group(2)).split("#", 1)[0]
        if target and not re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", target):
            yield target


def check_links(folder):
    """Every relative link of a Markdown file in the folder leads to a file or folder inside it."""
    failures = []
    top = folder.resolve()
    for page in sorted(folder.rglob("*.md")):
        for target in relative_links(page.read_text(encoding="utf-8")):
            resolved = (page.parent / target).resolve()
            if not resolved.exists() or (resolved != top and top not in resolved.parents):
                failures.append("%s links to %s, which is not in the archive"
                                % (page.relative_to(folder).as_posix(), target))
    return failures


def check_output(what, target, result, expected_output, expected_status):
    failures = []
    if result.status != expected_status:
        failures.append("%s: exit status %d, expected %d; standard error %r"
                        % (what, result.status, expected_status, result.errors))
    if target.windows:
        failures += run_golden.line_end_failures(what, result.output)
    output = target.text(result.output)
    if output != expected_output:
        failures.append("%s: output differs:\n%s" % (what, run_golden.difference(expected_output, output)))
    return failures


def check_programs(folder, suffix, version, options):
    def target(name):
        path = folder / (name + suffix)
        if not suffix:
            return run_golden.Native(path, name)
        tests = Path(options.windows) / "tests"
        wine = run_golden.Wine(path, name, tests / "launch_as.exe", Path(options.windows) / "wineprefix")
        wine.prepare()
        return wine

    zoocheck, zoolint = target("zoocheck"), target("zoolint")
    # The example as the cases see it: dated 2022-10-29 14:03:00 UTC, and checked with TZ=UTC.
    run_golden.date_inputs(folder / "examples", case_files=set())
    failures = []
    result = run_golden.run(zoocheck, ["examples/bengal_tiger.ai", "examples/bengal_tiger.txt"], folder)
    failures += check_output("zoocheck on the example", zoocheck, result, EXAMPLE_REPORT, 0)
    result = run_golden.run(zoolint, ["--report", "examples/bengal_tiger.ai"], folder)
    failures += check_output("zoolint --report on the example", zoolint, result, EXAMPLE_REPORT, 1)
    result = run_golden.run(zoolint, ["--version"], folder)
    failures += check_output("zoolint --version", zoolint, result, b"zoolint " + version.encode() + b"\n", 0)
    failures += check_language_server(folder, zoolint)
    if suffix:
        failures += check_version_resources(folder, suffix, version, options, zoolint)
    return failures


def check_language_server(folder, zoolint):
    """`zoolint --lsp` from the folder links each rule id of its diagnostics to the folder's own page."""
    lsp_client_test.ZOOLINT = str(zoolint.executable)
    lsp_client_test.RUNNER = [zoolint.wine] if zoolint.windows else []
    saved = dict(os.environ)
    if zoolint.windows:
        os.environ.update(zoolint.environment())
    try:
        client = lsp_client_test.Client()
        try:
            uri = client.open("untitled:bear.uca", "Type = bear\ncSwims =\n")
            diagnostics = client.diagnostics(uri)["diagnostics"]
        finally:
            status = client.close()
    except AssertionError as error:
        return ["zoolint --lsp: %s" % error]
    finally:
        os.environ.clear()
        os.environ.update(saved)
    failures = [] if status == 0 else ["zoolint --lsp: exit status %d after shutdown" % status]
    if not diagnostics:
        failures.append("zoolint --lsp: no diagnostics for a bear with an empty cSwims")
    pages = (folder / "docs" / "rules").resolve()
    for diagnostic in diagnostics:
        href = diagnostic.get("codeDescription", {}).get("href", "")
        path = urllib.parse.unquote(urllib.parse.urlparse(href).path)
        if zoolint.windows and path.lower().startswith("/z:/"):
            path = path[3:]  # Wine's drive Z: is the root of the Unix file system
        if not href.startswith("file://") or Path(path) != pages / (diagnostic["code"] + ".md"):
            failures.append("zoolint --lsp links %s to %r, not to the archive's docs/rules"
                            % (diagnostic["code"], href))
    return failures


def check_version_resources(folder, suffix, version, options, wine):
    """The version resource of each .exe, read through Windows' own functions (tests/version_info.cc)."""
    failures = []
    reader = run_golden.Wine(Path(options.windows) / "tests" / "version_info.exe", "version_info",
                             Path(options.windows) / "tests" / "launch_as.exe", wine.prefix)
    numbers = version.split("-")[0].split("+")[0] + ".0"
    for name in ["zoocheck", "zoolint"]:
        result = run_golden.run(reader, [wine.spell(folder / (name + suffix))], folder)
        fields = dict(line.split("=", 1) for line in reader.text(result.output).decode().splitlines() if "=" in line)
        expected = {"Fixed FileVersion": numbers, "Fixed ProductVersion": numbers, "FileVersion": version,
                    "ProductVersion": version, "OriginalFilename": name + suffix}
        for field, value in expected.items():
            if fields.get(field) != value:
                failures.append("%s%s version resource: %s is %r, expected %r"
                                % (name, suffix, field, fields.get(field), value))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dist", help="the folder of the archives")
    parser.add_argument("--linux", required=True, help="the Linux build tree the archives were made from")
    parser.add_argument("--windows", required=True, help="the Windows build tree the archives were made from")
    parser.add_argument("--web", required=True, help="the web build tree whose page the archives hold")
    options = parser.parse_args()

    version = (Path(options.linux) / "generated" / "version.txt").read_text().strip()
    counts = {"ok": 0, "fail": 0}
    for system, suffix, extension in [("linux", "", ".tar.gz"), ("windows", ".exe", ".zip")]:
        top = "zoocheck-%s-%s-x86_64" % (version, system)
        archive = Path(options.dist) / (top + extension)
        with tempfile.TemporaryDirectory(prefix="zoocheck-dist-test-") as root:
            into = Path(root)
            if not archive.is_file():
                failures = ["no archive %s (make dist writes it)" % archive]
            else:
                unpack(archive, into)
                failures = check_contents(into, top, suffix, Path(options.web) / PAGE)
                if not failures:
                    failures = check_links(into / top)
                if not failures:
                    failures = check_programs(into / top, suffix, version, options)
        outcome = "fail" if failures else "ok"
        counts[outcome] += 1
        print("%s %s" % ("ok  " if outcome == "ok" else "FAIL", archive.name), flush=True)
        for failure in failures:
            print("    " + failure.rstrip("\n").replace("\n", "\n    "), flush=True)
    print("%d passed, %d failed" % (counts["ok"], counts["fail"]))
    return 1 if counts["fail"] else 0


if __name__ == "__main__":
    sys.exit(main())
