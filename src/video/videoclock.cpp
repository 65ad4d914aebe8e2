/*
 * A nanosecond clock that reads the installed function if there is one, otherwise a steady timer.
 */
#include "video/videoclock.h"

#include <QElapsedTimer>

namespace {

std::function<qint64()>& source()
{
    static std::function<qint64()> function;
    return function;
}

} // namespace

qint64 VideoClock::nsecs()
{
    if (source())
        return source()();
    static QElapsedTimer timer;
    // The comma expression starts the timer exactly once, on the first reading.
    static const bool started = (timer.start(), true);
    Q_UNUSED(started);
    return timer.nsecsElapsed();
}

void VideoClock::setSource(std::function<qint64()> nsecs)
{
    source() = std::move(nsecs);
}
