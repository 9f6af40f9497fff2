"""Debian's headless Chromium driven over its DevTools pipe, for the gallery's browser
tests (gallery_in_browser.py) and its benchmark (bench/gallery_bench.py)."""
import contextlib
import fcntl
import json
import os
import shutil
import signal
import subprocess
import tempfile


class DevTools:
    """The DevTools protocol over the pipe: JSON messages ended by a NUL byte, commands to
    the browser on its descriptor 3, answers and events from its descriptor 4."""

    def __init__(self, to_browser, from_browser):
        self.to_browser, self.from_browser = to_browser, from_browser
        self.pending = b""
        self.next_id = 0
        self.events = []  # events that arrived while awaiting answers: {"method", "params", ...}

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self.pending:
                chunk = os.read(self.from_browser, 1 << 16)
                if not chunk:
                    raise RuntimeError("the browser closed its pipe")
                self.pending += chunk
            raw, self.pending = self.pending.split(b"\0", 1)
            answer = json.loads(raw)
            if "method" in answer and "id" not in answer:
                self.events.append(answer)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer["result"]

    def evaluate(self, session, expression, **options):
        """The value of a JavaScript expression in the page (a promise's, awaited)."""
        result = self.call("Runtime.evaluate", session, expression=expression, returnByValue=True,
                           awaitPromise=True, **options)
        if "exceptionDetails" in result:
            raise RuntimeError("the page threw: %s" % result["exceptionDetails"].get("text"))
        return result["result"].get("value")

    def open_page(self):
        """A new tab, attached: its session for the calls above."""
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        return self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]


def find_browser():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


@contextlib.contextmanager
def headless():
    """A fresh headless browser with a profile of its own; RuntimeError without one."""
    program = find_browser()
    if program is None:
        raise RuntimeError("no chromium on PATH")
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
        command_in, browser_in = os.pipe()   # the browser reads fd 3
        browser_out, answers = os.pipe()     # and writes fd 4
        command = [program, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + profile, "--allow-file-access-from-files", "--remote-debugging-pipe",
                   "about:blank"]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")

        def give_pipes():
            # Moved out of the way first: either end may itself be descriptor 3 or 4.
            high_in, high_out = fcntl.fcntl(command_in, fcntl.F_DUPFD, 10), fcntl.fcntl(answers, fcntl.F_DUPFD, 10)
            os.dup2(high_in, 3)
            os.dup2(high_out, 4)

        process = subprocess.Popen(command, pass_fds=(3, 4), preexec_fn=give_pipes,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(command_in)
        os.close(answers)
        tools = DevTools(browser_in, browser_out)
        try:
            yield tools
            try:
                tools.call("Browser.close")
            except (RuntimeError, OSError):
                pass  # it may close the pipe before it answers
        finally:
            # The browser's helper processes end with it; its whole group goes if it hangs.
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
            os.close(browser_in)
            os.close(browser_out)
