#pragma once

#include <QByteArray>
#include <QCameraDevice>
#include <QList>
#include <QSize>
#include <QString>
#include <QVideoFrameFormat>

// One picture format a camera offers.
struct VideoInputFormat
{
    QSize resolution;
    float minFrameRate = 0;
    float maxFrameRate = 0;
    QVideoFrameFormat::PixelFormat pixelFormat = QVideoFrameFormat::Format_Invalid;

    bool isNull() const { return !resolution.isValid(); }
    bool operator==(const VideoInputFormat& other) const = default;
};

// A camera of the host as the camera view chooses it: real ones carry their QCameraDevice,
// simulated ones only an id, a description and formats. A device without an id is null.
class VideoInputDevice
{
public:
    VideoInputDevice() = default;
    VideoInputDevice(QByteArray id, QString description, QList<VideoInputFormat> formats);

    static VideoInputDevice fromCameraDevice(const QCameraDevice& device);

    QByteArray id() const { return m_id; }
    QString description() const { return m_description; }
    QList<VideoInputFormat> videoFormats() const { return m_formats; }
    QCameraDevice cameraDevice() const { return m_device; }
    bool isNull() const { return m_id.isEmpty(); }

    bool operator==(const VideoInputDevice& other) const { return m_id == other.m_id; }
    bool operator!=(const VideoInputDevice& other) const { return !(*this == other); }

private:
    QByteArray m_id;
    QString m_description;
    QList<VideoInputFormat> m_formats;
    QCameraDevice m_device;
};
