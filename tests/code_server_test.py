#!/usr/bin/env python3
"""Runs the VS Code extension inside real VS Code (code-server, served on 127.0.0.1 and driven with
headless Chromium) and checks what a modder sees there.

- The example animal opened shows in the Problems panel the findings of `zoolint --format json` (rule,
  line, severity), and a screenshot of the panel is left in the build folder.
- A hover on an object id shows the object's name.
- A quick fix and a "Suppress ... on this line" action, applied, each remove exactly their finding:
  afterwards the panel shows zoolint's findings of the file as saved, one fewer.
- A zoolint.toml beside a file is obeyed.
- The command "zoolint: Show the forum report" opens zoocheck's report in a read-only editor, and
  "Copy for the forum" copies the bytes that zoocheck prints (each decoded as Windows-1252); the same
  for "Show the compact forum report" and `zoocheck -c`.

    code_server_test.py --code-server CODE_SERVER --vsix VSIX --zoolint ZOOLINT --zoocheck ZOOCHECK \\
        --screenshots FOLDER

Each run has a HOME, a user data folder and an extensions folder of its own. The last line is
"N passed, N failed".
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "web"))
from browsers import Chromium  # noqa: E402  (web/browsers.py)
from windows_1252 import report_bytes  # noqa: E402  (web/windows_1252.py)

WAIT_SECONDS = 60  # a hang guard; VS Code starts in seconds
SEVERITIES = {"error": "Error", "warning": "Warning", "note": "Info"}
SETTINGS = {
    "workbench.startupEditor": "none", "security.workspace.trust.enabled": False,
    "telemetry.telemetryLevel": "off", "extensions.autoUpdate": False, "extensions.autoCheckUpdates": False,
    "update.mode": "none", "workbench.tips.enabled": False, "workbench.enableExperiments": False,
    "chat.disableAIFeatures": True, "files.autoSave": "off", "editor.hover.delay": 100,
    # The panel beside the editors, as tall as the window: the Problems panel draws only the rows it shows.
    "workbench.panel.defaultLocation": "right",
}


def wait_until(what, probe, seconds=WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


class CodeServer:
    """code-server with the extension installed, in a home of its own, serving folder."""

    def __init__(self, binary, vsix, folder):
        self.home = Path(tempfile.mkdtemp(prefix="zoolint-code-server-"))
        self.data = self.home / "data"
        self.extensions = self.home / "extensions"
        (self.data / "User").mkdir(parents=True)
        (self.data / "User" / "settings.json").write_text(json.dumps(SETTINGS))
        self.env = dict(os.environ, HOME=str(self.home), TZ="UTC", XDG_CONFIG_HOME=str(self.home / "config"),
                        XDG_DATA_HOME=str(self.home / "share"), XDG_CACHE_HOME=str(self.home / "cache"))
        common = ["--user-data-dir", str(self.data), "--extensions-dir", str(self.extensions)]
        installed = subprocess.run([binary] + common + ["--install-extension", str(vsix)], env=self.env,
                                   stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
        if installed.returncode != 0 or "successfully installed" not in installed.stdout:
            raise AssertionError("the extension was not installed: %s%s" % (installed.stdout, installed.stderr))
        self.process = subprocess.Popen(
            [binary] + common + ["--bind-addr", "127.0.0.1:0", "--auth", "none", "--disable-telemetry",
                                 "--disable-update-check", "--disable-workspace-trust", str(folder)],
            env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            start_new_session=True)
        self.log = []
        found = threading.Event()

        def drain():
            for raw in self.process.stdout:
                line = raw.decode("utf-8", "replace")
                self.log.append(line)
                match = re.search(r"HTTP server listening on (http://127\.0\.0\.1:\d+)/", line)
                if match:
                    self.url = match.group(1)
                    found.set()
        threading.Thread(target=drain, daemon=True).start()
        if not found.wait(WAIT_SECONDS):
            self.close()
            raise AssertionError("code-server did not start: " + "".join(self.log[-20:]))

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)  # code-server and the processes it started
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(timeout=20)
        shutil.rmtree(self.home, ignore_errors=True)


class Workbench:
    """VS Code's workbench in headless Chromium, in a tall window (the Problems panel lists only the rows
    it shows)."""

    def __init__(self, server, folder):
        self.browser = Chromium(width=1600, height=2400)
        self.driver = self.browser.driver
        origin = server.url
        self.browser.cdp("Browser.grantPermissions", {"origin": origin,
                                                      "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.driver.get("%s/?folder=%s" % (origin, folder))
        wait_until("the workbench", lambda: self.js("return !!document.querySelector('.monaco-workbench .part.editor')"))
        time.sleep(2)  # the workbench restores its layout and starts the extension host

    def close(self):
        self.browser.close()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def keys(self, *keys, modifiers=()):
        from selenium.webdriver.common.action_chains import ActionChains
        chain = ActionChains(self.driver)
        for modifier in modifiers:
            chain.key_down(modifier)
        for key in keys:
            chain.send_keys(key)
        for modifier in reversed(modifiers):
            chain.key_up(modifier)
        chain.perform()

    def ctrl(self, key, shift=False):
        from selenium.webdriver.common.keys import Keys
        self.keys(key, modifiers=(Keys.CONTROL, Keys.SHIFT) if shift else (Keys.CONTROL,))

    def enter(self):
        from selenium.webdriver.common.keys import Keys
        self.keys(Keys.ENTER)

    def open_file(self, relative):
        self.ctrl("p")
        wait_until("quick open", lambda: self.js("return !!document.querySelector('.quick-input-widget:not([style*=\"display: none\"]) input')"))
        self.keys(relative)
        time.sleep(0.8)
        self.enter()
        name = Path(relative).name
        wait_until("the editor of " + relative, lambda: self.js(
            "const t = document.querySelector('.editor-group-container.active .tab.active'); "
            "return t && (t.getAttribute('aria-label') || '').startsWith(arguments[0])", name))

    def command(self, title):
        from selenium.webdriver.common.keys import Keys
        self.keys(Keys.F1)
        wait_until("the command palette", lambda: self.js("return !!document.querySelector('.quick-input-widget input')"))
        self.keys(title)
        # The palette's matching is fuzzy: move to the row whose label is the title itself.
        labels = wait_until("the command " + title, lambda: self.js(
            "return [...document.querySelectorAll('.quick-input-list .monaco-list-row')].map(r => "
            "[(r.getAttribute('aria-label') || '').split(',')[0].trim(), r.classList.contains('focused')])"))
        names = [label for label, _ in labels]
        if title not in names:
            raise AssertionError("no command %r in the palette among %r" % (title, names))
        at = next((i for i, (_, focused) in enumerate(labels) if focused), 0)
        for _ in range(abs(names.index(title) - at)):
            self.keys(Keys.ARROW_DOWN if names.index(title) > at else Keys.ARROW_UP)
        self.enter()

    def go_to(self, line, column=1):
        self.ctrl("g")
        time.sleep(0.5)
        self.keys("%d:%d" % (line, column))
        time.sleep(0.3)
        self.enter()
        time.sleep(0.3)

    def problems(self, relative):
        """The rows of the Problems panel under the file relative (to the folder opened): (rule, line,
        severity) each, sorted."""
        rows = self.js("""return [...document.querySelectorAll('.markers-panel .monaco-list-row')].map(r => [
            r.getAttribute('aria-label') || '', r.innerText])""")
        wanted = (Path(relative).name, str(Path(relative).parent))
        found = []
        current = None
        for label, text in rows:
            resource = re.match(r"\d+ problems? in file (.+) of folder (.+)$", label)
            if resource:
                current = (resource.group(1), resource.group(2))
                continue
            where = re.search(r"\[Ln (\d+), Col \d+\]", text)
            rule = re.search(r"\b(ZT\d{3})\b", text)
            if where and rule and current == wanted:
                found.append((rule.group(1), int(where.group(1)), label.split(":", 1)[0]))
        return sorted(found)

    def show_problems(self):
        if not self.js("return !!document.querySelector('.markers-panel')"):
            self.ctrl("m", shift=True)
        wait_until("the Problems panel", lambda: self.js("return !!document.querySelector('.markers-panel')"))

    def problems_settled(self, relative, expected):
        """The panel's rows of the file once they are expected (or what they are after the wait)."""
        try:
            wait_until("the problems of " + relative, lambda: self.problems(relative) == expected, 20)
        except AssertionError:
            pass
        return self.problems(relative)

    def code_action(self, title_start):
        """Opens the code actions of the cursor's line and applies the first whose title starts so."""
        self.ctrl(".")
        wait_until("the code actions", lambda: self.js("return document.querySelectorAll('.action-widget .monaco-list-row').length"))
        from selenium.webdriver.common.keys import Keys
        # The actions (group headings are rows too, which the keys pass over), and the one in focus.
        rows = self.js("""return [...document.querySelectorAll('.action-widget .monaco-list-row.action')].map(r => [
            (r.getAttribute('aria-label') || r.innerText).trim(), r.classList.contains('focused')])""")
        titles = [title for title, _ in rows]
        index = next((i for i, t in enumerate(titles) if t.startswith(title_start)), None)
        if index is None:
            raise AssertionError("no code action %r among %r" % (title_start, titles))
        at = next((i for i, (_, focused) in enumerate(rows) if focused), 0)
        for _ in range(abs(index - at)):
            self.keys(Keys.ARROW_DOWN if index > at else Keys.ARROW_UP)
        chosen = self.js("const r = document.querySelector('.action-widget .monaco-list-row.action.focused'); "
                         "return r && (r.getAttribute('aria-label') || r.innerText).trim()")
        if chosen != titles[index]:
            raise AssertionError("the code action in focus is %r, not %r" % (chosen, titles[index]))
        self.enter()
        time.sleep(0.5)

    def save(self):
        self.ctrl("s")
        time.sleep(1)

    def clipboard(self):
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1]; navigator.clipboard.readText().then(done, e => done('!' + e))")


