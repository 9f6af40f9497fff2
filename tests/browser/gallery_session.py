#!/usr/bin/env python3
"""Drives gallery pages in one headless Chromium session with the mouse and the keyboard,
as a user would (DevTools input events, not calls into the page's script), and prints one
line per check: "ok NAME" or "fail NAME<TAB>what was seen".

    gallery_session.py [--viewer PNG_PAGE THUMB_PAGE] [--keyboard PAGE] [--tall PAGE]
                       [--run-page PAGE NAME]

--viewer: pages of the same textures exported with and without -png; the viewer opens by
  click and by Enter, steps with the arrow keys, closes with Esc and with Back, opens from
  #t= in the address, shows the .png or the thumbnail, and no click starts a download; the
  address sets and clears the search, format and sort, and Back restores them.
--keyboard: a page of at least 1,000 textures: Tab reaches the last card with focus never
  on <body>; arrows, Home and End move focus, never under the sticky header; "/" and
  Ctrl+F put the cursor in the search box.
--tall: a page of 100,000 textures, at 375 pixels wide: the last card is reached by
  scrolling to the end and by End.
--run-page: the run's page; searching NAME finds it, and its link opens the archive's
  page with that texture in the viewer.
Exit status 1 when the browser could not be run.
"""
import argparse
import json
import os
import pathlib
import sys
import time

import chromium

SECONDS = 60
KEYS = {"Tab": 9, "Enter": 13, "Escape": 27, " ": 32, "PageUp": 33, "PageDown": 34, "End": 35, "Home": 36,
        "ArrowLeft": 37, "ArrowUp": 38, "ArrowRight": 39, "ArrowDown": 40, "/": 191, "f": 70}
CODES = {" ": "Space", "/": "Slash", "f": "KeyF"}


class Page:
    def __init__(self, tools, width=1200, height=800):
        self.tools = tools
        self.session = tools.open_page()
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1,
                  mobile=False)
        self.call("Emulation.setFocusEmulationEnabled", enabled=True)

    def call(self, method, **params):
        return self.tools.call(method, self.session, **params)

    def js(self, expression):
        return self.tools.evaluate(self.session, expression, timeout=SECONDS * 1000)

    def wait(self, expression, what, navigating=False):
        """Polls until the expression is truthy; its value, or RuntimeError naming `what`.
        While `navigating`, a page that is being replaced (the evaluation lost its document,
        or met the next one before its scripts ran) counts as not yet."""
        deadline = time.monotonic() + SECONDS
        while True:
            try:
                value = self.js(expression)
            except RuntimeError:
                if not navigating or time.monotonic() > deadline:
                    raise
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise RuntimeError("timed out waiting for " + what)
            time.sleep(0.02)

    def open(self, url, ready="!!document.getElementById('cards')"):
        self.call("Page.navigate", url=url)
        self.wait("document.readyState === 'complete' && %s && location.href === %s" % (ready, json.dumps(url)),
                  "the page at " + url, navigating=True)
        self.frames()

    def frames(self):
        self.js("new Promise(function (done) { requestAnimationFrame(function () {"
                " requestAnimationFrame(function () { done(true); }); }); })")

    def key(self, key, ctrl=False, shift=False):
        code = KEYS[key]
        event = {"key": key, "code": CODES.get(key, key), "windowsVirtualKeyCode": code,
                 "nativeVirtualKeyCode": code, "modifiers": (2 if ctrl else 0) | (8 if shift else 0)}
        text = {"Enter": "\r", " ": " ", "/": "/", "f": "f"}.get(key)
        self.call("Input.dispatchKeyEvent", type="keyDown" if text and not ctrl else "rawKeyDown",
                  **dict(event, **({"text": text} if text and not ctrl else {})))
        self.call("Input.dispatchKeyEvent", type="keyUp", **event)

    def click(self, selector):
        box = self.js("(function () { var e = document.querySelector(%s); if (!e) return null;"
                      " var r = e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()"
                      % json.dumps(selector))
        if box is None:
            raise RuntimeError("nothing to click at " + selector)
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)

    def focused(self):
        """What has focus: "body", "q" (the search box), "card N" (its position), or a tag."""
        return self.js("(function () { var e = document.activeElement;"
                       " if (!e || e === document.body) return 'body'; if (e.id) return e.id;"
                       " if (e.classList.contains('card')) return 'card ' + e.getAttribute('aria-posinset');"
                       " return e.tagName.toLowerCase() + (e.getAttribute('aria-label') ? ' ' + e.getAttribute("
                       "'aria-label') : ''); })()")


