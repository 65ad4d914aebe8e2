#include "video/qtvideoinputs.h"

#include "core/soundserver.h"
#include "video/qtvideocamera.h"

#include <QMediaDevices>

QtVideoInputs::QtVideoInputs(QObject* parent)
    : VideoInputs(parent)
    , m_sound(SoundServer::reachable())
{
    // A QMediaDevices object starts Qt's audio side as well, which only asks the sound server; without one it
    // would just say so on stderr, and the cameras are listed all the same.
    if (m_sound) {
        m_devices = new QMediaDevices(this);
        connect(m_devices, &QMediaDevices::videoInputsChanged, this, &VideoInputs::videoInputsChanged);
    }
}

QList<VideoInputDevice> QtVideoInputs::videoInputs()
{
    QList<VideoInputDevice> result;
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        result.append(VideoInputDevice::fromCameraDevice(device));
    return result;
}

VideoCamera* QtVideoInputs::createCamera(const VideoInputDevice& device, QObject* parent)
{
    if (device.cameraDevice().isNull())
        return nullptr;
    return new QtVideoCamera(device, parent);
}

QList<QAudioDevice> QtVideoInputs::audioInputs()
{
    return m_sound ? QMediaDevices::audioInputs() : QList<QAudioDevice>();
}

QAudioDevice QtVideoInputs::defaultAudioInput()
{
    return m_sound ? QMediaDevices::defaultAudioInput() : QAudioDevice();
}
