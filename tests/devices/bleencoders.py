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

    # 80-byte notifications, the first of which only gives the counter: a gap of two notifications (eight
    # packets) before the wrap from 252 to 0 and one after it; then notifications that come late, one across the
    # wrap, which lose nothing and leave the later counter to measure the next one from.
    def eighty(name, counters):
        steps = []
        lost = 0
        for counter, missing in counters:
            frames = ramp_frames(counter // 4 + 20)
            lost += missing or 0
            steps.append({"data": headset_80(counter, frames).hex(), "result": headset_expected(8, frames),
                          "lostTotal": lost, "lost": missing})
        cases.append({"name": name, "channels": 8, "format": 0, "steps": steps})

    eighty("eighty bytes", [(232, None), (236, None), (240, None), (252, 8), (0, None), (4, None), (8, None),
                            (20, 8), (24, None)])
    eighty("eighty bytes late", [(248, None), (252, None), (0, None), (252, None), (4, None), (8, None), (4, None),
                                 (12, None)])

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


# --- belts and sensors ---------------------------------------------------------------------------------------

BELT_UV = 0.0242076659560245
EMG_RESOLUTION = 2.42 / 310 / 65535 * 1000000
ECG_RESOLUTION = 2.42 / 101 / 65535 * 1000000
ACC_RESOLUTION = 4000 / 65535
GYRO_RESOLUTION = 4.375


def int8(v):
    return struct.pack("<b", v)


def int16_le(v):
    return struct.pack("<h", v)


def belt_mode(prev, v):
    """The narrowest field that carries v after prev: 0 one-byte difference, 1 two-byte difference, 2 absolute."""
    d = v - prev
    if -128 <= d <= 127:
        return 0
    if -32768 <= d <= 32767:
        return 1
    return 2


def belt_packet(frames, modes=None):
    """A belt frame packet (layout A): frame 0 absolute, then per frame a mode header and one field per channel.

    frames holds 4 frames (up to 16 channels) or 3 (more). modes[f][c] forces a mode for frame f >= 1
    (3 skips four bytes and stands for a sample of 0); by default each field is the narrowest that fits.
    """
    n = len(frames[0])
    assert len(frames) == (4 if n <= 16 else 3)
    out = b"".join(int24_be(v) for v in frames[0])
    prev = list(frames[0])
    for f in range(1, len(frames)):
        header = 0
        fields = b""
        for c in range(n):
            v = frames[f][c]
            mode = modes[f][c] if modes and modes[f][c] is not None else belt_mode(prev[c], v)
            if mode == 3:
                assert v == 0
                fields += b"\xde\xad\xbe\xef"
            elif mode == 2:
                fields += int24_be(v)
            elif mode == 1:
                fields += int16_le(v - prev[c])
            else:
                fields += int8(v - prev[c])
            header |= mode << (2 * c)
            prev[c] = v
        out += header.to_bytes(4 if n <= 16 else 8, "little") + fields
    return out


def belt_expected(frames, ref, drop, gains=None, offsets=None):
    """The channels a belt packet of these integer frames yields, scaled and re-referenced."""
    n = len(frames[0])
    chans = []
    for c in range(n):
        gain = gains[c] if gains and len(gains) > c else 1.0
        offset = offsets[c] if offsets and len(offsets) > c else 0.0
        chans.append([np.float32(((f[c] - offset) * BELT_UV) * gain) for f in frames])
    if 0 <= ref < n and n > 2:
        out = [[a - r for a, r in zip(ch, chans[ref])] if c != ref else ch for c, ch in enumerate(chans)]
        if 0 <= drop < n and drop != ref:
            for index in sorted((ref, drop), reverse=True):
                del out[index]
        else:
            del out[ref]
    elif n == 2:
        out = [[a - b for a, b in zip(chans[0], chans[1])]]
    else:
        out = chans
    return [[float(v) for v in ch] for ch in out]


def walk(seed, n, frames, spread):
    """Known integer frames: a random walk per channel with steps that need every field width."""
    rng = np.random.default_rng(seed)
    out = [[int(rng.integers(-spread, spread)) for _ in range(n)]]
    for _ in range(frames - 1):
        row = []
        for c in range(n):
            step = int(rng.choice([rng.integers(-100, 100), rng.integers(-30000, 30000), rng.integers(-2000000, 2000000)]))
            row.append(int(np.clip(out[-1][c] + step, -(1 << 23), (1 << 23) - 1)))
        out.append(row)
    return out


def single_packet(counter, samples, wide=None):
    """A raw EMG/ECG packet (layout B): counter, width mask, 32 samples as absolute values or differences."""
    assert len(samples) == 32
    mask = 0
    body = b""
    prev = 0
    for i, v in enumerate(samples):
        d = v - prev
        absolute = (wide[i] if wide else not -128 <= d <= 127)
        if absolute:
            mask |= 1 << i
            body += int16_le(v)
        else:
            body += int8(d)
        # An absolute 32767 is read as 0, and the next sample follows from 0.
        prev = 0 if v == 32767 else v
    return struct.pack("<HI", counter, mask) + body


def single_expected(samples, resolution):
    out = []
    prev = 0
    for v in samples:
        value = 0 if v == 32767 else v
        out.append(float(np.float32(value * resolution)))
    return [out]


def masked_frames(counter, frames, bits):
    """Eight frames of a mask byte and one field per channel; bits[k] is channel k's mask bit."""
    body = b""
    prev = [0] * len(bits)
    for frame in frames:
        mask = 0
        fields = b""
        for k, v in enumerate(frame):
            d = v - prev[k]
            if not -128 <= d <= 127:
                mask |= 1 << bits[k]
                fields += int16_le(v)
            else:
                fields += int8(d)
            prev[k] = v
        body += bytes([mask]) + fields
    return struct.pack("<H", counter) + body


def motion_frames(seed, channels):
    rng = np.random.default_rng(seed)
    frames = []
    prev = [int(rng.integers(-3000, 3000)) for _ in range(channels)]
    for _ in range(8):
        prev = [int(np.clip(p + rng.choice([rng.integers(-50, 50), rng.integers(-5000, 5000)]), -32768, 32767))
                for p in prev]
        frames.append(prev)
    return frames


def scaled(values, factor, clamp=False):
    out = [float(np.float32(v * factor)) for v in values]
    return [max(0.0, v) for v in out] if clamp else out


def belt_cases():
    cases = []
    # The worked example: two channels, no reference: channel 0 minus channel 1.
    frames = [[16, 4]] * 4
    cases.append({"name": "two channels", "layout": "A", "channels": 2, "ref": -1, "drop": -1,
                  "data": belt_packet(frames).hex(), "result": belt_expected(frames, -1, -1)})
    # Sixteen channels with the reference last, every field width, a skipped field and calibration terms.
    frames = walk(1, 16, 4, 4000000)
    modes = [[None] * 16 for _ in range(4)]
    frames[2][5] = 0
    modes[2][5] = 3
    gains = [1.0 + 0.01 * c for c in range(21)]
    offsets = [4.0 * (c - 8) for c in range(21)]
    cases.append({"name": "16 channels, reference 15", "layout": "A", "channels": 16, "ref": 15, "drop": -1,
                  "gains": gains, "offsets": offsets, "data": belt_packet(frames, modes).hex(),
                  "result": belt_expected(frames, 15, -1, gains, offsets)})
    # Twenty-one channels re-referenced to A1 with A2 dropped: three frames, eight-byte headers.
    frames = walk(2, 21, 3, 4000000)
    cases.append({"name": "21 channels, A1 and A2", "layout": "A", "channels": 21, "ref": 16, "drop": 17,
                  "data": belt_packet(frames).hex(), "result": belt_expected(frames, 16, 17)})
    # Reference and drop the same channel: it is removed once.
    frames = walk(3, 16, 4, 100000)
    cases.append({"name": "reference equals drop", "layout": "A", "channels": 16, "ref": 3, "drop": 3,
                  "data": belt_packet(frames).hex(), "result": belt_expected(frames, 3, 3)})
    # One channel: the packets carry two, the result is their difference.
    frames = walk(4, 2, 4, 100000)
    cases.append({"name": "one-channel belt", "layout": "A", "channels": 1, "ref": -1, "drop": -1,
                  "data": belt_packet(frames).hex(), "result": belt_expected(frames, -1, -1)})
    # Cut where the third frame's header begins: the missing frames repeat the last one read.
    frames = walk(5, 16, 4, 100000)
    full = belt_packet(frames)
    cut = full[:48 + 4 + sum(1 if belt_mode(frames[0][c], frames[1][c]) == 0 else
                                 2 if belt_mode(frames[0][c], frames[1][c]) == 1 else 3 for c in range(16))]
    repeated = frames[:2] + [frames[1], frames[1]]
    cases.append({"name": "cut after two frames", "layout": "A", "channels": 16, "ref": 15, "drop": -1,
                  "data": cut.hex(), "result": belt_expected(repeated, 15, -1)})

    # Raw EMG and ECG: 32 samples; an absolute 32767 reads as 0 and the next difference follows from 0.
    rng = np.random.default_rng(6)
    samples = []
    prev = 0
    for i in range(32):
        prev = int(np.clip(prev + rng.choice([rng.integers(-90, 90), rng.integers(-9000, 9000)]), -32768, 32766))
        samples.append(prev)
    samples[10] = 32767
    samples[11] = 3
    for name, resolution in (("EMG", EMG_RESOLUTION), ("ECG", ECG_RESOLUTION)):
        cases.append({"name": f"raw {name}", "layout": "B", "sensor": name, "counter": 513,
                      "data": single_packet(513, samples).hex(), "result": single_expected(samples, resolution)})

    # Motion: X, Y, Z (and the gyroscope) with the sensor's mask bit offset and range scale.
    for gyro, offset, acc, gyro_scale in ((False, 0, 4.0, 1.0), (True, 1, 2.0, 1.0), (False, 1, 1.0, 1.0)):
        m = 6 if gyro else 3
        frames = motion_frames(7 + offset + m, m)
        chans = [[f[k] for f in frames] for k in range(m)]
        result = [scaled(chans[k], acc * ACC_RESOLUTION) for k in range(3)]
        result += [scaled(chans[k], gyro_scale * GYRO_RESOLUTION) for k in range(3, m)]
        cases.append({"name": f"motion of {m}, bit offset {offset}", "layout": "C", "gyro": gyro, "bitOffset": offset,
                      "accScale": acc, "gyroScale": gyro_scale, "counter": 77,
                      "data": masked_frames(77, frames, [offset + k for k in range(m)]).hex(), "result": result})
    # A last Z of 0 takes the value before it; a 0 in X stays.
    frames = motion_frames(20, 3)
    frames[7][2] = 0
    frames[7][0] = 0
    chans = [[f[k] for f in frames] for k in range(3)]
    chans[2][7] = chans[2][6]
    cases.append({"name": "motion, last Z zero", "layout": "C", "gyro": False, "bitOffset": 0, "accScale": 1.0,
                  "gyroScale": 1.0, "data": masked_frames(1, frames, [0, 1, 2]).hex(),
                  "result": [scaled(ch, ACC_RESOLUTION) for ch in chans]})

    # Envelope EMG: flag 1 for an absolute value; negative values read as 0.
    values = [120, 130, -40, -35, 500, 9000, 8990, 9001]
    body = b""
    prev = 0
    for v in values:
        d = v - prev
        body += (b"\x01" + int16_le(v)) if not -128 <= d <= 127 else (b"\x00" + int8(d))
        prev = v
    cases.append({"name": "envelope EMG", "layout": "D", "counter": 9, "data": (struct.pack("<H", 9) + body).hex(),
                  "result": [scaled(values, EMG_RESOLUTION, clamp=True)]})

    # Envelope EMG with motion: channel k uses mask bit k; only the envelope is clamped at 0.
    for gyro in (False, True):
        m = 7 if gyro else 4
        frames = motion_frames(30 + m, m)
        frames[3][0] = -300
        chans = [[f[k] for f in frames] for k in range(m)]
        result = [scaled(chans[0], EMG_RESOLUTION, clamp=True)]
        result += [scaled(chans[k], 2.0 * ACC_RESOLUTION) for k in range(1, 4)]
        result += [scaled(chans[k], 1.0 * GYRO_RESOLUTION) for k in range(4, m)]
        cases.append({"name": f"envelope and motion of {m}", "layout": "E", "gyro": gyro, "accScale": 2.0,
                      "gyroScale": 1.0, "counter": 65535, "data": masked_frames(65535, frames, list(range(m))).hex(),
                      "result": result})
    return cases


def main(argv):
    kind, out = argv[1], argv[2]
    cases = headset_cases() if kind == "headset" else belt_cases()
    with open(out, "w") as f:
        json.dump(cases, f)


if __name__ == "__main__":
    main(sys.argv)
