"""WebSocket client for the command-server tests, written on Python's websockets package.

usage: wsclient.py SCENARIO PORT [ARG]
       wsclient.py all PORT OWN_ORIGIN TOKEN_PORT TOKEN ANY_PORT HOSTNAME
Prints one JSON object per line with what the server answered, each tagged with its scenario;
exits 0 when the scenarios ran.
"""
import asyncio
import functools
import json
import socket
import sys

import websockets

# No keep-alive pings: a busy machine may leave one unanswered for its 20 s, and the client would end a
# connection whose answers the test is waiting for.
connect = functools.partial(websockets.connect, ping_interval=None)


CURRENT = {"scenario": ""}


def say(**fields):
    print(json.dumps(dict(scenario=CURRENT["scenario"], **fields)), flush=True)


async def commands(port, _):
    async with connect(f"ws://127.0.0.1:{port}/") as ws:
        # Sent back to back: they land in one queue tick and must come back in order.
        for text in ['{"command":"ListDevices"}', "foo", "listDevices?less=1", "{"]:
            await ws.send(text)
        for _ in range(4):
            say(reply=json.loads(await ws.recv()))


async def binary(port, _):
    async with connect(f"ws://127.0.0.1:{port}/") as ws:
        data = bytes(range(256)) * 4
        await ws.send(data)
        echoed = await ws.recv()
        say(binary=isinstance(echoed, bytes), same=echoed == data)


async def big(port, _):
    async with connect(f"ws://127.0.0.1:{port}/", max_size=None) as ws:
        size = 10 * 1024 * 1024
        await ws.send("q" * size)
        reply = json.loads(await ws.recv())
        say(result=reply["result"], errorSize=len(reply["error"]), commandSize=len(reply["command"]))
        await ws.send('{"command":"listdevices","less":1}')
        say(reply=json.loads(await ws.recv()))
    # Past the message limit the server closes at once, gathering nothing, and serves the next client.
    async with connect(f"ws://127.0.0.1:{port}/", max_size=None) as ws:
        try:
            await ws.send("q" * (17 * 1024 * 1024))
            await ws.recv()
            say(closed=False)
        except websockets.exceptions.ConnectionClosed as error:
            say(closed=True, code=error.code)


async def leave(port, _):
    # A client that goes before the next tick gets nothing and harms nobody.
    ws = await connect(f"ws://127.0.0.1:{port}/")
    await ws.send('{"command":"listdevices"}')
    ws.transport.abort()
    async with connect(f"ws://127.0.0.1:{port}/") as other:
        await other.send('{"command":"listdevices","less":1}')
        say(reply=json.loads(await other.recv()))


async def refused(ws_coro):
    try:
        async with ws_coro as ws:
            await ws.send('{"command":"listdevices"}')
            reply = await ws.recv()
            return {"refused": False, "reply": json.loads(reply)}
    except websockets.exceptions.InvalidStatusCode as error:
        return {"refused": True, "status": error.status_code}
    except websockets.exceptions.ConnectionClosed as error:
        return {"refused": True, "close": error.code}


async def origins(port, own):
    say(**await refused(connect(f"ws://127.0.0.1:{port}/", origin="http://evil.example")))
    say(**await refused(connect(f"ws://127.0.0.1:{port}/", origin=own)))
    # A name that resolves here but is not ours: the browser of a rebinding page sends it.
    sock = socket.create_connection(("127.0.0.1", port))
    say(**await refused(connect(f"ws://evil.example:{port}/", sock=sock)))
    say(**await refused(connect(f"ws://localhost:{port}/")))


async def rebinding(port, hostname):
    # A server on every address: a foreign Host from this computer is still refused, its own name is not.
    for host in ("evil.example", hostname):
        sock = socket.create_connection(("127.0.0.1", port))
        say(**await refused(connect(f"ws://{host}:{port}/", sock=sock)))


async def token(port, value):
    say(**await refused(connect(f"ws://127.0.0.1:{port}/")))
    say(**await refused(connect(f"ws://127.0.0.1:{port}/?token=wrong")))
    say(**await refused(connect(f"ws://127.0.0.1:{port}/?token={value}")))
    say(**await refused(connect(f"ws://127.0.0.1:{port}/",
                                           extra_headers={"Authorization": f"Bearer {value}"})))


async def flood(port, count):
    """Bench client: COUNT requests one after another; prints each round trip in microseconds."""
    import time
    async with connect(f"ws://127.0.0.1:{port}/") as ws:
        times = []
        for _ in range(int(count)):
            start = time.perf_counter()
            await ws.send('{"command":"version","less":1}')
            await ws.recv()
            times.append((time.perf_counter() - start) * 1e6)
        say(times=times)


SCENARIOS = {f.__name__: f for f in (commands, binary, big, leave, origins, rebinding, token, flood)}


async def run(steps):
    for name, port, argument in steps:
        CURRENT["scenario"] = name
        await SCENARIOS[name](port, argument)


if __name__ == "__main__":
    scenario, port = sys.argv[1], int(sys.argv[2])
    if scenario == "all":
        # One interpreter start for the whole test program.
        steps = [(name, port, "") for name in ("commands", "binary", "big", "leave")]
        steps += [("origins", port, sys.argv[3]), ("token", int(sys.argv[4]), sys.argv[5]),
                  ("rebinding", int(sys.argv[6]), sys.argv[7])]
    else:
        steps = [(scenario, port, sys.argv[3] if len(sys.argv) > 3 else "")]
    asyncio.run(asyncio.wait_for(run(steps), timeout=120))