def lint(options, path):
    """zoolint's findings of path, as the panel shows them: (rule, line, severity), sorted."""
    done = subprocess.run([options.zoolint, "--format", "json", "--fail-on", "never", path.name], cwd=path.parent,
                          capture_output=True, timeout=60)
    files = json.loads(done.stdout)["files"]
    return sorted((f["rule"], f["line"] or 1, SEVERITIES[f["severity"]]) for f in files[0]["findings"]) if files else []


def server_offers_report(zoolint):
    """Whether the language server lists zoolint.showReport among its commands."""
    body = json.dumps({"jsonrpc": "2.0", "id": 1, "method": "initialize",
                       "params": {"processId": None, "rootUri": None, "capabilities": {}}}).encode()
    message = b"Content-Length: %d\r\n\r\n%s" % (len(body), body)
    exit_body = json.dumps({"jsonrpc": "2.0", "method": "exit"}).encode()
    message += b"Content-Length: %d\r\n\r\n%s" % (len(exit_body), exit_body)
    done = subprocess.run([zoolint, "--lsp"], input=message, capture_output=True, timeout=30)
    return b'"zoolint.showReport"' in done.stdout


# ---- The checks. Each raises AssertionError with what is wrong. ----

def check_diagnostics(options, bench, folder):
    bench.open_file("bengal_tiger.ai")
    bench.show_problems()
    expected = lint(options, folder / "bengal_tiger.ai")
    shown = bench.problems_settled("bengal_tiger.ai", expected)
    bench.driver.save_screenshot(str(Path(options.screenshots) / "code-server-problems.png"))
    if shown != expected:
        raise AssertionError("the Problems panel shows %r,\nzoolint finds %r" % (shown, expected))


