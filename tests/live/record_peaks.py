# Prints, as one JSON object, the frequency of the largest spectral peak of every signal of a record file, read
# by MNE and transformed with numpy's FFT. Exits with 3 when MNE is not installed.
import json
import sys

import numpy as np

try:
    import mne
except ImportError:
    sys.exit(3)

mne.set_log_level('ERROR')
read_raw = mne.io.read_raw_bdf if sys.argv[1].lower().endswith('.bdf') else mne.io.read_raw_edf
raw = read_raw(sys.argv[1], preload=True)
rate = raw.info['sfreq']
peaks = {}
for name, x in zip(raw.ch_names, raw.get_data()):
    spectrum = np.abs(np.fft.rfft(x - x.mean()))
    freqs = np.fft.rfftfreq(len(x), 1.0 / rate)
    peaks[name] = float(freqs[1 + np.argmax(spectrum[1:])])
print(json.dumps(peaks))
