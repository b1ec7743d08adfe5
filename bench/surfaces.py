#!/usr/bin/env python3
"""Times every surface of the checker against the command line on the same files, and prints one table.

    bench/surfaces.py --zoocheck Z --zoolint L [--page HTML] [--only lint,server,page] [--runs N]

The files are written for the run into a scratch folder:
  example   examples/bengal_tiger.ai;
  animal    the example, then its sections from [cCompatibleAnimals] on repeated (without [m/Animations],
            whose repetition is itself a Warning) to 1, 5 or 20 MB;
  dense     the dense animal of bench/lsp_bench.py, 6 MB: a finding on every other line;
  mod       10,000 animal files (.uca), the example and the animals of the golden cases (tests/cases) by
            turns, 100 to a folder;
  ztd       300 of those animals in one .ztd archive.

Rows:
  zoolint   text, JSON and SARIF over the mod with all cores, with --jobs 4 (for the pool's scaling: the
            ratio is how many times faster all cores are) and with --jobs 1, against zoocheck run once per
            file with as many processes at a time (text) or against text (JSON, SARIF); the output of each
            format is first checked to be the same, byte for byte, for 1, 4 and all jobs;
  server    `zoolint --lsp` from the didOpen of a file to its diagnostics, then from a one-character
            change to the next diagnostics, with the size of each message and the server's peak RSS,
            against `zoolint --format json` on the same file;
  page      the browser page in headless Chromium (selenium, through web/test_page.py's Browser): from the
            file input's change event to the state "done" (check) and to the second animation frame after
            it (painted), with the peak RSS of the renderer processes as the kernel keeps it for them
            (VmHWM), against zoocheck on the same file (zoolint for the archive).

Each time is the median of --runs runs (default 5), the surface and its command line run by turns, so
that a change of the machine's load falls on both. Timings that are meant for one core are pinned to the
last core (or --cpu) with taskset when it is installed. The load average is printed with the table.
"""
import argparse
import io
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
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

def run_measured(command, cwd=None):
    """Runs command, its output discarded: (wall seconds, peak RSS in KiB as GNU time reads it)."""
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name] + command, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, cwd=cwd)
        elapsed = time.perf_counter() - start
        lines = [line for line in peak.read().split() if line.isdigit()]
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
    def __init__(self):
        self.rows = []

    def add(self, surface, what, seconds, baseline_name, baseline_seconds, peak="", note=""):
        ratio = "%.2f" % (seconds / baseline_seconds) if baseline_seconds else ""
        self.rows.append([surface, what, seconds_text(seconds), baseline_name,
                          seconds_text(baseline_seconds) if baseline_seconds else "", ratio, peak, note])
        print("  " + " | ".join(self.rows[-1]), file=sys.stderr, flush=True)

    def markdown(self):
        head = ["surface", "input", "seconds", "against", "seconds", "ratio", "peak memory", "note"]
        lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
        lines += ["| " + " | ".join(row) + " |" for row in self.rows]
        return "\n".join(lines)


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
        return lambda: run_measured(command, cwd=scratch)

    def per_file(jobs):
        # One zoocheck per file, jobs at a time: what the command line alone gives over a mod.
        return lambda: run_measured(["xargs", "-0", "-n", "1", "-P", str(jobs), "-a", str(listing),
                                     options.zoocheck], cwd=scratch)

    # The output of every run is the same whatever the jobs, in each format: checked once here.
    for fmt in ("text", "json", "sarif"):
        outputs = {jobs: subprocess.run([options.zoolint, "--jobs", str(jobs), "--format", fmt, "mod"], cwd=scratch,
                                        capture_output=True).stdout for jobs in (1, 4, cores)}
        if len(set(outputs.values())) != 1:
            raise SystemExit("zoolint's %s output differs with the number of jobs" % fmt)
    what = "%d animals" % options.animals
    faster = "ratio: how much faster the %d jobs are" % cores
    (t_all, k_all), (t_4, k_4), (t_1, k_1) = by_turns(
        options.runs, [zoolint("text", 0), zoolint("text", 4), zoolint("text", 1)])
    # 10,000 processes take long: the command line's own runs are one of each.
    (z_all, _), (z_1, _) = by_turns(1, [per_file(cores), per_file(1)])
    table.add("zoolint text, %d jobs" % cores, what, t_all, "zoocheck per file, %d at a time" % cores, z_all,
              mib(k_all), "against: one run")
    table.add("zoolint text, --jobs 4", what, t_4, "zoolint --jobs %d" % cores, t_all, mib(k_4), faster)
    table.add("zoolint text, --jobs 1", what, t_1, "zoocheck per file, one at a time", z_1, mib(k_1),
              "against: one run")
    for fmt in ("json", "sarif"):
        (f_all, fk_all), (f_4, fk_4), (f_1, fk_1), (text_all, _), (text_1, _) = by_turns(
            options.runs, [zoolint(fmt, 0), zoolint(fmt, 4), zoolint(fmt, 1), zoolint("text", 0), zoolint("text", 1)])
        table.add("zoolint %s, %d jobs" % (fmt, cores), what, f_all, "zoolint text, %d jobs" % cores, text_all,
                  mib(fk_all))
        table.add("zoolint %s, --jobs 4" % fmt, what, f_4, "zoolint %s, %d jobs" % (fmt, cores), f_all, mib(fk_4),
                  faster)
        table.add("zoolint %s, --jobs 1" % fmt, what, f_1, "zoolint text, --jobs 1", text_1, mib(fk_1))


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
    """(seconds to the diagnostics, their message's bytes, seconds after a change, its bytes, peak KiB)."""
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
    changed, change_size, _ = server.wait(diagnostics)
    peak = 0
    try:
        for line in pathlib.Path("/proc/%d/status" % server.process.pid).read_text().splitlines():
            if line.startswith("VmHWM:"):
                peak = int(line.split()[1])
    except OSError:
        pass
    server.close()
    return opened - start, open_size, changed - start_change, change_size, peak


