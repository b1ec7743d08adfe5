#!/usr/bin/env python3
"""Tests the release archives that scripts/make_dist.py wrote, as a user gets them:

    tests/test_dist.py --linux build --windows build-windows --web build-web dist

Each archive of the version in CMakeLists.txt is unpacked (the Linux one with tar) into a folder of its
own, and must hold exactly its folder with both executables, the page zoocheck.html that the web build
made, LICENSE, CHANGELOG.md, the example, the editor files and every file of docs/, each the same bytes
as its original, and docs/README.md, the repository's README.md with its links leading to the same
files from docs/. The Windows one also holds README.txt, packaging/README.txt in CR LF, short enough for
a screen or two of a console 80 columns wide. The Linux executables must be static (no program
interpreter, so no glibc of a given version is needed). Every relative link of a Markdown file in it (README.md's screenshot and rule pages, the rule
pages' links to each other) must lead to a file inside the folder. Then, inside it, both executables
run on the example: `zoocheck examples/bengal_tiger.ai examples/bengal_tiger.txt` and `zoolint --report
examples/bengal_tiger.ai` must print the report of tests/example_report.txt, and `zoolint --version`
the version; `zoolint --lsp` must link the rule ids of its diagnostics to the folder's docs/rules. The
Windows ones run under Wine (through tests/run_golden.py's launcher, in the Wine prefix of the Windows
build), must end their lines in CR LF and carry the version in their version resource.

Last, the snippets of README.md run as written: each CI job's steps (GitHub Actions workflows and the
GitLab job) in bash as the runner would, in a workspace that holds a small mod and the Linux archive in
tools/; and the pre-commit configuration, with this repository and its newest commit, in a new git
repository of the same mod.

The last line is "N passed, N failed"; the exit status is 1 when anything failed.
"""

import argparse
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import urllib.parse
import zipfile
from pathlib import Path

import yaml

sys.path.insert(0, str(Path(__file__).resolve().parent))
import run_golden  # noqa: E402  (the runners of the built executables, native and under Wine)
import lsp_client_test  # noqa: E402  (a language client over the server's standard streams)
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "scripts"))
import make_dist  # noqa: E402  (the version and the relinking of README.md)

SOURCE = Path(__file__).resolve().parent.parent
EXAMPLE_REPORT = (SOURCE / "tests" / "example_report.txt").read_bytes()
DOCUMENTS = ["LICENSE", "CHANGELOG.md", "examples/bengal_tiger.ai", "examples/bengal_tiger.txt",
             "editors/problem-matchers/zoolint.json", "editors/vscode-tasks.json", "editors/neovim/zoolint.lua"]
DOCUMENTS += sorted(path.relative_to(SOURCE).as_posix() for path in (SOURCE / "docs").rglob("*") if path.is_file())
PAGE = "zoocheck.html"
# A console window of 80 columns and a screen or two of lines.
QUICK_START_COLUMNS, QUICK_START_LINES = 79, 100
# Every run of a snippet ends within this many seconds.
SNIPPET_TIMEOUT = 120
# The small mod of the snippets' workspace: a bear with a Warning (an empty cSwims), a lion with an
# Error and a scenery file.
MOD = SOURCE / "tests" / "lint_cases" / "folder_with_animals_and_scenery" / "files" / "mod"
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


def link_targets_resolved(text, folder):
    """text with every relative link target replaced by the file it leads to from folder."""
    def resolved(link):
        path, hash_sign, anchor = link.partition("#")
        if not path or re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", path):
            return link
        return os.path.normpath(os.path.join(folder, path)) + hash_sign + anchor
    return make_dist.map_links(text, resolved)


