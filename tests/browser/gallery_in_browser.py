#!/usr/bin/env python3
"""Opens a gallery page in headless Chromium through gallery_probe.html and prints what
the probe reports (see there).

    gallery_in_browser.py INDEX_HTML [QUERY [FORMAT]] [--type TEXT] [--scroll-end]

QUERY, when given and not empty, is put after "#q=" in the page's address (percent-
encoded); FORMAT, when given and not empty, is picked in the page's format filter; TEXT
is typed into the search box a keystroke at a time; --scroll-end scrolls to the end. The browser is driven over its
DevTools pipe, and the probe's report is awaited rather than taken from a DOM dump at some
moment. Exit status 1 when the browser could not be run or gave no report.
"""
import argparse
import fcntl
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse

PROBE = pathlib.Path(__file__).resolve().parent / "gallery_probe.html"
SECONDS = 60


class DevTools:
    """The DevTools protocol over the pipe: JSON messages ended by a NUL byte, commands to
    the browser on its descriptor 3, answers and events from its descriptor 4."""

    def __init__(self, to_browser, from_browser):
        self.to_browser, self.from_browser = to_browser, from_browser
        self.pending = b""
        self.next_id = 0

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
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer["result"]


def browser():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def report(program, url, profile):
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
    try:
        tools = DevTools(browser_in, browser_out)
        target = tools.call("Target.createTarget", url="about:blank")["targetId"]
        session = tools.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        tools.call("Page.navigate", session, url=url)
        deadline = time.monotonic() + SECONDS
        while True:
            ready = tools.call("Runtime.evaluate", session, expression="typeof window.probeReport")
            if ready["result"].get("value") == "object":
                break
            if time.monotonic() > deadline:
                raise RuntimeError("the probe did not start")
            time.sleep(0.05)
        done = tools.call("Runtime.evaluate", session, expression="window.probeReport", awaitPromise=True,
                          returnByValue=True, timeout=SECONDS * 1000)
        try:
            tools.call("Browser.close")
        except RuntimeError:
            pass  # it may close the pipe before it answers
        return done["result"]["value"]
    finally:
        # The browser's helper processes end with it; its whole group goes if it hangs.
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        os.close(browser_in)
        os.close(browser_out)


def main(arguments):
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("query", nargs="?", default="")
    parser.add_argument("format", nargs="?", default="")
    parser.add_argument("--type", default="")
    parser.add_argument("--scroll-end", action="store_true")
    options = parser.parse_args(arguments)
    page = pathlib.Path(options.page).resolve().as_uri()
    if options.query:
        page += "#q=" + urllib.parse.quote(options.query, safe="")
    query = {"page": page}
    if options.format:
        query["format"] = options.format
    if options.type:
        query["type"] = options.type
    if options.scroll_end:
        query["scroll"] = "end"
    url = PROBE.as_uri() + "?" + urllib.parse.urlencode(query)
    program = browser()
    if program is None:
        print("no chromium on PATH")
        return 1
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as profile:
        try:
            print(report(program, url, profile))
        except (RuntimeError, OSError, KeyError) as error:
            print("no report from the probe: %s" % error)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
