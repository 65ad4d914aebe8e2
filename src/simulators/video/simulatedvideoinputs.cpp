/*
 * Keeps a list of made-up video devices and creates the simulated cameras that play them. Created
 * cameras are remembered through guarded pointers, so removing a device can make its open cameras
 * fail, and cameras destroyed elsewhere drop out of the results.
 */
#include "simulators/video/simulatedvideoinputs.h"

#include "simulators/video/simulatedcamera.h"

SimulatedVideoInputs::SimulatedVideoInputs(QObject* parent)
    : VideoInputs(parent)
{
}

QList<VideoInputFormat> SimulatedVideoInputs::defaultFormats()
{
    return {{QSize(640, 480), 5, 30, QVideoFrameFormat::Format_YUYV},
            {QSize(1280, 720), 5, 30, QVideoFrameFormat::Format_NV12},
            {QSize(1920, 1080), 5, 30, QVideoFrameFormat::Format_NV12}};
}

void SimulatedVideoInputs::addCamera(const QByteArray& id, const QString& description,
                                     const QList<VideoInputFormat>& formats)
{
    m_devices.append(VideoInputDevice(id, description, formats));
    emit videoInputsChanged();
}

bool SimulatedVideoInputs::removeCamera(const QByteArray& id)
{
    for (int i = 0; i < m_devices.size(); i++) {
        if (m_devices[i].id() != id)
            continue;
        // The device leaves the list before its cameras report their error, so a slot reacting to
        // that no longer finds it in m_devices.
        m_devices.removeAt(i);
        for (SimulatedCamera* camera : cameras()) {
            if (camera->cameraDevice().id() == id)
                camera->raiseError(tr("The camera was disconnected"));
        }
        emit videoInputsChanged();
        return true;
    }
    return false;
}

QList<SimulatedCamera*> SimulatedVideoInputs::cameras() const
{
    QList<SimulatedCamera*> result;
    for (const QPointer<SimulatedCamera>& camera : m_cameras) {
        if (camera)
            result.append(camera);
    }
    return result;
}

SimulatedCamera* SimulatedVideoInputs::camera(const QByteArray& id) const
{
    const QList<SimulatedCamera*> all = cameras();
    // Searches backwards, so the camera created last wins when several were opened for one device.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if ((*it)->cameraDevice().id() == id)
            return *it;
    }
    return nullptr;
}

VideoCamera* SimulatedVideoInputs::createCamera(const VideoInputDevice& device, QObject* parent)
{
    if (device.isNull())
        return nullptr;
    auto* camera = new SimulatedCamera(device, parent);
    camera->setAutoRun(m_autoRun);
    // Clears the entries of destroyed cameras, which would otherwise pile up with each new one.
    m_cameras.removeAll(nullptr);
    m_cameras.append(camera);
    return camera;
}
