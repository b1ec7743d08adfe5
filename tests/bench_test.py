#!/usr/bin/env python3
"""`make bench`'s driver (bench/surfaces.py) when a program it times fails or misbehaves: the part says so
and the run fails, but the other parts' rows and the table are still printed; and the Markdown it writes is
the table it prints.

    tests/bench_test.py ZOOCHECK ZOOLINT
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parent.parent
SURFACES = ROOT / "bench" / "surfaces.py"
SECONDS = 100
ZOOCHECK = ZOOLINT = None


class BenchDriverTest(unittest.TestCase):
    def setUp(self):
        self.scratch = pathlib.Path(tempfile.mkdtemp(prefix="bench-test-"))

    def tearDown(self):
        subprocess.run(["rm", "-rf", str(self.scratch)], check=True, timeout=SECONDS)

    def stand_in(self, name, body):
        """A program that does what body (a shell script) says, in place of zoocheck or zoolint."""
        path = self.scratch / name
        path.write_text("#!/bin/sh\n" + body + "\n")
        path.chmod(0o755)
        return str(path)

    def run_driver(self, *arguments, zoocheck=None, zoolint=None):
        return subprocess.run([sys.executable, str(SURFACES), "--smoke", "--zoocheck", zoocheck or ZOOCHECK,
                               "--zoolint", zoolint or ZOOLINT, *arguments], capture_output=True, text=True,
                              timeout=SECONDS)

    def test_a_count_below_one_is_refused_before_any_part_runs(self):
        for option, value in [("--runs", "0"), ("--runs", "-3"), ("--megabytes", "0"), ("--animals", "0"),
                              ("--runs", "five")]:
            with self.subTest(option=option, value=value):
                done = self.run_driver("--only", "lint", option, value)
                self.assertEqual(2, done.returncode, done.stderr)
                self.assertIn("argument " + option, done.stderr)
                self.assertNotIn("|", done.stdout)

    def test_a_failed_program_fails_its_part_and_the_run(self):
        cases = [
            # (what fails, the parts, the arguments, what standard error names)
            ("zoolint with a bad command line", "lint,server", {"zoolint": self.stand_in("zoolint", "exit 4")},
             ["the zoolint part failed", "ended with status 4", "the server part failed"]),
            ("zoocheck killed by a signal", "checker", {"zoocheck": self.stand_in("zoocheck", "kill -SEGV $$")},
             ["ended with status 139", "the zoocheck part gave 0 of its 2 rows"]),
            ("zoocheck per file that cannot start", "lint", {"zoocheck": str(self.scratch / "missing")},
             ["the zoolint part failed", "xargs"]),
        ]
        for what, parts, programs, reasons in cases:
            with self.subTest(what):
                run = self.run_driver("--only", parts, **programs)
                self.assertEqual(run.returncode, 1, run.stderr)
                for reason in reasons:
                    self.assertIn(reason, run.stderr)
                self.assertIn("| surface | input |", run.stdout)

    def test_output_that_changes_with_the_jobs_fails_the_run(self):
        # Writes its own command line: the --jobs differ, and so do the outputs.
        zoolint = self.stand_in("zoolint", 'echo "$@"')
        run = self.run_driver("--only", "lint", zoolint=zoolint)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("zoolint's text output differs with the number of jobs", run.stderr)
        # The rows are still there, for what they are worth.
        self.assertIn("| zoolint text, `--jobs 1` |", run.stdout)

    def test_the_markdown_written_is_the_table_printed(self):
        markdown = self.scratch / "bench.md"
        run = self.run_driver("--only", "lint", "--markdown", str(markdown))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(markdown.read_text(), run.stdout)
        heading, table = run.stdout.split("\n\n")
        self.assertRegex(heading.replace("\n", " "),
                         r"^Measured on \d{4}-\d\d-\d\d by `make bench` .* load average [\d.]+ .* at the start, [\d.]+ ")
        # Wrapped as the README is, so that it is pasted as it is.
        self.assertLessEqual(max(len(line) for line in heading.splitlines()), 105)
        head, rule, *rows = table.splitlines()
        self.assertEqual(head.count("|"), rule.count("|"))
        self.assertEqual(len(rows), 9)
        for row in rows:
            self.assertEqual(row.count("|"), head.count("|"), row)

    def test_a_label_stays_in_its_cell(self):
        run = self.run_driver("--only", "checker", "--checker", ZOOCHECK + "=a | b\nc")
        self.assertEqual(run.returncode, 0, run.stderr)
        head, _, *rows = run.stdout.split("\n\n")[1].splitlines()
        self.assertEqual(len(rows), 2)
        for row in rows:
            self.assertTrue(row.startswith("| zoocheck, a \\| b c | "), row)
            self.assertEqual(row.replace("\\|", "").count("|"), head.count("|"), row)


if __name__ == "__main__":
    ZOOCHECK, ZOOLINT = (str(pathlib.Path(p).resolve()) for p in sys.argv[1:3])
    unittest.main(argv=sys.argv[:1])
