/*
 * Turns the results of an experiment into a workbook sheet with charts, a sheet of the whole
 * record's intervals, or CSV text. onExport and exportCSV share one column layout: rhythm from
 * column 1, indices from 4, histogram from 8 and spectrum from 11, with rhythmRows supplying the
 * rhythm for both. Nothing is calculated from the signal here, so the peaks and results have to be
 * in place before an export. For a sheet, the name is made valid and unique first, then the sheet
 * is added and selected, and only then are cells written.
 */
#include "ecg/experiment.h"

#include "core/xlsxchart.h"
#include "core/xlsxdocument.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QMetaEnum>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The key is both the lookup text and the fallback: without a translation in the "Experiment"
// context, translate returns the key itself.
QString experimentText(const char* key)
{
    return QCoreApplication::translate("Experiment", key);
}

QString unitText()
{
    return QCoreApplication::translate("DimensionRR", Experiment::DATA_DIMENSION == TarvelleCommon::BPM ? "BPM" : "MS");
}

QString millisecondText()
{
    static const QString text = QCoreApplication::translate("DimensionRR", "MS");
    return text;
}

// A beat time in whole milliseconds: truncated, but not below a whole millisecond that the sum of sample
// steps misses by a rounding error (4 ms steps make 32724 ms, never 32723.999...).
qint64 wholeMilliseconds(double ms)
{
    // The nudge points away from zero on both sides: 32723.9999999 becomes 32724 and -3.9999999
    // becomes -4, while 32723.5 still gives 32723.
    return qint64(std::trunc(ms + (ms < 0 ? -1e-6 : 1e-6)));
}

// A sheet name the workbook takes as it is and that no earlier sheet of the export holds: sheets with one name
// would merge, and spreadsheet programs refuse names over 31 characters or with []:*?/\ in them.
QString uniqueSheetName(XLSXDocument* document, const QString& wanted)
{
    const QString base = XLSXDocument::validSheetName(wanted);
    const QStringList names = document->sheetNames();
    // Case is ignored because spreadsheet programs treat "Data" and "data" as the same sheet name.
    auto taken = [&names](const QString& name) {
        for (const QString& n : names)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // An empty base is never used as it is; it falls through to the numbered names.
    if (!base.isEmpty() && !taken(base))
        return base;
    for (int k = 2;; ++k) {
        const QString tag = QStringLiteral(" (%1)").arg(k);
        // The base is shortened before the tag goes on, so the number survives the limit of 31: "
        // (2)" takes 4 characters and leaves 27 for the base, " (10)" leaves 26.
        const QString name = XLSXDocument::validSheetName(base.left(31 - tag.size()) + tag);
        if (!taken(name))
            return name;
    }
}

} // namespace

// Gives each positive visualized value a start, an end and a length in milliseconds. Positions
// come from the peaks where the beat of a value is known; otherwise each row starts where the last
// one ended.
QList<Experiment::RhythmRow> Experiment::rhythmRows() const
{
    QList<RhythmRow> rows;
    // The beat list is trusted only if it pairs one to one with the values; otherwise beat is -1
    // for each row.
    const bool beats = m_results.rrVisualizedBeats.size() == m_results.rrVisualized.size();
    // A series set by hand, without its beats, is laid end to end from the segment's first beat.
    double start = 0.0;
    if (!beats && !m_peaks.isEmpty())
        start = m_peaks[std::clamp(getSegmentOffset(), 0, int(m_peaks.size()) - 1)];
    for (qsizetype k = 0; k < m_results.rrVisualized.size(); ++k) {
        const float v = m_results.rrVisualized[k];
        if (v <= 0)
            continue;
        const int beat = beats ? m_results.rrVisualizedBeats[k] : -1;
        // A value of one beat is its interval as the record holds it; converted back from whole beats per
        // minute it could be off by 14 ms. A smoothed value belongs to no single beat and is converted.
        const bool own = m_rhythmogrammMode != Smoothened && beat >= 0 && beat < m_results.rrIntervals.size();
        // The absolute value keeps the row length from being negative when the stored interval is.
        const float rr = own ? float(std::abs(m_results.rrIntervals[beat]))
                             : TarvelleCommon::convert(v, DATA_DIMENSION, TarvelleCommon::MS);
        if (beat >= 0 && beat < m_peaks.size())
            start = m_peaks[beat];
        // The next peak closes the row; after the last peak the length does. With peaks at 1000
        // and 1800, beat 0 ends at 1800, and beat 1 with an interval of 790 ends at 2590.
        const double end = beat >= 0 && beat + 1 < m_peaks.size() ? m_peaks[beat + 1] : start + double(rr);
        rows.append(RhythmRow{start, end, rr});
        start = end;
    }
    return rows;
}

