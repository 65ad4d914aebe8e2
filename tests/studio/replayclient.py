"""Sends raw HTTP requests and prints what came back, byte for byte, for comparing two servers.

usage: replayclient.py PORT < requests
Reads a JSON list on stdin; each entry is a list of pieces (base64), sent on one connection 0.2 s apart.
Prints one line per entry: the base64 of every byte read until the server closed or stayed quiet 3 s.
"""
import base64
import json
import socket
import sys
import time


def exchange(port, pieces):
    sock = socket.create_connection(("127.0.0.1", port), timeout=10)
    for i, piece in enumerate(pieces):
        if i:
            time.sleep(0.2)
        sock.sendall(base64.b64decode(piece))
    sock.settimeout(3)
    data = b""
    try:
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                break
            data += chunk
    except socket.timeout:
        pass
    sock.close()
    return data


def main():
    port = int(sys.argv[1])
    for pieces in json.load(sys.stdin):
        print(base64.b64encode(exchange(port, pieces)).decode(), flush=True)


if __name__ == "__main__":
    main()
