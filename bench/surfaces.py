#!/usr/bin/env python3
"""Runs every benchmark: times every surface of the checker against the command line on the same files,
and prints one table.

    bench/surfaces.py --zoocheck Z --zoolint L [--checker PATH=LABEL]... [--micro BENCH] [--page HTML]
                      [--only micro,lsp,checker,lint,server,page] [--runs N] [--markdown FILE] [--smoke]

First the parts with a table of their own, to the standard error: the checker's micro-benchmarks (--micro,
bench/checker_bench.cc) and bench/lsp_bench.py (it fails when the server's peak memory is over three times
zoolint's).

The files are written for the run into a scratch folder:
  example   examples/bengal_tiger.ai;
  animal    the example, then its sections from [cCompatibleAnimals] on repeated (without [m/Animations],
            whose repetition is itself a Warning) to 1, 5 or 20 MB;
  dense     the dense animal of bench/lsp_bench.py, 6 MB: a finding on every other line;
  mod       10,000 animal files (.uca), the example and the animals of the golden cases (tests/cases) by
            turns, 100 to a folder;
  ztd       300 of those animals in one .ztd archive.

Rows of the table:
  zoocheck  bench/run_bench.sh on each --checker (a build of zoocheck and its label): the benchmark animal
            and the mix of 200 MB (--megabytes) against awk, the best of --runs paired runs of each and the
            median of the ratios of the pairs, with peak RSS and instructions per line;
  zoolint   text, JSON and SARIF over the mod with all cores, --jobs 4 and --jobs 1, against zoocheck run
            once per file with as many processes at a time;
  server    `zoolint --lsp` from the didOpen of a file to its diagnostics, then from a one-character
            change to the next diagnostics, with the size of each message and the server's peak RSS,
            against `zoolint --format json` on the same file;
  page      the browser page in headless Chromium (selenium, through web/test_page.py's Browser): from the
            file input's change event to the state "done" (check) and to the second animation frame after
            it (painted), with the peak RSS of the renderer processes as the kernel keeps it for them
            (VmHWM), against zoocheck on the same file (zoolint for the archive); and from the page's
            opening to its state "ready" (the performance mark "zoocheck-ready"), over all its openings.

Each time is the median of --runs runs (default 5), the surface and its command line run by turns, so
that a change of the machine's load falls on both. Timings that are meant for one core are pinned to the
last core (or --cpu) with taskset when it is installed. Where a row has a target, the table gives it and
whether the figure meets it. The table is printed last, in Markdown, after the date and the load average;
--markdown also writes that text to a file, to be pasted into the README as it is.

--smoke runs each part once on tiny inputs (a few dozen animals, files of a few KB, 1 MB for zoocheck,
no callgrind) and fails unless every row is there: it shows that the benchmark runs, and judges no time.
The parts' own checks hold in both modes: zoolint's output in each format is the same whatever its jobs,
zoocheck's memory does not grow with the file (bench/run_bench.sh's status), the server's peak memory
(bench/lsp_bench.py's), the page ends in its state "done", and no timed program fails (a status that is
not that of a finished check). A part that fails is named at the end; the other parts still run and the
table is still printed. Exits with status 1 when a part fails or leaves out a row.
"""
import argparse
import datetime
import io
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import textwrap
import threading
import time
import zipfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
EXAMPLE = ROOT / "examples" / "bengal_tiger.ai"
MEGABYTE = 1024 * 1024


# --- files -------------------------------------------------------------------------------------------

def write_animal(path, megabytes):
    """The big animal of the page's own tests (web/test_page.py): the example, then its sections from
    [cCompatibleAnimals] on, repeated to about megabytes MB."""
    sys.path.insert(0, str(ROOT / "web"))
    import test_page
    test_page.big_animal(pathlib.Path(path), megabytes)


def write_dense(path, megabytes):
    """The dense animal of the server's own benchmark (bench/lsp_bench.py): a finding on every other line."""
    sys.path.insert(0, str(ROOT / "bench"))
    import lsp_bench
    lsp_bench.write_dense(path, megabytes)


def animal_sources():
    sources = [EXAMPLE.read_bytes()]
    for case in sorted((ROOT / "tests" / "cases").iterdir()):
        for name in sorted(os.listdir(case)):
            if name.lower().endswith((".ai", ".uca")) and (case / name).is_file():
                sources.append((case / name).read_bytes())
    return sources


