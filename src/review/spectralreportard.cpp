/*
 * Supplies the period means of the columns chosen from a record's index table. The constructor
 * reads the table once into rows of optional values, and values() then averages the rows of one
 * period. Where the SMR or attention column averages 0, which includes having no values at all,
 * values() computes it from the signal through calcSpecial(), which slides a window over the
 * period. The result has one number per chosen column, in their order, whether or not a table
 * could be read.
 */
#include "review/spectralreportard.h"

#include "core/texthelper.h"
#include "dsp/brantelcommon.h"
#include "records/edfreader.h"
#include "review/reviewlog.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

double mean(const QList<double>& values)
{
    // An empty list gives 0 instead of 0 / 0; values() relies on this to treat a column without
    // values like one of zeros.
    if (values.isEmpty())
        return 0;
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum / double(values.size());
}

double limited(double value, double minimum, double maximum)
{
    // std::clamp would let a NaN through, so it is turned to 0 first. Within 0 to 100, infinity
    // also gives 0, while 130 gives 100.
    if (!std::isfinite(value))
        value = 0;
    return std::clamp(value, minimum, maximum);
}

} // namespace

QStringList SpectralReportArd::columns(const QStringList& headers, bool exportValues, const QString& chosen)
{
    if (headers.isEmpty() || !exportValues)
        return {};
    const QStringList selection = TextHelper::splitAndTrim(chosen, QStringLiteral(";"));
    QStringList result;
    // The result follows the order of the headers, not the order in which the columns were chosen.
    for (const QString& header : headers) {
        if (TextHelper::stringContainsListItem(header, selection, Qt::CaseInsensitive))
            result.append(header);
    }
    return result;
}

// "night.EDF" becomes "night.ard". A name with neither extension comes back unchanged, which the
// constructor uses to tell that there is no table.
QString SpectralReportArd::tablePath(const QString& record)
{
    return TextHelper::replaceAll(record, {QStringLiteral(".edf"), QStringLiteral(".bdf")}, QStringLiteral(".ard"),
                                  Qt::CaseInsensitive);
}

