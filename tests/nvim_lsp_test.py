#!/usr/bin/env python3
"""Opens the example animal in Debian's Neovim, headless, with its built-in LSP client started on
`zoolint --lsp` (editors/neovim/zoolint.lua), and checks that Neovim shows zoolint's findings, and
that the server's zoolint.showReport gives the bytes that zoocheck prints (normal and compact) where the
server offers it.

    nvim_lsp_test.py ZOOLINT [NVIM] [--zoocheck ZOOCHECK]
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
EXAMPLE = ROOT / "examples" / "bengal_tiger.ai"
SEVERITIES = {"error": 1, "warning": 2, "efficiency": 3, "note": 3}
sys.path.insert(0, str(ROOT / "web"))
from windows_1252 import report_bytes  # noqa: E402  (web/windows_1252.py)


def main():
    arguments = sys.argv[1:]
    zoocheck = None
    if "--zoocheck" in arguments:
        at = arguments.index("--zoocheck")
        zoocheck = os.path.abspath(arguments[at + 1])
        del arguments[at:at + 2]
    zoolint = os.path.abspath(arguments[0])
    nvim = arguments[1] if len(arguments) > 1 else "nvim"
    def seen_in_neovim(path):
        with tempfile.TemporaryDirectory() as folder:
            output = pathlib.Path(folder) / "seen.json"
            environment = dict(os.environ, ZOOLINT_TEST_ROOT=str(ROOT), ZOOLINT_TEST_SERVER=zoolint,
                               ZOOLINT_TEST_FILE=str(path), ZOOLINT_TEST_OUTPUT=str(output),
                               XDG_CONFIG_HOME=folder, XDG_DATA_HOME=folder, XDG_STATE_HOME=folder,
                               XDG_CACHE_HOME=folder, TZ="UTC")
            # --clean: no user configuration or plugins; -n: no swap file.
            subprocess.run([nvim, "--headless", "--clean", "-n", "-u", str(ROOT / "tests" / "nvim_lsp_test.lua")],
                           env=environment, timeout=60, stdin=subprocess.DEVNULL, check=False)
            if not output.exists():
                sys.exit("nvim_lsp_test: Neovim wrote nothing")
            return json.loads(output.read_text())

    seen = seen_in_neovim(EXAMPLE)
    problems = []
    # A near miss: Neovim takes related information, so the message stays the finding's own.
    with tempfile.TemporaryDirectory() as folder:
        misspelt = pathlib.Path(folder) / "misspelt.ai"
        misspelt.write_bytes(EXAMPLE.read_bytes().replace(b"cFamily = 5206", b"cFamly = 5206", 1))
        near = [d for d in seen_in_neovim(misspelt).get("diagnostics", []) if d["code"] == "ZT101"]
    line = EXAMPLE.read_bytes().split(b"\n").index(b"cFamily = 5206")
    wanted = [{"message": "'cFamly' may be a misspelling of cFamily",
               "location": {"uri": misspelt.resolve().as_uri(),
                            "range": {"start": {"line": line, "character": 0}, "end": {"line": line, "character": 6}}}}]
    if len(near) != 1 or near[0]["message"] != "There is no cFamily setting" or near[0]["related"] != wanted:
        problems.append("Neovim shows the near miss as %s" % near)
    if "error" in seen:
        problems.append("the Neovim script failed: " + seen["error"])
    if seen.get("filetype") != "zooanimal":
        problems.append("filetype %r" % seen.get("filetype"))
    result = subprocess.run([zoolint, "--format", "json", "--fail-on", "never", str(EXAMPLE)], capture_output=True)
    expected = json.loads(result.stdout)["files"][0]["findings"]
    want = sorted(((f["line"] or 1) - 1, SEVERITIES[f["severity"]], f["text"]) for f in expected)
    got = sorted((d["line"], d["severity"], d["message"]) for d in seen.get("diagnostics", []))
    if not seen.get("received"):
        problems.append("no diagnostics arrived")
    if got != want:
        problems.append("Neovim shows %s, zoolint finds %s" % (got, want))
    for diagnostic in seen.get("diagnostics", []):
        if diagnostic["source"] != "zoolint" or not str(diagnostic["code"]).startswith("ZT"):
            problems.append("a diagnostic without its source or rule: %s" % diagnostic)
            break
    if "8100: " not in (seen.get("hover") or ""):
        problems.append("the hover on an object id says %r" % seen.get("hover"))
    if seen.get("symbols", [])[:2] != ["defaultLCID", "1033"]:
        problems.append("the sections are %s" % seen.get("symbols"))
    if seen.get("report_offered") and zoocheck:
        for key, flags in [("report", []), ("compact_report", ["-c"])]:
            expected = subprocess.run([zoocheck] + flags + [EXAMPLE.name, "bengal_tiger.txt"], cwd=EXAMPLE.parent,
                                      capture_output=True, env=dict(os.environ, TZ="UTC"), timeout=60).stdout
            if report_bytes(seen.get(key) or "") != expected:
                problems.append("zoolint.showReport's %s is not zoocheck's:\n%r\n%r" % (
                    key.replace("_", " "), (seen.get(key) or "")[:300], expected[:300]))
    elif zoocheck:
        print("nvim_lsp_test: the server offers no zoolint.showReport; the report is not checked")
    for problem in problems:
        print("nvim_lsp_test: " + problem, file=sys.stderr)
    if not problems:
        print("nvim_lsp_test: Neovim shows the %d findings of %s, the hover and %d sections"
              % (len(got), EXAMPLE.name, len(seen["symbols"])))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
