"""The peer of the HRV analysis of a Holter record: MNE reads the EDF, a scipy detector finds the R peaks
(band-pass, slope energy, moving integration and an adaptive threshold, then the largest deflection near each
candidate), numpy and scipy give the usual time- and frequency-domain indices.

Prints one JSON line: the processor seconds and the wall seconds of reading and analysing (without the
interpreter's start and imports), the peaks found and the indices."""

import json
import sys
import time

import mne
import numpy as np
from scipy import interpolate, ndimage, signal


def detect(x, fs):
    sos = signal.butter(2, [5.0, 15.0], "bandpass", fs=fs, output="sos")
    f = signal.sosfiltfilt(sos, x)
    slope = np.diff(f, prepend=f[0])
    energy = slope * slope
    width = int(0.15 * fs)
    integrated = ndimage.uniform_filter1d(energy, width)
    # half of the largest integrated energy in the two seconds around
    threshold = 0.3 * ndimage.maximum_filter1d(integrated, int(2.0 * fs))
    candidates, _ = signal.find_peaks(integrated, height=threshold, distance=int(0.25 * fs))
    reach = int(0.1 * fs)
    magnitude = np.abs(f)
    peaks = np.empty_like(candidates)
    for k, c in enumerate(candidates):
        lo = max(0, c - reach)
        peaks[k] = lo + int(np.argmax(magnitude[lo:c + reach]))
    return np.unique(peaks)


def indices(peaks, fs):
    rr = np.diff(peaks) / fs * 1000.0
    median = np.median(rr)
    rr = rr[(rr > 0.6 * median) & (rr < 1.4 * median)]
    diff = np.diff(rr)
    t = np.cumsum(rr) / 1000.0
    grid = np.arange(t[0], t[-1], 0.25)
    even = interpolate.interp1d(t, rr, kind="cubic")(grid)
    freq, power = signal.welch(even - even.mean(), fs=4.0, nperseg=1024)

    def band(lo, hi):
        sel = (freq >= lo) & (freq < hi)
        return float(np.trapz(power[sel], freq[sel]))

    return {
        "mean_rr": float(rr.mean()),
        "sdnn": float(rr.std(ddof=1)),
        "rmssd": float(np.sqrt(np.mean(diff * diff))),
        "pnn50": float(np.mean(np.abs(diff) > 50.0) * 100.0),
        "lf": band(0.04, 0.15),
        "hf": band(0.15, 0.4),
    }


def main(path):
    cpu0 = time.process_time()
    wall0 = time.perf_counter()
    raw = mne.io.read_raw_edf(path, preload=True, verbose="error")
    fs = float(raw.info["sfreq"])
    x = raw.get_data()[0]
    peaks = detect(x, fs)
    result = indices(peaks, fs)
    result["cpu_s"] = time.process_time() - cpu0
    result["wall_s"] = time.perf_counter() - wall0
    result["peaks"] = int(len(peaks))
    print(json.dumps(result))


if __name__ == "__main__":
    main(sys.argv[1])
