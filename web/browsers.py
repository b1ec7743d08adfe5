"""The three browser engines that the page is tested in, behind one small interface.

- Chromium: Debian's chromium and chromium-driver through selenium, headless.
- Firefox: Debian's firefox-esr, headless, driven over WebDriver BiDi by the small client below (no
  driver program exists for it in Debian).
- WebKit: Debian's WebKitWebDriver (webkit2gtk-driver) through selenium's WebKitGTK driver; it has no
  headless mode, so it needs an X display (the tests run under xvfb-run) and refuses to start without.

Each engine opens a page by its URL and offers the same few things: run a script (a function body that
reads `arguments`, as in WebDriver; arguments and result are JSON values), choose files in a file input,
press keys, click an element, resize the window, take a screenshot, and the console's errors where the
engine gives them. Every wait is bounded by WAIT_SECONDS.
"""

import base64
import json
import os
import queue
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time
import urllib.parse
from pathlib import Path

WAIT_SECONDS = 60  # a hang guard; a check takes milliseconds
KEYS = {"Tab": "\ue004", "Enter": "\ue007", "Space": " ", "ArrowUp": "\ue013", "ArrowDown": "\ue015",
        "Home": "\ue011", "End": "\ue010", "Shift": "\ue008"}


class EngineError(Exception):
    """The engine could not be started or did not answer."""


class Engine:
    """What every engine offers; see the module's comment."""

    name = ""
    # Whether a folder can be chosen in a file input with its files (see Firefox and WebKit).
    chooses_folders = True
    # Whether Enter pressed through the driver activates a focused button. Firefox's remote agent
    # delivers the key events (keydown, keypress, keyup) but no click follows, even on a bare page with
    # one button; links do follow Enter.
    activates_buttons_by_key = True

    def open(self, url):
        raise NotImplementedError

    def js(self, script, *args):
        raise NotImplementedError

    def set_files(self, selector, paths):
        raise NotImplementedError

    def press(self, *keys):
        """Presses each key in turn on the focused element; ("Shift", "Tab") presses them together."""
        raise NotImplementedError

    def click(self, selector, index=0):
        """A real click in the middle of the index-th element that selector finds, scrolled into view."""
        raise NotImplementedError

    def resize(self, width, height):
        raise NotImplementedError

    def screenshot(self, path):
        raise NotImplementedError

    def console_errors(self):
        """The errors written to the console so far, or None where the engine does not tell them."""
        return None

    def visible_text(self):
        """The text of the page's body as shown, even with JavaScript turned off."""
        raise NotImplementedError

    def close(self):
        raise NotImplementedError

    def viewport(self):
        return self.js("return [window.innerWidth, window.innerHeight]")


# ---- Selenium's engines ----

