#!/usr/bin/env python3
"""The tests' own HTTP server (and, on request, TLS servers) on a loopback address.

    test_server.py ADDRESS HTTP_PORT CONTROL_PORT TOKEN OPENSSL

Started from a Windows test program under Wine, which cannot wait for or end a Linux
process: the test holds a "lifeline" connection to CONTROL_PORT instead, and the server
ends (with everything it started) as soon as that connection closes - also when the test
process dies. Without a lifeline within 30 s it ends on its own.

Control lines on the lifeline (each answered with one line, or a length line and data):
    HELLO token    -> OK token
    EVENTS         -> n, then n lines: what the HTTP handlers saw ("open /p", "done /p",
                      "closed /p": the client went away before the answer was complete)
    BLACKHOLE a p  -> OK, once a.p takes no connections and answers no connection attempt
    TLS            -> "TLS good wrongname untrusted" (ports on 127.0.0.1 of three
                      `openssl s_server -www`), then a length line and the trusted CA (PEM)

HTTP paths (the request may name an absolute URL, as a proxy sees it):
    /ok /close /nolength /empty /len0 /no-content /close-after-header /drip /silent
    /endless-header /short-body /long-body /garbage /content-location /last-modified
    /echo (the request header as the body) /status/NNN (with Location: /ok)
    /status-noloc/NNN /long-location/N /redirect/N (N more redirects, then /ok) /loop /relative /absolute
    /big/N (N bytes with Content-Length) /big-nolength/N /hugelength /negativelength
    /doc/HEX (the bytes HEX names) /delay/MS/HEX (the same after MS milliseconds)
    /slow/HEX (HEX after 30 s, a byte every 200 ms meanwhile) /long-doc/N ("3.0.0 " and N letters)
    CONNECT host:port  -> 200 and the same server behind it; host "deny" gets 407
"""
import os
import shutil
import signal
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

ADDRESS, HTTP_PORT, CONTROL_PORT, TOKEN, OPENSSL = sys.argv[1:6]
HTTP_PORT = int(HTTP_PORT)
CONTROL_PORT = int(CONTROL_PORT)

# Never hold the output of whoever started us (ctest waits for its pipes to close).
devnull = os.open(os.devnull, os.O_RDWR)
for fd in (0, 1, 2):
    os.dup2(devnull, fd)

events = []
events_lock = threading.Lock()
children = []
workdir = tempfile.mkdtemp(prefix="plexaro-test-server-")


def note(text):
    with events_lock:
        events.append(text)


def end(code=0):
    for child in children:
        try:
            child.kill()
            child.wait(5)
        except Exception:
            pass
    shutil.rmtree(workdir, ignore_errors=True)
    os._exit(code)


def head(status, fields=(), reason="Test"):
    lines = ["HTTP/1.0 %d %s" % (status, reason)] + list(fields)
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def with_body(status, body, fields=()):
    return head(status, list(fields) + ["Content-Length: %d" % len(body)]) + body


class Gone(Exception):
    pass