def check_hover(options, bench, folder):
    bench.open_file("bengal_tiger.ai")
    lines = (folder / "bengal_tiger.ai").read_text(encoding="latin-1").splitlines()
    line = next(n for n, text in enumerate(lines, 1) if text.strip() == "v = 8100")
    bench.go_to(line, 6)
    from selenium.webdriver.common.keys import Keys
    bench.keys("k", modifiers=(Keys.CONTROL,))
    bench.keys("i", modifiers=(Keys.CONTROL,))
    text = wait_until("the hover", lambda: bench.js(
        "const h = [...document.querySelectorAll('.monaco-hover')].find(e => e.offsetParent); return h && h.innerText"))
    bench.keys(Keys.ESCAPE)
    if "8100: " not in text:
        raise AssertionError("the hover on 8100 says %r" % text)


def applied(options, bench, folder, name, line, title, rule):
    """Applies the code action title at line of name and checks that exactly the finding of rule there is
    gone: the panel shows zoolint's findings of the saved file, one of rule fewer."""
    bench.open_file(name)
    before = lint(options, folder / name)
    bench.go_to(line)
    bench.code_action(title)
    bench.save()
    after = lint(options, folder / name)
    shown = bench.problems_settled(name, after)
    failures = []
    if len(after) != len(before) - 1 or [r for r, _, _ in after].count(rule) != [r for r, _, _ in before].count(rule) - 1:
        failures.append("after %r zoolint finds %r, not one %s fewer than %r" % (title, after, rule, before))
    if shown != after:
        failures.append("after %r the panel shows %r, zoolint finds %r" % (title, shown, after))
    if failures:
        raise AssertionError("\n".join(failures))


