# Writes a plain EDF file from the published format: CHANNELS signals at RATE Hz for RECORDS one-second
# data records; sample j of signal k holds the digital value ((j * 7 + k * 1000) % 20001) - 10000,
# scaled to +-10000 uV.
import sys

path, channels, rate, records = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])


def text(value, size):
    return str(value).ljust(size)[:size].encode("latin-1")


header = b"".join([
    text("0", 8), text("X X X X", 80), text("Startdate 15-DEC-2026 X X X", 80),
    text("15.12.26", 8), text("10.00.00", 8), text(256 * (channels + 1), 8), text("", 44),
    text(records, 8), text(1, 8), text(channels, 4),
])
header += b"".join(text("Ch%d" % (k + 1), 16) for k in range(channels))
header += b"".join(text("AgAgCl electrode", 80) for _ in range(channels))
header += b"".join(text("uV", 8) for _ in range(channels))
header += b"".join(text(-10000, 8) for _ in range(channels))
header += b"".join(text(10000, 8) for _ in range(channels))
header += b"".join(text(-10000, 8) for _ in range(channels))
header += b"".join(text(10000, 8) for _ in range(channels))
header += b"".join(text("", 80) for _ in range(channels))
header += b"".join(text(rate, 8) for _ in range(channels))
header += b"".join(text("", 32) for _ in range(channels))
assert len(header) == 256 * (channels + 1)

body = bytearray()
for r in range(records):
    for k in range(channels):
        for i in range(rate):
            j = r * rate + i
            value = ((j * 7 + k * 1000) % 20001) - 10000
            body += int(value).to_bytes(2, "little", signed=True)
with open(path, "wb") as f:
    f.write(header + bytes(body))
