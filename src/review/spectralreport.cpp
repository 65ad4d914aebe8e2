/*
 * Builds a workbook with one row per period and a block of columns per record. compute() first
 * prepares each record (beats, channel keys, artifact periods, index table) and collects the
 * headings, then walks the periods and appends cells in the same record and column order; cells
 * and headings are matched by position alone. Reasons for absent values gather in m_reasons on the
 * way and become notes at the end. sheets() and write() use what the last compute() left, so it
 * has to run before them. The one m_analyser serves both the artifact search and the band
 * analysis.
 */
#include "review/spectralreport.h"

#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "records/edfreader.h"
#include "review/recordspectralexportsettings.h"
#include "review/spectralreportard.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <cstring>

namespace {

// Limits in Hz. kBands lists them by position in the order of rhythms(), so its third entry is
// theta and its fourth delta; reordering one list without the other would put values under the
// wrong heading.
struct Band
{
    double from;
    double to;
};

// The report's own bands, whatever the studio's rhythm settings say.
constexpr std::array<Band, 5> kBands{{{8, 14}, {14, 35}, {4, 8}, {0.5, 4}, {35, 60}}};

// The index is a position in indexes(): 0 is "PI", 3 is "%", and 8, "ampMax", falls to the default
// branch. A new index needs a case here as well as an entry there and in the options.
double statistic(const JRange& range, int index)
{
    switch (index) {
    case 0: return range.powerIndex;
    case 1: return range.power;
    case 2: return range.sumPower;
    case 3: return range.percent;
    case 4: return range.dominant;
    case 5: return range.sum;
    case 6: return range.avg;
    case 7: return range.amp;
    default: return range.ampMax;
    }
}

QString equipment(EDFReader* reader)
{
    if (!reader || !reader->isFileOpened())
        return {};
    const edf_hdr_struct header = reader->edfHeader();
    // The header field is a fixed-size array, so strnlen stops at its end even when no terminating
    // zero is found in it.
    return QString::fromLatin1(header.equipment, qsizetype(strnlen(header.equipment, sizeof(header.equipment))))
        .trimmed();
}

QList<QVariant> emptyTexts(qsizetype count)
{
    return QList<QVariant>(count, QVariant(QString()));
}

// Looks texts up in the dialog's translation context, so a text changed here has to be changed in
// that context too or it appears untranslated.
QString local(const char* text)
{
    return QCoreApplication::translate("RecordSpectralExportDialog", text);
}

// At most this many periods are named in one note; a long run of windows is counted instead.
constexpr int kNamedPeriods = 12;

} // namespace

SpectralReportOptions SpectralReportOptions::fromSettings(const RecordSpectralExportSettings& s,
                                                          const QStringList& ardHeaders)
{
    SpectralReportOptions o;
    // Both lists are read by position later, so the getters have to stay in the order of rhythms()
    // and indexes().
    o.rhythms = {s.getAlpha(), s.getBeta(), s.getTheta(), s.getDelta(), s.getGamma()};
    o.indexes = {s.getPowerIndex(), s.getPowerSum(), s.getSumQuad(), s.getPercent(), s.getDominant(),
                 s.getSum(),        s.getAvg(),      s.getAmplitude(), s.getMaxAmplitude()};
    o.removeArtifacts = s.getRemoveArtifacts();
    o.joinChannels = s.getJoinChannels();
    o.decimals = s.getDecimals();
    // Settles the table columns once for the run; headings and cells both follow this list, which
    // keeps them the same length.
    o.ardColumns = SpectralReportArd::columns(ardHeaders, s.getExportARDValues(), s.getARDIndexes());
    return o;
}

SpectralReport::SpectralReport(QList<SpectralReportRecord> records, QList<JPeriod> periods, bool betweenAnnotations,
                               SpectralReportOptions options)
    : m_records(std::move(records))
    , m_periods(std::move(periods))
    , m_betweenAnnotations(betweenAnnotations)
    , m_options(std::move(options))
{
}

const QStringList& SpectralReport::rhythms()
{
    static const QStringList list{"α", "β", "θ", "δ", "γ"};
    return list;
}

const QStringList& SpectralReport::indexes()
{
    static const QStringList list{"PI", "P", "SP", "%", "dom", "sum", "avg", "amp", "ampMax"};
    return list;
}

