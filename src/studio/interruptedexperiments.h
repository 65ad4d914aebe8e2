#pragma once

#include <QList>
#include <QString>

class ExperimentInfo;

// Experiments whose studio ended without finishing them (killed while it recorded or while it closed the
// files, or the power went), and those whose close could not store every annotation: at the next start their
// record files are finished (InterruptedRecord), a card without a duration gets the duration of its longest
// record, and the console says what was done. The lock a recording leaves behind, a record's close-time copy
// or journal, or a header without a count tells such an experiment; one still recording in another studio
// holds its folder's lock and is left alone.
class InterruptedExperiments
{
public:
    // The lock a recording holds in its experiment folder (a path ending in "/").
    static QString lockPath(const QString& experimentFolder);
    // Finishes those of the cards that were interrupted; answers how many.
    static int finishAll(const QList<ExperimentInfo*>& cards);
    // Finishes one experiment when it was interrupted; true when it was.
    static bool finish(ExperimentInfo* card);
    // The seconds the longest record file of the folder holds.
    static double recordedSeconds(const QString& experimentFolder);
};
