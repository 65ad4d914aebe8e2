/*
 * Holds the camera list as one XML text property and reports each change of it as a change of
 * "Cameras". Instance() creates the object and then reads the file; setCamerasXML() swaps the
 * whole list and calls initCameras() to link the notifier again.
 */
#include "video/networkcameramanagersettings.h"

const QString NetworkCameraManagerSettings::SETTINGS_PATH = QStringLiteral("NetworkCameras.xml");
NetworkCameraManagerSettings* NetworkCameraManagerSettings::_instance = nullptr;

NetworkCameraManagerSettings::NetworkCameraManagerSettings()
    : OTSettings(SETTINGS_PATH, true, nullptr, OTSettings::XML)
{
    cameras.autoSave = false;
    // Linked from the start, so that edits are saved even before the file first exists.
    initCameras();
}

NetworkCameraManagerSettings::~NetworkCameraManagerSettings()
{
    // The links end before the members are destroyed, so that no late notification reaches a
    // half-destroyed object.
    disconnect(m_itemLink);
    disconnect(m_listLink);
}

NetworkCameraManagerSettings* NetworkCameraManagerSettings::Instance()
{
    if (!_instance) {
        _instance = new NetworkCameraManagerSettings();
        _instance->reload();
    }
    return _instance;
}

void NetworkCameraManagerSettings::dropInstance()
{
    // Pointers obtained from Instance() earlier are invalid after this.
    delete _instance;
    _instance = nullptr;
}

QString NetworkCameraManagerSettings::getCamerasXML()
{
    return OTSettings::saveListToXmlString(cameras.items);
}

void NetworkCameraManagerSettings::setCamerasXML(QString text)
{
    // The cameras read before are replaced; the collection no longer holds them.
    const QList<NetworkCameraSettings*> previous = cameras.items;
    // The old pointers are copied before the load replaces them and deleted only afterwards.
    cameras.loadFromXMLString(text);
    qDeleteAll(previous);
    initCameras();
}

void NetworkCameraManagerSettings::initCameras()
{
    // Dropping the earlier links first keeps repeated calls from reporting one change twice.
    disconnect(m_itemLink);
    disconnect(m_listLink);
    const auto changed = [this]() { changedProperty(QStringLiteral("Cameras")); };
    m_itemLink = connect(cameras.notifier, &CollectionNotifier::itemAnyPropertyChanged, this, changed);
    m_listLink = connect(cameras.notifier, &CollectionNotifier::collectionChanged, this, changed);
}
