#pragma once

#include "video/videocamera.h"

#include <QImage>
#include <QPointer>
#include <QTimer>

// A camera that draws its frames: a moving test pattern with the frame number written on it and
// kept as a strip of sixteen black or white blocks along the top edge, so that the number can be
// read back from a recording. It stands in for a real camera wherever none exists.
class SimulatedCamera : public VideoCamera
{
    Q_OBJECT
public:
    SimulatedCamera(const VideoInputDevice& device, QObject* parent = nullptr);

    VideoInputDevice cameraDevice() const override { return m_device; }
    bool isActive() const override { return m_active; }
    void setActive(bool active) override;
    QCamera::Error error() const override { return m_error; }
    QString errorString() const override { return m_errorString; }
    VideoInputFormat cameraFormat() const override { return m_format; }
    void setCameraFormat(const VideoInputFormat& format) override;
    void setVideoSink(QVideoSink* sink) override;

    // While on (the default), frames follow the format's rate as long as the camera is active.
    void setAutoRun(bool on);
    bool autoRun() const { return m_autoRun; }
    // Delivers frames at once while active; returns how many went out.
    int step(int count = 1);
    int framesDelivered() const { return m_frames; }
    // The camera fails as an unplugged one does: it stops and reports the error.
    void raiseError(const QString& text);

    static QImage testPattern(QSize size, int frameNumber);
    // The number kept in the strip of a test pattern (also after lossy encoding); -1 when none.
    static int frameNumberOf(const QImage& image);

private:
    void updateTimer();

    VideoInputDevice m_device;
    VideoInputFormat m_format;
    QPointer<QVideoSink> m_sink;
    QTimer m_timer;
    bool m_active = false;
    bool m_autoRun = true;
    int m_frames = 0;
    QCamera::Error m_error = QCamera::NoError;
    QString m_errorString;
};
