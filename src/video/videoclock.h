#pragma once

#include <QtGlobal>

#include <functional>

// The monotonic clock of the camera module: frame pacing, recording lag and frame times all read
// it, so that tests can step it instead of waiting.
class VideoClock
{
public:
    VideoClock() = delete;

    static qint64 nsecs();
    static qint64 msecs() { return nsecs() / 1000000; }
    // An empty function returns to the steady clock.
    static void setSource(std::function<qint64()> nsecs);
};
