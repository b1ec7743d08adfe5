#!/usr/bin/env python3
"""Drives `zoolint --lsp` as a hostile client would, and checks that it answers in time and keeps going.

    lsp_hostile_test.py ZOOLINT [unittest options]

Positions far past the end, floods of requests and changes, a client that stops reading the server's
output for a while, and huge and dense documents.
"""
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import lsp_client_test  # noqa: E402
from lsp_client_test import EXAMPLE, Client, frame  # noqa: E402

TIMEOUT = 60
# The most diagnostics the server publishes for one document, before the one that counts the rest.
MAX_DIAGNOSTICS = 5000
FAR = 2 ** 63 - 1


def dense_text(megabytes):
    """The example animal followed by an [m/Animations] header on every other line: a finding on each."""
    pair = "[m/Animations]\n\n"
    return EXAMPLE.read_text(encoding="latin-1") + pair * ((megabytes << 20) // len(pair))


def sanitized(path):
    """Whether the executable was built with AddressSanitizer, whose memory figures mean nothing here."""
    with open(path, "rb") as executable:
        return b"__asan_init" in executable.read()


def peak_kib(pid):
    status = pathlib.Path(f"/proc/{pid}/status").read_text()
    return int(re.search(r"^VmHWM:\s+(\d+)", status, re.M).group(1))


class FarPositionsTest(unittest.TestCase):
    def test_positions_past_the_end_are_clamped_and_answered_at_once(self):
        client = Client()
        try:
            text = "Type = x\n[cSuitableObjects]\nv = "
            uri = client.open("untitled:far.uca", text)
            at_end = client.request("textDocument/completion", {
                "textDocument": {"uri": uri}, "position": {"line": 2, "character": 4}})
            self.assertTrue(at_end["items"])
            cases = [(FAR, FAR), (FAR, 0), (2 ** 31 - 1, 2 ** 31 - 1), (2, FAR), (2 ** 64 - 1, 2 ** 64 - 1)]
            for line, character in cases:
                with self.subTest(line=line, character=character):
                    started = time.monotonic()
                    answer = client.request("textDocument/completion", {
                        "textDocument": {"uri": uri}, "position": {"line": line, "character": character}})
                    self.assertLess(time.monotonic() - started, 2)
                    self.assertEqual(answer, at_end)
                    client.request("textDocument/hover", {
                        "textDocument": {"uri": uri}, "position": {"line": line, "character": character}})
            before = client.request("textDocument/completion", {
                "textDocument": {"uri": uri}, "position": {"line": -5, "character": -5}})
            self.assertEqual(before["items"][0]["textEdit"]["range"]["start"], {"line": 0, "character": 0})
            # A change far past the end appends.
            client.notify("textDocument/didChange", {
                "textDocument": {"uri": uri, "version": 2},
                "contentChanges": [{"range": {"start": {"line": FAR, "character": FAR},
                                              "end": {"line": FAR, "character": FAR}}, "text": "9405\n"}]})
            symbols = client.request("textDocument/documentSymbol", {"textDocument": {"uri": uri}})
            self.assertEqual(symbols[0]["range"]["end"]["line"], 3)
        finally:
            self.assertEqual(client.close(), 0)

    def test_a_reversed_range_is_refused_and_the_text_kept(self):
        client = Client()
        try:
            uri = client.open("untitled:reversed.uca", "Type = x\ncIsSpecialAnimal = 0\n")
            first = client.diagnostics(uri, version=1)["diagnostics"]
            self.assertTrue(first)
            client.notify("textDocument/didChange", {
                "textDocument": {"uri": uri, "version": 2},
                "contentChanges": [{"range": {"start": {"line": 1, "character": 0},
                                              "end": {"line": 0, "character": 0}}, "text": ""}]})
            warning = client.wait(lambda m: m.get("method") == "window/logMessage")
            self.assertIn("ends before it starts", warning["params"]["message"])
            again = client.diagnostics(uri)["diagnostics"]
            self.assertEqual([d["message"] for d in again], [d["message"] for d in first])
        finally:
            self.assertEqual(client.close(), 0)

    def test_hover_right_after_a_key_is_about_the_key(self):
        client = Client()
        try:
            uri = client.open("untitled:hover.uca", "cSwims = 1\n")
            for character in (0, 6):
                with self.subTest(character=character):
                    answer = client.request("textDocument/hover", {
                        "textDocument": {"uri": uri}, "position": {"line": 0, "character": character}})
                    self.assertIn("**cSwims**", answer["contents"]["value"])
                    self.assertEqual(answer["range"]["end"], {"line": 0, "character": 6})
            past = client.request("textDocument/hover", {
                "textDocument": {"uri": uri}, "position": {"line": 0, "character": 7}})
            self.assertIsNone(past)
        finally:
            self.assertEqual(client.close(), 0)


class FloodTest(unittest.TestCase):
    def test_every_request_of_a_flood_is_answered(self):
        client = Client()
        try:
            uri = client.open("untitled:flood.uca", EXAMPLE.read_text())
            count = 5000
            first = client.next_id
            body = b"".join(frame(json.dumps({
                "jsonrpc": "2.0", "id": first + i, "method": "textDocument/hover",
                "params": {"textDocument": {"uri": uri}, "position": {"line": 3, "character": 1}}}).encode())
                for i in range(count))
            client.next_id += count
            client.send_bytes(body)
            ids = set()
            while len(ids) < count:
                message = client.wait(lambda m: "id" in m and m["id"] >= first)
                self.assertIn("result", message)
                ids.add(message["id"])
        finally:
            self.assertEqual(client.close(), 0)

    def test_a_flood_of_changes_ends_with_the_diagnostics_of_the_last(self):
        client = Client()
        try:
            uri = client.open("untitled:changes.uca", "Type = x\n")
            body = b"".join(frame(json.dumps({
                "jsonrpc": "2.0", "method": "textDocument/didChange",
                "params": {"textDocument": {"uri": uri, "version": version},
                           "contentChanges": [{"text": "Type = x\n" + "cIsSpecialAnimal = 0\n" * (version % 7)}]}
            }).encode()) for version in range(2, 3002))
            client.send_bytes(body)
            last = client.diagnostics(uri, version=3001)["diagnostics"]
            same = client.open("untitled:same.uca", "Type = x\n" + "cIsSpecialAnimal = 0\n" * (3001 % 7))
            self.assertEqual(last, client.diagnostics(same, version=1)["diagnostics"])
            self.assertNotEqual(last, client.diagnostics(client.open("untitled:other.uca", "Type = x\n"))["diagnostics"])
        finally:
            self.assertEqual(client.close(), 0)


class DenseDocumentTest(unittest.TestCase):
    def test_a_dense_document_gets_the_first_diagnostics_in_line_order_and_a_count_of_the_rest(self):
        client = Client()
        try:
            text = dense_text(6)
            started = time.monotonic()
            uri = client.open("untitled:dense.ai", text)
            diagnostics = client.diagnostics(uri, version=1)["diagnostics"]
            elapsed = time.monotonic() - started
            self.assertEqual(len(diagnostics), MAX_DIAGNOSTICS + 1)
            lines = [d["range"]["start"]["line"] for d in diagnostics]
            self.assertEqual(lines, sorted(lines))
            with tempfile.TemporaryDirectory() as folder:
                path = pathlib.Path(folder) / "dense.ai"
                path.write_bytes(text.encode("latin-1"))
                total = len(lsp_client_test.zoolint_findings(path))
            last = diagnostics[-1]
            self.assertNotIn("code", last)
            self.assertIn(f"{total - MAX_DIAGNOSTICS} more findings", last["message"])
            if not sanitized(lsp_client_test.ZOOLINT):
                self.assertLess(elapsed, 10)
            # Every request on it is answered, its outline bounded like its diagnostics.
            everywhere = {"start": {"line": 0, "character": 0}, "end": {"line": FAR, "character": 0}}
            requests = [
                ("textDocument/documentSymbol", {"textDocument": {"uri": uri}}),
                ("textDocument/codeAction", {"textDocument": {"uri": uri}, "range": everywhere,
                                             "context": {"diagnostics": []}}),
                ("textDocument/completion", {"textDocument": {"uri": uri}, "position": {"line": FAR, "character": 0}}),
                ("workspace/executeCommand", {"command": "zoolint.showReport", "arguments": [uri]}),
            ]
            answers = {}
            for method, params in requests:
                with self.subTest(method=method):
                    started = time.monotonic()
                    answers[method] = client.request(method, params)
                    if not sanitized(lsp_client_test.ZOOLINT):
                        self.assertLess(time.monotonic() - started, 2)
            symbols = answers["textDocument/documentSymbol"]
            sections = text.count("\n[")
            self.assertEqual(len(symbols), 5001)
            self.assertEqual(symbols[-1]["name"], "%d more sections, not listed" % (sections - 5000))
            self.assertEqual(symbols[-1]["range"]["end"]["line"], text.count("\n"))  # the empty line after the last
            if not sanitized(lsp_client_test.ZOOLINT):
                self.assertLess(peak_kib(client.process.pid), 512 << 10)
        finally:
            self.assertEqual(client.close(), 0)


class HugeInfoTextTest(unittest.TestCase):
    def test_an_info_text_is_read_up_to_the_limit_and_one_past_it_not_at_all(self):
        limit = 64 << 20
        for size, read in ((limit, True), (limit + 1, False)):
            with self.subTest(size=size), tempfile.TemporaryDirectory() as folder:
                animal = pathlib.Path(folder) / "tiger.ai"
                animal.write_bytes(EXAMPLE.read_bytes())
                with open(pathlib.Path(folder) / "tiger.txt", "wb") as info:
                    info.truncate(size)  # NUL bytes: one word longer than the report allows
                client = Client()
                try:
                    uri = client.open(animal)
                    codes = [d["code"] for d in client.diagnostics(uri, version=1)["diagnostics"]]
                    self.assertEqual("ZT262" in codes, read)
                    if not read:
                        note = client.wait(lambda m: m.get("method") == "window/logMessage")
                        self.assertIn("tiger.txt is not read: it is larger than 64 MiB", note["params"]["message"])
                    if not sanitized(lsp_client_test.ZOOLINT):
                        self.assertLess(peak_kib(client.process.pid), 512 << 10)
                finally:
                    self.assertEqual(client.close(), 0)


class DiagnosticsBoundTest(unittest.TestCase):
    def test_the_bound_on_diagnostics_at_and_past_it(self):
        # The example has 11 findings and one [m/Animations] section; each more of them is one more.
        example = EXAMPLE.read_text(encoding="latin-1")
        client = Client()
        try:
            for extra, count, note in ((MAX_DIAGNOSTICS - 11, MAX_DIAGNOSTICS, None),
                                       (MAX_DIAGNOSTICS - 10, MAX_DIAGNOSTICS + 1,
                                        "1 more finding from this line on is not shown"),
                                       (MAX_DIAGNOSTICS - 9, MAX_DIAGNOSTICS + 1,
                                        "2 more findings from this line on are not shown")):
                with self.subTest(extra=extra):
                    text = example + "[m/Animations]\n\n" * extra
                    uri = client.open("untitled:bound%d.ai" % extra, text)
                    diagnostics = client.diagnostics(uri, version=1)["diagnostics"]
                    self.assertEqual(len(diagnostics), count)
                    if note is None:
                        self.assertTrue(all("code" in d for d in diagnostics))
                    else:
                        self.assertTrue(diagnostics[-1]["message"].startswith(note), diagnostics[-1]["message"])
                        # On the line of the first finding left out: the last [m/Animations] header(s).
                        lines = text.split("\n")
                        self.assertEqual(lines[diagnostics[-1]["range"]["start"]["line"]], "[m/Animations]")
                        self.assertLess(diagnostics[-2]["range"]["start"]["line"],
                                        diagnostics[-1]["range"]["start"]["line"])
        finally:
            self.assertEqual(client.close(), 0)


class SilentClientTest(unittest.TestCase):
    def test_a_client_that_stops_reading_gets_every_answer_and_the_latest_diagnostics(self):
        """The client sends changes of a dense document and requests without reading for a while: the
        server's memory stays bounded; once the client reads again every answer comes, stale
        diagnostics were dropped, and the last ones are of the last version."""
        process = subprocess.Popen([lsp_client_test.ZOOLINT, "--lsp"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        text = dense_text(3)
        uri = "untitled:silent.ai"
        messages = [{"jsonrpc": "2.0", "id": 0, "method": "initialize", "params": {"capabilities": {}}},
                    {"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
                        "uri": uri, "languageId": "animal", "version": 1, "text": text}}}]
        versions = 24
        for version in range(2, versions + 2):
            messages.append({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
                "textDocument": {"uri": uri, "version": version},
                "contentChanges": [{"text": text + "; %d\n" % version}]}})
            messages.append({"jsonrpc": "2.0", "id": version, "method": "textDocument/hover",
                             "params": {"textDocument": {"uri": uri}, "position": {"line": 3, "character": 1}}})

        def send(message):
            process.stdin.write(frame(json.dumps(message).encode()))
            process.stdin.flush()

        def write():
            try:
                for message in messages:
                    send(message)
                    if message.get("method") == "textDocument/didChange":
                        time.sleep(0.25)  # past the debounce: the server publishes as it goes
            except (BrokenPipeError, ValueError):
                pass
        writer = threading.Thread(target=write, daemon=True)
        writer.start()
        try:
            time.sleep(versions * 0.25 + 1)  # the client reads nothing meanwhile
            self.assertIsNone(process.poll())
            if not sanitized(lsp_client_test.ZOOLINT):
                self.assertLess(peak_kib(process.pid), 512 << 10)
            answered, published = set(), []
            stream = process.stdout
            deadline = time.monotonic() + TIMEOUT
            while time.monotonic() < deadline:
                header = stream.readline()
                self.assertTrue(header, "the server closed its output")
                length = int(header.split(b":")[1])
                stream.readline()
                message = json.loads(stream.read(length))
                if "id" in message:
                    answered.add(message["id"])
                elif message.get("method") == "textDocument/publishDiagnostics":
                    published.append(message["params"].get("version"))
                    if published[-1] == versions + 1:
                        break
            writer.join(timeout=TIMEOUT)
            self.assertEqual(published[-1], versions + 1)
            self.assertEqual(published, sorted(published))
            self.assertLess(len(published), versions / 2, published)  # stale ones were dropped
            send({"jsonrpc": "2.0", "id": 1000, "method": "shutdown"})
            send({"jsonrpc": "2.0", "method": "exit"})
            process.stdin.close()
            for line in iter(stream.readline, b""):
                if line.lower().startswith(b"content-length"):
                    length = int(line.split(b":")[1])
                    stream.readline()
                    message = json.loads(stream.read(length))
                    answered.add(message.get("id"))
            self.assertTrue({0, 1000} | set(range(2, versions + 2)) <= answered)
            self.assertEqual(process.wait(timeout=TIMEOUT), 0)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            process.stdout.close()


if __name__ == "__main__":
    lsp_client_test.ZOOLINT = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])
