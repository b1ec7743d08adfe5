#!/usr/bin/env python3
"""Tests the three packages of the VS Code extension that scripts/package_vscode.sh wrote:

    tests/vsix_test.py OUT WINEPREFIX LINUX_ZOOCHECK WINDOWS_ZOOCHECK

zoolint-win32-x64-VERSION.vsix and zoolint-linux-x64-VERSION.vsix must be platform packages of their
target, each with its zoolint and the rule pages in extension/server; zoolint-VERSION.vsix must be a
universal package with no server. The two servers are then run, unpacked, through the scripted language
client (tests/lsp_client_test.py), the Windows one under Wine; the Linux one must be static.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(SOURCE / "tests"))
import test_dist  # noqa: E402  (needs_interpreter)

# The whole scripted client's run, golden animals included, ends within this many seconds.
CLIENT_TIMEOUT = 900
RULE_PAGES = sorted(path.name for path in (SOURCE / "docs" / "rules").glob("ZT*.md"))


def target_platform(packed):
    manifest = packed.read("extension.vsixmanifest").decode("utf-8")
    match = re.search(r'TargetPlatform="([^"]*)"', manifest)
    return match.group(1) if match else None


def check_package(path, target, server):
    failures = []
    if not path.is_file():
        return ["%s is missing" % path.name]
    with zipfile.ZipFile(path) as packed:
        names = packed.namelist()
        if target_platform(packed) != target:
            failures.append("%s: target platform %r, expected %r" % (path.name, target_platform(packed), target))
        servers = sorted(name for name in names if name.startswith("extension/server/") and "/rules/" not in name)
        expected = ["extension/server/" + server] if server else []
        if servers != expected:
            failures.append("%s: the server folder holds %s, expected %s" % (path.name, servers, expected))
        pages = sorted(name.rsplit("/", 1)[1] for name in names if name.startswith("extension/server/rules/"))
        if pages != (RULE_PAGES if server else []):
            failures.append("%s: the rule pages beside the server are not those of docs/rules" % path.name)
        readme = packed.read("extension/readme.md").decode("utf-8")
        if "PATH" not in readme or "zoolint.path" not in readme:
            failures.append("%s: its README does not say that zoolint comes from the PATH or zoolint.path" % path.name)
    return failures


def run_client(server, wine_prefix, zoocheck):
    """The scripted client on a packed server; its report must equal that of zoocheck (the build's, as a
    package holds no zoocheck)."""
    command = [sys.executable, str(SOURCE / "tests" / "lsp_client_test.py")]
    environment = dict(os.environ)
    if server.suffix == ".exe":
        command.append("--wine")
        environment["WINEPREFIX"] = str(wine_prefix)
    command += ["--zoocheck", str(zoocheck)]
    done = subprocess.run(command + [str(server)], env=environment, timeout=CLIENT_TIMEOUT,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = done.stdout.decode("utf-8", "replace")
    return [] if done.returncode == 0 else ["the scripted client on %s failed:\n%s" % (server.name, output[-4000:])]


def main():
    out, wine_prefix = Path(sys.argv[1]), Path(sys.argv[2]).resolve()
    zoochecks = {"linux-x64": Path(sys.argv[3]).resolve(), "win32-x64": Path(sys.argv[4]).resolve()}
    version = json.loads((SOURCE / "editors" / "vscode" / "package.json").read_text())["version"]
    packages = [("zoolint-win32-x64-%s.vsix" % version, "win32-x64", "zoolint.exe"),
                ("zoolint-linux-x64-%s.vsix" % version, "linux-x64", "zoolint"),
                ("zoolint-%s.vsix" % version, None, None)]
    failures = []
    for name, target, server in packages:
        failures += check_package(out / name, target, server)
    if not failures:
        with tempfile.TemporaryDirectory(prefix="zoolint-vsix-") as root:
            for name, target, server in packages[:2]:
                with zipfile.ZipFile(out / name) as packed:  # the server and its rule pages, as installed
                    for entry in packed.namelist():
                        if entry.startswith("extension/server/"):
                            packed.extract(entry, Path(root) / target)
                unpacked = Path(root) / target / "extension" / "server" / server
                unpacked.chmod(0o755)
                if not server.endswith(".exe") and test_dist.needs_interpreter(unpacked):
                    failures.append("%s: its zoolint is not static" % name)
                failures += run_client(unpacked, wine_prefix, zoochecks[target])
    for failure in failures:
        print(failure)
    print("vsix: %s" % ("FAILED" if failures else "ok"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
