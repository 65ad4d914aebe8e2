# Reads float32 samples (channels x count, channel-major) and prints, per channel, the frequencies
# of the spectral peaks that reach a given share of the largest one, using numpy's rfft.
import json
import sys

import numpy as np

path, channels, rate, share = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
data = np.fromfile(path, dtype="<f4").reshape(channels, -1).astype(np.float64)
result = []
for x in data:
    x = x - x.mean()
    mag = np.abs(np.fft.rfft(x))
    freqs = np.fft.rfftfreq(len(x), 1.0 / rate)
    top = mag.max()
    peaks = [round(float(freqs[k]), 3) for k in range(1, len(mag) - 1)
             if mag[k] >= share * top and mag[k] >= mag[k - 1] and mag[k] >= mag[k + 1]]
    result.append({"peaks": peaks, "count": len(x), "peak": float(np.abs(x).max())})
print(json.dumps(result))
