#!/usr/bin/python3
"""Writes EDF+ files as other programs write them, with the published format's writer of edfcases.py: signals
at different rates, data records with gaps between them, and annotation lists with empty time stamps and
annotations that share an onset. Prints one JSON object: per case the file name, the labels, each signal's rate
and physical samples as the format's scaling gives them, each data record's onset, the annotations a reader
should find (empty texts carry nothing and are none), and the record on one time axis at the highest rate: each
signal interpolated at the axis times from its own samples (straight lines and Catmull-Rom cubics, numpy), null
where no data record covers the time.

The heart cases hold a synthetic ECG (tests/ecg/synth_ecg.py) behind a slow first signal or with gaps, and the
true R peaks of what was recorded in place of the samples.

Usage: othercases.py FOLDER [CASE...]; without cases every case is written.
"""
import json
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from edfcases import Writer, tal  # noqa: E402


def digital(value, s):
    gain = (s['pmax'] - s['pmin']) / (s['dmax'] - s['dmin'])
    return max(s['dmin'], min(s['dmax'], int(round((value - s['pmin']) / gain + s['dmin']))))


class TimedWriter(Writer):
    """A writer whose records are filled from functions of the time since the start of the file."""

    def __init__(self, duration=1.0, **kw):
        super().__init__(**kw)
        self.duration = duration

    def timed_record(self, onset, functions, annotations=(), extra=None):
        """The first annotation signal holds the time-keeping TAL and the annotations, a second one `extra`."""
        self.record_onsets.append(onset)
        width = 3 if self.bdf else 2
        ordinary = iter(functions)
        parts = []
        first = True
        for s in self.signals:
            size = s['samples'] * width
            if s['annotation']:
                body = tal(onset) if first else (extra or b'')
                if first:
                    for a_onset, a_duration, a_text in annotations:
                        body += tal(a_onset, a_text, a_duration)
                        self.expected_annotations.append([float(a_onset), a_duration, a_text])
                assert len(body) < size
                parts.append(body.ljust(size, b'\x00'))
                first = False
            else:
                f = next(ordinary)
                n = s['samples']
                parts.append(self.samples([digital(f(onset + k * self.duration / n), s) for k in range(n)]))
        self.records.append(parts)

    def bytes(self, records_field=None, version=None):
        raw = bytearray(super().bytes(records_field, version))
        field = ('%g' % self.duration).encode('ascii')[:8].ljust(8, b' ')
        raw[244:252] = field
        return bytes(raw)


def catmull_rom(d, x):
    k = np.floor(x).astype(np.int64)
    t = x - k
    n = len(d)
    at = lambda i: d[np.clip(i, 0, n - 1)]
    p0, p1, p2, p3 = at(k - 1), at(k), at(k + 1), at(k + 2)
    v = p1 + 0.5 * t * ((p2 - p0) + t * ((2 * p0 - 5 * p1 + 4 * p2 - p3) + t * (3 * (p1 - p2) + p3 - p0)))
    # past the last sample the last one holds
    return np.where(k >= n - 1, d[-1], v)


def axis(w, physical, rates, onsets):
    """Every signal at the axis times j / R (R the highest rate), from the records that touch each other."""
    rate = max(rates)
    n_max = int(round(rate * w.duration))
    runs = []
    for r, onset in enumerate(onsets):
        if runs and abs(onset - (runs[-1][0] + runs[-1][2] * w.duration)) < 1e-6:
            runs[-1][2] += 1
        else:
            runs.append([onset, r, 1])
    end = runs[-1][0] + runs[-1][2] * w.duration
    total = int(round(end * rate))
    out = {'rate': rate, 'samples': total, 'linear': [], 'cubic': []}
    # the first four signals are enough to see every signal's own time base
    for c, values in enumerate(physical[:4]):
        values = np.asarray(values)
        n = int(round(rates[c] * w.duration))
        lin = np.full(total, np.nan)
        cub = np.full(total, np.nan)
        for onset, first, count in runs:
            start = int(round(onset * rate))
            stop = start + count * n_max
            d = values[first * n: (first + count) * n]
            x = (np.arange(start, stop) - start) * n / n_max
            lin[start:stop] = np.interp(x, np.arange(len(d)), d)
            cub[start:stop] = catmull_rom(d, x)
        out['linear'].append([None if math.isnan(v) else v for v in lin])
        out['cubic'].append([None if math.isnan(v) else v for v in cub])
    return out


