/*
 * Appends numbers and text to a CSV file, each value followed by the separator. The write methods
 * build their text first and pass it to put(), the one place that touches the open file. If the
 * file could not be opened, put() drops what it is given, so callers need no check of their own.
 */
#include "dormant/csvwriter.h"

#include "core/fileutilities.h"
#include "dormant/dormantlog.h"

#include <QFile>
#include <QFileInfo>

#include <cstdarg>

namespace {

template<typename List>
QString intRow(const List& values, const QString& separator)
{
    // The separator also follows the last value: 1 and 2 with a comma give "1,2," and the line
    // end.
    QString row;
    for (int value : values)
        row += QString::number(value) + separator;
    return row + QLatin1Char('\n');
}

template<typename List>
QString floatRow(const List& values, int decimals, const QString& separator)
{
    QString row;
    for (float value : values)
        row += QString::number(double(value), 'f', decimals) + separator;
    return row + QLatin1Char('\n');
}

} // namespace

CSVWriter::CSVWriter(QString fileName, bool removeExisting, QObject* parent)
    : QObject(parent)
    , m_fileName(std::move(fileName))
{
    // QFile does not create missing folders, so the folder has to exist before the file is opened.
    FileUtilities::createIfNotExists(QFileInfo(m_fileName).absolutePath());
    if (removeExisting && QFileInfo::exists(m_fileName))
        QFile::remove(m_fileName);
    // Unbuffered, so every row is on disk when its call returns; no text mode, so a row ends in "\n" alone
    // on every system.
    auto file = std::make_unique<QFile>(m_fileName);
    if (file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        m_file = std::move(file);
    else
        qCWarning(lcDormant) << "CSV file cannot be opened:" << file->errorString();
}

CSVWriter::~CSVWriter() = default;

void CSVWriter::put(const QString& text)
{
    if (!m_file)
        return;
    const QByteArray bytes = text.toUtf8();
    // Remembered before writing, as the length to return to when the write falls short.
    const qint64 before = m_file->size();
    if (m_file->write(bytes) == bytes.size())
        return;
    // A row the disk cut short is taken back, so the file still ends with a whole row.
    m_file->resize(before);
    // One warning per writer, so a full disk does not flood the log with a line for every row.
    if (!m_warned) {
        m_warned = true;
        qCWarning(lcDormant) << "CSV file cannot be written:" << m_file->errorString();
    }
}

void CSVWriter::write(QString text)
{
    put(text);
}

void CSVWriter::writeLineEnd()
{
    put(QStringLiteral("\n"));
}

void CSVWriter::write(int value, bool lineEnd)
{
    put(QString::number(value) + m_separator + (lineEnd ? QStringLiteral("\n") : QString()));
}

void CSVWriter::write(float value, int decimals, bool lineEnd)
{
    // Fixed notation: 1.5 with two decimals is written as "1.50". Without lineEnd the row stays
    // open for the next value.
    put(QString::number(double(value), 'f', decimals) + m_separator + (lineEnd ? QStringLiteral("\n") : QString()));
}

void CSVWriter::write(QList<int> values)
{
    put(intRow(values, m_separator));
}

void CSVWriter::write(const std::vector<int>& values)
{
    put(intRow(values, m_separator));
}

void CSVWriter::write(const QList<float>& values, int decimals)
{
    put(floatRow(values, decimals, m_separator));
}

void CSVWriter::write(const std::vector<float>& values, int decimals)
{
    put(floatRow(values, decimals, m_separator));
}

void CSVWriter::writeInts(int count, ...)
{
    QList<int> values;
    va_list arguments;
    va_start(arguments, count);
    // Nothing checks the arguments: the caller must pass at least count values, and each must be
    // an int, since reading a missing or differently typed one is undefined.
    for (int i = 0; i < count; ++i)
        values.append(va_arg(arguments, int));
    va_end(arguments);
    put(intRow(values, m_separator));
}
