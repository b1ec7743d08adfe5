#!/usr/bin/env python3
"""Validates zoolint's SARIF with the SARIF multitool's `validate` verb and the rules of GitHub code
scanning (--rule-kind Gh), failing on any error-level result.

    tests/validate_sarif_multitool.py MULTITOOL CASES_DIR

Every case of CASES_DIR whose args ask for --format sarif and that prints something has its expected.txt
validated (the golden
tests check that zoolint prints exactly that). The multitool exits with 0 whatever it finds, so its own
SARIF log is read instead.
"""
import json
import pathlib
import subprocess
import sys
import tempfile


def sarif_cases(cases):
    for case in sorted(pathlib.Path(cases).iterdir()):
        args_file = case / "args"
        args = args_file.read_text(encoding="utf-8").split("\n") if args_file.exists() else []
        if ("sarif" in args or "--format=sarif" in args) and (case / "expected.txt").stat().st_size > 0:
            yield case


def main():
    multitool, cases = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="zoolint-sarif-") as folder:
        inputs = []
        for case in sarif_cases(cases):
            target = pathlib.Path(folder) / (case.name + ".sarif")
            # The cases hold "VERSION" where zoolint writes its version.
            target.write_bytes((case / "expected.txt").read_bytes().replace(b'"VERSION"', b'"1.0.0-4-g1a2b3c4"'))
            inputs.append(str(target))
        if not inputs:
            print("no SARIF case found")
            return 1
        log = pathlib.Path(folder) / "validation.sarif"
        done = subprocess.run([multitool, "validate", "--rule-kind", "Gh", "--output", str(log)] + inputs,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, check=False)
        if not log.exists():
            print(done.stdout.decode("utf-8", "replace"))
            print("the multitool wrote no log")
            return 1
        results = json.loads(log.read_text(encoding="utf-8-sig"))["runs"][0].get("results", [])
        errors = [r for r in results if r.get("level", "warning") == "error"]
        for result in errors:
            where = result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]
            message = result["message"]
            print("%s: %s: %s" % (pathlib.Path(where).name, result["ruleId"],
                                  message.get("text") or " ".join(message.get("arguments", []))))
        print("%d SARIF logs validated, %d errors, %d other results" % (len(inputs), len(errors),
                                                                       len(results) - len(errors)))
        return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
