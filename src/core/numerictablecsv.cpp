/*
 * Keeps a table of variant cells under named columns and moves it to and from disk, either as
 * separated text or as big-endian typed rows behind a readable head. Writing starts with
 * writeHeaders, which freezes the column formats that textLine and binaryRow then follow. A save
 * runs this over the whole table, while a record opened by startContinuousRecord gains the last
 * row at each writeLastLine until stopWriting. Loading picks its reader by the first eight bytes.
 * Overloads that take a column name go through columnIndex, which gives -1 for an unknown one.
 */
#include "core/numerictablecsv.h"

#include "core/corelog.h"
#include "core/fileutilities.h"
#include "core/texthelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <charconv>
#include <cstring>
#include <iterator>

namespace {

// Exactly eight bytes long; load() reads that many to compare and refuses shorter files, so a
// marker of another length needs both numbers changed.
const QByteArray HEADER_BINARY = QByteArrayLiteral("[Binary]");

// Formats are stored as given, so a number outside the enumeration is turned into Double here
// before a name, a width or a cell is derived from it.
NumericTableCSV::CellNumberFormat knownFormat(int value)
{
    switch (value) {
    case NumericTableCSV::CellNumberFormat_Double:
    case NumericTableCSV::CellNumberFormat_Int8:
    case NumericTableCSV::CellNumberFormat_Int16:
    case NumericTableCSV::CellNumberFormat_Int32:
    case NumericTableCSV::CellNumberFormat_Int64:
    case NumericTableCSV::CellNumberFormat_Double_1precision:
    case NumericTableCSV::CellNumberFormat_Double_2precision:
    case NumericTableCSV::CellNumberFormat_Double_3precision:
    case NumericTableCSV::CellNumberFormat_Text:
        return NumericTableCSV::CellNumberFormat(value);
    default:
        return NumericTableCSV::CellNumberFormat_Double;
    }
}

// A ";" or a line break inside a text cell would split its row on reading.
QString safeTextCell(QString text)
{
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    // The pair goes before its single characters, so a Windows line end becomes one space and not
    // two: "a;b\r\nc" ends as "a,b c".
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

// The decimal digits QString::number gives, without a string of their own.
void appendInteger(QString& line, qlonglong value)
{
    // The longest 64-bit value, the minimum with its sign, takes 20 characters, so the conversion
    // cannot run out of room. It writes no terminator; the length comes from the end pointer.
    char digits[24];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    line.append(QLatin1StringView(digits, end - digits));
}

template <typename T>
void appendBigEndian(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

template <typename T>
T readBigEndian(const char* data)
{
    // The data need not be aligned, but sizeof(T) bytes must be there; loadBinary ensures this by
    // stepping through whole rows only.
    return qFromBigEndian<T>(data);
}

bool createFolderOf(const QString& path)
{
    // Callers ignore the result, because opening the file fails anyway when its folder is missing.
    return FileUtilities::createIfNotExists(QFileInfo(path).absolutePath());
}

} // namespace

NumericTableCSV::NumericTableCSV(QObject* parent)
    : QObject(parent)
    , m_separator(QStringLiteral(";"))
{
}

NumericTableCSV::~NumericTableCSV()
{
    // An owner that forgot stopWriting still gets every row it wrote onto the disk.
    if (m_recordFile) {
        m_recordFile->close();
        delete m_recordFile;
    }
}

void NumericTableCSV::setHeaders(QList<QString> names)
{
    m_headers = names;
    // The old cells belong to the old columns, so they go. Formats are kept by column number and
    // apply to whichever name now has that number.
    m_rows.clear();
}

void NumericTableCSV::addHeader(const QString& name, CellNumberFormat format)
{
    // A name already present keeps its column and its format; the format passed here is then
    // ignored.
    if (m_headers.contains(name))
        return;
    m_headers.append(name);
    // The name is already in the list, so the size less one is its index: the third header is
    // stored under 2.
    m_cellFormats.insert(int(m_headers.size()) - 1, format);
    for (QList<QVariant>& row : m_rows)
        row.append(QVariant(int(0)));
}

void NumericTableCSV::setCellFormat(int column, CellNumberFormat format)
{
    // Takes effect with the next writeHeaders; the rows of a record already begun follow the
    // formats frozen at its start.
    m_cellFormats.insert(column, format);
}

void NumericTableCSV::setCellFormat(const QString& name, CellNumberFormat format)
{
    // An unknown name is stored under -1, which writeHeaders does not ask for, so no written
    // column changes.
    setCellFormat(columnIndex(name), format);
}

void NumericTableCSV::setValue(int row, int column, QVariant value)
{
    if (column < 0 || column >= headerCount() || row < 0)
        return;
    // Writing past the end fills the gap with rows of zeros: with two rows present, setting row 4
    // adds rows 2, 3 and 4.
    while (row >= count()) {
        QList<QVariant> fresh;
        fresh.reserve(headerCount());
        for (int c = 0; c < headerCount(); ++c)
            fresh.append(QVariant(0.0));
        m_rows.append(fresh);
    }
    QList<QVariant>& cells = m_rows[row];
    // Rows read from a text file may be shorter than the header.
    while (cells.size() <= column)
        cells.append(QVariant(0.0));
    cells[column] = value;
}

void NumericTableCSV::setValue(int row, const QString& column, QVariant value)
{
    setValue(row, columnIndex(column), value);
}

void NumericTableCSV::setColumnValue(int column, QVariant value)
{
    if (column < 0 || column >= headerCount())
        return;
    // Touches existing rows only; an empty table stays empty.
    for (QList<QVariant>& cells : m_rows) {
        while (cells.size() <= column)
            cells.append(QVariant(0.0));
        cells[column] = value;
    }
}

void NumericTableCSV::setColumnValue(const QString& column, QVariant value)
{
    setColumnValue(columnIndex(column), value);
}

void NumericTableCSV::resetValues()
{
    // Headers and formats stay, so the table can be filled again at once.
    m_rows.clear();
}

int NumericTableCSV::headerCount() const
{
    return int(m_headers.size());
}

int NumericTableCSV::count() const
{
    return int(m_rows.size());
}

int NumericTableCSV::columnIndex(const QString& name) const
{
    // The match is exact and case-sensitive. The -1 for an unknown name fails the range checks of
    // the getters and setters, which is why their name overloads do not test for it.
    return int(m_headers.indexOf(name));
}

QVariant NumericTableCSV::valueAt(int column, int row) const
{
    // The column comes first here, while setValue takes the row first. Outside the table the
    // answer is an integer 0, which a caller cannot tell from a stored zero.
    if (column < 0 || row < 0 || column >= headerCount() || row >= count())
        return QVariant(int(0));
    const QList<QVariant>& cells = m_rows.at(row);
    if (column >= cells.size())
        return QVariant(int(0));
    return cells.at(column);
}

QVariant NumericTableCSV::valueAt(const QString& column, int row) const
{
    return valueAt(columnIndex(column), row);
}

double NumericTableCSV::doubleValueAt(int column, int row) const
{
    // A cell that does not convert to a number, such as free text, counts as 0.
    return valueAt(column, row).toDouble();
}

double NumericTableCSV::doubleValueAt(const QString& column, int row) const
{
    return doubleValueAt(columnIndex(column), row);
}

QList<QVariant> NumericTableCSV::valuesAt(int column, int first, int last) const
{
    QList<QVariant> result;
    if (column < 0 || column >= headerCount())
        return result;
    if (first < 0)
        first = 0;
    // The range excludes last, and a negative last means up to the end. Of five rows, first 1 and
    // last 3 give rows 1 and 2, and first 1 and last -1 give rows 1 to 4. A first at or past last
    // gives an empty list.
    if (last < 0 || last > count())
        last = count();
    for (int r = first; r < last; ++r)
        result.append(valueAt(column, r));
    return result;
}

QList<QVariant> NumericTableCSV::valuesAt(const QString& column, int first, int last) const
{
    return valuesAt(columnIndex(column), first, last);
}

QList<double> NumericTableCSV::doubleValuesAt(int column, int first, int last) const
{
    QList<double> result;
    const QList<QVariant> cells = valuesAt(column, first, last);
    result.reserve(cells.size());
    for (const QVariant& cell : cells)
        result.append(cell.toDouble());
    return result;
}

QList<double> NumericTableCSV::doubleValuesAt(const QString& column, int first, int last) const
{
    return doubleValuesAt(columnIndex(column), first, last);
}

QString NumericTableCSV::binaryTypeName(CellNumberFormat format)
{
    // These names go into the file and must all be keys of the map in loadBinary. Both short
    // precisions share "float"; three decimals and text fall to "double".
    switch (knownFormat(format)) {
    case CellNumberFormat_Int8:
        return QStringLiteral("int8");
    case CellNumberFormat_Int16:
        return QStringLiteral("int16");
    case CellNumberFormat_Int32:
        return QStringLiteral("int32");
    case CellNumberFormat_Int64:
        return QStringLiteral("int64");
    case CellNumberFormat_Double_1precision:
    case CellNumberFormat_Double_2precision:
        return QStringLiteral("float");
    default:
        return QStringLiteral("double");
    }
}

int NumericTableCSV::binaryCellSize(CellNumberFormat format)
{
    // Must match the bytes binaryRow appends for each format, since loadBinary adds these widths
    // up to a row and steps from cell to cell by them.
    switch (knownFormat(format)) {
    case CellNumberFormat_Int8:
        return 1;
    case CellNumberFormat_Int16:
        return 2;
    case CellNumberFormat_Int32:
    case CellNumberFormat_Double_1precision:
    case CellNumberFormat_Double_2precision:
        return 4;
    default:
        return 8;
    }
}

void NumericTableCSV::writeHeaders(QIODevice* file, bool text)
{
    if (!file || !file->isOpen())
        return;
    // Has to run before any data line: textLine and binaryRow take their column count from this
    // list, and an empty one gives empty rows.
    m_columnFormats.clear();
    for (int c = 0; c < headerCount(); ++c)
        m_columnFormats.append(knownFormat(m_cellFormats.value(c, CellNumberFormat_Double)));

    QByteArray head;
    if (!text)
        head += HEADER_BINARY + '\n';
    for (const QString& name : std::as_const(m_headers))
        head += name.toUtf8() + ';';
    head += '\n';
    // Two columns a and b of Int32 and Double give the lines "[Binary]", "a;b;", "int32;double;"
    // and "4;8;"; the row bytes follow directly after the last line end.
    if (!text) {
        for (CellNumberFormat format : std::as_const(m_columnFormats))
            head += binaryTypeName(format).toUtf8() + ';';
        head += '\n';
        for (CellNumberFormat format : std::as_const(m_columnFormats))
            head += QByteArray::number(binaryCellSize(format)) + ';';
        head += '\n';
    }
    file->write(head);
}

QByteArray NumericTableCSV::textLine(const QList<QVariant>& row) const
{
    // The frozen formats cap the row, so a header added while a record is open does not make its
    // rows wider than the head in the file.
    const int columns = qMin(headerCount(), int(m_columnFormats.size()));
    // the numbers go straight into one line of room enough for most rows
    QString line;
    line.reserve(qsizetype(columns) * 8 + 1);
    // A row shorter than the header ends early here, unlike in binaryRow, where the missing cells
    // must be filled.
    for (int c = 0; c < columns && c < row.size(); ++c) {
        const QVariant& cell = row.at(c);
        switch (m_columnFormats.at(c)) {
        case CellNumberFormat_Int8:
        case CellNumberFormat_Int16:
        case CellNumberFormat_Int32:
            appendInteger(line, cell.toInt());
            break;
        case CellNumberFormat_Int64:
            appendInteger(line, cell.toLongLong());
            break;
        case CellNumberFormat_Double_1precision:
            TextHelper::appendNumber(line, cell.toDouble(), 1);
            break;
        case CellNumberFormat_Double_2precision:
            TextHelper::appendNumber(line, cell.toDouble(), 2);
            break;
        case CellNumberFormat_Double_3precision:
            TextHelper::appendNumber(line, cell.toDouble(), 3);
            break;
        case CellNumberFormat_Text:
            line += safeTextCell(cell.toString());
            break;
        default:
            TextHelper::appendNumber(line, cell.toDouble(), -1);
            break;
        }
        // The last cell gets a separator too: 7 and 12 are written as "7;12;". loadText counts on
        // this to tell a finished last line from one cut short.
        line += m_separator;
    }
    line += QLatin1Char('\n');
    return line.toUtf8();
}

QByteArray NumericTableCSV::binaryRow(const QList<QVariant>& row) const
{
    const int columns = qMin(headerCount(), int(m_columnFormats.size()));
    QByteArray out;
    out.reserve(columns * 8);
    for (int c = 0; c < columns; ++c) {
        // The binary form has no cell marks, so each row must have the same length; a missing cell
        // is written as 0 to keep the next row in place.
        const QVariant cell = c < row.size() ? row.at(c) : QVariant(0);
        switch (m_columnFormats.at(c)) {
        case CellNumberFormat_Int8:
            // The mask keeps the low eight bits, so 300 is stored as 44 and 200 reads back as -56.
            appendBigEndian<qint8>(out, qint8(cell.toLongLong() & 0xFF));
            break;
        case CellNumberFormat_Int16:
            appendBigEndian<qint16>(out, qint16(cell.toLongLong() & 0xFFFF));
            break;
        case CellNumberFormat_Int32:
            appendBigEndian<qint32>(out, qint32(cell.toLongLong()));
            break;
        case CellNumberFormat_Int64:
            appendBigEndian<qint64>(out, qint64(cell.toLongLong()));
            break;
        case CellNumberFormat_Double_1precision:
        case CellNumberFormat_Double_2precision: {
            // The bits are copied into an integer of the same size so that the byte order can be
            // set on them: 1.5 becomes 0x3FC00000 and is written as 3F C0 00 00.
            const float v = float(cell.toDouble());
            quint32 bits;
            std::memcpy(&bits, &v, sizeof bits);
            appendBigEndian<quint32>(out, bits);
            break;
        }
        default: {
            const double v = cell.toDouble();
            quint64 bits;
            std::memcpy(&bits, &v, sizeof bits);
            appendBigEndian<quint64>(out, bits);
            break;
        }
        }
    }
    return out;
}

bool NumericTableCSV::writeDataLine(QIODevice* file, int row, bool text)
{
    if (row < 0 || row >= count() || !file || !file->isOpen())
        return false;
    const QByteArray bytes = text ? textLine(m_rows.at(row)) : binaryRow(m_rows.at(row));
    // A partial write counts as failure. On a buffered file this may still say true for data that
    // fails later at the flush.
    return file->write(bytes) == bytes.size();
}

bool NumericTableCSV::save(const QString& path, bool text)
{
    // A table without columns or without rows is not written, and a file already at the path stays
    // untouched.
    if (m_headers.isEmpty() || m_rows.isEmpty())
        return false;
    createFolderOf(path);
    // The rows go to a temporary file that replaces the target only on commit, so a failure midway
    // leaves the earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    writeHeaders(&file, text);
    for (int r = 0; r < count(); ++r) {
        if (!writeDataLine(&file, r, text)) {
            // After this QSaveFile no longer replaces the target, even though the commit below is
            // still reached.
            file.cancelWriting();
            break;
        }
    }
    // Buffered writes fail only when flushed; a device such as a full disk must not pass as saved.
    if (!file.flush())
        file.cancelWriting();
    return FileUtilities::commitWhole(file);
}

bool NumericTableCSV::startContinuousRecord(const QString& path, bool text)
{
    // Only one record is open at a time; starting another closes the first. Unlike save, this
    // accepts a table without rows, as they are expected to come later.
    if (m_recordFile)
        stopWriting();
    m_recording = false;
    createFolderOf(path);
    m_recordFile = new QFile(path);
    if (m_recordFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_recording = true;
        // Remembered for writeLastLine, because every row has to take the same form as the head.
        m_lineText = text;
        writeHeaders(m_recordFile, text);
        m_recordFile->flush();
    } else {
        delete m_recordFile;
        // A null pointer is the sign that no record is open; writeLastLine and stopWriting test it
        // and return false.
        m_recordFile = nullptr;
    }
    return m_recording;
}

bool NumericTableCSV::writeLastLine()
{
    if (!m_recordFile)
        return false;
    // Writes whatever row is last now, so a second call without a new row writes it twice. An
    // empty table passes -1, which writeDataLine refuses. The flush below runs even when this
    // failed, as it comes first in the condition.
    const bool ok = writeDataLine(m_recordFile, count() - 1, m_lineText);
    // Each row reaches the operating system at once, so a crash loses at most the row being written.
    return m_recordFile->flush() && ok;
}

bool NumericTableCSV::stopWriting()
{
    // False means that no record was open; it says nothing about the rows written.
    if (!m_recordFile)
        return false;
    m_recordFile->close();
    delete m_recordFile;
    m_recordFile = nullptr;
    return true;
}

bool NumericTableCSV::load(const QString& path)
{
    // The old table is gone even when the file turns out to be missing or too short. The cell
    // formats stay, and only a binary file replaces them.
    m_headers.clear();
    m_rows.clear();
    m_filePath = path;

    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly) || file.size() < 8)
        return false;
    const QByteArray magic = file.read(8);
    const bool ok = magic == HEADER_BINARY ? loadBinary(file) : loadText(file);
    file.close();
    return ok;
}