def write_mod(folder, count):
    sources = animal_sources()
    for i in range(count):
        sub = folder / ("%03d" % (i // 100))
        sub.mkdir(parents=True, exist_ok=True)
        (sub / ("animal_%05d.uca" % i)).write_bytes(sources[i % len(sources)])


def write_ztd(path, count):
    sources = animal_sources()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for i in range(count):
            archive.writestr("animals/animal_%03d.uca" % i, sources[i % len(sources)])


# --- measuring ---------------------------------------------------------------------------------------

# The exit statuses of a finished check: zoocheck's after a report; zoolint's by its findings, or 3 for a
# file it could not read (the mod holds an animal saved as UTF-16), not 4 (a bad command line or a failed
# write); xargs' when every zoocheck gave 0 or 1 (a file it could not read). A signal is never one.
CHECKED = {"zoocheck": (0,), "zoolint": (0, 1, 2, 3), "xargs": (0, 123)}


def run_measured(command, cwd=None, program="zoocheck"):
    """Runs command, its output discarded: (wall seconds, peak RSS in KiB as GNU time reads it). A run that
    ends with a status other than program's after a check is an error, never a time."""
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        status = subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name] + command,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=cwd).returncode
        elapsed = time.perf_counter() - start
        lines = [line for line in peak.read().split() if line.isdigit()]
    if status not in CHECKED[program]:
        raise RuntimeError("%s ended with status %d" % (" ".join(command), status))
    return elapsed, int(lines[-1]) if lines else 0


def by_turns(runs, measures):
    """Runs each of measures (functions that return (seconds, KiB)) once per round, runs rounds: for each
    the median seconds and the highest peak."""
    results = [[] for _ in measures]
    for _ in range(runs):
        for i, measure in enumerate(measures):
            results[i].append(measure())
    return [(statistics.median(s for s, _ in r), max(k for _, k in r)) for r in results]


def peak_of_tree(root_pid, renderer_only):
    """The highest VmHWM (KiB) among the descendants of root_pid (the renderers alone if asked)."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                parents[int(entry)] = int(fields[1])
            except OSError:
                pass
    best = 0
    for pid in parents:
        ancestor, depth = parents.get(pid), 0
        while ancestor and ancestor != root_pid and depth < len(parents):
            ancestor, depth = parents.get(ancestor), depth + 1
        if ancestor != root_pid:
            continue
        try:
            cmdline = pathlib.Path("/proc/%d/cmdline" % pid).read_bytes()
            if renderer_only and b"--type=renderer" not in cmdline:
                continue
            for line in pathlib.Path("/proc/%d/status" % pid).read_text().splitlines():
                if line.startswith("VmHWM:"):
                    best = max(best, int(line.split()[1]))
        except OSError:
            pass
    return best


def mib(kib):
    return "%.0f MiB" % (kib / 1024) if kib >= 10240 else "%.1f MiB" % (kib / 1024)


def seconds_text(seconds):
    return "%.4f" % seconds if seconds < 0.01 else "%.3f" % seconds


class Table:
    """The rows; each may carry a target: its text and whether the figure meets it."""

    HEAD = ["surface", "input", "seconds", "against", "seconds", "ratio", "target", "met", "peak memory", "note"]

    def __init__(self, judge=True):
        self.rows = []
        self.judge = judge

    def add(self, surface, what, seconds, baseline_name, baseline_seconds, peak="", note="", ratio=None,
            target=None):
        """target: (its text, whether met) or None. ratio: the figure to show if not seconds / baseline."""
        if ratio is None and baseline_seconds:
            ratio = seconds / baseline_seconds
        met = ""
        if target:
            met = ("yes" if target[1] else "no") if self.judge else "not judged"
        self.rows.append([surface, what, seconds_text(seconds), baseline_name,
                          seconds_text(baseline_seconds) if baseline_seconds else "",
                          "" if ratio is None else ratio_text(ratio), target[0] if target else "", met, peak, note])
        print("  " + " | ".join(self.rows[-1]), file=sys.stderr, flush=True)

    def markdown(self):
        lines = ["| " + " | ".join(self.HEAD) + " |", "|" + "---|" * len(self.HEAD)]
        # A cell stays one cell whatever a label holds.
        lines += ["| " + " | ".join(" ".join(cell.replace("|", "\\|").split()) for cell in row) + " |"
                  for row in self.rows]
        return "\n".join(lines)


def count_text(count):
    return "%.1f million" % (count / 1e6) if count >= 1000000 else "{:,}".format(count)


def ratio_text(ratio):
    return "%.2f" % ratio if ratio < 10 else "%.0f" % ratio


# --- the parts without rows ---------------------------------------------------------------------------

def bench_micro(options):
    """The checker's in-process micro-benchmarks (bench/checker_bench.cc): their own table, to the standard
    error."""
    command = [options.micro] + (["--benchmark_min_time=0.001"] if options.smoke else [])
    status = subprocess.run(command, stdout=sys.stderr).returncode
    return [] if status == 0 else ["%s ended with status %d" % (options.micro, status)]


def bench_lsp(options):
    """bench/lsp_bench.py: the server's own table, to the standard error; it fails when the server's peak
    memory is over three times zoolint's."""
    environment = dict(os.environ, RUNS=str(3 if not options.smoke else 1))
    if options.smoke:
        environment.update(BIG_MEGABYTES="0.05", DENSE_MEGABYTES="0.05")
    status = subprocess.run([sys.executable, str(ROOT / "bench" / "lsp_bench.py"), options.zoolint],
                            env=environment, stdout=sys.stderr).returncode
    return [] if status == 0 else ["bench/lsp_bench.py ended with status %d" % status]


