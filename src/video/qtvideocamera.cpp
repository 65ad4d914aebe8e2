/*
 * Passes the VideoCamera interface on to a QCamera, whose frames reach the given sink through a
 * capture session. Changes of activity and error are forwarded as this object's own signals.
 */
#include "video/qtvideocamera.h"

#include <QCameraFormat>
#include <QMediaCaptureSession>

QtVideoCamera::QtVideoCamera(const VideoInputDevice& device, QObject* parent)
    : VideoCamera(parent)
    , m_device(device)
    , m_camera(new QCamera(device.cameraDevice(), this))
    , m_session(new QMediaCaptureSession(this))
{
    m_session->setCamera(m_camera);
    connect(m_camera, &QCamera::activeChanged, this, &VideoCamera::activeChanged);
    connect(m_camera, &QCamera::errorChanged, this, &VideoCamera::errorChanged);
}

QtVideoCamera::~QtVideoCamera()
{
    // The session lets go of the sink and camera first; the session and camera are children,
    // deleted later by the QObject base.
    m_session->setVideoSink(nullptr);
    m_session->setCamera(nullptr);
}

bool QtVideoCamera::isActive() const
{
    return m_camera->isActive();
}

void QtVideoCamera::setActive(bool active)
{
    m_camera->setActive(active);
}

QCamera::Error QtVideoCamera::error() const
{
    return m_camera->error();
}

QString QtVideoCamera::errorString() const
{
    return m_camera->errorString();
}

VideoInputFormat QtVideoCamera::cameraFormat() const
{
    const QCameraFormat format = m_camera->cameraFormat();
    return {format.resolution(), format.minFrameRate(), format.maxFrameRate(), format.pixelFormat()};
}

void QtVideoCamera::setCameraFormat(const VideoInputFormat& wanted)
{
    // The camera is given one of the formats its device lists, so the wanted values are looked up
    // there. The first equal entry is used; without one the current format stays.
    for (const QCameraFormat& format : m_device.cameraDevice().videoFormats()) {
        const VideoInputFormat offered{format.resolution(), format.minFrameRate(), format.maxFrameRate(),
                                       format.pixelFormat()};
        if (offered == wanted) {
            m_camera->setCameraFormat(format);
            return;
        }
    }
}

void QtVideoCamera::setVideoSink(QVideoSink* sink)
{
    m_session->setVideoSink(sink);
}
