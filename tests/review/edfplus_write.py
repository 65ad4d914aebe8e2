# Writes an EDF+C (or BDF+C) file from the published format, independently of the studio's writer.
# Arguments: path, labels joined by ",", samples per second, number of data records, record duration in
# seconds, annotations as "onset:text" joined by "|" (onset in seconds, may be empty).
# Sample i of signal k holds the physical value 100 * sin(2 pi (k + 1) t) + 10 * k with t = i / rate,
# stored with a digital range of +-32767 (EDF) or +-8388607 (BDF) over +-3276.7 uV.
import math
import sys

path, labels, rate, records, duration = sys.argv[1], sys.argv[2].split(","), int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
annotations = [a.split(":", 1) for a in sys.argv[6].split("|")] if len(sys.argv) > 6 and sys.argv[6] else []
bdf = path.lower().endswith(".bdf")
dmax = 8388607 if bdf else 32767
width = 3 if bdf else 2
per_record = int(round(rate * duration))
ann_bytes = 120
ann_samples = ann_bytes // width
signals = len(labels) + 1


def text(value, size):
    return str(value).ljust(size)[:size].encode("latin-1")


def dur_text(value):
    s = ("%f" % value).rstrip("0").rstrip(".")
    return s


ns = signals
header = (b"\xffBIOSEMI" if bdf else text("0", 8)) + text("X M 01-JAN-1970 Test_Subject", 80)
header += text("Startdate 15-DEC-2026 X X Python", 80) + text("15.12.26", 8) + text("10.00.00", 8)
header += text(256 * (ns + 1), 8) + text("BDF+C" if bdf else "EDF+C", 44) + text(records, 8)
header += text(dur_text(duration), 8) + text(ns, 4)
header += b"".join(text(l, 16) for l in labels) + text("BDF Annotations" if bdf else "EDF Annotations", 16)
header += b"".join(text("AgAgCl", 80) for _ in labels) + text("", 80)
header += b"".join(text("uV", 8) for _ in labels) + text("", 8)
header += b"".join(text(-3276.7, 8) for _ in labels) + text(-1, 8)
header += b"".join(text(3276.7, 8) for _ in labels) + text(1, 8)
header += b"".join(text(-dmax, 8) for _ in labels) + text(-dmax - 1 if not bdf else -8388608, 8)
header += b"".join(text(dmax, 8) for _ in labels) + text(dmax, 8)
header += b"".join(text("", 80) for _ in labels) + text("", 80)
header += b"".join(text(per_record, 8) for _ in labels) + text(ann_samples, 8)
header += b"".join(text("", 32) for _ in range(ns))
assert len(header) == 256 * (ns + 1)

body = bytearray()
for r in range(records):
    for k in range(len(labels)):
        for j in range(per_record):
            i = r * per_record + j
            value = 100.0 * math.sin(2 * math.pi * (k + 1) * i / rate) + 10.0 * k
            digital = int(round(value / 3276.7 * dmax))
            body += int(digital).to_bytes(width, "little", signed=True)
    onset = r * duration
    tal = ("+%s\x14\x14\x00" % dur_text(onset)).encode()
    for a_onset, a_text in annotations:
        if r * duration <= float(a_onset) < (r + 1) * duration:
            tal += ("+%s\x150\x14%s\x14\x00" % (a_onset, a_text)).encode("utf-8")
    assert len(tal) <= ann_bytes, "too many annotations in one record"
    body += tal + b"\x00" * (ann_bytes - len(tal))
with open(path, "wb") as f:
    f.write(header + bytes(body))
