/*
 * Turns the experiments on show into spreadsheet or CSV files of their RR intervals. Both exports
 * take the same path: propose a name, let the user choose a target, walk through m_segments, make
 * each segment current and recalculate it, collect the result, then write and open it. exportRR
 * works segment by segment and puts an overall table first when there is more than one record or
 * segment, while exportAllRR makes one export call per record. The helpers that read the first
 * experiment rely on both exports returning early on an empty list.
 */
#include "ecgreview/multiecgviewer.h"

#include "core/apphelper.h"
#include "core/fileutilities.h"
#include "core/xlsxdocument.h"
#include "ecg/experiment.h"
#include "ecgreview/ecgreviewlog.h"
#include "records/edfdataprovider.h"
#include "shell/exportfolders.h"
#include "shell/ui/studioprompts.h"
#include "widgets/xlsxtablehelper.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QTableWidget>

#include <algorithm>

namespace {

// Shared by the table, the segments and the definitions, so that all parts of one CSV text split
// into fields and lines alike.
const QString ColumnSeparator = QStringLiteral(";");
const QString LineSeparator = QStringLiteral("\r\n");

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

QString hertz()
{
    return generic("Hz");
}

// The translation key is put together at run time: a band named LF looks up HumanLFDescription.
// Without an entry for it translate() returns the key itself, which then shows in the export.
QString bandDescription(const QString& name)
{
    return QCoreApplication::translate("Generic", (QStringLiteral("Human") + name + QStringLiteral("Description")).toUtf8().constData());
}

QString cannotSave(const QString& path)
{
    return generic("Cannot save file") + QStringLiteral(" '") + path + QStringLiteral("'");
}

// A null experiment, one without a provider and one whose provider is not valid all count as no
// record.
bool validRecord(Experiment* e)
{
    EDFDataProvider* provider = e ? e->getProvider() : nullptr;
    return provider && provider->isValid();
}

} // namespace

QString MultiECGViewer::proposedExportName(const QString& suffix) const
{
    if (m_experiments.isEmpty())
        return QString();
    const QString first = m_experiments.first()->edfPath();
    QString name = QFileInfo(first).fileName();
    name.remove(QStringLiteral(".edf"));
    // The folder goes in front only after the removal, so a folder with .edf in its own name stays
    // intact. It is joined without a separator and has to bring its own.
    name.prepend(ExportFolders::forRecord(first));
    if (m_experiments.size() >= 2) {
        QString last = QFileInfo(m_experiments.last()->edfPath()).fileName();
        last.remove(QStringLiteral(".edf"));
        name += QStringLiteral("_") + last;
    }
    return name + suffix;
}

// Segments are summed over all records: one record with one segment is not multi, one record with
// two segments is.
bool MultiECGViewer::multi() const
{
    int total = 0;
    for (const QList<int>& s : m_segments)
        total += int(s.size());
    return m_experiments.size() > 1 || total >= 2;
}

// The filters must not be empty, since the first is the fallback when no format is stored or no
// filter contains the stored text.
QString MultiECGViewer::chooseTarget(const QStringList& filters, const QString& suffix)
{
    QString selected = filters.first();
    const QString stored = pickExportFormat();
    if (!stored.isEmpty()) {
        for (const QString& f : filters) {
            if (f.contains(stored)) {
                selected = f;
                break;
            }
        }
    }
    // Proposed with the extension, which the dialog then changes with its filter.
    const QString filter = filters.join(QStringLiteral(";;"));
    const StudioPrompts::SaveTarget target = StudioPrompts::instance()->saveFileName(
        nullptr, tr("Save RR-intervals"), FileUtilities::withFilterSuffix(proposedExportName(suffix), filter, selected),
        filter, selected);
    // Sent before anyone looks at the path, so the signal goes out even when the path is empty.
    emit updateLastExportFormat(target.filter.isEmpty() ? selected : target.filter);
    return target.path;
}

