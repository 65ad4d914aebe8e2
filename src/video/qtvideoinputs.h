#pragma once

#include "video/videoinputs.h"

class QMediaDevices;

// The host's cameras and microphones through Qt Multimedia; microphones only where a sound server may answer.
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
    bool m_sound = false;
    QMediaDevices* m_devices = nullptr;
};