SpectralReportArd::SpectralReportArd(const QString& record, const QStringList& columns)
    : m_columns(columns)
{
    if (m_columns.isEmpty())
        return;
    const QString path = tablePath(record);
    QFile file(path);
    // An unchanged path would open the record itself and parse it as text, so it is refused.
    if (path == record || !file.open(QIODevice::ReadOnly)) {
        qCDebug(lcReview) << "Cannot read ARD";
        return;
    }
    m_read = true;
    const QStringList lines = TextHelper::splitAndTrim(QString::fromUtf8(file.readAll()), QStringLiteral("\n"));
    // The names and at least two rows, or nothing is read.
    if (lines.size() < 3)
        return;
    const QStringList names = TextHelper::splitAndTrim(lines.first(), QStringLiteral(";"));
    QList<int> fields;
    bool any = false;
    for (const QString& column : std::as_const(m_columns)) {
        // Holds the position of each chosen column in the file, or -1 when the file lacks it, so
        // that the row values below follow m_columns and not the file.
        fields.append(int(names.indexOf(column)));
        any = any || fields.last() >= 0;
    }
    if (!any)
        return;
    std::optional<qint64> first;
    for (qsizetype l = 1; l < lines.size(); ++l) {
        const QStringList parts = TextHelper::splitAndTrim(lines.at(l), QStringLiteral(";"));
        if (parts.size() < 2)
            continue;
        const qint64 stamp = parts.first().toLongLong();
        // Times count from the first usable row: stamps of 5000 and 5250 ms become 0 and 0.25 s.
        if (!first)
            first = stamp;
        Row row;
        row.seconds = double(stamp - *first) / 1000.0;
        for (int k : std::as_const(fields)) {
            // Position 0 is the time stamp and -1 a missing column; both, like a line that is too
            // short, give no value. An empty optional is still added, so position j in a row stays
            // column j.
            if (k > 0 && k < parts.size())
                row.values.append(QString(parts.at(k)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
            else
                row.values.append(std::nullopt);
        }
        m_rows.append(row);
    }
}

QList<double> SpectralReportArd::values(EDFReader* reader, const JPeriod& period) const
{
    QList<QList<double>> lists(m_columns.size());
    // The start is inclusive and the end exclusive, so a row on the border of two adjoining
    // periods counts in one of them only. Absent values are skipped and not averaged as 0: 10,
    // none and 20 give 15.
    for (const Row& row : m_rows) {
        if (row.seconds < period.start)
            continue;
        // Rows are taken in file order up to the first one at or past the end.
        if (row.seconds >= period.end)
            break;
        for (qsizetype j = 0; j < row.values.size(); ++j) {
            if (row.values.at(j))
                lists[j].append(*row.values.at(j));
        }
    }

    const qsizetype smr = m_columns.indexOf(SMR_NAME);
    // The fallback needs only the signal, so it also works when the table is missing.
    if (smr >= 0 && mean(lists.at(smr)) == 0) {
        const JRange band{.name = SMR_NAME, .from = 12.5, .to = 15};
        const QList<double> v = calcSpecial(reader, &period, &band, SMR_CHANNELS, 4.0, 0.2, 0, 100);
        lists[smr] = {10.0 * mean(v)};
    }
    const qsizetype attention = m_columns.indexOf(ATTENTION_NAME);
    if (attention >= 0 && mean(lists.at(attention)) == 0) {
        const JRange beta{.name = ATTENTION_BETA_1_NAME, .from = 13, .to = 20};
        const JRange theta{.name = ATTENTION_THETA_F_NAME, .from = 4, .to = 8};
        const QList<double> b = calcSpecial(reader, &period, &beta, ATTENTION_BETA_1_CHANNELS, 4.0, 0.2, 0, 100);
        const QList<double> th = calcSpecial(reader, &period, &theta, ATTENTION_THETA_F_CHANNELS, 4.0, 0.2, 0, 100);
        QList<double> list;
        // Windows are paired by position, as both lists come from the same period and step. A beta
        // of 12 over a theta of 40 gives 30; 30 over 20 gives 150 and is cut to 100.
        for (qsizetype k = 0; k < std::min(b.size(), th.size()); ++k) {
            const double q = 100.0 * b.at(k) / th.at(k);
            // A positive beta over a theta of 0 is as attentive as it gets; 0 over 0 is nothing.
            list.append(q > 100 ? 100.0 : (std::isnan(q) || q < 0 ? 0.0 : q));
        }
        lists[attention] = list;
    }

    QList<double> result;
    for (const QList<double>& list : std::as_const(lists))
        result.append(mean(list));
    return result;
}

// Gives the band's percentage for each window, averaged over the channels. An empty channel list
// means all channels; if none of the named ones exists, each window averages nothing and reads as
// the lower limit or 0, whichever is greater.
QList<double> SpectralReportArd::calcSpecial(EDFReader* reader, const JPeriod* period, const JRange* range,
                                             const QList<QString>& channels, double windowSeconds,
                                             double stepSeconds, double minimum, double maximum)
{
    // The negated comparisons also turn away NaN, which a plain test for 0 or less would let pass.
    if (!reader || !period || !range || !(windowSeconds > 0) || !(stepSeconds > 0))
        return {};
    const double fs = reader->timelineRate();
    // Converting a value that is not finite to an integer is undefined, so these are stopped
    // before the casts below.
    if (!(fs > 0) || !std::isfinite(fs) || !std::isfinite(period->start) || !std::isfinite(period->end))
        return {};
    const QList<QString> names = reader->getChannelNames();
    QList<int> chosen;
    if (channels.isEmpty()) {
        for (int c = 0; c < names.size(); ++c)
            chosen.append(c);
    } else {
        for (const QString& name : channels) {
            const int c = int(names.indexOf(name));
            // A name listed twice is taken once, so it does not weigh double in the mean.
            if (c >= 0 && !chosen.contains(c))
                chosen.append(c);
        }
    }
    const qint64 first = std::max<qint64>(0, qint64(period->start * fs));
    const qint64 last = std::min<qint64>(qint64(period->end * fs), reader->timelineSamples() - 1);
    if (last <= first)
        return {};
    const qint64 window = qint64(windowSeconds * fs);
    // Under 5 Hz a 0.2 s step is less than a sample; a step of none would never move on.
    const qint64 step = std::max<qint64>(1, qint64(stepSeconds * fs));
    // The last start at which a full window still fits. At 250 samples a second a period of 10 to
    // 20 s has first 2500, last 5000, window 1000 and step 50, so starts run from 2500 to 4000 and
    // give 31 windows. A period shorter than the window gives none.
    const qint64 final = last - window;

    // Every window lies inside [first, last): each channel is read once and cut into its windows.
    QList<QList<double>> data;
    for (int c : std::as_const(chosen))
        data.append(reader->getTimelineData(unsigned(c), first, last - first));

    JSpectrumAnalyzer analyser;
    QList<double> result;
    for (qint64 position = first; position <= final; position += step) {
        QList<double> values;
        for (const QList<double>& samples : std::as_const(data)) {
            JRange band{.name = range->name, .from = range->from, .to = range->to};
            // The data begins at first, so the window's position is taken relative to it. The
            // percentage is read only after calcStats() has run for this window.
            analyser.process(samples.mid(position - first, window), fs, {&band});
            analyser.calcStats({&band});
            values.append(limited(band.percent, minimum, maximum));
        }
        result.append(limited(mean(values), minimum, maximum));
    }
    return result;
}
