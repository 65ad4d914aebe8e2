"""Careless and hostile HTTP and WebSocket clients for the command-server tests, on plain sockets.

usage: rawclient.py closing PORT
       rawclient.py body PORT
       rawclient.py silent PORT COUNT           (then reads "report" and "quit" lines on stdin)
       rawclient.py room HTTP_PORT WS_PORT      (then reads the lines of room() on stdin)
       rawclient.py flood WS_PORT COUNT
       rawclient.py pings WS_PORT MEGABYTES
       rawclient.py bigreply WS_PORT
       rawclient.py unmasked WS_PORT
       rawclient.py hosts HTTP_PORT WS_PORT
       rawclient.py idle HTTP_PORT WS_PORT      (then reads "report" and "quit" lines on stdin)
       rawclient.py slow HTTP_PORT COUNT [TARGET]   (then reads "tick" and "quit" lines on stdin)
       rawclient.py careless HTTP_PORT COUNT TARGET (then reads "report" and "quit" lines on stdin)
       rawclient.py upload HTTP_PORT            (then reads the lines of upload() on stdin)
       rawclient.py ask HTTP_PORT WS_PORT COMMAND COUNT
       rawclient.py hostile HTTP_PORT WS_PORT COUNT SEED
Prints one JSON object per line; every wait is bounded.
"""
import asyncio
import base64
import hashlib
import json
import os
import random
import resource
import select
import selectors
import socket
import struct
import sys
import time

import websockets


def say(**fields):
    print(json.dumps(fields), flush=True)


def connect(port):
    sock = socket.create_connection(("127.0.0.1", port), timeout=10)
    sock.settimeout(10)
    return sock