# --- zoocheck against awk ------------------------------------------------------------------------

# What the checker is to reach on a quiet machine: the median ratio of its time to awk's, by file.
CHECKER_TARGETS = {"animal": 2.0, "mix": 1.8}


def bench_checker(options, scratch, table):
    """bench/run_bench.sh on each build: its own table goes to the standard error, its rows to ours."""
    awk = os.path.basename(os.path.realpath(shutil.which("awk") or "awk"))
    failed = []
    for path, label in options.checkers:
        rows = scratch / "checker_rows.tsv"
        rows.write_text("")
        environment = dict(os.environ, BENCH_ROWS=str(rows), RUNS=str(options.runs))
        if options.smoke:
            environment["CALLGRIND_MEGABYTES"] = "0"
        status = subprocess.run([str(ROOT / "bench" / "run_bench.sh"), path, str(options.megabytes)],
                                env=environment, stdout=sys.stderr).returncode
        if status != 0:
            failed.append("bench/run_bench.sh on %s ended with status %d" % (path, status))
        for line in rows.read_text().splitlines():
            kind, mb, lines, zoocheck_s, awk_s, median, kib, per_line = line.split("\t")
            limit = CHECKER_TARGETS[kind]
            note = "ratio: the median of %d pairs" % options.runs
            if per_line != "-":
                note += "; %s instructions a line" % per_line
            table.add("zoocheck, %s" % label, "%s, %s MB, %s lines" % (kind, mb, count_text(int(lines))),
                      float(zoocheck_s), "awk (%s)" % awk, float(awk_s), mib(int(kib)), note, ratio=float(median),
                      target=("at most %.1f" % limit, float(median) <= limit))
    return failed


# --- zoolint -----------------------------------------------------------------------------------------

