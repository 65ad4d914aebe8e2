/*
 * Keeps a workbook in memory as sheets of QVariant cells and writes it as an .xlsx file through
 * libxlsxwriter. Cells, charts and widths are reached through the current sheet, which addSheet
 * and selectSheet set; write and insertChart add a first sheet when there is none. Cell positions
 * count from 1 for callers and from 0 in the stored lists and in the library. Nothing reaches the
 * disk before saveAs, which has writeWorkbook build the file in a temporary folder and then copies
 * its bytes to the target. After a failed save m_error holds the reason.
 */
#include "core/xlsxdocument.h"

#include "core/fileutilities.h"
#include "core/xlsxchart.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>

namespace {

constexpr int SheetNameMax = 31;
constexpr int StringMax = 32767; // longest text a cell can hold
constexpr double WidthMax = 255.0;

// What the cell shows, for fitting column widths.
int displayLength(const QVariant& value)
{
    // Dates and times count the length of the pattern writeWorkbook gives them, "yyyy-mm-dd
    // hh:mm:ss" being 19 characters, and a bool that of "FALSE". A double counts with at most ten
    // significant digits: a third is "0.3333333333", so 12.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return int(QString::number(value.toDouble(), 'g', 10).size());
    case QMetaType::QDateTime:
        return 19;
    case QMetaType::QDate:
        return 10;
    case QMetaType::QTime:
        return 8;
    case QMetaType::Bool:
        return 5;
    default:
        return int(value.toString().size());
    }
}

// Goes by the stored type and not by the content, so the text "12" stays text. Bool is left out
// because writeWorkbook writes it as a boolean cell.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Serial day number of the spreadsheet's 1900 date system.
double serialDay(const QDate& date, const QTime& time)
{
    // The 1900 system counts a 29 February 1900 that never was; starting at 30 December 1899 makes
    // up for it from 1 March 1900 on, which is day 61. An invalid date or time adds 0, so a time
    // alone is a fraction of a day: 12:00 is 0.5.
    const double days = date.isValid() ? double(QDate(1899, 12, 30).daysTo(date)) : 0.0;
    return days + (time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0);
}

uint8_t lxwChartType(XLSXChart::ChartType type)
{
    switch (type) {
    case XLSXChart::BarChart:
        return LXW_CHART_COLUMN; // upright bars; the file format calls horizontal ones "bar"
    case XLSXChart::HorizontalBarChart:
        return LXW_CHART_BAR;
    case XLSXChart::LineChart:
        return LXW_CHART_LINE;
    case XLSXChart::AreaChart:
        return LXW_CHART_AREA;
    case XLSXChart::ScatterChart:
        return LXW_CHART_SCATTER;
    case XLSXChart::PieChart:
        return LXW_CHART_PIE;
    }
    return LXW_CHART_COLUMN;
}

// Charts are drawn at 480 x 288 pixels unless scaled.
constexpr double ChartWidth = 480.0;
constexpr double ChartHeight = 288.0;

} // namespace

