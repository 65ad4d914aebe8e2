#pragma once

#include "core/xlsxhelper.h"

class QTableWidget;
class QTableWidgetItem;

// The table-widget exports of XLSXHelper: a table as a sheet or as delimited text, with its header labels.
class XLSXTableHelper : public XLSXHelper
{
public:
    XLSXTableHelper() = delete;

    static XLSXDocument* tableToXLSX(XLSXDocument* document, QTableWidget* table, QString sheet, bool unused = false,
                                     int* lastRow = nullptr);
    // The caller owns the new document.
    static XLSXDocument* tableToXLSX(QTableWidget* table, QString sheet, bool unused = false, int* lastRow = nullptr);
    static bool saveTableToXLSX(QTableWidget* table, QString path, QString sheet, bool unused = false);

    static QVariant convertItemToNumber(QTableWidgetItem* item);
    static QString tableToCSVString(QTableWidget* table, bool unused, QString cellSeparator, QString lineSeparator);

    static QList<std::pair<QString, QString>> tableHeaderTooltips(QTableWidget* table);
    static void tableHeaderTooltipsToXLSX(XLSXDocument* document, const QString& sheet, QTableWidget* table);
};