# axe-core, when installed (npm install axe-core, here or globally, or SKYREND_AXE naming
# axe.min.js), audits names, roles and contrast inside the page as accessibility audits do.
AXE_PLACES = [os.environ.get("SKYREND_AXE", ""),
              str(pathlib.Path(__file__).resolve().parent / "node_modules/axe-core/axe.min.js"),
              "/usr/local/lib/node_modules/axe-core/axe.min.js", "/usr/lib/node_modules/axe-core/axe.min.js"]


def audit(page, checks, name):
    axe = next((p for p in AXE_PLACES if p and os.path.isfile(p)), None)
    if axe is None:
        checks.skip(name + ": no axe-core")
        return
    page.js(pathlib.Path(axe).read_text(encoding="utf-8") + ";true")
    found = page.js("axe.run(document).then(function (r) { return r.violations.map(function (v) {"
                    " return v.id + ' ' + v.nodes.map(function (n) { return n.target.join(' '); }).join(', '); }); })")
    checks.check(name, found, [])


class Checks:
    def __init__(self):
        self.failed = False

    def skip(self, name):
        print("skip " + name)
        sys.stdout.flush()

    def check(self, name, seen, expected):
        if seen == expected:
            print("ok " + name)
        else:
            self.failed = True
            print("fail %s\tseen %r, expected %r" % (name, seen, expected))
        sys.stdout.flush()


VIEWER_STATE = ("(function () { var v = document.getElementById('viewer');"
                " if (!v || v.hidden) return 'closed';"
                " var img = v.querySelector('.stage img');"
                " return [v.querySelector('#viewer-name').textContent, img.hidden ? '-' : img.getAttribute('src'),"
                " v.querySelector('.viewer-line').textContent].join('|'); })()")


