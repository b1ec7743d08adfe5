#!/usr/bin/env python3
"""Drives `zoolint --lsp` as an editor does, over its standard streams, and checks what it answers.

    lsp_client_test.py [--wine] ZOOLINT [unittest options]

With --wine, ZOOLINT is a Windows executable run under Wine.

The diagnostics of every golden animal are compared with what `zoolint --format json` finds in the same
file; the rest covers the requests an editor sends, the debounce of changes and the server's answers to
messages that are wrong.
"""
import json
import os
import pathlib
import queue
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

ROOT = pathlib.Path(__file__).resolve().parent.parent
ZOOLINT = None
# The zoocheck whose report the server's must equal: --zoocheck PATH, else the one beside ZOOLINT.
ZOOCHECK = None
RUNNER = []  # what the executable is started through: ["wine"] for a Windows one
EXAMPLE = ROOT / "examples" / "bengal_tiger.ai"
TIMEOUT = 20

SEVERITIES = {"error": 1, "warning": 2, "efficiency": 3, "note": 3}


def uri_of(path):
    return pathlib.Path(path).resolve().as_uri()


def frame(body):
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


class Client:
    """One server process and the messages it sent, read by a thread of its own."""

    def __init__(self, initialize=True, capabilities=None, retried=False):
        self.start()
        if initialize:
            try:
                self.initialize_result = self.request("initialize", {
                    "processId": os.getpid(), "rootUri": None,
                    "capabilities": capabilities if capabilities is not None else {}})
            except AssertionError as error:
                # Under a loaded machine Wine now and then does not start the program at all; that is
                # Wine's, so the server is started once more (and the test says so).
                if not RUNNER or retried or "closed its output" not in str(error):
                    raise
                sys.stderr.write("lsp_client_test: Wine did not start the server; starting it once more\n")
                self.process.kill()
                self.process.wait()
                self.__init__(initialize, capabilities, retried=True)
                return
            self.notify("initialized", {})

    def start(self):
        self.process = subprocess.Popen(RUNNER + [ZOOLINT, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.messages = queue.Queue()
        self.pending = []  # messages taken from the queue but not asked for yet
        self.next_id = 1
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        stream = self.process.stdout
        while True:
            length = None
            while True:
                line = stream.readline()
                if not line:
                    self.messages.put(None)
                    return
                line = line.strip()
                if not line:
                    break
                name, _, value = line.partition(b":")
                if name.strip().lower() == b"content-length":
                    length = int(value.strip())
            body = stream.read(length)
            try:
                self.messages.put(json.loads(body))
            except ValueError:
                print("BAD", length, body[:300], file=sys.stderr)
                raise

    def send_bytes(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def send(self, message):
        self.send_bytes(frame(json.dumps(message).encode()))

    def notify(self, method, params):
        self.send({"jsonrpc": "2.0", "method": method, "params": params})

    def request_raw(self, method, params):
        request_id = self.next_id
        self.next_id += 1
        self.send({"jsonrpc": "2.0", "id": request_id, "method": method, "params": params})
        return self.wait(lambda m: m.get("id") == request_id and "method" not in m)

    def request(self, method, params):
        answer = self.request_raw(method, params)
        if "error" in answer:
            raise AssertionError("%s failed: %s" % (method, answer["error"]))
        return answer["result"]

    def code_actions(self, uri, line, character=0):
        """The code actions at one position of the document, asked with no diagnostics of the client's."""
        position = {"line": line, "character": character}
        return self.request("textDocument/codeAction", {"textDocument": {"uri": uri},
                                                        "range": {"start": position, "end": position},
                                                        "context": {"diagnostics": []}})

    def wait(self, wanted, timeout=TIMEOUT):
        """The first message that wanted accepts; the others are kept for later waits."""
        for i, message in enumerate(self.pending):
            if wanted(message):
                return self.pending.pop(i)
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no such message within %s s" % timeout)
            try:
                message = self.messages.get(timeout=left)
            except queue.Empty:
                continue
            if message is None:
                raise AssertionError("the server closed its output")
            if wanted(message):
                return message
            self.pending.append(message)

    def diagnostics(self, uri, version=None):
        def wanted(message):
            if message.get("method") != "textDocument/publishDiagnostics":
                return False
            params = message["params"]
            return params["uri"] == uri and (version is None or params.get("version") == version)
        return self.wait(wanted)["params"]

    def open(self, path, text=None, version=1, language="animal"):
        if text is None:
            text = pathlib.Path(path).read_bytes().decode("utf-8", "replace")
        uri = uri_of(path) if not str(path).startswith("untitled:") else str(path)
        self.notify("textDocument/didOpen",
                    {"textDocument": {"uri": uri, "languageId": language, "version": version, "text": text}})
        return uri

    def close(self):
        """Shuts the server down properly; returns its exit status."""
        self.request("shutdown", None)
        self.notify("exit", None)
        return self.finish()

    def finish(self):
        """Waits for the server to end; returns its exit status."""
        status = self.process.wait(timeout=TIMEOUT)
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            try:
                stream.close()
            except BrokenPipeError:
                pass
        return status


def zoolint_findings(path):
    """The findings of `zoolint --format json` for one file."""
    result = subprocess.run(RUNNER + [ZOOLINT, "--format", "json", "--fail-on", "never", str(path)],
                            capture_output=True, timeout=60)
    document = json.loads(result.stdout)
    files = [f for f in document["files"]]
    if files:
        return files[0]["findings"]
    # A file that zoolint cannot check: the server says why, in one Error on line 1 that has no rule; one
    # that it skips, in one Information.
    return ([{"severity": "error", "line": 1, "text": "zoolint does not check this file: " + u["message"]}
             for u in document["unreadable"]] +
            [{"severity": "note", "line": 1, "text": "zoolint does not check this file: " + s["reason"]}
             for s in document["skipped"]])


def golden_animals():
    animals = []
    for case in sorted((ROOT / "tests" / "cases").iterdir()):
        for path in sorted(case.iterdir()):
            if path.suffix.lower() in (".ai", ".uca") and path.is_file():
                animals.append(path)
    animals.append(EXAMPLE)
    return animals


def apply_edits(text, edits):
    """The text with the edits made, as an editor makes them (all positions are of the text before)."""
    lines = text.split("\n")
    starts = [0]
    for line in lines[:-1]:
        starts.append(starts[-1] + len(line) + 1)

    def offset(position):
        if position["line"] >= len(lines):
            return len(text)
        return starts[position["line"]] + min(position["character"], len(lines[position["line"]]))
    for edit in sorted(edits, key=lambda e: offset(e["range"]["start"]), reverse=True):
        start, end = offset(edit["range"]["start"]), offset(edit["range"]["end"])
        text = text[:start] + edit["newText"] + text[end:]
    return text


class DiagnosticsTest(unittest.TestCase):
    def test_every_golden_animal_gets_the_findings_of_zoolint(self):
        client = Client()
        try:
            animals = golden_animals()
            self.assertGreater(len(animals), 10)
            uris = {path: client.open(path) for path in animals}
            for path in animals:
                with self.subTest(animal=str(path.relative_to(ROOT))):
                    published = client.diagnostics(uris[path], version=1)["diagnostics"]
                    expected = zoolint_findings(path)
                    self.assertTrue(all(d["source"] == "zoolint" for d in published))
                    got = [{"rule": d.get("code"), "severity": d["severity"], "line": d["range"]["start"]["line"] + 1,
                            "column": d["range"]["start"]["character"] + 1, "text": d["message"]} for d in published]
                    # zoolint's JSON counts a finding about the whole file as one of its first line.
                    want = [{"rule": f.get("rule"), "severity": SEVERITIES[f["severity"]], "line": f["line"] or 1,
                             "column": f.get("column"), "text": f["text"]} for f in expected]
                    for mine, theirs in zip(got, want):
                        for key in ("rule", "column"):
                            if theirs[key] is None:
                                del mine[key], theirs[key]
                    self.assertEqual(got, want)
        finally:
            self.assertEqual(client.close(), 0)

    def test_a_diagnostic_covers_its_key_or_its_line_and_links_its_rule_page(self):
        client = Client()
        try:
            text = ("Type = bear\ncSwims =\ncIsSpecialAnimal = 0\n[cSuitableObjects]\nv = 9405\nv = 40\n"
                    "[m/Characteristics/Integers]\ncBashStrength = 14O ; strong\n")
            uri = client.open("untitled:bear.uca", text)
            diagnostics = client.diagnostics(uri)["diagnostics"]
            by_code = {d["code"]: d for d in diagnostics}
            empty = [d for d in diagnostics if "nothing after" in d["message"]]
            self.assertEqual(len(empty), 1, diagnostics)
            self.assertEqual(empty[0]["range"], {"start": {"line": 1, "character": 0}, "end": {"line": 1, "character": 6}})
            self.assertEqual(empty[0]["severity"], 2)
            for code, diagnostic in by_code.items():
                self.assertRegex(code, r"^ZT\d{3}$")
                href = diagnostic["codeDescription"]["href"]
                self.assertTrue(href.startswith("file://") and href.endswith("/" + code + ".md"), href)
                page = urllib.parse.unquote(urllib.parse.urlparse(href).path)
                if RUNNER == ["wine"] and page.lower().startswith("/z:/"):
                    page = page[3:]  # Wine's drive Z: is the root of the Unix file system
                page = pathlib.Path(page)
                self.assertTrue(page.is_file(), page)
            read_in_part = by_code["ZT904"]
            self.assertEqual(read_in_part["message"], "cBashStrength = 14O: read as 14; 'O' is ignored")
            self.assertEqual(read_in_part["range"], {"start": {"line": 7, "character": 16},
                                                     "end": {"line": 7, "character": 19}})
            self.assertEqual(read_in_part["severity"], 2)
            file_wide = [d for d in diagnostics if d["message"] == "There is no cFamily setting"]
            self.assertEqual(file_wide[0]["range"]["start"], {"line": 0, "character": 0})
            self.assertEqual(file_wide[0]["severity"], 1)
        finally:
            client.close()

    def test_changes_are_checked_once_they_stop_and_the_latest_text_wins(self):
        client = Client()
        try:
            text = EXAMPLE.read_text()
            uri = client.open(EXAMPLE, text)
            first = client.diagnostics(uri, version=1)["diagnostics"]
            self.assertTrue(first)
            # A burst of changes: the last removes every behaviour set after bWalk's.
            # They go out in one write, so that no pause of this process splits the burst.
            versions = range(2, 12)
            burst = b""
            for version in versions:
                changed = text.replace("cNameID = 5007", "cNameID = 50%02d" % version)
                if version == versions[-1]:
                    changed = changed[:changed.index("[BehaviorSet\\bRun]")]
                burst += frame(json.dumps({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
                    "textDocument": {"uri": uri, "version": version}, "contentChanges": [{"text": changed}]}}).encode())
            client.send_bytes(burst)
            final = client.diagnostics(uri)
            self.assertEqual(final["version"], versions[-1])
            self.assertNotEqual(final["diagnostics"], first)
            self.assertFalse(any("fPlay in" in d["message"] for d in final["diagnostics"]))
            # Nothing was published for the versions in between.
            time.sleep(0.5)
            client.request("textDocument/documentSymbol", {"textDocument": {"uri": uri}})
            stale = [m for m in client.pending if m.get("method") == "textDocument/publishDiagnostics"
                     and m["params"]["version"] != versions[-1]]
            self.assertEqual(stale, [])
        finally:
            client.close()

    def test_a_change_with_a_range_edits_the_text(self):
        client = Client()
        try:
            text = "Type = bear\ncFamily = 5206\n"
            uri = client.open("untitled:range.uca", text)
            before = client.diagnostics(uri, version=1)["diagnostics"]
            self.assertFalse(any(d["message"] == "There is no cFamily setting" for d in before))
            # "cFamily" becomes "cFamiXy": no family any more (and a note of the near miss).
            client.notify("textDocument/didChange", {
                "textDocument": {"uri": uri, "version": 2},
                "contentChanges": [{"range": {"start": {"line": 1, "character": 5}, "end": {"line": 1, "character": 6}},
                                    "text": "X"}]})
            after = client.diagnostics(uri, version=2)["diagnostics"]
            self.assertTrue(any(d["message"] == "There is no cFamily setting\nline 2: 'cFamiXy' may be a misspelling "
                                "of cFamily" for d in after), after)
        finally:
            client.close()

    def test_the_info_text_beside_the_file_is_read_and_its_open_buffer_wins(self):
        long_word = "Long words like %s are not shown whole." % ("x" * 40)
        with tempfile.TemporaryDirectory() as folder:
            animal = pathlib.Path(folder) / "tiger.ai"
            animal.write_bytes(EXAMPLE.read_bytes())
            info = pathlib.Path(folder) / "Tiger.TXT"  # matched whatever its case
            info.write_text(long_word + "\n")
            client = Client()
            try:
                uri = client.open(animal)
                codes = [d["code"] for d in client.diagnostics(uri, version=1)["diagnostics"]]
                self.assertIn("ZT262", codes)
                # The editor's text of the info file is read rather than the file.
                info_uri = client.open(info, "Short words only.\n")
                codes = [d["code"] for d in client.diagnostics(uri, version=1)["diagnostics"]]
                self.assertNotIn("ZT262", codes)
                # Closed, the file on disk counts again.
                client.notify("textDocument/didClose", {"textDocument": {"uri": info_uri}})
                codes = [d["code"] for d in client.diagnostics(uri, version=1)["diagnostics"]]
                self.assertIn("ZT262", codes)
                # A change on disk that the client reports is read.
                info.write_text("Short words only.\n")
                client.notify("workspace/didChangeWatchedFiles", {"changes": [{"uri": info_uri, "type": 2}]})
                codes = [d["code"] for d in client.diagnostics(uri, version=1)["diagnostics"]]
                self.assertNotIn("ZT262", codes)
            finally:
                client.close()

    def test_the_config_file_of_the_folder_applies(self):
        with tempfile.TemporaryDirectory() as folder:
            animals = pathlib.Path(folder) / "animals"
            animals.mkdir()
            animal = animals / "tiger.ai"
            animal.write_bytes(EXAMPLE.read_bytes())
            (pathlib.Path(folder) / "zoolint.toml").write_text(
                'ignore = ["ZT415"]\n[severity]\nZT304 = "error"\n')
            client = Client()
            try:
                uri = client.open(animal)
                diagnostics = client.diagnostics(uri)["diagnostics"]
                codes = [d["code"] for d in diagnostics]
                self.assertNotIn("ZT415", codes)
                self.assertIn("ZT416", codes)
                self.assertEqual([d["severity"] for d in diagnostics if d["code"] == "ZT304"], [1])
                self.assertEqual(codes, [f["rule"] for f in zoolint_findings(animal)])
                # A config file that cannot be read is said once, and the findings are shown without it.
                (pathlib.Path(folder) / "zoolint.toml").write_text('ignore = ["ZT999"]\n')
                client.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2},
                                                         "contentChanges": [{"text": EXAMPLE.read_text()}]})
                codes = [d["code"] for d in client.diagnostics(uri, version=2)["diagnostics"]]
                self.assertIn("ZT415", codes)
                warning = client.wait(lambda m: m.get("method") == "window/logMessage")
                self.assertIn("ZT999", warning["params"]["message"])
            finally:
                client.close()

    def test_closing_clears_the_diagnostics(self):
        client = Client()
        try:
            uri = client.open("untitled:x.uca", "Type = x\n")
            self.assertTrue(client.diagnostics(uri)["diagnostics"])
            client.notify("textDocument/didClose", {"textDocument": {"uri": uri}})
            self.assertEqual(client.diagnostics(uri)["diagnostics"], [])
        finally:
            client.close()


class RequestsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.client = Client()
        cls.text = EXAMPLE.read_text()
        cls.uri = cls.client.open(EXAMPLE, cls.text)
        cls.published = cls.client.diagnostics(cls.uri, version=1)["diagnostics"]

    @classmethod
    def tearDownClass(cls):
        cls.client.close()

    def position(self, line_text, word, offset=0):
        lines = self.text.split("\n")
        number = lines.index(line_text)
        return {"line": number, "character": lines[number].index(word) + offset}

    def hover(self, position):
        return self.client.request("textDocument/hover", {"textDocument": {"uri": self.uri}, "position": position})

    def test_hover(self):
        # (line, word under the cursor, what the hover says)
        cases = [
            ("v = 8100", "8100", "8100: "),          # an object id: its name and kind
            ("v = 9405", "9405", "(habitat)"),       # a habitat in the object list
            ("v = 4", "4", "Terrain 4: "),           # a terrain number
            ("f = fWalk(walk, 1)", "fWalk", "**fWalk**\n\nWalks"),  # a behaviour function
            ("cBashStrength = 140", "cBashStrength", "**cBashStrength**: a characteristic"),
            ("cSwims = 1", "cSwims", "0 for no, any other number for yes"),
            ("cSwims = 1", "cSwims", "- `ZT107` A swimming animal has no 'swim=' action"),  # the rules about it
            ("cFamily = 5206", "cFamily", "Given more than once: the first line counts."),
            ("cHabitat = 9405", "9405", "(habitat)"),
            ("v = 5006", "5006", "5006: "),          # a species in [cCompatibleAnimals]
            ("cNameID = 5007", "5007", "(species)"),
        ]
        for line, word, says in cases:
            with self.subTest(line=line):
                answer = self.hover(self.position(line, word, 1))
                self.assertIsNotNone(answer)
                self.assertEqual(answer["contents"]["kind"], "markdown")
                self.assertIn(says, answer["contents"]["value"])
                start = self.position(line, word)
                self.assertEqual(answer["range"]["start"], start)
                self.assertEqual(answer["range"]["end"]["character"], start["character"] + len(word))

    def test_hover_names_the_object_from_the_catalogue(self):
        answer = self.hover(self.position("v = 6106", "6106"))
        self.assertIn("**6106: Cat Climbing Tree (other object)**", answer["contents"]["value"])

    def test_no_hover_on_a_value_of_a_pair_or_a_comment(self):
        for line, word in [("v = 40", "40"), ("; habitats", "habitats")]:
            with self.subTest(line=line):
                self.assertIsNone(self.hover(self.position(line, word)))

    def complete(self, position):
        answer = self.client.request("textDocument/completion",
                                     {"textDocument": {"uri": self.uri}, "position": position})
        return {item["label"]: item for item in answer["items"]}

    def test_completion_offers_what_belongs_where_the_cursor_is(self):
        objects = self.complete(self.position("v = 8100", "8100", 2))
        self.assertEqual(objects["6106"]["detail"], "Cat Climbing Tree (other object)")
        self.assertIn("9405", objects)
        edit = objects["6106"]["textEdit"]["range"]
        self.assertEqual(edit["start"], self.position("v = 8100", "8100"))
        self.assertNotIn("fWalk", objects)

        functions = self.complete(self.position("f = fWalk(walk, 1)", "fWalk", 2))
        self.assertIn("fPlayWithSound", functions)
        self.assertEqual(len(functions), 54)

        terrains = self.complete(self.position("v = 4", "4", 1))
        self.assertEqual(sorted(terrains, key=int), [str(n) for n in range(17)])

        top = self.complete({"line": 3, "character": 0})
        self.assertIn("cFamily", top)
        self.assertNotIn("cBashStrength", top)

        integers = self.complete(self.position("cBashStrength = 140", "cBashStrength"))
        self.assertIn("cBashStrength", integers)
        self.assertIn("cPrefIconID", integers)

        # The second line of a pair is a number of the modder's.
        self.assertEqual(self.complete(self.position("v = 40", "40", 1)), {})

    def test_document_symbols_are_the_sections(self):
        symbols = self.client.request("textDocument/documentSymbol", {"textDocument": {"uri": self.uri}})
        names = [s["name"] for s in symbols]
        self.assertEqual(names[:4], ["defaultLCID", "1033", "cCompatibleAnimals", "cSuitableObjects"])
        self.assertEqual(names[-1], "BehaviorSet\\bCaughtPrey")
        self.assertEqual(len(names), sum(1 for line in self.text.split("\n") if line.startswith("[")))
        suitable = symbols[3]
        header = self.text.split("\n").index("[cSuitableObjects]")
        self.assertEqual(suitable["selectionRange"]["start"], {"line": header, "character": 1})
        self.assertEqual(suitable["range"]["end"]["line"], self.text.split("\n").index("[cCompatibleTerrain]") - 1)

    def test_code_actions_suppress_on_the_line_or_in_the_file(self):
        lines = self.text.split("\n")
        number = lines.index("[BehaviorSet\\bSleep]") + 1
        actions = self.client.code_actions(self.uri, number)
        titles = [a["title"] for a in actions]
        codes = {a["diagnostics"][0]["code"] for a in actions}
        self.assertEqual(len(codes), 1, titles)
        code = codes.pop()
        self.assertIn("Suppress %s on this line" % code, titles)
        self.assertIn("Suppress %s in this file" % code, titles)
        on_line = next(a for a in actions if a["title"] == "Suppress %s on this line" % code)
        (edit,) = on_line["edit"]["changes"][self.uri]
        self.assertEqual(edit["range"]["start"], {"line": number, "character": 0})
        self.assertEqual(edit["newText"], "; zoolint: ignore %s\n" % code)
        in_file = next(a for a in actions if a["title"] == "Suppress %s in this file" % code)
        (edit,) = in_file["edit"]["changes"][self.uri]
        # After the comments that open the file.
        self.assertEqual(edit["range"]["start"], {"line": 2, "character": 0})
        self.assertEqual(edit["newText"], "; zoolint: ignore-file %s\n" % code)

    def test_a_quick_fix_mends_what_was_found(self):
        lines = self.text.split("\n")
        number = lines.index("cIsSpecialAnimal = 0")
        actions = self.client.code_actions(self.uri, number, 3)
        fixes = [a for a in actions if a["title"].startswith("Fix ")]
        self.assertEqual(len(fixes), 1, [a["title"] for a in actions])
        fix = fixes[0]
        self.assertEqual(fix["title"], "Fix %s: remove the line" % fix["diagnostics"][0]["code"])
        self.assertTrue(fix["isPreferred"])
        fixed = apply_edits(self.text, fix["edit"]["changes"][self.uri])
        self.assertEqual(fixed, self.text.replace("cIsSpecialAnimal = 0\n", ""))
        # Checked again, the finding is gone and nothing new came.
        client = Client()
        try:
            uri = client.open("untitled:fixed.ai", fixed)
            before = [d["message"] for d in client.diagnostics(uri)["diagnostics"]]
        finally:
            client.close()
        self.assertEqual(before, [d["message"] for d in self.published if d["code"] != fix["diagnostics"][0]["code"]])

    def test_no_quick_fix_is_offered_that_zoolint_fix_would_refuse(self):
        # Removing the zero line would also take away the Warning about its place: --fix refuses it.
        text = self.text.replace("[f/Characteristics/Integers]\n", "[f/Characteristics/Integers]\ncLaysEggs = 0\n", 1)
        client = Client()
        try:
            uri = client.open("untitled:zero.ai", text)
            codes = [d["code"] for d in client.diagnostics(uri)["diagnostics"]]
            self.assertIn("ZT304", codes)
            number = text.split("\n").index("cLaysEggs = 0")
            titles = [a["title"] for a in client.code_actions(uri, number)]
        finally:
            client.close()
        self.assertFalse([t for t in titles if t.startswith("Fix ZT304")], titles)
        self.assertIn("Suppress ZT304 on this line", titles)

    def test_a_suppression_action_silences_its_finding_and_no_other(self):
        lines = self.text.split("\n")
        number = lines.index("[BehaviorSet\\bSleep]") + 1
        actions = self.client.code_actions(self.uri, number)
        code = actions[0]["diagnostics"][0]["code"]
        before = [(d["code"], d["message"]) for d in self.published]
        on_line = [(d["code"], d["message"]) for d in self.published if d["range"]["start"]["line"] == number]
        self.assertEqual(len(on_line), 1)
        for title, gone in [("Suppress %s on this line" % code, on_line),
                            ("Suppress %s in this file" % code, [(c, m) for c, m in before if c == code])]:
            with self.subTest(action=title):
                action = next(a for a in actions if a["title"] == title)
                text = apply_edits(self.text, action["edit"]["changes"][self.uri])
                client = Client()
                try:
                    uri = client.open(EXAMPLE.parent / "suppressed.ai", text)
                    after = [(d["code"], d["message"]) for d in client.diagnostics(uri)["diagnostics"]]
                finally:
                    client.close()
                self.assertEqual(after, [f for f in before if f not in gone])

    def test_a_suppression_joins_the_comment_already_there(self):
        text = EXAMPLE.read_text().replace("; Written for this project", "; zoolint: ignore-file ZT415\n; Written", 1)
        text = text.replace("[BehaviorSet\\bSleep]\n", "[BehaviorSet\\bSleep]\n; zoolint: ignore ZT304 the keeper wants it\n", 1)
        lines = text.split("\n")
        number = lines.index("; zoolint: ignore ZT304 the keeper wants it") + 1
        client = Client()
        try:
            uri = client.open(EXAMPLE.parent / "joined.ai", text)
            published = client.diagnostics(uri)["diagnostics"]
            self.assertNotIn("ZT415", [d["code"] for d in published])
            actions = client.code_actions(uri, number)
            by_title = {a["title"]: a["edit"]["changes"][uri] for a in actions}
            on_line = apply_edits(text, by_title["Suppress ZT457 on this line"])
            self.assertIn("\n; zoolint: ignore ZT304, ZT457 the keeper wants it\n", on_line)
            in_file = apply_edits(text, by_title["Suppress ZT457 in this file"])
            self.assertIn("\n; zoolint: ignore-file ZT415, ZT457\n", in_file)
            for changed, version in [(on_line, 2), (in_file, 3)]:
                client.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": version},
                                                         "contentChanges": [{"text": changed}]})
                after = client.diagnostics(uri, version=version)["diagnostics"]
                lines_with_457 = [d["range"]["start"]["line"] for d in after if d["code"] == "ZT457"]
                self.assertNotIn(number, lines_with_457)
                self.assertEqual(lines_with_457 == [], version == 3)
        finally:
            client.close()

    def test_no_code_action_where_nothing_is_found(self):
        actions = self.client.code_actions(self.uri, 3)
        self.assertEqual(actions, [])


