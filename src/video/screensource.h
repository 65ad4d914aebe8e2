#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <functional>

class QVideoSink;

// One of the host's screens as a video source: grabbed with QScreen::grabWindow at a fixed frame
// rate while active and handed to a video sink. It grabs nothing while it has no sink.
class ScreenSource : public QObject
{
    Q_OBJECT
public:
    using Grabber = std::function<QImage(QScreen*)>;

    explicit ScreenSource(QObject* parent = nullptr);

    void setScreen(QScreen* screen);
    QScreen* screen() const { return m_screen; }
    void setFrameRate(double rate);
    double frameRate() const { return m_rate; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setVideoSink(QVideoSink* sink);
    // Grabs one frame and hands it on; false when there is no screen or sink, or the grab is empty.
    bool grabFrame();
    int framesDelivered() const { return m_frames; }

    // Replaces the grab of every source (null restores QScreen::grabWindow).
    static void setGrabber(Grabber grabber);

signals:
    void activeChanged(bool active);

private:
    void updateTimer();

    QPointer<QScreen> m_screen;
    QPointer<QVideoSink> m_sink;
    QTimer m_timer;
    double m_rate = 12.0;
    bool m_active = false;
    int m_frames = 0;
};
