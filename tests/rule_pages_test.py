#!/usr/bin/env python3
"""Checks that the examples of the rule pages (docs/rules/ZTnnn.md) are true of the checker.

For every page with an "**Example**:" and a "**Use instead**:" ini block, two animal files are made from
examples/bengal_tiger.ai and zoocheck is run on each:

- the tiger, less what the row of kDrops below takes out of it, with the Example block laid over it;
- the same, with the Use instead block laid over it instead.

Laying a block over the file: the lines before the block's first header go to the top of the file; each
section of the block then goes into the file's section of the same header (added at the end when the
file has none; a header the block repeats opens a section of its own, added at the end). A section of the
block that holds 'f' or 'v' lines stands for the whole section, so it replaces the file's; in any other
section the block's first line of a key replaces the file's lines with that key (all of them) or is added,
and a further line of the same key in the block is added after it, so a block can show a key twice.
Comment lines of the block are kept, blank lines dropped.

The page's first two lines must be the rule's id and message template and its facts line, as the
catalogue (src/findings/rule_catalogue.h) has them. The placeholders of the template ({name}) stand for
any text. The Example must draw the message (printed as "*** Warning: TEXT.", or with the Error or
Efficiency prefix). Use instead must not: for a template without placeholders no such message is left at
all; for one with placeholders, some message the Example drew is gone and the fix draws none that the
Example did not (the tiger draws some of these on its own).

    tests/rule_pages_test.py build/zoocheck [ZT401 ...]

The last line is "N passed, N failed, N skipped"; the exit status is 1 when anything failed. Stub pages
and pages without both blocks are skipped.
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TIGER = ROOT / "examples" / "bengal_tiger.ai"
PAGES = ROOT / "docs" / "rules"
CATALOGUE = ROOT / "src" / "findings" / "rule_catalogue.h"
SEVERITY_WORDS = {"E": "Error", "W": "Warning", "F": "Efficiency"}

# What the tiger must lose before a page's blocks are laid over it, for rules about something missing that
# the tiger has. "[HEADER]" drops that section (in every subtype form); "key" drops every line of that key.
kDrops = {
    "ZT101": ["cFamily"],
    "ZT103": ["[defaultLCID]"],
    "ZT104": ["LCID"],
    "ZT106": ["water_idle"],
    "ZT107": ["swim"],
    "ZT108": ["[AmbientAnimsWater]"],
    "ZT109": ["cBashStrength"],
    "ZT204": ["LCID"],
    "ZT207": ["cNameID"],
    "ZT209": ["cIsSpecialAnimal"],
    "ZT212": ["[f/Characteristics/Strings]"],
    "ZT213": ["[y/Characteristics/Integers]"],
    "ZT214": ["cPrefIconID"],
    "ZT218": ["cHabitat"],
    "ZT222": ["cNumberAnimalsMin"],
    "ZT223": ["cNumberAnimalsMax"],
    "ZT226": ["cAnimalDensity"],
    "ZT228": ["[cCompatibleAnimals]"],
    "ZT231": ["cLandNeeded"],
    "ZT232": ["cWaterNeeded"],
    "ZT245": ["cBashStrength"],
    "ZT246": ["cFastRate"],
    "ZT247": ["cMediumRate"],
    "ZT249": ["cSlowRate"],
    "ZT251": ["cKeeperFoodType"],
    "ZT304": ["cIsSpecialAnimal"],
    "ZT310": ["[m/Animations]", "[f/Animations]"],
    "ZT401": ["idle"],
    "ZT402": ["box_idle"],
    "ZT403": ["walk"],
    "ZT419": ["[BehaviorSet\\bInWater]"],
    "ZT420": ["[BehaviorSet\\bEscaped]"],
    "ZT421": ["[BehaviorSet\\bRattle]"],
    "ZT423": ["[BehaviorSet\\bEscapedRampage]"],
    "ZT424": ["[BehaviorSet\\bHabitatRampage]"],
    "ZT425": ["[BehaviorSet\\bSick]"],
    "ZT426": ["[BehaviorSet\\bTestFence]"],
    "ZT427": ["[BehaviorSet\\bFindKeeperFood]"],
    "ZT431": ["[BehaviorSet\\bChasePrey]"],
    "ZT432": ["[BehaviorSet\\bCaughtPrey]"],
    "ZT439": ["[BehaviorSet\\bDie]"],
    "ZT441": ["[BehaviorSet\\bEat]"],
    "ZT449": ["[BehaviorSet\\bRun]"],
    "ZT450": ["[BehaviorSet\\bRunFromPredator]"],
    "ZT451": ["[BehaviorSet\\bSleep]"],
    "ZT452": ["[BehaviorSet\\bWalk]"],
    "ZT413": ["climb_up"],
    "ZT414": ["jump_high"],
}

HEADER = re.compile(r"^\s*\[(.*)\]\s*$")


def lineKey(line):
    text = line.split(";", 1)[0]
    return text.split("=", 1)[0].strip() if "=" in text else None


def bareHeader(header):
    """[m\\BehaviorSet\\bDie] and [BehaviorSet\\bDie] are the same behaviour set."""
    name = header.strip("[]")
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
    out = []
    for header, lines in sections:
        if header is not None and any(d.startswith("[") and bareHeader(header) == bareHeader(d) for d in drops):
            continue
        keys = {d for d in drops if not d.startswith("[")}
        out.append((header, [line for line in lines if lineKey(line) not in keys]))
    return out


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
        if any(lineKey(line) in ("f", "v") for line in lines):
            target[1][:] = lines
            continue
        placed = set()  # keys this block section has already put in
        for line in lines:
            key = lineKey(line)
            at = [i for i, old in enumerate(target[1]) if key is not None and lineKey(old) == key]
            if key in placed:
                target[1].insert(at[-1] + 1, line)
                continue
            if key is not None:
                placed.add(key)
            if at:
                target[1][at[0]] = line
                for i in reversed(at[1:]):
                    del target[1][i]
            else:
                target[1].append(line)
    return sections


def render(sections):
    out = []
    for header, lines in sections:
        if header is not None:
            out.append(header)
        out.extend(lines)
        out.append("")
    return "\n".join(out) + "\n"


def block(page, label):
    match = re.search(r"\*\*" + re.escape(label) + r"\*\*:?\s*\n```ini\n(.*?)```", page, re.S)
    return match.group(1) if match else None


PREFIXES = {"Error": "***** Error: ", "Warning": "*** Warning: ", "Efficiency": "* Efficiency: "}


def messagePattern(severity, template):
    parts = re.split(r"\{[a-z]+\}", template)
    text = ".+?".join(re.escape(part) for part in parts)
    return re.compile("^" + re.escape(PREFIXES[severity]) + text + r"\.?$"), len(parts) > 1


def messages(zoocheck, text, pattern):
    with tempfile.TemporaryDirectory() as folder:
        path = Path(folder) / "animal.ai"
        path.write_text(text, encoding="latin-1")
        run = subprocess.run([zoocheck, str(path)], capture_output=True, cwd=folder)
    lines = run.stdout.decode("latin-1").splitlines()
    return {line for line in lines if pattern.match(line)}


def catalogueRows():
    """id -> (name, severity word, message template, has fix), read from the catalogue's rows."""
    text = CATALOGUE.read_text(encoding="utf-8")
    literal = r'"((?:[^"\\]|\\.)*)"'
    row = re.compile(r"\{" + literal + r",\s*" + literal + r",\s*([EWF]),\s*" + literal + r",\s*" + literal +
                     r",\s*(true|false)\}", re.S)
    unescape = lambda s: re.sub(r"\\(.)", r"\1", s)
    return {m[1]: (m[2], SEVERITY_WORDS[m[3]], unescape(m[5]), m[6] == "true") for m in row.finditer(text)}


