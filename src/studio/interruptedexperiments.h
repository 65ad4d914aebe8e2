#pragma once

#include <QList>
#include <QString>

class ExperimentInfo;

// Experiments whose studio ended without finishing them (killed, or the power went): at the next start
// their record files get the count of the whole records they hold, the card the duration of its longest
// record, and the console says so. A recording still running in another studio holds its folder's lock
// and is left alone.
class InterruptedExperiments
{
public:
    // The lock a recording holds in its experiment folder (a path ending in "/").
    static QString lockPath(const QString& experimentFolder);
    // Finishes those of the cards that were interrupted; answers how many.
    static int finishAll(const QList<ExperimentInfo*>& cards);
    // Finishes one experiment when it was interrupted; true when it was.
    static bool finish(ExperimentInfo* card);
};
