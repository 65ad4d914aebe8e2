#pragma once

#include "video/videoinputs.h"

class QMediaDevices;

// The host's cameras and microphones through Qt Multimedia.
class QtVideoInputs : public VideoInputs
{
    Q_OBJECT
public:
    explicit QtVideoInputs(QObject* parent = nullptr);

    QList<VideoInputDevice> videoInputs() override;
    VideoCamera* createCamera(const VideoInputDevice& device, QObject* parent) override;
    QList<QAudioDevice> audioInputs() override;
    QAudioDevice defaultAudioInput() override;

private:
    QMediaDevices* m_devices = nullptr;
};
