#pragma once

#include "video/videoinputdevice.h"

#include <QCamera>
#include <QObject>

class QVideoSink;

// A running camera as the camera view drives it: the real QCamera behind it, or a simulated one.
// Frames go to the video sink given; errors come as errorChanged.
class VideoCamera : public QObject
{
    Q_OBJECT
public:
    explicit VideoCamera(QObject* parent = nullptr);

    virtual VideoInputDevice cameraDevice() const = 0;
    virtual bool isActive() const = 0;
    virtual void setActive(bool active) = 0;
    virtual QCamera::Error error() const = 0;
    virtual QString errorString() const = 0;
    virtual VideoInputFormat cameraFormat() const = 0;
    virtual void setCameraFormat(const VideoInputFormat& format) = 0;
    virtual void setVideoSink(QVideoSink* sink) = 0;

signals:
    void activeChanged(bool active);
    void errorChanged();
};
