# The spectral values report computed again with numpy from its published formulas, beside the workbook the
# studio wrote, read with openpyxl. Reads one JSON document from stdin:
#   {"workbook": path, "between": bool, "join": bool, "rhythms": [5 bools], "indexes": [9 bools],
#    "records": [{"path": ..., "kind": "EEG"|"ECG"|...}], "periods": [[start, end, name]...],
#    "ard": [column names]}
# and prints {"sheets": [...], "cells": rows of the data sheet, "types": openpyxl's data types of its cells,
# "definitions": rows of the definitions sheet, "reference": the rows computed here}.
# Records are read from the published EDF/BDF layout; the studio's writer stores samples negated, so the
# physical values are negated back as the studio's reader does.
import json
import math
import re
import sys

import numpy as np
import openpyxl

inp = json.loads(sys.stdin.read())

BANDS = [("α", 8, 14), ("β", 14, 35), ("θ", 4, 8), ("δ", 0.5, 4), ("γ", 35, 60)]
CODES = ["PI", "P", "SP", "%", "dom", "sum", "avg", "amp", "ampMax"]


def read_record(path):
    data = open(path, "rb").read()
    bdf = data[0] == 0xFF
    width = 3 if bdf else 2
    ns = int(data[252:256])
    records = int(data[236:244])
    duration = float(data[244:252])
    offs = 0
    fields = {}
    for name, size in (("label", 16), ("transducer", 80), ("dim", 8), ("pmin", 8), ("pmax", 8), ("dmin", 8),
                       ("dmax", 8), ("pre", 80), ("n", 8)):
        fields[name] = [data[256 + offs * ns + k * size: 256 + offs * ns + (k + 1) * size].decode("latin-1").strip()
                        for k in range(ns)]
        offs += size
    n = [int(x) for x in fields["n"]]
    record_bytes = sum(n) * width
    raw = np.frombuffer(data[256 * (ns + 1): 256 * (ns + 1) + records * record_bytes], dtype=np.uint8)
    raw = raw.reshape(records, record_bytes)
    signals, labels, rate = [], [], None
    start = 0
    for k in range(ns):
        chunk = raw[:, start: start + n[k] * width].reshape(-1)
        start += n[k] * width
        if "Annotations" in fields["label"][k]:
            continue
        if width == 2:
            dig = chunk.view("<i2").astype(np.float64)
        else:
            b = chunk.reshape(-1, 3).astype(np.int32)
            v = b[:, 0] | (b[:, 1] << 8) | (b[:, 2] << 16)
            dig = np.where(v >= 1 << 23, v - (1 << 24), v).astype(np.float64)
        pmin, pmax, dmin, dmax = (float(fields[x][k]) for x in ("pmin", "pmax", "dmin", "dmax"))
        signals.append(-((dig - dmin) * (pmax - pmin) / (dmax - dmin) + pmin))
        labels.append(fields["label"][k])
        if rate is None:
            rate = n[k] / duration
    return labels, signals, rate


def band_values(x, fs):
    """The nine values of every band of one stretch, in BANDS order."""
    count = len(x)
    out = []
    if count == 0:
        return [[0.0] * 9 for _ in BANDS]
    N = 1 << max(0, (count - 1).bit_length())
    X = np.fft.fft(x, N)
    amplitude = 2 * np.abs(X) / count
    step = fs / N
    lows = [math.ceil(f / step) for _, f, _ in BANDS]
    highs = [math.floor(t / step) for _, _, t in BANDS]
    lo = min([math.trunc(0.5 / step)] + lows)
    hi = max([math.trunc(60 / step)] + highs)
    total = amplitude[lo:hi + 1].sum()
    total_power = (amplitude[lo:hi + 1] ** 2).sum()
    for (name, f, t), low, high in zip(BANDS, lows, highs):
        part = amplitude[low:high + 1]
        s = part.sum()
        sp = (part ** 2).sum()
        dominant = 0.0
        if len(part) and part.max() > 0:
            dominant = (low + int(np.argmax(part))) * step
        # the band waveform: the positive-frequency bins of the band, back in time, doubled and negated
        lt, ht = math.trunc(f / step), math.trunc(t / step)
        Y = np.zeros(N, dtype=complex)
        Y[lt:ht + 1] = X[lt:ht + 1]
        S = -2 * np.real(np.fft.ifft(Y))[:count]
        j = np.arange(1, count - 1)
        peaks = S[j][(S[j] > S[j - 1]) & (S[j] > S[j + 1]) & (S[j + 1] > 0)] if count > 2 else np.array([])
        m = peaks.mean() if len(peaks) else 0.0
        above = peaks[peaks > m]
        a = 2 * above.mean() if len(above) else 0.0
        amp, amp_max = (0.0, 0.0) if a > 1000 else (a, 2 * S.max())
        out.append([
            100 * sp / total_power if total_power else 0.0,
            sp / step,
            sp,
            100 * s / total if total else 0.0,
            dominant,
            s,
            s / (high - low + 1) if high >= low else 0.0,
            amp,
            amp_max,
        ])
    return out


def keys_of(labels, join):
    keys = []
    for name in labels:
        if join:
            keys.append(re.sub("[0-9]", "", name))
            continue
        key, n = name, 2
        while key in keys:
            key, n = "%s (%d)" % (name, n), n + 1
        keys.append(key)
    return keys


