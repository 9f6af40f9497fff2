#!/usr/bin/env python3
"""Export from a page served by -view, checked from outside.

    view_export_check.py CHECK TOOL ARCHIVE WORK

TOOL the executable (a .exe runs under Wine), ARCHIVE the archive served, WORK an empty
folder the check may write into. CHECK is one of:
- server: POST /export refused without the token, from another origin, without an
  Origin, with an oversized body or a malformed form (which starts nothing), and while an
  export runs; the server answers throughout; a stop during an export ends the process
  with status 0, leaving no temporary.
- page: in headless Chromium, two archives served; three textures selected by a click and
  a Shift+click (a range across the two archives); Tab, Shift+Tab and Space among the
  cards' boxes; the dialog opened and filled with the keyboard alone,
  the export run to its summary; the command line the dialog shows, run into another
  folder, writes the same files byte for byte, which Pillow reads; the summary's counts are
  those the console prints; the screen reader's view names the boxes and the dialog.
Prints "ok ..." lines; exits 1 on the first failure.
"""
import json
import os
import pathlib
import shlex
import signal
import subprocess
import sys
import time
import urllib.parse

from PIL import Image

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import view_check  # noqa: E402
from view_check import Failure, expect  # noqa: E402

FORM = "application/x-www-form-urlencoded"
# Each file the export closes waits this long (the test build's stand-in for a virus
# scanner): an export started by the check is still running when its next request comes.
SLOW_CLOSES = {"SKYREND_CLOSE_DELAY_MS": "4000"}


def post(server, body, **how):
    headers = {"Origin": "http://127.0.0.1:%d" % server.port, "Content-Type": FORM}
    headers.update(how.pop("headers", {}))
    return server.request("/export", method="POST", body=body.encode() if isinstance(body, str) else body,
                          headers={k: v for k, v in headers.items() if v is not None}, **how)


def job(server):
    status, _, body = server.request("/export")
    expect(status == 200, "GET /export answered %d" % status)
    return json.loads(body)


def wait_done(server, what):
    deadline = time.monotonic() + 300
    while True:
        state = job(server)["job"]
        if state["state"] == "done":
            return state
        expect(time.monotonic() < deadline, "%s did not end" % what)
        time.sleep(0.1)


def form(key, folder, **fields):
    values = {"n": "0", "png": "0", "html": "0", "o": folder, "t": "0:%d" % key}
    values.update(fields)
    return urllib.parse.urlencode(values)


