#pragma once

// Whether a sound server may answer this user. On Linux Qt Multimedia's audio (microphones, the sound of videos)
// goes to PulseAudio, or to PipeWire through its PulseAudio socket; asked where none runs (a container, CI, a bare
// Xvfb) it says so on stderr, so the studio asks it only where one may answer. Elsewhere the system's own sound
// is always there.
class SoundServer
{
public:
    SoundServer() = delete;

    // A server named in PULSE_SERVER, the user's socket below XDG_RUNTIME_DIR, the system-wide one, or a
    // PulseAudio daemon on the PATH that the library may start.
    static bool reachable();
};