def bench_lint(options, scratch, table):
    mod = scratch / "mod"
    write_mod(mod, options.animals)
    files = sorted(str(p.relative_to(scratch)) for p in mod.rglob("*.uca"))
    listing = scratch / "files.list"
    listing.write_text("\0".join(files) + "\0")
    cores = os.cpu_count() or 1

    def zoolint(fmt, jobs):
        command = [options.zoolint, "--format", fmt, "mod"]
        if jobs:
            command[1:1] = ["--jobs", str(jobs)]
        return lambda: run_measured(command, cwd=scratch, program="zoolint")

    def per_file(jobs):
        # One zoocheck per file, jobs at a time: what the command line alone gives over a mod.
        return lambda: run_measured(["xargs", "-0", "-n", "1", "-P", str(jobs), "-a", str(listing),
                                     options.zoocheck], cwd=scratch, program="xargs")

    # The output of every run is the same whatever the jobs: checked once here, for each format.
    failed = []
    for fmt in ("text", "json", "sarif"):
        outputs = {}
        for jobs in (1, 4, cores):
            run = subprocess.run([options.zoolint, "--format", fmt, "--jobs", str(jobs), "mod"], cwd=scratch,
                                 capture_output=True)
            if run.returncode not in CHECKED["zoolint"]:
                raise RuntimeError("zoolint --format %s --jobs %d ended with status %d" % (fmt, jobs, run.returncode))
            outputs[jobs] = run.stdout
        if len(set(outputs.values())) != 1:
            failed.append("zoolint's %s output differs with the number of jobs" % fmt)
    what = "%s animals" % count_text(options.animals)
    (t_all, k_all), (t_4, k_4), (t_1, k_1) = by_turns(
        options.runs, [zoolint("text", 0), zoolint("text", 4), zoolint("text", 1)])
    # 10,000 processes take long: the command line's own runs are one of each.
    (z_all, _), (z_1, _) = by_turns(1, [per_file(cores), per_file(1)])
    table.add("zoolint text, %d jobs" % cores, what, t_all, "zoocheck per file, %d at a time" % cores, z_all,
              mib(k_all), "against: one run")
    table.add("zoolint text, `--jobs 4`", what, t_4, "zoolint, %d jobs" % cores, t_all, mib(k_4),
              "ratio: how many times as fast the %d jobs are" % cores,
              target=("at least 1.5", t_4 >= 1.5 * t_all))
    table.add("zoolint text, `--jobs 1`", what, t_1, "zoocheck per file, one at a time", z_1, mib(k_1),
              "against: one run")
    for fmt, name in (("json", "JSON"), ("sarif", "SARIF")):
        measured = by_turns(options.runs, [zoolint(fmt, 0), zoolint("text", 0), zoolint(fmt, 4),
                                           zoolint("text", 4), zoolint(fmt, 1), zoolint("text", 1)])
        for (jobs, text_jobs), (f, (text, _)) in zip(
                (("%d jobs" % cores, "%d jobs" % cores), ("`--jobs 4`", "`--jobs 4`"), ("`--jobs 1`", "`--jobs 1`")),
                ((measured[0], measured[1]), (measured[2], measured[3]), (measured[4], measured[5]))):
            table.add("zoolint %s, %s" % (name, jobs), what, f[0], "zoolint text, %s" % text_jobs, text, mib(f[1]))
    return failed


# --- the language server -----------------------------------------------------------------------------

class Server:
    """One `zoolint --lsp` over pipes; a thread reads its messages with the time each was complete."""

    def __init__(self, command):
        self.process = subprocess.Popen(command + ["--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self.messages = []
        self.arrived = threading.Condition()
        self.next_id = 1
        threading.Thread(target=self._read, daemon=True).start()
        self.request("initialize", {"processId": os.getpid(), "rootUri": None, "capabilities": {}})
        self.notify("initialized", {})

    def _read(self):
        stream = self.process.stdout
        while True:
            length = None
            while True:
                line = stream.readline()
                if not line:
                    with self.arrived:
                        self.messages.append((time.perf_counter(), 0, None))
                        self.arrived.notify_all()
                    return
                line = line.strip()
                if not line:
                    break
                if line.lower().startswith(b"content-length:"):
                    length = int(line.split(b":", 1)[1])
            body = stream.read(length)
            when = time.perf_counter()
            with self.arrived:
                self.messages.append((when, len(body), json.loads(body)))
                self.arrived.notify_all()

    def send(self, message):
        body = json.dumps(message).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.process.stdin.flush()

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def request(self, method, params):
        number = self.next_id
        self.next_id += 1
        self.send({"jsonrpc": "2.0", "id": number, "method": method, "params": params})
        return self.wait(lambda m: m.get("id") == number)

    def wait(self, wanted, timeout=600):
        deadline = time.perf_counter() + timeout
        with self.arrived:
            while True:
                for i, (when, size, message) in enumerate(self.messages):
                    if message is None:
                        raise RuntimeError("the server ended")
                    if wanted(message):
                        del self.messages[: i + 1]
                        return when, size, message
                left = deadline - time.perf_counter()
                if left <= 0:
                    raise RuntimeError("no answer from the server")
                self.arrived.wait(left)

    def close(self):
        try:
            self.request("shutdown", None)
            self.notify("exit", None)
            self.process.wait(timeout=30)
        except Exception:
            self.process.kill()
            self.process.wait()


def server_once(options, path):
    """(seconds to the diagnostics, their message's bytes, seconds after a change, its bytes, peak KiB,
    the number of diagnostics after the change)."""
    server = Server(options.pin + [options.zoolint])
    uri = path.resolve().as_uri()
    text = path.read_bytes().decode("latin-1")

    def diagnostics(m):
        return m.get("method") == "textDocument/publishDiagnostics" and m["params"]["uri"] == uri

    start = time.perf_counter()
    server.notify("textDocument/didOpen", {"textDocument": {
        "uri": uri, "languageId": "zoo-animal", "version": 1, "text": text}})
    opened, open_size, _ = server.wait(diagnostics)
    # One keystroke: a character typed into the first comment line.
    start_change = time.perf_counter()
    server.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2}, "contentChanges": [
        {"range": {"start": {"line": 0, "character": 1}, "end": {"line": 0, "character": 1}}, "text": "x"}]})
    changed, change_size, change_message = server.wait(diagnostics)
    peak = 0
    try:
        for line in pathlib.Path("/proc/%d/status" % server.process.pid).read_text().splitlines():
            if line.startswith("VmHWM:"):
                peak = int(line.split()[1])
    except OSError:
        pass
    server.close()
    return (opened - start, open_size, changed - start_change, change_size, peak,
            len(change_message["params"]["diagnostics"]))


