#!/usr/bin/env python3
"""Times gallery pages in headless Chromium, each opened from the disk in a fresh browser.

    gallery_bench.py [--runs N] [--query TEXT] [--timeout S] LABEL=INDEX_HTML ...

For each page, N times: the load event (from the start of navigation), the first
thumbnail shown (the first frame in which a card's image has loaded), and, after the
load, the search box given TEXT a keystroke at a time and then emptied again the same
way, each keystroke timed inside the page from the input event until the frame after the
one that shows its answer; then the first card clicked, timed from the click until the frame
after the one in which the viewer's picture has loaded (pages without a viewer: "-"). The
size is the page's with its records.js, when it has one. Also the same for a static page
listing the names the first page's cards show (the floor a page of that many names can
reach), when --static is given. Prints one line per run and then the medians per page.
"""
import argparse
import html
import json
import os
import pathlib
import re
import statistics
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "browser"))
import chromium  # noqa: E402

# Installed before the page's own scripts: notes the first frame that shows a thumbnail.
FIRST_THUMBNAIL = """
(function () {
  function look() {
    var img = document.querySelector('#cards img');
    if (img && img.complete && img.naturalWidth > 0) { window.benchFirstThumbnail = performance.now(); return; }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();
"""

KEYSTROKES = """
(async function (query) {
  var box = document.getElementById('q'), times = [];
  function nextFrame() {
    return new Promise(function (done) { requestAnimationFrame(function () { setTimeout(done, 0); }); });
  }
  async function key(value) {
    var start = performance.now();
    box.value = value;
    box.dispatchEvent(new Event('input'));
    await nextFrame();
    times.push(performance.now() - start);
  }
  await nextFrame();
  for (var i = 1; i <= query.length; i++) await key(query.slice(0, i));
  var found = document.getElementById('shown').textContent;
  for (var i = query.length - 1; i >= 0; i--) await key(query.slice(0, i));
  return {times: times, found: found};
})
"""


VIEWER = """
(async function () {
  var card = document.querySelector('#cards > .card');
  if (!card) return null;
  var start = performance.now();
  card.click();
  var viewer = document.getElementById('viewer');
  if (!viewer || viewer.hidden) return null;
  var img = viewer.querySelector('.stage img');
  await new Promise(function (done) {
    (function look() { if (img.complete && img.naturalWidth > 0) done(); else requestAnimationFrame(look); })();
  });
  await new Promise(function (done) { requestAnimationFrame(function () { setTimeout(done, 0); }); });
  return performance.now() - start;
})()
"""


def wait_for(tools, session, expression, timeout):
    deadline = time.monotonic() + timeout
    while True:
        value = tools.evaluate(session, expression)
        if value is not None:
            return value
        if time.monotonic() > deadline:
            raise RuntimeError("timed out waiting for " + expression)
        time.sleep(0.05)


def measure(path, query, timeout):
    with chromium.headless() as tools:
        session = tools.open_page()
        tools.call("Page.enable", session)
        tools.call("Page.addScriptToEvaluateOnNewDocument", session, source=FIRST_THUMBNAIL)
        tools.call("Page.navigate", session, url=pathlib.Path(path).resolve().as_uri())
        load = wait_for(tools, session, "(function () { var n = performance.getEntriesByType('navigation')[0];"
                        " return n && n.loadEventStart > 0 ? n.loadEventStart : null; })()", timeout)
        first = wait_for(tools, session, "window.benchFirstThumbnail === undefined && document.querySelector("
                         "'#cards img') ? null : (window.benchFirstThumbnail || -1)", min(timeout, 60))
        result = {"load": load / 1000, "first": first / 1000 if first > 0 else None}
        if query and tools.evaluate(session, "!!document.getElementById('q')"):
            keys = tools.evaluate(session, KEYSTROKES + "(%s)" % json.dumps(query), timeout=int(timeout * 1000))
            result["keys"] = keys["times"]
            result["found"] = keys["found"]
        result["viewer"] = tools.evaluate(session, VIEWER, timeout=int(timeout * 1000))
        return result


