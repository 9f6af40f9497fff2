#!/usr/bin/env python3
"""The viewer of a page served by -view, driven in headless Chromium with the mouse as a
user would: the value under the pointer against Pillow's reading of the exported files,
channels, levels, faces, tiles, grid, histogram and the address.

    view_viewer_check.py TOOL ARCHIVE WORK CASES

TOOL the executable (a .exe runs under Wine), ARCHIVE the archive served, WORK an empty
folder for the export the values are compared with, CASES (JSON) the keys the gtest put in
the archive: "levels" [key, level] pairs read at three points, "cube" [key, face], "normal"
key, "hidden_red" the key of a texture red 255 under alpha 0, "chain" [key, width, height]
of a chain of at least 4 levels. Prints "ok NAME" or "fail NAME<TAB>what was seen" per check.
"""
import json
import pathlib
import re
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import chromium  # noqa: E402
import view_check  # noqa: E402
from gallery_session import Checks, Page  # noqa: E402

READOUT = re.compile(r"(?:\S+ )?(\d+), (\d+): R (\d+) G (\d+) B (\d+) A (\d+)$")
SURFACE = ("(function () { var s = document.querySelector('#viewer .surface'), c = s.querySelector('canvas');"
           " var r = s.getBoundingClientRect(); return c ? { left: r.left, top: r.top, width: r.width,"
           " height: r.height, texels: [c.width, c.height], labels: s.querySelectorAll('.face-label').length,"
           " grid: !s.querySelector('.surface-grid').hidden } : null; })()")


def choose(page, index, value):
    page.js("(function (s) { s.value = %s; s.dispatchEvent(new Event('change')); return true; })("
            "document.querySelectorAll('#viewer .viewer-bar select')[%d])" % (json.dumps(value), index))


def show(page, server, fragment, texels):
    """Opens the viewer from the address and waits for the level's pixels to be drawn."""
    page.call("Page.navigate", url="http://127.0.0.1:%d/#%s" % (server.port, fragment))
    return page.wait("(function () { var s = %s; return s && s.texels[0] === %d && s.texels[1] === %d && s; })()"
                     % (SURFACE, texels[0], texels[1]), "the viewer at #" + fragment, navigating=True)


def read_at(page, x, y):
    """Points at texel x, y of the view and returns what the readout says of it."""
    surface = page.js(SURFACE)
    cx = surface["left"] + (x + 0.5) * surface["width"] / surface["texels"][0]
    cy = surface["top"] + (y + 0.5) * surface["height"] / surface["texels"][1]
    page.call("Input.dispatchMouseEvent", type="mouseMoved", x=cx, y=cy)
    text = page.wait("document.querySelector('#viewer .pixel-readout').textContent", "the readout")
    found = READOUT.search(text)
    return (int(found.group(1)), int(found.group(2)), tuple(int(found.group(n)) for n in range(3, 7))) if found else text


def values_agree(seen, expected, exact):
    """Pillow's block decoder rounds interpolated values its own way: at most 1 apart."""
    return all(abs(a - b) <= (0 if exact else 1) for a, b in zip(seen, expected)) and len(seen) == len(expected)


