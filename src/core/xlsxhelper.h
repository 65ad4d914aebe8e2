#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class XLSXDocument;

// Tabular data to workbooks and delimited text. Stateless; results say whether the file was written. The exports
// of table widgets are XLSXTableHelper's, in the widget tier.
class XLSXHelper
{
public:
    XLSXHelper() = delete;

    using Rows = QList<QList<QVariant>>;
    using NamedTables = QList<std::pair<QString, Rows>>;

    static bool dataToXLSX(NamedTables tables, const QString& path);
    static bool dataToXLSX(Rows rows, QString path, QString sheet);

    // Cells are written unquoted, each followed by the cell separator; the file starts with a UTF-8 BOM.
    static bool dataToCSV(NamedTables tables, QString path, QString cellSeparator, QString lineSeparator);
    static bool dataToCSV(Rows rows, QString path, QString sheet, QString cellSeparator, QString lineSeparator);

    static Rows transpose(Rows rows);

    static bool saveXLSXtoCSV(XLSXDocument* document, QString path, const QString& cellSeparator,
                              const QString& lineSeparator);

    static void fillSheet(XLSXDocument* document, const QString& sheet, QList<std::pair<QString, QString>> pairs);
};