def windows_1252_bytes(text):
    """text encoded back as Windows-1252, the five unassigned bytes standing for themselves."""
    table = {}
    for byte in range(256):
        try:
            table[bytes([byte]).decode("cp1252")] = byte
        except UnicodeDecodeError:
            table[chr(byte)] = byte
    return bytes(table[c] for c in text)


class NearMissTest(unittest.TestCase):
    """A finding's near misses: related information where the client shows it, else lines of the message;
    the rename as a quick fix that is never the preferred one."""

    TEXT = EXAMPLE.read_text().replace("cFamily = 5206", "cFamly = 5206", 1)

    def diagnostic(self, capabilities):
        client = Client(capabilities=capabilities)
        try:
            uri = client.open("untitled:wolf.ai", self.TEXT)
            published = client.diagnostics(uri)["diagnostics"]
            actions = client.code_actions(uri, self.TEXT.split("\n").index("cFamly = 5206"), 2)
        finally:
            self.assertEqual(client.close(), 0)
        (missing,) = [d for d in published if d["code"] == "ZT101"]
        return uri, missing, actions

    def test_the_near_miss_is_related_information_where_the_client_shows_it(self):
        shows = {"textDocument": {"publishDiagnostics": {"relatedInformation": True}}}
        uri, missing, _ = self.diagnostic(shows)
        self.assertEqual(missing["message"], "There is no cFamily setting")
        line = self.TEXT.split("\n").index("cFamly = 5206")
        self.assertEqual(missing["relatedInformation"],
                         [{"location": {"uri": uri, "range": {"start": {"line": line, "character": 0},
                                                              "end": {"line": line, "character": 6}}},
                           "message": "'cFamly' may be a misspelling of cFamily"}])

    def test_else_the_message_names_it(self):
        for capabilities in ({}, {"textDocument": {"publishDiagnostics": {"relatedInformation": False}}}):
            with self.subTest(capabilities=capabilities):
                _, missing, _ = self.diagnostic(capabilities)
                line = self.TEXT.split("\n").index("cFamly = 5206") + 1
                self.assertEqual(missing["message"],
                                 "There is no cFamily setting\nline %d: 'cFamly' may be a misspelling of cFamily" % line)
                self.assertNotIn("relatedInformation", missing)

    def test_the_rename_is_a_quick_fix_at_the_near_miss(self):
        uri, missing, actions = self.diagnostic({})
        (rename,) = [a for a in actions if a["title"].startswith("Rename ")]
        self.assertEqual(rename["title"], "Rename 'cFamly' to cFamily (ZT101)")
        self.assertEqual(rename["kind"], "quickfix")
        self.assertFalse(rename.get("isPreferred", False))
        self.assertEqual(rename["diagnostics"], [missing])
        renamed = apply_edits(self.TEXT, rename["edit"]["changes"][uri])
        self.assertEqual(renamed, EXAMPLE.read_text())
        client = Client()
        try:
            uri = client.open("untitled:renamed.ai", renamed)
            codes = [d["code"] for d in client.diagnostics(uri)["diagnostics"]]
        finally:
            client.close()
        self.assertNotIn("ZT101", codes)