// Writes two rows per band, starting two below the given row: row 32 and column 4 put the first
// min in row 34, its max in row 35 and the next band in row 36, with name, value and unit in
// columns 4, 5 and 6.
void MultiECGViewer::writeBandBlock(XLSXDocument& document, int row, int column) const
{
    const QList<SpectrumFrequencyRange> bands =
        TarvelleCommon::Instance()->getFrequencyRanges(m_experiments.first()->getECGTemplate());
    for (int k = 0; k < bands.size(); ++k) {
        const SpectrumFrequencyRange& b = bands[k];
        document.write(row + 2 + 2 * k, column, QStringLiteral("[") + b.name + QStringLiteral("min]"));
        document.write(row + 2 + 2 * k, column + 1, b.low);
        document.write(row + 2 + 2 * k, column + 2, hertz());
        document.write(row + 3 + 2 * k, column, QStringLiteral("[") + b.name + QStringLiteral("max]"));
        document.write(row + 3 + 2 * k, column + 1, b.high);
        document.write(row + 3 + 2 * k, column + 2, hertz());
    }
}

// Lists the bands, then the statistics of the first experiment. A band LF from 0.04 to 0.15 starts
// its line with [LFmin];0.04;Hz;[LFmax];0.15;Hz when Hz is not translated.
QString MultiECGViewer::definitionsText() const
{
    const Experiment* first = m_experiments.first();
    const QList<SpectrumFrequencyRange> bands = TarvelleCommon::Instance()->getFrequencyRanges(first->getECGTemplate());
    QString text = LineSeparator;
    for (const SpectrumFrequencyRange& b : bands) {
        text += QStringList{QStringLiteral("[") + b.name + QStringLiteral("min]"), QString::number(b.low, 'g', 6), hertz(),
                            QStringLiteral("[") + b.name + QStringLiteral("max]"), QString::number(b.high, 'g', 6), hertz(),
                            bandDescription(b.name)}
                    .join(ColumnSeparator)
            + LineSeparator;
    }
    text += LineSeparator + LineSeparator;
    for (const Stat& s : first->results().stats)
        text += s.name + ColumnSeparator + s.description + LineSeparator;
    text += LineSeparator;
    return text;
}

void MultiECGViewer::openWritten(const QString& path) const
{
    AppHelper::fileSaved(path, AppHelper::SavedThen::OpenFile);
}

bool MultiECGViewer::usable(Experiment* e) const
{
    if (validRecord(e))
        return true;
    StudioPrompts::instance()->warning(tr("Something wrong with") + QStringLiteral(":\n\"") + (e ? e->edfPath() : QString())
                                           + QStringLiteral("\""),
                                       QString());
    return false;
}

void MultiECGViewer::saveWorkbook(XLSXDocument& workbook, const QString& path) const
{
    // The sheet added last would otherwise stay the selected one.
    const QStringList sheets = workbook.sheetNames();
    if (!sheets.isEmpty())
        workbook.selectSheet(sheets.first());
    if (workbook.saveAs(path))
        openWritten(path);
    else
        StudioPrompts::instance()->warning(cannotSave(path), QString());
}