def read_reply(sock):
    """One reply: status, headers (lower-case names) and body by its Content-Length."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = sock.recv(65536)
        if not chunk:
            return None
        data += chunk
    head, rest = data.split(b"\r\n\r\n", 1)
    lines = head.decode("latin-1").split("\r\n")
    headers = {}
    names = []
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
        names.append(name.strip())
    length = int(headers.get("content-length", "0"))
    while len(rest) < length:
        chunk = sock.recv(65536)
        if not chunk:
            break
        rest += chunk
    return {"status": int(lines[0].split()[1]), "line": lines[0], "names": names, "headers": headers,
            "body": rest[:length].decode("utf-8", "replace")}


def ends(sock, seconds=5):
    """Whether the server ends the stream within the time; reading to the end is what such clients do."""
    sock.settimeout(seconds)
    try:
        while True:
            if not sock.recv(65536):
                return True
    except ConnectionResetError:
        return True
    except socket.timeout:
        return False


def request(path, version="1.1", headers=(), body=b""):
    lines = [f"{'POST' if body else 'GET'} {path} HTTP/{version}", "Host: 127.0.0.1"]
    lines += list(headers)
    if body:
        lines.append(f"Content-Length: {len(body)}")
    return ("\r\n".join(lines) + "\r\n\r\n").encode() + body


def closing(port):
    cases = [("1.0", [], True), ("1.1", ["Connection: close"], True), ("1.0", ["Connection: keep-alive"], False),
             ("1.1", [], False)]
    for version, headers, closes in cases:
        sock = connect(port)
        sock.sendall(request("/version?less", version, headers))
        reply = read_reply(sock)
        result = {"version": version, "headers": headers, "status": reply and reply["status"],
                  "connection": reply and reply["headers"].get("connection", "")}
        if closes:
            result["eof"] = ends(sock)
        else:
            sock.sendall(request("/version?less", version, headers))
            second = read_reply(sock)
            result["second"] = second and second["status"]
        say(**result)
        sock.close()


def body(port):
    # A head that announces more than the limit is answered before any of the body is sent.
    sock = connect(port)
    sock.sendall(b"POST /version HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000000\r\n\r\n")
    reply = read_reply(sock)
    say(case="announced", status=reply and reply["status"], body=reply and reply["body"], eof=ends(sock))
    # A chunked body has no length up front: it is stopped once it passes the limit.
    sock = connect(port)
    sock.sendall(b"POST /version HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n")
    status = None
    try:
        for _ in range(64):
            sock.sendall(b"10000\r\n" + b"x" * 0x10000 + b"\r\n")
    except (BrokenPipeError, ConnectionResetError):
        pass
    try:
        reply = read_reply(sock)
        status = reply and reply["status"]
    except ConnectionResetError:
        pass
    say(case="chunked", status=status, eof=ends(sock))
    # Within the limit, and past it for a command that takes files.
    for path, size in (("/setsettings", 100000), ("/existingfiles", 3000000), ("/setsettings", 3000000)):
        sock = connect(port)
        try:
            sock.sendall(request(path, body=b"y" * size))
        except (BrokenPipeError, ConnectionResetError):
            pass
        reply = read_reply(sock)
        say(case=f"{path} {size}", status=reply and reply["status"])
        sock.close()
    # Heads that two readers could take apart differently, and one without end.
    for head in (b"POST /version HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n",
                 b"GET /version HTTP/1.1\r\nX: " + b"h" * 70000 + b"\r\n\r\n"):
        sock = connect(port)
        sock.sendall(head)
        reply = read_reply(sock)
        say(case="head", status=reply and reply["status"], eof=ends(sock))
    # Refused while it is still sending: it may send on, then reads the refusal and the end of the stream.
    sock = connect(port)
    sent = True
    try:
        sock.sendall(request("/setsettings", body=b"z" * 32000000))
    except (BrokenPipeError, ConnectionResetError):
        sent = False
    try:
        reply = read_reply(sock)
    except ConnectionResetError:
        reply = None
    say(case="sending", sent=sent, status=reply and reply["status"], eof=ends(sock))


def silent(port, count):
    """Connections that never send a byte, each opened again as soon as the server closes it; a report
    counts the closes and the replies that came instead (a refusal)."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    selector = selectors.DefaultSelector()
    selector.register(sys.stdin, selectors.EVENT_READ)
    for _ in range(count):
        selector.register(connect(port), selectors.EVENT_READ)
    counts = {"closed": 0, "replies": 0}
    say(open=count)
    while True:
        for key, _ in selector.select():
            if key.fileobj is sys.stdin:
                if sys.stdin.readline().strip() != "report":
                    return
                say(open=len(selector.get_map()) - 1, **counts)
                continue
            sock = key.fileobj
            try:
                if sock.recv(65536):
                    counts["replies"] += 1
            except ConnectionResetError:
                pass
            counts["closed"] += 1
            selector.unregister(sock)
            sock.close()
            selector.register(connect(port), selectors.EVENT_READ)


def room(http_port, ws_port):
    """Connections made and used a line at a time from stdin, each answered by one JSON line:
         silent NAME     connects and sends nothing
         trickle NAME    connects and sends the start of a head that never ends
         ask NAME        sends a kept-alive request for /version on NAME, connecting first when it is not open,
                         and reads the reply
         session NAME    a WebSocket handshake, then nothing
         report          the names whose connection the server ended"""
    socks = {}

    def ended(sock):
        sock.setblocking(False)
        try:
            while True:
                if not sock.recv(65536):
                    return True
        except BlockingIOError:
            return False
        except ConnectionError:
            return True
        finally:
            sock.setblocking(True)

    for line in sys.stdin:
        words = line.split()
        if not words:
            break
        if words[0] in ("silent", "trickle"):
            sock = connect(http_port)
            if words[0] == "trickle":
                sock.sendall(b"GET /vers")
            socks[words[1]] = sock
            say(opened=words[1])
        elif words[0] == "ask":
            sock = socks.get(words[1]) or connect(http_port)
            socks[words[1]] = sock
            sock.sendall(request("/version?less"))
            try:
                reply = read_reply(sock)
            except ConnectionResetError:
                reply = None
            say(asked=words[1], status=reply and reply["status"], body=reply and reply["body"])
        elif words[0] == "session":
            sock, handshake = ws_handshake(ws_port)
            socks[words[1]] = sock
            say(opened=words[1], handshake=handshake)
        elif words[0] == "report":
            say(closed=sorted(name for name, sock in socks.items() if ended(sock)))