class ReportCommandTest(unittest.TestCase):
    def report(self, client, uri, *options):
        return client.request("workspace/executeCommand",
                              {"command": "zoolint.showReport", "arguments": [uri, *options]})["report"]

    def test_the_report_is_the_bytes_of_the_command_line_with_the_info_text_beside(self):
        zoocheck = ZOOCHECK or pathlib.Path(ZOOLINT).with_name("zoocheck" + pathlib.Path(ZOOLINT).suffix)
        with tempfile.TemporaryDirectory() as folder:
            animal = pathlib.Path(folder) / "tiger.ai"
            animal.write_bytes(EXAMPLE.read_bytes())
            # Bytes of the code page's upper half, an unassigned one among them, in the part the report shows.
            (pathlib.Path(folder) / "tiger.txt").write_bytes(
                b"\x93Striped\x94 cats \x80 \x81 \xe9t\xe9 and more.\n\nA second paragraph.\n")
            client = Client()
            try:
                self.assertIn("zoolint.showReport",
                              client.initialize_result["capabilities"]["executeCommandProvider"]["commands"])
                uri = client.open(animal)
                for options, flags in (((), []), (({"compact": True},), ["-c"])):
                    with self.subTest(flags=flags):
                        expected = subprocess.run(RUNNER + [str(zoocheck), *flags, "tiger.ai", "tiger.txt"],
                                                  cwd=folder, capture_output=True, timeout=TIMEOUT).stdout
                        if RUNNER:  # the Windows program's standard output ends its lines in CR LF
                            expected = expected.replace(b"\r\n", b"\n")
                        got = windows_1252_bytes(self.report(client, uri, *options))
                        self.assertIn(b"\x93Striped\x94 cats \x80 \x81", got)
                        self.assertEqual(got, expected)
                # The current text, not the file's.
                client.notify("textDocument/didChange", {"textDocument": {"uri": uri, "version": 2},
                                                         "contentChanges": [{"text": "Type = changed\n"}]})
                self.assertIn("Animal Type: changed", self.report(client, uri))
                wrong = client.request_raw("workspace/executeCommand", {"command": "zoolint.showReport",
                                                                        "arguments": ["file:///not/open.ai"]})
                self.assertEqual(wrong["error"]["code"], -32602)
            finally:
                self.assertEqual(client.close(), 0)


