#pragma once

#include "video/videocamera.h"

class QCamera;
class QMediaCaptureSession;

// A real camera: QCamera in a capture session of its own whose video sink receives the frames.
class QtVideoCamera : public VideoCamera
{
    Q_OBJECT
public:
    QtVideoCamera(const VideoInputDevice& device, QObject* parent = nullptr);
    ~QtVideoCamera() override;

    VideoInputDevice cameraDevice() const override { return m_device; }
    bool isActive() const override;
    void setActive(bool active) override;
    QCamera::Error error() const override;
    QString errorString() const override;
    VideoInputFormat cameraFormat() const override;
    void setCameraFormat(const VideoInputFormat& format) override;
    void setVideoSink(QVideoSink* sink) override;

private:
    VideoInputDevice m_device;
    QCamera* m_camera = nullptr;
    QMediaCaptureSession* m_session = nullptr;
};