QString Experiment::recordName() const
{
    QString name = QFileInfo(getFilepath()).fileName();
    return name.replace(FILE_EXTENSION_WITH_EDF, QString());
}

QString Experiment::segmentSuffix() const
{
    // A single segment needs no number to tell it apart.
    if (m_segments.size() == 1)
        return QString();
    // Segments are counted from 0 inside and from 1 in the name. The key is the Cyrillic letter,
    // not a Latin O or a zero, and the lookup needs exactly that character.
    return QStringLiteral(" ") + experimentText("\u041E") + QString::number(m_currentSegment + 1);
}

// Joins person, date or record name, and segment suffix with "|", leaving out empty parts. The
// result may still be too long or already in use; uniqueSheetName settles that.
QString Experiment::sheetName(TarvelleCommon::ExportListNameFormat nameFormat) const
{
    const QString suffix = segmentSuffix();
    QString date;
    if (nameFormat == TarvelleCommon::ExportList_Filename) {
        date = recordName();
    } else {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        QString record = getFilepath();
        if (record.endsWith(FILE_EXTENSION))
            record.chop(FILE_EXTENSION.size());
        const QFileInfo info(record);
        // The creation time can be invalid even for an existing file, as not every file system
        // keeps one; the name is tried next.
        const QDateTime created = info.exists() ? info.birthTime() : QDateTime();
        const QString name = recordName();
        if (created.isValid() && created.date().year() != 0) {
            const QDateTime local = created.toLocalTime();
            year = local.date().year();
            month = local.date().month();
            day = local.date().day();
            hour = local.time().hour();
            minute = local.time().minute();
        } else if (name.count(u'.') >= 5 && name.contains(u'-')) {
            const QStringList pieces = name.split(QRegularExpression(QStringLiteral("[.-]")), Qt::SkipEmptyParts);
            if (pieces.size() >= 5) {
                year = pieces[0].toInt();
                month = pieces[1].toInt();
                day = pieces[2].toInt();
                hour = pieces[3].toInt();
                minute = pieces[4].toInt();
            }
        }
        auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        // A dot parts hour and minute because a sheet name cannot hold a colon.
        date = two(year % 100) + u'.' + two(month) + u'.' + two(day) + u' ' + two(hour) + u'.' + two(minute);
    }
    QString person = nameFormat == TarvelleCommon::ExportList_Name_DateTime ? getPatientName() : QString();
    // 28 characters plus two "|" stay below the limit of 31. The date "24.03.05 14.07" has 14 and
    // a suffix of 3 leaves 11 for the person. The room can be negative beside a long record name,
    // and left() with a negative count would return the whole string, hence the max with 0.
    const int room = 28 - int(date.size()) - int(suffix.size());
    if (person.size() > room)
        person = person.left(std::max(0, room));
    QStringList parts;
    if (!person.isEmpty())
        parts.append(person);
    parts.append(date);
    if (!suffix.isEmpty())
        parts.append(suffix);
    return parts.join(u'|');
}

