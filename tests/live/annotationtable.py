#!/usr/bin/python3
"""Sends the annotation texts of the byte table to a recording live page, as another program would.

usage: annotationtable.py WS_PORT TAG

Over WebSocket (Python's websockets): every character U+0000..U+00FF alone and between two others, a few
characters at the edges of Unicode, lone surrogates, and the longest texts, each as a JSON command. Over HTTP
(plain sockets, HTTP on WS_PORT + 1000): broken UTF-8, raw and percent-encoded, each text led by
"<TAG><n>:" so that it can be found again whatever the server made of its bytes.

Prints one JSON object a line: the text sent, "stored" (the text as the EDF+ rules keep it, control characters
and DEL as ".", or null where only the tag is known), "tag", and "result", what the studio answered.
"""
import asyncio
import functools
import json
import socket
import sys

import websockets

connect = functools.partial(websockets.connect, ping_interval=None)


def stored(text):
    """The text as a record keeps it; None where the studio should refuse it."""
    if '\0' in text or len(text.encode('utf-8')) > 256:
        return None
    kept = ''.join('.' if ord(c) < 32 or ord(c) == 127 else c for c in text)
    return None if not kept.strip(' ') else kept


def say(**fields):
    print(json.dumps(fields), flush=True)


def exact_texts():
    texts = []
    for c in range(256):
        texts += [chr(c), '<' + chr(c) + '>']
    texts += ['\u0100', '\u07ff', '\u0800', '\ud7ff', '\ue000', '\ufffd', '\ufffe', '\uffff', '\U00010000',
              '\U0010ffff', '\U0001f600 and \u00e9']
    # 256 bytes fit; a character that would pass them refuses the text
    texts += ['a' * 254 + '\u00e9', 'a' * 255 + '\u00e9', 'b' * 252 + '\U0001f600', 'b' * 253 + '\U0001f600']
    return texts


async def over_websocket(port):
    # (text, stored, tag); lone surrogates are what Qt makes of them: only their tag is known
    table = [(text, stored(text), None) for text in exact_texts()]
    table += [('w%d:' % n + text, None, 'w%d:' % n) for n, text in enumerate(['\ud800', 'x\udfffy', '\udbff\ud800'])]
    async with connect(f'ws://127.0.0.1:{port}/') as ws:
        # all at once: the replies come back in order
        for text, _, _ in table:
            await ws.send(json.dumps({'command': 'addedfannotation', 'text': text}))
        for text, expected, tag in table:
            reply = json.loads(await ws.recv())
            say(text=text, stored=expected, tag=tag, result=reply.get('result') is True)


BROKEN = [b'\x80', b'\xbf', b'\xc0\xaf', b'\xc1\xbf', b'\xe0\x80\xaf', b'\xf0\x80\x80\xaf', b'\xed\xa0\x80',
          b'\xf4\x90\x80\x80', b'\xf5\x80', b'\xfe', b'\xff', b'\xe2\x82', b'\xf0\x9f\x98', b'a\xc3',
          b'\x7f', b'\x01\x1f']


def http_get(port, target):
    sock = socket.create_connection(('127.0.0.1', port), timeout=10)
    sock.sendall(b'GET ' + target + b' HTTP/1.1\r\nHost: 127.0.0.1:' + str(port).encode()
                 + b'\r\nConnection: close\r\n\r\n')
    data = b''
    while True:
        chunk = sock.recv(65536)
        if not chunk:
            break
        data += chunk
    sock.close()
    head, _, body = data.partition(b'\r\n\r\n')
    try:
        return json.loads(body.decode('utf-8')).get('result') is True
    except ValueError:
        return False


def over_http(port, tag):
    n = 0
    for raw in BROKEN:
        for payload in (raw, b''.join(b'%%%02X' % b for b in raw)):
            prefix = ('%s%d:' % (tag, n)).encode()
            n += 1
            result = http_get(port, b'/addedfannotation?text=' + prefix + payload)
            say(text=(prefix + payload).decode('latin-1'), stored=None, tag=prefix.decode(), result=result)
    # a two-byte character cut at the limit, percent-encoded
    for length in (249, 250):
        prefix = ('%s%d:' % (tag, n)).encode()
        n += 1
        payload = prefix + b'a' * length + b'%C3%A9'
        result = http_get(port, b'/addedfannotation?text=' + payload)
        say(text=payload.decode('latin-1'), stored=None, tag=prefix.decode(), result=result)


def main():
    port = int(sys.argv[1])
    asyncio.run(asyncio.wait_for(over_websocket(port), 120))
    over_http(port + 1000, sys.argv[2])


if __name__ == '__main__':
    main()