XLSXCellRange XLSXCellRange::fromText(const QString& text)
{
    // At most seven digits keep the row within an int, and three letters reach 18278 at most; the
    // limits of the sheet are checked after that. The "$" of an absolute reference is accepted and
    // dropped.
    static const QRegularExpression cell(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
    auto parse = [](const QString& part, int& row, int& column) {
        const QRegularExpressionMatch match = cell.match(part.trimmed());
        if (!match.hasMatch())
            return false;
        column = 0;
        // The letters are digits from 1 to 26 in base 26: "AB" is 1 * 26 + 2 = 28.
        for (QChar c : match.captured(1).toUpper())
            column = column * 26 + (c.unicode() - 'A' + 1);
        row = match.captured(2).toInt();
        return row >= 1 && row <= XLSXDocument::MaxRows && column <= XLSXDocument::MaxColumns;
    };
    const QStringList parts = text.split(u':');
    XLSXCellRange range;
    // Splitting an empty text still gives one part, so first() has something to return. The parser
    // fills the range as it goes, so a failure returns a new empty range and not the half-filled
    // one.
    if (parts.size() > 2 || !parse(parts.first(), range.firstRow, range.firstColumn))
        return {};
    if (parts.size() == 1) {
        range.lastRow = range.firstRow;
        range.lastColumn = range.firstColumn;
    } else if (!parse(parts.last(), range.lastRow, range.lastColumn)) {
        return {};
    }
    // Rows and columns are put in order separately, so any two opposite corners will do: "C4:A2"
    // becomes rows 2 to 4 and columns 1 to 3.
    if (range.lastRow < range.firstRow)
        std::swap(range.firstRow, range.lastRow);
    if (range.lastColumn < range.firstColumn)
        std::swap(range.firstColumn, range.lastColumn);
    return range;
}

XLSXDocument::XLSXDocument() = default;
XLSXDocument::~XLSXDocument() = default;

// Forbidden characters become "_" one for one. Apostrophes are stripped from the end only after
// the cut, which can bring a new one there. The result may be empty, as for a lone apostrophe;
// addSheet then makes up a name.
QString XLSXDocument::validSheetName(const QString& name)
{
    QString valid = name;
    for (QChar& c : valid) {
        if (c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' || c == u'\\'
            || c.category() == QChar::Other_Control)
            c = u'_';
    }
    while (valid.startsWith(u'\''))
        valid.remove(0, 1);
    valid.truncate(SheetNameMax);
    while (valid.endsWith(u'\''))
        valid.chop(1);
    return valid;
}

int XLSXDocument::indexOf(const QString& name) const
{
    for (int i = 0; i < m_sheets.size(); ++i) {
        // The spreadsheet tells sheets apart without regard to case.
        if (m_sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Returns false when the sheet exists already, but makes it the current one all the same. Names
// are compared once made valid, so "a/b" finds an existing "a_b".
bool XLSXDocument::addSheet(const QString& name)
{
    QString valid = validSheetName(name);
    if (valid.isEmpty()) {
        // Starts at the number the new sheet will have and counts up past names in use: with two
        // sheets, one of them "Sheet3", the new one is "Sheet4".
        int n = m_sheets.size() + 1;
        while (indexOf(QStringLiteral("Sheet%1").arg(n)) >= 0)
            ++n;
        valid = QStringLiteral("Sheet%1").arg(n);
    }
    const int existing = indexOf(valid);
    if (existing >= 0) {
        m_current = existing;
        return false;
    }
    Sheet sheet;
    sheet.name = valid;
    m_sheets.append(sheet);
    m_current = int(m_sheets.size()) - 1;
    return true;
}

bool XLSXDocument::selectSheet(const QString& name)
{
    // The name is looked up as given, without validSheetName, so pass it as sheetNames lists it.
    // Without a match the current sheet stays.
    const int index = indexOf(name);
    if (index < 0)
        return false;
    m_current = index;
    return true;
}

QStringList XLSXDocument::sheetNames() const
{
    QStringList names;
    for (const Sheet& sheet : m_sheets)
        names.append(sheet.name);
    return names;
}

QString XLSXDocument::currentSheetName() const
{
    const Sheet* sheet = current();
    return sheet ? sheet->name : QString();
}

// Null while there is no sheet. The pointer leads into m_sheets and may dangle once a sheet is
// appended, so write and insertChart fetch it after their addSheet.
XLSXDocument::Sheet* XLSXDocument::current()
{
    return m_current >= 0 && m_current < m_sheets.size() ? &m_sheets[m_current] : nullptr;
}

const XLSXDocument::Sheet* XLSXDocument::current() const
{
    return m_current >= 0 && m_current < m_sheets.size() ? &m_sheets[m_current] : nullptr;
}

bool XLSXDocument::write(int row, int column, const QVariant& value)
{
    if (row < 1 || column < 1 || row > MaxRows || column > MaxColumns)
        return false;
    if (!current())
        addSheet(QStringLiteral("Sheet1"));
    Sheet* sheet = current();
    const int r = row - 1, c = column - 1;
    // An invalid value empties the cell. The lists neither grow nor shrink for it, as a missing
    // entry and an invalid one read the same.
    if (!value.isValid()) {
        if (r < sheet->rows.size() && c < sheet->rows[r].size())
            sheet->rows[r][c] = QVariant();
        return true;
    }
    // The lists grow just far enough, with invalid values in the gaps: writing row 3, column 2 of
    // an empty sheet leaves two empty rows and a third with two entries, the first of them
    // invalid.
    if (r >= sheet->rows.size())
        sheet->rows.resize(r + 1);
    QList<QVariant>& cells = sheet->rows[r];
    if (c >= cells.size())
        cells.resize(c + 1);
    cells[c] = value;
    return true;
}

QVariant XLSXDocument::read(int row, int column) const
{
    const Sheet* sheet = current();
    if (!sheet || row < 1 || column < 1 || row > sheet->rows.size())
        return {};
    const QList<QVariant>& cells = sheet->rows[row - 1];
    return column <= cells.size() ? cells[column - 1] : QVariant();
}

bool XLSXDocument::hasCell(int row, int column) const
{
    // An empty string is a valid QVariant and counts as a cell here, though writeWorkbook writes
    // nothing for it.
    return read(row, column).isValid();
}

XLSXCellRange XLSXDocument::dimension() const
{
    XLSXCellRange range;
    const Sheet* sheet = current();
    if (!sheet)
        return range;
    for (int r = 0; r < sheet->rows.size(); ++r) {
        const QList<QVariant>& cells = sheet->rows[r];
        for (int c = 0; c < cells.size(); ++c) {
            if (!cells[c].isValid())
                continue;
            if (!range.isValid()) {
                range = {r + 1, c + 1, r + 1, c + 1};
                continue;
            }
            // Rows are visited from the top, so the first cell found has already set firstRow and
            // the present row is the last so far. Columns can widen the range to either side.
            range.firstColumn = qMin(range.firstColumn, c + 1);
            range.lastColumn = qMax(range.lastColumn, c + 1);
            range.lastRow = r + 1;
        }
    }
    return range;
}

XLSXChart* XLSXDocument::insertChart(int row, int column, const QSize& size)
{
    if (!current())
        addSheet(QStringLiteral("Sheet1"));
    Sheet* sheet = current();
    // Row and column go to the library as they are and so count from 0, unlike those of write;
    // negative ones become 0. The sheet shares ownership of the chart, so the returned pointer
    // stays good when the lists grow.
    auto chart = std::make_shared<XLSXChart>(qMax(row, 0), qMax(column, 0), size, sheet->name);
    sheet->charts.append(chart);
    return chart.get();
}

QList<XLSXChart*> XLSXDocument::charts() const
{
    QList<XLSXChart*> list;
    if (const Sheet* sheet = current()) {
        for (const auto& chart : sheet->charts)
            list.append(chart.get());
    }
    return list;
}

void XLSXDocument::autosizeColumnWidth()
{
    Sheet* sheet = current();
    if (!sheet)
        return;
    QMap<int, int> longest;
    for (const QList<QVariant>& cells : sheet->rows) {
        for (int c = 0; c < cells.size(); ++c) {
            if (cells[c].isValid())
                longest[c] = qMax(longest.value(c, 0), displayLength(cells[c]));
        }
    }
    // Two characters are added as a margin: a longest text of 10 gives 12, one of 300 is held at
    // 255. Columns without a value are not in the map and keep the width they had.
    for (auto it = longest.constBegin(); it != longest.constEnd(); ++it)
        sheet->widths[it.key()] = qMin(WidthMax, qMax(it.value(), 1) + 2.0);
}

double XLSXDocument::columnWidth(int column) const
{
    const Sheet* sheet = current();
    // 0 stands for a column without a width of its own; the map is keyed from 0.
    return sheet ? sheet->widths.value(column - 1, 0.0) : 0.0;
}

bool XLSXDocument::saveAs(const QString& path)
{
    m_error.clear();
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        m_error = QStringLiteral("No temporary folder for the workbook");
        return false;
    }
    const QString temporary = scratch.filePath(QStringLiteral("workbook.xlsx"));
    if (!writeWorkbook(temporary))
        return false;

    QFile written(temporary);
    if (!written.open(QIODevice::ReadOnly)) {
        m_error = written.errorString();
        return false;
    }
    const QByteArray bytes = written.readAll();
    // QSaveFile leaves an existing file in place until the commit, so a failed open or a short
    // write does not harm it.
    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !FileUtilities::commitWhole(target)) {
        m_error = target.errorString();
        return false;
    }
    return true;
}

bool XLSXDocument::writeWorkbook(const QString& path)
{
    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(fileName.constData());
    if (!workbook) {
        m_error = QStringLiteral("The workbook could not be created");
        return false;
    }
    if (m_sheets.isEmpty())
        workbook_add_worksheet(workbook, nullptr); // a workbook needs one sheet to open

    lxw_format* dateTimeFormat = nullptr;
    lxw_format* dateFormat = nullptr;
    lxw_format* timeFormat = nullptr;
    // Takes the pointer by reference: the first cell of a kind creates the format, and later ones
    // on any sheet reuse it. The workbook owns the formats and frees them when it is closed.
    auto numberFormat = [workbook](lxw_format*& format, const char* pattern) {
        if (!format) {
            format = workbook_add_format(workbook);
            format_set_num_format(format, pattern);
        }
        return format;
    };

    // An error ends the loops through this variable instead of returning at once, because
    // workbook_close below has to run to free the workbook.
    lxw_error failure = LXW_NO_ERROR;
    for (int s = 0; s < m_sheets.size() && failure == LXW_NO_ERROR; ++s) {
        const Sheet& sheet = m_sheets[s];
        const QByteArray name = sheet.name.toUtf8();
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, name.constData());
        if (!worksheet) {
            m_error = QStringLiteral("Invalid sheet name \"%1\"").arg(sheet.name);
            // The code serves only to stop the loops, whatever the library had against the name;
            // the message is set already.
            failure = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        if (s == m_current)
            worksheet_activate(worksheet);
        for (auto it = sheet.widths.constBegin(); it != sheet.widths.constEnd(); ++it)
            worksheet_set_column(worksheet, lxw_col_t(it.key()), lxw_col_t(it.key()), it.value(), nullptr);

        for (int r = 0; r < sheet.rows.size() && failure == LXW_NO_ERROR; ++r) {
            const QList<QVariant>& cells = sheet.rows[r];
            for (int c = 0; c < cells.size(); ++c) {
                const QVariant& value = cells[c];
                if (!value.isValid())
                    continue;
                const lxw_row_t row = lxw_row_t(r);
                const lxw_col_t col = lxw_col_t(c);
                lxw_error error = LXW_NO_ERROR;
                // The type decides the kind of cell, and whatever is no number, bool, date or time
                // falls through to its text. The file stores dates and times as plain numbers,
                // which only the format makes readable.
                if (isNumber(value)) {
                    const double number = value.toDouble();
                    // The file format has no NaN or infinity: such values go in as the text they print as.
                    if (std::isfinite(number)) {
                        error = worksheet_write_number(worksheet, row, col, number, nullptr);
                    } else {
                        const QByteArray text = value.toString().toUtf8();
                        error = worksheet_write_string(worksheet, row, col, text.constData(), nullptr);
                    }
                } else if (value.typeId() == QMetaType::Bool) {
                    error = worksheet_write_boolean(worksheet, row, col, value.toBool(), nullptr);
                } else if (value.typeId() == QMetaType::QDateTime) {
                    const QDateTime time = value.toDateTime();
                    error = worksheet_write_number(worksheet, row, col, serialDay(time.date(), time.time()),
                                                   numberFormat(dateTimeFormat, "yyyy-mm-dd hh:mm:ss"));
                } else if (value.typeId() == QMetaType::QDate) {
                    error = worksheet_write_number(worksheet, row, col, serialDay(value.toDate(), QTime()),
                                                   numberFormat(dateFormat, "yyyy-mm-dd"));
                } else if (value.typeId() == QMetaType::QTime) {
                    error = worksheet_write_number(worksheet, row, col, serialDay(QDate(), value.toTime()),
                                                   numberFormat(timeFormat, "hh:mm:ss"));
                } else {
                    QString text = value.toString();
                    if (text.isEmpty())
                        continue;
                    // Cut before the conversion, since the limit counts characters and not the
                    // bytes of UTF-8.
                    text.truncate(StringMax);
                    const QByteArray utf8 = text.toUtf8();
                    error = worksheet_write_string(worksheet, row, col, utf8.constData(), nullptr);
                }
                if (error != LXW_NO_ERROR) {
                    m_error = QStringLiteral("Cell %1, %2 of sheet \"%3\": %4")
                                  .arg(r + 1)
                                  .arg(c + 1)
                                  .arg(sheet.name, QString::fromUtf8(lxw_strerror(error)));
                    failure = error;
                    // Leaves only the loop over the columns; the loops over rows and sheets end on
                    // failure.
                    break;
                }
            }
        }
    }
    QList<QByteArray> chartTexts; // held until the workbook is closed
    // A second pass, when all sheets have been added, so a series can refer to a sheet that comes
    // after the chart's own.
    for (int s = 0; s < m_sheets.size() && failure == LXW_NO_ERROR; ++s) {
        lxw_worksheet* worksheet = workbook_get_worksheet_by_name(workbook, m_sheets[s].name.toUtf8().constData());
        for (const auto& chart : m_sheets[s].charts) {
            // A chart without series is left out and does not fail the save.
            if (chart->series().isEmpty() || !worksheet)
                continue;
            lxw_chart* drawn = workbook_add_chart(workbook, lxwChartType(chart->chartType()));
            for (const XLSXChart::Series& series : chart->series()) {
                chartTexts.append(series.sheet.toUtf8());
                // The reference holds until the next append, which may move the list's items; the
                // bytes that constData points to stay where they are.
                const QByteArray& sheet = chartTexts.last();
                lxw_chart_series* added = chart_add_series(drawn, nullptr, nullptr);
                // Series ranges count from 1 and the library from 0: B2:B4 goes in as rows 1 to 3
                // of column 1.
                chart_series_set_values(added, sheet.constData(), lxw_row_t(series.values.firstRow - 1),
                                        lxw_col_t(series.values.firstColumn - 1), lxw_row_t(series.values.lastRow - 1),
                                        lxw_col_t(series.values.lastColumn - 1));
                if (series.categories.isValid()) {
                    chart_series_set_categories(added, sheet.constData(), lxw_row_t(series.categories.firstRow - 1),
                                                lxw_col_t(series.categories.firstColumn - 1),
                                                lxw_row_t(series.categories.lastRow - 1),
                                                lxw_col_t(series.categories.lastColumn - 1));
                }
                if (series.nameRow > 0 && series.nameColumn > 0)
                    chart_series_set_name_range(added, sheet.constData(), lxw_row_t(series.nameRow - 1),
                                                lxw_col_t(series.nameColumn - 1));
            }
            if (!chart->chartTitle().isEmpty()) {
                // A leading "=" would be read as a formula.
                QString title = chart->chartTitle();
                if (title.startsWith(u'='))
                    title.prepend(u' ');
                chartTexts.append(title.toUtf8());
                chart_title_set_name(drawn, chartTexts.last().constData());
            }
            lxw_chart_options options{};
            // A chart of 960 x 288 gets the scales 2.0 and 1.0; a side of 0 or less keeps the
            // default length.
            options.x_scale = chart->size().width() > 0 ? chart->size().width() / ChartWidth : 1.0;
            options.y_scale = chart->size().height() > 0 ? chart->size().height() / ChartHeight : 1.0;
            const lxw_error error = worksheet_insert_chart_opt(worksheet, lxw_row_t(chart->row()),
                                                               lxw_col_t(chart->column()), drawn, &options);
            if (error != LXW_NO_ERROR) {
                m_error = QString::fromUtf8(lxw_strerror(error));
                failure = error;
                break;
            }
        }
    }
    // The file is written here, so a full disk, for instance, shows up only now. An earlier
    // failure is tested first, which keeps its message from being replaced by one about closing.
    const lxw_error closed = workbook_close(workbook); // also frees it
    if (failure != LXW_NO_ERROR)
        return false;
    if (closed != LXW_NO_ERROR) {
        m_error = QString::fromUtf8(lxw_strerror(closed));
        return false;
    }
    return true;
}
