#!/usr/bin/env python3
"""Writes the JSON-RPC fuzzer's starting corpus into OUT: for every animal file of the given folders
(default: tests/cases and examples), one editor session over it as fuzz/json_rpc_fuzzer.cc reads it:
initialize, didOpen, a ranged change, each request the server serves, shutdown and exit.

    make_json_rpc_seeds.py OUT [FOLDER...]
"""
import json
import pathlib
import sys


def frame(message):
    body = json.dumps(message).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def session(text, number):
    uri = "file:///fuzz/animal%d.ai" % number
    document = {"uri": uri}
    at = {"textDocument": document, "position": {"line": 3, "character": 4}}
    messages = [
        {"jsonrpc": "2.0", "id": 1, "method": "initialize",
         "params": {"capabilities": {"general": {"positionEncodings": ["utf-16"] if number % 2 else ["utf-8"]}}}},
        {"jsonrpc": "2.0", "method": "initialized", "params": {}},
        {"jsonrpc": "2.0", "method": "textDocument/didOpen",
         "params": {"textDocument": {"uri": uri, "languageId": "animal", "version": 1, "text": text}}},
        {"jsonrpc": "2.0", "id": 2, "method": "textDocument/hover", "params": at},
        {"jsonrpc": "2.0", "id": 3, "method": "textDocument/completion", "params": at},
        {"jsonrpc": "2.0", "id": 4, "method": "textDocument/codeAction",
         "params": {"textDocument": document, "range": {"start": {"line": 0, "character": 0},
                                                        "end": {"line": 400, "character": 0}},
                    "context": {"diagnostics": []}}},
        {"jsonrpc": "2.0", "method": "textDocument/didChange",
         "params": {"textDocument": {"uri": uri, "version": 2},
                    "contentChanges": [{"range": {"start": {"line": 1, "character": 0},
                                                  "end": {"line": 2, "character": 3}}, "text": "v = 9405\n"}]}},
        {"jsonrpc": "2.0", "id": 5, "method": "textDocument/documentSymbol", "params": {"textDocument": document}},
        {"jsonrpc": "2.0", "id": 6, "method": "workspace/executeCommand",
         "params": {"command": "zoolint.showReport", "arguments": [uri, {"compact": number % 3 == 0}]}},
        {"jsonrpc": "2.0", "method": "textDocument/didClose", "params": {"textDocument": document}},
        {"jsonrpc": "2.0", "id": 7, "method": "shutdown"},
        {"jsonrpc": "2.0", "method": "exit"},
    ]
    return b"".join(frame(message) for message in messages)


def main():
    out = pathlib.Path(sys.argv[1])
    folders = sys.argv[2:] or ["tests/cases", "examples"]
    out.mkdir(parents=True, exist_ok=True)
    number = 0
    for folder in folders:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.suffix.lower() in (".ai", ".uca") and path.is_file() and path.stat().st_size < 100000:
                text = path.read_bytes().decode("utf-8", errors="replace")
                (out / ("seed-%d" % number)).write_bytes(session(text, number))
                number += 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