bool NumericTableCSV::loadBinary(QFile& file)
{
    // The marker check has already consumed eight bytes, so the reader starts again at the top.
    file.seek(0);
    QList<QByteArray> head;
    // Reading exactly four lines leaves the position at the first row byte, where readAll() goes
    // on below.
    for (int i = 0; i < 4 && !file.atEnd(); ++i)
        head.append(file.readLine());
    // A file that ends early gets empty lines, so the fixed indexes below are always present.
    while (head.size() < 4)
        head.append(QByteArray());

    auto parts = [](const QByteArray& line) {
        return TextHelper::splitAndTrim(QString::fromUtf8(line), QStringLiteral(";"));
    };
    m_headers = parts(head.at(1));
    const QList<QString> types = parts(head.at(2));
    // Only the number of entries is compared; the widths used for reading come from the type
    // names.
    const QList<QString> sizes = parts(head.at(3));
    if (m_headers.size() != types.size() || types.size() != sizes.size())
        return false;

    // Holds the names binaryTypeName writes and "int" as a second name for int32. A "float" column
    // comes back with two decimals, even if it was written from the one-decimal format.
    static const QMap<QString, CellNumberFormat> byName{
        {QStringLiteral("int"), CellNumberFormat_Int32},
        {QStringLiteral("int32"), CellNumberFormat_Int32},
        {QStringLiteral("int8"), CellNumberFormat_Int8},
        {QStringLiteral("int16"), CellNumberFormat_Int16},
        {QStringLiteral("int64"), CellNumberFormat_Int64},
        {QStringLiteral("float"), CellNumberFormat_Double_2precision},
        {QStringLiteral("double"), CellNumberFormat_Double},
    };
    QList<CellNumberFormat> formats;
    for (const QString& type : types) {
        // A type we cannot size would misalign every row after it.
        if (!byName.contains(type)) {
            m_headers.clear();
            return false;
        }
        formats.append(byName.value(type));
    }
    // The file's types replace the formats set before, so a later save writes the columns as they
    // were read.
    m_cellFormats.clear();
    int rowSize = 0;
    for (int c = 0; c < formats.size(); ++c) {
        m_cellFormats.insert(c, formats.at(c));
        rowSize += binaryCellSize(formats.at(c));
    }
    // Without columns there is nothing to read, and the remainder below would divide by zero.
    if (rowSize == 0)
        return true;

    const QByteArray data = file.readAll();
    // A row cut short (a record whose writer stopped mid-row) holds no values one can trust.
    const qsizetype whole = data.size() - data.size() % rowSize;
    // With Int32, float and Int8 a row takes 4 + 4 + 1 = 9 bytes; of 30 data bytes 27 are read as
    // three rows and the last 3 are dropped.
    if (whole < data.size())
        qCDebug(lcCore) << "Typed table" << QFileInfo(file).fileName() << "ends in an incomplete row; it is left out";
    for (qsizetype at = 0; at < whole; at += rowSize) {
        const char* p = data.constData() + at;
        QList<QVariant> row;
        row.reserve(formats.size());
        for (CellNumberFormat format : std::as_const(formats)) {
            switch (format) {
            case CellNumberFormat_Int8:
                // The cast to a signed byte keeps the sign where plain char is unsigned: 0xFE
                // gives -2.
                row.append(int(qint8(*p)));
                break;
            case CellNumberFormat_Int16:
                row.append(int(readBigEndian<qint16>(p)));
                break;
            case CellNumberFormat_Int32:
                row.append(int(readBigEndian<qint32>(p)));
                break;
            case CellNumberFormat_Int64:
                row.append(qlonglong(readBigEndian<qint64>(p)));
                break;
            case CellNumberFormat_Double_2precision: {
                const quint32 bits = readBigEndian<quint32>(p);
                float v;
                std::memcpy(&v, &bits, sizeof v);
                row.append(v);
                break;
            }
            default: {
                const quint64 bits = readBigEndian<quint64>(p);
                double v;
                std::memcpy(&v, &bits, sizeof v);
                row.append(v);
                break;
            }
            }
            p += binaryCellSize(format);
        }
        m_rows.append(row);
    }
    return true;
}

