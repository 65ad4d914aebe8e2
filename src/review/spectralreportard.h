#pragma once

#include "dsp/jspectrumanalyzer.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class EDFReader;

// The period means of chosen columns of the index table written beside an EEG record (".ard"). "smr" and
// "attention" may have been recorded as zeros; a period whose mean of them is exactly 0 gets them computed
// again from the record's signal.
class SpectralReportArd
{
public:
    // The columns a run exports: every header, in its order, that contains one of the chosen names (joined
    // by ";"), ignoring case; none unless the values are to be exported and the table offered headers.
    static QStringList columns(const QStringList& headers, bool exportValues, const QString& chosen);
    // The record path with ".edf" and ".bdf", in any case, turned into ".ard".
    static QString tablePath(const QString& record);

    // Reads the table once for the whole run; a missing, unreadable or too short table holds no rows.
    SpectralReportArd(const QString& record, const QStringList& columns);

    bool isRead() const { return m_read; }
    // One mean per column for the period; rows count from the table's first usable stamp.
    QList<double> values(EDFReader* reader, const JPeriod& period) const;

    // Per window of `windowSeconds` moved by `stepSeconds` through the period: the mean over the named
    // channels (all when none are named) of the band's percent, each and the mean limited to
    // [minimum, maximum]. `range` gives only the name and the band.
    static QList<double> calcSpecial(EDFReader* reader, const JPeriod* period, const JRange* range,
                                     const QList<QString>& channels, double windowSeconds, double stepSeconds,
                                     double minimum, double maximum);

private:
    struct Row
    {
        double seconds = 0;
        QList<std::optional<double>> values;
    };

    QStringList m_columns;
    QList<Row> m_rows;
    bool m_read = false;
};
