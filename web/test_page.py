#!/usr/bin/env python3
"""Tests the browser page in headless Chromium, opened by file:// as a user opens a saved copy.

Every golden case of tests/cases that checks one animal file must give, in #report, the bytes that the
command line prints for it, normal and compact, with the case's date and TZ=UTC as the golden runner
sets them; a mod folder and a .ztd archive must give zoolint's findings and zoocheck's reports. The
page's plain-words errors, its time zone, the line and rule a finding leads to, its keyboard order, its
layout at 200% zoom and its noscript text are checked too, and that it neither fetched anything nor
wrote an error to the console. Screenshots of the checked example are left beside the page.

    web/test_page.py --page build-web/zoocheck.html --zoocheck build/zoocheck --zoolint build/zoolint \\
        --screenshots build-web

Needs Debian's chromium, chromium-driver and python3-selenium. The last line is "N passed, N failed".
"""

import argparse
import difflib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import traceback
import zipfile
from pathlib import Path

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

ROOT = Path(__file__).resolve().parent.parent
CASES = ROOT / "tests" / "cases"
LINT_CASES = ROOT / "tests" / "lint_cases"
CASE_TIME = 1667052180  # 2022-10-29 14:03:00 UTC, the golden runner's date
WAIT_SECONDS = 60  # a hang guard; a check takes milliseconds

# Windows-1252 as the page decodes it: every byte one character, the five undefined ones as the C1
# controls of the same number.
_HIGH = [0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
         0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
         0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178]
BYTE_OF = {(_HIGH[b - 0x80] if 0x80 <= b < 0xA0 else b): b for b in range(256)}


def page_bytes(text):
    """The bytes that the page's text stands for; raises on a character that no byte gives."""
    return bytes(BYTE_OF[ord(c)] for c in text)


def difference(expected, actual):
    lines = difflib.diff_bytes(difflib.unified_diff, expected.splitlines(True), actual.splitlines(True),
                               b"command line", b"page")
    return b"".join(lines).decode("utf-8", "backslashreplace")


class Browser:
    """One headless Chromium with the page open, its time zone that of tz."""

    def __init__(self, page, tz="UTC", javascript=True, width=1280, height=1800):
        self.profile = tempfile.mkdtemp(prefix="zoocheck-chromium-")
        options = Options()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        for argument in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync", "--user-data-dir=" + self.profile,
                         "--window-size=%d,%d" % (width, height)]:
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium refuses to start as root with its sandbox
        if not javascript:
            options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
        service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver", env=dict(os.environ, TZ=tz))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.get(Path(page).resolve().as_uri())
        if javascript:
            self.wait_for("ready")

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, state):
        try:
            WebDriverWait(self.driver, WAIT_SECONDS).until(lambda d: self.js("return document.body.dataset.state") == state)
        except TimeoutException:
            raise AssertionError("the page did not reach state %r (it is %r; status: %r)" % (
                state, self.js("return document.body.dataset.state"), self.js(
                    "return document.getElementById('status').textContent")))

    def give(self, paths, input_id="file-input"):
        """Chooses the files (or the folder) in the picker and waits for the check to end."""
        self.js("document.body.dataset.state = 'given'")
        self.driver.find_element(By.ID, input_id).send_keys("\n".join(str(p) for p in paths))
        self.wait_for("done")

    def set_compact(self, compact):
        box = self.driver.find_element(By.ID, "compact")
        if box.is_selected() != compact:
            self.js("document.body.dataset.state = 'given'")
            box.click()
            self.wait_for("done")

    def report(self):
        return page_bytes(self.js("return document.getElementById('report').textContent"))

    def cards(self):
        return self.js("return [...document.querySelectorAll('#cards .card')].map(c => c.dataset.path)")

    def choose_card(self, index):
        self.driver.find_elements(By.CSS_SELECTOR, "#cards .card button")[index].click()

    def findings(self):
        return self.js("""return [...document.querySelectorAll('#findings .finding')].map(f => ({
            severity: f.dataset.severity, line: Number(f.dataset.line), rule: f.dataset.rule || null,
            text: f.querySelector('.text').textContent}))""")

    def problems(self):
        return self.js("return [...document.querySelectorAll('#problems li')].map(li => li.textContent)")


