/*
 * Resolves channel names to list positions with a linear scan for every name.
 */
#include "dsp/channellookup.h"

#include "core/texthelper.h"

QList<int> ChannelLookup::channelIndexesFromNameString(QList<QString> channels, const QString& names)
{
    QList<int> result;
    const QStringList parts = TextHelper::splitAndTrim(names, QStringLiteral(","));
    for (const QString& part : parts) {
        for (int i = 0; i < channels.size(); ++i) {
            if (channels[i].compare(part, Qt::CaseInsensitive) == 0) {
                result.append(i);
                // The first match wins: of two channels "C3" and "c3", only the lower index is
                // returned.
                break;
            }
        }
    }
    return result;
}