// Writes the current results to a new sheet and returns the last row used by the index block in
// columns 4 to 6, or 0 without a document.
int Experiment::onExport(XLSXDocument* document, TarvelleCommon::ExportListNameFormat nameFormat)
{
    if (!document)
        return 0;
    const QString sheet = uniqueSheetName(document, sheetName(nameFormat));
    document->addSheet(sheet);
    document->selectSheet(sheet);

    // Rhythmogram rows, each at the time of the beat its interval starts at, to the millisecond.
    const QList<RhythmRow> rows = rhythmRows();
    const QMap<qint64, QString> annotations = edfAnnotations();
    auto next = annotations.begin();
    int r = 2;
    bool labelled = false;
    for (const RhythmRow& row : rows) {
        document->write(r, 1, wholeMilliseconds(row.start));
        document->write(r, 2, int(std::trunc(row.rr)));
        // The iterator only moves forward, which relies on the rows being in time order, as the
        // map's keys are.
        while (next != annotations.end() && double(next.key()) < row.start)
            ++next; // earlier annotations are never written
        // Both ends count. For a row from 1000 to 1800, annotations at 1200 and 1800 both fall
        // here, and the cell keeps the later one.
        while (next != annotations.end() && double(next.key()) <= row.end) {
            document->write(r, 3, next.value());
            labelled = true;
            ++next;
        }
        ++r;
    }
    const int lastRhythmRow = r - 1;
    if (labelled)
        document->write(1, 3, QCoreApplication::translate("Generic", "Label"));
    document->write(1, 1, experimentText("RR_TS"));
    document->write(1, 2, experimentText("RR_raw"));

    // Index rows; those without a finite value are left out.
    document->write(1, 4, experimentText("params"));
    // m is the next free row. Three finite indices fill rows 2 to 4, so m is 5, the patient goes
    // to rows 7 and 8, and a note to row 9.
    int m = 2;
    for (const Stat& s : m_results.stats) {
        if (!std::isfinite(s.value))
            continue;
        document->write(m, 4, s.name);
        document->write(m, 5, double(s.value));
        document->write(m, 6, s.unit);
        ++m;
    }
    document->write(m + 2, 4, QCoreApplication::translate("Generic", "PatientName"));
    document->write(m + 2, 5, getPatientName());
    document->write(m + 3, 4, QCoreApplication::translate("Generic", "PatientComment"));
    document->write(m + 3, 5, getPatientComment());
    int lastIndexRow = m + 3;
    // Indices of what is left after most of the record was noise need saying beside them.
    if (const QString note = noiseNote(); !note.isEmpty()) {
        lastIndexRow = m + 4;
        document->write(lastIndexRow, 4, experimentText("Note"));
        document->write(lastIndexRow, 5, note);
    }

    // Histogram.
    document->write(1, 8, experimentText("Deviation"));
    document->write(2, 8, unitText());
    document->write(2, 9, experimentText("values"));
    int h = 3;
    for (auto it = m_results.deviations.begin(); it != m_results.deviations.end(); ++it, ++h) {
        document->write(h, 8, it.key());
        document->write(h, 9, it.value());
    }
    // Stays 2 when there are no deviations, which is how the chart below knows to leave itself
    // out.
    const int lastHistogramRow = h - 1;

    // Spectrum.
    document->write(1, 11, experimentText("Spectrum"));
    document->write(2, 11, experimentText("Frequency"));
    document->write(2, 12, experimentText("Values"));
    int f = 3;
    for (qsizetype j = 0; j < m_results.frequencies.size(); ++j) {
        // A frequency without a spectrum value gets NaN, so the finite check below drops it
        // instead of reading past the end.
        const float value = j < m_results.spectrum.size() ? m_results.spectrum[j] : std::numeric_limits<float>::quiet_NaN();
        if (!std::isfinite(m_results.frequencies[j]) || !std::isfinite(value))
            continue;
        document->write(f, 11, double(m_results.frequencies[j]));
        document->write(f, 12, double(value));
        ++f;
    }
    const int lastSpectrumRow = f - 1;

    const QSize size(700, 300);
    // True from three rhythm rows on, as the first one is in row 2.
    if (lastRhythmRow - 1 > 2) {
        XLSXChart* chart = document->insertChart(0, 13, size);
        chart->setChartType(XLSXChart::BarChart);
        chart->addSeries(XLSXCellRange::fromText(QStringLiteral("B2:B%1").arg(lastRhythmRow)), sheet, false, false, false);
        chart->setChartTitle(experimentText("Intervallogramm") + QStringLiteral(", ") + millisecondText());
    }
    if (lastHistogramRow >= 3) {
        XLSXChart* chart = document->insertChart(17, 13, size);
        chart->setChartType(XLSXChart::BarChart);
        chart->addSeries(XLSXCellRange{3, 8, lastHistogramRow, 9}, sheet, false, true, true);
        chart->setChartTitle(experimentText("Deviation") + QStringLiteral(", ") + unitText());
    }
    // The size counts frequencies before filtering, so the second test is needed too: if none was
    // finite, the range would end above its first row.
    if (m_results.frequencies.size() > 2 && lastSpectrumRow >= 3) {
        XLSXChart* chart = document->insertChart(34, 13, size);
        chart->setChartType(XLSXChart::BarChart);
        chart->addSeries(XLSXCellRange{3, 11, lastSpectrumRow, 12}, sheet, false, true, true);
        chart->setChartTitle(experimentText("Spectrum"));
    }
    // Comes last because the widths depend on the cells already written.
    document->autosizeColumnWidth();
    return lastIndexRow;
}