def viewer_checks(tools, checks, png_page, thumb_page):
    page = Page(tools)
    page.call("Browser.setDownloadBehavior", behavior="deny", eventsEnabled=True)
    address = pathlib.Path(png_page).resolve().as_uri()
    page.open(address)
    names = page.js("Array.prototype.map.call(document.querySelectorAll('#cards > .card .name'),"
                    " function (n) { return n.textContent; })")
    first, second = names[0], names[1]
    stem = first.rsplit(".", 1)[0]
    page.click("#cards > .card")
    opened = page.wait(VIEWER_STATE + " !== 'closed' && " + VIEWER_STATE, "the viewer to open by a click")
    checks.check("viewer opens by click and shows the .png", opened.split("|")[:2], [first, stem + ".png"])
    sizes = page.js("Array.prototype.map.call(document.querySelectorAll('#viewer .files li'), function (li) {"
                    " var m = /([\\d,]+) bytes/.exec(li.textContent); return m ? +m[1].replace(/,/g, '') : 0; })")
    folder = pathlib.Path(png_page).resolve().parent
    checks.check("the viewer lists the file and its .png with their sizes", sizes[:2],
                 [os.path.getsize(folder / first), os.path.getsize(folder / (stem + ".png"))])
    page.key("ArrowRight")
    checks.check("ArrowRight steps to the next texture", page.js(VIEWER_STATE).split("|")[0], second)
    page.key("ArrowLeft")
    checks.check("ArrowLeft steps back", page.js(VIEWER_STATE).split("|")[0], first)
    page.key("Escape")
    page.wait(VIEWER_STATE + " === 'closed'", "Esc to close the viewer")
    checks.check("Esc closes and focus returns to the card", [page.focused(), page.js("location.hash")], ["card 1", ""])
    page.key("ArrowRight")
    page.key("Enter")
    state = page.wait(VIEWER_STATE + " !== 'closed' && " + VIEWER_STATE, "the viewer to open by Enter")
    checks.check("Enter opens the focused card", [state.split("|")[0], page.js("location.hash").startswith("#t=")],
                 [second, True])
    # Every control of the viewer, clicked; then Back closes it.
    for selector in ["#viewer .viewer-bar button:nth-of-type(%d)" % n for n in range(3, 7)] + ["#viewer .stage"]:
        page.click(selector)
    page.js("history.back(), true")
    page.wait(VIEWER_STATE + " === 'closed'", "Back to close the viewer")
    checks.check("Back closes the viewer", [page.js("location.hash"), page.focused()], ["", "card 2"])
    page.js("history.forward(), true")
    checks.check("Forward opens it again", page.wait(VIEWER_STATE + " !== 'closed' && " + VIEWER_STATE,
                                                     "Forward to open the viewer").split("|")[0], second)
    key = page.js("document.querySelector('#cards > .card[aria-posinset=\"3\"]').getAttribute('aria-label')"
                  ".match(/key (\\d+)/)[1]")
    third = names[2]
    page.open(address + "#t=" + key)
    checks.check("#t= in the address opens the viewer", page.wait(VIEWER_STATE + " !== 'closed' && " +
                                                                  VIEWER_STATE, "#t= to open").split("|")[0], third)
    audit(page, checks, "axe-core finds nothing in the viewer")
    # Search, format, sort and filter from the address; a cleared address clears them, and
    # Back brings them back.
    controls = ("['q', 'format', 'sort'].map(function (id) { return document.getElementById(id).value; })"
                ".concat(document.getElementById('cube').checked, document.getElementById('shown').textContent)")
    page.open(address + "#q=10&format=DXT5&sort=size&cube=0")
    checks.check("the address sets search, format and sort", page.js(controls), ["10", "DXT5", "size", False,
                                                                                  "1 of 3 shown"])
    page.js("location.hash = '', true")
    checks.check("an address without them clears them",
                 page.wait("location.hash === '' && document.getElementById('q').value === '' && " + controls,
                           "the cleared address"), ["", "", "index", False, "3 of 3 shown"])
    page.js("history.back(), true")
    checks.check("Back restores them", page.wait("document.getElementById('q').value !== '' && " + controls,
                                                 "Back to the search"), ["10", "DXT5", "size", False, "1 of 3 shown"])
    downloads = [e for e in tools.events if e["method"] in ("Browser.downloadWillBegin", "Page.downloadWillBegin")]
    checks.check("no click started a download or left the page",
                 [len(downloads), page.js("location.href.split('#')[0]")], [0, address])

    thumbs = Page(tools)
    thumbs.open(pathlib.Path(thumb_page).resolve().as_uri())
    thumbs.click("#cards > .card")
    state = thumbs.wait(VIEWER_STATE + " !== 'closed' && " + VIEWER_STATE, "the viewer without pictures").split("|")
    checks.check("without -png the viewer shows the thumbnail and says so",
                 [state[1].startswith("thumbs/"), "preview of a" in state[2], "export with -png for the full size"
                  in state[2], thumbs.js("document.querySelector('#viewer .stage img').naturalWidth > 0")],
                 [True, True, True, True])


CARD_UNDER_HEADER = ("(function () { var e = document.activeElement, h = document.querySelector('header');"
                     " return e.getBoundingClientRect().top < h.getBoundingClientRect().bottom ||"
                     " e.getBoundingClientRect().bottom > innerHeight; })()")