def band_percent(x, fs, f, t):
    count = len(x)
    N = 1 << max(0, (count - 1).bit_length())
    amplitude = 2 * np.abs(np.fft.fft(x, N)) / count
    step = fs / N
    low, high = math.ceil(f / step), math.floor(t / step)
    lo, hi = min(math.trunc(0.5 / step), low), max(math.trunc(60 / step), high)
    total = amplitude[lo:hi + 1].sum()
    return 100 * amplitude[low:high + 1].sum() / total if total else 0.0


def windowed_percent(labels, signals, fs, period, f, t, channels):
    chosen = [labels.index(c) for c in channels if c in labels]
    first = max(0, int(period[0] * fs))
    last = min(int(period[1] * fs), len(signals[0]) - 1)
    window, step = int(4.0 * fs), max(1, int(0.2 * fs))
    values = []
    pos = first
    while last > first and pos <= last - window:
        per = [min(100.0, max(0.0, band_percent(signals[c][pos:pos + window], fs, f, t))) for c in chosen]
        values.append(min(100.0, max(0.0, float(np.mean(per)) if per else 0.0)))
        pos += step
    return values


def ard_values(path, period, columns, labels, signals, fs):
    table = re.sub(r"\.(edf|bdf)", ".ard", path, flags=re.I)
    lists = {c: [] for c in columns}
    try:
        lines = [l.strip() for l in open(table, encoding="utf-8").read().split("\n") if l.strip()]
    except OSError:
        lines = []
    if len(lines) >= 3:
        names = [p.strip() for p in lines[0].split(";") if p.strip()]
        first = None
        for line in lines[1:]:
            parts = [p.strip() for p in line.split(";") if p.strip()]
            if len(parts) < 2:
                continue
            stamp = int(parts[0])
            first = stamp if first is None else first
            t = (stamp - first) / 1000
            if t < period[0]:
                continue
            if t >= period[1]:
                break
            for c in columns:
                if c in names and 0 < names.index(c) < len(parts):
                    lists[c].append(float(parts[names.index(c)].replace(",", ".")))
    mean = lambda v: float(np.mean(v)) if len(v) else 0.0
    if "smr" in lists and mean(lists["smr"]) == 0:
        lists["smr"] = [10 * mean(windowed_percent(labels, signals, fs, period, 12.5, 15, ["T3", "T4", "C3", "C4"]))]
    if "attention" in lists and mean(lists["attention"]) == 0:
        fr = ["F3", "F4", "Fp1", "Fp2"]
        b = windowed_percent(labels, signals, fs, period, 13, 20, fr)
        th = windowed_percent(labels, signals, fs, period, 4, 8, fr)
        q = [100 * x / y if y else (math.inf if x > 0 else math.nan) for x, y in zip(b, th)]
        lists["attention"] = [100.0 if v > 100 else (0.0 if math.isnan(v) or v < 0 else v) for v in q]
    return [mean(lists[c]) for c in columns]


def heart_rate(record, period):
    try:
        text = open(record + ".settings", encoding="utf-8").read()
    except OSError:
        return 0.0
    m = re.search("<RRData>(.*?)</RRData>", text, re.S | re.I)
    beats = [float(p.strip()) / 1000 for p in (m.group(1).split("\n") if m else []) if p.strip()]
    previous, intervals = -1.0, []
    for t in beats:
        if t > period[1]:
            break
        if t < period[0]:
            continue
        d = t - previous
        if previous > 0 and 0.4 < d < 2.0:
            intervals.append(d)
        previous = t
    return 60 / np.mean(intervals) if intervals else 0.0


records = [dict(r, data=read_record(r["path"]) if r["kind"] == "EEG" else None) for r in inp["records"]]
reference = []
header = (["Название"] if inp["between"] else []) + ["Начало, c", "Конец, с", "Длительность, с"]
for r in records:
    if r["kind"] == "ECG":
        header.append(r.get("hr", "ЧСС, уд./мин"))
    elif r["kind"] == "EEG":
        keys = keys_of(r["data"][0], inp["join"])
        for key in dict.fromkeys(keys):
            for (name, _, _), on in zip(BANDS, inp["rhythms"]):
                for code, code_on in zip(CODES, inp["indexes"]):
                    if on and code_on:
                        header.append("%s_%s_%s" % (key, name, code))
        header += inp["ard"]
reference.append(header)
for start, end, name in inp["periods"]:
    row = ([name] if inp["between"] else []) + [start, end, end - start]
    for r in records:
        if r["kind"] == "ECG":
            row.append(heart_rate(r["path"], (start, end)))
        elif r["kind"] == "EEG":
            labels, signals, fs = r["data"]
            first, count = int(start * fs), int(end * fs - start * fs)
            groups = {}
            for key, x in zip(keys_of(labels, inp["join"]), signals):
                stretch = np.zeros(max(count, 0))
                piece = x[first:first + count]
                stretch[:len(piece)] = piece
                groups.setdefault(key, []).append(band_values(stretch, fs))
            for values in groups.values():
                for b, on in enumerate(inp["rhythms"]):
                    for i, code_on in enumerate(inp["indexes"]):
                        if on and code_on:
                            row.append(float(np.mean([v[b][i] for v in values])))
            row += ard_values(r["path"], (start, end), inp["ard"], labels, signals, fs)
    reference.append(row)

book = openpyxl.load_workbook(inp["workbook"])
sheet = lambda ws: [["" if c.value is None else c.value for c in row] for row in ws.iter_rows()]
print(json.dumps({
    "sheets": book.sheetnames,
    "cells": sheet(book.worksheets[0]),
    "types": [[c.data_type for c in row] for row in book.worksheets[0].iter_rows()],
    "definitions": sheet(book.worksheets[1]),
    "reference": reference,
}, ensure_ascii=False))
