# A stand-in for the local entrant service, for the tests: accepts POST
# /api/drivers/addDriver on 127.0.0.1, saves the body and the content type
# into the folder it is given, and answers as the file "mode" says:
# "object" (the received object back), "string" (the object inside a JSON
# string), "status500", "bad" (status 200 with a body that is no JSON),
# "redirect<code> <url>" (a redirect to <url>) or "endless" (status 200 and
# an answer that never ends).
import http.server
import json
import os
import sys

port = int(sys.argv[1])
folder = sys.argv[2]


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with open(os.path.join(folder, "body.json"), "wb") as f:
            f.write(body)
        with open(os.path.join(folder, "request.txt"), "w") as f:
            f.write(self.path + "\n" + self.headers.get("Content-Type", "") + "\n")
        mode = "object"
        try:
            with open(os.path.join(folder, "mode")) as f:
                mode = f.read().strip()
        except OSError:
            pass
        if mode.startswith("redirect"):
            code, url = mode[len("redirect"):].split(" ", 1)
            self.send_response(int(code))
            self.send_header("Location", url)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if mode == "endless":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"[" * 65536)
            except OSError:
                return
        if mode == "status500":
            self.send_response(500)
            self.end_headers()
            return
        if mode == "string":
            answer = json.dumps(body.decode("utf-8")).encode("utf-8")
        elif mode == "bad":
            answer = b"stored, thanks"
        else:
            answer = body
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)


http.server.HTTPServer(("127.0.0.1", port), Handler).serve_forever()
