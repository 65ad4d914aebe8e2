#pragma once

#include <QList>
#include <QString>

// Channel lookups shared by the acquisition sides (meditation and concentration channels).
class ChannelLookup
{
public:
    // Comma-separated names to channel indexes, matched ignoring letter case, in the order of
    // the names; unknown names are skipped, a name given twice yields its index twice.
    static QList<int> channelIndexesFromNameString(QList<QString> channels, const QString& names);
};
