#!/usr/bin/env python3
"""The -view server's figures (scripts/bench-view.sh runs it; see docs/BENCHMARK.md).

    view_bench.py TOOL --many ARCHIVE --thumbs ARCHIVE --large ARCHIVE [--runs N]

--many: an archive of 100,000 small textures: the time from the start to the "View:" line,
  and the server process's resident memory (now and at its peak) after every card's thumbnail was
  asked for: the memory the tool owns, not the browser's.
--thumbs: textures of 1024 x 1024 DXT1: thumbnails made per second by a fresh server with two
  clients asking at once, and the time from opening the address in headless Chromium to the
  first screen of cards with their thumbnails drawn.
--large: a 2048 x 2048 DXT5 texture: the time from the request of its first level's pixels to
  the last byte of the answer, first (nothing cached) and again.
Every request goes to 127.0.0.1. Prints one line per figure.
"""
import argparse
import http.client
import json
import pathlib
import re
import signal
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "browser"))
import chromium  # noqa: E402


class Server:
    def __init__(self, tool, archive):
        self.started = time.monotonic()
        self.process = subprocess.Popen([tool, "-view", "-nobrowser", "-l", archive], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        for raw in self.process.stdout:
            line = raw.decode("utf-8", "replace").strip()
            if line.startswith("View: "):
                self.ready = time.monotonic() - self.started
                self.address = line[len("View: "):]
                break
        else:
            raise RuntimeError("no View: line")
        match = re.fullmatch(r"http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+)", self.address)
        self.port, token = int(match.group(1)), match.group(2)
        self.cookie = "skyrend_view_%d=%s" % (self.port, token)
        threading.Thread(target=lambda: [None for _ in self.process.stdout], daemon=True).start()

    def connection(self):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=120)

    def get(self, connection, path):
        connection.request("GET", path, headers={"Cookie": self.cookie})
        response = connection.getresponse()
        body = response.read()
        if response.status != 200:
            raise RuntimeError("%s answered %d" % (path, response.status))
        return body

    def records(self):
        page = self.get(self.connection(), "/")
        return json.loads(re.search(rb'id="records">(.*?)</script>', page, re.S).group(1))

    def resident_mib(self, field="VmRSS:"):
        """The server process's resident memory (VmHWM: its peak), from the kernel."""
        for line in pathlib.Path("/proc/%d/status" % self.process.pid).read_text().splitlines():
            if line.startswith(field):
                return int(line.split()[1]) / 1024
        return 0

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        return self.process.wait(60)


def ask_all(server, paths, clients):
    """Asks for every path, `clients` connections at once; returns the seconds taken."""
    pending = list(paths)
    lock = threading.Lock()

    def work():
        connection = server.connection()
        while True:
            with lock:
                if not pending:
                    return
                path = pending.pop()
            server.get(connection, path)

    threads = [threading.Thread(target=work) for _ in range(clients)]
    start = time.monotonic()
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return time.monotonic() - start


def thumb_paths(data):
    return ["/thumb?a=%d&k=%d" % (data["archive"][i], r[10]) for i, r in enumerate(data["cards"])]


def bench_many(tool, archive, runs):
    starts = []
    for _ in range(runs):
        server = Server(tool, archive)
        starts.append(server.ready)
        server.stop()
    print("start to View: line, %s: median %.3f s of %d (%s)" % (
        pathlib.Path(archive).name, statistics.median(starts), runs, ", ".join("%.3f" % s for s in starts)))
    server = Server(tool, archive)
    try:
        data = server.records()
        seconds = ask_all(server, thumb_paths(data), 2)
        print("every thumbnail of %d cards asked for in %.1f s; the server resident afterwards: %.0f MiB"
              " (peak %.0f MiB)" % (len(data["cards"]), seconds, server.resident_mib(), server.resident_mib("VmHWM:")))
    finally:
        server.stop()


def bench_thumbs(tool, archive, runs):
    rates = []
    for _ in range(runs):
        server = Server(tool, archive)
        try:
            paths = thumb_paths(server.records())
            rates.append(len(paths) / ask_all(server, paths, 2))
        finally:
            server.stop()
    print("thumbnails of 1024 x 1024 DXT1 made, two clients: median %.0f per second of %d (%s)" % (
        statistics.median(rates), runs, ", ".join("%.0f" % r for r in rates)))
    firsts = []
    for _ in range(runs):
        server = Server(tool, archive)
        try:
            with chromium.headless() as tools:
                session = tools.open_page()
                start = time.monotonic()
                tools.call("Page.navigate", session, url=server.address)
                while True:
                    try:
                        done = tools.evaluate(session, "(function () { var i = document.querySelectorAll('#cards img');"
                                              " var inView = Array.prototype.filter.call(i, function (x) {"
                                              " return x.getBoundingClientRect().top < innerHeight; });"
                                              " return inView.length > 0 && inView.every(function (x) {"
                                              " return x.complete && x.naturalWidth > 0; }); })()")
                    except RuntimeError:
                        done = False
                    if done:
                        break
                    if time.monotonic() - start > 60:
                        raise RuntimeError("the first cards' thumbnails did not load")
                    time.sleep(0.005)
                firsts.append(time.monotonic() - start)
        finally:
            server.stop()
    print("address opened to the first screen of cards with thumbnails: median %.3f s of %d (%s)" % (
        statistics.median(firsts), runs, ", ".join("%.3f" % s for s in firsts)))


def bench_large(tool, archive, runs):
    cold, warm = [], []
    for _ in range(runs):
        server = Server(tool, archive)
        try:
            connection = server.connection()
            key = server.records()["cards"][0][10]
            for times in (cold, warm):
                start = time.monotonic()
                body = server.get(connection, "/pixels?a=0&k=%d&l=0&f=0" % key)
                times.append(time.monotonic() - start)
            assert len(body) == 8 + 2048 * 2048 * 4
        finally:
            server.stop()
    print("2048 x 2048 DXT5 level 0 pixels, request to last byte: first median %.0f ms, again median %.0f ms (%d runs)"
          % (statistics.median(cold) * 1000, statistics.median(warm) * 1000, runs))


def main(arguments):
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("--many")
    parser.add_argument("--thumbs")
    parser.add_argument("--large")
    parser.add_argument("--runs", type=int, default=3)
    options = parser.parse_args(arguments)
    if options.many:
        bench_many(options.tool, options.many, options.runs)
    if options.thumbs:
        bench_thumbs(options.tool, options.thumbs, options.runs)
    if options.large:
        bench_large(options.tool, options.large, options.runs)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
