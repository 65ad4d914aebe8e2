#pragma once

#include "video/videoinputs.h"

#include <QPointer>

class SimulatedCamera;

// A set of simulated cameras with no microphone: tests, demonstrations and machines without a
// camera install it in place of the host's devices.
class SimulatedVideoInputs : public VideoInputs
{
    Q_OBJECT
public:
    explicit SimulatedVideoInputs(QObject* parent = nullptr);

    // 640x480 YUYV, 1280x720 NV12 and 1920x1080 NV12, each at up to 30 frames per second.
    static QList<VideoInputFormat> defaultFormats();

    void addCamera(const QByteArray& id, const QString& description,
                   const QList<VideoInputFormat>& formats = defaultFormats());
    // A running camera on the device fails as an unplugged one.
    bool removeCamera(const QByteArray& id);
    // Whether cameras made from now on deliver frames by themselves.
    void setAutoRun(bool on) { m_autoRun = on; }

    // The cameras made so far that still exist.
    QList<SimulatedCamera*> cameras() const;
    SimulatedCamera* camera(const QByteArray& id) const;

    QList<VideoInputDevice> videoInputs() override { return m_devices; }
    VideoCamera* createCamera(const VideoInputDevice& device, QObject* parent) override;
    QList<QAudioDevice> audioInputs() override { return {}; }
    QAudioDevice defaultAudioInput() override { return QAudioDevice(); }

private:
    QList<VideoInputDevice> m_devices;
    QList<QPointer<SimulatedCamera>> m_cameras;
    bool m_autoRun = true;
};