QString SpectralReport::defaultPath(const QString& folder)
{
    return FileUtilities::FolderSlash(folder) + QStringLiteral("SpectralReport.xlsx");
}

// The result has one entry per channel in channel order, because spectralCells() uses the channel
// number as the index into it. Joined keys therefore repeat: "O1", "O2", "Fp1" give "O", "O",
// "Fp".
QStringList SpectralReport::channelKeys(const QList<QString>& channelNames, bool joinChannels)
{
    QStringList keys;
    for (const QString& name : channelNames) {
        if (joinChannels) {
            keys.append(QString(name).remove(QRegularExpression(QStringLiteral("[0-9]"))));
            continue;
        }
        QString key = name;
        // Counts up until the key is unused: a third "O1" finds "O1" and "O1 (2)" taken and
        // becomes "O1 (3)". Checking the finished key also avoids a clash with a channel that
        // already bears such a name.
        for (int n = 2; keys.contains(key); ++n)
            key = name + QStringLiteral(" (%1)").arg(n);
        keys.append(key);
    }
    return keys;
}

QStringList SpectralReport::eegHeaders(const QList<QString>& channelNames, const SpectralReportOptions& options)
{
    QStringList keys = channelKeys(channelNames, options.joinChannels);
    // Keeps the first occurrence of each key, the same order in which spectralCells() opens its
    // groups. Without it joined channels would get a heading each but only one set of cells.
    keys.removeDuplicates();
    QStringList headers;
    for (const QString& key : std::as_const(keys)) {
        // The nesting is key, then rhythm, then index, and spectralCells() has to repeat it
        // exactly. One key with three rhythms and three indexes chosen gives nine headings, such
        // as "O1_α_PI", "O1_α_%", "O1_α_amp", "O1_β_PI".
        for (int r = 0; r < rhythms().size(); ++r) {
            if (!options.rhythms.value(r))
                continue;
            for (int i = 0; i < indexes().size(); ++i) {
                if (options.indexes.value(i))
                    headers.append(key + QLatin1Char('_') + rhythms().at(r) + QLatin1Char('_') + indexes().at(i));
            }
        }
    }
    return headers;
}