bool NumericTableCSV::loadText(QFile& file)
{
    file.seek(0);
    const QString text = QString::fromUtf8(file.readAll());
    const QList<QString> lines = text.split(QLatin1Char('\n'));
    // A header without a line end is one piece and is refused; with a line end a second, empty
    // piece follows, and the table loads without rows.
    if (lines.size() < 2)
        return false;
    m_headers = TextHelper::splitAndTrim(lines.first(), m_separator);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Every written row ends with a line end: a last line without one was cut off while it was
        // written, unless it still holds a separated cell for every column.
        if (i == lines.size() - 1 && !line.trimmed().isEmpty()
            && line.count(m_separator) < qMax<qsizetype>(1, m_headers.size())) {
            // With three headers a last line "4;5;" has two separators and is dropped, while
            // "4;5;6;" has three and is kept.
            qCDebug(lcCore) << "Typed table" << QFileInfo(file).fileName() << "ends in an incomplete row; it is left out";
            break;
        }
        line.replace(QLatin1Char(','), QLatin1Char('.'));
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // The closing separator yields one empty part more: "7;12;" splits into three. With two
        // headers the third lies past the last column, where valueAt does not look.
        const QList<QString> parts = line.split(m_separator);
        QList<QVariant> row;
        row.reserve(parts.size());
        // Cells stay strings here; they become numbers only when read through doubleValueAt or
        // written in a numeric format.
        for (const QString& part : parts)
            row.append(part);
        m_rows.append(row);
    }
    return true;
}
