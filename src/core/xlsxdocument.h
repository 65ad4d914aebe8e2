#pragma once

#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class XLSXChart;

// Used cell range of a sheet, 1-based and inclusive; all 0 for a sheet without cells.
struct XLSXCellRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
    bool isValid() const { return firstRow > 0 && firstColumn > 0 && lastRow >= firstRow && lastColumn >= firstColumn; }
    // "B2:C14" or "B2"; an unreadable text gives an invalid range.
    static XLSXCellRange fromText(const QString& text);
};

// A workbook kept in memory and written as a whole by saveAs(). Cells can be read back, which the
// delimited-text forms rely on. Rows and columns are 1-based, as in the spreadsheet.
class XLSXDocument
{
public:
    XLSXDocument();
    ~XLSXDocument();
    XLSXDocument(const XLSXDocument&) = delete;
    XLSXDocument& operator=(const XLSXDocument&) = delete;

    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;

    // Adds a sheet and makes it current. A name the spreadsheet cannot hold is mended (forbidden
    // characters replaced, cut to 31 characters); an existing name is made current and gives false.
    bool addSheet(const QString& name);
    bool selectSheet(const QString& name);
    QStringList sheetNames() const;
    QString currentSheetName() const;

    // On the current sheet; a document without sheets gets "Sheet1". An invalid value clears the cell.
    bool write(int row, int column, const QVariant& value);
    QVariant read(int row, int column) const;
    bool hasCell(int row, int column) const;
    XLSXCellRange dimension() const;

    // A chart whose top-left corner is at the zero-based row and column of the current sheet; the document
    // owns it. Charts without series are left out of the file.
    XLSXChart* insertChart(int row, int column, const QSize& size);
    QList<XLSXChart*> charts() const;

    // Fits every used column of the current sheet to its longest value.
    void autosizeColumnWidth();
    double columnWidth(int column) const;

    // Written to a temporary file and moved into place, so a failed save leaves the old file intact.
    bool saveAs(const QString& path);
    QString errorString() const { return m_error; }

    static QString validSheetName(const QString& name);

private:
    struct Sheet
    {
        QString name;
        QList<QList<QVariant>> rows; // 0-based, ragged; a null variant is no cell
        QMap<int, double> widths;    // 0-based column
        QList<std::shared_ptr<XLSXChart>> charts;
    };
    Sheet* current();
    const Sheet* current() const;
    int indexOf(const QString& name) const;
    bool writeWorkbook(const QString& path);

    QList<Sheet> m_sheets;
    int m_current = -1;
    QString m_error;
};
