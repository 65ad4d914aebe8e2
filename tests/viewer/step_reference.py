# Step detection computed again with numpy and scipy from its published rules, for one motion channel.
# Reads one JSON document from stdin:
#   {"channel": [samples], "rate": Hz, "hpf": Hz, "steps": [[start ms, duration ms]...], "offset": s,
#    "smoothing": n, "limit": s, "searchStart": s}
# and prints {"detection": [...], "peaks": [...], "lower", "upper", "average": [...],
#             "variances": [[offset, variance]...]}.
# The averaging follows the single-precision steps the rules name (positions of the cubic resampling, the
# moving mean's sum), so that the two agree to float rounding.
import json
import sys

import numpy as np
from scipy import signal

inp = json.loads(sys.stdin.read())
x = np.asarray(inp["channel"], dtype=np.float32)
rate = float(inp["rate"])
f32 = np.float32

# two second-order Butterworth high-pass sections, then the sign turned
y = x.astype(np.float64)
if inp["hpf"] > 0:
    b, a = signal.butter(2, inp["hpf"], "highpass", fs=rate)
    y = signal.lfilter(b, a, signal.lfilter(b, a, y))
y = -y


def detect_peaks(x, w, f, threshold):
    n = len(x)
    if w == 0 or 2 * w >= n:
        return []
    peaks = []
    for i in range(w, min(n - w, n - f)):
        v = x[i]
        if v < 0 or not all(v > x[i - k] and v > x[i + k] for k in range(1, w + 1)):
            continue
        drop = max([0.0] + [v - x[i + k] for k in range(1, f + 1)])
        if drop >= threshold:
            peaks.append(i)
    return peaks


def filter_peaks(p, d, x):
    removed = [False] * len(p)
    for i in range(1, len(p)):
        if p[i] - p[i - 1] < d:
            removed[i - 1 if x[p[i]] > x[p[i - 1]] else i] = True
    return [q for q, r in zip(p, removed) if not r]


yf = y.astype(np.float32)
peaks = filter_peaks(detect_peaks(yf, 2, 5, abs(float(yf.max()) - float(yf.min())) / 200), int(0.25 * rate), yf)


_positions = {}


def bicubic(data, count):
    S = len(data)
    if S < 2 or count <= 0:
        return []
    if (S, count) not in _positions:
        r = f32(count) / f32(S)
        xx = np.arange(count, dtype=np.float32) / r
        k = xx.astype(np.int64)
        t = (xx - k.astype(np.float32)).astype(np.float64)
        _positions[(S, count)] = (k, t, (k > 0) & (k < S - 2))
    k, t, inner = _positions[(S, count)]
    d = np.asarray(data, dtype=np.float32)
    out = d[np.clip(k, 0, S - 1)].copy()
    ki = k[inner]
    ti = t[inner]
    p0, p1, p2, p3 = (d[ki + j].astype(np.float64) for j in (-1, 0, 1, 2))
    d12 = (d[ki] - d[ki + 1]).astype(np.float64)
    d20 = (d[ki + 1] - d[ki - 1]).astype(np.float64)
    out[inner] = (p1 + 0.5 * ti * (d20 + ti * ((2 * p0 - 5 * p1 + 4 * p2 - p3) + ti * (3 * d12 + p3 - p0)))).astype(np.float32)
    return list(out)


def moving_mean(values, n):
    if n < 2:
        return [f32(v) for v in values]
    history, out = [], []
    for v in values:
        history.append(f32(v))
        if len(history) > n:
            history.pop(0)
        s = f32(0)
        for h in history:
            s = f32(s + h)
        out.append(f32(s / f32(len(history))))
    return out


def interpolated(steps, points, offset, smoothing):
    total = np.zeros(points)
    resampled = []
    for start, duration in steps:
        first = int((start / 1000.0 + float(f32(offset))) * rate)
        count = int(duration / 1000.0 * rate)
        if count < 0.25 * rate:
            continue
        first = min(max(first, 0), len(x))
        data = np.zeros(count, dtype=np.float32)
        piece = x[first:first + count]
        data[:len(piece)] = piece
        values = bicubic(data, points)
        if len(values) != points:
            continue
        total += np.asarray(values, dtype=np.float64)
        resampled.append(values)
    if points > 0 and len(resampled) >= 2:
        total /= len(resampled)
    average = moving_mean(total, smoothing)
    m = np.asarray(average, dtype=np.float32)
    R = np.asarray(resampled, dtype=np.float32).reshape(-1, points)
    below = R <= m
    nb, na = below.sum(axis=0), (~below).sum(axis=0)
    sb = np.where(below, R.astype(np.float64), 0).sum(axis=0)
    sa = np.where(~below, R.astype(np.float64), 0).sum(axis=0)
    with np.errstate(invalid="ignore", divide="ignore"):
        lower = np.where(nb > 0, sb / np.maximum(nb, 1), m).astype(np.float32)
        upper = np.where(na > 0, sa / np.maximum(na, 1), m).astype(np.float32)
    return moving_mean(lower, smoothing), moving_mean(upper, smoothing), average


def variance(lower, upper):
    if not lower or len(lower) != len(upper):
        return 10000000.0
    return float(np.mean([float(u) - float(l) for l, u in zip(lower, upper)]))


steps = inp["steps"]
lower, upper, average = interpolated(steps, 100, inp["offset"], inp["smoothing"])
variances = []
o = inp["searchStart"]
while o <= inp["limit"]:
    lo, up, _ = interpolated(steps, 100, o, inp["smoothing"])
    variances.append([o, variance(lo, up)])
    o += 0.01
print(json.dumps({
    "detection": y.tolist(),
    "peaks": peaks,
    "lower": [float(v) for v in lower],
    "upper": [float(v) for v in upper],
    "average": [float(v) for v in average],
    "variances": variances,
}))
