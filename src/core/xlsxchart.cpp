/*
 * Turns a cell range into the series of a chart, as references to cells and not as copies of their
 * values. XLSXDocument reads the series when it writes the workbook, so the cells may still change
 * until then.
 */
#include "core/xlsxchart.h"

XLSXChart::XLSXChart(int row, int column, QSize size, QString sheet)
    : m_row(row), m_column(column), m_size(size), m_sheet(std::move(sheet))
{
}

void XLSXChart::addSeries(const XLSXCellRange& range, const QString& sheet, bool headerH, bool headerV,
                          bool swapAxis)
{
    if (!range.isValid())
        return;
    // A given name is changed the way addSheet changes it, so both end up with the same sheet.
    const QString source = sheet.isEmpty() ? m_sheet : XLSXDocument::validSheetName(sheet);
    if (range.firstRow == range.lastRow || range.firstColumn == range.lastColumn) {
        // The header flags play no part here: the whole range is values, without a name or
        // categories.
        m_series.append({source, range, {}, 0, 0});
        return;
    }
    const int firstDataRow = range.firstRow + (headerH ? 1 : 0);
    const int firstDataColumn = range.firstColumn + (headerV ? 1 : 0);
    if (firstDataRow > range.lastRow || firstDataColumn > range.lastColumn)
        return;
    if (!swapAxis) {
        const XLSXCellRange categories = headerV
            ? XLSXCellRange{firstDataRow, range.firstColumn, range.lastRow, range.firstColumn}
            : XLSXCellRange{};
        for (int c = firstDataColumn; c <= range.lastColumn; ++c) {
            // A1:C4 with both headers gives two series, B2:B4 and C2:C4, named by B1 and C1, with
            // A2:A4 as categories of both.
            Series series{source, {firstDataRow, c, range.lastRow, c}, categories, 0, 0};
            if (headerH) {
                series.nameRow = range.firstRow;
                series.nameColumn = c;
            }
            m_series.append(series);
        }
    } else {
        const XLSXCellRange categories = headerH
            ? XLSXCellRange{range.firstRow, firstDataColumn, range.firstRow, range.lastColumn}
            : XLSXCellRange{};
        for (int r = firstDataRow; r <= range.lastRow; ++r) {
            // The same A1:C4 gives three series here, B2:C2 to B4:C4, named by A2 to A4, with the
            // categories in B1:C1.
            Series series{source, {r, firstDataColumn, r, range.lastColumn}, categories, 0, 0};
            if (headerV) {
                series.nameRow = r;
                series.nameColumn = range.firstColumn;
            }
            m_series.append(series);
        }
    }
}
