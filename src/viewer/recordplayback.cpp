#include "viewer/recordplayback.h"

#include "core/clock.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

RecordPlayback::RecordPlayback(QObject* parent)
    : QObject(parent)
    , m_clock(Clock::system())
{
}

void RecordPlayback::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

void RecordPlayback::setDurationSeconds(double seconds)
{
    m_duration = int(std::ceil(seconds));
    emit durationChanged(m_duration);
    setPlaying(false);
    setPos(0, true);
}

qint64 RecordPlayback::wholeMs(double seconds)
{
    if (!std::isfinite(seconds))
        return seconds > 0 ? std::numeric_limits<int>::max() : 0;
    // seconds * 1000 may fall just short of the whole ms that ms / 1000.0 came from: the nearest whole ms,
    // one back when it lies past the seconds
    qint64 ms = std::llround(std::clamp(seconds * 1000, -1e15, 1e15));
    if (double(ms) / 1000.0 > seconds)
        --ms;
    return ms;
}

void RecordPlayback::setPos(double seconds, bool mediaToo)
{
    setPosMs(wholeMs(seconds), mediaToo);
}

void RecordPlayback::setPosMs(qint64 ms, bool mediaToo)
{
    m_positionMs = int(std::clamp<qint64>(ms, 0, qint64(m_duration) * 1000));
    emit positionChanged(positionSeconds(), mediaToo);
}

void RecordPlayback::followSlider(int ms)
{
    if (ms != m_positionMs)
        setPosMs(ms, true);
}

void RecordPlayback::advance(double seconds)
{
    if (seconds == 0)
        return;
    setPosMs(m_positionMs + wholeMs(seconds), true);
}

void RecordPlayback::setPlaying(bool on)
{
    if (on && m_playRequested) {
        m_playing = true;
        if (!m_timer) {
            m_timer = new QTimer(this);
            m_timer->setInterval(40);
            connect(m_timer, &QTimer::timeout, this, &RecordPlayback::tick);
        }
        m_lastTick = m_clock->monotonicMs();
        if (m_driven)
            m_timer->stop();
        else
            m_timer->start();
        emit started();
    } else {
        m_playing = false;
        if (m_timer)
            m_timer->stop();
        emit stopped();
    }
}

void RecordPlayback::requestPlay()
{
    m_playRequested = true;
    setPlaying(true);
}

void RecordPlayback::requestPause()
{
    m_playRequested = false;
    m_wasPlaying = false;
    setPlaying(false);
}

void RecordPlayback::sliderPressed()
{
    m_wasPlaying = m_playing;
    setPlaying(false);
    m_dragging = true;
}

void RecordPlayback::sliderReleased()
{
    m_dragging = false;
    if (m_wasPlaying)
        setPlaying(true);
}

void RecordPlayback::sliderJumped(int ms)
{
    m_wasPlaying = m_playing;
    m_dragging = true;
    setPlaying(false);
    setPosMs(ms, true);
    if (m_wasPlaying)
        setPlaying(true);
}

void RecordPlayback::sliderMoved(int ms)
{
    if (m_dragging)
        setPosMs(ms, true);
}

void RecordPlayback::tick()
{
    if (!m_playing)
        return;
    const qint64 now = m_clock->monotonicMs();
    const qint64 position = m_positionMs + now - m_lastTick;
    setPosMs(position, true);
    if (position >= qint64(m_duration) * 1000)
        setPlaying(false);
    m_lastTick = now;
}