def dated_copy(source, into):
    """A copy of the folder source at into, its files dated as the golden runner dates them."""
    shutil.copytree(source, into, symlinks=True)
    for directory, folders, files in os.walk(into):
        for name in folders + files:
            os.utime(os.path.join(directory, name), (CASE_TIME, CASE_TIME))
    os.utime(into, (CASE_TIME, CASE_TIME))
    return into


def command_line(executable, arguments, cwd):
    done = subprocess.run([str(Path(executable).resolve())] + [os.fsencode(a) for a in arguments], cwd=cwd,
                          env=dict(os.environ, TZ="UTC"), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=120)
    return done.stdout


def single_file_cases():
    """(name, compact, animal file, info file or None) of every case that checks one animal file."""
    cases = []
    for case in sorted(p for p in CASES.iterdir() if p.is_dir()):
        args = (case / "args").read_bytes().split(b"\n")
        if args and args[-1] == b"":
            args.pop()
        args = [os.fsdecode(a) for a in args]
        compact = len(args) >= 2 and args[0] == "-c"
        files = args[1:] if compact else args
        if len(files) == 2 and files[0].lower().endswith(".txt") and files[1].lower().endswith((".ai", ".uca")):
            files.reverse()  # the command line takes an animal file given after its info text so too
        status = case / "status"
        if status.is_file() and status.read_text().strip() != "0":
            continue  # a run that fails, such as a ZIP archive given as the animal file
        if not files or len(files) > 2 or not (case / files[0]).is_file():
            continue
        info = files[1] if len(files) == 2 else None
        cases.append((case.name, compact, files[0], info))
    return cases


# ---- The checks. Each raises AssertionError with what is wrong. ----

def check_golden_cases(options, browser, work):
    """Every single-file case, normal and compact, against the command line's bytes."""
    failures = []
    cases = single_file_cases()
    if len(cases) < 30:
        failures.append("only %d single-file cases found in %s" % (len(cases), CASES))
    for name, _, animal, info in cases:
        folder = dated_copy(CASES / name, work / name)
        given = [folder / animal]
        arguments = [animal]
        if info is not None:
            arguments.append(info)
            if (folder / info).is_file():
                # The page takes a .txt as the info text; the command line takes any file, and never
                # prints its name.
                text = info if info.lower().endswith(".txt") else info + ".txt"
                if text != info:
                    shutil.copy2(folder / info, folder / text)
                given.append(folder / text)
        browser.set_compact(False)
        browser.give(given)
        for compact in (False, True):
            browser.set_compact(compact)
            expected = command_line(options.zoocheck, (["-c"] if compact else []) + arguments, folder)
            actual = browser.report()
            if actual != expected:
                failures.append("%s%s: the report differs\n%s" % (name, " (compact)" if compact else "",
                                                                  difference(expected, actual)))
    if failures:
        raise AssertionError("\n".join(failures))


def run_zoolint(options, arguments, cwd):
    return subprocess.run([str(Path(options.zoolint).resolve())] + [os.fsencode(a) for a in arguments], cwd=cwd,
                          env=dict(os.environ, TZ="UTC"), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=120).stdout


def lint_findings(options, path, cwd):
    """zoolint's findings of path, by file: {path: [{severity, line, rule, text}]}, from its JSON output."""
    found = {}
    for file in json.loads(run_zoolint(options, ["--format", "json", path], cwd))["files"]:
        found[file["path"]] = [{"severity": g["severity"], "line": g["line"], "text": g["text"], "rule": g["rule"]}
                               for g in file["findings"]]
    return found


def page_findings(browser):
    """The page's findings of every card, by its path, and each card's report."""
    found, reports = {}, {}
    for index, path in enumerate(browser.cards()):
        browser.choose_card(index)
        found[path] = browser.findings()
        reports[path] = browser.report()
    return found, reports