QList<double> SpectralReport::beatTimes(const QString& record)
{
    QFile file(record + QStringLiteral(".settings"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString data = TextHelper::textBetween(QString::fromUtf8(file.readAll()), QStringLiteral("<RRData>"),
                                                 QStringLiteral("</RRData>"), Qt::CaseInsensitive);
    QList<double> beats;
    // The file holds milliseconds, one beat a line: "10500" becomes 10.5 s. A line that is not a
    // number reads as 0.
    for (const QString& part : TextHelper::splitAndTrim(data, QStringLiteral("\n")))
        beats.append(part.toDouble() / 1000.0);
    return beats;
}

// Averages the accepted intervals first and inverts afterwards: beats at 10.0, 10.8 and 11.6 s
// give two intervals of 0.8 s, and 60 / 0.8 is 75 beats per minute. The beats have to be in
// ascending order, since the loop stops at the first one past the end.
double SpectralReport::heartRate(const QList<double>& beats, const JPeriod& period)
{
    double previous = -1.0;
    double sum = 0;
    int count = 0;
    for (double t : beats) {
        if (t > period.end)
            break;
        // Skipped beats do not become the previous one, so an interval that reaches in from before
        // the period is not counted.
        if (t < period.start)
            continue;
        const double d = t - previous;
        // The start value -1 marks that no beat has been seen yet. The limits are exclusive, so an
        // interval of exactly 2 s is left out.
        if (previous > 0 && d > 0.4 && d < 2.0) {
            sum += d;
            ++count;
        }
        // Moves on even when the interval was rejected: after a pause of 3 s the next interval is
        // measured from the beat that ended the pause.
        previous = t;
    }
    return count > 0 ? 60.0 / (sum / count) : 0.0;
}

double SpectralReport::finish(double value, int decimals)
{
    if (!std::isfinite(value))
        return 0;
    if (decimals < 0)
        return value;
    // With 2 decimals 0.125 is scaled to 12.5, rounded to 13 and returned as 0.13; -0.125 gives
    // -0.13.
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // From 2^52 on a double holds no fraction to round, and scaling it could overflow to infinity.
    if (!(std::abs(scaled) < 4503599627370496.0))
        return value;
    return std::round(scaled) / scale;
}

QString SpectralReport::kindNote(const QString& kind, bool readable)
{
    // Tested before the kind, so an unreadable record gets this reason whatever its kind says.
    if (!readable)
        return local("The record cannot be read");
    if (kind == QLatin1String("EEG") || kind == QLatin1String("ECG"))
        return {};
    if (kind == QLatin1String("EMG"))
        return local("An EMG record: the report takes EEG and ECG records only");
    return local("No channel is named \"O1\" or \"Fp1\" (EEG) or \"ECG\": the record takes no part in the report");
}

// The index counts from 0 and is shown from 1, so index 0 appears as period 1.
QString SpectralReport::periodText(const JPeriod& period, int index)
{
    return QStringLiteral("%1 (%2 → %3)")
        .arg(index + 1)
        .arg(TextHelper::TimeToText(period.start, true), TextHelper::TimeToText(period.end, true));
}

// The sheet's texts are fixed and do not pass through local(). The band limits in them repeat
// kBands by hand, so a change there has to be made here too.
XLSXHelper::Rows SpectralReport::definitionRows()
{
    return {
        {QStringLiteral("Ритмы:")},
        {QStringLiteral("α"), QStringLiteral("Альфа-ритм (8-14 Гц)")},
        {QStringLiteral("β"), QStringLiteral("Бета-ритм (14-35 Гц)")},
        {QStringLiteral("θ"), QStringLiteral("Тета-ритм (4-8 Гц)")},
        {QStringLiteral("δ"), QStringLiteral("Дельта-ритм (0.5-4 Гц)")},
        {QStringLiteral("γ"), QStringLiteral("Гамма-ритм (35-60 Гц)")},
        {QString()},
        {QStringLiteral("ЭЭГ индексы:")},
        {QStringLiteral("PI"), QStringLiteral("Отн. индекс мощности, % (Power Index) - Отношение площади под "
                                              "соответствующим участком спектрограммы к суммарной площади всей "
                                              "спектрограммы, умноженное на 100%")},
        {QStringLiteral("P"), QStringLiteral("Мощность, мкВ²/Гц (Power) - Сумма всех значений (в квадрате) спектра в "
                                             "частотном диапазоне ритма, деленная на диапазон ритма")},
        {QStringLiteral("SP"), QStringLiteral("Сумм. мощность, мкВ² (Sum of Power) - Сумма всех значений (в "
                                              "квадрате) спектра в частотном диапазоне ритма")},
        {QStringLiteral("%"), QStringLiteral("Доля, % - Сумма дискретов спектрограммы для частотного диапазона "
                                             "ритма, делённая на сумму всех дискретов спектрограммы и умноженная "
                                             "на 100%")},
        {QStringLiteral("dom"), QStringLiteral("Доминирующая частота, Гц - Значение частоты с наибольшей амплитудой "
                                               "спектра в частотном диапазоне ритма (пиковая амплитуда)")},
        {QStringLiteral("avg"), QStringLiteral("Среднее, мкВ -  Среднее значение спектра")},
        {QStringLiteral("sum"), QStringLiteral("Сумма, мкВ - Cумма всех значений спектра в частотном диапазоне ритма")},
        {QStringLiteral("amp"), QStringLiteral("Амплитуда, мкВ - Aмплитуда сигнала (средневзвешенная) в частотном "
                                               "диапазоне ритма")},
        {QStringLiteral("ampMax"), QStringLiteral("Макс. амплитуда, мкВ - Наибольшее значение амплитуды сигнала в "
                                                  "частотном диапазоне ритма")},
    };
}

// Has to agree with the advance() calls in compute(), or progress ends short of the total or
// beyond it. Ten periods and two EEG records of 19 channels make 48 steps with artifact removal
// on, and 10 with it off.
int SpectralReport::steps() const
{
    int steps = int(m_periods.size());
    if (m_options.removeArtifacts) {
        for (const SpectralReportRecord& record : m_records) {
            if (record.kind == QLatin1String("EEG") && record.reader)
                steps += int(record.reader->getChannelNames().size());
        }
    }
    return steps;
}

// Runs in two passes, records first and periods second, because the headings and the per-record
// state must be complete before a row can be filled. An early return on cancel skips
// collectNotes(), so the notes stay empty.
bool SpectralReport::compute(const Progress& progress, const std::atomic_bool* cancel)
{
    auto cancelled = [cancel]() { return cancel && cancel->load(); };
    int done = 0;
    auto advance = [&]() {
        if (progress)
            progress(++done);
    };

    m_rows.clear();
    m_notes.clear();
    // Sized before the first note, since note() indexes this list by record. Assigning new lists
    // also drops the state of an earlier run, so compute() can be called again.
    m_reasons = QList<QList<QPair<QString, QList<int>>>>(m_records.size());
    m_state = QList<RecordState>(m_records.size());
    QList<QVariant> names;
    if (m_betweenAnnotations)
        names.append(QStringLiteral("Название"));
    // "Начало, c" ends in a Latin c, as the report has always written it.
    names << QStringLiteral("Начало, c") << QStringLiteral("Конец, с") << QStringLiteral("Длительность, с");
    // The number of leading period columns, 4 with names and 3 without; the first record's block
    // starts right after them.
    const qsizetype fixed = names.size();
    QList<QVariant> patients, equipments;

    for (int i = 0; i < m_records.size(); ++i) {
        const SpectralReportRecord& record = m_records.at(i);
        // The reference stays valid through the loop body because m_state is not resized after
        // this point.
        RecordState& state = m_state[i];
        EDFReader* reader = record.reader;
        const QString kind = kindNote(record.kind, reader && reader->isFileOpened());
        if (!kind.isEmpty())
            note(i, kind, -1);
        if (!reader)
            continue;
        if (record.kind == QLatin1String("ECG")) {
            names.append(QCoreApplication::translate("RecordSpectralExportDialog", "ЧСС, уд./мин"));
            state.beats = beatTimes(record.path);
            if (state.beats.isEmpty())
                note(i, local("No R peaks: the record's HRV settings file is missing or holds none, so the heart "
                              "rate is 0"), -1);
        } else if (record.kind == QLatin1String("EEG")) {
            const QList<QString> channels = reader->getChannelNames();
            // Keys and headings come from the same channel list and the same join option, which is
            // what ties cells to columns later.
            state.keys = channelKeys(channels, m_options.joinChannels);
            for (const QString& header : eegHeaders(channels, m_options))
                names.append(header);
            for (const QString& column : std::as_const(m_options.ardColumns))
                names.append(column);
            state.artifacts = QList<QList<JPeriod>>(channels.size());
            if (m_options.removeArtifacts) {
                for (int c = 0; c < channels.size(); ++c) {
                    // Checked between channels, so a cancel takes effect once the channel in work
                    // is finished.
                    if (cancelled())
                        return false;
                    // Searches the whole record from sample 0, not period by period, so one search
                    // per channel serves all the periods.
                    state.artifacts[c] = m_analyser.calcEEGArtifacts(
                        reader->getTimelineData(unsigned(c), 0, reader->timelineSamples()), reader->timelineRate());
                    advance();
                }
            }
            // The table is read once here and then queried for each period.
            if (!m_options.ardColumns.isEmpty())
                state.ard = std::make_shared<SpectralReportArd>(record.path, m_options.ardColumns);
        } else {
            // Such a record gets no headings, and the period loop below has no branch for it
            // either, so the columns of later records do not shift.
            continue;
        }
        // Above the first column of the record's block; empty texts everywhere else.
        auto place = [&](QList<QVariant>& row, const QString& text) {
            // Runs after the record's headings were added, so the row is filled up to
            // names.size(). With 4 fixed columns and an ECG block of one, the text lands in the
            // fifth cell; the next record's text then starts in the sixth.
            if (row.size() < fixed)
                row.append(emptyTexts(fixed - row.size()));
            row.append(text);
            if (row.size() < names.size())
                row.append(emptyTexts(names.size() - row.size()));
        };
        place(patients, reader->patientInfo().name);
        place(equipments, equipment(reader));
    }
    // Three heading rows come before the data: patient and equipment above the first column of
    // each block, then the column names.
    m_rows << patients << equipments << names;

    for (int p = 0; p < m_periods.size(); ++p) {
        const JPeriod& period = m_periods.at(p);
        QList<QVariant> row;
        if (m_betweenAnnotations)
            row.append(period.name);
        row << period.start << period.end << period.end - period.start;
        for (int i = 0; i < m_records.size(); ++i) {
            // Checked before each record, so a cancelled row is never appended half filled.
            if (cancelled())
                return false;
            const SpectralReportRecord& record = m_records.at(i);
            if (!record.reader)
                continue;
            if (record.kind == QLatin1String("ECG")) {
                const QList<double>& beats = m_state.at(i).beats;
                const double rate = heartRate(beats, period);
                // With no beats at all the whole record was already noted above, so only a period
                // that fails on its own is noted here.
                if (rate == 0 && !beats.isEmpty())
                    note(i, local("No RR interval of 0.4 to 2 s within the period, so the heart rate is 0"), p);
                row.append(finish(rate, m_options.decimals));
            } else if (record.kind == QLatin1String("EEG")) {
                bool empty = false;
                QStringList artifact;
                // The returned cells are appended one by one, so the row stays flat.
                row.append(spectralCells(i, period, &empty, &artifact));
                // The order matters: a period without samples is reported as such and not as
                // artifact. After that, 19 artifact channels out of 19 keys mean the whole period
                // is lost, while 2 of 19 are listed by name.
                if (empty)
                    note(i, local("The period holds no samples of the record, so its cells are 0"), p);
                else if (!artifact.isEmpty() && artifact.size() == m_state.at(i).keys.size())
                    note(i, local("Every channel is artifact throughout the period, so its cells are 0 (with "
                                  "\"Remove artifacts\" off the period is analysed as it is)"), p);
                else if (!artifact.isEmpty())
                    note(i, local("Channels %1 are artifact throughout the period and give no values")
                                .arg(artifact.join(QStringLiteral(", "))), p);
                if (const auto& ard = m_state.at(i).ard) {
                    // Returns one value per chosen column, a 0 where nothing was found, so the row
                    // keeps its width.
                    for (double v : ard->values(record.reader, period))
                        row.append(finish(v, m_options.decimals));
                }
            }
        }
        m_rows.append(row);
        advance();
    }
    collectNotes();
    // Also false when the cancel came during the last row, although the rows are complete by then.
    return !cancelled();
}

// Periods with the same reason share one entry, so a fault repeated over a hundred periods becomes
// one note. The reason text itself is the key, so texts that differ, as with other channel names,
// stay apart.
void SpectralReport::note(int record, const QString& reason, int period)
{
    QList<QPair<QString, QList<int>>>& reasons = m_reasons[record];
    for (auto& entry : reasons) {
        if (entry.first == reason) {
            entry.second.append(period);
            return;
        }
    }
    reasons.append({reason, {period}});
}

void SpectralReport::collectNotes()
{
    m_notes.clear();
    for (int i = 0; i < m_reasons.size(); ++i) {
        const QString name = QFileInfo(m_records.at(i).path).fileName();
        for (const auto& [reason, periods] : std::as_const(m_reasons.at(i))) {
            QString which;
            // A -1 stands for the whole record and must be caught here, because below the numbers
            // are used as positions in m_periods.
            if (periods.contains(-1) || periods.size() == m_periods.size()) {
                which = local("every period");
            } else {
                QStringList named;
                for (int k = 0; k < periods.size() && k < kNamedPeriods; ++k)
                    named.append(periodText(m_periods.at(periods.at(k)), periods.at(k)));
                which = named.join(QStringLiteral(", "));
                // For 15 periods the first 12 are named and "and 3 more" follows.
                if (periods.size() > kNamedPeriods)
                    which += QLatin1Char(' ') + local("and %1 more").arg(periods.size() - kNamedPeriods);
            }
            m_notes.append({name, which, reason});
        }
    }
}

// Analyses the period channel by channel, then averages the channels that share a key. Cells are
// returned for each key and each chosen rhythm and index, even when a key has nothing to average,
// so the row matches eegHeaders().
QList<QVariant> SpectralReport::spectralCells(int record, const JPeriod& period, bool* empty, QStringList* artifact)
{
    EDFReader* reader = m_records.at(record).reader;
    const RecordState& state = m_state.at(record);
    // every signal on the record's one time axis, whatever its own rate
    const double fs = reader->timelineRate();
    // At 250 samples a second a period from 2 to 4.5 s starts at sample 500 and has 625 samples. A
    // count of 0 or less skips the read and leaves the samples empty.
    const qint64 first = qint64(period.start * fs);
    const qint64 count = qint64(period.end * fs - period.start * fs);

    // Groups in the order of their first channel, each with the five bands of each of its channels that had
    // samples left to analyse: a channel that was artifact all through gives nothing, not zeros to average.
    QStringList keys;
    QList<QList<std::array<JRange, 5>>> groups;
    const QList<QString> channels = reader->getChannelNames();
    for (int c = 0; c < state.keys.size(); ++c) {
        const QList<double> samples = count > 0 ? reader->getTimelineData(unsigned(c), first, count) : QList<double>();
        std::array<JRange, 5> bands;
        QList<JRange*> pointers;
        for (int b = 0; b < 5; ++b) {
            bands[b].name = rhythms().at(b);
            bands[b].from = kBands[b].from;
            bands[b].to = kBands[b].to;
            pointers.append(&bands[b]);
        }
        // The samples begin at the period while the artifact search began at the record's start,
        // so the period's start goes along to line the two up.
        m_analyser.processWithArtifacts(samples, fs, state.artifacts.value(c), pointers, period.start);
        // Has to be read before the reset below. An empty spectrum counts as artifact only if
        // there were samples and the channel has artifact periods; a period without samples still
        // counts as analysed and yields its zeros.
        const bool analysed =
            samples.isEmpty() || state.artifacts.value(c).isEmpty() || !m_analyser.getSpectrum().isEmpty();
        m_analyser.calcStats(pointers);
        // The analyser keeps the band list; these bands end here.
        m_analyser.process({}, fs, {});
        // Only the computed figures are needed from here on, so the signals are dropped before the
        // bands are copied into a group.
        for (JRange& band : bands)
            band.signal.clear();
        qsizetype g = keys.indexOf(state.keys.at(c));
        // The group is opened even if this channel turns out to be all artifact; without it the
        // key's cells would be missing and later values would slide to the left.
        if (g < 0) {
            keys.append(state.keys.at(c));
            groups.append(QList<std::array<JRange, 5>>());
            g = groups.size() - 1;
        }
        if (analysed)
            groups[g].append(bands);
        else if (artifact)
            artifact->append(channels.value(c));
    }
    // The reader fills a gap between records, and a stretch past the last one, with zeros: a period that no
    // record reaches into holds nothing.
    if (empty)
        *empty = !reader->timelineHoldsData(first, count);

    QList<QVariant> cells;
    for (const QList<std::array<JRange, 5>>& group : std::as_const(groups)) {
        for (int r = 0; r < 5; ++r) {
            if (!m_options.rhythms.value(r))
                continue;
            for (int i = 0; i < indexes().size(); ++i) {
                if (!m_options.indexes.value(i))
                    continue;
                // Rounding comes after averaging: channels with 4 and 6 give 5. A channel left out
                // as artifact does not count in the divisor, so 4 alone stays 4 and is not halved.
                double sum = 0;
                for (const std::array<JRange, 5>& bands : group)
                    sum += statistic(bands[r], i);
                cells.append(finish(group.isEmpty() ? 0.0 : sum / double(group.size()), m_options.decimals));
            }
        }
    }
    return cells;
}

// Takes the rows as they stand; before compute() the data sheet has no rows.
XLSXHelper::NamedTables SpectralReport::sheets() const
{
    XLSXHelper::NamedTables tables{{QStringLiteral("Данные"), m_rows}, {QStringLiteral("Определения"), definitionRows()}};
    if (m_notes.isEmpty())
        return tables;
    XLSXHelper::Rows notes{{local("Record"), local("Periods"), local("Why there are no values")}};
    for (const SpectralReportNote& n : m_notes)
        notes.append({n.record, n.periods, n.reason});
    tables.append({QStringLiteral("Примечания"), notes});
    return tables;
}

bool SpectralReport::write(const QString& path) const
{
    return XLSXHelper::dataToXLSX(sheets(), path);
}
