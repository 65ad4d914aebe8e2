/*
 * Defines a camera's keys from the shared macro list; the constructor refreshes their translated
 * texts, then notes the starting name and address.
 */
#include "video/networkcamerasettings.h"

#include <QCoreApplication>

#define SETTINGS_KEY_CLASS NetworkCameraSettings
SETTINGS_KEY_TRANSLATED_DEFINITIONS(NETWORK_CAMERA_KEYS)

NetworkCameraSettings::NetworkCameraSettings(QObject* parent)
    : OTSettings(QString(), true, parent, OTSettings::XML)
{
    retranslate();
    m_initialName = m_Name.value;
    m_initialAddress = m_Address.value;
}

void NetworkCameraSettings::retranslate()
{
    SETTINGS_KEY_TRANSLATE(NETWORK_CAMERA_KEYS)
}

#undef SETTINGS_KEY_CLASS
