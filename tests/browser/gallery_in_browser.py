#!/usr/bin/env python3
"""Opens a gallery page in headless Chromium through gallery_probe.html and prints the
page's address ("page", a tab, the file: URL) and what the probe reports (see there).

    gallery_in_browser.py INDEX_HTML [QUERY [FORMAT]] [--type TEXT] [--scroll-end] [--no-scripts]

QUERY, when given and not empty, is put after "#q=" in the page's address (percent-
encoded); FORMAT, when given and not empty, is picked in the page's format filter; TEXT
is typed into the search box a keystroke at a time; --scroll-end scrolls to the end;
--no-scripts opens the page with its scripts off. The browser is driven over its
DevTools pipe, and the probe's report is awaited rather than taken from a DOM dump at some
moment. Exit status 1 when the browser could not be run or gave no report.
"""
import argparse
import pathlib
import sys
import time
import urllib.parse

import chromium

PROBE = pathlib.Path(__file__).resolve().parent / "gallery_probe.html"
SECONDS = 60


def report(url):
    with chromium.headless() as tools:
        session = tools.open_page()
        tools.call("Page.navigate", session, url=url)
        deadline = time.monotonic() + SECONDS
        while tools.evaluate(session, "typeof window.probeReport") != "object":
            if time.monotonic() > deadline:
                raise RuntimeError("the probe did not start")
            time.sleep(0.05)
        return tools.evaluate(session, "window.probeReport", timeout=SECONDS * 1000)


def main(arguments):
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("query", nargs="?", default="")
    parser.add_argument("format", nargs="?", default="")
    parser.add_argument("--type", default="")
    parser.add_argument("--scroll-end", action="store_true")
    parser.add_argument("--no-scripts", action="store_true")
    options = parser.parse_args(arguments)
    address = pathlib.Path(options.page).resolve().as_uri()
    page = address
    if options.query:
        page += "#q=" + urllib.parse.quote(options.query, safe="")
    query = {"page": page}
    if options.format:
        query["format"] = options.format
    if options.type:
        query["type"] = options.type
    if options.scroll_end:
        query["scroll"] = "end"
    if options.no_scripts:
        query["scripts"] = "off"
    url = PROBE.as_uri() + "?" + urllib.parse.urlencode(query)
    try:
        found = report(url)
        print("page\t" + address)
        print(found)
    except (RuntimeError, OSError, KeyError) as error:
        print("no report from the probe: %s" % error)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
