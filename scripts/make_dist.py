#!/usr/bin/env python3
"""Writes the release archives from a Linux and a Windows build tree:

    scripts/make_dist.py --linux build-dist --windows build-windows --web build-web --output dist

dist/zoocheck-VERSION-linux-x86_64.tar.gz and dist/zoocheck-VERSION-windows-x86_64.zip each hold one
folder of that name with both executables (installed from their tree with `cmake --install`), the
browser page zoocheck.html of the web build, LICENSE, CHANGELOG.md, the example animal in examples/,
the problem matchers, the VS Code tasks and the Neovim file in editors/, and docs/: the rule pages, the
screenshot and the repository's README.md, whose links are turned to lead from docs/ to the same files.
The Windows archive also holds README.txt, the quick start for Windows users (packaging/README.txt, with
CR LF line ends). VERSION is the one of project() in CMakeLists.txt alone, so that a script can name the
folder without knowing the commit; the three trees must have been built from the same commit (their
versions, which carry what git describe says, must agree). Every entry is dated by SOURCE_DATE_EPOCH
when it is set, else by the time of the commit checked out, and has no owner, so that the same sources
give the same archives. Prints the paths of the archives.
"""

import argparse
import gzip
import io
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import time
import zipfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
DOCUMENTS = ["LICENSE", "CHANGELOG.md"]
EXAMPLE = ["examples/bengal_tiger.ai", "examples/bengal_tiger.txt"]
EDITORS = ["editors/problem-matchers/zoolint.json", "editors/vscode-tasks.json", "editors/neovim/zoolint.lua"]
README = "README.md"  # packed as docs/README.md
QUICK_START = "packaging/README.txt"  # packed as README.txt into the Windows archive
# A Markdown link or image, inline ("[text](target)", "![text](target "title")") or a reference
# ("[id]: target"), and code, where brackets are no link: fenced blocks, indented blocks and spans.
LINK = re.compile(r"(!?\[[^\]]*\]\(\s*<?)([^)\s>]+)|^(\s{0,3}\[[^\]]+\]:\s*<?)(\S+?)(?=>?(?:\s|$))", re.MULTILINE)
CODE = re.compile(r"^```(?s:.*?)^```|^(?: {4}|\t).*$|`[^`\n]*`", re.MULTILINE)
PROGRAMS = ["zoocheck", "zoolint"]
DOCS = "docs"  # packed whole: the rule pages and the screenshot
PAGE = "zoocheck.html"


def project_version():
    """The version of project() in CMakeLists.txt ("1.0.0")."""
    text = (SOURCE / "CMakeLists.txt").read_text()
    match = re.search(r"\bproject\(\s*zoocheck\s+VERSION\s+([0-9][0-9.]*)", text)
    if not match:
        sys.exit("make_dist: CMakeLists.txt has no project(zoocheck VERSION ...)")
    return match.group(1)


def build_version(tree):
    path = Path(tree) / "generated" / "version.txt"
    if not path.is_file():
        sys.exit("make_dist: %s has no version; build it first" % path)
    return path.read_text().strip()


def archive_time():
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    done = subprocess.run(["git", "-C", str(SOURCE), "log", "-1", "--format=%ct"], capture_output=True, text=True)
    return int(done.stdout.strip()) if done.returncode == 0 and done.stdout.strip() else int(time.time())


def installed_programs(tree, suffix, stage):
    """Installs the tree into stage and returns {archive name: path} of its executables. The Linux ones
    lose their symbols and debug information here; the Windows build links its .exe files without them
    (cmake/mingw-w64-x86_64.cmake), where strip would write the time into them."""
    command = ["cmake", "--install", str(tree), "--prefix", str(stage)] + (["--strip"] if not suffix else [])
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    programs = {}
    for name in PROGRAMS:
        path = Path(stage) / "bin" / (name + suffix)
        if not path.is_file():
            sys.exit("make_dist: %s was not installed from %s (configured without it?)" % (path.name, tree))
        programs[name + suffix] = path
    return programs


def web_page(tree):
    path = Path(tree) / PAGE
    if not path.is_file():
        sys.exit("make_dist: %s is missing; build the page first (make web)" % path)
    return path


def docs_files():
    """The files under docs/ by their names inside the folder ("docs/rules/ZT101.md"), in order."""
    return sorted(path.relative_to(SOURCE).as_posix() for path in (SOURCE / DOCS).rglob("*") if path.is_file())


def map_links(text, change):
    """text with the target of each Markdown link outside code replaced by change(target)."""
    def links(piece):
        return LINK.sub(lambda m: (m.group(1) + change(m.group(2))) if m.group(1) is not None
                        else (m.group(3) + change(m.group(4))), piece)

    result, done = [], 0
    for code in CODE.finditer(text):
        result += [links(text[done:code.start()]), code.group(0)]
        done = code.end()
    return "".join(result + [links(text[done:])])


