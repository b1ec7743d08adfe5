#!/usr/bin/env python3
"""Runs the examples of the rule pages (docs/rules/ZTnnn.md) and checks each page's shape.

A page begins with three lines, which must agree with the catalogue (src/findings/rule_catalogue.h):

    # ZT457: the rule's summary
    `land-animal-plays-in-water` · Warning · no automatic fix · since 1.0.0
    Message: "fPlay in {set} for land animal that can be in water" ({set}: the behaviour set's name)

The title is the summary (no placeholders); the Message line is the message template, every placeholder
of it explained in the parentheses that follow. The page then holds, in this order, the paragraphs
"**What the checker looks at**:", "**What it expects instead**:", "**Example**:", an optional
"**Also drawn**: ZT206, ZT212", "**Use instead**:", "**When it is fine**:" and "**Related**:".

The Example and the Use instead are fenced blocks: an `ini` block is laid into the clean base animal
(tests/clean_animal/animal.ai, which draws no finding at all) and a `text` block replaces its info text
(tests/clean_animal/animal.txt). zoolint checks each of the two files (JSON findings, no config, unused
suppressions reported). The Example must draw the page's rule and otherwise only the rules its "Also
drawn" line names, and each of those; the Use instead must draw nothing at all, since the base draws
nothing.

Laying an ini block into the base: before it, the base loses what the row of kDrops below names. The
lines before the block's first header go into the part of the file before the first header; each section
of the block goes into the base's section of the same header (added at the end when there is none; a
header the block repeats opens a section of its own at the end). In a section with `f` lines the block's
section replaces the base's whole. In a section with `v` lines the block's pairs replace the base's pairs
of the same id (the first such pair, once) and the others are added at the end, unless the block's `v`
lines are not whole pairs of "v = ..." lines, when the block's section replaces the base's whole. In any
other section the block's first line of a key replaces the base's lines of that key (all of them) or is
added at the end, and a further line of the same key in the block is added after it. Comment lines of the
block are kept, blank lines dropped.

    tests/rule_pages_test.py build/zoolint [ZT101 ...]

The last line is "N passed, N failed, N not yet converted"; the exit status is 1 when anything failed.
"""

import json
import re
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BASE = ROOT / "tests" / "clean_animal" / "animal.ai"
BASE_INFO = ROOT / "tests" / "clean_animal" / "animal.txt"
PAGES = ROOT / "docs" / "rules"
CATALOGUE = ROOT / "src" / "findings" / "rule_catalogue.h"
SEVERITY_WORDS = {"E": "Error", "W": "Warning", "F": "Efficiency"}
RUN_TIMEOUT = 30  # seconds for one zoolint run

# Pages still written in the older shape (title = message, no run on the clean base). Each is taken out of
# this list as it is rewritten; the list ends empty.
NOT_YET_CONVERTED = set()

# What the base must lose before a page's Example and Use instead are laid into it, for rules about
# something missing that the base has. "[HEADER]" drops that section (a behaviour set in every subtype
# form); "key" drops every line of that key, in every section.
kDrops = {
    "ZT101": ["cFamily"],
    "ZT103": ["[defaultLCID]"],
    "ZT104": ["LCID"],
    "ZT109": ["cBashStrength"],
    "ZT201": ["cHabitat"],
    "ZT204": ["LCID"],
    "ZT207": ["cNameID"],
    "ZT212": ["[f/Characteristics/Strings]"],
    "ZT214": ["cPrefIconID"],
    "ZT218": ["cHabitat"],
    "ZT222": ["cNumberAnimalsMin"],
    "ZT223": ["cNumberAnimalsMax"],
    "ZT226": ["cAnimalDensity"],
    "ZT228": ["[cCompatibleAnimals]"],
    "ZT245": ["cBashStrength"],
    "ZT246": ["cFastRate"],
    "ZT247": ["cMediumRate"],
    "ZT249": ["cSlowRate"],
    "ZT251": ["cKeeperFoodType"],
    # ZT3xx and ZT4xx: sections, actions and behaviour sets that the base has.
    "ZT310": ["[m/Animations]", "[f/Animations]"],
    "ZT401": ["idle"],
    "ZT402": ["box_idle"],
    "ZT403": ["walk"],
    "ZT420": ["[BehaviorSet\\bEscaped]"],
    "ZT421": ["[BehaviorSet\\bRattle]"],
    "ZT426": ["[BehaviorSet\\bTestFence]"],
    "ZT427": ["[BehaviorSet\\bFindKeeperFood]"],
    "ZT439": ["[BehaviorSet\\bDie]"],
    "ZT441": ["[BehaviorSet\\bEat]"],
    "ZT449": ["[BehaviorSet\\bRun]"],
    "ZT450": ["[BehaviorSet\\bRunFromPredator]"],
    "ZT451": ["[BehaviorSet\\bSleep]"],
    "ZT452": ["[BehaviorSet\\bWalk]"],
}

