# An EDF/BDF reader written from the published format, independent of the project's reader.
# Usage: edf_samples.py FILE OUT  -> writes the physical samples of every data signal (float64,
# signal after signal, each the first signal's length) to OUT and prints a JSON header summary.
import json
import sys

import numpy as np


def read(path):
    with open(path, "rb") as f:
        raw = f.read()
    bdf = raw[0] == 0xFF
    width = 3 if bdf else 2
    header_bytes = int(raw[184:192])
    records = int(raw[236:244])
    duration = float(raw[244:252])
    ns = int(raw[252:256])
    pos = 256

    def field(size):
        nonlocal pos
        values = [raw[pos + i * size: pos + (i + 1) * size].decode("latin-1").strip() for i in range(ns)]
        pos += size * ns
        return values

    labels = field(16)
    field(80)
    field(8)
    pmin = [float(v) for v in field(8)]
    pmax = [float(v) for v in field(8)]
    dmin = [float(v) for v in field(8)]
    dmax = [float(v) for v in field(8)]
    field(80)
    spr = [int(v) for v in field(8)]
    record_size = sum(spr) * width
    body = raw[header_bytes:]
    if records < 0:
        records = len(body) // record_size
    records = min(records, len(body) // record_size)
    signals = {i: [] for i in range(ns)}
    for r in range(records):
        offset = r * record_size
        for i in range(ns):
            chunk = body[offset: offset + spr[i] * width]
            offset += spr[i] * width
            if bdf:
                b = np.frombuffer(chunk, dtype=np.uint8).reshape(-1, 3).astype(np.int32)
                v = b[:, 0] | (b[:, 1] << 8) | (b[:, 2] << 16)
                v = np.where(v >= 1 << 23, v - (1 << 24), v)
            else:
                v = np.frombuffer(chunk, dtype="<i2").astype(np.int32)
            signals[i].append(v)
    data = []
    for i in range(ns):
        if labels[i] in ("EDF Annotations", "BDF Annotations"):
            continue
        digital = np.concatenate(signals[i]).astype(np.float64) if signals[i] else np.zeros(0)
        gain = (pmax[i] - pmin[i]) / (dmax[i] - dmin[i])
        physical = (digital - dmin[i]) * gain + pmin[i]
        data.append((labels[i], spr[i] / duration, physical))
    return data


path, out = sys.argv[1], sys.argv[2]
data = read(path)
first = len(data[0][2]) if data else 0
block = np.zeros((len(data), first))
for k, (_, _, physical) in enumerate(data):
    n = min(first, len(physical))
    block[k, :n] = physical[:n]
block.astype("<f8").tofile(out)
print(json.dumps({"labels": [d[0] for d in data], "rate": data[0][1] if data else 0, "samples": first}))
