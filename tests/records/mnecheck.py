#!/usr/bin/python3
"""Reads record files with MNE-Python and prints what it found as one JSON object keyed by path: channel
names, sampling rate, measurement date (ISO 8601, or null), samples in microvolts per channel, annotations (onset
and duration in seconds, text), or the error MNE gave. Exits with 3 when MNE is not installed.

With --lines it reads one path a line from its input and answers each with one such object on a line of its
own, so that a test program pays MNE's import once."""
import json
import sys

try:
    import mne
except ImportError:
    sys.exit(3)


def read(path):
    read_raw = mne.io.read_raw_bdf if path.lower().endswith('.bdf') else mne.io.read_raw_edf
    raw = read_raw(path, preload=True)
    return {
        'labels': raw.ch_names,
        'sfreq': raw.info['sfreq'],
        'meas_date': raw.info['meas_date'].isoformat() if raw.info['meas_date'] else None,
        'data': [[float(v) * 1e6 for v in channel] for channel in raw.get_data()],
        # the arrays, not the items: an item of MNE's annotations costs half a millisecond
        'annotations': [[float(o), float(d), str(t)] for o, d, t in
                        zip(raw.annotations.onset, raw.annotations.duration, raw.annotations.description)],
    }


def read_all(paths):
    out = {}
    for path in paths:
        try:
            out[path] = read(path)
        except Exception as e:  # reported per file, the others are still read
            out[path] = {'error': str(e)}
    return out


def main(arguments):
    mne.set_log_level('ERROR')
    if arguments == ['--lines']:
        for line in sys.stdin:
            path = line.rstrip('\n')
            if path:
                print(json.dumps(read_all([path])), flush=True)
        return
    sys.stdout.write(json.dumps(read_all(arguments)))


if __name__ == '__main__':
    main(sys.argv[1:])