def describe(name, w):
    physical = w.physical()
    ordinary = [s for s in w.signals if not s['annotation']]
    rates = [s['samples'] / w.duration for s in ordinary]
    return {'file': name, 'labels': [s['label'] for s in ordinary], 'rates': rates, 'physical': physical,
            'record_onsets': w.record_onsets, 'record_duration': w.duration,
            'annotations': [a for a in w.expected_annotations if a[2]],
            'axis': axis(w, physical, rates, w.record_onsets) if rates else None}


def mixed(folder):
    # a polygraph's export: oxygen saturation once a second, EEG at 512 and 256 Hz, breathing at 8 Hz
    w = TimedWriter()
    w.signal('SpO2', pmin=0.0, pmax=100.0, samples=1)
    w.signal('EEG Fp1', pmin=-1000.0, pmax=1000.0, samples=512)
    w.signal('EEG O2', pmin=-1000.0, pmax=1000.0, samples=256)
    w.signal('Resp', pmin=-1000.0, pmax=1000.0, samples=8)
    w.annotation_signal(nbytes=60)
    functions = [lambda t: 94.0 + 0.5 * t, lambda t: 100.0 * math.sin(2 * math.pi * 10 * t),
                 lambda t: 50.0 * math.sin(2 * math.pi * 3 * t) + 20.0, lambda t: 200.0 * math.sin(2 * math.pi * 0.25 * t)]
    notes = {2: [(2.5, None, 'eyes closed')], 7: [(7.25, 1.0, 'eyes open')]}
    for r in range(10):
        w.timed_record(float(r), functions, notes.get(r, ()))
    return 'mixed.edf', w


def gaps(folder):
    # a clinical recorder's EDF+D: 25 signals, 29 one-second records in three stretches with gaps between
    labels = ['EEG Fp1', 'EEG Fp2', 'EEG F3', 'EEG F4', 'EEG C3', 'EEG C4', 'EEG P3', 'EEG P4', 'EEG O1', 'EEG O2',
              'EEG F7', 'EEG F8', 'EEG T3', 'EEG T4', 'EEG T5', 'EEG T6', 'EEG Fz', 'EEG Cz', 'EEG Pz', 'EEG A1',
              'EEG A2', 'EOG L', 'EOG R', 'EMG Chin', 'ECG']
    w = TimedWriter(discontinuous=True)
    for label in labels:
        w.signal(label, pmin=-3200.0, pmax=3200.0, samples=128)
    w.annotation_signal(nbytes=80)
    functions = [(lambda c: lambda t: 100.0 * math.sin(2 * math.pi * (c % 5 + 1) * t) + 5.0 * c)(c)
                 for c in range(len(labels))]
    onsets = list(range(0, 10)) + list(range(15, 25)) + list(range(31, 40))
    notes = {0: [(0.5, None, 'start')], 10: [(15.25, None, 'after the first gap')], 20: [(31.5, None, 'last part')]}
    for r, onset in enumerate(onsets):
        w.timed_record(float(onset), functions, notes.get(r, ()))
    return 'gaps.edf', w


def half_gaps(folder):
    # an EDF+D of 42 signals whose records of 1 s resume half a second into a second: 0..2 s, then 4.5..7.5 s
    labels = ['EEG %s-REF' % e for e in ('Fp1', 'Fp2', 'F7', 'F3', 'Fz', 'F4', 'F8', 'T3', 'C3', 'Cz', 'C4', 'T4',
                                          'T5', 'P3', 'Pz', 'P4', 'T6', 'O1', 'Oz', 'O2', 'A1', 'A2', 'FT9', 'FT10',
                                          'TP9', 'TP10', 'F9', 'F10', 'P9', 'P10', 'AF7', 'AF8', 'PO7', 'PO8')]
    labels += ['EOG Left', 'EOG Right', 'EMG Chin', 'EMG Left Leg', 'EMG Right Leg', 'ECG II', 'Resp Thorax',
               'SpO2 Finger']
    w = TimedWriter(discontinuous=True)
    for label in labels:
        w.signal(label, pmin=-3200.0, pmax=3200.0, samples=64)
    w.annotation_signal(nbytes=80)
    functions = [(lambda c: lambda t: 80.0 * math.sin(2 * math.pi * (c % 7 + 1) * t))(c) for c in range(len(labels))]
    notes = {2: [(4.75, None, 'resumed')]}
    for r, onset in enumerate([0.0, 1.0, 4.5, 5.5, 6.5]):
        w.timed_record(onset, functions, notes.get(r, ()))
    return 'half_gaps.edf', w


