/*
 * Turns a screen into a stream of video frames. While the source is active, a precise timer fires
 * at the chosen rate, and each tick takes an image of the screen, converts it to a video frame and
 * pushes it into the sink. Changes of rate and of active state both end in updateTimer(), and one
 * replaceable function shared by all sources can supply the image instead.
 */
#include "video/screensource.h"

#include "video/videoframehelper.h"

#include <QPixmap>
#include <QScreen>
#include <QVideoSink>

#include <cmath>

namespace {

ScreenSource::Grabber& grabber()
{
    static ScreenSource::Grabber function;
    return function;
}

} // namespace

ScreenSource::ScreenSource(QObject* parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ScreenSource::grabFrame);
    updateTimer();
}

void ScreenSource::setScreen(QScreen* screen)
{
    m_screen = screen;
}

void ScreenSource::setFrameRate(double rate)
{
    // A rate outside this range keeps the previous one, so updateTimer() never divides by zero.
    if (rate > 0 && rate <= 120)
        m_rate = rate;
    updateTimer();
}

void ScreenSource::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    updateTimer();
    emit activeChanged(active);
}

void ScreenSource::setVideoSink(QVideoSink* sink)
{
    m_sink = sink;
}

bool ScreenSource::grabFrame()
{
    if (!m_screen || !m_sink)
        return false;
    const QImage image = grabber() ? grabber()(m_screen) : m_screen->grabWindow(0).toImage();
    if (image.isNull())
        return false;
    const QVideoFrame frame = VideoFrameHelper::fromImage(image);
    if (!frame.isValid())
        return false;
    m_frames++;
    m_sink->setVideoFrame(frame);
    return true;
}

void ScreenSource::setGrabber(Grabber function)
{
    grabber() = std::move(function);
}

void ScreenSource::updateTimer()
{
    // The interval is in whole milliseconds: 12 frames a second gives 83.3, rounded to 83.
    m_timer.setInterval(qMax(1, int(std::lround(1000.0 / m_rate))));
    if (m_active)
        m_timer.start();
    else
        m_timer.stop();
}