def same_findings(expected, actual):
    """Failure texts unless the findings by file are the same (the page lists them by severity). zoolint
    calls an Efficiency message a note and gives a finding about the whole file line 1; the page says
    efficiency and line 0."""
    def key(finding):
        return ["error", "warning", "note"].index(finding["severity"])
    def as_zoolint(finding):
        return dict(finding, severity="note" if finding["severity"] == "efficiency" else finding["severity"],
                    line=finding["line"] or 1)
    actual = {path: [as_zoolint(finding) for finding in findings] for path, findings in actual.items()}
    failures = []
    if sorted(expected) != sorted(actual):
        failures.append("files: zoolint %r, page %r" % (sorted(expected), sorted(actual)))
    for path in sorted(set(expected) & set(actual)):
        if sorted(expected[path], key=key) != actual[path]:
            failures.append("%s: zoolint %r, page %r" % (path, expected[path], actual[path]))
    return failures


def check_folder(options, browser, work):
    """A mod folder chosen with the folder picker: zoolint's findings, zoocheck's reports. An .ai file
    emptied of its settings is an animal file to both."""
    case = LINT_CASES / "folder_with_animals_and_scenery" / "files"
    top = dated_copy(case, work / "folder")
    emptied = top / "mod" / "animals" / "emptied.ai"
    emptied.write_bytes(b"; every setting taken out for now\r\n")
    os.utime(emptied, (CASE_TIME, CASE_TIME))
    browser.set_compact(False)
    browser.give([top / "mod"], "folder-input")
    found, reports = page_findings(browser)
    failures = same_findings(lint_findings(options, "mod", top), found)
    infos = {"mod/animals/wolf.uca": "mod/animals/WOLF.TXT"}
    for path, report in reports.items():
        expected = command_line(options.zoocheck, [path] + ([infos[path]] if path in infos else []), top)
        if report != expected:
            failures.append("%s: the report differs\n%s" % (path, difference(expected, report)))
    skipped = browser.js("return [...document.querySelectorAll('#problems .skipped')].map(li => li.textContent)")
    if not any("mod/scenery/fence.ai" in text for text in skipped):
        failures.append("fence.ai, which configures no animal, is not listed as skipped: %r" % skipped)
    if failures:
        raise AssertionError("\n".join(failures))


