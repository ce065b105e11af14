"""A small HTTP/1.0 server standing in for the outside services in tests.

Serves the files of a folder by the last part of the path ("/dbrequest.php?..." serves the file
"dbrequest.php"; a path that ends in "/" by all its parts joined with "_": "/ISteamUser/GetPlayerBans/v1/"
serves "ISteamUser_GetPlayerBans_v1") and a few special paths for the client's failure cases, which may
stand in front of a longer path (a service address "http://host:port/status/401" answers every request
with 401):

  /echo          the request's head (request line and headers) as the body
  /moved/REST    302 to "/REST" (the query kept)
  /loop          302 to itself, for ever
  /status/NNN    that status with a short body
  /stall         accepts and answers nothing for 15 s
  /cut           announces 100000 bytes, sends 10 and closes
  /raw/NAME      the bytes of the file NAME as the whole answer (status line and head included), then closes
  /unframed/NAME 200 without Content-Length, then the lines of the file NAME, each in a write (a TLS record)
                 of its own; the end is the connection's close, over https with TLS's close_notify first
  /redirect?to=X 302 to X, percent-decoded, as it stands
  /endless       200 without Content-Length, then bytes until the client goes

A request whose query names one account ("steamid=N") is served by the file NAME_N when there is one
(one answer per account). A served file whose content starts with "!status NNN" answers that status (with
the header that may follow on its line: "!status 429 Retry-After: 30"); one
that starts with "!sleep S" and a line end waits S seconds, then serves the rest.

A served file comes with an ETag (of its content) and its Last-Modified; a request whose If-None-Match names
that ETag, or whose If-Modified-Since is not older than the file, gets 304 without a body. Every request's
conditional headers are appended to conditions.log as "PATH If-None-Match=X If-Modified-Since=Y".

Every request line is appended to requests.log in the folder. Prints its port on the first line of standard
output and ends when standard input closes. With CERT and KEY it serves https with that certificate (TLS 1.2
or newer); a client that refuses the certificate leaves no request line.

usage: http_server.py FOLDER [PORT [CERT KEY [tls1.2]]]  (tls1.2: no newer TLS, so that an alert record
shows as one on the wire)
"""
import email.utils
import hashlib
import http.server
import os
import ssl
import socketserver
import sys
import threading
import time
import urllib.parse

FOLDER = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def setup(self):
        if isinstance(self.request, ssl.SSLSocket):
            self.request.do_handshake()
        super().setup()

    def handle(self):
        try:
            super().handle()
        except (ssl.SSLError, OSError):
            pass  # a client that refused the certificate or went away

    def log_message(self, *args):
        pass

    def answer(self, status, body, headers=()):
        self.send_response_only(status)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        with open(os.path.join(FOLDER, "requests.log"), "ab") as log:
            log.write(self.requestline.encode("latin-1") + b"\n")
        path, _, query = self.path.partition("?")
        with open(os.path.join(FOLDER, "conditions.log"), "ab") as log:
            log.write(("%s If-None-Match=%s If-Modified-Since=%s\n" % (
                path, self.headers.get("If-None-Match", ""), self.headers.get("If-Modified-Since", ""))).encode("latin-1"))
        if path == "/echo":
            head = self.requestline + "\r\n" + "".join("%s: %s\r\n" % item for item in self.headers.items())
            self.answer(200, head.encode("latin-1"))
        elif path.startswith("/moved/"):
            self.answer(302, b"moved", [("Location", self.path[len("/moved"):])])
        elif path.startswith("/raw/"):
            with open(os.path.join(FOLDER, os.path.basename(path)), "rb") as source:
                self.wfile.write(source.read())
        elif path.startswith("/unframed/"):
            with open(os.path.join(FOLDER, os.path.basename(path)), "rb") as source:
                lines = source.read().splitlines(keepends=True)
            self.send_response_only(200)
            self.end_headers()
            self.wfile.flush()
            for line in lines:
                self.wfile.write(line)
            self.wfile.flush()
            if isinstance(self.connection, ssl.SSLSocket):
                self.connection.unwrap()  # close_notify, then the client's own
        elif path == "/redirect":
            self.answer(302, b"moved", [("Location", urllib.parse.unquote(query[len("to="):]))])
        elif path == "/endless":
            self.send_response_only(200)
            self.end_headers()
            chunk = b"banid 0 STEAM_0:1:1\n" * 50000
            try:
                while True:
                    self.wfile.write(chunk)
            except (OSError, ssl.SSLError):
                pass
        elif path == "/loop":
            self.answer(302, b"again", [("Location", "/loop")])
        elif path.startswith("/status/"):
            self.answer(int(path.split("/")[2]), b"failure page")
        elif path == "/stall" or path.startswith("/stall/"):
            time.sleep(15)
        elif path == "/cut" or path.startswith("/cut/"):
            self.send_response_only(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
        else:
            base = os.path.basename(path) or "_".join(part for part in path.split("/") if part)
            account = urllib.parse.parse_qs(query).get("steamid", [""])[0]
            if base and account and os.path.isfile(os.path.join(FOLDER, base + "_" + account)):
                base += "_" + account
            name = os.path.join(FOLDER, base)
            if not base or not os.path.isfile(name):
                self.answer(404, b"not found")
                return
            with open(name, "rb") as source:
                content = source.read()
            if content.startswith(b"!status "):
                first = content.split(b"\n", 1)[0].decode("latin-1").split(None, 2)
                header = [tuple(part.strip() for part in first[2].split(":", 1))] if len(first) > 2 else []
                self.answer(int(first[1]), b"failure page", header)
                return
            if content.startswith(b"!sleep "):
                time.sleep(float(content.split()[1]))
                content = content.split(b"\n", 1)[1] if b"\n" in content else b""
            etag = '"%s"' % hashlib.sha1(content).hexdigest()
            modified = os.path.getmtime(name)
            since = self.headers.get("If-Modified-Since")
            since_time = email.utils.parsedate_to_datetime(since).timestamp() if since else None
            if self.headers.get("If-None-Match") == etag or (
                    since_time is not None and "If-None-Match" not in self.headers and int(modified) <= since_time):
                self.send_response_only(304)
                self.send_header("ETag", etag)
                self.end_headers()
                return
            self.answer(200, content, [("ETag", etag),
                                       ("Last-Modified", email.utils.formatdate(modified, usegmt=True))])


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a failed TLS handshake is what the certificate tests expect


def main():
    server = Server(("127.0.0.1", int(sys.argv[2]) if len(sys.argv) > 2 else 0), Handler)
    if len(sys.argv) > 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        if len(sys.argv) > 5 and sys.argv[5] == "tls1.2":
            context.maximum_version = ssl.TLSVersion.TLSv1_2
        # The handshake runs in the request's own thread, so that a client that stalls holds up no other.
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # the test ends the server by closing standard input
    os._exit(0)


if __name__ == "__main__":
    main()
