#pragma once

#include "video/videoinputdevice.h"

#include <QAudioDevice>
#include <QList>
#include <QObject>

class VideoCamera;

// The cameras and microphones of the host, as the camera views see them. The process uses the
// real ones of Qt Multimedia unless another set is installed (the simulated cameras of tests and
// machines without a camera).
class VideoInputs : public QObject
{
    Q_OBJECT
public:
    explicit VideoInputs(QObject* parent = nullptr);

    static VideoInputs* Instance();
    // Not owned; null returns to the host's own devices.
    static void setInstance(VideoInputs* inputs);

    virtual QList<VideoInputDevice> videoInputs() = 0;
    // A camera on the device, not yet active; null when it cannot be made.
    virtual VideoCamera* createCamera(const VideoInputDevice& device, QObject* parent) = 0;
    virtual QList<QAudioDevice> audioInputs() = 0;
    virtual QAudioDevice defaultAudioInput() = 0;

signals:
    void videoInputsChanged();
};
