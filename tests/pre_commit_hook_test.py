#!/usr/bin/env python3
"""Runs the hook of .pre-commit-hooks.yaml with pre-commit itself (`pre-commit try-repo`) in a new git
repository of a small mod, with the zoolint under test first on the PATH: a commit with a Warning fails
and names it, the same mod with the line mended passes, and a commit without animal files does not run
zoolint at all.

    tests/pre_commit_hook_test.py ZOOLINT SOURCE_DIR
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile


def main():
    zoolint, source = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()
    animal = source / "tests/lint_cases/folder_with_animals_and_scenery/files/mod/animals/Bear.UCA"
    fence = source / "tests/lint_cases/folder_with_animals_and_scenery/files/mod/scenery/fence.ai"
    failures = []
    with tempfile.TemporaryDirectory(prefix="zoolint-hook-") as root:
        repo = pathlib.Path(root) / "mod"
        (repo / "animals").mkdir(parents=True)
        env = dict(os.environ, PATH=str(zoolint.parent) + os.pathsep + os.environ["PATH"],
                   PRE_COMMIT_HOME=str(pathlib.Path(root) / "cache"), GIT_CONFIG_GLOBAL=os.devnull)

        def hook(*files):
            subprocess.run(["git", "add", "-A"], cwd=repo, check=True)
            done = subprocess.run(["pre-commit", "try-repo", str(source), "zoolint", "--files", *files], cwd=repo,
                                  env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            return done.returncode, done.stdout.decode("utf-8", "replace")

        subprocess.run(["git", "init", "-q"], cwd=repo, check=True)
        shutil.copy(fence, repo / "fence.ai")
        (repo / "readme.txt").write_text("A small mod.\n")
        shutil.copy(animal, repo / "animals/bear.uca")
        status, output = hook("animals/bear.uca")
        if status == 0 or "./animals/bear.uca:4:1: warning: cSwims has nothing after '=' [ZT201]" not in output:
            failures.append("a Warning did not fail the hook:\n" + output)
        if "./fence.ai: skipped: not an animal file" not in output:
            failures.append("the scenery file was not named as skipped:\n" + output)
        text = (repo / "animals/bear.uca").read_text()
        (repo / "animals/bear.uca").write_text(text.replace("cSwims =\n", "cSwims = 0\n"))
        status, output = hook("animals/bear.uca")
        if status != 0:
            failures.append("a mod with notes only failed the hook:\n" + output)
        status, output = hook("readme.txt")
        if status != 0 or "zoolint" not in output or "Skipped" not in output:
            failures.append("a commit without animal files ran zoolint:\n" + output)
    for failure in failures:
        print(failure)
    print("pre-commit hook: %s" % ("FAILED" if failures else "ok"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