def ws_handshake(port, receive_buffer=None):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if receive_buffer:
        # before the connection, so that the window it offers stays that small
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    sock.settimeout(10)
    sock.connect(("127.0.0.1", port))
    key = base64.b64encode(os.urandom(16)).decode()
    sock.sendall((f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
    handshake = b""
    while b"\r\n\r\n" not in handshake:
        handshake += sock.recv(4096)
    return sock, handshake.split(b"\r\n")[0].decode()


def masked_frame(opcode, payload):
    n = len(payload)
    if n < 126:
        length = bytes([0x80 | n])
    elif n < 65536:
        length = bytes([0x80 | 126]) + struct.pack(">H", n)
    else:
        length = bytes([0x80 | 127]) + struct.pack(">Q", n)
    mask = os.urandom(4)
    key = (mask * (n // 4 + 1))[:n]
    masked = (int.from_bytes(payload, "big") ^ int.from_bytes(key, "big")).to_bytes(n, "big") if n else b""
    return bytes([0x80 | opcode]) + length + mask + masked


def text_frame(text):
    return masked_frame(1, text.encode())


def sent_until_dropped(sock, batch, batches):
    """Sends the batch that many times, reading nothing; how many went, and whether the server dropped the client,
    at once or as the end of the stream after what it kept for it."""
    sent = 0
    try:
        while sent < batches:
            sock.sendall(batch)
            sent += 1
    except (BrokenPipeError, ConnectionResetError, socket.timeout):
        return sent, True
    sock.settimeout(20)
    try:
        while sock.recv(1 << 20):
            pass
        return sent, True
    except ConnectionResetError:
        return sent, True
    except socket.timeout:
        return sent, False


def flood(port, count):
    """Asks and asks and never reads a reply; says whether the server dropped it."""
    sock, handshake = ws_handshake(port)
    batches, dropped = sent_until_dropped(sock, text_frame('{"command":"listdevices"}') * 100, -(-count // 100))
    say(handshake=handshake, dropped=dropped, sent=batches * 100)


def control_frame(opcode, payload, masked=True):
    return masked_frame(opcode, payload) if masked else bytes([0x80 | opcode, len(payload)]) + payload


def split_frames(data):
    """The whole frames at the start of the bytes, as (opcode, payload), and what is left after them."""
    frames = []
    while len(data) >= 2:
        opcode, length = data[0] & 0x0F, data[1] & 0x7F
        at = 2 + (2 if length == 126 else 8 if length == 127 else 0)
        if len(data) < at:
            break
        if length >= 126:
            length = int.from_bytes(data[2:at], "big")
        if len(data) < at + length:
            break
        frames.append((opcode, data[at:at + length]))
        data = data[at + length:]
    return frames, data


def close_code(sock, seconds=10):
    """Reads to the end of the stream: the code of the close frame the server sent, and whether any other frame
    came before it."""
    sock.settimeout(seconds)
    data = b""
    try:
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
    except (ConnectionError, socket.timeout):
        pass
    others = 0
    for opcode, payload in split_frames(data)[0]:
        if opcode == 8:
            return (int.from_bytes(payload[:2], "big") if len(payload) >= 2 else None), others
        others += 1
    return None, others


def pings(port, megabytes):
    """125-byte pings, up to MEGABYTES of them, whose pongs it never reads; says whether the server dropped it."""
    sock, handshake = ws_handshake(port)
    batch = control_frame(9, b"p" * 125) * 1000
    batches, dropped = sent_until_dropped(sock, batch, -(-megabytes * 1024 * 1024 // len(batch)))
    say(handshake=handshake, dropped=dropped, sent=batches * len(batch))


def big_reply(port):
    """Asks for a reply of about 1.8 MB on a connection that takes it slowly, and pings once the reply is on its way,
    as a keepalive does; says how much of the reply came and whether the pong came after it."""
    sock, handshake = ws_handshake(port, receive_buffer=4096)
    # not JSON: the text is taken as the command's name, which the refusal names twice
    sock.sendall(masked_frame(1, b"q" * 900000))
    data = sock.recv(2)
    sock.sendall(masked_frame(9, b"k"))
    reply = 0
    pong = closed = False
    sock.settimeout(20)
    try:
        while not pong:
            chunk = sock.recv(65536)
            if not chunk:
                break
            frames, data = split_frames(data + chunk)
            for opcode, payload in frames:
                if opcode in (0, 1):
                    reply += len(payload)
                pong = pong or opcode == 10
                closed = closed or opcode == 8
    except (ConnectionError, socket.timeout):
        closed = True
    say(handshake=handshake, reply=reply, pong=pong, closed=closed)


def unmasked(port):
    """Frames a client sent without a mask, alone and after a masked request that is answered: the server's close
    code and the frames it sent before it."""
    command = b'{"command":"listdevices","less":1}'
    cases = [("text", [control_frame(1, command, masked=False)]),
             ("ping after a request", [text_frame(command.decode()), control_frame(9, b"p", masked=False)]),
             ("masked", [text_frame(command.decode()), control_frame(8, (1000).to_bytes(2, "big"))])]
    for name, frames in cases:
        sock, handshake = ws_handshake(port)
        for frame in frames:
            sock.sendall(frame)
            # each in a read of its own, as a client that waits a moment sends them
            time.sleep(0.2)
        code, others = close_code(sock)
        say(case=name, handshake=handshake, close=code, frames=others)
        sock.close()


def hosts(http_port, ws_port):
    """Requests without a Host header, with an empty one and with two, on either port: the status of each reply."""
    key = base64.b64encode(os.urandom(16)).decode()
    upgrade = ["Upgrade: websocket", "Connection: Upgrade", f"Sec-WebSocket-Key: {key}", "Sec-WebSocket-Version: 13"]
    cases = [("none", []), ("empty", ["Host: "]), ("two", ["Host: 127.0.0.1", "Host: 127.0.0.1"]),
             ("two, the second foreign", ["Host: 127.0.0.1", "Host: evil.example"]), ("one", ["Host: 127.0.0.1"])]
    for version in ("1.1", "1.0"):
        for name, lines in cases:
            sock = connect(http_port)
            sock.sendall(("\r\n".join([f"GET /version?less HTTP/{version}"] + lines + ["Connection: close", "", ""])).encode())
            try:
                reply = read_reply(sock)
            except ConnectionError:
                reply = None
            say(port="http", version=version, case=name, status=reply and reply["status"],
                error=reply and reply["body"] and json.loads(reply["body"]).get("error"))
            sock.close()
    for name, lines in cases:
        sock = connect(ws_port)
        sock.sendall(("\r\n".join(["GET / HTTP/1.1"] + lines + upgrade + ["", ""])).encode())
        try:
            reply = read_reply(sock)
        except ConnectionError:
            reply = None
        say(port="ws", version="1.1", case=name, status=reply and reply["status"])
        sock.close()


def slow(port, count, target="/setsettings"):
    """Uploads that send 64 bytes of their body each time they are told to, as a careless peer's do."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    head = f"POST {target} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n".encode()
    waiting = []
    for _ in range(count):
        sock = connect(port)
        sock.sendall(head + b"s" * 64)
        waiting.append(sock)
    statuses = {}

    def answered(seconds):
        """Takes the replies that came within the time; those answered are closed."""
        deadline = time.monotonic() + seconds
        while waiting:
            ready, _, _ = select.select(waiting, [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                return
            for sock in ready:
                try:
                    reply = read_reply(sock)
                    status = str(reply["status"]) if reply else "closed"
                except ConnectionResetError:
                    status = "reset"
                statuses[status] = statuses.get(status, 0) + 1
                waiting.remove(sock)
                sock.close()

    # on a busy machine the refusals may take a while: until a second passes without one
    held = None
    while held != len(waiting):
        held = len(waiting)
        answered(1.0)
    say(open=len(waiting), statuses=statuses)
    for line in sys.stdin:
        if line.strip() != "tick":
            break
        answered(0.2)
        for sock in waiting:
            sock.sendall(b"s" * 64)
        answered(0.3)
        say(open=len(waiting), statuses=statuses)
    for sock in waiting:
        sock.close()


def careless(port, count, target):
    """COUNT uploads that send the head of a body and a little of it, each refused one opened again at once, as a
    careless peer that retries does; a "report" line on stdin says how many are held and how the others were
    answered so far."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    head = f"POST {target} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000\r\n\r\n".encode() + b"s" * 64
    poller = select.epoll()
    socks = {}

    def upload():
        sock = connect(port)
        sock.sendall(head)
        socks[sock.fileno()] = sock
        poller.register(sock.fileno(), select.EPOLLIN)

    for _ in range(count):
        upload()
    stdin = sys.stdin.fileno()
    poller.register(stdin, select.EPOLLIN)
    statuses = {}
    say(open=count)
    while True:
        for fd, _ in poller.poll():
            if fd == stdin:
                if os.read(stdin, 4096).strip() != b"report":
                    return
                say(open=len(socks), statuses=statuses)
                continue
            sock = socks.pop(fd)
            poller.unregister(fd)
            try:
                reply = read_reply(sock)
                status = str(reply["status"]) if reply else "closed"
            except ConnectionError:
                status = "reset"
            statuses[status] = statuses.get(status, 0) + 1
            sock.close()
            upload()


def upload(port):
    """Uploads driven a line at a time from stdin, each answered by one JSON line:
         open NAME TARGET SIZE length|chunked   sends the head of a body of SIZE bytes
         send NAME COUNT                        sends the next COUNT bytes of it
         finish NAME                            sends the rest and reads the reply
         close NAME                             drops the connection
         whole TARGET SIZE                      head and body in one write, and the reply
       A body's bytes are the same for the same NAME and SIZE; its SHA-1 comes with the reply."""
    uploads = {}

    def frame(item, data):
        return b"%x\r\n%s\r\n" % (len(data), data) if item["chunked"] and data else data

    def head(target, size, chunked):
        length = "Transfer-Encoding: chunked" if chunked else f"Content-Length: {size}"
        return f"POST {target} HTTP/1.1\r\nHost: 127.0.0.1\r\n{length}\r\n\r\n".encode()

    def answer(sock, body, closes=True):
        try:
            reply = read_reply(sock)
        except ConnectionResetError:
            reply = None
        if not reply:
            return {"status": None}
        return {"status": reply["status"], "line": reply["line"], "names": reply["names"], "body": reply["body"],
                "sha1": hashlib.sha1(body).hexdigest(), "eof": closes and ends(sock)}

    for line in sys.stdin:
        words = line.split()
        if not words:
            break
        if words[0] == "open":
            name, target, size, kind = words[1], words[2], int(words[3]), words[4]
            body = random.Random(f"{name} {size}").randbytes(size)
            item = {"sock": connect(port), "body": body, "at": 0, "chunked": kind == "chunked"}
            item["sock"].sendall(head(target, size, item["chunked"]))
            uploads[name] = item
            say(opened=name)
        elif words[0] == "send":
            item = uploads[words[1]]
            end = item["at"] + int(words[2])
            piece = item["body"][item["at"]:end]
            for at in range(0, len(piece), 65536):
                item["sock"].sendall(frame(item, piece[at:at + 65536]))
            item["at"] = end
            say(sent=words[1], at=end)
        elif words[0] == "finish":
            item = uploads.pop(words[1])
            rest = item["body"][item["at"]:]
            try:
                for at in range(0, len(rest), 65536):
                    item["sock"].sendall(frame(item, rest[at:at + 65536]))
                if item["chunked"]:
                    item["sock"].sendall(b"0\r\n\r\n")
            except (BrokenPipeError, ConnectionResetError):
                pass
            say(**answer(item["sock"], item["body"]))
            item["sock"].close()
        elif words[0] == "close":
            uploads.pop(words[1])["sock"].close()
            say(closed=words[1])
        elif words[0] == "whole":
            body = random.Random(f"whole {words[2]}").randbytes(int(words[2]))
            sock = connect(port)
            sock.sendall(head(words[1], len(body), False) + body)
            # kept alive: not waited for its end
            say(**answer(sock, body, closes=False))
            sock.close()


def hostile(http_port, ws_port, count, seed):
    """COUNT connections to either port with a WebSocket handshake for this computer or another, whole or cut,
    followed by garbage, or HTTP requests whole, cut and pipelined, each ended by a close, a reset, or left open
    for a while; prints how many went where."""
    rnd = random.Random(seed)
    handshake = ("GET / HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
    requests = [request("/version"), request("/version", "1.0"), request("/version", headers=["Connection: close"]),
                request("/version", body=b"0123456789"),
                b"POST /version HTTP/1.1\r\nHost: evil.example\r\nContent-Length: 100000000\r\n\r\n",
                b"GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n0\r\n\r\n",
                b"NOT HTTP\r\n\r\n"]
    held = []
    counts = {"ws": 0, "http": 0}

    def let_go(sock, reset):
        if reset:
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        sock.close()

    for _ in range(count):
        if rnd.random() < 0.5:
            counts["ws"] += 1
            sock = socket.create_connection(("127.0.0.1", ws_port), timeout=10)
            host = rnd.choice(["127.0.0.1", "evil.example"])
            data = handshake.format(host=host, key=base64.b64encode(os.urandom(16)).decode()).encode()
            data = data[:rnd.randrange(len(data))] if rnd.random() < 0.3 else \
                data + rnd.randbytes(rnd.choice([0, 1, 10, 200, 70000]))
        else:
            counts["http"] += 1
            sock = socket.create_connection(("127.0.0.1", http_port), timeout=10)
            data = b"".join(rnd.choice(requests) + rnd.randbytes(rnd.choice([0, 0, 100])) for _ in range(rnd.randrange(1, 4)))
            if rnd.random() < 0.3:
                data = data[:rnd.randrange(len(data) + 1)]
        try:
            step = len(data) if rnd.random() < 0.5 else 37
            for at in range(0, len(data), step):
                sock.sendall(data[at:at + step])
        except OSError:
            pass
        ending = rnd.randrange(3)
        if ending < 2:
            let_go(sock, ending == 0)
        else:
            held.append(sock)
        if len(held) > 50:
            for sock in held:
                let_go(sock, rnd.random() < 0.5)
            held = []
    for sock in held:
        let_go(sock, rnd.random() < 0.5)
    say(**counts)


async def ask(http_port, ws_port, command, count):
    """COUNT requests for COMMAND over WebSocket, in bursts, and as many over four kept-alive HTTP connections;
    counts the replies that ran it and those that found no such command, per side."""
    tally = {"ws": {}, "http": {}}

    def note(side, reply):
        kind = "ran" if reply.get("result") else \
            "unsupported" if reply.get("error", "").startswith("Unsupported command") else "other"
        tally[side][kind] = tally[side].get(kind, 0) + 1

    async def over_websocket():
        async with websockets.connect(f"ws://127.0.0.1:{ws_port}/", ping_interval=None) as ws:
            for start in range(0, count, 50):
                burst = min(50, count - start)
                for _ in range(burst):
                    await ws.send(json.dumps({"command": command, "less": 1}))
                for _ in range(burst):
                    note("ws", json.loads(await ws.recv()))

    async def over_http(share):
        reader, writer = await asyncio.open_connection("127.0.0.1", http_port)
        for _ in range(share):
            writer.write(request(f"/{command}?less"))
            head = await reader.readuntil(b"\r\n\r\n")
            length = int(head.lower().split(b"content-length:")[1].split(b"\r\n")[0])
            note("http", json.loads(await reader.readexactly(length)))
        writer.close()

    await asyncio.gather(over_websocket(), *(over_http(count // 4) for _ in range(4)))
    say(**tally)


async def idle(http_port, ws_port):
    loop = asyncio.get_running_loop()
    closed = {}

    async def watch(name, reader):
        closed[name] = False
        try:
            while await reader.read(65536):
                pass
        except ConnectionError:
            pass
        closed[name] = True

    async def open_raw(name, port, first=b""):
        reader, writer = await asyncio.open_connection("127.0.0.1", port)
        if first:
            writer.write(first)
        return reader, writer

    keep = []
    reader, writer = await open_raw("silent", http_port)
    keep.append(writer)
    asyncio.ensure_future(watch("silent", reader))
    # A head that never ends, one byte now and then.
    reader, writer = await open_raw("trickle", http_port, b"GET /vers")
    keep.append(writer)
    asyncio.ensure_future(watch("trickle", reader))
    # Served once, then quiet on its kept-alive connection.
    reader, writer = await open_raw("kept", http_port, request("/version?less"))
    keep.append(writer)
    await reader.readuntil(b"\r\n\r\n")
    asyncio.ensure_future(watch("kept", reader))
    # Connected, upgraded, and never reads again: it answers no ping.
    sock, handshake = ws_handshake(ws_port)
    sock.setblocking(False)
    closed["deaf"] = False
    # A client that reads and answers pings, with nothing to say.
    ws = await websockets.connect(f"ws://127.0.0.1:{ws_port}/", ping_interval=None)
    closed["listening"] = False

    def deaf_closed():
        try:
            while True:
                if not sock.recv(65536):
                    return True
        except BlockingIOError:
            return False
        except ConnectionError:
            return True

    say(open=sorted(closed), handshake=handshake)
    while True:
        line = (await loop.run_in_executor(None, sys.stdin.readline)).strip()
        if line != "report":
            break
        # what the server did has come through loopback by now
        await asyncio.sleep(0.3)
        closed["deaf"] = closed["deaf"] or deaf_closed()
        closed["listening"] = ws.closed
        say(closed=sorted(name for name, done in closed.items() if done))
    await ws.close()
    sock.close()


if __name__ == "__main__":
    scenario, port = sys.argv[1], int(sys.argv[2])
    if scenario == "closing":
        closing(port)
    elif scenario == "body":
        body(port)
    elif scenario == "silent":
        silent(port, int(sys.argv[3]))
    elif scenario == "room":
        room(port, int(sys.argv[3]))
    elif scenario == "flood":
        flood(port, int(sys.argv[3]))
    elif scenario == "pings":
        pings(port, int(sys.argv[3]))
    elif scenario == "bigreply":
        big_reply(port)
    elif scenario == "unmasked":
        unmasked(port)
    elif scenario == "hosts":
        hosts(port, int(sys.argv[3]))
    elif scenario == "slow":
        slow(port, int(sys.argv[3]), *sys.argv[4:5])
    elif scenario == "careless":
        careless(port, int(sys.argv[3]), sys.argv[4])
    elif scenario == "upload":
        upload(port)
    elif scenario == "hostile":
        hostile(port, int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
    elif scenario == "ask":
        asyncio.run(asyncio.wait_for(ask(port, int(sys.argv[3]), sys.argv[4], int(sys.argv[5])), timeout=120))
    elif scenario == "idle":
        asyncio.run(asyncio.wait_for(idle(port, int(sys.argv[3])), timeout=120))
