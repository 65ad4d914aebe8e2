#pragma once

#include <QMap>
#include <QString>

// Of every run of annotations that follow each other within a gap only the last stays: a burst of
// marks reads as one in lists and cuts a record into periods once.
class AnnotationThinning
{
public:
    AnnotationThinning() = delete;

    // Keys are milliseconds; an entry stays when the next one is more than `gap` ms later.
    static QMap<qint64, QString> reduceMap(const QMap<qint64, QString>& map, qint64 gap);
    // Sync marks of a recording stay in the file but are not shown or navigated to.
    static bool isSyncMark(const QString& text);
    static QMap<qint64, QString> withoutSyncMarks(const QMap<qint64, QString>& map);
};
