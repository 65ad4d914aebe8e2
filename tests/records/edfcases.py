#!/usr/bin/python3
"""Writes EDF+/BDF+ files that other programs produce and a strict reader refuses, built from the published
format descriptions (EDF 1992, EDF+ 2003, BDF+ of BioSemi) with the standard library only.

Usage: edfcases.py FOLDER. Writes one file per case into FOLDER and prints a JSON object: per case the file
name, the channel labels, every physical sample as the format's linear scaling gives it, the onset of
every data record, the annotations a reader should find (onset and duration in seconds, text) and, for a
damaged header field that other readers accept, that field's name.
"""
import json
import os
import struct
import sys

RATE = 10  # samples per record of each ordinary signal, records of 1 s


def pad(text, width):
    raw = text.encode('latin-1') if isinstance(text, str) else text
    return raw[:width].ljust(width, b' ')


def num(value):
    text = repr(value) if isinstance(value, float) else str(value)
    return text[:8]


def tal(onset, text=None, duration=None):
    out = ('%+.7g' % onset if isinstance(onset, float) else '+%d' % onset).encode('ascii')
    if not out.startswith(b'+') and not out.startswith(b'-'):
        out = b'+' + out
    if duration is not None:
        out += b'\x15' + ('%g' % duration).encode('ascii')
    out += b'\x14'
    if text is None:
        out += b'\x14'  # the time-keeping TAL: an empty text
    else:
        out += text.encode('utf-8') + b'\x14'
    return out + b'\x00'


class Writer:
    def __init__(self, bdf=False, plus=True, discontinuous=False):
        self.bdf = bdf
        self.plus = plus
        self.discontinuous = discontinuous
        self.signals = []  # dicts: label, samples, pmin, pmax, dmin, dmax, prefilter, annotation
        self.records = []  # per record: list of bytes per signal
        self.expected_annotations = []
        self.record_onsets = []

    def signal(self, label, pmin=-500.0, pmax=500.0, dmin=None, dmax=None, samples=RATE, prefilter=''):
        full = 8388607 if self.bdf else 32767
        self.signals.append(dict(label=label, samples=samples, pmin=pmin, pmax=pmax,
                                 dmin=-full - 1 if dmin is None else dmin, dmax=full if dmax is None else dmax,
                                 prefilter=prefilter, annotation=False))

    def annotation_signal(self, nbytes=60, prefilter=''):
        width = 3 if self.bdf else 2
        full = 8388607 if self.bdf else 32767
        self.signals.append(dict(label='BDF Annotations' if self.bdf else 'EDF Annotations',
                                 samples=nbytes // width, pmin=-1, pmax=1, dmin=-full - 1, dmax=full,
                                 prefilter=prefilter, annotation=True))

    def samples(self, values):
        if self.bdf:
            return b''.join(struct.pack('<i', v)[:3] for v in values)
        return struct.pack('<%dh' % len(values), *values)

    def record(self, onset, digital, annotations=()):
        """digital: one list per ordinary signal; annotations: (onset, duration or None, text)."""
        self.record_onsets.append(onset)
        parts = []
        ordinary = iter(digital)
        for s in self.signals:
            width = 3 if self.bdf else 2
            size = s['samples'] * width
            if s['annotation']:
                body = tal(onset)
                for a_onset, a_duration, a_text in annotations:
                    body += tal(a_onset, a_text, a_duration)
                    self.expected_annotations.append([float(a_onset), a_duration, a_text])
                assert len(body) < size
                parts.append(body.ljust(size, b'\x00'))
            else:
                parts.append(self.samples(next(ordinary)))
        self.records.append(parts)

    def bytes(self, records_field=None, version=None):
        n = len(self.signals)
        width = 3 if self.bdf else 2
        h = version if version is not None else (b'\xffBIOSEMI' if self.bdf else pad('0', 8))
        if self.plus:
            h += pad('MCH-0234567 F 02-MAY-1951 Haagse_Harry', 80)
            h += pad('Startdate 02-MAR-2002 EMG561 BK/JOP Sony. MNC R Median Nerve.', 80)
        else:
            h += pad('anonymous', 80) + pad('bench recording', 80)
        h += pad('02.03.02', 8) + pad('14.30.00', 8)
        h += pad(str(256 * (n + 1)), 8)
        kind = ('BDF+' if self.bdf else 'EDF+') + ('D' if self.discontinuous else 'C')
        h += pad(kind if self.plus else '', 44)
        h += pad(str(len(self.records) if records_field is None else records_field), 8)
        h += pad('1', 8) + pad(str(n), 4)
        for key, w in (('label', 16), ('transducer', 80), ('dim', 8), ('pmin', 8), ('pmax', 8),
                       ('dmin', 8), ('dmax', 8), ('prefilter', 80), ('samples', 8), ('reserved', 32)):
            for s in self.signals:
                if key == 'transducer' or key == 'reserved':
                    h += pad('', w)
                elif key == 'dim':
                    h += pad('' if s['annotation'] else 'uV', w)
                elif key in ('pmin', 'pmax', 'dmin', 'dmax', 'samples'):
                    h += pad(num(s[key]), w)
                else:
                    h += pad(s[key], w)
        assert len(h) == 256 * (n + 1)
        return h + b''.join(b''.join(parts) for parts in self.records)

    def physical(self):
        out = []
        width = 3 if self.bdf else 2
        for i, s in enumerate(self.signals):
            if s['annotation']:
                continue
            gain = (s['pmax'] - s['pmin']) / (s['dmax'] - s['dmin'])
            values = []
            for parts in self.records:
                raw = parts[i]
                for k in range(s['samples']):
                    b = raw[k * width:(k + 1) * width]
                    v = struct.unpack('<h', b)[0] if width == 2 else int.from_bytes(b, 'little', signed=True)
                    values.append(gain * (v - s['dmin']) + s['pmin'])
            out.append(values)
        return out