def check_readmes(folder, windows):
    """docs/README.md says what README.md says, its links leading to the same files; README.txt is the
    quick start in CR LF, within a console's width and a screen or two."""
    failures = []
    original = (SOURCE / "README.md").read_text(encoding="utf-8")
    packed = (folder / "docs" / "README.md").read_text(encoding="utf-8")
    if link_targets_resolved(packed, "docs") != link_targets_resolved(original, "."):
        failures.append("docs/README.md is not README.md with its links leading from docs/")
    if packed == original:
        failures.append("docs/README.md has the links of README.md, which lead nowhere from docs/")
    if not windows:
        return failures
    data = (folder / "README.txt").read_bytes()
    if data != (SOURCE / "packaging" / "README.txt").read_bytes().replace(b"\n", b"\r\n"):
        failures.append("README.txt is not packaging/README.txt with CR LF line ends")
    if b"\n" in data.replace(b"\r\n", b"") or b"\r" in data.replace(b"\r\n", b"") or not data.endswith(b"\r\n"):
        failures.append("README.txt has a line end other than CR LF")
    lines = data.split(b"\r\n")[:-1]
    if len(lines) > QUICK_START_LINES:
        failures.append("README.txt has %d lines, more than %d" % (len(lines), QUICK_START_LINES))
    for number, line in enumerate(lines, 1):
        if len(line) > QUICK_START_COLUMNS or any(byte > 126 or (byte < 32) for byte in line):
            failures.append("README.txt line %d is wider than %d columns or not plain ASCII: %r"
                            % (number, QUICK_START_COLUMNS, line))
    return failures


def needs_interpreter(path):
    """True when the ELF file at path names a program interpreter (the dynamic loader of a C library)."""
    data = path.read_bytes()
    if data[:4] != b"\x7fELF" or data[4] != 2:
        return True
    phoff, = struct.unpack_from("<Q", data, 0x20)
    phentsize, phnum = struct.unpack_from("<HH", data, 0x36)
    return any(struct.unpack_from("<I", data, phoff + index * phentsize)[0] == 3 for index in range(phnum))


def check_contents(into, top, suffix, page):
    failures = []
    entries = sorted(path.name for path in into.iterdir())
    if entries != [top]:
        return ["the archive holds %s, not the one folder %s" % (entries, top)]
    folder = into / top
    expected = sorted(["zoocheck" + suffix, "zoolint" + suffix, PAGE, "docs/README.md"] + DOCUMENTS
                      + (["README.txt"] if suffix else []))
    listed = listed_files(folder)
    if listed != expected:
        failures.append("files: %s more, %s missing" % (sorted(set(listed) - set(expected)),
                                                          sorted(set(expected) - set(listed))))
    for name, original in [(name, SOURCE / name) for name in DOCUMENTS] + [(PAGE, page)]:
        path = folder / name
        if path.is_file() and path.read_bytes() != original.read_bytes():
            failures.append("%s differs from %s" % (name, original))
    if listed == expected:
        failures += check_readmes(folder, bool(suffix))
    if not suffix:
        for name in ["zoocheck", "zoolint"]:
            if (folder / name).is_file() and not os.access(folder / name, os.X_OK):
                failures.append("%s is not executable" % name)
            if (folder / name).is_file() and needs_interpreter(folder / name):
                failures.append("%s is not a static executable: it needs a program interpreter" % name)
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


def readme_snippets():
    """The YAML blocks of README.md, parsed, with their text: [(text, document)]."""
    text = (SOURCE / "README.md").read_text(encoding="utf-8")
    return [(block, yaml.safe_load(block)) for block in re.findall(r"^```yaml\n(.*?)^```", text, re.MULTILINE | re.DOTALL)]


def mod_workspace(root, archive):
    """A workspace that holds the small mod and the Linux archive in tools/."""
    workspace = root / "workspace"
    shutil.copytree(MOD, workspace)
    (workspace / "tools").mkdir()
    shutil.copy(archive, workspace / "tools" / archive.name)
    return workspace


def zoolint_failures(what, output, expected_status, status):
    """zoolint's run over the workspace: the bear's Warning, nothing of the archive, and the expected
    status (2 for the lion's Error, 0 with --fail-on never)."""
    failures = []
    if status != expected_status:
        failures.append("%s: exit status %d\n%s" % (what, status, output))
    if "cSwims has nothing after" not in output or "Bear.UCA" not in output:
        failures.append("%s: no finding about the bear's cSwims:\n%s" % (what, output))
    if re.search(r"linux-x86_64|examples/bengal_tiger", output):
        failures.append("%s: checked the archive's files too:\n%s" % (what, output))
    return failures