void MultiECGViewer::exportRR()
{
    qCDebug(lcEcgReview) << "Export" << m_experiments.size();
    if (m_experiments.isEmpty())
        return;
    const QStringList filters{tr("Spreadsheet") + QStringLiteral(" (*.xlsx)"), tr("CSV") + QStringLiteral(" (*.csv)")};
    const QString path = chooseTarget(filters, QStringLiteral("-RR"));
    if (path.isEmpty())
        return;
    // The ending of the path decides the format, not the filter; anything but .csv leads to a
    // workbook.
    const bool csv = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    Experiment* first = m_experiments.first();
    const QList<SpectrumFrequencyRange> bands = TarvelleCommon::Instance()->getFrequencyRanges(first->getECGTemplate());
    if (bands.isEmpty()) {
        StudioPrompts::instance()->warning(tr("Export error") + QStringLiteral(":\n ") + tr("No valid experiment"),
                                           QString());
        return;
    }
    const bool several = multi();
    QString text;
    XLSXDocument workbook;
    // In a CSV the definitions follow the overall table once, instead of following each segment in
    // the loop below.
    if (several) {
        if (csv) {
            text += tr("Overall") + LineSeparator;
            text += XLSXTableHelper::tableToCSVString(m_table, false, ColumnSeparator, LineSeparator) + LineSeparator;
            text += definitionsText();
        } else {
            int lastRow = 0;
            XLSXTableHelper::tableToXLSX(&workbook, m_table, tr("Overall"), false, &lastRow);
            workbook.autosizeColumnWidth();
            writeBandBlock(workbook, lastRow, 1);
        }
    }
    const TarvelleCommon::ExportListNameFormat nameFormat = pickListNameExportFormat();
    const TarvelleCommon::DimensionRR unit = pickDimension();
    // The map is sorted by its pointer keys, so the order of the records need not be that of
    // m_experiments. An unusable record is reported and skipped, and the others are still
    // exported.
    for (auto it = m_segments.cbegin(); it != m_segments.cend(); ++it) {
        Experiment* e = it.key();
        if (!usable(e))
            continue;
        for (int index : it.value()) {
            // The export calls below take no segment index, so the segment and its figures must be
            // set first. The experiment is left on the last segment of its list.
            e->setCurrentSegment(index);
            e->recalc(unit);
            if (csv) {
                text += e->exportCSV(ColumnSeparator, LineSeparator) + LineSeparator;
                if (!several)
                    text += definitionsText();
            } else {
                // Under the sheet's index list, and under a note that may follow it.
                const int last = e->onExport(&workbook, nameFormat);
                // As the block starts two rows further down, last 20 puts the first band in row 34
                // and last 40 puts it in row 41.
                writeBandBlock(workbook, std::max(32, last - 1), 4);
            }
        }
    }
    if (csv) {
        // Written whole or not at all, and only a written file is opened.
        QSaveFile file(path);
        bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding. Each
        // step runs only if those before it succeeded, and a short write counts as a failure.
        ok = ok && file.write("\xEF\xBB\xBF", 3) == 3;
        const QByteArray bytes = text.toUtf8();
        ok = ok && file.write(bytes) == bytes.size();
        ok = ok && FileUtilities::commitWhole(file);
        if (!ok) {
            file.cancelWriting();
            StudioPrompts::instance()->warning(cannotSave(path), QString());
            return;
        }
        openWritten(path);
        return;
    }
    workbook.addSheet(tr("Definitions"));
    // The row counts on through both loops: after 3 statistics the bands start in row 4.
    int row = 1;
    for (const Stat& s : first->results().stats) {
        workbook.write(row, 1, s.name);
        workbook.write(row, 2, s.description);
        ++row;
    }
    for (const SpectrumFrequencyRange& b : bands) {
        workbook.write(row, 1, QStringLiteral("[") + b.name + QStringLiteral("min], [") + b.name + QStringLiteral("max]"));
        workbook.write(row, 2, bandDescription(b.name));
        ++row;
    }
    workbook.autosizeColumnWidth();
    saveWorkbook(workbook, path);
}

void MultiECGViewer::exportAllRR()
{
    qCDebug(lcEcgReview) << "Export" << m_experiments.size();
    if (m_experiments.isEmpty())
        return;
    const QString path = chooseTarget({tr("Spreadsheet") + QStringLiteral(" (*.xlsx)")}, QStringLiteral("-RR-ALL"));
    if (path.isEmpty())
        return;
    const TarvelleCommon::DimensionRR unit = pickDimension();
    XLSXDocument workbook;
    for (auto it = m_segments.cbegin(); it != m_segments.cend(); ++it) {
        Experiment* e = it.key();
        if (!usable(e))
            continue;
        // The whole series does not depend on the segment: one sheet per record.
        for (int index : it.value()) {
            e->setCurrentSegment(index);
            e->recalc(unit);
        }
        // Called outside the segment loop, so a usable record with an empty segment list is
        // exported too, without a recalc here.
        e->onExportAllRR(&workbook);
    }
    saveWorkbook(workbook, path);
}
