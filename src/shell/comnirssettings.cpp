#include "shell/comnirssettings.h"

ComNIRSSettings::ComNIRSSettings(QString fileName, QObject* parent)
    : OTSettings(fileName, true, parent)
{
}

#define STORE_SETTING(X)                                                                                               \
    if (m_##X == value)                                                                                                \
        return;                                                                                                        \
    m_##X = value;                                                                                                     \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

void ComNIRSSettings::setLastPort(QString value)
{
    STORE_SETTING(LastPort)
}

void ComNIRSSettings::setChannels(QString value)
{
    STORE_SETTING(Channels)
}

void ComNIRSSettings::setGraphics(QString value)
{
    STORE_SETTING(Graphics)
}
