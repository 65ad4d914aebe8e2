#pragma once

#include <QString>
#include <QStringList>

// A device model as the model tables know it before connecting. A name no table knows gives no channels,
// rate 0 and an empty type name.
struct DeviceCapability
{
    QStringList channelNames;
    int samplingRate = 0;
    QString typeName;
};
