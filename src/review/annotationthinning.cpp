/*
 * Thins annotations by looking one step ahead: an entry is compared with its direct successor, not
 * with the last one kept, so a long chain of close marks shrinks to its final mark. The list
 * versions do not sort and rely on their caller for time order, which listed() provides, while the
 * maps are ordered by key. No state is kept between calls.
 */
#include "review/annotationthinning.h"

#include "records/edflib.h"

#include <algorithm>

QMap<qint64, QString> AnnotationThinning::reduceMap(const QMap<qint64, QString>& map, qint64 gap)
{
    QMap<qint64, QString> result;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const auto next = std::next(it);
        // The comparison is strict: with a gap of 100, key 0 followed by 100 is dropped, followed
        // by 101 it stays.
        if (next == map.cend() || next.key() - it.key() > gap)
            result.insert(it.key(), it.value());
    }
    return result;
}

QMap<qint64, QString> AnnotationThinning::reduceOnsets(const QList<std::pair<qint64, QString>>& annotations, qint64 gap)
{
    QMap<qint64, QString> result;
    for (qsizetype i = 0; i < annotations.size(); ++i) {
        const qint64 onset = annotations.at(i).first;
        qsizetype next = i + 1;
        while (next < annotations.size() && annotations.at(next).first == onset)
            ++next;
        // With gap 100 and onsets 0, 0, 50, 200, both annotations at 0 go, 50 stays because 200 is
        // 150 later, and 200 stays as the last.
        if (next == annotations.size() || annotations.at(next).first - onset > gap) {
            for (qsizetype k = i; k < next; ++k) {
                qint64 key = onset;
                // A taken key moves on by 1 ms, as insert() would overwrite its text: two at 500
                // get 500 and 501.
                while (result.contains(key))
                    ++key;
                result.insert(key, annotations.at(k).second);
            }
        }
        i = next - 1;
    }
    return result;
}

QList<std::pair<qint64, QString>> AnnotationThinning::reduceList(const QList<std::pair<qint64, QString>>& annotations,
                                                                qint64 gap)
{
    QList<std::pair<qint64, QString>> result;
    for (qsizetype i = 0; i < annotations.size(); ++i) {
        if (i + 1 == annotations.size() || annotations.at(i + 1).first - annotations.at(i).first > gap)
            result.append(annotations.at(i));
    }
    return result;
}

QList<std::pair<qint64, QString>> AnnotationThinning::listed(const QList<edf_annotation_struct>& annotations)
{
    QList<std::pair<qint64, QString>> list;
    for (const edf_annotation_struct& a : annotations) {
        const QString text = QString::fromUtf8(a.text);
        if (!isSyncMark(text))
            list.append({a.onset / 10000, text});
    }
    // Stability keeps file order among equal onsets, which decides the one reduceList() keeps.
    std::stable_sort(list.begin(), list.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    return list;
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