# What a page's Example file begins with, for rules about a file's first bytes: the bytes (as Latin-1
# text) before the file built from the Example's blocks; its Use instead is built without them.
kExampleStart = {
    "ZT902": "\xef\xbb\xbf",
}

# Rules about the archives of a run: the page's Example file is put into two archives under one name
# (animals/tiger.uca in tiger.ztd and tiger-old.ztd), its Use instead into one, and zoolint checks those.
kInTwoArchives = {"ZT903"}

# Sentences that must not come back on a rewritten page: claims about the game or file content that
# nothing here supports, and advice that changes the animal.
kBanned = [
    "changes nothing in the zoo", "plays in silence", "goes unfed", "read as 0 at best", "water_idle = 1",
    "fWalk(walk, 1)", "fSwim(swim, 1)", "fKillPrey(attack)", "only one value can take effect",
]

SECTIONS = ["What the checker looks at", "What it expects instead", "Example", "Use instead",
            "When it is fine", "Related"]

HEADER = re.compile(r"^\s*\[(.*)\]\s*$")


def lineKey(line):
    text = line.split(";", 1)[0]
    if not text.strip():
        return None
    return text.split("=", 1)[0].strip()


def bareHeader(header):
    """[m\\BehaviorSet\\bDie] and [BehaviorSet\\bDie] are the same behaviour set."""
    name = header.strip().strip("[]")
    for prefix in ("m\\", "f\\", "y\\"):
        if name.startswith(prefix) and name[2:].startswith("BehaviorSet"):
            return name[2:]
    return name


def parseSections(text):
    """[(header or None, [lines])], in file order; None is the part before the first header."""
    sections = [(None, [])]
    for line in text.splitlines():
        if HEADER.match(line):
            sections.append((line.strip(), []))
        else:
            sections[-1][1].append(line)
    return sections


def drop(sections, drops):
    keys = {d for d in drops if not d.startswith("[")}
    out = []
    for header, lines in sections:
        if header is not None and any(d.startswith("[") and bareHeader(header) == bareHeader(d) for d in drops):
            continue
        out.append((header, [line for line in lines if lineKey(line) not in keys]))
    return out


def pairsOf(lines):
    """[(comments, id line, value line)] when the v lines are whole pairs of 'v = ...' lines, else None."""
    pairs, comments, pending = [], [], None
    for line in lines:
        key = lineKey(line)
        if key is None:
            comments.append(line)
            continue
        if key != "v" or "=" not in line.split(";", 1)[0]:
            return None
        if pending is None:
            pending = line
        else:
            pairs.append((comments, pending, line))
            comments, pending = [], None
    return pairs if pending is None else None


def pairId(line):
    return line.split(";", 1)[0].split("=", 1)[1].strip()


def layPairs(target, pairs):
    placed = set()
    for comments, idLine, valueLine in pairs:
        ident = pairId(idLine)
        # The base's pairs: id lines stand at even places among its v lines.
        vAt = [i for i, line in enumerate(target) if lineKey(line) == "v"]
        at = next((vAt[k] for k in range(0, len(vAt) - 1, 2) if pairId(target[vAt[k]]) == ident), None)
        if at is not None and ident not in placed:
            target[at:at + 1] = comments + [idLine]
            target[at + len(comments) + 1] = valueLine
        else:
            target.extend(comments + [idLine, valueLine])
        placed.add(ident)


