#pragma once

#include <QtGlobal>

// A video that plays beside the record viewer's time axis. The axis keeps the one clock; the video decodes
// on its own, and the axis sends it back into step when it falls behind or runs ahead.
class PlaybackFollower
{
public:
    virtual ~PlaybackFollower() = default;

    // Plays on from ms of the axis.
    virtual void playFrom(qint64 ms) = 0;
    // It gives out the frame it was last sent to, or one after it.
    virtual bool hasLanded() const = 0;
    // The span, in ms of the axis, of the frame it gives out now; a start below 0 while it has none.
    virtual qint64 frameStartMs() const = 0;
    virtual qint64 frameEndMs() const = 0;
};
