#!/usr/bin/env python3
"""Starts the tool's -view server on an archive and checks it from outside, as a browser
and as a hostile client would.

    view_check.py CHECK TOOL ARCHIVE WORK

TOOL is the executable (a .exe runs under Wine), ARCHIVE the archive it serves, WORK an
empty folder the check may write into (the exported files the pixels are compared with).
CHECK is one of:
- pixels: every level and face of every card, as the server sends them, equals Pillow's
  decoding of the file an export of the archive writes (-ra -n: alpha as stored, normal
  maps as their .tga); each thumbnail is a PNG of the size its record gives.
- guard: the token, the cookie, the Host and Origin rules, no CORS headers, and the
  listening socket on 127.0.0.1 only.
- abuse: 10,000 malformed requests, a 1 MB header, an oversized body, a stalled request
  and a crowd of idle connections, after which the server still answers.
- stop: SIGTERM, SIGHUP and SIGINT each end it with status 0, leaving no file (the Windows
  executable: Ctrl-C, as Wine delivers SIGINT).
- browser: in headless Chromium, the page opens from the printed address with its
  thumbnails, a page of another origin cannot read the server, and the pixels the page
  reads (a level other than the first, a cube face) equal Pillow's decoding.
Every request goes to 127.0.0.1. Prints "ok ..." lines; exits 1 on the first failure.
"""
import base64
import http.client
import io
import json
import os
import pathlib
import re
import signal
import socket
import struct
import subprocess
import sys
import threading
import time

from PIL import Image

STARTUP_SECONDS = 120
DDPF_FOURCC = 0x4
DDPF_ALPHAPIXELS = 0x1
BCN = {b"DXT1": (1, 8), b"DXT3": (2, 16), b"DXT5": (3, 16)}