def layKeys(target, lines):
    placed = set()  # keys this block section has already put in
    for line in lines:
        key = lineKey(line)
        at = [i for i, old in enumerate(target) if key is not None and lineKey(old) == key]
        if key in placed:
            target.insert(at[-1] + 1, line)
            continue
        if key is not None:
            placed.add(key)
        if at:
            target[at[0]] = line
            for i in reversed(at[1:]):
                del target[i]
        else:
            target.append(line)


def overlay(sections, block):
    sections = [(h, list(lines)) for h, lines in sections]
    laid = set()  # headers of the block met so far
    for header, lines in parseSections(block):
        lines = [line for line in lines if line.strip()]
        if header is None and not lines:
            continue
        target = None if header in laid else next((s for s in sections if s[0] == header), None)
        if header is not None:
            laid.add(header)
        if target is None:
            sections.append((header, lines))
            continue
        keys = {lineKey(line) for line in lines}
        baseKeys = {lineKey(line) for line in target[1]}
        if "f" in keys or "f" in baseKeys:
            target[1][:] = lines
        elif "v" in keys or "v" in baseKeys:
            pairs = pairsOf(lines)
            if pairs is None:
                target[1][:] = lines
            else:
                layPairs(target[1], pairs)
        else:
            layKeys(target[1], lines)
    return sections


def render(sections):
    out = []
    for header, lines in sections:
        if header is not None:
            out.append(header)
        while lines and not lines[-1].strip():
            lines = lines[:-1]
        out.extend(lines)
        out.append("")
    return "\n".join(out) + "\n"


def paragraph(page, label):
    """The text from "**label**:" up to the next bold label at the start of a line; None when missing."""
    match = re.search(r"^\*\*" + re.escape(label) + r"\*\*:(.*?)(?=^\*\*[A-Z][^*]*\*\*:|\Z)", page, re.S | re.M)
    return match.group(1) if match else None


def blocks(text):
    """The fenced blocks of a paragraph: [(language, body)]."""
    return re.findall(r"^```(\w*)\n(.*?)^```", text or "", re.S | re.M)


def catalogueRows():
    """id -> (name, severity word, summary, message template, has fix), read from the catalogue's rows."""
    text = CATALOGUE.read_text(encoding="utf-8")
    literal = r'"((?:[^"\\]|\\.)*)"'
    row = re.compile(r"\{" + literal + r",\s*" + literal + r",\s*([EWF]),\s*" + literal + r",\s*" + literal +
                     r",\s*(true|false)\}", re.S)
    unescape = lambda s: re.sub(r"\\(.)", r"\1", s)
    return {m[1]: (m[2], SEVERITY_WORDS[m[3]], unescape(m[4]), unescape(m[5]), m[6] == "true")
            for m in row.finditer(text)}


def checkShape(page, rule):
    """What is wrong with the page's first three lines and its paragraphs, or None."""
    name, severity, summary, template, hasFix = rule
    lines = page.splitlines() + ["", "", ""]
    ident = lines[0][2:7]
    if lines[0] != f"# {ident}: {summary}":
        return f"the title is not the rule's summary '{summary}'"
    fix = "automatic fix: " if hasFix else "no automatic fix · "
    if not lines[1].startswith(f"`{name}` · {severity} · {fix}") or " · since " not in lines[1]:
        return f"the facts line does not begin `{name}` · {severity} · {fix}"
    message = f'Message: "{template}"'
    if not lines[2].startswith(message):
        return f"the third line is not {message}"
    rest = lines[2][len(message):]
    placeholders = sorted(set(re.findall(r"\{[a-z]+\}", template)))
    if placeholders:
        explained = re.fullmatch(r" \((.+)\)", rest)
        missing = [p for p in placeholders if not explained or p + ":" not in explained.group(1)]
        if missing:
            return "the Message line does not explain " + ", ".join(missing)
    elif rest:
        return "the Message line has text after a template without placeholders"
    at = 0
    for label in SECTIONS:
        found = page.find(f"\n**{label}**:", at)
        if found < 0:
            return f"no '**{label}**:' paragraph (in this order: {', '.join(SECTIONS)})"
        at = found
    for phrase in kBanned:
        if phrase in page:
            return f"the page says '{phrase}'"
    return None


