#!/usr/bin/python3
"""Checks the record files of a device pipeline from outside.

Reads a JSON description (the input the devices delivered and the files written), reads every EDF+/BDF+
file with the independent struct reader of the record tests, filters the input with scipy as the live
pipeline must, and prints one JSON object with what it found.

The record files store every sample negated, so the signal is minus the physical value.
"""
import contextlib
import io
import json
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'records'))
import edfcheck  # noqa: E402


def read(path):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        edfcheck.main(path)
    return json.loads(out.getvalue())


def describe(path, inputs, reference=None):
    """Labels, rates, units, scaling, annotations, and the largest distance of each signal from its input."""
    f = read(path)
    ordinary = [i for i in range(len(f['signals'])) if i not in f['annotation_signals']]
    result = {
        'labels': [f['signals'][i]['label'].strip() for i in ordinary],
        'annotation_labels': [f['signals'][i]['label'].strip() for i in f['annotation_signals']],
        'samples_per_record': [int(f['signals'][i]['samples']) for i in ordinary],
        'units': [f['signals'][i]['dimension'].strip() for i in ordinary],
        'physical': [[float(f['signals'][i]['physical_min']), float(f['signals'][i]['physical_max'])]
                     for i in ordinary],
        'digital': [[int(f['signals'][i]['digital_min']), int(f['signals'][i]['digital_max'])] for i in ordinary],
        'records': f['records_in_size'],
        'remainder': f['size_remainder'],
        'duration_field': f['duration_field'].strip(),
        'reserved': f['reserved'].strip(),
        'bdf': f['bdf'],
    }
    texts = []
    for record in f['tals']:
        for tals in record:
            for tal in tals:
                texts.extend(t for t in tal['texts'] if t)
    result['annotations'] = texts
    errors, steps = [], []
    for k, i in enumerate(ordinary):
        pmin, pmax = result['physical'][k]
        dmin, dmax = result['digital'][k]
        steps.append((pmax - pmin) / (dmax - dmin))
        stored = -np.array(f['physical'][str(i)])
        expected = np.asarray(inputs[k] if reference is None else reference[k], dtype=float)
        n = min(len(stored), len(expected))
        errors.append(float(np.max(np.abs(stored[:n] - expected[:n]))) if n else None)
        result.setdefault('compared', []).append(n)
    result['max_error'] = errors
    result['step'] = steps
    return result


def live_eeg_chain(x, fs):
    hp = signal.butter(2, 2.0, 'highpass', fs=fs, output='sos')
    lp = signal.butter(2, 40.0, 'lowpass', fs=fs, output='sos')
    w = 2 * np.pi * 50 / fs
    r = 1 - 3 * 1.1 / fs
    notch = signal.tf2sos([1, -2 * np.cos(w), 1], [1, -2 * r * np.cos(w), r * r])
    return signal.sosfilt(np.vstack([hp, hp, lp, notch]), x)


def live_emg_chain(x, fs, window=100):
    hp = signal.butter(2, 2.0, 'highpass', fs=fs, output='sos')
    y = np.abs(signal.sosfilt(np.vstack([hp, hp]), x))
    # mean of the last `window` values, of fewer at the start
    c = np.cumsum(np.concatenate([[0.0], y]))
    i = np.arange(1, len(y) + 1)
    lo = np.maximum(0, i - window)
    return (c[i] - c[lo]) / (i - lo)


def read_ard(path):
    with open(path, encoding='utf-8') as f:
        lines = [line.rstrip('\r\n') for line in f if line.strip()]
    header = [h for h in lines[0].split(';')]
    if header and header[-1] == '':
        header = header[:-1]
    rows = []
    for line in lines[1:]:
        cells = line.split(';')
        if cells and cells[-1] == '':
            cells = cells[:-1]
        rows.append([float(c.replace(',', '.')) for c in cells])
    return header, rows


def main(want_path):
    with open(want_path) as f:
        want = json.load(f)
    out = {}
    if 'eeg' in want:
        e = want['eeg']
        fs = e['fs']
        x = [np.asarray(ch, dtype=np.float32).astype(float) for ch in e['input']]
        out['eeg'] = describe(e['edf'], x, [live_eeg_chain(ch, fs) for ch in x])
        header, rows = read_ard(e['ard'])
        cols = {name: i for i, name in enumerate(header)}
        out['ard'] = {
            'header': header,
            'rows': len(rows),
            'row_lengths': sorted(set(len(r) for r in rows)),
            'timestamps_increase': all(rows[i + 1][0] > rows[i][0] for i in range(len(rows) - 1)),
            'quality': sorted(set(r[cols['Q_' + e['labels'][0]]] for r in rows)) if rows else [],
            'alpha_first': [r[cols['alpha_' + e['labels'][0]]] for r in rows][:3],
            'meditation_range': [min(r[cols['meditation']] for r in rows), max(r[cols['meditation']] for r in rows)]
            if rows else [],
        }
    if 'emg' in want:
        m = want['emg']
        fs = m['fs']
        x = [np.asarray(ch, dtype=np.float32).astype(float) for ch in m['input']]
        out['emg_raw'] = describe(m['bdf'], x)
        out['emg_filtered'] = describe(m['edf'], x, [live_emg_chain(ch, fs) - m['constant'] for ch in x])
        out['emg_motion'] = describe(m['acc'], [np.asarray(ch, dtype=np.float32) for ch in m['acc_input']])
    json.dump(out, sys.stdout)


if __name__ == '__main__':
    main(sys.argv[1])