def keyboard_checks(tools, checks, page_path):
    page = Page(tools)
    page.open(pathlib.Path(page_path).resolve().as_uri())
    audit(page, checks, "axe-core finds nothing in the list")
    total = page.js("document.querySelector('#cards > .card').getAttribute('aria-setsize')")
    page.js("document.getElementById('q').focus(), true")
    seen_body, hidden, last, presses = 0, 0, None, 0
    while presses < int(total) + 20:
        page.key("Tab")
        presses += 1
        focus = page.focused()
        seen_body += focus == "body"
        if focus.startswith("card "):
            hidden += page.js(CARD_UNDER_HEADER)
            last = focus
            if focus == "card " + total:
                break
    checks.check("Tab reaches the last card, focus never on body nor under the header",
                 [last, seen_body, hidden], ["card " + total, 0, 0])
    columns = page.js("(function () { var c = document.querySelectorAll('#cards > .card'), top = c[0].style.top, n = 0;"
                      " for (var i = 0; i < c.length && c[i].style.top === top; i++) n++; return n; })()")
    moves = []
    for key, shift in [("Home", False), ("ArrowRight", False), ("ArrowDown", False), ("ArrowLeft", False),
                       ("ArrowUp", False), ("End", False), ("ArrowLeft", False), ("PageUp", False),
                       ("Home", False), ("PageDown", False)]:
        page.key(key)
        moves.append(page.focused())
    page_rows = (int(moves[-1].split()[1]) - 1) // columns
    checks.check("arrows, Home, End and PageDown move focus by card and by row",
                 moves[:7], ["card 1", "card 2", "card %d" % (2 + columns), "card %d" % (1 + columns), "card 1",
                             "card " + total, "card %d" % (int(total) - 1)])
    checks.check("PageDown moves by a screen of rows", page_rows >= 1 and moves[-1] == "card %d" % (1 + page_rows *
                                                                                                   columns), True)
    checks.check("the focused card is not under the header", page.js(CARD_UNDER_HEADER), False)
    page.key("/")
    slash = page.focused()
    page.js("document.querySelector('#cards > .card').focus(), true")
    page.key("f", ctrl=True)
    checks.check("/ and Ctrl+F put the cursor in the search box", [slash, page.focused()], ["q", "q"])
    checks.check("the count line is announced", page.js("document.getElementById('shown').getAttribute('role') + ' ' +"
                                                        " document.getElementById('shown').getAttribute('aria-live')"),
                 "status polite")


def tall_checks(tools, checks, page_path):
    page = Page(tools, width=375, height=700)
    page.open(pathlib.Path(page_path).resolve().as_uri())
    total = page.js("document.querySelector('#cards > .card').getAttribute('aria-setsize')")
    page.js("window.scrollTo(0, document.documentElement.scrollHeight), true")
    page.frames()
    last = ("(function () { var c = document.querySelector('#cards > .card[aria-posinset=\"%s\"]');"
            " if (!c) return 'not in the document'; var r = c.getBoundingClientRect();"
            " return r.top >= 0 && r.bottom <= innerHeight ? 'in view' : 'at ' + r.top; })()" % total)
    checks.check("the last card is reached by scrolling to the end at 375 pixels", page.js(last), "in view")
    page.js("window.scrollTo(0, 0), document.querySelector('#cards > .card').focus(), true")
    page.key("End")
    checks.check("End reaches the last card at 375 pixels", [page.focused(), page.js(last)],
                 ["card " + total, "in view"])


def run_page_checks(tools, checks, page_path, name):
    page = Page(tools)
    page.open(pathlib.Path(page_path).resolve().as_uri(), ready="!document.getElementById('tools').hidden")
    page.js("document.getElementById('q').focus(), true")
    page.call("Input.insertText", text=name)
    hits = page.wait("(function () { var h = document.querySelectorAll('#hits a'); return h.length ?"
                     " Array.prototype.map.call(h, function (a) { return a.textContent + '|' + a.getAttribute('href'); })"
                     " : null; })()", "hits on the run's page")
    checks.check("the run's page finds the texture", len(hits), 1)
    page.click("#hits a")
    state = page.wait(VIEWER_STATE + " !== 'closed' && " + VIEWER_STATE, "the hit to open its viewer", navigating=True)
    checks.check("its link opens the archive's page with the texture in the viewer", state.split("|")[0], name)


def main(arguments):
    parser = argparse.ArgumentParser()
    parser.add_argument("--viewer", nargs=2)
    parser.add_argument("--keyboard")
    parser.add_argument("--tall")
    parser.add_argument("--run-page", nargs=2)
    options = parser.parse_args(arguments)
    checks = Checks()
    try:
        with chromium.headless() as tools:
            if options.viewer:
                viewer_checks(tools, checks, *options.viewer)
            if options.keyboard:
                keyboard_checks(tools, checks, options.keyboard)
            if options.tall:
                tall_checks(tools, checks, options.tall)
            if options.run_page:
                run_page_checks(tools, checks, *options.run_page)
            exceptions = [e["params"]["exceptionDetails"].get("exception", {}).get("description", "")
                          for e in tools.events if e["method"] == "Runtime.exceptionThrown"]
            checks.check("no script error", exceptions, [])
    except (RuntimeError, OSError, KeyError, IndexError, TypeError, AttributeError) as error:
        print("fail the session\t%s" % error)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