def static_page(index_html, folder):
    """A page that lists the names of the gallery's records, nothing else."""
    text = pathlib.Path(index_html).read_text(encoding="utf-8", errors="replace")
    records = re.search(r'<script type="application/json" id="records">(.*?)</script>', text, re.S)
    script = pathlib.Path(index_html).parent / "records.js"
    if script.exists():
        source = script.read_text(encoding="utf-8", errors="replace")
        literal = source[source.index("JSON.parse('") + len("JSON.parse('"):source.rindex("')")]
        text = re.sub(r"\\(.)", lambda m: "\n" if m.group(1) == "n" else m.group(1), literal)
        names = [card[0] for card in json.loads(text)["cards"]]
    elif records:
        names = [card[0] for card in json.loads(records.group(1))["cards"]]
    else:
        names = [html.unescape(re.sub("<[^>]*>", "", n)) for n in re.findall(r'<a class="name"[^>]*>(.*?)</a>', text)]
    page = pathlib.Path(folder) / "names.html"
    page.write_text("<!DOCTYPE html><meta charset=utf-8><title>names</title><ul id=cards>\n" +
                    "".join("<li>%s</li>\n" % html.escape(n) for n in names) + "</ul>\n", encoding="utf-8")
    return str(page)


def seconds(value):
    return "%.2f" % value if value is not None else "-"


def main(arguments):
    parser = argparse.ArgumentParser()
    parser.add_argument("pages", nargs="+", help="LABEL=INDEX_HTML")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--query", default="rock_w")
    parser.add_argument("--timeout", type=float, default=600)
    parser.add_argument("--static", action="store_true", help="also time a static page of the first page's names")
    parser.add_argument("--each-key", action="store_true", help="print every keystroke's time")
    options = parser.parse_args(arguments)
    pages = [page.split("=", 1) for page in options.pages]
    with tempfile.TemporaryDirectory() as folder:
        if options.static:
            pages.append(("static names of " + pages[0][0], static_page(pages[0][1], folder)))
        print("%-28s %4s %9s %8s %8s %9s %9s %9s  %s" % ("page", "run", "size MB", "load s", "thumb s", "key ms med",
                                                          "key ms max", "viewer ms", "found"))
        summary = []
        for label, path in pages:
            records = pathlib.Path(path).parent / "records.js"
            size = (os.path.getsize(path) + (os.path.getsize(records) if records.exists() else 0)) / 1e6
            runs = []
            for run in range(1, options.runs + 1):
                result = measure(path, options.query, options.timeout)
                runs.append(result)
                keys = result.get("keys")
                print("%-28s %4d %9.2f %8s %8s %9s %9s %9s  %s" % (
                    label, run, size, seconds(result["load"]), seconds(result["first"]),
                    "%.1f" % statistics.median(keys) if keys else "-", "%.1f" % max(keys) if keys else "-",
                    "%.1f" % result["viewer"] if result.get("viewer") is not None else "-",
                    result.get("found", "")), flush=True)
                if options.each_key and keys:
                    print("    keystrokes ms: " + " ".join("%.0f" % k for k in keys))
            summary.append((label, size, runs))
        print()
        print("medians over %d runs (smallest-largest):" % options.runs)
        for label, size, runs in summary:
            def spread(values):
                values = [v for v in values if v is not None]
                if not values:
                    return "-"
                return "%.2f (%.2f-%.2f)" % (statistics.median(values), min(values), max(values))
            keys = [k for r in runs for k in r.get("keys", [])]
            viewer = [r["viewer"] for r in runs if r.get("viewer") is not None]
            print("%-28s size %.2f MB, load %s s, first thumbnail %s s, keystroke %s ms (max %s), viewer %s ms" % (
                label, size, spread([r["load"] for r in runs]), spread([r["first"] for r in runs]),
                "%.1f" % statistics.median(keys) if keys else "-", "%.1f" % max(keys) if keys else "-",
                "%.1f" % statistics.median(viewer) if viewer else "-"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