def stamps(folder):
    # eight annotations at three onsets, and a second annotation signal holding only empty time stamps
    w = TimedWriter()
    w.signal('C3', pmin=-1000.0, pmax=1000.0, samples=100)
    w.signal('C4', pmin=-1000.0, pmax=1000.0, samples=100)
    w.annotation_signal(nbytes=120)
    w.annotation_signal(nbytes=30)
    functions = [lambda t: 30.0 * math.sin(2 * math.pi * 2 * t), lambda t: 30.0 * math.cos(2 * math.pi * 2 * t)]
    notes = {1: [(1.0, None, 'Lights off'), (1.0, None, 'Eyes closed'), (1.0, 30.0, 'Sleep stage W')],
             3: [(3.0, None, 'Arousal'), (3.0, None, 'Limb movement'), (3.0, None, 'Snore')],
             5: [(5.5, None, 'Lights on'), (5.5, 2.0, 'Sleep stage W')]}
    for r in range(6):
        w.timed_record(float(r), functions, notes.get(r, ()), extra=('+%.6f\x14\x14\x00' % r).encode('ascii'))
    return 'stamps.edf', w


def synthetic_ecg(folder, name, rate, seconds):
    """The ECG tests' generator (tests/ecg/synth_ecg.py): samples in uV and the true R peak times in ms."""
    import subprocess
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'ecg', 'synth_ecg.py')
    record = {'name': name, 'rate': rate, 'bpm': 72, 'seconds': seconds, 'noise': 8, 'wander': 40, 'seed': 5}
    subprocess.run([sys.executable, script, folder], input=json.dumps([record]).encode(), check=True)
    x = np.fromfile(os.path.join(folder, name + '.f32'), dtype='<f4')
    with open(os.path.join(folder, name + '.json')) as f:
        times = json.load(f)['times']
    for suffix in ('.f32', '.json'):
        os.remove(os.path.join(folder, name + suffix))
    # stored negated, as the studio stores its own records, so that the studio reads the ECG upright
    return lambda t: -float(x[min(len(x) - 1, int(round(t * rate)))]), times


def heart(folder, first_rate, onsets, name):
    seconds = max(onsets) + 1
    ecg, times = synthetic_ecg(folder, name, 500.0, seconds)
    w = TimedWriter(discontinuous=onsets != list(range(len(onsets))))
    functions = []
    if first_rate:
        # a pulse oximeter's channel first, once a second
        w.signal('SpO2', pmin=0.0, pmax=100.0, samples=first_rate)
        functions.append(lambda t: 96.0 + 0.1 * t)
    w.signal('ECG', pmin=-5000.0, pmax=5000.0, samples=500)
    functions.append(ecg)
    w.annotation_signal(nbytes=60)
    for onset in onsets:
        w.timed_record(float(onset), functions)
    kept = [t for t in times if any(o * 1000.0 <= t < (o + 1) * 1000.0 for o in onsets)]
    return w, kept


def heart_rates(folder):
    w, beats = heart(folder, 1, list(range(40)), 'heart_rates')
    w.beats = beats
    return 'heart_rates.edf', w


def heart_gaps(folder):
    w, beats = heart(folder, 0, list(range(20)) + list(range(30, 45)), 'heart_gaps')
    w.beats = beats
    return 'heart_gaps.edf', w


def hypnogram(folder):
    # a sleep scorer's file: an annotation signal and nothing else, four 30 s epochs with their stages
    w = TimedWriter(duration=30.0)
    w.annotation_signal(nbytes=120)
    stages = ['Sleep stage W', 'Sleep stage 1', 'Sleep stage 2', 'Sleep stage W']
    for r, stage in enumerate(stages):
        w.timed_record(30.0 * r, [], [(30.0 * r, 30.0, stage)])
    return 'hypnogram.edf', w


CASES = {'mixed': mixed, 'gaps': gaps, 'half_gaps': half_gaps, 'stamps': stamps, 'heart_rates': heart_rates, 'heart_gaps': heart_gaps,
         'hypnogram': hypnogram}


def main(folder, names):
    out = {}
    for name in names or CASES:
        file, w = CASES[name](folder)
        with open(os.path.join(folder, file), 'wb') as f:
            f.write(w.bytes())
        out[name] = describe(file, w)
        if hasattr(w, 'beats'):
            # the true R peaks of the stretches recorded, in ms from the start
            out[name]['beats'] = w.beats
            for key in ('physical', 'linear', 'cubic'):
                out[name].pop(key, None)
                out[name]['axis'].pop(key, None)
    json.dump(out, sys.stdout)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2:])
