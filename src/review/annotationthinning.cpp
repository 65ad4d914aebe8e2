#include "review/annotationthinning.h"

QMap<qint64, QString> AnnotationThinning::reduceMap(const QMap<qint64, QString>& map, qint64 gap)
{
    QMap<qint64, QString> result;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const auto next = std::next(it);
        if (next == map.cend() || next.key() - it.key() > gap)
            result.insert(it.key(), it.value());
    }
    return result;
}

bool AnnotationThinning::isSyncMark(const QString& text)
{
    return text.startsWith(QLatin1String("Sync"), Qt::CaseSensitive);
}

QMap<qint64, QString> AnnotationThinning::withoutSyncMarks(const QMap<qint64, QString>& map)
{
    QMap<qint64, QString> result;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!isSyncMark(it.value()))
            result.insert(it.key(), it.value());
    }
    return result;
}