def digital_block(r, count, scale=1000, signals=2):
    return [[((r * 37 + k * 11 + c * 5) % 200 - 100) * scale // 100 for k in range(count)] for c in range(signals)]


def describe(name, w, data=None, records=None, annotations=None, onsets=None, accepted='', declared=None):
    physical = w.physical() if data is None else data
    if records is not None:
        physical = [values[:records * RATE] for values in physical]
    return {'file': name, 'labels': [s['label'] for s in w.signals if not s['annotation']],
            'physical': physical,
            # the number of data records the header gives
            'declared_records': len(w.records) if declared is None else declared,
            'record_onsets': (w.record_onsets if onsets is None else onsets)[:records],
            'annotations': w.expected_annotations if annotations is None else annotations,
            'accepted': accepted}


def plain_case(bdf=False, label='Fp1', prefilter='', dmin=None, dmax=None):
    """Two ordinary signals and an annotation signal over three records, one field as given."""
    w = Writer(bdf=bdf)
    w.signal(label, prefilter=prefilter, dmin=dmin, dmax=dmax)
    w.signal('Fp2')
    w.annotation_signal(nbytes=90 if bdf else 60)
    for r in range(3):
        w.record(r, digital_block(r, RATE, scale=900), [(r + 0.25, None, 'tick %d' % r)])
    return w


def main(folder):
    cases = {}

    # EDF+D: records at 0, 1, 2, then after a gap 5, 6, and 10 s
    w = Writer(discontinuous=True)
    w.signal('Fp1')
    w.signal('Fp2')
    w.annotation_signal()
    for r, onset in enumerate((0, 1, 2, 5, 6, 10)):
        notes = {0: [(0.5, None, 'eyes open')], 3: [(5.5, 1.0, 'gap ends')], 5: [(10.25, None, 'last')]}
        w.record(onset, digital_block(r, RATE), notes.get(r, ()))
    with open(os.path.join(folder, 'discontinuous.edf'), 'wb') as f:
        f.write(w.bytes())
    cases['discontinuous_edf'] = describe('discontinuous.edf', w)

    # BDF+D with 24-bit samples beyond the 16-bit range
    w = Writer(bdf=True, discontinuous=True)
    w.signal('EMG', pmin=-262144.0, pmax=262143.0)
    w.annotation_signal(nbytes=90)
    for r, onset in enumerate((0, 3, 4, 8)):
        w.record(onset, digital_block(r, RATE, scale=5000000, signals=1),
                 [(onset + 0.5, None, 'burst %d' % r)])
    with open(os.path.join(folder, 'discontinuous.bdf'), 'wb') as f:
        f.write(w.bytes())
    cases['discontinuous_bdf'] = describe('discontinuous.bdf', w)

    # An annotation signal carrying the prefilter text of its ordinary signals
    w = Writer()
    w.signal('C3', prefilter='HP:0Hz LP:0Hz N:0Hz')
    w.annotation_signal(prefilter='HP:0Hz LP:0Hz N:0Hz')
    for r in range(3):
        w.record(r, digital_block(r, RATE, signals=1), [(r + 0.1, None, 'mark %d' % r)])
    with open(os.path.join(folder, 'prefilter.edf'), 'wb') as f:
        f.write(w.bytes())
    cases['prefilter'] = describe('prefilter.edf', w)

    # Five records declared, the file cut in the middle of the fourth
    w = Writer()
    w.signal('O1')
    w.signal('O2')
    w.annotation_signal()
    for r in range(5):
        w.record(r, digital_block(r, RATE), [(r + 0.5, None, 'second %d' % r)])
    data = w.bytes()
    record_size = sum(s['samples'] for s in w.signals) * 2
    cut = 256 * 4 + 3 * record_size + record_size // 2
    with open(os.path.join(folder, 'cutoff.edf'), 'wb') as f:
        f.write(data[:cut])
    cases['cutoff'] = describe('cutoff.edf', w, records=3, annotations=w.expected_annotations[:3])

    # Never closed: "-1" records and half a record at the end
    with open(os.path.join(folder, 'unfinished.edf'), 'wb') as f:
        f.write(w.bytes(records_field=-1)[:cut])
    cases['unfinished'] = describe('unfinished.edf', w, records=3, annotations=w.expected_annotations[:3], declared=-1)

    # One damaged byte in the annotation TAL of record 2: that list is lost, the rest is kept
    data = bytearray(w.bytes())
    tal_at = 256 * 4 + 2 * record_size + 2 * RATE * 2
    assert data[tal_at:tal_at + 3] == b'+2\x14'
    extra = data.index(b'+2.5', tal_at)
    data[extra + 1] = ord('x')
    with open(os.path.join(folder, 'damaged.edf'), 'wb') as f:
        f.write(bytes(data))
    kept = [a for a in w.expected_annotations if a[2] != 'second 2']
    cases['damaged'] = describe('damaged.edf', w, annotations=kept)

    # Samples beyond the declared digital range -1000..1000 are scaled like any other
    w = Writer()
    w.signal('ECG', pmin=-100.0, pmax=100.0, dmin=-1000, dmax=1000)
    w.annotation_signal()
    for r in range(2):
        w.record(r, [[-3000, -1001, -1000, 0, 1000, 1001, 3000, 250, -250, 5]])
    with open(os.path.join(folder, 'outofrange.edf'), 'wb') as f:
        f.write(w.bytes())
    cases['outofrange'] = describe('outofrange.edf', w)

    # Damaged header fields that MNE reads past, one per file
    w = plain_case(label='Fp\x071')
    with open(os.path.join(folder, 'label_byte.edf'), 'wb') as f:
        f.write(w.bytes())
    cases['label_byte'] = describe('label_byte.edf', w, accepted='label of signal 0')

    w = plain_case(prefilter='HP:0.1Hz\x01LP:70Hz')
    with open(os.path.join(folder, 'prefilter_byte.edf'), 'wb') as f:
        f.write(w.bytes())
    cases['prefilter_byte'] = describe('prefilter_byte.edf', w, accepted='prefiltering of signal 0')

    w = plain_case(bdf=True)
    with open(os.path.join(folder, 'version.bdf'), 'wb') as f:
        f.write(w.bytes(version=b'\xffBIOSIME'))
    cases['bdf_version'] = describe('version.bdf', w, accepted='version')

    w = plain_case()
    with open(os.path.join(folder, 'records_negative.edf'), 'wb') as f:
        f.write(w.bytes(records_field=-5))
    cases['records_negative'] = describe('records_negative.edf', w, accepted='number of data records', declared=-5)

    # the minimum above the maximum: the scaling through both points turns the signal over
    w = plain_case(dmin=1000, dmax=-1000)
    with open(os.path.join(folder, 'digital_swapped.edf'), 'wb') as f:
        f.write(w.bytes())
    cases['digital_swapped'] = describe('digital_swapped.edf', w, accepted='digital maximum of signal 0')

    json.dump(cases, sys.stdout)


if __name__ == '__main__':
    main(sys.argv[1])
