#!/usr/bin/env python3
"""The language server on large animals, beside `zoolint --format json` on the same files.

    bench/lsp_bench.py [ZOOLINT]      default: build/zoolint

For each file: the wall time from didOpen to its diagnostics (best of RUNS, default 3), the size of that
message and the number of diagnostics in it, the server's peak resident memory, and the same time and
peak memory of `zoolint --format json`. The files, written for the run:
  example  the bundled example animal;
  big      the example with its sections from [cCompatibleAnimals] on repeated to about 5 MB;
  dense    the example followed by an [m/Animations] header on every other line, to about 6 MB (a finding
           on every other line).
BIG_MEGABYTES and DENSE_MEGABYTES change the sizes (5 and 6). Exits with status 1 when the server's peak
memory on a file is more than three times zoolint's.
"""
import json
import re
import os
import pathlib
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
EXAMPLE = ROOT / "examples" / "bengal_tiger.ai"
RUNS = int(os.environ.get("RUNS", "3"))
TIMEOUT = 120


def write_big(path, megabytes):
    text = EXAMPLE.read_text(encoding="latin-1")
    lines = text.splitlines(keepends=True)
    start = next(i for i, line in enumerate(lines) if line.strip() == "[cCompatibleAnimals]")
    body, skip = [], False
    for line in lines[start:]:
        if line.startswith("["):
            skip = line.strip() == "[m/Animations]"
        if not skip:
            body.append(line)
    body = "".join(body)
    out = [text]
    size = len(text)
    while size < megabytes * 1048576:
        out.append(body)
        size += len(body)
    path.write_bytes("".join(out).encode("latin-1"))


def write_dense(path, megabytes):
    text = EXAMPLE.read_bytes()
    pair = b"[m/Animations]\n\n"
    path.write_bytes(text + pair * int(megabytes * 1048576 // len(pair)))


def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def read_message(stream):
    length = None
    while True:
        line = stream.readline()
        if not line:
            return None
        line = line.strip()
        if not line:
            break
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value)
    return stream.read(length)


def peak_kib(pid):
    """The peak resident memory in KiB of a running process (its VmHWM)."""
    status = pathlib.Path(f"/proc/{pid}/status").read_text()
    return int(re.search(r"^VmHWM:\s+(\d+)", status, re.M).group(1))


def server_run(zoolint, path):
    """Seconds from didOpen to the diagnostics, their message's size and count, the server's peak KiB."""
    server = subprocess.Popen([zoolint, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
    send = lambda message: (server.stdin.write(frame(message)), server.stdin.flush())
    send({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}})
    read_message(server.stdout)
    send({"jsonrpc": "2.0", "method": "initialized", "params": {}})
    text = path.read_bytes().decode("latin-1")
    opened = {"jsonrpc": "2.0", "method": "textDocument/didOpen",
              "params": {"textDocument": {"uri": path.as_uri(), "languageId": "animal", "version": 1,
                                          "text": text}}}
    body = frame(opened)
    start = time.monotonic()
    server.stdin.write(body)
    server.stdin.flush()
    while True:
        message = read_message(server.stdout)
        if message is None:
            raise RuntimeError("the server ended before its diagnostics")
        if b"publishDiagnostics" in message[:200]:
            elapsed = time.monotonic() - start
            break
    count = len(json.loads(message)["params"]["diagnostics"])
    kib = peak_kib(server.pid)
    send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"})
    read_message(server.stdout)
    send({"jsonrpc": "2.0", "method": "exit"})
    server.stdin.close()
    server.wait(timeout=TIMEOUT)
    return elapsed, len(message), count, kib


def zoolint_run(zoolint, path):
    """The wall time of `zoolint --format json` on path and its peak KiB (from GNU time, started small, so
    that the figure is zoolint's own and not what it inherits from this script)."""
    start = time.monotonic()
    status = subprocess.run([zoolint, "--format", "json", str(path)], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, timeout=TIMEOUT).returncode
    elapsed = time.monotonic() - start
    timed = subprocess.run(["/usr/bin/time", "-f", "%M", zoolint, "--format", "json", str(path)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=TIMEOUT)
    # 0 to 2 by the findings; anything else (a bad command line, a signal) is no check to time.
    if status not in (0, 1, 2) or timed.returncode not in (0, 1, 2):
        raise RuntimeError("zoolint --format json %s ended with status %d" % (path, status or timed.returncode))
    return elapsed, int(timed.stderr.split()[-1])


def main():
    zoolint = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build" / "zoolint")
    over = False
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        files = {"example": EXAMPLE, "big": scratch / "big.ai", "dense": scratch / "dense.ai"}
        write_big(files["big"], float(os.environ.get("BIG_MEGABYTES", "5")))
        write_dense(files["dense"], float(os.environ.get("DENSE_MEGABYTES", "6")))
        print(f"best of {RUNS} runs; the server from didOpen to its diagnostics, zoolint --format json whole")
        print("%-8s %6s %12s %10s %11s %11s %10s %11s %7s" % (
            "file", "MB", "diagnostics", "message", "server s", "server KiB", "zoolint s", "zoolint KiB",
            "ratio"))
        for name, path in files.items():
            server = min((server_run(zoolint, path) for _ in range(RUNS)), key=lambda run: run[0])
            server_kib = server[3]
            lint_s, lint_kib = min(zoolint_run(zoolint, path) for _ in range(RUNS))
            ratio = server[0] / lint_s if lint_s > 0 else 0.0
            print("%-8s %6.1f %12d %10d %11.3f %11d %10.3f %11d %6.2fx" % (
                name, path.stat().st_size / 1048576, server[2], server[1], server[0], server_kib, lint_s,
                lint_kib, ratio))
            if server_kib > 3 * lint_kib:
                print(f"{name}: the server's peak memory is more than 3x zoolint's", file=sys.stderr)
                over = True
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
