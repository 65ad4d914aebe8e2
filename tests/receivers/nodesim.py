#!/usr/bin/env python3
"""A grid node simulator on pseudo-terminals, written from the node protocol: the host probes it, polls it,
scans and connects devices through it and reads the packets it relays.

    nodesim.py CONFIG_JSON

CONFIG_JSON holds {"nodes": [{...}, ...]}; each node may give "serial", "version", "temp", "battery", "rssi"
(lists, one value per connected device), "nearby" (device names a scan finds and a connect can reach), "sets"
(the settings description), "deaf" (never answers the probe), "ignore" (commands it never answers) and "heap" (a
HEAP= line sent after the probe).

Standard output, one JSON object a line: {"event": "ready", "ptys": [...]} once the terminals exist, then
{"event": "cmd", "node": i, "cmd": text} for every command a node receives and {"event": "sent", ...} for every
relayed packet with the samples it carries.

Standard input, one JSON object a line: {"do": "say", "node": i, "text": t} sends a framed text;
{"do": "raw", "node": i, "hex": h} sends bytes as they are; {"do": "silent", "node": i, "on": b} stops or resumes
every answer; {"do": "stream", "node": i, "count": n} relays n packets of each connected device;
{"do": "drain", "node": i} waits until the host has read everything sent to the node; {"do": "quit"} ends the
simulator. Each order but "quit" is answered {"event": "done", "do": ...} once it is carried out.
"""

import fcntl
import json
import os
import select
import struct
import sys
import termios
import tty

import nodepackets

START, END, ESC = 0x7B, 0x7D, 0x5C


def frame(body):
    return b"{" + body + b"}"


def escape(data):
    out = bytearray()
    for b in data:
        if b in (START, END, ESC):
            out += bytes([ESC, b ^ 0x20])
        else:
            out.append(b)
    return bytes(out)


def emit(obj):
    sys.stdout.write(json.dumps(obj) + "\n")
    sys.stdout.flush()


