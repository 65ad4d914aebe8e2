#!/usr/bin/python3
"""Checks what the acquisition facade hands out, from outside.

Reads a JSON description and prints one JSON object: the largest distance of each filtered channel from
scipy's filters of the same design, what the struct reader of the record tests and MNE read from an EDF+ file,
and a device description parsed by Python's json. Exits with 3 when MNE is asked for and not installed.
"""
import contextlib
import io
import json
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'pipeline'))
sys.path.insert(0, os.path.join(HERE, '..', 'records'))
import edfcheck  # noqa: E402
import record_check  # noqa: E402


def struct_read(path):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        edfcheck.main(path)
    f = json.loads(out.getvalue())
    ordinary = [i for i in range(len(f['signals'])) if i not in f['annotation_signals']]
    texts = []
    for record in f['tals']:
        for tals in record:
            for tal in tals:
                texts.extend(t for t in tal['texts'] if t)
    return {
        'labels': [f['signals'][i]['label'].strip() for i in ordinary],
        'samples_per_record': [int(f['signals'][i]['samples']) for i in ordinary],
        'prefilter': [f['signals'][i]['prefilter'].strip() for i in ordinary],
        'duration_field': f['duration_field'].strip(),
        'records': f['records_in_size'],
        'annotations': texts,
        'samples': [len(f['physical'][str(i)]) for i in ordinary],
    }


def mne_read(path):
    try:
        import mne
    except ImportError:
        sys.exit(3)
    mne.set_log_level('ERROR')
    raw = mne.io.read_raw_edf(path, preload=True)
    return {
        'labels': raw.ch_names,
        'sfreq': raw.info['sfreq'],
        'samples': int(raw.n_times),
        'annotations': [str(t) for t in raw.annotations.description],
    }


def main(want_path):
    with open(want_path) as f:
        want = json.load(f)
    out = {}
    if 'filter' in want:
        fs = want['filter']['fs']
        errors = []
        for x, y in zip(want['filter']['input'], want['filter']['output']):
            ref = record_check.live_eeg_chain(np.asarray(x, dtype=np.float32).astype(float), fs)
            errors.append(float(np.max(np.abs(ref - np.asarray(y, dtype=float)))))
        out['filter'] = errors
    if 'edf' in want:
        out['struct'] = struct_read(want['edf'])
        out['mne'] = mne_read(want['edf'])
    if 'device' in want:
        out['device'] = json.loads(want['device'])
    json.dump(out, sys.stdout)


if __name__ == '__main__':
    main(sys.argv[1])