class Handler(socketserver.BaseRequestHandler):
    def send(self, data):
        try:
            self.request.sendall(data)
        except OSError:
            raise Gone()

    def read_request(self):
        data = b""
        while b"\r\n\r\n" not in data:
            part = self.request.recv(4096)
            if not part:
                return None, None
            data += part
            if len(data) > 65536:
                return None, None
        header, _, _ = data.partition(b"\r\n\r\n")
        return header, header.split(b"\r\n")[0].decode("latin-1")

    def wait_for_close(self, seconds):
        # Holds the connection without answering until the client gives up.
        self.request.settimeout(seconds)
        try:
            while self.request.recv(4096):
                pass
            return True
        except OSError:
            return False

    def handle(self):
        header, line = self.read_request()
        if header is None:
            return
        parts = line.split(" ")
        if len(parts) < 2:
            return
        method, target = parts[0], parts[1]
        if method == "CONNECT":
            host = target.rsplit(":", 1)[0]
            auth = [l.split(b":", 1)[1].strip().decode("latin-1") for l in header.split(b"\r\n")[1:]
                    if l.lower().startswith(b"proxy-authorization:")]
            note("connect " + target + (" " + auth[0] if auth else ""))
            if host == "deny":
                self.send(head(407, ["Proxy-Authenticate: Basic"]))
                return
            self.send(b"HTTP/1.0 200 Connection established\r\n\r\n")
            header, line = self.read_request()
            if header is None:
                return
            target = line.split(" ")[1] if len(line.split(" ")) > 1 else "/"
        path = target
        if "//" in path:
            rest = path.split("//", 1)[1]
            path = "/" + rest.split("/", 1)[1] if "/" in rest else "/"
        note("open " + path)
        try:
            finished = self.answer(path, header)
        except Gone:
            finished = False
        note(("done " if finished else "closed ") + path)

    def answer(self, path, header):
        parts = path.strip("/").split("/")
        name = parts[0]
        arg = parts[1] if len(parts) > 1 else ""
        if name == "ok":
            self.send(with_body(200, b"hello"))
        elif name == "close":
            pass
        elif name == "nolength":
            self.send(head(200) + b"no length here")
        elif name == "empty":
            self.send(head(200))
        elif name == "len0":
            self.send(with_body(200, b""))
        elif name == "no-content":
            self.send(head(204))
        elif name == "close-after-header":
            self.send(head(200, ["Content-Type: text/plain"]))
        elif name == "drip":
            for byte in with_body(200, b"dripping"):
                self.send(bytes([byte]))
                time.sleep(0.005)
        elif name == "silent":
            return not self.wait_for_close(120)
        elif name == "endless-header":
            self.send(b"HTTP/1.0 200 OK\r\n")
            deadline = time.time() + 60
            while time.time() < deadline:
                self.send(b"X-Filler: " + b"f" * 100 + b"\r\n")
            return True
        elif name == "short-body":
            self.send(head(200, ["Content-Length: 100"]) + b"only ten!!")
        elif name == "long-body":
            self.send(head(200, ["Content-Length: 5"]) + b"12345 and more")
        elif name == "garbage":
            self.send(b"HELLO WORLD\r\n\r\nbody")
        elif name == "content-location":
            self.send(head(302, ["Content-Location: /ok"]))
        elif name == "last-modified":
            since = [l for l in header.split(b"\r\n") if l.lower().startswith(b"if-modified-since:")]
            if since:
                self.send(head(304))
            else:
                self.send(with_body(200, b"dated", ["X-Last-Modified: not this",
                                                    "Last-Modified: Tue, 01 Jul 2025 10:00:00 GMT"]))
        elif name == "echo":
            self.send(with_body(200, header + b"\r\n\r\n"))
        elif name == "status":
            self.send(with_body(int(arg), b"status body", ["Location: /ok"]))
        elif name == "status-noloc":
            self.send(with_body(int(arg), b"status body"))
        elif name == "redirect":
            n = int(arg)
            self.send(head(302, ["Location: " + ("/ok" if n <= 1 else "/redirect/%d" % (n - 1))]))
        elif name == "long-location":
            self.send(head(302, ["Location: /" + "l" * int(arg)]))
        elif name == "loop":
            self.send(head(302, ["Location: /loop"]))
        elif name == "relative":
            self.send(head(301, ["lOcAtIoN:    ok   "]))
        elif name == "absolute":
            self.send(head(302, ["LOCATION:   http://%s/ok  " % ADDRESS]))
        elif name == "big":
            n = int(arg)
            self.send(head(200, ["Content-Length: %d" % n]))
            block = b"x" * (1024 * 1024)
            while n > 0:
                self.send(block[:n])
                n -= len(block)
        elif name == "big-nolength":
            n = int(arg)
            self.send(head(200))
            block = b"y" * (1024 * 1024)
            while n > 0:
                self.send(block[:n])
                n -= len(block)
        elif name == "hugelength":
            self.send(head(200, ["Content-Length: 99999999999"]) + b"x")
        elif name == "negativelength":
            self.send(head(200, ["Content-Length: -5"]) + b"x")
        elif name == "doc":
            self.send(with_body(200, bytes.fromhex(arg)))
        elif name == "long-doc":
            self.send(with_body(200, b"3.0.0 " + b"n" * int(arg)))
        elif name == "delay":
            time.sleep(int(arg) / 1000.0)
            self.send(with_body(200, bytes.fromhex(parts[2] if len(parts) > 2 else "")))
        elif name == "slow":
            body = bytes.fromhex(arg)
            self.send(head(200, ["Content-Length: %d" % (len(body) + 150)]))
            for _ in range(150):
                time.sleep(0.2)
                self.send(b" ")
            self.send(body)
        else:
            self.send(with_body(404, b"not here"))
        return True


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def make_certificates():
    def run(*args):
        subprocess.run([OPENSSL] + list(args), cwd=workdir, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    for ca in ("ca", "other-ca"):
        run("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-keyout", ca + ".key",
            "-out", ca + ".pem", "-subj", "/CN=Plexaro test " + ca,
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
    for name, ca, san in (("good", "ca", "DNS:localhost"), ("wrongname", "ca", "DNS:wrong.example"),
                          ("untrusted", "other-ca", "DNS:localhost")):
        run("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", name + ".key", "-out", name + ".csr",
            "-subj", "/CN=" + san.split(":")[1])
        with open(os.path.join(workdir, name + ".ext"), "w") as f:
            f.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n" % san)
        run("x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
            "-CAcreateserial", "-days", "2", "-out", name + ".pem", "-extfile", name + ".ext")


def start_tls():
    make_certificates()
    ports = []
    for name in ("good", "wrongname", "untrusted"):
        child = subprocess.Popen([OPENSSL, "s_server", "-accept", "127.0.0.1:0", "-cert", name + ".pem",
                                  "-key", name + ".key", "-www"], cwd=workdir,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        children.append(child)
        port = None
        for raw in child.stdout:
            text = raw.decode("latin-1").strip()
            if text.startswith("ACCEPT"):
                port = int(text.rsplit(":", 1)[1])
                break
        if port is None:
            raise RuntimeError("s_server did not start")
        threading.Thread(target=lambda s=child.stdout: [None for _ in s], daemon=True).start()
        ports.append(port)
    with open(os.path.join(workdir, "ca.pem"), "rb") as f:
        return ports, f.read()


holes = []


def blackhole(address, port):
    # A listener that never accepts, with its queue filled: the next connection attempt
    # gets no answer at all, as from a server that is down behind a firewall.
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind((address, port))
    listener.listen(0)
    holes.append(listener)
    for _ in range(3):
        filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        filler.setblocking(False)
        try:
            filler.connect((address, port))
        except OSError:
            pass
        holes.append(filler)
    time.sleep(0.2)


def serve_lifeline(control):
    control.settimeout(30)
    try:
        connection, _ = control.accept()
    except OSError:
        end(1)
    connection.settimeout(None)
    reader = connection.makefile("rb")
    for raw in reader:
        words = raw.decode("latin-1").split()
        if not words:
            continue
        try:
            if words[0] == "HELLO":
                connection.sendall(("OK %s\n" % (words[1] if len(words) > 1 else "")).encode())
            elif words[0] == "EVENTS":
                with events_lock:
                    lines = list(events)
                connection.sendall(("%d\n" % len(lines) + "".join(l + "\n" for l in lines)).encode())
            elif words[0] == "BLACKHOLE" and len(words) == 3:
                blackhole(words[1], int(words[2]))
                connection.sendall(b"OK\n")
            elif words[0] == "TLS":
                ports, ca = start_tls()
                connection.sendall(("TLS %d %d %d\n%d\n" % (ports[0], ports[1], ports[2], len(ca))).encode() + ca)
            else:
                connection.sendall(b"ERROR\n")
        except Exception:
            connection.sendall(b"ERROR\n")
    end(0)


def main():
    signal.signal(signal.SIGTERM, lambda *_: end(0))
    try:
        http = Server((ADDRESS, HTTP_PORT), Handler)
        control = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        control.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        control.bind((ADDRESS, CONTROL_PORT))
        control.listen(1)
    except OSError:
        end(2)
    threading.Thread(target=http.serve_forever, daemon=True).start()
    serve_lifeline(control)


main()
