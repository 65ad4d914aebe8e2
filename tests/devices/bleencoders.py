"""Byte encoders of the headset and belt/sensor BLE packets, written from the published packet layouts.

The decoders under test are checked against these: a case is a list of notifications built from known integer
samples, with the samples each decoder must return, computed from those integers (never by decoding the bytes
again). The module is also meant for simulators of other links that relay the same packets.

Command line: bleencoders.py headset|belt OUT.json
"""

import json
import struct
import sys

import numpy as np

# Microvolts per unit of the 32-bit value that holds a headset sample in its upper three bytes.
HEADSET_UV = struct.unpack(">d", bytes.fromhex("3F2869FFFFFFFFFF"))[0]


def f32(x):
    return float(np.float32(x))


def int24_be(v):
    """A signed 24-bit value, big-endian two's complement."""
    if not -(1 << 23) <= v < (1 << 23):
        raise ValueError(v)
    return (v & 0xFFFFFF).to_bytes(3, "big")


# --- headset -------------------------------------------------------------------------------------------------

def headset_uv(v):
    """The microvolts of a 24-bit headset sample."""
    return f32(float(v * 256) * HEADSET_UV)


def headset_group(counter, frames):
    """Four 20-byte packets carrying three frames of eight 24-bit slots; counters counter .. counter+3."""
    assert len(frames) == 3 and all(len(f) == 8 for f in frames)
    payload = b"".join(int24_be(v) for frame in frames for v in frame)
    return [bytes([(counter + i) & 0xFF, 0]) + payload[18 * i:18 * i + 18] for i in range(4)]


def headset_80(counter, frames):
    """One 80-byte notification: the four packets of a group back to back."""
    return b"".join(headset_group(counter, frames))


def headset_6x3(counter, samples):
    """One six-channel packet."""
    assert len(samples) == 6
    return bytes([counter & 0xFF, 0]) + b"".join(int24_be(v) for v in samples)


# Which slots feed which channel, by channel count, in the order they are appended within a frame.
HEADSET_SLOTS = {
    1: [[0, 1, 2, 3, 4, 5, 6, 7]],
    2: [[0, 2, 4, 6], [1, 3, 5, 7]],
    4: [[0], [3], [4], [7]],
    6: [[0], [2], [3], [4], [5], [7]],
    8: [[s] for s in range(8)],
}


def headset_expected(channels, frames):
    """The samples a group of three frames yields for a headset of that channel count."""
    if channels not in HEADSET_SLOTS:
        return [[] for _ in range(channels)]
    out = [[] for _ in range(channels)]
    for frame in frames:
        for c, slots in enumerate(HEADSET_SLOTS[channels]):
            out[c].extend(headset_uv(frame[s]) for s in slots)
    return out


def ramp_frames(seed):
    """Three frames of known samples spanning the 24-bit range, both extremes included."""
    extremes = [-(1 << 23), (1 << 23) - 1, 0, 1, -1]
    frames = []
    for f in range(3):
        frame = []
        for s in range(8):
            k = f * 8 + s
            frame.append(extremes[k] if k < len(extremes) else ((k * 104729 + seed * 7919) % (1 << 24)) - (1 << 23))
        frames.append(frame)
    return frames


def headset_cases():
    cases = []
    # Complete groups for every channel count, and one count the layout does not know.
    for channels in (1, 2, 4, 6, 8, 3):
        frames = ramp_frames(channels)
        steps = [{"data": p.hex(), "result": None} for p in headset_group(8, frames)]
        steps[-1]["result"] = headset_expected(channels, frames)
        cases.append({"name": f"group of {channels}", "channels": channels, "format": 0, "steps": steps})

    # A stream that starts inside a group drops one packet at each broken group, then resynchronises.
    frames = ramp_frames(11)
    packets = headset_group(8, ramp_frames(10))[1:] + headset_group(12, frames)
    steps = [{"data": p.hex(), "result": None} for p in packets]
    for i in (3, 4, 5):
        steps[i]["result"] = []
    steps[6]["result"] = headset_expected(8, frames)
    for i, s in enumerate(steps):
        s["lostTotal"] = min(3, max(0, i - 2))
    cases.append({"name": "resynchronised", "channels": 8, "format": 0, "steps": steps})

    # 80-byte notifications: counters 0, 4, 8, then 20 (two notifications of four packets lost), 24; then a wrap.
    steps = []
    lost = 0
    for counter in (0, 4, 8, 20, 24, 252, 0):
        frames = ramp_frames(counter // 4 + 20)
        if counter == 20:
            lost += 8
        steps.append({"data": headset_80(counter, frames).hex(), "result": headset_expected(8, frames),
                      "lostTotal": lost, "lost": 8 if counter == 20 else None})
    # Jumping to 252 from 24 is a gap too: (252 - 24) - 4 packets.
    steps[5]["lost"] = 252 - 24 - 4
    for s in steps[5:]:
        s["lostTotal"] = 8 + 252 - 24 - 4
    cases.append({"name": "eighty bytes", "channels": 8, "format": 0, "steps": steps})

    # Six-channel packets with gap filling: the first packet only gives the counter; 5 then 8 is an advance of 3.
    def six(k):
        return [((k * 31 + c * 977) % 20000) - 10000 for c in range(6)]

    steps = []
    steps.append({"data": headset_6x3(4, six(4)).hex(), "result": [[] for _ in range(6)], "lostTotal": 0})
    steps.append({"data": headset_6x3(5, six(5)).hex(),
                  "result": [[headset_uv(v)] for v in six(5)], "lostTotal": 0})
    fill = [headset_uv(v) for v in six(5)]
    steps.append({"data": headset_6x3(8, six(8)).hex(),
                  "result": [[fill[c]] * 3 + [headset_uv(six(8)[c])] for c in range(6)],
                  "lostTotal": 3, "lost": 3})
    # A repeated counter advances by 0: counted as 0 lost, nothing filled, decoded.
    steps.append({"data": headset_6x3(8, six(9)).hex(),
                  "result": [[headset_uv(v)] for v in six(9)], "lostTotal": 3, "lost": 0})
    # Two packets and five stray bytes in one notification; 255 wraps to 0.
    two = headset_6x3(9, six(10)) + headset_6x3(10, six(11)) + bytes(5)
    steps.append({"data": two.hex(),
                  "result": [[headset_uv(six(10)[c]), headset_uv(six(11)[c])] for c in range(6)], "lostTotal": 3})
    # A notification shorter than one packet gives six empty channels and keeps the fill values.
    steps.append({"data": bytes(19).hex(), "result": [[] for _ in range(6)], "lostTotal": 3})
    cases.append({"name": "six channels", "channels": 6, "format": 18, "fill": True, "steps": steps})
    return cases


def main(argv):
    kind, out = argv[1], argv[2]
    cases = headset_cases() if kind == "headset" else belt_cases()
    with open(out, "w") as f:
        json.dump(cases, f)


if __name__ == "__main__":
    main(sys.argv)
