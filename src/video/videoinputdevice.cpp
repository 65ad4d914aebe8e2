/*
 * Fills device descriptions from plain values or from a QCameraDevice, whose formats are copied in
 * the order it lists them.
 */
#include "video/videoinputdevice.h"

#include <QCameraFormat>

VideoInputDevice::VideoInputDevice(QByteArray id, QString description, QList<VideoInputFormat> formats)
    : m_id(std::move(id))
    , m_description(std::move(description))
    , m_formats(std::move(formats))
{
}

VideoInputDevice VideoInputDevice::fromCameraDevice(const QCameraDevice& device)
{
    QList<VideoInputFormat> formats;
    for (const QCameraFormat& format : device.videoFormats())
        formats.append({format.resolution(), format.minFrameRate(), format.maxFrameRate(), format.pixelFormat()});
    VideoInputDevice result(device.id(), device.description(), formats);
    // Set after construction, since the constructor leaves the QCameraDevice empty, as for
    // simulated cameras.
    result.m_device = device;
    return result;
}