def run_shell(script, workspace, environment):
    done = subprocess.run(["bash", "-e", "-c", script], cwd=workspace, env=environment, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=SNIPPET_TIMEOUT)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def check_github_workflow(name, workflow, archive):
    """Runs the steps of each job as the runner would: a run step is a bash -e script in the workspace,
    and the folders it appends to $GITHUB_PATH come first on the PATH of the later steps."""
    failures = []
    for job_name, job in workflow["jobs"].items():
        what = "%s, job %s" % (name, job_name)
        with tempfile.TemporaryDirectory(prefix="zoocheck-ci-") as root:
            root = Path(root)
            workspace = mod_workspace(root, archive)
            (root / "temp").mkdir()
            github_path = root / "github_path"
            github_path.write_text("")
            for number, step in enumerate(job["steps"], 1):
                uses = step.get("uses", "")
                if uses.startswith("actions/checkout@"):
                    continue  # the workspace holds the mod already
                if uses.startswith("github/codeql-action/upload-sarif@"):
                    if job.get("permissions", {}).get("security-events") != "write":
                        failures.append("%s: uploads SARIF without permissions: security-events: write" % what)
                    failures += check_sarif(what, workspace / step["with"]["sarif_file"])
                    continue
                if "run" not in step:
                    failures.append("%s: step %d is neither a run step nor one this test knows" % (what, number))
                    continue
                added = [line for line in github_path.read_text().splitlines() if line]
                environment = dict(os.environ, RUNNER_TEMP=str(root / "temp"), GITHUB_PATH=str(github_path),
                                   GITHUB_WORKSPACE=str(workspace), CI="true",
                                   PATH=os.pathsep.join(list(reversed(added)) + [os.environ["PATH"]]))
                status, output = run_shell(step["run"], workspace, environment)
                if step["run"].startswith("zoolint "):
                    redirected = re.search(r">\s*(\S+)\s*$", step["run"].strip())
                    if redirected:
                        output += (workspace / redirected.group(1)).read_text(encoding="utf-8")
                    failures += zoolint_failures("%s, step %r" % (what, step["run"].strip()), output,
                                                 0 if "--fail-on never" in step["run"] else 2, status)
                    continue
                if status != 0:
                    failures.append("%s, step %d: exit status %d\n%s" % (what, number, status, output))
                for matcher in re.findall(r"^::add-matcher::(.*)$", output, re.MULTILINE):
                    if "problemMatcher" not in json.loads(Path(matcher).read_text()):
                        failures.append("%s: the matcher %s holds no problemMatcher" % (what, matcher))
                    elif "editors/problem-matchers/zoolint.json" not in matcher:
                        failures.append("%s: the matcher %s is not the archive's" % (what, matcher))
    return failures


def check_sarif(what, path):
    if not path.is_file():
        return ["%s: no SARIF file %s to upload" % (what, path.name)]
    log = json.loads(path.read_text(encoding="utf-8"))
    if log.get("version") != "2.1.0" or not log["runs"][0]["results"]:
        return ["%s: %s is not a SARIF 2.1.0 log with results" % (what, path.name)]
    return []


def check_gitlab_job(name, job, archive):
    """A GitLab job's script lines run in one bash -e, in the workspace."""
    with tempfile.TemporaryDirectory(prefix="zoocheck-ci-") as root:
        root = Path(root)
        workspace = mod_workspace(root, archive)
        (root / "temp").mkdir()
        environment = dict(os.environ, TMPDIR=str(root / "temp"), CI_PROJECT_DIR=str(workspace), CI="true")
        status, output = run_shell("\n".join(job["script"]), workspace, environment)
        failures = []
        for path in job["artifacts"]["paths"]:
            if not (workspace / path).is_file():
                failures.append("%s: no artifact %s" % (name, path))
            else:
                output += (workspace / path).read_text(encoding="utf-8")
                json.loads((workspace / path).read_text(encoding="utf-8"))
        return failures + zoolint_failures(name, output, 2, status)