class RunFailed(Exception):
    pass


class Zoolint:
    def __init__(self, program):
        self.program = program

    def rules(self, animal, info, archives=0):
        """The rule ids of zoolint's findings for this animal file (and info text), in order; with archives,
        for the file and its info text put into that many archives (see kInTwoArchives)."""
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "animal.ai"
            path.write_bytes(animal.encode("latin-1"))
            (Path(folder) / "animal.txt").write_bytes(info.encode("latin-1"))
            paths = [str(path)]
            if archives:
                paths = [str(Path(folder) / name) for name in ["tiger.ztd", "tiger-old.ztd"][:archives]]
                for archive in paths:
                    with zipfile.ZipFile(archive, "w") as packed:
                        packed.writestr("animals/tiger.uca", animal.encode("latin-1"))
                        packed.writestr("animals/tiger.txt", info.encode("latin-1"))
            run = subprocess.run([self.program, "--format", "json", "--no-config", "--report-unused-suppressions"] +
                                 paths, capture_output=True, cwd=folder, timeout=RUN_TIMEOUT)
        if run.returncode not in (0, 1, 2):  # 3: the file was skipped or unreadable; 4: a bad run
            raise RunFailed(f"zoolint exited with {run.returncode}: {run.stderr.decode(errors='replace').strip()}")
        report = json.loads(run.stdout.decode("utf-8"))
        return [finding["rule"] for file in report["files"] for finding in file["findings"]]


def build(base, baseInfo, drops, fenced):
    sections, info = drop(base, drops), baseInfo
    for language, body in fenced:
        if language == "ini":
            sections = overlay(sections, body)
        elif language == "text":
            info = body
        else:
            raise ValueError(f"a block of the language '{language}' (ini or text)")
    return render(sections), info


def checkExample(zoolint, page, ident, base, baseInfo):
    example, fixed = blocks(paragraph(page, "Example")), blocks(paragraph(page, "Use instead"))
    if not example or not fixed:
        return "the Example or the Use instead has no block"
    also = set(re.findall(r"ZT\d{3}", paragraph(page, "Also drawn") or ""))
    drops = kDrops.get(ident, [])
    animal, info = build(base, baseInfo, drops, example)
    archives = ident in kInTwoArchives
    before = zoolint.rules(kExampleStart.get(ident, "") + animal, info, 2 if archives else 0)
    after = zoolint.rules(*build(base, baseInfo, drops, fixed), 1 if archives else 0)
    if ident not in before:
        return "the Example does not draw it (it draws: %s)" % (", ".join(before) or "nothing")
    stray = sorted(set(before) - also - {ident})
    if stray:
        return "the Example also draws %s, which its Also drawn line does not name" % ", ".join(stray)
    missing = sorted(also - set(before))
    if missing:
        return "the Also drawn line names %s, which the Example does not draw" % ", ".join(missing)
    if after:
        return "the Use instead draws " + ", ".join(after)
    return None


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    zoolint = Zoolint(str(Path(argv[1]).resolve()))
    wanted = set(argv[2:])
    base = parseSections(BASE.read_text(encoding="latin-1"))
    baseInfo = BASE_INFO.read_text(encoding="latin-1")
    rules = catalogueRows()
    passed = failed = waiting = 0
    clean = zoolint.rules(render(base), baseInfo)
    if clean:
        print("FAIL the base animal draws " + ", ".join(clean))
        return 1
    for path in sorted(PAGES.glob("ZT[0-9][0-9][0-9].md")):
        ident = path.stem
        if wanted and ident not in wanted:
            continue
        if ident in NOT_YET_CONVERTED:
            waiting += 1
            continue
        page = path.read_text(encoding="utf-8")
        if ident not in rules:
            why = "no rule of the catalogue has this id"
        else:
            try:
                why = checkShape(page, rules[ident]) or checkExample(zoolint, page, ident, base, baseInfo)
            except (RunFailed, ValueError) as problem:
                why = str(problem)
        if why:
            failed += 1
            print(f"FAIL {ident}: {why}")
        else:
            passed += 1
    print(f"{passed} passed, {failed} failed, {waiting} not yet converted")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
