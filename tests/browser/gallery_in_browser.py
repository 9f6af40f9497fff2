#!/usr/bin/env python3
"""Opens a gallery page in headless Chromium through gallery_probe.html and prints what
the probe reports (see there).

    gallery_in_browser.py INDEX_HTML [QUERY [FORMAT]]

QUERY, when given and not empty, is put after "#q=" in the page's address (percent-
encoded); FORMAT is picked in the page's format filter. Exit status 1 when the browser
could not be run or the probe reported no result.
"""
import html
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

PROBE = pathlib.Path(__file__).resolve().parent / "gallery_probe.html"


def browser():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def main(arguments):
    page = pathlib.Path(arguments[0]).resolve().as_uri()
    if len(arguments) > 1 and arguments[1]:
        page += "#q=" + urllib.parse.quote(arguments[1], safe="")
    query = {"page": page}
    if len(arguments) > 2:
        query["format"] = arguments[2]
    url = PROBE.as_uri() + "?" + urllib.parse.urlencode(query)
    program = browser()
    if program is None:
        print("no chromium on PATH")
        return 1
    with tempfile.TemporaryDirectory() as profile:
        command = [program, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + profile, "--allow-file-access-from-files",
                   "--virtual-time-budget=20000", "--dump-dom", url]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        run = subprocess.run(command, capture_output=True, text=True, timeout=120)
    found = re.search(r'<pre id="result">(.*?)</pre>', run.stdout, re.S)
    if not found or found.group(1) == "pending":
        print("no result from the probe; browser said:\n" + run.stderr[-2000:])
        return 1
    print(html.unescape(found.group(1)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
