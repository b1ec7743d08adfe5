#!/usr/bin/env python3
"""Checks that every #include of the sources points down the layers of the code, never back up.

The layers, from the bottom (a folder of src/, or web/ for the page's binding):

    platform, catalogue          the platform's files and consoles; the game's data
    findings, profile            the rules, findings, the emitter and its sinks; what the passes gather
    scan                         the line scanner and the section trackers
    pass1, pass2, report         the checks of both passes and the summary
    driver                       zoocheck's command line and run
    lint, pipeline, inputs, formats   zoolint's engine: policy, suppressions, fixes, folders, archives, formats
    zoolint, lsp, web            the surfaces: zoolint's command line, the language server, the page

A source may include headers of its own layer and of the layers below it. A folder that is in no layer
fails, so that a new folder is given its place here first. An include that runs up and is known to do so
(KNOWN_EXCEPTIONS) passes with a note; an exception that no longer occurs fails, so that the list only
ever shrinks.

    tests/include_layers_test.py [SOURCE_DIR]     default: the repository this file is in
"""

import os
import posixpath
import re
import sys
import tempfile
import unittest

LAYERS = [
    ("platform", "catalogue"),
    ("findings", "profile"),
    ("scan",),
    ("pass1", "pass2", "report"),
    ("driver",),
    ("lint", "pipeline", "inputs", "formats"),
    ("zoolint", "lsp", "web"),
]

# Headers the build writes, which include nothing of the sources.
GENERATED = {"zoocheck_version.h"}

# (including file, included header): what must move for the arrow to point down.
KNOWN_EXCEPTIONS = {}

# Quoted includes, and bracketed ones that name a folder of a layer (src/ is on the include path, so
# <scan/line_scanner.h> finds the scanner too).
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
LAYER_OF = {folder: index for index, folders in enumerate(LAYERS) for folder in folders}


def sources(root):
    """(path relative to root, folder) of every C++ source and header of src/ and web/."""
    found = []
    for top in ("src", "web"):
        base = os.path.join(root, top)
        for folder, _, names in os.walk(base):
            for name in sorted(names):
                if not name.endswith((".cc", ".h")):
                    continue
                relative = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                parts = relative.split("/")
                found.append((relative, parts[1] if top == "src" and len(parts) > 2 else top))
    return sorted(found)


def check(root, exceptions):
    """(problems, notes): one line for each include that runs up or cannot be placed."""
    problems, notes, seen = [], [], set()
    for relative, folder in sources(root):
        if folder not in LAYER_OF:
            problems.append(f"{relative}: folder '{folder}' is in no layer (add it to LAYERS)")
            continue
        with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as file:
            lines = file.read().splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1) or match.group(2)
            if match.group(2) is not None and header.split("/")[0] not in LAYER_OF:
                continue  # a system or library header
            if header in GENERATED:
                continue
            # "scan/../driver/run.h" is the driver's header.
            normal = posixpath.normpath(header)
            target = normal.split("/")[0] if "/" in normal and not normal.startswith("..") else None
            if target is None or target not in LAYER_OF:
                problems.append(f"{relative}:{number}: \"{header}\" is in no layer (start it at src/)")
                continue
            if LAYER_OF[target] <= LAYER_OF[folder]:
                continue
            key = (relative, header)
            if key in exceptions:
                seen.add(key)
                notes.append(f"{relative}:{number}: known exception, \"{header}\": {exceptions[key]}")
            else:
                problems.append(f"{relative}:{number}: \"{header}\" runs up the layers, from {folder} to {target}")
    for key in sorted(set(exceptions) - seen):
        problems.append(f"{key[0]}: no longer includes \"{key[1]}\": remove it from KNOWN_EXCEPTIONS")
    return problems, notes


class SourceTree(unittest.TestCase):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

    def test_every_include_points_down(self):
        problems, notes = check(self.root, KNOWN_EXCEPTIONS)
        for note in notes:
            print(note)
        self.assertEqual([], problems)


class Checker(unittest.TestCase):
    """The check itself, on small trees: what it must flag and what it must let pass."""

    def tree(self, files):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        for relative, text in files.items():
            path = os.path.join(folder.name, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as file:
                file.write(text)
        return folder.name

    def test_flags_an_include_up_and_passes_one_down_or_across(self):
        root = self.tree({
            "src/scan/reader.cc": '#include "scan/reader.h"\n#include <vector>\n#include "profile/facts.h"\n',
            "src/pass1/check.cc": '#include "pass2/other.h"\n#include "zoocheck_version.h"\n',
            "src/profile/facts.cc": '#include "profile/facts.h"\n  #  include "scan/reader.h"\n',
            "src/profile/more.h": '#include <string>\n#include <pass1/check.h>\n#include "findings/../driver/run.h"\n',
            "web/binding.cc": '#include "lint/pipeline.h"\n#include <nlohmann/json.hpp>\n',
        })
        problems, _ = check(root, {})
        self.assertEqual([
            'src/profile/facts.cc:2: "scan/reader.h" runs up the layers, from profile to scan',
            'src/profile/more.h:2: "pass1/check.h" runs up the layers, from profile to pass1',
            'src/profile/more.h:3: "findings/../driver/run.h" runs up the layers, from profile to driver',
        ], problems)

    def test_flags_what_has_no_layer(self):
        root = self.tree({
            "src/gadgets/thing.cc": '#include "scan/reader.h"\n',
            "src/scan/reader.cc": '#include "reader.h"\n#include "extras/more.h"\n#include "../driver/run.h"\n',
        })
        problems, _ = check(root, {})
        self.assertEqual([
            "src/gadgets/thing.cc: folder 'gadgets' is in no layer (add it to LAYERS)",
            'src/scan/reader.cc:1: "reader.h" is in no layer (start it at src/)',
            'src/scan/reader.cc:2: "extras/more.h" is in no layer (start it at src/)',
            'src/scan/reader.cc:3: "../driver/run.h" is in no layer (start it at src/)',
        ], problems)

    def test_a_known_exception_passes_until_it_is_gone(self):
        exceptions = {("src/lint/main.cc", "lsp/server.h"): "moves"}
        root = self.tree({"src/lint/main.cc": '#include "lsp/server.h"\n'})
        problems, notes = check(root, exceptions)
        self.assertEqual([], problems)
        self.assertEqual(1, len(notes))
        root = self.tree({"src/lint/main.cc": '#include "lint/engine.h"\n'})
        problems, _ = check(root, exceptions)
        self.assertEqual(['src/lint/main.cc: no longer includes "lsp/server.h": remove it from KNOWN_EXCEPTIONS'],
                         problems)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        SourceTree.root = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
