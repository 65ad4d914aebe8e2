#include "shell/comnirssettings.h"

ComNIRSSettings::ComNIRSSettings(QString fileName, QObject* parent)
    : OTSettings(fileName, true, parent)
{
}

void ComNIRSSettings::setLastPort(QString value)
{
    store(m_LastPort, value, &ComNIRSSettings::changedLastPort, "LastPort");
}

void ComNIRSSettings::setChannels(QString value)
{
    store(m_Channels, value, &ComNIRSSettings::changedChannels, "Channels");
}

void ComNIRSSettings::setGraphics(QString value)
{
    store(m_Graphics, value, &ComNIRSSettings::changedGraphics, "Graphics");
}