# The most diagnostics the server sends for one document (kMaxDiagnostics in src/lsp/server_state.h), and
# the one that says how many more there are.
SERVER_MOST_DIAGNOSTICS = 5000 + 1


def bench_server(options, files, table):
    for name, path, dense in files:
        results = []
        baseline = []
        for _ in range(options.runs):
            results.append(server_once(options, path))
            baseline.append(run_measured(options.pin + [options.zoolint, "--format", "json", str(path)],
                                         program="zoolint"))
        seconds = statistics.median(r[0] for r in results)
        change = statistics.median(r[2] for r in results)
        peak = max(r[4] for r in results)
        json_seconds = statistics.median(s for s, _ in baseline)
        json_peak = max(k for _, k in baseline)
        most = max(r[5] for r in results)
        table.add("server, `didOpen` to diagnostics", name, seconds, "zoolint `--format json`", json_seconds,
                  mib(peak), "message %s; zoolint %s" % (size_of(results[0][1]), mib(json_peak)),
                  target=("at most 3", seconds <= 3 * json_seconds) if dense else None)
        table.add("server, a keystroke to diagnostics", name, change, "", 0, "",
                  "message %s, %d diagnostics" % (size_of(results[0][3]), results[0][5]),
                  target=("at most %d diagnostics" % SERVER_MOST_DIAGNOSTICS, most <= SERVER_MOST_DIAGNOSTICS)
                  if dense else None)
    return []


def size_of(count):
    if count >= MEGABYTE:
        return "%.1f MB" % (count / MEGABYTE)
    if count >= 1024:
        return "%.0f KB" % (count / 1024)
    return "%d bytes" % count


# --- the browser page --------------------------------------------------------------------------------

MARKS = """
window.benchMarks = {};
document.addEventListener('change', () => { window.benchMarks.change = performance.now(); }, true);
new MutationObserver(() => {
  const marks = window.benchMarks;
  if (document.body.dataset.state === 'done' && marks.change !== undefined && marks.done === undefined) {
    marks.done = performance.now();
    requestAnimationFrame(() => requestAnimationFrame(() => { marks.painted = performance.now(); }));
  }
}).observe(document.body, {attributes: true, attributeFilter: ['data-state']});
"""