// Lists the beats of the whole record, not just the visualized values, with integer heart rates:
// 806 ms gives 74.
void Experiment::onExportAllRR(XLSXDocument* document)
{
    if (!document)
        return;
    // One sheet per call: the records of one export each get their own.
    const QString sheet = uniqueSheetName(document, QStringLiteral("Data"));
    document->addSheet(sheet);
    document->selectSheet(sheet);
    document->write(1, 1, QStringLiteral("T, ms"));
    document->write(1, 2, QStringLiteral("RR, ms"));
    document->write(1, 3, QStringLiteral("ЧСС, уд./мин"));
    document->write(1, 4, QStringLiteral("Метка"));
    if (const QString note = noiseNote(); !note.isEmpty()) {
        document->write(1, 6, experimentText("Note"));
        document->write(2, 6, note);
    }
    const QMap<qint64, QString> annotations = edfAnnotations();
    auto next = annotations.begin();
    // The shorter list sets the count, so each row has both a peak and an interval.
    const int n = int(std::min(m_peaks.size(), m_results.rrIntervals.size()));
    for (int i = 0; i < n; ++i) {
        const int row = i + 2;
        const qint64 t = wholeMilliseconds(m_peaks[i]);
        const int interval = m_results.rrIntervals[i];
        document->write(row, 1, t);
        document->write(row, 2, interval);
        // An interval of 0 ms has no heart rate: the cell stays empty.
        if (interval != 0)
            document->write(row, 3, 60000 / interval);
        // An annotation goes to the first beat at or after it: with beats at 1000 and 1800, one at
        // 1200 lands in the row of 1800. onExport would put it in the row starting at 1000.
        while (next != annotations.end() && next.key() <= t) {
            document->write(row, 4, next.value());
            ++next;
        }
    }
    document->autosizeColumnWidth();
}

// Fills a table of text cells first, since the blocks stand side by side but CSV is written line
// by line.
QString Experiment::exportCSV(const QString& separator, const QString& lineEnd)
{
    // The 4 extra rows hold the headings and the note, which lies at most 3 rows beyond the number
    // of indices.
    const int rows = int(std::max({m_results.rrVisualized.size(), m_results.frequencies.size(), m_results.stats.size()})) + 4;
    QList<QStringList> table(rows, QStringList(13, QString()));
    // Rows and columns count from 1 as in the workbook. A row outside the table is ignored; the
    // column has to be within 1 to 13.
    auto put = [&table, rows](int row, int column, const QString& text) {
        if (row >= 1 && row <= rows)
            table[row - 1][column - 1] = text;
    };
    auto number = [](double v, int decimals) { return QString::number(v, 'f', decimals); };

    // Times from the first row's beat.
    const QList<RhythmRow> rhythm = rhythmRows();
    int r = 2;
    for (const RhythmRow& row : rhythm) {
        // Subtracts before truncating: starts of 5000 and 5800 become 0 and 800.
        put(r, 1, QString::number(wholeMilliseconds(row.start - rhythm.first().start)));
        put(r, 2, number(row.rr, 0));
        ++r;
    }
    put(1, 1, experimentText("RR_TS"));
    put(1, 2, experimentText("RR_raw"));
    put(1, 4, experimentText("params"));
    int m = 2;
    for (const Stat& s : m_results.stats) {
        if (!std::isfinite(s.value))
            continue;
        put(m, 4, s.name);
        put(m, 5, number(s.value, 2));
        put(m, 6, s.unit);
        ++m;
    }
    if (const QString note = noiseNote(); !note.isEmpty()) {
        put(m + 1, 4, experimentText("Note"));
        // A separator inside the note would split it into two cells: with ";" as separator, each
        // ";" in the note becomes a comma.
        put(m + 1, 5, QString(note).replace(separator, QStringLiteral(",")));
    }
    put(1, 8, experimentText("Deviation"));
    put(2, 8, unitText());
    put(2, 9, experimentText("values"));
    int h = 3;
    for (auto it = m_results.deviations.begin(); it != m_results.deviations.end(); ++it, ++h) {
        put(h, 8, QString::number(it.key()));
        put(h, 9, QString::number(it.value()));
    }
    put(1, 11, experimentText("Spectrum"));
    put(2, 11, experimentText("Frequency"));
    put(2, 12, experimentText("Values"));
    int f = 3;
    for (qsizetype j = 0; j < m_results.frequencies.size(); ++j) {
        const float value = j < m_results.spectrum.size() ? m_results.spectrum[j] : std::numeric_limits<float>::quiet_NaN();
        if (!std::isfinite(m_results.frequencies[j]) || !std::isfinite(value))
            continue;
        put(f, 11, number(m_results.frequencies[j], 4));
        put(f, 12, number(value, 2));
        ++f;
    }

    QString name = QFileInfo(getFilepath()).fileName();
    // The suffix takes the place of the extension, so a record with one segment just loses the
    // extension.
    name.replace(FILE_EXTENSION_WITH_EDF, segmentSuffix());
    QString out = name + lineEnd;
    // Empty cells are joined too, so each table line has 12 separators of its own and the columns
    // stay aligned.
    for (const QStringList& row : table)
        out += row.join(separator) + lineEnd;
    return out;
}