def check_pre_commit(text, archive):
    """The README's .pre-commit-config.yaml with this repository and its newest commit (as the README
    says to find it), run with pre-commit in a new git repository of the mod, the archive's zoolint on
    the PATH."""
    url = re.search(r"repo:\s*(\S+)", text).group(1)
    head = subprocess.run(["git", "ls-remote", str(SOURCE), "HEAD"], capture_output=True, text=True,
                          timeout=SNIPPET_TIMEOUT, check=True).stdout.split()[0]
    config = text.replace(url, str(SOURCE)).replace("rev: COMMIT", "rev: " + head)
    with tempfile.TemporaryDirectory(prefix="zoocheck-pre-commit-") as root:
        root = Path(root)
        (root / "unpacked").mkdir()
        subprocess.run(["tar", "-xzf", str(archive), "-C", str(root / "unpacked")], check=True, timeout=SNIPPET_TIMEOUT)
        folder = next((root / "unpacked").iterdir())
        repo = root / "mod"
        shutil.copytree(MOD, repo)
        (repo / ".pre-commit-config.yaml").write_text(config)
        environment = dict(os.environ, PATH=str(folder) + os.pathsep + os.environ["PATH"],
                           PRE_COMMIT_HOME=str(root / "cache"), GIT_CONFIG_GLOBAL=os.devnull)
        script = "git init -q && git add -A && pre-commit run --all-files"
        status, output = run_shell(script, repo, environment)
        failures = [] if "exit code: 2" in output else ["pre-commit: the hook's zoolint did not exit with 2"]
        return failures + zoolint_failures("pre-commit", output, 1, status)  # pre-commit's own status


def check_snippets(dist, version):
    """Every CI job and the pre-commit configuration of README.md, run as written."""
    archive = Path(dist) / ("zoocheck-%s-linux-x86_64.tar.gz" % version)
    failures, kinds = [], set()
    for text, document in readme_snippets():
        if isinstance(document, dict) and "jobs" in document:
            kinds.add("github")
            failures += check_github_workflow("workflow %r" % document["name"], document, archive)
        elif isinstance(document, dict) and "repos" in document:
            kinds.add("pre-commit")
            failures += check_pre_commit(text, archive)
        elif isinstance(document, dict) and all(isinstance(job, dict) and "script" in job for job in document.values()):
            kinds.add("gitlab")
            for name, job in document.items():
                failures += check_gitlab_job("GitLab job %s" % name, job, archive)
    if kinds != {"github", "gitlab", "pre-commit"}:
        failures.append("README.md's snippets are of the kinds %s, not GitHub, GitLab and pre-commit" % sorted(kinds))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dist", help="the folder of the archives")
    parser.add_argument("--linux", required=True, help="the Linux build tree the archives were made from")
    parser.add_argument("--windows", required=True, help="the Windows build tree the archives were made from")
    parser.add_argument("--web", required=True, help="the web build tree whose page the archives hold")
    options = parser.parse_args()

    built = (Path(options.linux) / "generated" / "version.txt").read_text().strip()
    version = make_dist.project_version()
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
                    failures = check_programs(into / top, suffix, built, options)
        outcome = "fail" if failures else "ok"
        counts[outcome] += 1
        print("%s %s" % ("ok  " if outcome == "ok" else "FAIL", archive.name), flush=True)
        for failure in failures:
            print("    " + failure.rstrip("\n").replace("\n", "\n    "), flush=True)
    failures = check_snippets(options.dist, version)
    outcome = "fail" if failures else "ok"
    counts[outcome] += 1
    print("%s the snippets of README.md" % ("ok  " if outcome == "ok" else "FAIL"), flush=True)
    for failure in failures:
        print("    " + failure.rstrip("\n").replace("\n", "\n    "), flush=True)
    print("%d passed, %d failed" % (counts["ok"], counts["fail"]))
    return 1 if counts["fail"] else 0


if __name__ == "__main__":
    sys.exit(main())
