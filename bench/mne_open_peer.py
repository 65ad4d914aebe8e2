"""The peer of the record viewer's open: MNE opens an EDF lazily and reads its first 10 s, once for every line
read from standard input, and answers each with one JSON line of the wall seconds it took (the interpreter's start
and the imports not counted). It says "ready" once MNE is imported; without MNE it says nothing and ends."""

import json
import sys
import time

try:
    import mne
except ImportError:
    sys.exit(0)

path = sys.argv[1]
print("ready", flush=True)
for _ in sys.stdin:
    start = time.perf_counter()
    raw = mne.io.read_raw_edf(path, preload=False, verbose="error")
    data = raw.get_data(start=0, stop=int(10 * raw.info["sfreq"]))
    seconds = time.perf_counter() - start
    print(json.dumps({"s": seconds, "channels": int(data.shape[0]), "samples": int(data.shape[1])}), flush=True)