def page_once(options, path):
    """(seconds to the check's end, seconds to painted, the renderers' peak KiB, seconds from the page's
    navigation to its state "ready") in a fresh browser."""
    sys.path.insert(0, str(ROOT / "web"))
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
    import test_page
    browser = test_page.Browser("chromium", options.page)
    driver = browser.engine.driver
    try:
        ready = browser.js("const mark = performance.getEntriesByName('zoocheck-ready')[0]; "
                           "return mark ? mark.startTime : null")
        browser.js(MARKS)
        driver.find_element(By.ID, "file-input").send_keys(str(path))
        WebDriverWait(driver, 900, poll_frequency=0.05).until(
            lambda d: browser.js("return window.benchMarks.painted !== undefined"))
        marks = browser.js("return window.benchMarks")
        state = browser.js("return document.body.dataset.state")
        if state != "done":
            raise RuntimeError("the page ended in state %r" % state)
        peak = peak_of_tree(driver.service.process.pid, renderer_only=True)
        return ((marks["done"] - marks["change"]) / 1000, (marks["painted"] - marks["change"]) / 1000, peak,
                ready / 1000 if ready is not None else None)
    finally:
        browser.close()


# What the page is to reach: a big animal painted within a second of its report, with the renderer under
# 500 MB; an archive within 5 times zoolint's time.
PAINT_AFTER_REPORT_SECONDS = 1.0
RENDERER_MOST_KIB = 500 * 1000 * 1000 // 1024
ARCHIVE_MOST_RATIO = 5.0


def bench_page(options, files, table):
    starts = []
    for name, path, kind in files:
        results, baseline = [], []
        archive = kind == "archive"
        command = [options.zoolint, str(path)] if archive else [options.zoocheck, str(path)]
        for _ in range(options.runs):
            results.append(page_once(options, path))
            baseline.append(run_measured(options.pin + command, program="zoolint" if archive else "zoocheck"))
            starts.append(results[-1][3])
        check = statistics.median(r[0] for r in results)
        painted = statistics.median(r[1] for r in results)
        after = statistics.median(r[1] - r[0] for r in results)
        peak = max(r[2] for r in results)
        against = "zoolint" if archive else "zoocheck"
        base = statistics.median(s for s, _ in baseline)
        table.add("page, to its report", name, check, against, base, "",
                  target=("at most %.0f" % ARCHIVE_MOST_RATIO, check <= ARCHIVE_MOST_RATIO * base) if archive else None)
        table.add("page, to painted", name, painted, against, base, mib(peak) + " (renderer)",
                  "painted %s s after the report" % seconds_text(after),
                  target=("painted within %.0f s of the report; renderer under 500 MB" % PAINT_AFTER_REPORT_SECONDS,
                          after <= PAINT_AFTER_REPORT_SECONDS and peak < RENDERER_MOST_KIB) if kind == "big" else None)
    # How long the page takes from its opening to "ready" (its module started, and warmed up by a small
    # check), in every run above.
    starts = [start for start in starts if start is not None]
    if starts:
        table.add("page, opened to ready", "(none)", statistics.median(starts), "", 0, "",
                  "median of all %d openings" % len(starts))
    return []


# --- main --------------------------------------------------------------------------------------------

def run_part(name, expected_rows, part, table, failed):
    """Runs one part; a part that fails or leaves rows out is noted in failed, and the others still run."""
    before = len(table.rows)
    try:
        failed += part()
    except Exception as error:  # noqa: BLE001 - one broken part must not hide the others' rows
        failed.append("the %s part failed: %s: %s" % (name, type(error).__name__, error))
    made = len(table.rows) - before
    if made != expected_rows:
        failed.append("the %s part gave %d of its %d rows" % (name, made, expected_rows))


def parse_checker(text):
    path, _, label = text.partition("=")
    return str(pathlib.Path(path).resolve()), label or path


