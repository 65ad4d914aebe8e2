#include "core/xlsxhelper.h"

#include "core/texthelper.h"
#include "core/xlsxdocument.h"

#include <QHeaderView>
#include <QSaveFile>
#include <QTableWidget>
#include <QTextStream>

#include <memory>

namespace {

// Whole file or nothing: the old file stays until the new one is complete, and a failed write says so.
class DelimitedFile
{
public:
    explicit DelimitedFile(const QString& path) : m_file(path) {}

    bool open()
    {
        if (!m_file.open(QIODevice::WriteOnly))
            return false;
        m_stream.setDevice(&m_file);
        m_stream.setEncoding(QStringConverter::Utf8);
        m_stream.setGenerateByteOrderMark(true);
        return true;
    }
    QTextStream& stream() { return m_stream; }
    bool commit()
    {
        m_stream.flush();
        if (m_stream.status() != QTextStream::Ok) {
            m_file.cancelWriting();
            return false;
        }
        return m_file.commit();
    }

private:
    QSaveFile m_file;
    QTextStream m_stream;
};

// False when a cell lies beyond what a sheet can hold: such a table is not saved cut short.
bool writeRows(XLSXDocument& document, const XLSXHelper::Rows& rows)
{
    if (rows.size() > XLSXDocument::MaxRows)
        return false;
    for (int i = 0; i < rows.size(); ++i) {
        const QList<QVariant>& row = rows[i];
        if (row.size() > XLSXDocument::MaxColumns)
            return false;
        for (int j = 0; j < row.size(); ++j)
            document.write(i + 1, j + 1, row[j]);
    }
    return true;
}

} // namespace

bool XLSXHelper::dataToXLSX(NamedTables tables, const QString& path)
{
    if (tables.isEmpty())
        return false;
    XLSXDocument document;
    for (const auto& [name, rows] : tables) {
        document.addSheet(name);
        if (!writeRows(document, rows))
            return false;
        document.autosizeColumnWidth();
    }
    if (!document.sheetNames().isEmpty())
        document.selectSheet(document.sheetNames().constFirst());
    return document.saveAs(path);
}

bool XLSXHelper::dataToXLSX(Rows rows, QString path, QString sheet)
{
    return dataToXLSX(NamedTables{{sheet, rows}}, path);
}

bool XLSXHelper::dataToCSV(NamedTables tables, QString path, QString cellSeparator, QString lineSeparator)
{
    DelimitedFile file(path);
    if (!file.open())
        return false;
    QTextStream& out = file.stream();
    for (const auto& [name, rows] : tables) {
        out << name << lineSeparator;
        for (const QList<QVariant>& row : rows) {
            for (const QVariant& cell : row)
                out << cell.toString() << cellSeparator;
            out << lineSeparator;
        }
        out << lineSeparator << lineSeparator;
    }
    return file.commit();
}

bool XLSXHelper::dataToCSV(Rows rows, QString path, QString sheet, QString cellSeparator, QString lineSeparator)
{
    return dataToCSV(NamedTables{{sheet, rows}}, path, cellSeparator, lineSeparator);
}

QVariant XLSXHelper::convertItemToNumber(QTableWidgetItem* item)
{
    if (!item)
        return QString();
    const QString text = item->text();
    bool ok = false;
    const double number = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok ? QVariant(number) : QVariant(text);
}

XLSXDocument* XLSXHelper::tableToXLSX(XLSXDocument* document, QTableWidget* table, QString sheet, bool,
                                      int* lastRow)
{
    if (!document || !table)
        return document;
    document->addSheet(sheet);
    const bool rowLabels = table->verticalHeader()->isEnabled();
    const bool columnLabels = table->horizontalHeader()->isEnabled();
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

XLSXDocument* XLSXHelper::tableToXLSX(QTableWidget* table, QString sheet, bool unused, int* lastRow)
{
    return tableToXLSX(new XLSXDocument, table, sheet, unused, lastRow);
}

bool XLSXHelper::saveTableToXLSX(QTableWidget* table, QString path, QString sheet, bool unused)
{
    std::unique_ptr<XLSXDocument> document(tableToXLSX(table, sheet, unused, nullptr));
    return document->saveAs(path);
}

QString XLSXHelper::tableToCSVString(QTableWidget* table, bool, QString cellSeparator, QString lineSeparator)
{
    if (!table)
        return QString();
    // "Shown" as the table is set up, so a table that is not on screen exports as it would look.
    const bool columnLabels = !table->horizontalHeader()->isHidden();
    const bool rowLabels = columnLabels && !table->verticalHeader()->isHidden();

    QList<QStringList> lines;
    if (columnLabels) {
        QStringList header;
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
    for (const QStringList& line : lines)
        text += line.join(cellSeparator) + lineSeparator;
    return text;
}

XLSXHelper::Rows XLSXHelper::transpose(Rows rows)
{
    if (rows.isEmpty())
        return {};
    qsizetype longest = 0;
    for (const QList<QVariant>& row : rows)
        longest = qMax(longest, row.size());
    Rows result(longest, QList<QVariant>(rows.size(), QVariant(QString())));
    for (int i = 0; i < rows.size(); ++i) {
        for (int j = 0; j < rows[i].size(); ++j)
            result[j][i] = rows[i][j];
    }
    return result;
}

bool XLSXHelper::saveXLSXtoCSV(XLSXDocument* document, QString path, const QString& cellSeparator,
                               const QString& lineSeparator)
{
    if (!document)
        return false;
    DelimitedFile file(path);
    if (!file.open())
        return false;
    const QString decimal = TextHelper::numDecimalSeparator();
    const QString previous = document->currentSheetName();
    QString text;
    for (const QString& name : document->sheetNames()) {
        document->selectSheet(name);
        text += name + lineSeparator + lineSeparator;
        const XLSXCellRange range = document->dimension();
        for (int r = 1; r <= range.lastRow; ++r) {
            for (int c = 1; c <= range.lastColumn; ++c) {
                const QVariant value = document->read(r, c);
                if (value.isValid()) {
                    QString cell = value.toString();
                    const int type = value.typeId();
                    if ((type == QMetaType::Double || type == QMetaType::Float) && decimal != QLatin1String("."))
                        cell.replace(u'.', decimal);
                    text += cell;
                }
                text += cellSeparator;
            }
            text += lineSeparator;
        }
        text += lineSeparator + lineSeparator;
    }
    if (!previous.isEmpty())
        document->selectSheet(previous);
    file.stream() << text;
    return file.commit();
}

void XLSXHelper::fillSheet(XLSXDocument* document, const QString& sheet, QList<std::pair<QString, QString>> pairs)
{
    if (!document)
        return;
    document->addSheet(sheet);
    for (int i = 0; i < pairs.size(); ++i) {
        document->write(i + 1, 1, pairs[i].first);
        document->write(i + 1, 2, pairs[i].second);
    }
    document->autosizeColumnWidth();
}

QList<std::pair<QString, QString>> XLSXHelper::tableHeaderTooltips(QTableWidget* table)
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
        if (!text.isEmpty() && !tip.isEmpty())
            pairs.append({text, tip});
    }
    return pairs;
}

void XLSXHelper::tableHeaderTooltipsToXLSX(XLSXDocument* document, const QString& sheet, QTableWidget* table)
{
    if (!document || !table)
        return;
    fillSheet(document, sheet, tableHeaderTooltips(table));
}