class _Selenium(Engine):
    def open(self, url):
        self.driver.get(url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def _element(self, selector, index=0):
        from selenium.webdriver.common.by import By
        found = self.driver.find_elements(By.CSS_SELECTOR, selector)
        if len(found) <= index:
            raise AssertionError("no element %d of %r" % (index, selector))
        return found[index]

    def set_files(self, selector, paths):
        self._element(selector).send_keys("\n".join(str(p) for p in paths))

    def press(self, *keys):
        from selenium.webdriver.common.action_chains import ActionChains
        chain = ActionChains(self.driver)
        if len(keys) == 2 and keys[0] == "Shift":
            chain.key_down(KEYS["Shift"]).send_keys(KEYS[keys[1]]).key_up(KEYS["Shift"])
        else:
            for key in keys:
                chain.send_keys(KEYS[key])
        chain.perform()

    def click(self, selector, index=0):
        element = self._element(selector, index)
        self.js("arguments[0].scrollIntoView({block: 'center'})", element)
        element.click()

    def resize(self, width, height):
        self.driver.set_window_size(width, height)

    def screenshot(self, path):
        if getattr(self, "framed", False):
            from selenium.webdriver.common.by import By
            self.driver.switch_to.default_content()
            try:
                self.driver.find_element(By.TAG_NAME, "iframe").screenshot(str(path))
            finally:
                self.driver.switch_to.frame(0)
        else:
            self.driver.save_screenshot(str(path))

    def visible_text(self):
        from selenium.webdriver.common.by import By
        return self.driver.find_element(By.TAG_NAME, "body").text

    def enter_frame(self, url, width, height):
        """Opens url in a frame of width by height pixels, and works inside it from then on. (In WebKit's
        frame the driver's keys do not reach the page: focus() there leaves the focus on the body.)"""
        wrapper = Path(self.profile) / "frame.html"
        wrapper.write_text('<!DOCTYPE html><html><body style="margin:0"><iframe src="%s" width="%d" height="%d" '
                           'style="border:0;display:block"></iframe></body></html>' % (url, width, height))
        self.driver.get(wrapper.as_uri())
        self.driver.switch_to.frame(0)
        self.framed = True

    def leave_frame(self):
        self.driver.switch_to.default_content()
        self.framed = False

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


class Chromium(_Selenium):
    name = "chromium"

    def __init__(self, tz="UTC", javascript=True, width=1280, height=1800):
        from selenium import webdriver
        from selenium.webdriver.chrome.options import Options
        from selenium.webdriver.chrome.service import Service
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
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver", env=dict(os.environ, TZ=tz))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(WAIT_SECONDS)
        self.driver.set_page_load_timeout(WAIT_SECONDS)

    def cdp(self, command, parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def console_errors(self):
        return [entry["message"] for entry in self.driver.get_log("browser") if entry.get("level") == "SEVERE"]


class WebKit(_Selenium):
    name = "webkit"
    # WebKitWebDriver hands a folder to the page as one file of that name.
    chooses_folders = False

    def __init__(self, tz="UTC", javascript=True, width=1280, height=1800):
        if not os.environ.get("DISPLAY"):
            # Without a display WebKitWebDriver waits for ever without a word.
            raise EngineError("WebKit needs an X display: run the tests under xvfb-run")
        from selenium.webdriver.webkitgtk.options import Options
        from selenium.webdriver.webkitgtk.webdriver import WebDriver
        driver = shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver"
        self.profile = tempfile.mkdtemp(prefix="zoocheck-webkit-")
        options = Options()
        browser = _mini_browser()
        if browser:
            options.binary_location = browser
        options.add_argument("--automation")
        if not javascript:
            options.add_argument("--enable-javascript=false")
        env = dict(os.environ, TZ=tz, HOME=self.profile, XDG_CACHE_HOME=self.profile, XDG_DATA_HOME=self.profile,
                   MESA_SHADER_CACHE_DISABLE="true")
        started = _bounded(lambda: _with_environment(env, lambda: WebDriver(executable_path=driver, options=options)),
                           WAIT_SECONDS, "WebKitWebDriver did not start")
        self.driver = started
        self.driver.set_script_timeout(WAIT_SECONDS)
        self.driver.set_page_load_timeout(WAIT_SECONDS)
        self.resize(width, height)


def _mini_browser():
    for folder in sorted(Path("/usr/lib").glob("*/webkit2gtk-4.*")):
        if (folder / "MiniBrowser").is_file():
            return str(folder / "MiniBrowser")
    return None


_environment_lock = threading.Lock()


def _with_environment(env, start):
    """Runs start with os.environ set to env, which the driver process it starts inherits."""
    with _environment_lock:
        saved = dict(os.environ)
        os.environ.clear()
        os.environ.update(env)
        try:
            return start()
        finally:
            os.environ.clear()
            os.environ.update(saved)


def _bounded(work, seconds, what):
    """work() in a thread, its result; EngineError when it takes longer than seconds."""
    done = queue.Queue()

    def run():
        try:
            done.put((True, work()))
        except Exception as error:  # handed to the caller
            done.put((False, error))
    threading.Thread(target=run, daemon=True).start()
    try:
        ok, value = done.get(timeout=seconds)
    except queue.Empty:
        raise EngineError("%s within %d s" % (what, seconds))
    if not ok:
        raise value
    return value


# ---- Firefox over WebDriver BiDi ----

class _WebSocket:
    """A client of one websocket (RFC 6455), text messages only. It sends no Origin header, which
    Firefox's remote agent refuses."""

    def __init__(self, url, timeout):
        parts = urllib.parse.urlsplit(url)
        self.sock = socket.create_connection((parts.hostname, parts.port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = ("GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n") % (
                       parts.path or "/", parts.hostname, parts.port, key)
        self.sock.sendall(request.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            piece = self.sock.recv(4096)
            if not piece:
                raise EngineError("the websocket was closed during its handshake")
            head += piece
        head, self.pending = head.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise EngineError("the websocket handshake was refused: %r" % head[:200])

    def _read(self, size):
        while len(self.pending) < size:
            piece = self.sock.recv(max(65536, size - len(self.pending)))
            if not piece:
                raise EngineError("the browser closed the websocket")
            self.pending += piece
        data, self.pending = self.pending[:size], self.pending[size:]
        return data

    def _send_frame(self, opcode, payload):
        head = bytes([0x80 | opcode])
        if len(payload) < 126:
            head += bytes([0x80 | len(payload)])
        elif len(payload) < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", len(payload))
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(head + mask + masked)

    def send(self, text):
        self._send_frame(0x1, text.encode())

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            size = second & 0x7F
            if size == 126:
                size = struct.unpack(">H", self._read(2))[0]
            elif size == 127:
                size = struct.unpack(">Q", self._read(8))[0]
            mask = self._read(4) if second & 0x80 else None
            payload = self._read(size)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            opcode = first & 0x0F
            if opcode == 0x8:
                raise EngineError("the browser closed the websocket")
            if opcode == 0x9:
                self._send_frame(0xA, payload)
                continue
            if opcode == 0xA:
                continue
            message += payload
            if first & 0x80:
                return message.decode()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


# Preferences for a quiet profile: no first-run pages, no updates, no reports. The remote agent sets its
# own recommended ones on top.
_FIREFOX_PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "extensions.update.enabled": False,
    "services.settings.server": "data:,",
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.update.enabled": False,
}


class Firefox(Engine):
    name = "firefox"
    # Its remote agent refuses a folder in input.setFiles.
    chooses_folders = False
    activates_buttons_by_key = False

    def __init__(self, tz="UTC", javascript=True, width=1280, height=1800):
        self.profile = tempfile.mkdtemp(prefix="zoocheck-firefox-")
        preferences = dict(_FIREFOX_PREFERENCES, **({} if javascript else {"javascript.enabled": False}))
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            for key, value in preferences.items():
                prefs.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))
        binary = shutil.which("firefox-esr") or shutil.which("firefox") or "/usr/bin/firefox-esr"
        self.process = subprocess.Popen(
            [binary, "--headless", "--no-remote", "--profile", self.profile, "--remote-debugging-port", "0",
             "about:blank"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=dict(os.environ, TZ=tz, MOZ_CRASHREPORTER_DISABLE="1"))
        self.log = []
        address = queue.Queue()

        def drain():
            said = "WebDriver BiDi listening on "
            for raw in self.process.stderr:
                line = raw.decode("utf-8", "replace").rstrip("\n")
                self.log.append(line)
                if said in line:
                    address.put(line.split(said, 1)[1].strip())
        threading.Thread(target=drain, daemon=True).start()
        try:
            url = address.get(timeout=WAIT_SECONDS)
        except queue.Empty:
            self.close()
            raise EngineError("Firefox did not open its remote port: %s" % "\n".join(self.log[-20:]))
        self.socket = _WebSocket(url.rstrip("/") + "/session", WAIT_SECONDS)
        self.next_id = 0
        self.errors = []
        self.command("session.new", {"capabilities": {}})
        self.command("session.subscribe", {"events": ["log.entryAdded"]})
        self.context = self.command("browsingContext.getTree", {})["contexts"][0]["context"]
        self.resize(width, height)

    def command(self, method, params):
        self.next_id += 1
        mine = self.next_id
        self.socket.send(json.dumps({"id": mine, "method": method, "params": params}))
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            message = json.loads(self.socket.receive())
            if message.get("type") == "event":
                if message.get("method") == "log.entryAdded" and message["params"].get("level") == "error":
                    self.errors.append(message["params"].get("text", ""))
                continue
            if message.get("id") != mine:
                continue
            if message.get("type") == "error":
                raise EngineError("%s: %s: %s" % (method, message.get("error"), message.get("message")))
            return message["result"]
        raise EngineError("%s got no answer within %d s" % (method, WAIT_SECONDS))

    def open(self, url):
        self.command("browsingContext.navigate", {"context": self.context, "url": url, "wait": "complete"})

    def js(self, script, *args):
        function = ("async function (argumentsJson) { const value = await (function () { %s }).apply(null, "
                    "JSON.parse(argumentsJson)); return value === undefined ? 'null' : JSON.stringify(value); }"
                    % script)
        result = self.command("script.callFunction", {
            "functionDeclaration": function, "arguments": [{"type": "string", "value": json.dumps(list(args))}],
            "target": {"context": self.context}, "awaitPromise": True})
        if result.get("type") == "exception":
            raise AssertionError("the script failed in Firefox: %s" % result["exceptionDetails"].get("text"))
        return json.loads(result["result"]["value"])

    def _node(self, selector, index=0):
        result = self.command("script.callFunction", {
            "functionDeclaration": "function (s, i) { return document.querySelectorAll(s)[i] || null; }",
            "arguments": [{"type": "string", "value": selector}, {"type": "number", "value": index}],
            "target": {"context": self.context}, "awaitPromise": False})
        value = result.get("result", {})
        if value.get("type") != "node":
            raise AssertionError("no element %d of %r" % (index, selector))
        return {"sharedId": value["sharedId"]}

    def set_files(self, selector, paths):
        self.command("input.setFiles", {"context": self.context, "element": self._node(selector),
                                        "files": [str(p) for p in paths]})

    def press(self, *keys):
        if len(keys) == 2 and keys[0] == "Shift":
            steps = [{"type": "keyDown", "value": KEYS["Shift"]}, {"type": "keyDown", "value": KEYS[keys[1]]},
                     {"type": "keyUp", "value": KEYS[keys[1]]}, {"type": "keyUp", "value": KEYS["Shift"]}]
        else:
            steps = []
            for key in keys:
                steps += [{"type": "keyDown", "value": KEYS[key]}, {"type": "keyUp", "value": KEYS[key]}]
        self.command("input.performActions", {"context": self.context,
                                              "actions": [{"type": "key", "id": "keyboard", "actions": steps}]})

    def click(self, selector, index=0):
        self.js("document.querySelectorAll(arguments[0])[arguments[1]].scrollIntoView({block: 'center'})",
                selector, index)
        self.command("input.performActions", {"context": self.context, "actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
                {"type": "pointerMove", "x": 0, "y": 0, "origin": {"type": "element", "element": self._node(selector, index)}},
                {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}]})

    def resize(self, width, height):
        self.command("browsingContext.setViewport", {"context": self.context,
                                                     "viewport": {"width": width, "height": height}})

    def screenshot(self, path):
        data = self.command("browsingContext.captureScreenshot", {"context": self.context})["data"]
        Path(path).write_bytes(base64.b64decode(data))

    def console_errors(self):
        return list(self.errors)

    def visible_text(self):
        # The remote agent's scripts run in a realm of their own, which a page without JavaScript still has.
        result = self.command("script.evaluate", {"expression": "document.body.innerText",
                                                  "target": {"context": self.context, "sandbox": "text"},
                                                  "awaitPromise": False})
        return result.get("result", {}).get("value", "")

    def close(self):
        try:
            if getattr(self, "socket", None):
                try:
                    self.command("session.end", {})
                except (EngineError, OSError):
                    pass
                self.socket.close()
        finally:
            if self.process.poll() is None:
                self.process.terminate()
                try:
                    self.process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait(timeout=20)
            shutil.rmtree(self.profile, ignore_errors=True)


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}
