#include "video/qtvideoinputs.h"

#include "video/qtvideocamera.h"

#include <QMediaDevices>

QtVideoInputs::QtVideoInputs(QObject* parent)
    : VideoInputs(parent)
    , m_devices(new QMediaDevices(this))
{
    connect(m_devices, &QMediaDevices::videoInputsChanged, this, &VideoInputs::videoInputsChanged);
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
    return QMediaDevices::audioInputs();
}

QAudioDevice QtVideoInputs::defaultAudioInput()
{
    return QMediaDevices::defaultAudioInput();
}
