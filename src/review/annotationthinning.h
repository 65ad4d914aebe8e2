#pragma once

#include <QList>
#include <QMap>
#include <QString>

struct edf_annotation_struct;

// Of every run of annotations that follow each other within a gap only the last stays: a burst of
// marks reads as one in lists and cuts a record into periods once.
class AnnotationThinning
{
public:
    AnnotationThinning() = delete;

    // Keys are milliseconds; an entry stays when the next one is more than `gap` ms later.
    static QMap<qint64, QString> reduceMap(const QMap<qint64, QString>& map, qint64 gap);
    // The same over annotations at their own onsets (ms, in time order): an onset stays when the next one is
    // more than `gap` ms later, with every annotation it has, since those are not a burst but one moment. The
    // result is keyed as a record reader's annotation map: a second annotation of an onset one ms on.
    static QMap<qint64, QString> reduceOnsets(const QList<std::pair<qint64, QString>>& annotations, qint64 gap);
    // The same over annotations at their own onsets (ms, in time order): one stays when the next one is more than
    // `gap` ms later, at its own onset, so of several at one moment the last stays there, not 1 ms on.
    static QList<std::pair<qint64, QString>> reduceList(const QList<std::pair<qint64, QString>>& annotations,
                                                       qint64 gap);
    // A record's annotations as they are listed: at their own onsets (ms) in time order, sync marks left out.
    static QList<std::pair<qint64, QString>> listed(const QList<edf_annotation_struct>& annotations);
    // Sync marks of a recording stay in the file but are not shown or navigated to.
    static bool isSyncMark(const QString& text);
    static QMap<qint64, QString> withoutSyncMarks(const QMap<qint64, QString>& map);
};
