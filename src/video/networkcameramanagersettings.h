#pragma once

#include "settings/otsettings.h"
#include "settings/otsettingscollection.h"
#include "video/networkcamerasettings.h"

// The process-wide list of network cameras, kept in "NetworkCameras.xml" beside the studio
// settings. The whole list is one text property, so the file holds the component list as the
// character data of its "Cameras" element.
class NetworkCameraManagerSettings : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QString Cameras READ getCamerasXML WRITE setCamerasXML)
    Q_CLASSINFO("CamerasEditable", "true")
    Q_CLASSINFO("CamerasNotVisible", "true")

public:
    static const QString SETTINGS_PATH;

    // Made and read on first use; lives until the process ends.
    static NetworkCameraManagerSettings* Instance();
    // Forgets the list, so that the next Instance() reads the file again (tests change folders).
    static void dropInstance();

    ~NetworkCameraManagerSettings() override;

    OTSettingsCollection<NetworkCameraSettings> cameras;

    QString getCamerasXML();
    void setCamerasXML(QString text);
    // Every change of the list or of a camera saves the file.
    void initCameras();

private:
    NetworkCameraManagerSettings();

    static NetworkCameraManagerSettings* _instance;
    QMetaObject::Connection m_itemLink;
    QMetaObject::Connection m_listLink;
};