class Failure(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failure(what)


def command(tool, arguments):
    return (["wine", tool] if tool.lower().endswith(".exe") else [tool]) + arguments


class Server:
    """The tool under -view: its address, port and token, read from its "View:" line."""

    def __init__(self, tool, archive, work, extra=(), env=None):
        self.work = work
        archives = archive if isinstance(archive, list) else [archive]
        self.process = subprocess.Popen(command(tool, ["-view", "-nobrowser", "-l", *extra, *archives]),
                                        cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, env=dict(os.environ, NO_COLOR="1", **(env or {})))
        self.lines = []
        found = threading.Event()

        def read():
            for raw in self.process.stdout:
                line = raw.decode("utf-8", "replace").rstrip("\r\n")
                self.lines.append(line)
                if line.startswith("View: "):
                    found.set()
            found.set()

        self.reader = threading.Thread(target=read, daemon=True)
        self.reader.start()
        found.wait(STARTUP_SECONDS)
        views = [line for line in self.lines if line.startswith("View: ")]
        if not views:
            self.stop(signal.SIGKILL)
            raise Failure("no View: line in\n" + "\n".join(self.lines))
        self.address = views[0][len("View: "):]
        match = re.fullmatch(r"http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64})", self.address)
        expect(match, "the address is " + self.address)
        self.port, self.token = int(match.group(1)), match.group(2)
        self.cookie = "skyrend_view_%d=%s" % (self.port, self.token)

    def request(self, path, method="GET", headers=None, body=None, cookie=True, host=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
        sent = {"Host": host or "127.0.0.1:%d" % self.port}
        if cookie:
            sent["Cookie"] = self.cookie
        sent.update(headers or {})
        connection.putrequest(method, path, skip_host=True, skip_accept_encoding=True)
        for name, value in sent.items():
            connection.putheader(name, value)
        if body is not None:
            connection.putheader("Content-Length", str(len(body)))
        connection.endheaders(body)
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response.status, response.headers, data

    def records(self):
        status, _, page = self.request("/")
        expect(status == 200, "the page answered %d" % status)
        found = re.search(rb'<script type="application/json" id="records">(.*?)</script>', page, re.S)
        expect(found, "the page holds no records")
        return json.loads(found.group(1))

    def stop(self, how=signal.SIGTERM):
        if self.process.poll() is None:
            self.process.send_signal(how)
        try:
            status = self.process.wait(60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            status = self.process.wait()
        self.reader.join(10)
        # A sanitizer build says what it found on the way out.
        reports = [line for line in self.lines if "Sanitizer" in line or "runtime error:" in line]
        expect(not reports, "the server's sanitizer reported:\n" + "\n".join(self.lines))
        return status


# ---- What an export wrote, as Pillow reads it ------------------------------------------

def dds_levels(path):
    """Every face's levels of an exported .dds as RGBA pictures: [face][level]."""
    data = pathlib.Path(path).read_bytes()
    expect(data[:4] == b"DDS ", path + " is not a .dds")
    height, width = struct.unpack_from("<II", data, 12)
    mips = max(1, struct.unpack_from("<I", data, 28)[0])
    flags, fourcc, bits = struct.unpack_from("<I4sI", data, 80)
    cube = struct.unpack_from("<I", data, 112)[0] & 0xFE00
    at = 128
    faces = []
    for _ in range(6 if cube else 1):
        levels, w, h = [], width, height
        for _ in range(mips):
            if flags & DDPF_FOURCC:
                mode, block = BCN[fourcc]
                size = max(1, (w + 3) // 4) * max(1, (h + 3) // 4) * block
                picture = Image.frombytes("RGBA", (w, h), data[at:at + size], "bcn", mode)
            else:
                size = w * h * bits // 8
                layout = "BGRA" if flags & DDPF_ALPHAPIXELS else "BGRX" if bits == 32 else "BGR"
                picture = Image.frombytes("RGBA" if layout == "BGRA" else "RGB", (w, h), data[at:at + size],
                                          "raw", layout).convert("RGBA")
            levels.append(picture)
            at += size
            # The stored chains halve a side rounding up, and the file holds them so.
            w, h = max(1, (w + 1) // 2), max(1, (h + 1) // 2)
        faces.append(levels)
    # The file as a whole, read by Pillow's own DDS reader, agrees with the slices.
    whole = Image.open(path)
    whole.load()
    if not (flags & DDPF_FOURCC == 0 and bits == 32):
        expect(whole.convert("RGBA").tobytes() == faces[0][0].tobytes(), path + ": Pillow reads the file otherwise")
    return faces


def expected_pixels(exported, record, level, face):
    path = os.path.join(exported, record[0])
    if path.endswith(".tga"):
        expect(level == 0 and face == 0, "a .tga holds the first level alone")
        return Image.open(path).convert("RGBA")
    return dds_levels(path)[face][level]


def exported_picture(exported, record, face):
    """The top level (a cube map: one face) of the .png the export wrote: the export's own
    decoding, which the server's must equal exactly."""
    path = os.path.join(exported, os.path.splitext(record[0])[0] + ".png")
    picture = Image.open(path).convert("RGBA")
    if record[11] & 1:
        width = picture.size[0] // 6
        picture = picture.crop((face * width, 0, (face + 1) * width, picture.size[1]))
    return picture


def same_pixels(answer, picture, exact):
    """Pillow's block decoder rounds interpolated colours and alpha its own way: off by at
    most 1 in a channel from the export's decoding, which other readers match exactly."""
    expected = picture.tobytes()
    if exact or answer == expected:
        return answer == expected
    return len(answer) == len(expected) and all(abs(a - b) <= 1 for a, b in zip(answer, expected))


def decode_answer(body):
    width, height = struct.unpack_from("<II", body, 0)
    expect(len(body) == 8 + width * height * 4, "the pixels answer is %d bytes for %dx%d" % (len(body), width, height))
    return width, height, body[8:]


def export_archive(tool, archive, work):
    exported = os.path.join(work, "exported")
    run = subprocess.run(command(tool, ["-ra", "-n", "-l", "-png", "-o", exported, archive]), cwd=work,
                         stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
    expect(run.returncode == 0, "the export failed: %s" % run.stdout.decode("utf-8", "replace"))
    return exported


def levels_and_faces(record):
    faces = 6 if record[11] & 1 else 1
    levels = 1 if record[0].endswith(".tga") else record[9]
    return levels, faces


def check_pixels(tool, archive, work):
    exported = export_archive(tool, archive, work)
    server = Server(tool, archive, work)
    try:
        data = server.records()
        compared = 0
        uncompressed = [data["formats"].index(f) for f in ("RGBA8", "BGR8") if f in data["formats"]]
        for index, record in enumerate(data["cards"]):
            key, archive_index = record[10], data["archive"][index]
            levels, faces = levels_and_faces(record)
            level_pixels, answers = {}, {}
            for level in range(levels):
                for face in range(faces):
                    status, headers, body = server.request("/pixels?a=%d&k=%d&l=%d&f=%d" % (archive_index, key, level, face))
                    expect(status == 200 and headers["Content-Type"] == "application/octet-stream",
                           "pixels of %s level %d face %d: %d" % (record[0], level, face, status))
                    answers[(level, face)] = body
                    width, height, pixels = decode_answer(body)
                    picture = expected_pixels(exported, record, level, face)
                    expect((width, height) == picture.size, "%s level %d: %dx%d, the file %s" % (record[0], level, width, height, picture.size))
                    exact = record[0].endswith(".tga") or record[6] in uncompressed
                    expect(same_pixels(pixels, picture, exact), "%s level %d face %d: the pixels differ" % (record[0], level, face))
                    level_pixels[(width, height)] = pixels
                    if level == 0:
                        expect(pixels == exported_picture(exported, record, face).tobytes(),
                               "%s face %d differs from the exported .png" % (record[0], face))
                    compared += 1
            # Asked again, each answer (now kept for the viewer's steps) is the same.
            for (level, face), first in answers.items():
                status, _, body = server.request("/pixels?a=%d&k=%d&l=%d&f=%d" % (archive_index, key, level, face))
                expect(status == 200 and body == first, "%s level %d face %d asked again differs" % (record[0], level, face))
            status, headers, body = server.request("/pixels?a=%d&k=%d&l=%d" % (archive_index, key, record[9]))
            expect(status == 404, "a level past the last answered %d" % status)
            status, headers, body = server.request("/thumb?a=%d&k=%d" % (archive_index, key))
            expect(status == 200 and headers["Content-Type"] == "image/png", "thumb of %s: %d" % (record[0], status))
            thumb = Image.open(io.BytesIO(body))
            expect(thumb.size == (record[4], record[5]), "%s: thumbnail %s, record %s" % (record[0], thumb.size, record[4:6]))
            # A thumbnail made from a level whole, alpha as stored, is that level's pixels.
            if faces == 1 and not record[11] & 6 and thumb.size in level_pixels:
                expect(thumb.convert("RGBA").tobytes() == level_pixels[thumb.size],
                       "%s: the thumbnail is not its level's pixels" % record[0])
        for wrong in ["/pixels?a=9&k=1000", "/pixels?a=0&k=999999", "/pixels?a=0&k=1000&f=6", "/pixels?a=0&k=x",
                      "/pixels?a=0&k=1000&l=-1", "/thumb?a=0", "/pixels?a=0&k=99999999999"]:
            status, _, _ = server.request(wrong)
            expect(status == 404, "%s answered %d" % (wrong, status))
        print("ok pixels: %d levels and faces of %d textures equal the exported files" % (compared, len(data["cards"])))
    finally:
        server.stop()


# ---- Who may ask -----------------------------------------------------------------------

def listening_addresses(port):
    """The local addresses of the sockets that listen on `port`, from the kernel's tables."""
    found = []
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        if not os.path.exists(table):
            continue
        for line in pathlib.Path(table).read_text().splitlines()[1:]:
            fields = line.split()
            address, state = fields[1], fields[3]
            if state == "0A" and int(address.rsplit(":", 1)[1], 16) == port:
                found.append(address.rsplit(":", 1)[0])
    return found


def check_guard(tool, archive, work):
    server = Server(tool, archive, work)
    try:
        port = server.port
        status, headers, _ = server.request("/?token=" + server.token, cookie=False)
        expect(status == 303 and headers["Location"] == "/", "the token address answered %d" % status)
        cookie = headers["Set-Cookie"]
        expect(cookie.startswith(server.cookie + ";") and "HttpOnly" in cookie and "SameSite=Strict" in cookie,
               "the cookie is " + cookie)
        wrong = "skyrend_view_%d=%s" % (port, "0" * 64)
        refused = [
            ("no cookie", dict(cookie=False)),
            ("a wrong token", dict(cookie=False, headers={"Cookie": wrong})),
            ("another host", dict(host="evil.example:%d" % port)),
            ("another port", dict(host="127.0.0.1:%d" % (port + 1))),
            ("a rebinding name", dict(host="127.0.0.1.nip.io:%d" % port)),
            ("another origin", dict(headers={"Origin": "http://127.0.0.1:%d" % (port + 1)})),
            ("another site's page", dict(headers={"Sec-Fetch-Site": "cross-site"})),
            ("a page of the same site", dict(headers={"Sec-Fetch-Site": "same-site"})),
        ]
        for what, how in refused:
            for path in ("/", "/pixels?a=0&k=1000", "/thumb?a=0&k=1000"):
                status, headers, _ = server.request(path, **how)
                expect(status == 403, "%s for %s answered %d" % (what, path, status))
        status, headers, _ = server.request("/?token=" + "1" * 64, cookie=False)
        expect(status == 403 and "Set-Cookie" not in headers, "a wrong token in the address answered %d" % status)
        for host in ("127.0.0.1:%d" % port, "localhost:%d" % port, "LOCALHOST:%d" % port):
            status, headers, _ = server.request("/", host=host, headers={"Origin": "http://%s" % host})
            expect(status == 200, "Host %s answered %d" % (host, status))
        for method in ("GET", "OPTIONS", "POST", "PUT", "DELETE"):
            status, headers, _ = server.request("/", method=method, headers={"Origin": "http://127.0.0.1:%d" % port},
                                                body=b"" if method in ("POST", "PUT") else None)
            cors = [name for name in headers if name.lower().startswith("access-control-")]
            expect(not cors, "%s answered with %s" % (method, cors))
            if method != "GET":
                expect(status in (400, 404, 405), "%s / answered %d" % (method, status))
        addresses = listening_addresses(port)
        expect(addresses == ["0100007F"], "listening on %s" % addresses)
        # No other program may bind over it and take its connections.
        with socket.socket() as thief:
            thief.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            if hasattr(socket, "SO_REUSEPORT"):
                thief.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEPORT, 1)
            try:
                thief.bind(("127.0.0.1", port))
                taken = True
            except OSError:
                taken = False
            expect(not taken, "another socket could bind the server's port")
        print("ok guard: token, cookie, Host, Origin and fetch-site rules; no CORS; listening on 127.0.0.1 only")
    finally:
        server.stop()


# ---- Hostile traffic -------------------------------------------------------------------

MALFORMED = [
    b"\r\n\r\n",
    b"GET\r\n\r\n",
    b"GET / HTTP/9.9\r\n\r\n",
    b"BREW / HTTP/1.1\r\nHost: x\r\n\r\n",
    b"GET /" + b"a" * 5000 + b" HTTP/1.1\r\n\r\n",
    b"GET / HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
    b"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
    b"\x00\x01\x02\xff\xfe" * 40,
    b"GET / HTTP/1.1\r\nNo colon here\r\n\r\n",
    b"GET /%zz%00 HTTP/1.1\r\n\r\n",
    b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\nshort",
    b"POST /pixels HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
]


def send_raw(port, data, wait=True):
    with socket.create_connection(("127.0.0.1", port), timeout=30) as connection:
        try:
            connection.sendall(data)
            connection.shutdown(socket.SHUT_WR)
        except OSError:
            return b""  # refused halfway: the server closed on what it had read
        answer = b""
        while wait:
            try:
                chunk = connection.recv(65536)
            except OSError:
                break
            if not chunk:
                break
            answer += chunk
        return answer


def check_abuse(tool, archive, work):
    server = Server(tool, archive, work)
    try:
        port = server.port
        deadline = time.monotonic() + 600
        for i in range(10000):
            expect(time.monotonic() < deadline, "10,000 malformed requests took more than 600 s")
            answer = send_raw(port, MALFORMED[i % len(MALFORMED)])
            expect(answer == b"" or re.match(rb"HTTP/1\.1 (400|403|404|408|413|414) ", answer),
                   "malformed request %d answered %r" % (i % len(MALFORMED), answer[:60]))
        header = b"GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nX-Big: " % port + b"x" * (1 << 20) + b"\r\n\r\n"
        answer = send_raw(port, header)
        expect(answer == b"" or answer.startswith(b"HTTP/1.1 4"), "a 1 MB header answered %r" % answer[:60])
        many = b"GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % port + b"X-A: b\r\n" * 100000 + b"\r\n"
        answer = send_raw(port, many)
        expect(answer == b"" or answer.startswith(b"HTTP/1.1 4"), "100,000 headers answered %r" % answer[:60])
        status, _, _ = server.request("/pixels?a=0&k=1000", method="POST", body=b"x" * (1 << 20))
        expect(status in (404, 413), "a 1 MB body answered %d" % status)
        # A request that stalls is dropped after the server's read timeout.
        with socket.create_connection(("127.0.0.1", port), timeout=120) as stalled:
            stalled.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n" % port)
            answer = stalled.recv(1024)
            expect(answer == b"" or re.match(rb"HTTP/1\.1 40[08] ", answer), "a stalled request got %r" % answer[:60])
        # A crowd of idle connections, then the page again once they are gone.
        crowd = [socket.create_connection(("127.0.0.1", port), timeout=30) for _ in range(200)]
        for connection in crowd:
            connection.close()
        status, _, _ = server.request("/")
        expect(status == 200, "after the abuse the page answered %d" % status)
        expect(server.process.poll() is None, "the server ended")
        print("ok abuse: 10,000 malformed requests, a 1 MB header, 100,000 headers, a large body, "
              "a stalled request and 200 idle connections; the server still answers")
    finally:
        server.stop()


# ---- Stopping --------------------------------------------------------------------------

def check_stop(tool, archive, work):
    before = sorted(os.listdir(work))
    tool_folder = os.path.dirname(os.path.abspath(tool))
    tool_files = sorted(os.listdir(tool_folder))
    # A Windows program knows no SIGTERM or SIGHUP: under Wine they end the process from
    # outside, and Windows stops a console program with Ctrl-C (which Wine turns SIGINT into)
    # or the window's close.
    windows = tool.lower().endswith(".exe")
    for how in (signal.SIGINT,) if windows else (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        server = Server(tool, archive, work)
        status, _, _ = server.request("/thumb?a=0&k=1000")
        expect(status == 200, "thumb answered %d" % status)
        code = server.stop(how)
        expect(code == 0, "%s ended it with status %d:\n%s" % (how.name, code, "\n".join(server.lines)))
        expect(sorted(os.listdir(work)) == before, "%s left %s" % (how.name, sorted(os.listdir(work))))
        expect(sorted(os.listdir(tool_folder)) == tool_files, "%s left files beside the tool" % how.name)
        with socket.socket() as probe:
            expect(probe.connect_ex(("127.0.0.1", server.port)) != 0, "the port still answers after " + how.name)
    print("ok stop: %s end%s it with status 0, leaving no file" % (
        ("Ctrl-C", "s") if windows else ("SIGTERM, SIGHUP and SIGINT", "")))


# ---- In the browser --------------------------------------------------------------------

def check_browser(tool, archive, work):
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
    import chromium

    exported = export_archive(tool, archive, work)
    server = Server(tool, archive, work)
    try:
        data = server.records()
        with chromium.headless() as tools:
            session = tools.open_page()
            tools.call("Page.navigate", session, url=server.address)
            deadline = time.monotonic() + 60
            script = ("(function () { var images = Array.prototype.slice.call(document.querySelectorAll('#cards img'));"
                      " return location.href + ' ' + images.length + ' ' + images.filter(function (i) {"
                      " return i.complete && i.naturalWidth > 0; }).length; })()")
            while True:
                try:
                    state = tools.evaluate(session, script)
                except RuntimeError:
                    state = None
                if state:
                    href, shown, loaded = state.split(" ")
                    if int(shown) > 0 and shown == loaded:
                        break
                expect(time.monotonic() < deadline, "the page's thumbnails did not load: %s" % state)
                time.sleep(0.1)
            expect(href == "http://127.0.0.1:%d/" % server.port, "the page's address is " + href)
            # Pixels as the page reads them: a level other than the first and a cube face.
            chosen = []
            for index, record in enumerate(data["cards"]):
                levels, faces = levels_and_faces(record)
                if levels > 2 and not any(c[2] for c in chosen):
                    chosen.append((index, record, 2, 0))
                if faces == 6 and not any(c[3] for c in chosen):
                    chosen.append((index, record, 0, 3))
            expect(len(chosen) == 2, "the archive needs a chain of 3 levels and a cube map")
            for index, record, level, face in chosen:
                url = "pixels?a=%d&k=%d&l=%d&f=%d" % (data["archive"][index], record[10], level, face)
                read = tools.evaluate(session, "fetch(%s).then(function (r) { return r.arrayBuffer(); })"
                                      ".then(function (b) { var s = '', u = new Uint8Array(b);"
                                      " for (var i = 0; i < u.length; i++) s += String.fromCharCode(u[i]);"
                                      " return btoa(s); })" % json.dumps(url))
                width, height, pixels = decode_answer(base64.b64decode(read))
                picture = expected_pixels(exported, record, level, face)
                expect(same_pixels(pixels, picture, False), "%s level %d face %d in the page differ" % (record[0], level, face))
                if level == 0:
                    expect(pixels == exported_picture(exported, record, face).tobytes(),
                           "%s face %d in the page differs from the exported .png" % (record[0], face))
            # A page of another origin (a server on another port of this machine) is the
            # same site, so the browser sends it the cookie: the server still refuses it.
            other = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "0"],
                                     cwd=work, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            try:
                line = other.stdout.readline().decode()
                other_port = int(re.search(r"port (\d+)", line).group(1))
                tools.call("Page.navigate", session, url="http://127.0.0.1:%d/" % other_port)
                time.sleep(0.5)
                result = tools.evaluate(session, "fetch('http://127.0.0.1:%d/pixels?a=0&k=1000', {credentials: 'include'})"
                                        ".then(function (r) { return 'read ' + r.status; },"
                                        " function (e) { return 'refused'; })" % server.port)
                expect(result == "refused", "a page of another origin got: %s" % result)
            finally:
                other.terminate()
                other.wait(30)
    finally:
        server.stop()
    check_archive_filter(chromium, tool, archive, work)
    print("ok browser: the page and its %s thumbnails; pixels read in the page equal the exported files;"
          " another origin refused; the filter by archive and the archive in the address" % shown)


def wait_for(tools, session, expression, what):
    deadline = time.monotonic() + 60
    while True:
        try:
            value = tools.evaluate(session, expression)
        except RuntimeError:
            value = None
        if value:
            return value
        expect(time.monotonic() < deadline, "%s did not happen" % what)
        time.sleep(0.1)


def check_archive_filter(chromium, tool, archive, work):
    """Two archives holding the same keys: one list, a filter by archive, and an address
    that names the archive of a key found in both."""
    second = os.path.join(work, "second.ipak")
    with open(archive, "rb") as source, open(second, "wb") as copy:
        copy.write(source.read())
    server = Server(tool, [archive, second], work)
    try:
        data = server.records()
        count = len(data["cards"])
        expect(data["archives"] == [os.path.basename(archive), "second.ipak"] and
               data["archive"] == [0] * (count // 2) + [1] * (count // 2), "the records' archives: %s" % data["archives"])
        with chromium.headless() as tools:
            session = tools.open_page()
            tools.call("Page.navigate", session, url=server.address)
            wait_for(tools, session, "document.getElementById('archive') && document.getElementById('shown').textContent"
                     " === '%d of %d shown'" % (count, count), "the page with both archives")
            tools.evaluate(session, "(function () { var s = document.getElementById('archive'); s.value = '1';"
                           " s.dispatchEvent(new Event('change')); return true; })()")
            wait_for(tools, session, "document.getElementById('shown').textContent === '%d of %d shown'" % (count // 2, count),
                     "the filter by archive")
            labels = tools.evaluate(session, "Array.prototype.map.call(document.querySelectorAll('#cards > .card'),"
                                    " function (c) { return c.getAttribute('aria-label'); })")
            expect(labels and all(label.endswith(", in second.ipak") for label in labels), "cards shown: %s" % labels[:3])
            expect(tools.evaluate(session, "location.hash") == "#archive=1", "the address keeps the filter")
            tools.call("Page.navigate", session, url="http://127.0.0.1:%d/#t=%d&a=1" % (server.port, data["cards"][0][10]))
            shown = wait_for(tools, session, "(function () { var v = document.querySelector('[role=dialog]');"
                             " return v && !v.hidden && location.hash; })()", "the viewer from the address")
            expect(shown == "#t=%d&a=1" % data["cards"][0][10], "the viewer's address is %s" % shown)
    finally:
        server.stop()
        os.remove(second)


CHECKS = {"pixels": check_pixels, "guard": check_guard, "abuse": check_abuse, "stop": check_stop,
          "browser": check_browser}


def main(arguments):
    if len(arguments) != 4 or arguments[0] not in CHECKS:
        print(__doc__)
        return 2
    check, tool, archive, work = arguments
    try:
        CHECKS[check](tool, os.path.abspath(archive), os.path.abspath(work))
    except Failure as failure:
        print("FAIL: %s" % failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