def relinked(text, folder):
    """text, a Markdown file of the source's top folder, with each relative link turned to lead from
    folder (a folder of the source, "docs") to the same file. URLs and anchors stay as they are."""
    def target(link):
        path, hash_sign, anchor = link.partition("#")
        if not path or re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", path) or path.startswith("/"):
            return link
        return Path(os.path.relpath(SOURCE / path, SOURCE / folder)).as_posix() + hash_sign + anchor

    return map_links(text, target)


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def contents(programs, page, stage, windows):
    """The entries of an archive in order: (name inside the folder, path, executable). The files made
    here (docs/README.md, README.txt) are written into stage."""
    readme = Path(stage) / "README.md"
    readme.write_text(relinked((SOURCE / README).read_text(encoding="utf-8"), DOCS), encoding="utf-8", newline="")
    entries = [(name, path, True) for name, path in sorted(programs.items())]
    entries += [(PAGE, page, False)]
    if windows:
        quick_start = Path(stage) / "README.txt"
        quick_start.write_bytes(crlf((SOURCE / QUICK_START).read_text(encoding="ascii")).encode("ascii"))
        entries += [("README.txt", quick_start, False)]
    entries += [(name, SOURCE / name, False) for name in DOCUMENTS + EXAMPLE + EDITORS]
    entries += [(DOCS + "/README.md", readme, False)]
    entries += [(name, SOURCE / name, False) for name in docs_files()]
    return entries


def folders_of(top, entries):
    """Every folder the entries are in, top and the ones between included, parents before children."""
    folders = {top}
    for name, _, _ in entries:
        folders.update(str(Path(top, parent)) for parent in Path(name).parents if str(parent) != ".")
    return sorted(folders)


def write_tar(archive, top, entries, mtime):
    # gzip's own header holds a time and a name too; both are fixed here.
    with open(archive, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=mtime) as packed, \
                tarfile.open(fileobj=packed, mode="w", format=tarfile.PAX_FORMAT) as tar:
            for folder in folders_of(top, entries):
                info = tarfile.TarInfo(folder)
                info.type, info.mode, info.mtime = tarfile.DIRTYPE, 0o755, mtime
                tar.addfile(info)
            for name, path, executable in entries:
                data = path.read_bytes()
                info = tarfile.TarInfo(top + "/" + name)
                info.size, info.mode, info.mtime = len(data), 0o755 if executable else 0o644, mtime
                tar.addfile(info, io.BytesIO(data))


def write_zip(archive, top, entries, mtime):
    stamp = time.gmtime(max(mtime, 315532800))[:6]  # ZIP dates begin in 1980
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as packed:
        for folder in folders_of(top, entries):
            info = zipfile.ZipInfo(folder + "/", stamp)
            info.external_attr = (0o40755 << 16) | 0x10  # a folder, for Unix and for Windows
            packed.writestr(info, b"")
        for name, path, executable in entries:
            info = zipfile.ZipInfo(top + "/" + name, stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = (0o100755 if executable else 0o100644) << 16
            packed.writestr(info, path.read_bytes())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--linux", required=True, help="the Linux build tree")
    parser.add_argument("--windows", required=True, help="the Windows build tree (mingw-w64)")
    parser.add_argument("--web", required=True, help="the web build tree (Emscripten), which holds the page")
    parser.add_argument("--output", required=True, help="the folder the archives are written to")
    options = parser.parse_args()

    built = build_version(options.linux)
    for system, tree in [("Windows", options.windows), ("web", options.web)]:
        if build_version(tree) != built:
            sys.exit("make_dist: the Linux build is of %s, the %s build of %s; build them again"
                     % (built, system, build_version(tree)))
    version = project_version()
    page = web_page(options.web)
    mtime = archive_time()
    output = Path(options.output)
    output.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="zoocheck-dist-") as stage:
        for system, tree, suffix, writer, extension in [
                ("linux", options.linux, "", write_tar, ".tar.gz"),
                ("windows", options.windows, ".exe", write_zip, ".zip")]:
            top = "zoocheck-%s-%s-x86_64" % (version, system)
            programs = installed_programs(tree, suffix, Path(stage) / system)
            archive = output / (top + extension)
            # Written beside the archive and then moved, so that a failed run leaves no half archive.
            partial = archive.with_name(archive.name + ".partial")
            made = Path(stage) / (system + "-made")
            made.mkdir()
            writer(partial, top, contents(programs, page, made, bool(suffix)), mtime)
            partial.replace(archive)
            print(archive)
    return 0


if __name__ == "__main__":
    sys.exit(main())
