#pragma once

#include "core/xlsxdocument.h"

#include <QList>
#include <QSize>
#include <QString>

// A chart drawn over a sheet, fed by cell ranges of the workbook. Made by XLSXDocument::insertChart,
// which owns it.
class XLSXChart
{
public:
    enum ChartType { BarChart, HorizontalBarChart, LineChart, AreaChart, ScatterChart, PieChart };

    struct Series
    {
        QString sheet;
        XLSXCellRange values;
        XLSXCellRange categories; // invalid: 1, 2, 3 …
        int nameRow = 0;          // the cell holding the series name; 0 for none
        int nameColumn = 0;
    };

    XLSXChart(int row, int column, QSize size, QString sheet);

    void setChartType(ChartType type) { m_type = type; }
    ChartType chartType() const { return m_type; }
    void setChartTitle(const QString& title) { m_title = title; }
    QString chartTitle() const { return m_title; }

    // A range of one row or one column is one series. Otherwise every column (or, with swapAxis, every
    // row) is a series; headerH takes the range's first row and headerV its first column as labels: the
    // series names along the series, the categories across them. An empty sheet name is the chart's sheet.
    void addSeries(const XLSXCellRange& range, const QString& sheet = QString(), bool headerH = false,
                   bool headerV = false, bool swapAxis = false);
    QList<Series> series() const { return m_series; }

    int row() const { return m_row; }
    int column() const { return m_column; }
    QSize size() const { return m_size; }

private:
    int m_row;
    int m_column;
    QSize m_size;
    QString m_sheet;
    ChartType m_type = BarChart;
    QString m_title;
    QList<Series> m_series;
};
