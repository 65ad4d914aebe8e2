#include "viewer/recordplayback.h"

#include "core/clock.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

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

void RecordPlayback::setPos(double seconds, bool mediaToo)
{
    seconds = std::clamp(seconds, 0.0, m_duration);
    m_positionMs = int(seconds * 1000);
    emit positionChanged(seconds, mediaToo);
}

void RecordPlayback::followSlider(int ms)
{
    m_positionMs = ms;
}

void RecordPlayback::advance(double seconds)
{
    if (seconds == 0)
        return;
    setPos(std::clamp(positionSeconds() + seconds, 0.0, m_duration), true);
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
    setPos(ms / 1000.0, true);
    if (m_wasPlaying)
        setPlaying(true);
}

void RecordPlayback::sliderMoved(int ms)
{
    if (m_dragging)
        setPos(ms / 1000.0, true);
}

void RecordPlayback::tick()
{
    if (!m_playing)
        return;
    const qint64 now = m_clock->monotonicMs();
    const double position = (m_positionMs + now - m_lastTick) / 1000.0;
    setPos(position, true);
    if (position >= m_duration)
        setPlaying(false);
    m_lastTick = now;
}
