/*
 * Turns one device record into a JSON object; channel modes become an array of small objects, so
 * channel counts stay numbers where JSON keys would be strings.
 */
#include "classifier/deviceinfo.h"

#include <QJsonArray>

QJsonObject DeviceInfo::toJson() const
{
    QJsonArray modes;
    // QMap iterates by ascending key: {8: 250, 2: 500} lists the 2-channel mode first.
    for (auto it = channelModes.cbegin(); it != channelModes.cend(); ++it)
        modes.append(QJsonObject{{QStringLiteral("channels"), it.key()}, {QStringLiteral("frequency"), double(it.value())}});
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("serialNumber"), serialNumber},
                       {QStringLiteral("model"), model},
                       {QStringLiteral("preferredChannelCount"), preferredChannelCount},
                       {QStringLiteral("maxChannels"), maxChannels},
                       {QStringLiteral("battery"), battery},
                       {QStringLiteral("channelModes"), modes}};
}
