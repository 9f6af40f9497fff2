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
--tall: a page of 100,000 textures, at 320 pixels wide (one column): the last card is
  reached by scrolling to the end and by End, and the wheel moves the cards as far as it
  scrolls.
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
        "ArrowLeft": 37, "ArrowUp": 38, "ArrowRight": 39, "ArrowDown": 40, "/": 191, "f": 70, "=": 187, "-": 189,
        "0": 48}
CODES = {" ": "Space", "/": "Slash", "f": "KeyF", "=": "Equal", "-": "Minus", "0": "Digit0"}
TYPED = {"Enter": "\r", " ": " ", "/": "/", "f": "f", "=": "=", "-": "-", "0": "0"}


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
        text = TYPED.get(key)
        self.call("Input.dispatchKeyEvent", type="keyDown" if text and not ctrl else "rawKeyDown",
                  **dict(event, **({"text": text} if text and not ctrl else {})))
        self.call("Input.dispatchKeyEvent", type="keyUp", **event)

    def drag(self, selector, dx, dy, button="left"):
        """Presses `button` in the middle of the element, moves by dx, dy in ten steps, releases."""
        x, y = self.js("(function () { var r = document.querySelector(%s).getBoundingClientRect();"
                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()" % json.dumps(selector))
        buttons = {"left": 1, "right": 2}[button]
        self.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button=button, buttons=buttons,
                  clickCount=1)
        for n in range(1, 11):
            self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x + dx * n / 10, y=y + dy * n / 10,
                      button=button, buttons=buttons)
        self.call("Input.dispatchMouseEvent", type="mouseReleased", x=x + dx, y=y + dy, button=button, clickCount=1)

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
                " return [v.querySelector('#viewer-name').textContent, img.getAttribute('src') || '-',"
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
                 [state[1].startswith("thumbs/"), "thumbnail" in state[2], "export with -png for the full size"
                  in state[2], thumbs.js("document.querySelector('#viewer .stage img').naturalWidth > 0")],
                 [True, True, True, True])


SHOWN_KEY = ("(function () { var v = document.getElementById('viewer');"
             " return !v || v.hidden ? 'closed' : v.querySelector('dd').textContent; })()")
SURFACE = ("(function () { var s = document.querySelector('#viewer .surface'), g = document.querySelector("
           "'#viewer .stage').getBoundingClientRect(), r = s.getBoundingClientRect();"
           " return { width: r.width, height: r.height, left: r.left, inView: r.right > g.left && r.left < g.right"
           " && r.bottom > g.top && r.top < g.bottom, grid: !document.querySelector('#viewer .surface-grid').hidden,"
           " readout: document.querySelector('#viewer .zoom-readout').textContent }; })()")
# Every address change the page makes, with its time: the most in any 10 s must stay under the
# 200 past which Chromium ignores them.
COUNT_ADDRESS = ("(function () { window.addressTimes = [];"
                 " ['pushState', 'replaceState'].forEach(function (m) { var f = history[m];"
                 " history[m] = function () { addressTimes.push(performance.now()); return f.apply(history, arguments); };"
                 " }); return true; })()")
MOST_IN_TEN_SECONDS = ("(function () { var t = window.addressTimes, most = 0;"
                       " for (var i = 0, j = 0; i < t.length; i++) { while (t[i] - t[j] > 10000) j++;"
                       " most = Math.max(most, i - j + 1); } return most; })()")


def hold_arrow(page, checks, seconds):
    """ArrowRight at 30 a second for `seconds`: the address ends on the texture shown, the page
    never asks for the changes Chromium stops taking, and Esc then closes at once."""
    page.js(COUNT_ADDRESS)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        page.key("ArrowRight")
        time.sleep(1 / 30)
    shown = page.js(SHOWN_KEY)
    settled = page.wait("location.hash.indexOf('t=' + %s) >= 0 && location.hash" % json.dumps(shown),
                        "the address to name the texture shown")
    page.key("Escape")
    checks.check("ArrowRight held %d s: the address names the texture shown, Esc closes at once" % seconds,
                 [settled.endswith("t=" + shown), page.js(MOST_IN_TEN_SECONDS) < 200, page.js(SHOWN_KEY)],
                 [True, True, "closed"])


