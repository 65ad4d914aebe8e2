#include "video/networkcamerasettings.h"

#include <QCoreApplication>

QString NetworkCameraSettings::tr_Name;
QString NetworkCameraSettings::tr_Address;

NetworkCameraSettings::NetworkCameraSettings(QObject* parent)
    : OTSettings(QString(), true, parent, OTSettings::XML)
{
    retranslate();
    m_initialName = m_Name;
    m_initialAddress = m_Address;
}

void NetworkCameraSettings::retranslate()
{
    tr_Name = QCoreApplication::translate("Generic", "Name");
    tr_Address = QCoreApplication::translate("Generic", "Address");
}

void NetworkCameraSettings::setName(QString value)
{
    if (m_Name == value)
        return;
    m_Name = value;
    emit changedName(value);
    changedProperty(QStringLiteral("Name"));
}

void NetworkCameraSettings::setAddress(QString value)
{
    if (m_Address == value)
        return;
    m_Address = value;
    emit changedAddress(value);
    changedProperty(QStringLiteral("Address"));
}