def checkHeading(page, rule):
    """The first two lines: the id and the message template, then the facts line."""
    name, severity, template, hasFix = rule
    lines = page.splitlines() + ["", ""]
    if lines[0] != f"# {lines[0][2:7]}: {template}":
        return f"the title is not the message template '{template}'"
    if not hasFix and lines[1] != f"`{name}` · {severity} · no automatic fix · since 1.0.0":
        return f"the facts line is not `{name}` · {severity} · no automatic fix · since 1.0.0"
    return None


def checkPage(zoocheck, path, tiger, rules):
    page = path.read_text(encoding="utf-8")
    if "<!-- stub -->" in page:
        return None, "stub"
    if path.stem not in rules:
        return False, "no rule of the catalogue has this id"
    wrong = checkHeading(page, rules[path.stem])
    if wrong:
        return False, wrong
    example, fixed = block(page, "Example"), block(page, "Use instead")
    if example is None or fixed is None:
        return None, "no Example and Use instead blocks"
    _, severity, template, _ = rules[path.stem]
    pattern, placeholders = messagePattern(severity, template)
    base = drop(tiger, kDrops.get(path.stem, []))
    before = messages(zoocheck, render(overlay(base, example)), pattern)
    after = messages(zoocheck, render(overlay(base, fixed)), pattern)
    if not before:
        return False, "the Example does not draw the message"
    if not placeholders and after:
        return False, "Use instead still draws: " + "; ".join(sorted(after))
    if placeholders and (not (before - after) or (after - before)):
        return False, "Use instead does not mend it: " + "; ".join(sorted(after))
    return True, ""


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    zoocheck = str(Path(argv[1]).resolve())
    wanted = set(argv[2:])
    tiger = parseSections(TIGER.read_text(encoding="latin-1"))
    rules = catalogueRows()
    passed = failed = skipped = 0
    for path in sorted(PAGES.glob("ZT[0-9][0-9][0-9].md")):
        if wanted and path.stem not in wanted:
            continue
        ok, why = checkPage(zoocheck, path, tiger, rules)
        if ok is None:
            skipped += 1
        elif ok:
            passed += 1
        else:
            failed += 1
            print(f"FAIL {path.stem}: {why}")
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
