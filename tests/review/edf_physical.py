# Reads an EDF or BDF file from the published format and prints, as JSON, the physical values of its
# ordinary signals (annotation signals left out) and the annotations' onsets in ms with their texts.
import json
import sys

import numpy as np

path = sys.argv[1]
data = open(path, "rb").read()
bdf = data[0] == 0xFF
width = 3 if bdf else 2
ns = int(data[252:256])
records = int(data[236:244])
f = lambda i, size: [data[256 + ns * off + k * size: 256 + ns * off + (k + 1) * size].decode("latin-1").strip() for k in range(ns)]
labels, offs = [], 0
fields = {}
for name, size in (("label", 16), ("transducer", 80), ("dim", 8), ("pmin", 8), ("pmax", 8), ("dmin", 8), ("dmax", 8), ("pre", 80), ("n", 8)):
    fields[name] = [data[256 + offs * ns + k * size: 256 + offs * ns + (k + 1) * size].decode("latin-1").strip() for k in range(ns)]
    offs += size
n = [int(x) for x in fields["n"]]
record_bytes = sum(n) * width
raw = np.frombuffer(data[256 * (ns + 1): 256 * (ns + 1) + records * record_bytes], dtype=np.uint8)
out = {"signals": {}, "annotations": []}
for r in range(records):
    base = r * record_bytes
    for k in range(ns):
        chunk = raw[base: base + n[k] * width]
        base += n[k] * width
        if "Annotations" in fields["label"][k]:
            tals = chunk.tobytes().split(b"\x00")
            for tal in tals:
                parts = tal.split(b"\x14")
                if len(parts) < 3:
                    continue
                onset = float(parts[0].split(b"\x15")[0])
                for t in parts[1:]:
                    if t:
                        out["annotations"].append([int(round(onset * 1000)), t.decode("utf-8")])
            continue
        if width == 2:
            dig = chunk.view("<i2").astype(np.float64)
        else:
            b = chunk.reshape(-1, 3).astype(np.int32)
            v = b[:, 0] | (b[:, 1] << 8) | (b[:, 2] << 16)
            v = np.where(v >= 1 << 23, v - (1 << 24), v)
            dig = v.astype(np.float64)
        pmin, pmax, dmin, dmax = (float(fields[x][k]) for x in ("pmin", "pmax", "dmin", "dmax"))
        phys = (dig - dmin) * (pmax - pmin) / (dmax - dmin) + pmin
        out["signals"].setdefault(fields["label"][k], []).extend(phys.tolist())
print(json.dumps(out))