def check_quick_fix(options, bench, folder):
    applied(options, bench, folder, "fix/bengal_tiger.ai", 15, "Fix ZT304", "ZT304")


def check_suppress(options, bench, folder):
    applied(options, bench, folder, "suppress/bengal_tiger.ai", 185, "Suppress ZT457 on this line", "ZT457")


def check_config_file(options, bench, folder):
    bench.open_file("configured/bengal_tiger.ai")
    bench.show_problems()
    expected = lint(options, folder / "configured" / "bengal_tiger.ai")
    if any(rule == "ZT457" for rule, _, _ in expected):
        raise AssertionError("zoolint itself does not obey configured/zoolint.toml: %r" % expected)
    shown = bench.problems_settled("configured/bengal_tiger.ai", expected)
    if shown != expected:
        raise AssertionError("beside zoolint.toml the panel shows %r,\nzoolint finds %r" % (shown, expected))


def check_report(options, bench, folder):
    """The report's editor and its copy; with a server that has no zoolint.showReport, a message that
    says the report could not be made, and no editor."""
    bench.open_file("bengal_tiger.ai")
    bench.command("zoolint: Show the forum report")
    if not server_offers_report(options.zoolint):
        said = wait_until("the error message", lambda: bench.js(
            "const t = document.querySelector('.notifications-toasts'); return t && t.innerText.includes("
            "'The report could not be made') && t.innerText"))
        if bench.js("return [...document.querySelectorAll('.tabs-container .tab')].some(t => "
                    "(t.getAttribute('aria-label') || '').includes('(report)'))"):
            raise AssertionError("a report's editor was opened although the server gave none: %r" % said)
        raise Skipped("this zoolint's server has no zoolint.showReport; the extension said so: %r"
                      % said.strip().splitlines()[0])
    wait_until("the report's editor", lambda: bench.js(
        "const t = document.querySelector('.editor-group-container.active .tab.active'); return t && "
        "(t.getAttribute('aria-label') || '').startsWith('bengal_tiger.ai (report)')"))
    # Typing into it is refused, with VS Code's message about a read-only editor (and the copy below
    # would differ if a key had changed the text).
    bench.keys("x")
    try:
        readonly = wait_until("the read-only message", lambda: bench.js(
            "const m = document.querySelector('.monaco-editor-overlaymessage'); return m && m.innerText"), 10)
    except AssertionError:
        readonly = None
    bench.command("zoolint: Copy for the forum")
    text = wait_until("the copied report", lambda: (lambda t: t if t and not t.startswith("!") else None)(bench.clipboard()))
    expected = subprocess.run([options.zoocheck, "bengal_tiger.ai", "bengal_tiger.txt"], cwd=folder,
                              capture_output=True, env=dict(os.environ, TZ="UTC"), timeout=60).stdout
    failures = []
    if report_bytes(text) != expected:
        failures.append("the report copied differs from zoocheck's:\n%r\n%r" % (text[:400], expected[:400]))
    if not readonly or "read-only" not in readonly:
        failures.append("typing in the report's editor gives no read-only message: %r" % readonly)
    # The compact report, copied from its own editor.
    bench.open_file("bengal_tiger.ai")
    bench.command("zoolint: Show the compact forum report")
    wait_until("the compact report's editor", lambda: bench.js(
        "const t = document.querySelector('.editor-group-container.active .tab.active'); return t && "
        "(t.getAttribute('aria-label') || '').startsWith('bengal_tiger.ai (compact report)')"))
    bench.command("zoolint: Copy for the forum")
    compact = wait_until("the copied compact report", lambda: (
        lambda t: t if t and t != text and not t.startswith("!") else None)(bench.clipboard()))
    expected = subprocess.run([options.zoocheck, "-c", "bengal_tiger.ai", "bengal_tiger.txt"], cwd=folder,
                              capture_output=True, env=dict(os.environ, TZ="UTC"), timeout=60).stdout
    if report_bytes(compact) != expected:
        failures.append("the compact report copied differs from zoocheck -c's:\n%r\n%r" % (compact[:400], expected[:400]))
    if failures:
        raise AssertionError("\n".join(failures))