def bench_server(options, files, table):
    for name, path in files:
        results = []
        baseline = []
        for _ in range(options.runs):
            results.append(server_once(options, path))
            baseline.append(run_measured(options.pin + [options.zoolint, "--format", "json", str(path)]))
        seconds = statistics.median(r[0] for r in results)
        change = statistics.median(r[2] for r in results)
        peak = max(r[4] for r in results)
        json_seconds = statistics.median(s for s, _ in baseline)
        json_peak = max(k for _, k in baseline)
        table.add("server, didOpen to diagnostics", name, seconds, "zoolint --format json", json_seconds,
                  mib(peak), "message %s; zoolint --format json %s" % (size_of(results[0][1]), mib(json_peak)))
        table.add("server, a keystroke to diagnostics", name, change, "", 0, "",
                  "message %s" % size_of(results[0][3]))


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
    """(seconds to the check's end, seconds to painted, the renderers' peak KiB) in a fresh browser."""
    sys.path.insert(0, str(ROOT / "web"))
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
    import test_page
    browser = test_page.Browser("chromium", options.page)
    driver = browser.engine.driver
    try:
        browser.js(MARKS)
        driver.find_element(By.ID, "file-input").send_keys(str(path))
        WebDriverWait(driver, 900, poll_frequency=0.05).until(
            lambda d: browser.js("return window.benchMarks.painted !== undefined"))
        marks = browser.js("return window.benchMarks")
        state = browser.js("return document.body.dataset.state")
        if state != "done":
            raise RuntimeError("the page ended in state %r" % state)
        peak = peak_of_tree(driver.service.process.pid, renderer_only=True)
        return (marks["done"] - marks["change"]) / 1000, (marks["painted"] - marks["change"]) / 1000, peak
    finally:
        browser.close()


def bench_page(options, files, table):
    for name, path in files:
        results, baseline = [], []
        archive = path.suffix == ".ztd"
        command = [options.zoolint, str(path)] if archive else [options.zoocheck, str(path)]
        for _ in range(options.runs):
            results.append(page_once(options, path))
            baseline.append(run_measured(options.pin + command))
        check = statistics.median(r[0] for r in results)
        painted = statistics.median(r[1] for r in results)
        peak = max(r[2] for r in results)
        against = "zoolint" if archive else "zoocheck"
        base = statistics.median(s for s, _ in baseline)
        table.add("page, to its report", name, check, against, base, "")
        table.add("page, to painted", name, painted, against, base, mib(peak) + " (renderer)")


# --- main --------------------------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--zoocheck", required=True)
    parser.add_argument("--zoolint", required=True)
    parser.add_argument("--page", help="the browser page (build-web/zoocheck.html)")
    parser.add_argument("--only", default="lint,server,page")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--animals", type=int, default=10000)
    parser.add_argument("--cpu", type=int, default=(os.cpu_count() or 1) - 1)
    options = parser.parse_args()
    options.zoocheck = str(pathlib.Path(options.zoocheck).resolve())
    options.zoolint = str(pathlib.Path(options.zoolint).resolve())
    options.pin = ["taskset", "-c", str(options.cpu)] if shutil.which("taskset") else []
    wanted = set(options.only.split(","))
    table = Table()
    scratch = pathlib.Path(tempfile.mkdtemp(prefix="zoocheck-surfaces-"))
    try:
        load = os.getloadavg()
        print("load average at the start: %.1f %.1f %.1f on %d cores" % (load + (os.cpu_count(),)), file=sys.stderr)
        sizes = {}
        for megabytes in (1, 5, 20):
            sizes[megabytes] = scratch / ("animal_%dmb.ai" % megabytes)
            write_animal(sizes[megabytes], megabytes)
        dense = scratch / "dense_6mb.ai"
        write_dense(dense, 6)
        if "lint" in wanted:
            bench_lint(options, scratch, table)
        if "server" in wanted:
            bench_server(options, [("example", EXAMPLE), ("animal, 5 MB", sizes[5]),
                                   ("dense animal, 6 MB", dense)], table)
        if "page" in wanted:
            if not options.page:
                raise SystemExit("--page is needed for the page's rows")
            ztd = scratch / "mod.ztd"
            write_ztd(ztd, 300)
            bench_page(options, [("example", EXAMPLE), ("animal, 1 MB", sizes[1]), ("animal, 20 MB", sizes[20]),
                                 ("300 animals, .ztd", ztd)], table)
        load = os.getloadavg()
        print("load average at the end: %.1f %.1f %.1f on %d cores; median of %d runs by turns" % (
            load + (os.cpu_count(), options.runs)))
        print(table.markdown())
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