class ProtocolTest(unittest.TestCase):
    def test_initialize_tells_what_the_server_does(self):
        client = Client()
        try:
            capabilities = client.initialize_result["capabilities"]
            self.assertEqual(capabilities["positionEncoding"], "utf-16")
            self.assertEqual(capabilities["textDocumentSync"]["change"], 1)
            for provider in ("hoverProvider", "completionProvider", "codeActionProvider", "documentSymbolProvider"):
                self.assertIn(provider, capabilities)
            self.assertEqual(client.initialize_result["serverInfo"]["name"], "zoolint")
        finally:
            client.close()

    def test_positions_count_utf16_units_or_utf8_bytes_as_agreed(self):
        # "ü" is two bytes and one UTF-16 unit: the word after the comma starts at unit 6 or byte 7.
        text = "[BehaviorSet\\bWalk]\nf = ü,fW\n"
        for encodings, expected, start, end in [(None, "utf-16", 6, 8), (["utf-8", "utf-16"], "utf-8", 7, 9)]:
            with self.subTest(encodings=encodings):
                capabilities = {"general": {"positionEncodings": encodings}} if encodings else {}
                client = Client(capabilities=capabilities)
                try:
                    self.assertEqual(client.initialize_result["capabilities"]["positionEncoding"], expected)
                    uri = client.open("untitled:u.uca", text)
                    answer = client.request("textDocument/completion", {
                        "textDocument": {"uri": uri}, "position": {"line": 1, "character": end}})
                    self.assertEqual(len(answer["items"]), 54)
                    for item in answer["items"]:
                        self.assertEqual(item["textEdit"]["range"]["start"], {"line": 1, "character": start})
                        self.assertEqual(item["textEdit"]["range"]["end"], {"line": 1, "character": end})
                finally:
                    client.close()

    def test_wrong_messages_get_their_error_codes(self):
        client = Client(initialize=False)
        try:
            # Before initialize.
            answer = client.request_raw("textDocument/hover", {})
            self.assertEqual(answer["error"]["code"], -32002)
            client.request("initialize", {"capabilities": {}})
            cases = [
                (b"{not json", -32700),
                (json.dumps({"jsonrpc": "2.0", "id": 901, "method": "no/such"}).encode(), -32601),
                (json.dumps({"jsonrpc": "2.0", "id": 902, "method": "textDocument/hover",
                             "params": {"textDocument": {}}}).encode(), -32602),
                (json.dumps({"jsonrpc": "2.0", "id": 903, "method": "textDocument/hover",
                             "params": {"textDocument": {"uri": "file:///not/open.ai"},
                                        "position": {"line": 0, "character": 0}}}).encode(), -32602),
                (json.dumps({"jsonrpc": "2.0", "id": 904, "method": 7}).encode(), -32600),
                (json.dumps([1, 2]).encode(), -32600),
                (b"[" * 200000 + b"]" * 200000, -32600),  # nested deeper than any parser's stack
                (json.dumps({"jsonrpc": "2.0", "id": 906, "method": "textDocument/hover", "params": "x"}).encode(),
                 -32602),
                (json.dumps({"jsonrpc": "2.0", "id": 905, "method": "initialize", "params": {}}).encode(), -32600),
            ]
            for body, code in cases:
                with self.subTest(body=body):
                    client.send_bytes(frame(body))
                    answer = client.wait(lambda m: "error" in m and m.get("id") in (None, 901, 902, 903, 904, 905, 906))
                    self.assertEqual(answer["error"]["code"], code, answer)
            # An unknown notification is ignored, and the server still answers.
            client.notify("no/such/notification", {})
            self.assertEqual(client.request("textDocument/documentSymbol", {"textDocument": {"uri": client.open(
                "untitled:s.uca", "[a]\n")}})[0]["name"], "a")
        finally:
            self.assertEqual(client.close(), 0)

    def test_a_word_of_the_file_is_shown_as_text_not_markup(self):
        client = Client()
        try:
            uri = client.open("untitled:m.ai", "[BehaviorSet\\bWalk]\nf = f<img_src=x>*[a]\n")
            answer = client.request("textDocument/hover", {"textDocument": {"uri": uri},
                                                           "position": {"line": 1, "character": 5}})
            self.assertEqual(answer["contents"]["value"],
                             "**f\\<img\\_src=x\\>\\*\\[a\\]**\n\nNot a function the game knows.")
        finally:
            client.close()

    def test_a_message_over_the_limit_is_skipped_and_the_server_goes_on(self):
        client = Client()
        try:
            huge = json.dumps({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
                "uri": "untitled:huge.ai", "languageId": "animal", "version": 1,
                "text": "v = 1\n" * (12 << 20)}}}).encode()
            client.send_bytes(frame(huge))
            # The user is told, and the document gets one diagnostic saying why it is not checked.
            shown = client.wait(lambda m: m.get("method") == "window/showMessage")
            self.assertIn("the limit is 64 MiB", shown["params"]["message"])
            self.assertIn("huge.ai", shown["params"]["message"])
            diagnostics = client.diagnostics("untitled:huge.ai")["diagnostics"]
            self.assertEqual(len(diagnostics), 1)
            self.assertIn("does not check this document", diagnostics[0]["message"])
            uri = client.open("untitled:small.uca", "Type = x\n")
            self.assertTrue(client.diagnostics(uri)["diagnostics"])
        finally:
            self.assertEqual(client.close(), 0)

    def test_a_large_document_is_checked(self):
        client = Client()
        try:
            text = EXAMPLE.read_text() + "; filler\n" * 500000
            uri = client.open("untitled:large.ai", text)
            self.assertTrue(client.diagnostics(uri)["diagnostics"])
            symbols = client.request("textDocument/documentSymbol", {"textDocument": {"uri": uri}})
            self.assertTrue(symbols)
        finally:
            self.assertEqual(client.close(), 0)

    def test_the_server_exits_when_its_input_closes(self):
        client = Client()
        client.open("untitled:x.uca", "Type = x\n")
        client.process.stdin.close()
        self.assertEqual(client.finish(), 1)

    def test_the_server_stops_when_nobody_reads_its_output(self):
        reader, writer = os.pipe()
        os.close(reader)  # the client is gone before the server writes anything
        process = subprocess.Popen(RUNNER + [ZOOLINT, "--lsp"], stdin=subprocess.PIPE, stdout=writer,
                                   stderr=subprocess.PIPE)
        os.close(writer)
        # The input stays open: the server must notice the failed write of its answer.
        process.stdin.write(frame(json.dumps({"jsonrpc": "2.0", "id": 1, "method": "initialize",
                                              "params": {"capabilities": {}}}).encode()))
        process.stdin.flush()
        try:
            self.assertEqual(process.wait(timeout=TIMEOUT), 1)
            self.assertIn(b"could not be written", process.stderr.read())
        finally:
            process.stdin.close()
            process.stderr.close()

    def test_exit_without_shutdown_fails(self):
        client = Client()
        client.notify("exit", None)
        self.assertEqual(client.finish(), 1)

    def test_requests_after_shutdown_are_refused(self):
        client = Client()
        client.request("shutdown", None)
        answer = client.request_raw("textDocument/hover", {})
        self.assertEqual(answer["error"]["code"], -32600)
        client.notify("exit", None)
        self.assertEqual(client.finish(), 0)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    if arguments and arguments[0] == "--wine":
        RUNNER = ["wine"]
        arguments.pop(0)
        os.environ.setdefault("WINEDEBUG", "-all")
    if arguments and arguments[0] == "--zoocheck":
        ZOOCHECK = pathlib.Path(os.path.abspath(arguments[1]))
        del arguments[:2]
    ZOOLINT = os.path.abspath(arguments[0])
    unittest.main(argv=sys.argv[:1] + arguments[1:])