def files_under(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            found[os.path.relpath(path, folder).replace(os.sep, "/")] = pathlib.Path(path).read_bytes()
    return found


# ---- The route, as a hostile client meets it --------------------------------------------

def check_server(tool, archive, work):
    out = os.path.join(work, "out")
    server = view_check.Server(tool, archive, work, env=SLOW_CLOSES)
    try:
        setup = job(server)
        key = server.records()["cards"][0][10]
        expect(setup["job"]["state"] == "idle" and setup["setup"]["archives"] == [archive] and
               setup["setup"]["flags"] == ["-l"], "the export's setup: %s" % setup)
        good = form(key, out)
        refused = [
            ("no token", 403, good, dict(cookie=False)),
            ("another origin", 403, good, dict(headers={"Origin": "http://127.0.0.1:%d" % (server.port + 1)})),
            ("another site's page", 403, good, dict(headers={"Sec-Fetch-Site": "cross-site"})),
            ("no Origin", 403, good, dict(headers={"Origin": None})),
            ("another type", 400, good, dict(headers={"Content-Type": "text/plain"})),
            ("a body over 64 KiB", 413, good + "&x=" + "a" * 70000, {}),
            ("an empty form", 400, "", {}),
            ("a field missing", 400, "n=0&png=0&html=0&o=x", {}),
            ("a field twice", 400, good + "&t=0:%d" % (key + 1), {}),
            ("an unknown field", 400, good + "&x=1", {}),
            ("a flag of 2", 400, form(key, out, n="2"), {}),
            ("an archive not served", 400, form(key, out, t="1:%d" % key), {}),
            ("a key not served", 400, form(key, out, t="0:7"), {}),
            ("a key past 32 bits", 400, form(key, out, t="0:4294967296"), {}),
            ("a negative key", 400, form(key, out, t="0:-1"), {}),
            ("a trailing comma", 400, form(key, out, t="0:%d," % key), {}),
            ("no texture", 400, form(key, out, t=""), {}),
            ("1,001 textures", 400, form(key, out, t=",".join(["0:%d" % key] * 1001)), {}),
            ("a NUL in the folder", 400, form(key, out + "\0x"), {}),
            ("a line break in the folder", 400, form(key, out + "\nx"), {}),
            ("a folder that reads as an option", 400, form(key, "-x"), {}),
            ("an overlong folder", 400, form(key, "a" * 1025), {}),
            ("a folder that is no UTF-8", 400, "n=0&png=0&html=0&o=%FF&t=0:" + str(key), {}),
        ]
        for what, expected, body, how in refused:
            status, headers, _ = post(server, body, **how)
            expect(status == expected, "%s answered %d, not %d" % (what, status, expected))
            expect(not any(h.lower().startswith("access-control-") for h in headers), "%s answered with CORS" % what)
        expect(job(server)["job"]["state"] == "idle" and not os.path.exists(out), "a refused form started an export")

        status, _, body = post(server, good)
        expect(status == 202 and json.loads(body)["job"]["state"] == "running", "the export answered %d" % status)
        status, _, _ = post(server, form(key, out + "2"))
        after = job(server)["job"]["state"]
        expect(after == "running", "the first export ended before the second was asked for: closes too fast?")
        expect(status == 409, "a second export while one runs answered %d" % status)
        status, _, _ = server.request("/")
        expect(status == 200, "during the export the page answered %d" % status)
        done = wait_done(server, "the export")
        lines = dict(done["lines"])
        expect(done["status"] == 0 and lines.get("Matched") == "1" and lines.get("DDS Exported") == "1",
               "the export's summary: %s" % done)
        expect(len(os.listdir(out)) == 1 and not os.path.exists(out + "2"), "the export wrote %s" % os.listdir(out))

        expect(server.stop(signal.SIGINT) == 0, "Ctrl-C ended the server with failure")

        # Stopped during an export: the process ends at once, its temporaries removed. It
        # ends with the export's threads in hand, on purpose: ThreadSanitizer is told not
        # to count them.
        leaks_allowed = dict(SLOW_CLOSES, TSAN_OPTIONS=(os.environ.get("TSAN_OPTIONS", "") +
                                                        ":report_thread_leaks=0").lstrip(":"))
        server = view_check.Server(tool, archive, work, env=leaks_allowed)
        stopped = os.path.join(work, "stopped")
        status, _, _ = post(server, form(key, stopped, png="1", n="1"))
        expect(status == 202 and job(server)["job"]["state"] == "running", "the last export answered %d" % status)
        code = server.stop(signal.SIGINT)
        expect(code == 0, "stopped during an export, the status was %d" % code)
        left = [name for name in files_under(work) if name.endswith(".partial")]
        expect(not left, "a stop during an export left %s" % left)
        print("ok server: %d hostile forms refused and nothing started; 409 while an export runs; the export's "
              "summary; a stop during an export leaves no temporary" % len(refused))
    finally:
        server.stop()


# ---- The page, as a user meets it ----------------------------------------------------

def split_command(line, windows):
    """The words of a command line as the system's parser reads them."""
    if not windows:
        return shlex.split(line)
    words, word, quoted, i, started = [], "", False, 0, False
    while i < len(line):
        c = line[i]
        if c == "\\":
            run = len(line[i:]) - len(line[i:].lstrip("\\"))
            if i + run < len(line) and line[i + run] == '"':
                word += "\\" * (run // 2)
                if run % 2:
                    word += '"'
                    i += run + 1
                else:
                    i += run
                started = True
                continue
            word += "\\" * run
            i += run
            started = True
            continue
        if c == '"':
            quoted = not quoted
            started = True
        elif c == " " and not quoted:
            if started:
                words.append(word)
            word, started = "", False
        else:
            word += c
            started = True
        i += 1
    if started:
        words.append(word)
    return words


CARD_NAMES = ("(function () { return Array.prototype.map.call(document.querySelectorAll('#cards > .card'),"
            " function (c) { return c.querySelector('.name').title; }); })()")


def accessible(page, role):
    """The names the screen reader's tree gives to nodes of `role`."""
    nodes = page.call("Accessibility.getFullAXTree")["nodes"]
    return [n.get("name", {}).get("value") for n in nodes
            if n.get("role", {}).get("value") == role and not n.get("ignored")]


def tab_to(page, wanted, limit=40):
    for _ in range(limit):
        if page.focused() == wanted:
            return
        page.key("Tab")
    raise Failure("Tab never reached %s (focus on %s)" % (wanted, page.focused()))


def check_page(tool, archive, work):
    from gallery_session import Page
    import chromium

    second = os.path.join(work, "second.ipak")
    pathlib.Path(second).write_bytes(pathlib.Path(archive).read_bytes())
    from_page, from_line = os.path.join(work, "from page"), os.path.join(work, "from line")
    server = view_check.Server(tool, [archive, second], work)
    try:
        data = server.records()
        count = len(data["cards"])
        with chromium.headless() as tools:
            page = Page(tools)
            page.call("Page.navigate", url=server.address)
            page.wait("document.readyState === 'complete' && !!document.getElementById('export-open')",
                      "the served page", navigating=True)
            page.frames()
            # One box, then Shift on the box two cards on: the last two textures of the first
            # archive and the first of the second, in the order shown.
            last = count // 2 - 1
            page.js("document.getElementById('sort').value = 'index', true")
            page.js("window.scrollTo(0, 0), true")
            names = page.js(CARD_NAMES)
            first_box = "#cards > .card[data-i='%d'] input.select" % (last - 1)
            page.js("document.querySelector(%s).scrollIntoView(), true" % json.dumps(first_box))
            page.frames()
            page.click(first_box)
            box = page.js("(function () { var b = document.querySelector(%s); var r = b.getBoundingClientRect();"
                          " return [r.left + r.width / 2, r.top + r.height / 2]; })()"
                          % json.dumps("#cards > .card[data-i='%d'] input.select" % (last + 1)))
            for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
                page.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1,
                          modifiers=8)
            expect(page.js("document.getElementById('selected-count').textContent") == "3 selected",
                   "after a click and a Shift+click: %s" % page.js("document.getElementById('selected-count').textContent"))
            expect(page.js("document.getElementById('viewer') === null || document.getElementById('viewer').hidden"),
                   "a click on a box opened the viewer")

            # The keyboard among the cards: Tab goes from a card to its box and on to the next
            # card, Shift+Tab from a card back to the box before it; Space toggles a box.
            page.js("document.querySelector(\"#cards > .card[data-i='1']\").focus(), true")
            page.key("Tab")
            on_box = page.focused()
            page.key("Tab")
            next_card = page.focused()
            page.key("Tab", shift=True)
            back = page.focused()
            page.key(" ")
            toggled = page.js("document.getElementById('selected-count').textContent")
            page.key(" ")
            expect([on_box, next_card, back, toggled] == ["input Select " + names[1], "card 3", "input Select " + names[1],
                                                          "4 selected"],
                   "Tab, Shift+Tab and Space among the cards: %s" % [on_box, next_card, back, toggled])
            expect(page.js("document.getElementById('selected-count').textContent") == "3 selected", "Space again")

            # The screen reader's view: each box named after its card, then the dialog's name.
            boxes = accessible(page, "checkbox")
            expect(all(("Select " + n) in boxes for n in names if n) and boxes, "the boxes' names: %s" % boxes[:6])

            # The keyboard alone from here: to the button, Enter, then the dialog's fields.
            page.js("document.getElementById('q').focus(), true")
            tab_to(page, "export-open")
            page.key("Enter")
            page.wait("document.querySelector('dialog.export') && document.querySelector('dialog.export').open",
                      "the dialog to open")
            expect(page.focused() == "export-n", "the dialog opened with focus on %s" % page.focused())
            dialogs = accessible(page, "dialog")
            expect("Export selected" in dialogs, "the dialogs the screen reader sees: %s" % dialogs)
            page.key(" ")            # -n
            page.key("Tab")
            page.key(" ")            # -png
            page.key("Tab")
            page.key(" ")            # -html
            page.key("Tab")
            expect(page.focused() == "export-folder", "after -html focus is on %s" % page.focused())
            page.js("document.getElementById('export-folder').select(), true")
            page.call("Input.insertText", text=from_page)
            command = page.js("document.getElementById('export-command').value")
            tab_to(page, "export-start")
            page.key("Enter")
            state = page.wait("(function () { var s = document.getElementById('export-state').textContent;"
                              " return /^Export finished/.test(s) && s; })()", "the export's summary")
            summary = page.js("Array.prototype.map.call(document.querySelectorAll('#export-summary dt'), function (t) {"
                              " return [t.textContent, t.nextElementSibling.textContent]; })")
            page.key("Escape")
            page.wait("!document.querySelector('dialog.export').open", "Esc to close the dialog")
            expect(page.focused() == "export-open", "after the dialog focus is on %s" % page.focused())
            exceptions = [e["params"]["exceptionDetails"].get("exception", {}).get("description", "")
                          for e in tools.events if e["method"] == "Runtime.exceptionThrown"]
            expect(not exceptions, "script errors: %s" % exceptions)
        expect(state == "Export finished.", "the page says %s" % state)

        windows = tool.lower().endswith(".exe")
        words = split_command(command, windows)
        # By archive, then key, each key once: the order the server gives -only its keys in.
        keys = []
        for _, key in sorted((data["archive"][i], data["cards"][i][10]) for i in (last - 1, last, last + 1)):
            if key not in keys:
                keys.append(key)
        expect(words[1:] == ["-l", "-n", "-png", "-html", "-f", archive, "-f", second, "-o", from_page] +
               [w for k in keys for w in ("-only", str(k))], "the command line: %s" % words)
        words[words.index("-o") + 1] = from_line
        # Windows gives an export of the command line its archives alone: not while the
        # server holds them open.
        expect(server.stop(signal.SIGINT) == 0, "Ctrl-C ended the server with failure")
        run = subprocess.run(view_check.command(words[0], words[1:]), cwd=work, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=600, env=dict(os.environ, NO_COLOR="1"))
        console = run.stdout.decode("utf-8", "replace").replace("\r", "")
        expect(run.returncode == 0, "the command line failed: %s" % console)
        written, again = files_under(from_page), files_under(from_line)
        expect(sorted(written) == sorted(again), "the page wrote %s, the command line %s" % (sorted(written), sorted(again)))
        differ = [name for name in written if written[name] != again[name]]
        expect(not differ, "these files differ: %s" % differ)
        folders = {name.split("/")[0] for name in written}
        expect(folders == {"v", "second", "index.html"}, "each archive into a folder of its own: %s" % sorted(folders))
        for name in written:
            if name.endswith((".dds", ".png", ".tga")):
                Image.open(os.path.join(from_page, name)).load()
        # The summary's counts are the console's (times and paths aside).
        counted = [(label, value) for label, value in summary if label not in ("Export Time", "Gallery", "Archive")]
        missing = [line for line in counted if "%s: %s" % line not in console]
        expect(counted and not missing, "the console of the command line lacks %s" % missing)
        print("ok page: 3 textures selected by click and Shift+click across 2 archives, exported from the dialog "
              "by keyboard; the command line it shows writes the same %d files; the summary's counts are the "
              "console's; boxes and dialog named" % len(written))
    finally:
        server.stop()


CHECKS = {"server": check_server, "page": check_page}


def main(arguments):
    if len(arguments) != 4 or arguments[0] not in CHECKS:
        print(__doc__)
        return 2
    check, tool, archive, work = arguments
    try:
        CHECKS[check](tool, os.path.abspath(archive), os.path.abspath(work))
    except (Failure, RuntimeError, OSError, KeyError, ValueError) as failure:
        print("FAIL: %s" % failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
