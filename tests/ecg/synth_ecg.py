# Synthetic ECG with known R peaks, for detection tests.
#
# Each beat is a sum of Gaussian P, Q, R, S and T waves around its R time. Beat intervals follow the mean
# rate with respiratory modulation and random jitter; a few premature (ectopic) beats with a wider QRS and a
# compensatory pause are scattered in. Baseline wander, mains hum, muscle noise, white noise and the steps of a
# record joined from segments are added on top.
#
# usage: synth_ecg.py FOLDER < records.json
# records.json is a list of objects: name, rate (Hz), bpm, seconds, and optionally noise (white noise standard
# deviation, uV), hum (mains amplitude, uV), mains (its frequency, 50 or 60 Hz), wander (baseline wander amplitude,
# uV), muscle (muscle noise, uV rms: 20 Hz to 150 Hz noise in bursts), ectopics (count), seed, scale (uV per mV of
# the wave table), timescale (how many times faster every wave runs: 4 for a rodent), twave (T amplitude as a part
# of R, 0.3 by default), twidth (T width, s), rwidth (R width, s), inverted (the lead the other way round) and steps
# (times in seconds where the record jumps by about stepsize microvolts, 1000 by default, as at the joins of
# recorded segments).
# For each record FOLDER/name.f32 receives float32 samples (microvolts, little-endian) and FOLDER/name.json the
# true R peaks as sample indices and times in milliseconds, and the indices of the ectopic beats.
import json
import os
import sys
from types import SimpleNamespace

import numpy as np


def make(folder, a):
    rng = np.random.default_rng(a.seed)
    fs = a.rate
    n = int(round(a.seconds * fs))
    t = np.arange(n) / fs

    # Beat times: mean interval, 0.25 Hz respiratory modulation of 4 %, 1.5 % jitter.
    rr0 = 60.0 / a.bpm
    beats = []
    kinds = []
    time = 0.6 / a.timescale
    while time < a.seconds - 0.6 / a.timescale:
        beats.append(time)
        kinds.append(0)
        rr = rr0 * (1.0 + 0.04 * np.sin(2 * np.pi * 0.25 * time) + 0.015 * rng.standard_normal())
        time += rr
    beats = np.array(beats)
    kinds = np.array(kinds)

    # Ectopic beats: early by up to 30 % of the interval, followed by a compensatory pause; the coupling interval and
    # the pause stay within 40 to 200 beats per minute, the range in which the annotation takes beat pairs.
    if a.ectopics > 0 and len(beats) > 10:
        chosen = rng.choice(np.arange(4, len(beats) - 4, 3), size=min(a.ectopics, (len(beats) - 8) // 3), replace=False)
        for i in sorted(chosen):
            interval = beats[i] - beats[i - 1]
            pair = beats[i + 1] - beats[i - 1]
            coupling = max(0.7 * interval, 0.32 / a.timescale, pair - 1.45 / a.timescale)
            beats[i] = beats[i - 1] + coupling
            kinds[i] = 1

    # Wave table (mV, seconds): centre relative to R, amplitude, width (standard deviation).
    rw = a.rwidth
    normal = [(-0.20, 0.15, 0.025), (-3.0 * rw, -0.12, 0.9 * rw), (0.0, 1.0, rw), (3.0 * rw, -0.25, rw)]
    ectopic = [(-0.035, -0.20, 0.015), (0.0, 1.3, 0.018), (0.045, -0.45, 0.018)]
    x = np.zeros(n)
    ts = a.timescale
    for k, (tb, kind) in enumerate(zip(beats, kinds)):
        prev = beats[k - 1] if k > 0 else tb - rr0
        qt = 0.28 * np.sqrt(max((tb - prev) * ts, 0.25) / 1.0) + 0.04
        waves = list(ectopic if kind else normal) + [(qt, a.twave if not kind else -0.35, a.twidth)]
        lo = max(0, int((tb - 0.35 / ts) * fs))
        hi = min(n, int((tb + 0.6 / ts) * fs))
        tt = (t[lo:hi] - tb) * ts
        for c, amp, w in waves:
            x[lo:hi] += amp * np.exp(-0.5 * ((tt - c) / w) ** 2)
    x *= a.scale * (-1.0 if a.inverted else 1.0)

    # True R peak: the sample of the largest value of the R wave itself (before noise).
    r_index = np.rint(beats * fs).astype(int)
    r_index = np.clip(r_index, 0, n - 1)

    x += a.wander * (0.7 * np.sin(2 * np.pi * 0.3 * t + 0.4) + 0.3 * np.sin(2 * np.pi * 0.07 * t))
    x += a.hum * np.sin(2 * np.pi * a.mains * t + 0.1)
    x += a.noise * rng.standard_normal(n)
    if a.muscle > 0:
        # Broadband muscle activity, 20 Hz up to 150 Hz (or near the Nyquist frequency), in bursts of about a second.
        from scipy.signal import butter, sosfilt
        sos = butter(4, [20.0, min(150.0, 0.45 * fs)], btype="bandpass", fs=fs, output="sos")
        m = sosfilt(sos, rng.standard_normal(n))
        m *= a.muscle / max(np.std(m), 1e-12)
        envelope = 0.5 + 0.5 * np.abs(np.sin(2 * np.pi * 0.37 * t + rng.uniform(0, 6.28)))
        x += m * envelope * np.sqrt(2.0)
    for s in a.steps:
        x[int(s * fs):] += a.stepsize * rng.choice([-1.0, 1.0]) * rng.uniform(0.5, 1.5)

    x.astype("<f4").tofile(os.path.join(folder, a.name + ".f32"))
    with open(os.path.join(folder, a.name + ".json"), "w") as f:
        json.dump({"rate": fs, "count": n, "peaks": r_index.tolist(), "times": (beats * 1000.0).tolist(),
                   "ectopic": np.nonzero(kinds)[0].tolist()}, f)


defaults = {"rate": 250.0, "bpm": 70.0, "seconds": 120.0, "noise": 0.0, "hum": 0.0, "wander": 0.0, "ectopics": 0,
            "seed": 1, "scale": 1000.0, "timescale": 1.0, "mains": 50.0, "muscle": 0.0, "twave": 0.30,
            "twidth": 0.045, "rwidth": 0.010, "inverted": False, "steps": [],
            "stepsize": 1000.0}
for params in json.load(sys.stdin):
    make(sys.argv[1], SimpleNamespace(**{**defaults, **params}))
