/*
 * Turns tables of variants into workbooks or delimited text, and a workbook held in memory into
 * delimited text. The workbook path fills an XLSXDocument sheet by sheet and saves it at the end,
 * so a table that is refused leaves nothing written. The text paths go through DelimitedFile,
 * which has to be opened, written to by way of its stream and then committed. Without the commit
 * the target keeps its old content.
 */
#include "core/xlsxhelper.h"

#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "core/xlsxdocument.h"

#include <QSaveFile>
#include <QTextStream>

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
        // The mark goes out ahead of the first text, so it has to be switched on before anything
        // is written.
        m_stream.setGenerateByteOrderMark(true);
        return true;
    }
    QTextStream& stream() { return m_stream; }
    bool commit()
    {
        // The stream buffers its text, so a failed write may show in the status only after this
        // flush.
        m_stream.flush();
        if (m_stream.status() != QTextStream::Ok) {
            m_file.cancelWriting();
            return false;
        }
        return FileUtilities::commitWhole(m_file);
    }

private:
    // Declared before the stream, so it is destroyed after it and is still alive when the stream
    // flushes in its own destructor.
    QSaveFile m_file;
    QTextStream m_stream;
};

// False when a cell lies beyond what a sheet can hold: such a table is not saved cut short.
bool writeRows(XLSXDocument& document, const XLSXHelper::Rows& rows)
{
    // A table of exactly MaxRows rows still fits; one more is refused before any cell is written.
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
        // Makes the sheet current, which writeRows and autosizeColumnWidth depend on, as both work
        // on the current sheet.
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

// Each table is its name on a line, its rows, then two more line separators. With ";" and "\n", a
// table T holding the row 1, 2 gives "T\n1;2;\n\n\n".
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

// Short rows are filled up with empty strings, so the result is rectangular: {{1,2,3},{4}} becomes
// {{1,4},{2,""},{3,""}}.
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
    // Reading works on the current sheet, so the loop has to switch sheets; the caller's selection
    // is put back before the file is written.
    const QString previous = document->currentSheetName();
    QString text;
    for (const QString& name : document->sheetNames()) {
        document->selectSheet(name);
        text += name + lineSeparator + lineSeparator;
        const XLSXCellRange range = document->dimension();
        // Starts at 1 and not at firstRow, so leading blanks keep their place: cells in B2:C3 give
        // three lines of three cells. A sheet without cells has lastRow 0 and gives no lines.
        for (int r = 1; r <= range.lastRow; ++r) {
            for (int c = 1; c <= range.lastColumn; ++c) {
                const QVariant value = document->read(r, c);
                if (value.isValid()) {
                    QString cell = value.toString();
                    const int type = value.typeId();
                    // Only floating-point values are changed, so 1.5 becomes "1,5" under a decimal
                    // comma while a text such as "1.2.3" keeps its dots.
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

// Pair i goes to row i + 1, its first part in column 1 and its second in column 2. The sheet stays
// current afterwards, and saving is left to the caller.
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