def faults_checks(tools, checks, page_path, cases):
    """The viewer's faults, mended: see the gtest that writes `cases` (JSON) for the page."""
    cases = json.loads(cases)
    address = pathlib.Path(page_path).resolve().as_uri()
    page = Page(tools)
    page.call("Browser.setDownloadBehavior", behavior="deny", eventsEnabled=True)
    page.open(address)
    # The search matches the name as the database writes it, as -only does; Enter goes to the
    # first result.
    page.js("document.getElementById('q').focus(), true")
    page.call("Input.insertText", text=cases["pattern"])
    found = page.wait("document.getElementById('shown').textContent.indexOf('of') > 0 && Array.prototype.map.call("
                      "document.querySelectorAll('#cards > .card .name'), function (n) { return n.title; })",
                      "the search")
    checks.check("the search finds what -only takes", sorted(found), sorted(cases["only"]))
    page.key("Enter")
    checks.check("Enter in the search box goes to the first result", page.focused(), "card 1")
    page.key("Enter")
    page.wait(SHOWN_KEY + " !== 'closed'", "the viewer")
    page.key("Escape")
    page.wait(SHOWN_KEY + " === 'closed'", "Esc")
    checks.check("Esc returns focus to the card", page.focused(), "card 1")
    # Names with marks wherever they appear.
    page.open(address + "#t=%d" % cases["marked"])
    page.wait(SHOWN_KEY + " !== 'closed'", "the viewer of the marked name")
    marks = page.js("['#viewer-name', '#viewer .viewer-line', '#cards > .card[data-i=\"' + %d + '\"] .name']"
                    ".map(function (s) { var e = document.querySelector(s); return e ? [e.textContent.indexOf("
                    "'\u202e') < 0, !!e.querySelector('.mark'), e.textContent.indexOf('U+202E') >= 0] : null; })"
                    % cases["marked_index"])
    checks.check("a direction-changing character shows as a mark in the heading, caption and card",
                 marks, [[True, True, True]] * 3)
    checks.check("the card's title names it too", page.js("document.querySelector('#cards > .card[data-i=\"%d\"]"
                                                         " .name').title.indexOf('<U+202E>') >= 0" % cases["marked_index"]),
                 True)
    page.key("Escape")
    page.wait(SHOWN_KEY + " === 'closed'", "Esc on a viewer opened from the address")
    checks.check("Esc on a viewer opened from the address returns focus to its card",
                 page.focused().startswith("card "), True)
    checks.check("no file of the texture is linked to download", page.js(
        "document.querySelectorAll('#viewer a[href$=\".dds\"], #viewer a[href$=\".tga\"], a[download]').length"), 0)
    # Zoom, pan and levels on the mip-mapped texture (cases["mipped"]: WIDTH x HEIGHT, LEVELS).
    width, height = cases["mipped_size"]
    page.open(address + "#t=%d" % cases["mipped"])
    page.wait(SHOWN_KEY + " !== 'closed'", "the viewer of the mip-mapped texture")
    fit = page.js(SURFACE)
    checks.check("Fit shows its zoom as a percentage", bool(__import__("re").match(r"^Fit: [\d.]+ %$", fit["readout"])),
                 True)
    page.click("#viewer .viewer-bar button[data-zoom='1']")
    checks.check("100 % draws a texel a pixel", [page.js(SURFACE)["width"], page.js(SURFACE)["height"]], [width, height])
    page.js("(function (s) { s.value = '3'; s.dispatchEvent(new Event('change')); return true; })("
            "document.querySelector('#viewer .viewer-bar select'))")
    checks.check("level 3 is an eighth of the size", [page.js(SURFACE)["width"], page.js(SURFACE)["height"]],
                 [width // 8, height // 8])
    page.key("PageUp")
    page.key("PageUp")
    page.key("PageUp")
    page.click("#viewer .viewer-bar button[data-zoom='8']")
    grid = page.js(SURFACE)["grid"]
    page.click("#viewer .viewer-bar button[data-zoom='4']")
    checks.check("the pixel grid shows from 800 %", [grid, page.js(SURFACE)["grid"]], [True, False])
    page.js("document.querySelector('#viewer .viewer-bar input[type=checkbox]').click(), true")
    checks.check("the tiled view is three by three", page.js(SURFACE)["width"], 3 * width * 4)
    page.js("document.querySelector('#viewer .viewer-bar input[type=checkbox]').click(), true")
    before = page.js(SURFACE)
    page.key("ArrowRight")
    after = page.js(SURFACE)
    checks.check("zoomed in, an arrow pans rather than steps",
                 [page.js(SHOWN_KEY), after["left"] < before["left"]], [str(cases["mipped"]), True])
    page.key("ArrowRight", shift=True)
    checks.check("with Shift the arrow steps, and the zoom is kept",
                 [page.js(SHOWN_KEY) != str(cases["mipped"]), page.js(SURFACE)["readout"]], [True, "400 %"])
    page.key("ArrowLeft", shift=True)
    page.drag("#viewer .stage", -5000, -5000)
    checks.check("a drag cannot take the picture out of view", page.js(SURFACE)["inView"], True)
    left = page.js(SURFACE)["left"]
    page.drag("#viewer .stage", 100, 0, button="right")
    checks.check("the right button does not pan", page.js(SURFACE)["left"], left)
    page.key("0")
    checks.check("0 fits", page.js(SURFACE)["readout"].startswith("Fit: "), True)
    checks.check("the line naming -view is there", "-view" in page.js(
        "document.querySelector('#viewer .needs-view').textContent"), True)
    page.js("(function (s) { s.value = 'r'; s.dispatchEvent(new Event('change')); return true; })("
            "document.querySelectorAll('#viewer .viewer-bar select')[3])")
    checks.check("R of a picture with alpha says what the disk cannot show",
                 "cannot be shown from the disk" in page.js("document.querySelector('#viewer .channel-note').textContent"),
                 True)
    # A cube map: the face size in the caption, its faces labelled, one face alone.
    face = cases["cube_face"]
    page.open(address + "#t=%d" % cases["cube"])
    line = page.wait(SHOWN_KEY + " !== 'closed' && document.querySelector('#viewer .viewer-line').textContent",
                     "the cube map's viewer")
    page.click("#viewer .viewer-bar button[data-zoom='1']")
    labels = page.js("Array.prototype.map.call(document.querySelectorAll('#viewer .face-label'),"
                     " function (l) { return l.textContent; })")
    checks.check("a cube map's caption gives the face size and its faces are labelled",
                 ["six %d \u00d7 %d faces" % (face, face) in line, labels, page.js(SURFACE)["width"]],
                 [True, ["+X", "\u2212X", "+Y", "\u2212Y", "+Z", "\u2212Z"], 6 * face])
    page.js("(function (s) { s.value = '2'; s.dispatchEvent(new Event('change')); return true; })("
            "document.querySelectorAll('#viewer .viewer-bar select')[1])")
    checks.check("one face alone", [page.js(SURFACE)["width"], "face +Y" in page.js(
        "document.querySelector('#viewer .viewer-line').textContent")], [face, True])
    # A 255-byte name keeps the close button on screen at phone and desktop widths.
    for width_px in (375, 1280):
        narrow = Page(tools, width=width_px, height=700)
        narrow.open(address + "#t=%d" % cases["long"])
        narrow.wait(SHOWN_KEY + " !== 'closed'", "the viewer of the long name")
        box = narrow.js("(function () { var r = document.querySelector('#viewer .close').getBoundingClientRect(),"
                        " h = document.getElementById('viewer-name').getBoundingClientRect();"
                        " return [r.left >= 0 && r.right <= innerWidth && r.top >= 0 && r.bottom <= innerHeight,"
                        " h.right <= innerWidth]; })()")
        checks.check("a 255-byte name keeps the close button and the panel within %d pixels" % width_px, box,
                     [True, True])
        if width_px == 375:
            columns = narrow.js("(function () { var lefts = {}; document.querySelectorAll('#cards > .card')"
                                ".forEach(function (c) { lefts[c.style.left] = 1; }); return Object.keys(lefts).length;"
                                " })()")
            checks.check("two columns of cards at 375 pixels", columns, 2)
        narrow.key("Escape")
    # Held keys, on the page of many textures.
    page.open(address)
    page.click("#cards > .card")
    page.wait(SHOWN_KEY + " !== 'closed'", "the viewer by a click")
    hold_arrow(page, checks, 8)
    page.click("#cards > .card:focus")
    page.wait(SHOWN_KEY + " !== 'closed'", "the viewer by a click")
    hold_arrow(page, checks, 15)
    downloads = [e for e in tools.events if e["method"] in ("Browser.downloadWillBegin", "Page.downloadWillBegin")]
    checks.check("no click started a download", len(downloads), 0)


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


CARD_TOP = ("(function () { var c = document.querySelector('#cards > .card[aria-posinset=\"%d\"]');"
            " return c ? c.getBoundingClientRect().top : null; })()")


def wheel_moves(page, card):
    """How far one wheel step of 120 pixels over the list moves the card at `card`, once the
    page has stopped scrolling."""
    before = page.js(CARD_TOP % card)
    page.call("Input.dispatchMouseEvent", type="mouseWheel", x=100, y=400, deltaX=0, deltaY=120)
    page.wait("%s !== %r" % (CARD_TOP % card, before), "the wheel to scroll")
    last = None
    while True:  # until two frames apart it stands still (a browser may animate the scroll)
        page.frames()
        top = page.js(CARD_TOP % card)
        if top == last:
            return before - top
        last = top


def tall_checks(tools, checks, page_path):
    # One column: the list is as tall as it gets, mapped onto the browser's limit.
    page = Page(tools, width=320, height=700)
    page.open(pathlib.Path(page_path).resolve().as_uri())
    total = page.js("document.querySelector('#cards > .card').getAttribute('aria-setsize')")
    page.js("window.scrollTo(0, document.documentElement.scrollHeight), true")
    page.frames()
    last = ("(function () { var c = document.querySelector('#cards > .card[aria-posinset=\"%s\"]');"
            " if (!c) return 'not in the document'; var r = c.getBoundingClientRect();"
            " return r.top >= 0 && r.bottom <= innerHeight ? 'in view' : 'at ' + r.top; })()" % total)
    checks.check("the last card is reached by scrolling to the end at 320 pixels", page.js(last), "in view")
    page.js("window.scrollTo(0, 0), document.querySelector('#cards > .card').focus(), true")
    page.key("End")
    checks.check("End reaches the last card at 320 pixels", [page.focused(), page.js(last)],
                 ["card " + total, "in view"])
    page.js("window.scrollTo(0, document.documentElement.scrollHeight / 2), document.activeElement.blur(), true")
    page.frames()
    card = page.js("document.elementFromPoint(100, 400).closest('.card').getAttribute('aria-posinset')")
    moved = wheel_moves(page, int(card))
    checks.check("a wheel step of 120 pixels moves the cards about as far", 60 <= moved <= 180, True)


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
    parser.add_argument("--faults", nargs=2)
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
            if options.faults:
                faults_checks(tools, checks, *options.faults)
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
