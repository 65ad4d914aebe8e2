"""The packets of the devices a simulated grid node relays, built with the BLE packet encoders of the device
tests: a node hands on each device's own notifications, so the host must decode exactly what those encoders say.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "devices"))

import bleencoders as enc  # noqa: E402

# The 21-channel belt's frames carry both ear electrodes: A1 is the reference, A2 is dropped.
BELT21 = ["Fp1", "Fp2", "F3", "F4", "C3", "C4", "P3", "P4", "O1", "O2", "F7",
          "F8", "T3", "T4", "T5", "T6", "A1", "A2", "Fz", "Cz", "Pz"]
BELT21_MINI = ["C4", "A2", "F8", "P8", "F4", "P4", "Fp2", "O2", "Cz", "Pz", "Fz",
               "O1", "Fp1", "P3", "F3", "P7", "F7", "A1", "C3", "T3", "T4"]


class Lcg:
    """A small generator of known integers, the same on every run."""

    def __init__(self, seed):
        self.state = seed * 2654435761 % (1 << 32) or 1

    def below(self, n):
        self.state = (self.state * 1103515245 + 12345) % (1 << 31)
        return self.state % n

    def between(self, lo, hi):
        return lo + self.below(hi - lo + 1)


class Headset:
    """Groups of four 20-byte packets carrying three frames of eight slots."""

    def __init__(self, name, seed):
        self.name = name
        self.channels = 6 if name.startswith(("Ardena-6", "Vostral")) else 4 if name.startswith("Ardena-4") else 8
        self.rng = Lcg(seed)
        self.counter = 0

    def next_packets(self):
        frames = [[self.rng.between(-(1 << 23), (1 << 23) - 1) for _ in range(8)] for _ in range(3)]
        packets = enc.headset_group(self.counter, frames)
        self.counter = (self.counter + 4) & 0xFF
        expected = enc.headset_expected(self.channels, frames)
        return [(False, p, expected if i == 3 else None) for i, p in enumerate(packets)]


class Belt:
    """Frame packets of the 16-channel belt (reference last) or of the 21-channel one (A1, A2)."""

    def __init__(self, name, entry, seed):
        self.name = name
        self.wide = "EEG21" in name
        self.seed = seed
        if self.wide:
            full = BELT21_MINI if "[Mini" in entry else BELT21
            self.n, self.ref, self.drop = 21, full.index("A1"), full.index("A2")
        else:
            self.n, self.ref, self.drop = 16, 15, -1

    def next_packets(self):
        self.seed += 1
        frames = enc.walk(self.seed, self.n, 3 if self.wide else 4, 4000000)
        return [(False, enc.belt_packet(frames), enc.belt_expected(frames, self.ref, self.drop))]


class EmgSensor:
    """Raw EMG on the digit stream; motion, envelope or envelope with motion on the letter stream, by variant."""

    def __init__(self, name, entry, seed):
        self.name = name
        self.entry = entry
        self.rng = Lcg(seed)
        self.counter = 0
        # Sensors after the first gyroscope unit send the gyroscope too.
        self.gyro = entry > "EMG-KORA-1086"

    def walk(self, n, lo, hi, spread):
        out, prev = [], self.rng.between(lo, hi)
        for _ in range(n):
            prev = max(lo, min(hi, prev + self.rng.between(-spread, spread)))
            out.append(prev)
        return out

    def motion(self, channels):
        # Never 0: a last Z of 0 repeats the sample before it, which is the parser's rule, not the data's.
        chans = [[v if v != 0 else 1 for v in self.walk(8, -30000, 30000, 4000)] for _ in range(channels)]
        return [[chans[k][f] for k in range(channels)] for f in range(8)], chans

    def next_packets(self):
        self.counter = (self.counter + 1) & 0xFFFF
        variant = self.entry.split("[")[1].rstrip("]") if "[" in self.entry else ""
        out = []
        if not variant.startswith("eEMG"):
            samples = self.walk(32, -32768, 32766, 9000)
            out.append((False, enc.single_packet(self.counter, samples),
                        enc.single_expected(samples, enc.EMG_RESOLUTION)))
        gyros = 3 if self.gyro else 0
        if variant.startswith("eEMGXYZ"):
            frames, chans = self.motion(4 + gyros)
            payload = enc.masked_frames(self.counter, frames, list(range(4 + gyros)))
            envelope = [enc.scaled(chans[0], enc.EMG_RESOLUTION, clamp=True)]
            motion = [enc.scaled(chans[k], enc.ACC_RESOLUTION) for k in range(1, 4)]
            motion += [enc.scaled(chans[k], enc.GYRO_RESOLUTION) for k in range(4, 4 + gyros)]
            out.append((True, payload, {"values": envelope, "motion": motion}))
        elif variant.startswith("eEMG"):
            values = self.walk(8, -200, 9000, 3000)
            body = b""
            prev = 0
            for v in values:
                d = v - prev
                body += (b"\x01" + enc.int16_le(v)) if not -128 <= d <= 127 else (b"\x00" + enc.int8(d))
                prev = v
            out.append((True, enc.struct.pack("<H", self.counter) + body,
                        {"values": [enc.scaled(values, enc.EMG_RESOLUTION, clamp=True)]}))
        elif "XYZ" in variant:
            frames, chans = self.motion(3 + gyros)
            payload = enc.masked_frames(self.counter, frames, [1 + k for k in range(3 + gyros)])
            motion = [enc.scaled(chans[k], enc.ACC_RESOLUTION) for k in range(3)]
            motion += [enc.scaled(chans[k], enc.GYRO_RESOLUTION) for k in range(3, 3 + gyros)]
            out.append((True, payload, {"motion": motion}))
        return out


def source(name, entry, slot):
    seed = 1000 + 17 * slot + sum(name.encode())
    if name.startswith(("Ardena", "Vostral")):
        return Headset(name, seed)
    if name.startswith("LX2-"):
        return Belt(name, entry, seed)
    return EmgSensor(name, entry, seed)
