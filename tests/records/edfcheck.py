#!/usr/bin/python3
"""Independent EDF+/BDF+ reader for the record tests, written from the published format
descriptions (EDF 1992, EDF+ 2003, BDF/BDF+ of BioSemi). Uses only the standard library.

Prints one JSON object describing the file: the raw fixed-header fields at their byte offsets,
the per-signal fields, the data record size, every TAL of every annotation signal, and the
digital and physical samples of every ordinary signal (left out with --no-samples, for large files whose
annotations alone are compared).
"""
import json
import struct
import sys


def field(raw, start, length):
    return raw[start:start + length].decode('latin-1')


def parse_tals(data):
    """Splits one annotation signal of one record into TALs."""
    tals = []
    body = data.rstrip(b'\x00')
    if not body:
        return tals
    for chunk in body.split(b'\x00'):
        if not chunk:
            continue
        if not chunk.endswith(b'\x14'):
            raise ValueError('TAL not ended by 20: %r' % chunk)
        head, *texts = chunk[:-1].split(b'\x14')
        if b'\x15' in head:
            onset, duration = head.split(b'\x15')
            duration = duration.decode('ascii')
        else:
            onset, duration = head, None
        onset = onset.decode('ascii')
        if onset[0] not in '+-':
            raise ValueError('onset without sign: %r' % onset)
        tals.append({'onset': onset, 'duration': duration,
                     'texts': [t.decode('utf-8') for t in texts]})
    return tals


def main(path, samples=True):
    with open(path, 'rb') as f:
        raw = f.read()
    out = {'file_size': len(raw)}
    bdf = raw[0] == 255
    out['bdf'] = bdf
    out['version'] = raw[0:8].hex() if bdf else field(raw, 0, 8)
    out['patient'] = field(raw, 8, 80)
    out['recording'] = field(raw, 88, 80)
    out['startdate'] = field(raw, 168, 8)
    out['starttime'] = field(raw, 176, 8)
    out['header_bytes'] = field(raw, 184, 8)
    out['reserved'] = field(raw, 192, 44)
    out['records_field'] = field(raw, 236, 8)
    out['duration_field'] = field(raw, 244, 8)
    out['signals_field'] = field(raw, 252, 4)
    ns = int(out['signals_field'])
    pos = 256

    def per_signal(width):
        nonlocal pos
        vals = [field(raw, pos + i * width, width) for i in range(ns)]
        pos += ns * width
        return vals

    sigs = {}
    for name, width in (('label', 16), ('transducer', 80), ('dimension', 8), ('physical_min', 8),
                        ('physical_max', 8), ('digital_min', 8), ('digital_max', 8),
                        ('prefilter', 80), ('samples', 8), ('reserved', 32)):
        sigs[name] = per_signal(width)
    out['signals'] = [{k: sigs[k][i] for k in sigs} for i in range(ns)]
    header_size = pos
    width = 3 if bdf else 2
    spr = [int(s) for s in sigs['samples']]
    record_size = sum(spr) * width
    out['header_size'] = header_size
    out['record_size'] = record_size
    body = len(raw) - header_size
    out['records_in_size'] = body // record_size if record_size else 0
    out['size_remainder'] = body % record_size if record_size else 0
    records = out['records_in_size']
    marker = 'BDF Annotations ' if bdf else 'EDF Annotations '
    annot = [i for i in range(ns) if sigs['label'][i] == marker]
    offsets = []
    o = 0
    for n in spr:
        offsets.append(o)
        o += n * width
    tals = []
    digital = {i: [] for i in range(ns) if i not in annot}
    for r in range(records):
        base = header_size + r * record_size
        rec_tals = []
        for i in range(ns):
            chunk = raw[base + offsets[i]: base + offsets[i] + spr[i] * width]
            if i in annot:
                rec_tals.append(parse_tals(chunk))
            elif not samples:
                pass
            elif bdf:
                for k in range(spr[i]):
                    b = chunk[k * 3:k * 3 + 3]
                    v = b[0] | (b[1] << 8) | (b[2] << 16)
                    if v & 0x800000:
                        v -= 1 << 24
                    digital[i].append(v)
            else:
                digital[i].extend(struct.unpack('<%dh' % spr[i], chunk))
        tals.append(rec_tals)
    out['annotation_signals'] = annot
    out['tals'] = tals
    physical = {}
    for i, d in digital.items():
        pmin, pmax = float(sigs['physical_min'][i]), float(sigs['physical_max'][i])
        dmin, dmax = int(sigs['digital_min'][i]), int(sigs['digital_max'][i])
        gain = (pmax - pmin) / (dmax - dmin)
        physical[str(i)] = [gain * (v - dmin) + pmin for v in d]
    out['digital'] = {str(i): d for i, d in digital.items()}
    out['physical'] = physical
    # dumps, not dump: dump encodes in Python, a write for every value, ten times slower on a long record
    sys.stdout.write(json.dumps(out))


if __name__ == '__main__':
    main(sys.argv[1], '--no-samples' not in sys.argv[2:])
