#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

// What the acquisition facade knows of one device: found by a search, started, reported to its embedder.
struct DeviceInfo
{
    QString name;
    // Carried with the record; nothing of the facade fills or reads them.
    QString reserved;
    QString serialNumber;
    // The device's type text; "Virtual" for the generator and the EDF player.
    QString model;
    int maxChannels = 0;
    int preferredChannelCount = 8;
    int channelCount = 0;
    // Percent, -1 while not known.
    int battery = -1;
    QString reserved2;
    // Channel count to the rate in hertz the device delivers with that many channels.
    QMap<int, float> channelModes;
    QList<QString> channelNames;

    // The description as a JSON object; the spare texts, the channel count and the names are not in it.
    QJsonObject toJson() const;
};

Q_DECLARE_METATYPE(DeviceInfo)