def at_least_one(text):
    """A count of the command line: a whole number, 1 or more."""
    try:
        number = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError("%r is not a whole number" % text)
    if number < 1:
        raise argparse.ArgumentTypeError("%r is less than 1" % text)
    return number


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--zoocheck", required=True)
    parser.add_argument("--zoolint", required=True)
    parser.add_argument("--checker", action="append", default=[], type=parse_checker, dest="checkers",
                        help="PATH=LABEL: a zoocheck build for the rows against awk (again for more)")
    parser.add_argument("--megabytes", type=at_least_one, default=200, help="the size of the files against awk")
    parser.add_argument("--page", help="the browser page (build-web/zoocheck.html)")
    parser.add_argument("--micro", help="the micro-benchmarks (build-bench/checker_bench), run first")
    parser.add_argument("--only", default="micro,lsp,checker,lint,server,page")
    parser.add_argument("--runs", type=at_least_one, default=5)
    parser.add_argument("--animals", type=at_least_one, default=10000)
    parser.add_argument("--cpu", type=int, default=(os.cpu_count() or 1) - 1)
    parser.add_argument("--markdown", help="also write the date, the load and the table to this file")
    parser.add_argument("--smoke", action="store_true", help="each part once on tiny inputs; no judging")
    options = parser.parse_args()
    if options.smoke:
        options.runs, options.animals, options.megabytes = 1, 30, 1
    options.zoocheck = str(pathlib.Path(options.zoocheck).resolve())
    options.zoolint = str(pathlib.Path(options.zoolint).resolve())
    options.pin = ["taskset", "-c", str(options.cpu)] if shutil.which("taskset") else []
    wanted = set(options.only.split(","))
    if not options.micro:
        wanted.discard("micro")
    unknown = wanted - {"micro", "lsp", "checker", "lint", "server", "page"}
    if unknown:
        parser.error("unknown parts: %s" % ", ".join(sorted(unknown)))
    if "page" in wanted and not options.page:
        parser.error("--page is needed for the page's rows (or --only without page)")
    if "checker" in wanted and not options.checkers:
        options.checkers = [(options.zoocheck, "`%s`" % os.path.basename(options.zoocheck))]
    table = Table(judge=not options.smoke)
    failed = []
    began = time.monotonic()
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="zoocheck-surfaces-"))
    try:
        start_load = os.getloadavg()
        print("load average at the start: %.1f %.1f %.1f on %d cores" % (start_load + (os.cpu_count(),)),
              file=sys.stderr)
        # The files of the server and the page: megabytes each (tiny ones in the smoke run).
        scale = 1 / 200 if options.smoke else 1
        sizes = {}
        for megabytes in (1, 5, 20):
            sizes[megabytes] = scratch / ("animal_%dmb.ai" % megabytes)
            write_animal(sizes[megabytes], megabytes * scale)
        dense = scratch / "dense_6mb.ai"
        write_dense(dense, 6 * scale)

        def named(path):
            return "animal, %s" % size_of(path.stat().st_size)

        if "micro" in wanted:
            run_part("micro-benchmark", 0, lambda: bench_micro(options), table, failed)
        if "lsp" in wanted:
            run_part("server's own", 0, lambda: bench_lsp(options), table, failed)
        if "checker" in wanted:
            run_part("zoocheck", 2 * len(options.checkers), lambda: bench_checker(options, scratch, table), table,
                     failed)
        if "lint" in wanted:
            run_part("zoolint", 9, lambda: bench_lint(options, scratch, table), table, failed)
        if "server" in wanted:
            files = [("example", EXAMPLE, False), (named(sizes[5]), sizes[5], False),
                     ("dense " + named(dense), dense, True)]
            run_part("server", 6, lambda: bench_server(options, files, table), table, failed)
        if "page" in wanted:
            ztd = scratch / "mod.ztd"
            write_ztd(ztd, 10 if options.smoke else 300)
            files = [("example", EXAMPLE, "animal"), (named(sizes[1]), sizes[1], "animal"),
                     (named(sizes[20]), sizes[20], "big"),
                     ("%d animals, `.ztd`" % (10 if options.smoke else 300), ztd, "archive")]
            run_part("page", 9, lambda: bench_page(options, files, table), table, failed)
        end_load = os.getloadavg()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    took = time.monotonic() - began
    took = "%.0f minutes" % (took / 60) if took >= 90 else "%.0f seconds" % took
    heading = ("Measured on %s by `make bench`%s, in %s on %d cores: load average %.1f %.1f %.1f at "
               "the start, %.1f %.1f %.1f at the end; each figure the median of %d runs by turns (zoocheck "
               "against awk: the best of %d).") % (
        datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d"),
        " (smoke run: tiny inputs, nothing judged)" if options.smoke else "", took, os.cpu_count() or 1,
        *start_load, *end_load, options.runs, options.runs)
    text = textwrap.fill(heading, 105, break_on_hyphens=False) + "\n\n" + table.markdown() + "\n"
    print(text, end="")
    if options.markdown:
        pathlib.Path(options.markdown).write_text(text)
    for failure in failed:
        print("bench: " + failure, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