class Node:
    def __init__(self, index, config):
        self.index = index
        self.serial = config.get("serial", "240517")
        self.version = config.get("version", "2.1")
        self.temp = config.get("temp", 31.5)
        self.battery = config.get("battery", [])
        self.rssi = config.get("rssi", [])
        self.nearby = config.get("nearby", [])
        self.sets = config.get("sets", "")
        self.deaf = config.get("deaf", False)
        self.ignore = set(config.get("ignore", []))
        self.heap = config.get("heap")
        self.silent = False
        self.devices = []  # the entries of the last connect command
        self.streams = {}  # slot -> packet source of a connected device
        self.counters = {}  # slot -> the node's packet counter of that slot
        self.master, slave = os.openpty()
        # The slave stays open here in raw mode: nothing echoes before the host opens it, and the host's closing
        # and reopening never hang the master up.
        tty.setraw(slave)
        attrs = termios.tcgetattr(slave)
        attrs[3] &= ~termios.ECHO
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        self.slave = slave
        self.path = os.ttyname(slave)
        os.set_blocking(self.master, False)
        self.pending = bytearray()
        self.inbox = bytearray()
        self.draining = False

    def send(self, data):
        if not self.silent:
            self.pending += data

    def say(self, text):
        self.send(frame(text.encode()))

    def relay(self, slot, second, payload, counted=True):
        symbol = ("xyzwvuopq" if second else "123456789")[slot].encode()
        body = b""
        if counted:
            counter = self.counters.get(slot, 0)
            body = b"P" + symbol + escape(bytes([counter]) + payload)
            self.counters[slot] = (counter + 1) & 0xFF
        else:
            body = symbol + escape(payload)
        self.send(frame(body))

    def feed(self, data):
        self.inbox += data
        while True:
            starts = [i for i in (self.inbox.find(b"{"), self.inbox.find(b"}")) if i >= 0]
            if not starts:
                return
            cut = min(starts)
            body = bytes(self.inbox[:cut])
            del self.inbox[:cut + 1]
            if body:
                self.command(body.decode("utf-8", "replace"))

    def command(self, cmd):
        emit({"event": "cmd", "node": self.index, "cmd": cmd})
        if self.silent or cmd in self.ignore:
            return
        if cmd == "vorurero":
            if not self.deaf:
                self.say("iamvorurero")
                if self.heap:
                    self.say(self.heap)
        elif cmd == "sn":
            self.say("sn=" + self.serial)
        elif cmd.startswith("writesn="):
            self.serial = cmd[len("writesn="):]
        elif cmd == "version":
            self.say("version=" + self.version)
        elif cmd == "temp":
            self.say("t=" + str(self.temp))
        elif cmd == "battery":
            self.say("battery=" + ",".join(str(v) for v in self.battery))
        elif cmd == "rssi":
            self.say("rssi=" + ",".join(str(v) for v in self.rssi))
        elif cmd == "startscan":
            self.say("scanstarted")
            for name in self.nearby:
                self.say("f=" + name)
            self.say("scanstopped")
        elif cmd.startswith("connect:"):
            self.devices = [d for d in cmd[len("connect:"):].split(";") if d]
            self.streams = {}
            for slot, entry in enumerate(self.devices):
                name = entry.split("[")[0]
                if name in self.nearby:
                    self.streams[slot] = nodepackets.source(name, entry, slot)
                    self.say("c=" + name)
        elif cmd == "stop":
            self.devices = []
            self.streams = {}
            self.say("stopped")
        elif cmd == "sets":
            self.say("sets=" + self.sets)
        elif cmd.startswith("set:"):
            self.say(cmd.rstrip(";"))

    def stream(self, count):
        for _ in range(count):
            for slot, source in sorted(self.streams.items()):
                for second, payload, expected in source.next_packets():
                    self.relay(slot, second, payload)
                    values = expected.get("values") if isinstance(expected, dict) else expected
                    motion = expected.get("motion") if isinstance(expected, dict) else None
                    emit({"event": "sent", "node": self.index, "device": source.name, "second": second,
                          "values": values, "motion": motion})

    def flush(self):
        if not self.pending:
            return
        try:
            written = os.write(self.master, self.pending)
        except (BlockingIOError, OSError):
            return
        del self.pending[:written]

    def drained(self):
        unread = struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0"))[0]
        return not self.pending and unread == 0


def main(argv):
    config = json.loads(argv[1]) if len(argv) > 1 else {"nodes": [{}]}
    nodes = [Node(i, c) for i, c in enumerate(config.get("nodes", [{}]))]
    emit({"event": "ready", "ptys": [n.path for n in nodes]})
    stdin = sys.stdin.fileno()
    line = bytearray()
    while True:
        writers = [n.master for n in nodes if n.pending]
        # what the host reads leaves no trace on the master: a drain is looked at often
        wait = 0.005 if any(n.draining for n in nodes) else 0.5
        readable, writable, _ = select.select([stdin] + [n.master for n in nodes], writers, [], wait)
        for n in nodes:
            if n.master in readable:
                try:
                    n.feed(os.read(n.master, 65536))
                except (BlockingIOError, OSError):
                    pass
            if n.master in writable:
                n.flush()
        if stdin in readable:
            chunk = os.read(stdin, 65536)
            if not chunk:
                return 0
            line += chunk
            while b"\n" in line:
                text, _, rest = bytes(line).partition(b"\n")
                line = bytearray(rest)
                if not text.strip():
                    continue
                order = json.loads(text)
                what = order.get("do")
                node = nodes[order.get("node", 0)]
                if what == "quit":
                    return 0
                if what == "say":
                    node.say(order["text"])
                elif what == "raw":
                    node.send(bytes.fromhex(order["hex"]))
                elif what == "silent":
                    node.silent = order.get("on", True)
                elif what == "stream":
                    node.stream(order.get("count", 1))
                elif what == "drain":
                    node.draining = True
                    continue
                emit({"event": "done", "do": what})
        for n in nodes:
            n.flush()
            if n.draining and n.drained():
                n.draining = False
                emit({"event": "done", "do": "drain"})


if __name__ == "__main__":
    sys.exit(main(sys.argv))
