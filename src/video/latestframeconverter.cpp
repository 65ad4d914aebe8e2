/*
 * Keeps at most one waiting frame between the threads that offer frames and the one that converts
 * them. offer() decides under the mutex whether a frame is taken, puts it in m_pending in place of
 * one still waiting and wakes run(), which empties the slot, converts with the mutex released and
 * hands the picture to m_shown. restart() raises m_serial, by which run() tells a picture begun
 * before it and drops it. Both callbacks run with the mutex held, so they must not call this
 * object's locking methods, which would deadlock.
 */
#include "video/latestframeconverter.h"

#include "video/videoframehelper.h"

#include <QMutexLocker>
#include <QThread>

#include <utility>

LatestFrameConverter::LatestFrameConverter(std::function<void(Picture&&)> shown, std::function<void()> notify)
    : m_shown(std::move(shown))
    , m_notify(std::move(notify))
    , m_converter(&VideoFrameHelper::toImage)
{
    // Started last, once the callbacks and the converter that run() uses are in place.
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("VideoFrames"));
    m_thread->start();
}

LatestFrameConverter::~LatestFrameConverter()
{
    close();
}

void LatestFrameConverter::setConverter(Converter converter)
{
    QMutexLocker lock(&m_mutex);
    m_converter = converter ? std::move(converter) : Converter(&VideoFrameHelper::toImage);
}

void LatestFrameConverter::offer(const QVideoFrame& frame)
{
    if (!frame.isValid())
        return;
    QMutexLocker lock(&m_mutex);
    if (m_closed || m_holding)
        return;
    // A seek may land on an earlier key frame and play on up to the time asked for.
    const qint64 start = frame.startTime();
    const qint64 end = frame.endTime();
    // With 5,000,000 awaited, a frame from 4,960,000 to 5,000,000 is passed over and one from
    // 5,000,000 to 5,040,000 is taken. A frame without a usable span cannot be compared and is
    // taken at once.
    if (m_awaitUs >= 0 && start >= 0 && end > start && end <= m_awaitUs)
        return;
    const bool arrived = m_awaitUs >= 0;
    m_awaitUs = -1;
    m_takenStartUs = start;
    m_takenEndUs = end > start ? end : start;
    if (m_pending.isValid())
        m_dropped++;
    m_pending = frame;
    m_pendingHeld = m_holdFirst;
    if (m_holdFirst) {
        m_holdFirst = false;
        m_holding = true;
    }
    m_wake.wakeOne();
    if (arrived && m_notify)
        m_notify();
}

void LatestFrameConverter::restart(qint64 awaitUs, bool hold)
{
    QMutexLocker lock(&m_mutex);
    m_serial++;
    m_pending = QVideoFrame();
    m_awaitUs = awaitUs;
    m_holdFirst = hold;
    m_holding = false;
}

void LatestFrameConverter::hold()
{
    // The frames given out before the pause are still shown, and the frame of a paused seek still to come (a file
    // paused as it loads shows its first frame); none after those.
    QMutexLocker lock(&m_mutex);
    if (!m_holdFirst)
        m_holding = true;
}

void LatestFrameConverter::release()
{
    QMutexLocker lock(&m_mutex);
    m_holdFirst = false;
    m_holding = false;
}

void LatestFrameConverter::stopAwaiting()
{
    QMutexLocker lock(&m_mutex);
    m_awaitUs = -1;
}

void LatestFrameConverter::close()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_closed)
            return;
        m_closed = true;
        m_pending = QVideoFrame();
        m_wake.wakeAll();
    }
    // Waited for with the mutex released, since run() needs it to see m_closed and leave. A
    // conversion under way finishes first, and its picture is dropped.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

bool LatestFrameConverter::hasLanded() const
{
    QMutexLocker lock(&m_mutex);
    return m_awaitUs < 0;
}

qint64 LatestFrameConverter::takenStartUs() const
{
    QMutexLocker lock(&m_mutex);
    return m_takenStartUs;
}

qint64 LatestFrameConverter::takenEndUs() const
{
    QMutexLocker lock(&m_mutex);
    return m_takenEndUs;
}

qint64 LatestFrameConverter::droppedFrames() const
{
    QMutexLocker lock(&m_mutex);
    return m_dropped;
}

int LatestFrameConverter::waitingFrames() const
{
    QMutexLocker lock(&m_mutex);
    return (m_pending.isValid() ? 1 : 0) + (m_converting ? 1 : 0);
}

void LatestFrameConverter::run()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        while (!m_pending.isValid() && !m_closed)
            m_wake.wait(&m_mutex);
        if (m_closed)
            return;
        // Emptying the slot lets offer() fill it again during the conversion. The held flag,
        // serial and converter are copied too, because other threads may change them once the
        // mutex is free.
        const QVideoFrame frame = std::exchange(m_pending, QVideoFrame());
        const bool held = m_pendingHeld;
        const quint64 serial = m_serial;
        const Converter converter = m_converter;
        m_converting = true;
        lock.unlock();
        QImage image = converter(frame);
        lock.relock();
        m_converting = false;
        if (m_closed)
            return;
        // A restart while it was converted leaves it out: it belongs to the time before.
        if (serial != m_serial || image.isNull()) {
            if (m_notify)
                m_notify();
            continue;
        }
        m_shown(Picture{std::move(image), frame.startTime(), held});
    }
}