def pixel_checks(page, checks, server, exported, data, cases):
    records = {r[10]: r for r in data["cards"]}
    reads = []
    for key, level in cases["levels"]:
        record = records[key]
        picture = view_check.expected_pixels(exported, record, level, 0)
        w, h = picture.size
        show(page, server, "t=%d&level=%d" % (key, level), (w, h))
        for x, y in ((0, 0), (w - 1, h - 1), (w // 2, h // 3)):
            seen = read_at(page, x, y)
            exact = data["formats"][record[6]] not in ("DXT1", "DXT3", "DXT5")
            reads.append([record[0], level, x, y, seen[0] == x and seen[1] == y and
                          values_agree(seen[2], picture.getpixel((x, y)), exact), seen])
    checks.check("the value under the pointer at three points of each level equals Pillow's reading",
                 [r for r in reads if not r[4]], [])
    key, face = cases["cube"]
    record = records[key]
    picture = view_check.expected_pixels(exported, record, 0, face)
    w, h = picture.size
    show(page, server, "t=%d&face=%d" % (key, face), (w, h))
    wrong = []
    for x, y in ((0, 0), (w - 1, h - 1), (w // 2, h // 3)):
        seen = read_at(page, x, y)
        if seen[:2] != (x, y) or not values_agree(seen[2], picture.getpixel((x, y)), False):
            wrong.append([x, y, seen])
    checks.check("face=%d shows that face alone and its values equal Pillow's" % face, wrong, [])
    surface = show(page, server, "t=%d" % key, (4 * w, 3 * h))
    checks.check("the cube map as a labelled cross", [surface["labels"], read_at(page, 2 * w, h)[2],
                                                     read_at(page, 1 * w, 0)[2]],
                 [6, tuple(view_check.expected_pixels(exported, record, 0, 0).getpixel((0, 0))),
                  tuple(view_check.expected_pixels(exported, record, 0, 2).getpixel((0, 0)))])


def view_checks(page, checks, server, data, cases):
    records = {r[10]: r for r in data["cards"]}
    key = cases["hidden_red"]
    record = records[key]
    show(page, server, "t=%d" % key, (record[7], record[8]))
    choose(page, 3, "r")
    drawn = page.js("Array.from(document.querySelector('#viewer .surface canvas').getContext('2d')"
                    ".getImageData(0, 0, 1, 1).data)")
    checks.check("R of red under alpha 0 reads 255 and draws white", [read_at(page, 0, 0)[2], drawn],
                 [(255, 0, 0, 0), [255, 255, 255, 255]])
    checks.check("the histogram says alpha is used", page.js(
        "Array.prototype.map.call(document.querySelectorAll('#viewer .histogram-line'), function (l) {"
        " return l.textContent; })"), ["R: min 255, max 255", "G: min 0, max 0", "B: min 0, max 0",
                                       "A: min 0, max 0 (alpha used)"])
    key, width, height = cases["chain"]
    show(page, server, "t=%d" % key, (width, height))
    page.click("#viewer .viewer-bar button[data-zoom='1']")
    choose(page, 0, "3")
    level3 = page.wait("(function () { var s = %s; return s && s.texels[0] === %d && s; })()" % (SURFACE, width // 8),
                       "level 3")
    checks.check("the level picker shows level 3 at an eighth of the size, and the address says so",
                 [level3["width"], level3["height"], page.wait("location.hash.indexOf('level=3') >= 0 && location.hash",
                                                               "the address")],
                 [width // 8, height // 8, "#t=%d&level=3" % key])
    page.js("document.querySelector('#viewer .viewer-bar input[type=checkbox]').click(), true")
    tiled = page.wait("(function () { var s = %s; return s && s.texels[0] === %d && s; })()" % (SURFACE, 3 * width // 8),
                      "the tiled view")
    page.click("#viewer .viewer-bar button[data-zoom='8']")
    checks.check("the tiled view is three by three and the grid shows at 800 %",
                 [tiled["texels"], page.js(SURFACE)["grid"]], [[3 * width // 8, 3 * height // 8], True])
    page.js("document.querySelector('#viewer .viewer-bar input[type=checkbox]').click(), true")  # one picture again
    key = cases["normal"]
    record = records[key]
    show(page, server, "t=%d" % key, (record[7], record[8]))
    stored = read_at(page, 1, 1)[2]
    choose(page, 3, "flipy")
    flipped = page.js("Array.from(document.querySelector('#viewer .surface canvas').getContext('2d')"
                      ".getImageData(1, 1, 1, 1).data)")
    checks.check("a normal map's flip-Y view turns green over", flipped, [stored[0], 255 - stored[1], stored[2], 255])


def main(arguments):
    tool, archive, work, cases = arguments
    cases = json.loads(cases)
    checks = Checks()
    server = None
    try:
        exported = view_check.export_archive(tool, archive, work)
        server = view_check.Server(tool, archive, work)
        data = server.records()
        with chromium.headless() as tools:
            page = Page(tools)
            page.call("Page.navigate", url=server.address)
            page.wait("document.readyState === 'complete' && !!document.getElementById('cards')", "the served page",
                      navigating=True)
            pixel_checks(page, checks, server, exported, data, cases)
            view_checks(page, checks, server, data, cases)
            exceptions = [e["params"]["exceptionDetails"].get("exception", {}).get("description", "")
                          for e in tools.events if e["method"] == "Runtime.exceptionThrown"]
            checks.check("no script error", exceptions, [])
    except (RuntimeError, OSError, KeyError, IndexError, TypeError, AttributeError, view_check.Failure) as error:
        print("fail the session\t%s" % error)
        return 1
    finally:
        if server is not None:
            server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
