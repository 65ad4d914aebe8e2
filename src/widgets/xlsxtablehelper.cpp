/*
 * Turns a QTableWidget into a spreadsheet sheet, a saved workbook or delimited text, and collects
 * the tooltips of its column headers. The sheet overload without a document creates one and passes
 * it to the overload that fills it; saving runs through both and then writes the file. Sheet and
 * text exports send their cells through convertItemToNumber, so numbers are recognised the same
 * way in both. The methods keep no state between calls.
 */
#include "widgets/xlsxtablehelper.h"

#include "core/xlsxdocument.h"

#include <QHeaderView>
#include <QTableWidget>

#include <memory>

QVariant XLSXTableHelper::convertItemToNumber(QTableWidgetItem* item)
{
    // A table cell that was never set has no item and exports as empty text.
    if (!item)
        return QString();
    const QString text = item->text();
    bool ok = false;
    // A decimal comma is read as a point on a copy: "1,5" gives 1.5, while "n/a" or an empty text
    // does not parse and is returned as it stands.
    const double number = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok ? QVariant(number) : QVariant(text);
}

XLSXDocument* XLSXTableHelper::tableToXLSX(XLSXDocument* document, QTableWidget* table, QString sheet, bool,
                                      int* lastRow)
{
    if (!document || !table)
        return document;
    document->addSheet(sheet);
    const bool rowLabels = table->verticalHeader()->isEnabled();
    const bool columnLabels = table->horizontalHeader()->isEnabled();
    // Sheet rows and columns count from 1, and each label strip moves the cells by one: with both
    // strips, table cell (0, 0) lands in row 2, column 2.
    const int firstRow = columnLabels ? 2 : 1;
    const int firstColumn = rowLabels ? 2 : 1;

    if (rowLabels) {
        for (int i = 0; i < table->rowCount(); ++i) {
            if (QTableWidgetItem* item = table->verticalHeaderItem(i))
                document->write(firstRow + i, 1, item->text());
        }
    }
    if (columnLabels) {
        for (int j = 0; j < table->columnCount(); ++j) {
            if (QTableWidgetItem* item = table->horizontalHeaderItem(j))
                document->write(1, firstColumn + j, item->text());
        }
    }
    for (int i = 0; i < table->rowCount(); ++i) {
        for (int j = 0; j < table->columnCount(); ++j) {
            if (QTableWidgetItem* item = table->item(i, j))
                document->write(firstRow + i, firstColumn + j, convertItemToNumber(item));
        }
    }
    if (lastRow)
        *lastRow = table->rowCount() + 1;
    document->autosizeColumnWidth();
    return document;
}

XLSXDocument* XLSXTableHelper::tableToXLSX(QTableWidget* table, QString sheet, bool unused, int* lastRow)
{
    return tableToXLSX(new XLSXDocument, table, sheet, unused, lastRow);
}

bool XLSXTableHelper::saveTableToXLSX(QTableWidget* table, QString path, QString sheet, bool unused)
{
    // Owns the new document, so it is deleted whether or not the save succeeds.
    std::unique_ptr<XLSXDocument> document(tableToXLSX(table, sheet, unused, nullptr));
    return document->saveAs(path);
}

QString XLSXTableHelper::tableToCSVString(QTableWidget* table, bool, QString cellSeparator, QString lineSeparator)
{
    if (!table)
        return QString();
    // "Shown" as the table is set up, so a table that is not on screen exports as it would look.
    const bool columnLabels = !table->horizontalHeader()->isHidden();
    // Row labels appear only together with column labels.
    const bool rowLabels = columnLabels && !table->verticalHeader()->isHidden();

    QList<QStringList> lines;
    if (columnLabels) {
        QStringList header;
        // An empty corner cell keeps the column labels above their own columns.
        if (rowLabels)
            header.append(QString());
        for (int j = 0; j < table->columnCount(); ++j) {
            QTableWidgetItem* item = table->horizontalHeaderItem(j);
            header.append(item ? item->text() : QString());
        }
        lines.append(header);
    }
    for (int i = 0; i < table->rowCount(); ++i) {
        QStringList line;
        if (rowLabels) {
            QTableWidgetItem* item = table->verticalHeaderItem(i);
            line.append(item ? item->text() : QString());
        }
        for (int j = 0; j < table->columnCount(); ++j)
            line.append(convertItemToNumber(table->item(i, j)).toString());
        lines.append(line);
    }
    QString text;
    // The last line ends with the separator too.
    for (const QStringList& line : lines)
        text += line.join(cellSeparator) + lineSeparator;
    return text;
}

QList<std::pair<QString, QString>> XLSXTableHelper::tableHeaderTooltips(QTableWidget* table)
{
    QList<std::pair<QString, QString>> pairs;
    if (!table)
        return pairs;
    for (int j = 0; j < table->columnCount(); ++j) {
        QTableWidgetItem* item = table->horizontalHeaderItem(j);
        if (!item)
            continue;
        const QString text = item->text();
        const QString tip = item->toolTip();
        // A pair needs both parts, so headers without a label or a tooltip are left out.
        if (!text.isEmpty() && !tip.isEmpty())
            pairs.append({text, tip});
    }
    return pairs;
}

void XLSXTableHelper::tableHeaderTooltipsToXLSX(XLSXDocument* document, const QString& sheet, QTableWidget* table)
{
    if (!document || !table)
        return;
    fillSheet(document, sheet, tableHeaderTooltips(table));
}
