#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// What a receiver's search reports about one device it found.
class AbstractDeviceInfo
{
public:
    QString deviceName;
    QString deviceType;
    QString serialNumber;
    int channelCount = -1;
    int samplingRate = 0;
    QStringList variants;
};

Q_DECLARE_METATYPE(AbstractDeviceInfo)
