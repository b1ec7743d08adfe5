#!/usr/bin/env python3
"""Validates the SARIF output of the zoolint end-to-end cases against the SARIF 2.1.0 schema.

Usage: validate_sarif.py SCHEMA CASES_DIR. Every case whose args ask for --format sarif has its
expected.txt validated; the end-to-end test checks that zoolint prints exactly that.
"""
import json
import pathlib
import sys

import jsonschema


def main():
    schema = json.loads(pathlib.Path(sys.argv[1]).read_text(encoding="utf-8"))
    validator = jsonschema.validators.validator_for(schema)(schema)
    checked = 0
    failed = 0
    for case in sorted(pathlib.Path(sys.argv[2]).iterdir()):
        args = (case / "args").read_text(encoding="utf-8").split("\n") if (case / "args").exists() else []
        if "sarif" not in args and "--format=sarif" not in args:
            continue
        if (case / "expected.txt").stat().st_size == 0:
            continue  # a run that stops before its output (a bad command line)
        log = json.loads((case / "expected.txt").read_text(encoding="utf-8"))
        errors = list(validator.iter_errors(log))
        for error in errors:
            print(f"{case.name}: {'/'.join(str(p) for p in error.absolute_path)}: {error.message}")
        failed += bool(errors)
        checked += 1
    if checked == 0:
        print("no SARIF case found")
        return 1
    print(f"{checked - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
