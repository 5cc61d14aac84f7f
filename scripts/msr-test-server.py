#!/usr/bin/env python3
"""A local HTTPS stand-in of the registration service, for tests only.

    msr-test-server.py <folder> <port>

Makes a test certificate authority and a server certificate for 127.0.0.1
with openssl in <folder>/certs (the client is handed certs/ca.pem to trust),
then answers GET requests on 127.0.0.1:<port> by replaying the files the
test put under <folder>/replies: the request's path (without its query) is
the file's path below that folder. A file <path>.status holding a number
answers with that status instead. A file <path>.stall holding a number of
seconds holds the answer back that long first (a server too slow to reply). Every request is logged to
<folder>/requests.log as one JSON line (method, path with query,
Authorization and X-Organization-Id headers). Prints READY when it listens.
"""
import http.server
import json
import os
import ssl
import subprocess
import sys
import time

root = os.path.abspath(sys.argv[1])
port = int(sys.argv[2])
certs = os.path.join(root, "certs")
replies = os.path.join(root, "replies")
os.makedirs(certs, exist_ok=True)
os.makedirs(replies, exist_ok=True)


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, cwd=certs, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=Velmar Test CA")
openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1")
with open(os.path.join(certs, "ext.cnf"), "w") as f:
    f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
        "server.pem", "-days", "2", "-extfile", "ext.cnf")


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(os.path.join(root, "requests.log"), "a") as log:
            log.write(json.dumps({"method": "GET", "path": self.path,
                                  "authorization": self.headers.get("Authorization", ""),
                                  "organization": self.headers.get("X-Organization-Id", "")}) + "\n")
        name = os.path.normpath(os.path.join(replies, self.path.split("?")[0].lstrip("/")))
        status = 404
        body = b""
        if name.startswith(replies + os.sep):
            if os.path.isfile(name + ".stall"):
                time.sleep(float(open(name + ".stall").read().strip()))
            if os.path.isfile(name + ".status"):
                status = int(open(name + ".status").read().strip())
            elif os.path.isfile(name):
                status = 200
                body = open(name, "rb").read()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(os.path.join(certs, "server.pem"), os.path.join(certs, "server.key"))
server.socket = context.wrap_socket(server.socket, server_side=True)
print("READY", flush=True)
server.serve_forever()