class Skipped(Exception):
    """A check that this build cannot do, with the reason."""


def workspace(root):
    """The folder VS Code opens: the example, copies of it to fix and to suppress in, and one beside a
    zoolint.toml that ignores ZT457."""
    folder = Path(root) / "animals"
    folder.mkdir()
    for name in ["bengal_tiger.ai", "bengal_tiger.txt"]:
        shutil.copy(ROOT / "examples" / name, folder / name)
    for sub in ["fix", "suppress", "configured"]:
        (folder / sub).mkdir()
        shutil.copy(ROOT / "examples" / "bengal_tiger.ai", folder / sub / "bengal_tiger.ai")
    (folder / "configured" / "zoolint.toml").write_text('ignore = ["ZT457"]\n')
    return folder


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--code-server", required=True)
    parser.add_argument("--vsix", required=True)
    parser.add_argument("--zoolint", required=True)
    parser.add_argument("--zoocheck", required=True)
    parser.add_argument("--screenshots", required=True)
    options = parser.parse_args()
    options.zoolint = str(Path(options.zoolint).resolve())
    options.zoocheck = str(Path(options.zoocheck).resolve())
    counts = {"ok": 0, "fail": 0, "skip": 0}
    checks = [check_diagnostics, check_hover, check_quick_fix, check_suppress, check_config_file, check_report]
    began = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="zoolint-vscode-") as root:
        folder = workspace(root)
        server = bench = None
        try:
            server = CodeServer(options.code_server, options.vsix, folder)
            bench = Workbench(server, folder)
        except Exception:
            print("FAIL start\n    " + traceback.format_exc().replace("\n", "\n    "))
            counts["fail"] += 1
            checks = []
        try:
            for check in checks:
                try:
                    check(options, bench, folder)
                    counts["ok"] += 1
                    print("ok   " + check.__name__, flush=True)
                except Skipped as reason:
                    counts["skip"] += 1
                    print("skip %s (%s)" % (check.__name__, reason), flush=True)
                except Exception as error:
                    counts["fail"] += 1
                    text = str(error) if isinstance(error, AssertionError) else traceback.format_exc()
                    print("FAIL %s\n    %s" % (check.__name__, text.rstrip().replace("\n", "\n    ")), flush=True)
                    shot = Path(options.screenshots) / ("code-server-%s.png" % check.__name__)
                    bench.driver.save_screenshot(str(shot))
                    from selenium.webdriver.common.keys import Keys
                    bench.keys(Keys.ESCAPE)
        finally:
            if bench:
                bench.close()
            if server:
                server.close()
    print("time: %.1f s" % (time.monotonic() - began))
    print("%d passed, %d failed, %d skipped" % (counts["ok"], counts["fail"], counts["skip"]))
    return 1 if counts["fail"] else 0


if __name__ == "__main__":
    sys.exit(main())
