#!/usr/bin/env python3
"""Opens the example animal in Debian's Neovim, headless, with its built-in LSP client started on
`zoolint --lsp` (editors/neovim/zoolint.lua), and checks that Neovim shows zoolint's findings.

    nvim_lsp_test.py ZOOLINT [NVIM]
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


def main():
    zoolint = os.path.abspath(sys.argv[1])
    nvim = sys.argv[2] if len(sys.argv) > 2 else "nvim"
    with tempfile.TemporaryDirectory() as folder:
        output = pathlib.Path(folder) / "seen.json"
        environment = dict(os.environ, ZOOLINT_TEST_ROOT=str(ROOT), ZOOLINT_TEST_SERVER=zoolint,
                           ZOOLINT_TEST_FILE=str(EXAMPLE), ZOOLINT_TEST_OUTPUT=str(output),
                           XDG_CONFIG_HOME=folder, XDG_DATA_HOME=folder, XDG_STATE_HOME=folder,
                           XDG_CACHE_HOME=folder)
        # --clean: no user configuration or plugins; -n: no swap file.
        subprocess.run([nvim, "--headless", "--clean", "-n", "-u", str(ROOT / "tests" / "nvim_lsp_test.lua")],
                       env=environment, timeout=60, stdin=subprocess.DEVNULL, check=False)
        if not output.exists():
            sys.exit("nvim_lsp_test: Neovim wrote nothing")
        seen = json.loads(output.read_text())

    problems = []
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
    for problem in problems:
        print("nvim_lsp_test: " + problem, file=sys.stderr)
    if not problems:
        print("nvim_lsp_test: Neovim shows the %d findings of %s, the hover and %d sections"
              % (len(got), EXAMPLE.name, len(seen["symbols"])))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