def zip_folder(archive, folder):
    """Packs the files below folder into archive as the lint cases' setup does (deflated)."""
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as packed:
        for directory, folders, files in sorted(os.walk(folder)):
            folders.sort()
            for name in sorted(files):
                path = Path(directory) / name
                info = zipfile.ZipInfo(path.relative_to(folder).as_posix(), (2022, 10, 29, 14, 3, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                packed.writestr(info, path.read_bytes())


def check_archive(options, browser, work):
    """A .ztd archive: zoolint's findings and its reports (zoolint --report)."""
    top = work / "archive"
    top.mkdir()
    zip_folder(top / "mod.ztd", LINT_CASES / "archive_with_animals_and_scenery" / "files" / "modsrc")
    browser.set_compact(False)
    browser.give([top / "mod.ztd"])
    found, reports = page_findings(browser)
    failures = same_findings(lint_findings(options, "mod.ztd", top), found)
    for path, report in reports.items():
        if report not in run_zoolint(options, ["--report", "mod.ztd"], top):
            failures.append("%s: the report is not one of zoolint --report's:\n%s" % (
                path, report.decode("utf-8", "backslashreplace")))
    if failures:
        raise AssertionError("\n".join(failures))


def damaged_entries_archive(archive, source):
    """An archive of three copies of the animal file source: good.uca as it is, crc.uca stored with a
    byte changed (its checksum no longer matches) and short.uca deflated, stating one byte less than it
    inflates to."""
    animal = source.read_bytes()
    with zipfile.ZipFile(archive, "w") as packed:
        for name, method in [("good.uca", zipfile.ZIP_DEFLATED), ("crc.uca", zipfile.ZIP_STORED),
                             ("short.uca", zipfile.ZIP_DEFLATED)]:
            info = zipfile.ZipInfo(name, (2022, 10, 29, 14, 3, 0))
            info.compress_type = method
            packed.writestr(info, animal)
    data = bytearray(archive.read_bytes())
    local = data.find(b"crc.uca") - 30  # the first mention is the local header's
    data[local + 30 + len("crc.uca") + 10] ^= 0x20
    for at, size_field in [(data.find(b"short.uca") - 30, 22), (data.rfind(b"short.uca") - 46, 24)]:
        size = int.from_bytes(data[at + size_field:at + size_field + 4], "little")
        data[at + size_field:at + size_field + 4] = (size - 1).to_bytes(4, "little")
    archive.write_bytes(bytes(data))


def check_damaged_entries(options, browser, work):
    """Entries that cannot be read are told with zoolint's reasons, and the others are still checked."""
    damaged_entries_archive(work / "mod.ztd", LINT_CASES / "unreadable_path" / "files" / "wolf.uca")
    browser.give([work / "mod.ztd"])
    failures = []
    if browser.cards() != ["mod.ztd/good.uca"]:
        failures.append("the cards are %r, not just mod.ztd/good.uca" % browser.cards())
    done = subprocess.run([str(Path(options.zoolint).resolve()), "mod.ztd"], cwd=work, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    problems = browser.problems()
    for name in ["crc.uca", "short.uca"]:
        said = "zoolint: mod.ztd/" + name + ": cannot be read: "
        reasons = [line[len(said):] for line in done.stderr.decode().splitlines() if line.startswith(said)]
        if len(reasons) != 1:
            failures.append("zoolint gives no one reason for %s: %r" % (name, done.stderr))
        elif not any(text.startswith("mod.ztd/" + name + " could not be read: " + reasons[0]) for text in problems):
            failures.append("no message that mod.ztd/%s could not be read because %r among %r" % (
                name, reasons[0], problems))
    if failures:
        raise AssertionError("\n".join(failures))


def check_zip_with_ztd_inside(options, browser, work):
    """A .zip is read as zoolint reads it: its files and those of the .ztd archives inside it, one level
    down, with the same names, findings and reasons."""
    case = LINT_CASES / "zip_with_ztd_inside" / "files"
    top = work / "shipped"
    shutil.copytree(case / "modsrc", top / "modsrc")
    zip_folder(top / "modsrc" / "animals.ztd", case / "innersrc")
    zip_folder(top / "mod.zip", top / "modsrc")
    browser.set_compact(False)
    browser.give([top / "mod.zip"])
    found, _ = page_findings(browser)
    failures = same_findings(lint_findings(options, "mod.zip", top), found)
    if "mod.zip/animals.ztd/animals/tiger.uca" not in found:
        failures.append("no card for the file inside the .ztd inside the .zip: %r" % sorted(found))
    problems = browser.problems()
    if not any(text.startswith("mod.zip/damaged.ztd could not be opened as an archive") for text in problems):
        failures.append("the damaged .ztd inside the .zip is not named: %r" % problems)
    if failures:
        raise AssertionError("\n".join(failures))


def check_named_file_that_configures_no_animal(options, browser, work):
    """An .ai given by name that configures no animal is skipped as zoolint skips it: a card that says so
    with zoolint's reason and lists no findings, whose report is still zoocheck's."""
    top = dated_copy(LINT_CASES / "folder_with_animals_and_scenery" / "files" / "mod" / "scenery", work / "named")
    browser.set_compact(False)
    browser.give([top / "fence.ai"])
    failures = []
    done = subprocess.run([str(Path(options.zoolint).resolve()), "fence.ai"], cwd=top, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    said = [line.split(": skipped: ", 1)[1] for line in done.stderr.decode().splitlines() if ": skipped: " in line]
    if done.returncode != 3 or len(said) != 1:
        failures.append("zoolint does not skip the named fence.ai alone: %r" % done.stderr)
    cards = browser.js("return [...document.querySelectorAll('#cards li')].map(li => [li.className, li.textContent])")
    if len(cards) != 1 or "skipped" not in cards[0][0].split() or not said or said[0] not in cards[0][1]:
        failures.append("no one skipped card with zoolint's reason %r: %r" % (said, cards))
    browser.choose_card(0)
    if browser.findings():
        failures.append("the skipped card lists findings: %r" % browser.findings())
    expected = command_line(options.zoocheck, ["fence.ai"], top)
    if browser.report() != expected:
        failures.append("the report differs\n" + difference(expected, browser.report()))
    if failures:
        raise AssertionError("\n".join(failures))


def check_text_not_what_it_seems(options, browser, work):
    """Files saved as UTF-16 are named with zoolint's reason and get no card; a file that begins with
    UTF-8's byte order mark gets zoolint's findings, its note among them."""
    top = work / "text-kinds"
    shutil.copytree(LINT_CASES / "text_saved_as_utf16_or_with_a_mark" / "files" / "mod", top / "mod")
    browser.set_compact(False)
    browser.give([top / "mod"], "folder-input")
    found, _ = page_findings(browser)
    failures = same_findings(lint_findings(options, "mod", top), found)
    done = subprocess.run([str(Path(options.zoolint).resolve()), "mod"], cwd=top, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    said = [line[len("zoolint: "):] for line in done.stderr.decode().splitlines() if ": cannot be checked: " in line]
    if len(said) != 2:
        failures.append("zoolint does not name the two UTF-16 files: %r" % done.stderr)
    problems = browser.problems()
    for line in said:
        path, reason = line.split(": ", 1)
        if path + " " + reason + "." not in problems:
            failures.append("no message %r among %r" % (path + " " + reason + ".", problems))
    if failures:
        raise AssertionError("\n".join(failures))


def check_plain_errors(options, browser, work):
    """A file that is not an animal, a damaged archive and a file too big are told in plain words."""
    folder = work / "errors"
    folder.mkdir()
    (folder / "icon.bmp").write_bytes(b"BM\0\0")
    (folder / "broken.ztd").write_bytes(b"PK\3\4 this is not a whole archive")
    with open(folder / "huge.uca", "wb") as huge:
        huge.truncate(64 * 1024 * 1024 + 1)  # one byte past the limit, without writing it
    browser.give([folder / "icon.bmp", folder / "broken.ztd", folder / "huge.uca"])
    problems = browser.problems()
    expected = [("icon.bmp", "is not an animal file"), ("broken.ztd", "could not be opened"),
                ("huge.uca", "too big to check")]
    failures = ["no message %r about %s among %r" % (words, name, problems) for name, words in expected
                if not any(name in text and words in text for text in problems)]
    if browser.cards():
        failures.append("cards were shown for files that could not be checked: %r" % browser.cards())
    if failures:
        raise AssertionError("\n".join(failures))


def check_finding_leads_to_its_line(options, browser, work):
    """Choosing a finding with the keyboard moves to its line of the file, which is marked."""
    browser.give([ROOT / "examples" / "bengal_tiger.ai"])
    button = browser.driver.find_element(By.CSS_SELECTOR, "#findings .finding button")
    line = browser.js("return arguments[0].closest('.finding').dataset.line", button)
    button.send_keys(Keys.ENTER)
    active = browser.js("return document.activeElement.id")
    marked = browser.js("return document.getElementById('line-' + arguments[0]).classList.contains('marked')", line)
    if active != "line-" + line or not marked:
        raise AssertionError("after choosing the finding of line %s the focus is on %r (marked: %r)" % (
            line, active, marked))


def check_preview_shows_markup_as_text(options, browser, work):
    """An info text holding HTML and a script link is shown as text in the preview, never run."""
    (work / "animal.ai").write_bytes((ROOT / "examples" / "bengal_tiger.ai").read_bytes())
    (work / "animal.txt").write_bytes(b"<img src=x onerror=document.title=1>\n[url=javascript:void(2)]go[/url]\n"
                                      b"[url=http://a.io/]site[/url]\n")
    title = browser.js("return document.title")
    browser.give([work / "animal.ai", work / "animal.txt"])
    state = browser.js("""const p = document.getElementById('preview');
        return {images: p.querySelectorAll('img').length, title: document.title, text: p.textContent,
                links: [...p.querySelectorAll('a')].map(a => a.getAttribute('href'))}""")
    failures = []
    if state["images"] or state["title"] != title:
        failures.append("the info text's HTML was run: %r" % state)
    if "<img src=x onerror=document.title=1>" not in state["text"]:
        failures.append("the info text's HTML is not shown as text: %r" % state["text"][:400])
    if state["links"] != [None, "http://a.io/"]:
        failures.append("the preview's links are %r, not an inert one and the web address" % state["links"])
    if failures:
        raise AssertionError("\n".join(failures))


def check_keyboard_reaches_the_controls(options, browser, work):
    """Tab from the top of the page reaches the file picker, the folder picker and the compact switch,
    in that order."""
    browser.driver.get(browser.driver.current_url)
    browser.wait_for("ready")
    reached = []
    for _ in range(10):
        ActionChains(browser.driver).send_keys(Keys.TAB).perform()
        reached.append(browser.js("return document.activeElement.id || document.activeElement.tagName"))
    wanted = ["file-input", "folder-input", "compact"]
    order = [name for name in reached if name in wanted]
    if order[:3] != wanted:
        raise AssertionError("Tab reaches %r" % reached)


def check_rule_links(options, browser, work):
    """Every finding's rule id leads to the rule's explanation in the page, the page of docs/rules where
    there is one."""
    browser.give([ROOT / "examples" / "bengal_tiger.ai"])
    failures = []
    links = browser.js("""return [...document.querySelectorAll('#findings .finding')].map(f => {
        const a = f.querySelector('a.rule-link'); return a ? a.getAttribute('href') : null; })""")
    if not links or None in links:
        failures.append("findings without a rule link: %r" % links)
    pages = sorted((ROOT / "docs" / "rules").glob("ZT[0-9][0-9][0-9].md"))
    for page in pages:
        title = page.read_text(encoding="utf-8").splitlines()[0][2:].strip()
        shown = browser.js("const a = document.getElementById('rule-' + arguments[0]); return a && a.textContent",
                           page.stem)
        if not shown or title not in shown:
            failures.append("the page's explanation of %s does not hold its title %r" % (page.stem, title))
    link = browser.driver.find_element(By.CSS_SELECTOR, "#findings .finding a.rule-link")
    target = link.get_attribute("href").split("#")[1]
    link.send_keys(Keys.ENTER)
    seen = browser.js("""const t = document.getElementById(arguments[0]); const r = t.getBoundingClientRect();
        return document.getElementById('rule-list').open && location.hash === '#' + arguments[0] &&
               r.height > 0 && r.top < window.innerHeight && r.bottom > 0""", target)
    if not seen:
        failures.append("following the rule link %s does not show the rule's explanation" % target)
    browser.js("history.replaceState(null, '', location.pathname); window.scrollTo(0, 0)")
    if failures:
        raise AssertionError("\n".join(failures))


def check_example_and_screenshots(options, browser, work):
    """The bundled example with its info text: the command line's report, the preview as the forum
    shows it, a screenshot, and at 200% zoom no sideways scrolling."""
    folder = dated_copy(ROOT / "examples", work / "example")
    browser.set_compact(False)
    browser.give([folder / "bengal_tiger.ai", folder / "bengal_tiger.txt"])
    failures = []
    expected = command_line(options.zoocheck, ["bengal_tiger.ai", "bengal_tiger.txt"], folder)
    if browser.report() != expected:
        failures.append("the report differs\n" + difference(expected, browser.report()))
    preview = browser.js("return document.getElementById('preview').textContent")
    untagged = browser.js("return document.getElementById('report').textContent").replace("[b]", "").replace(
        "[/b]", "").replace("[u]", "").replace("[/u]", "").replace("[i]", "").replace("[/i]", "")
    if preview != untagged:
        failures.append("the preview's text is not the report's without its tags")
    if not browser.js("return !!document.querySelector('#preview strong')"):
        failures.append("the preview shows no bold text")
    shots = Path(options.screenshots)
    browser.js("window.scrollTo(0, 0)")
    browser.driver.save_screenshot(str(shots / "zoocheck-page.png"))
    # 200% zoom: a 1280-pixel window shows the page 640 CSS pixels wide, each two device pixels.
    browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 640, "height": 900, "deviceScaleFactor": 2, "mobile": False})
    try:
        browser.js("window.scrollTo(0, 0)")
        overflow = browser.js("return document.documentElement.scrollWidth - document.documentElement.clientWidth")
        browser.driver.save_screenshot(str(shots / "zoocheck-page-200.png"))
    finally:
        browser.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    if overflow > 0:
        failures.append("at 200%% zoom the page is %d pixels wider than the window" % overflow)
    if failures:
        raise AssertionError("\n".join(failures))


def check_time_zone(options, work):
    """The date in the header is the file's time in the browser's time zone."""
    folder = dated_copy(CASES / "empty_file", work / "tokyo")
    browser = Browser(options.page, tz="Asia/Tokyo")
    try:
        browser.give([folder / "animal.ai"])
        report = browser.report()
    finally:
        browser.close()
    if b"\nanimal.ai date: Sat Oct 29 23:03:00 2022\n" not in report:
        raise AssertionError("no Tokyo time in the header:\n" + report.decode("utf-8", "backslashreplace")[:300])


def check_noscript(options, work):
    """Without JavaScript the page says what it needs."""
    browser = Browser(options.page, javascript=False)
    try:
        text = browser.driver.find_element(By.TAG_NAME, "body").text
    finally:
        browser.close()
    if "needs JavaScript" not in text:
        raise AssertionError("no noscript message in: " + text[:300])


def check_config_given_with_the_files(options, browser, work):
    """A zoolint.toml chosen with loose files holds for them as it does for zoolint in their folder; one that
    cannot be read is named on the card, and the findings are shown without it."""
    top = work / "loose"
    (top / ".git").mkdir(parents=True)  # no config above the scratch folder counts for zoolint
    animal = top / "bear.uca"
    shutil.copy2(CASES / "lines_ending_in_cr_cr_lf" / "animal.ai", animal)
    config = top / "zoolint.toml"
    failures = []
    for text, notice in [('ignore = ["ZT213", "ZT228", "ZT452"]\n', None), ('ignore = ["ZT999"]\n', "'ZT999' is not a rule")]:
        config.write_text(text)
        browser.set_compact(False)
        browser.give([animal, config])
        found, _ = page_findings(browser)
        if notice is not None:
            config.unlink()  # the page's findings are zoolint's without the config
        failures += same_findings(lint_findings(options, animal.name, top), found)
        notices = browser.js("return [...document.querySelectorAll('#notices li')].map(li => li.textContent)")
        if notice is not None and not any(notice in line for line in notices):
            failures.append("no notice names the config's problem: %r" % notices)
        if any("zoolint.toml" in line for line in browser.problems()):
            failures.append("the zoolint.toml is listed as a problem: %r" % browser.problems())
    if failures:
        raise AssertionError("\n".join(failures))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--zoocheck", required=True, help="the command line checker to compare with")
    parser.add_argument("--zoolint", required=True)
    parser.add_argument("--screenshots", required=True, help="the folder for the screenshots")
    options = parser.parse_args()

    shared = [check_golden_cases, check_folder, check_archive, check_damaged_entries, check_zip_with_ztd_inside,
              check_text_not_what_it_seems, check_named_file_that_configures_no_animal,
              check_plain_errors,
              check_preview_shows_markup_as_text, check_keyboard_reaches_the_controls, check_finding_leads_to_its_line, check_rule_links, check_example_and_screenshots,
              check_config_given_with_the_files]
    alone = [check_time_zone, check_noscript]
    counts = {"ok": 0, "fail": 0}

    def report(name, error):
        counts["fail" if error else "ok"] += 1
        print(("FAIL " if error else "ok   ") + name, flush=True)
        if error:
            print("    " + error.rstrip("\n").replace("\n", "\n    "), flush=True)

    with tempfile.TemporaryDirectory(prefix="zoocheck-page-") as root:
        browser = Browser(options.page)
        try:
            for check in shared:
                work = Path(root) / check.__name__
                work.mkdir()
                try:
                    check(options, browser, work)
                    report(check.__name__, None)
                except Exception as error:  # a failed check must not stop the others
                    report(check.__name__, str(error) if isinstance(error, AssertionError) else traceback.format_exc())
            # Whatever the checks did, the page must not have written an error to the console.
            severe = [entry["message"] for entry in browser.driver.get_log("browser") if entry.get("level") == "SEVERE"]
            report("console_is_clean", "\n".join(severe) if severe else None)
            # Nor fetched anything: the page is one file that works offline.
            fetched = [name for name in browser.js("return performance.getEntriesByType('resource').map(e => e.name)")
                       if not name.startswith("data:")]
            report("nothing_fetched", "the page fetched %r" % fetched if fetched else None)
        finally:
            browser.close()
        for check in alone:
            work = Path(root) / check.__name__
            work.mkdir()
            try:
                check(options, work)
                report(check.__name__, None)
            except Exception as error:
                report(check.__name__, str(error) if isinstance(error, AssertionError) else traceback.format_exc())
    print("%d passed, %d failed" % (counts["ok"], counts["fail"]))
    return 1 if counts["fail"] else 0


if __name__ == "__main__":
    sys.exit(main())
