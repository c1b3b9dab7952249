#!/usr/bin/env python3
"""A stand-in for the Dropbox service on loopback for the publish road (HTTP, one user):

    fake-dropbox.py FOLDER

Listens on 127.0.0.1 at a free port and writes the port to FOLDER/port once it accepts
connections. It answers what the publisher asks, in the replies the service gave:
  GET  /1/oauth2/authorize    the sign-in page: one "Sign in" link over the whole page that goes
                              to the redirect address with the token and the request's state
                              in the fragment
  GET  /1/account/info        the account (Bearer token required, as for every call below)
  GET  /1/metadata/dropbox/P  the folder listing of P ("/" holds "Nemro Software")
  POST /1/fileops/create_folder, /1/chunked_upload, /1/commit_chunked_upload/dropbox/P,
       /1/shares/dropbox/P    the upload: the committed file is written to FOLDER/received-NAME
                              (through a temporary name, so that a reader sees it whole);
                              FOLDER/shared once the share link is answered
Every request is logged to standard error. It runs until it is ended.
"""
import html
import json
import os
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FOLDER = sys.argv[1]
TOKEN = "road-token-1"
FOLDERS = {"/": ["/Nemro Software"], "/Nemro Software": []}
uploaded = bytearray()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def reply(self, status, body=b"", kind="application/json"):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def authorised(self):
        if self.headers.get("Authorization") == "Bearer " + TOKEN:
            return True
        self.reply(401, json.dumps({"error": "bad token"}))
        return False

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        if url.path == "/1/oauth2/authorize":
            target = query.get("redirect_uri", "") + "#" + urllib.parse.urlencode(
                {"access_token": TOKEN, "token_type": "bearer", "uid": "7", "state": query.get("state", "")})
            page = ("<!DOCTYPE html><html><head><title>Sign in</title><style>"
                    "html,body{margin:0;height:100%}a{display:block;height:100%;background:#2a6;"
                    "color:#fff;font:40px sans-serif;text-align:center;padding-top:200px;box-sizing:border-box}"
                    "</style></head><body><a id=\"signin\" href=\"" + html.escape(target) +
                    "\">Sign in</a></body></html>")
            return self.reply(200, page, "text/html; charset=utf-8")
        if not self.authorised():
            return None
        if url.path == "/1/account/info":
            return self.reply(200, json.dumps({"display_name": "Road User", "uid": 7}))
        if url.path.startswith("/1/metadata/dropbox"):
            path = urllib.parse.unquote(url.path[len("/1/metadata/dropbox"):]) or "/"
            if path not in FOLDERS:
                return self.reply(404, json.dumps({"error": "not found"}))
            contents = [{"path": p, "is_dir": True} for p in FOLDERS[path]]
            return self.reply(200, json.dumps({"hash": "h" + str(len(path)), "path": path, "contents": contents}))
        return self.reply(404, json.dumps({"error": "unknown"}))

    def do_POST(self):
        global uploaded
        url = urllib.parse.urlsplit(self.path)
        data = self.body()
        if not self.authorised():
            return None
        if url.path == "/1/fileops/create_folder":
            path = dict(urllib.parse.parse_qsl(data.decode("latin-1"))).get("path", "")
            FOLDERS.setdefault(path, [])
            return self.reply(200, json.dumps({"path": path}))
        if url.path == "/1/chunked_upload":
            uploaded += data
            return self.reply(200, json.dumps({"upload_id": "up-1", "offset": len(uploaded)}))
        if url.path.startswith("/1/commit_chunked_upload/dropbox"):
            path = urllib.parse.unquote(url.path[len("/1/commit_chunked_upload/dropbox"):])
            name = os.path.basename(path) or "unnamed"
            temporary = os.path.join(FOLDER, ".receiving")
            with open(temporary, "wb") as f:
                f.write(bytes(uploaded))
            os.replace(temporary, os.path.join(FOLDER, "received-" + name))
            uploaded = bytearray()
            return self.reply(200, json.dumps({"path": path}))
        if url.path.startswith("/1/shares/dropbox"):
            self.reply(200, json.dumps({"url": "https://db.example.com/s/road"}))
            open(os.path.join(FOLDER, "shared"), "w").close()
            return None
        return self.reply(404, json.dumps({"error": "unknown"}))

    do_PUT = do_POST


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    temporary = os.path.join(FOLDER, ".port")
    with open(temporary, "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(temporary, os.path.join(FOLDER, "port"))
    server.serve_forever()


if __name__ == "__main__":
    main()
