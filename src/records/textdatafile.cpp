/*
 * Writes and reads a text table of samples: a header line with the frequency and the row count, a
 * line of channel names, then rows of cells in channel order. Writing runs openForWrite, then
 * writeSamples or writeMultiSamples, then close, which puts the real row count over the zeros
 * written at the start. openForRead parses the table into one column of floats per channel, and
 * the read methods cut their ranges from those columns. Values are negated on the way out and
 * again on the way in, so a caller gets them back with their sign, rounded to the written
 * decimals.
 */
#include "records/textdatafile.h"

#include "core/texthelper.h"
#include "records/recordslog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <limits>

namespace {
const QByteArray& lineBreak()
{
    static const QByteArray bytes = TDF_NEW_LINE.toUtf8();
    return bytes;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("TextDataFile", text);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A cell as a number the way the format stores it; 0 for anything that is not one.
float cellValue(const char* begin, const char* end)
{
    // std::from_chars takes no leading plus sign.
    if (begin < end && *begin == '+')
        begin++;
    float value = 0.0f;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    // The whole cell must be a number: "1.5x" gives 0, not 1.5.
    if (result.ec != std::errc() || result.ptr != end)
        return 0.0f;
    return value;
}

// Calls cell(begin, end) for every non-empty trimmed cell of one data row.
template <typename F>
void forEachCell(const char* begin, const char* end, F cell)
{
    const char* p = begin;
    while (p <= end) {
        const char* q = p;
        while (q < end && *q != ';')
            q++;
        const char* a = p;
        const char* b = q;
        while (a < b && isBlank(*a))
            a++;
        while (b > a && isBlank(b[-1]))
            b--;
        // Empty cells are passed over and later ones move left: "1;;3" gives two cells, 1 and 3.
        if (a < b)
            cell(a, b);
        // After the last cell q is end, so p passes end and the loop stops.
        p = q + 1;
    }
}
} // namespace

TextDataFile::TextDataFile(const QString& path)
    : m_path(path)
{
}

// A file still open is flushed and released, its header left as it is (a reader then counts its rows).
TextDataFile::~TextDataFile() = default;

void TextDataFile::setPrecision(int decimals) { m_precision = qBound(0, decimals, 10); }

bool TextDataFile::writeBytes(const QByteArray& bytes)
{
    if (!m_device)
        return false;
    if (m_device->write(bytes) != bytes.size()) {
        // Stays set until the next openForWrite, so close reports a failed write even if the
        // caller ignored it.
        m_writeFailed = true;
        return false;
    }
    return true;
}

bool TextDataFile::writeLn(const QString& line)
{
    if (!m_device)
        return false;
    return writeBytes(line.toUtf8() + lineBreak());
}

void TextDataFile::appendValue(QByteArray& line, float value) const
{
    // Ten decimals are the most setPrecision allows: the largest float then takes a sign, 39
    // digits, a point and 10 decimals, 51 characters together.
    char buffer[64];
    double v = -double(value);
    if (v == 0.0)
        v = 0.0; // no "-0.00" for a zero sample
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::fixed, m_precision);
    if (result.ec == std::errc())
        line.append(buffer, result.ptr - buffer);
    else
        line.append("0");
}

bool TextDataFile::openForWrite(const QList<QString>& channelNames, double frequency,
                                const QMap<QString, QVariant>& extra)
{
    m_channels = channelNames;
    m_frequency = frequency;
    m_writeFailed = false;
    m_device = std::make_unique<QFile>(m_path);
    // Reading is needed too, because close reads the header line back.
    if (!m_device->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        m_device.reset();
        return false;
    }
    // Eight zeros keep the place of the row count, which close fills in without moving the rows
    // after it.
    QList<QString> cells {TDF_FREQUENCY, QString::number(frequency, 'f', 2), TDF_SAMPLES, QStringLiteral("00000000")};
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        cells << it.key() << it.value().toString();
    writeLn(cells.join(TDF_SEPARATOR));
    return writeLn(QStringList(channelNames).join(TDF_SEPARATOR));
}

bool TextDataFile::writeSamples(const QList<float>& values)
{
    QByteArray line;
    for (qsizetype i = 0; i < values.size(); i++) {
        if (i > 0)
            line.append(';');
        appendValue(line, values[i]);
    }
    m_sampleCount++;
    if (!m_device)
        return false;
    return writeBytes(line + lineBreak());
}

bool TextDataFile::writeMultiSamples(const QList<QList<float>>& block)
{
    if (block.isEmpty())
        return true;
    if (!m_device)
        return false;
    qsizetype rows = 0;
    for (const QList<float>& channel : block)
        rows = qMax(rows, channel.size());
    // Rows go out in batches: one write call per few thousand rows rather than per row.
    QByteArray text;
    qsizetype pending = 0;
    for (qsizetype r = 0; r < rows; r++) {
        bool first = true;
        for (const QList<float>& channel : block) {
            if (r >= channel.size())
                continue; // a shorter channel gives no cell: the later ones move left
            if (!first)
                text.append(';');
            first = false;
            appendValue(text, channel[r]);
        }
        text.append(lineBreak());
        pending++;
        if (text.size() > (1 << 16) || r == rows - 1) {
            if (!writeBytes(text))
                return false;
            // Rows count once their batch is written, so a failed batch is left out of the total.
            m_sampleCount += qint32(pending);
            pending = 0;
            text.clear();
        }
    }
    return true;
}

bool TextDataFile::close()
{
    if (!m_device)
        return false;
    bool ok = !m_writeFailed && m_device->flush();
    if (ok && m_device->seek(0)) {
        const QByteArray raw = m_device->readLine().trimmed();
        const QString old = QString::fromUtf8(raw);
        QList<QString> cells = old.split(TDF_SEPARATOR, Qt::KeepEmptyParts);
        const qsizetype at = cells.indexOf(TDF_SAMPLES);
        if (at >= 0 && at + 1 < cells.size()) {
            // 1500 rows become 00001500, as wide as the zeros they replace.
            cells[at + 1] = QString::number(m_sampleCount).rightJustified(8, QLatin1Char('0'));
            const QByteArray header = cells.join(TDF_SEPARATOR).toUtf8();
            // The header must keep its length, or it would run into the line of channel names.
            // From 100000000 rows the count has nine digits; the zeros then stay and openForRead
            // counts the rows itself.
            if (header.size() == raw.size()) {
                ok = m_device->seek(0) && m_device->write(header) == header.size() && m_device->flush();
            } else {
                qCDebug(lcRecords) << "Cannot write header - size changed from" << raw.size() << "to" << header.size() << "bytes";
            }
        }
    } else {
        ok = false;
    }
    ok = ok && m_device->error() == QFileDevice::NoError;
    m_device->close();
    m_device.reset();
    return ok;
}

// Works on locals and sets the sample count, frequency and channels once the row checks have
// passed. m_error doubles as the stop signal: when it is set, no further line is taken.
bool TextDataFile::openForRead()
{
    m_columns.clear();
    m_rows = 0;
    m_error.clear();
    const QString name = QFileInfo(m_path).fileName();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = tr("%1 cannot be opened.").arg(name);
        return false;
    }

    // One pass over the file in large pieces: rows are parsed as their line ends arrive, so the
    // file's text is never held whole. Lines end with "\r\n"; text after the last line end is a
    // last line only when it is not empty.
    double frequency = 0;
    qint32 count = 0;
    QList<QString> names;
    qint64 lines = 0;
    size_t channelCount = 0;
    // Every cell of a table takes at least a byte of the file, so its channels times its rows (counted or
    // said by the header) never pass the file's size: what does would have the reader hold far more than
    // the file, filling missing cells with zeros.
    const qint64 room = file.size();
    // 1000 bytes and 10 channels allow 100 rows. At least one channel is assumed, which keeps the
    // division defined when no names were found.
    auto fits = [&](qint64 rows) { return rows <= room / qint64(std::max<size_t>(channelCount, 1)); };
    auto refuse = [&](qint64 rows) {
        m_error = tr("%1 is refused: %2 channels of %3 rows cannot fit in its %4 bytes.")
                      .arg(name)
                      .arg(channelCount)
                      .arg(rows)
                      .arg(room);
    };
    auto takeLine = [&](const char* begin, const char* end) {
        if (lines == 0) {
            const QList<QString> head = QString::fromUtf8(begin, end - begin).split(TDF_SEPARATOR, Qt::KeepEmptyParts);
            for (qsizetype i = 0; i + 1 < head.size(); i++) {
                const QString key = head[i].trimmed();
                bool ok = false;
                if (key == TDF_FREQUENCY) {
                    frequency = head[i + 1].trimmed().toDouble(&ok);
                    if (!ok)
                        frequency = 0;
                    i++;
                } else if (key == TDF_SAMPLES) {
                    count = head[i + 1].trimmed().toInt(&ok, 10);
                    if (!ok)
                        count = 0;
                    i++;
                }
            }
            if (!(frequency > 0) || !std::isfinite(frequency))
                m_error = tr("%1 names no sampling frequency.").arg(name);
        } else if (lines == 1) {
            names = TextHelper::splitAndTrim(QString::fromUtf8(begin, end - begin), TDF_SEPARATOR);
            channelCount = size_t(names.size());
            // Checked before anything is reserved, as the count comes from the file.
            if (count > 0 && !fits(count)) {
                refuse(count);
                return;
            }
            m_columns.assign(channelCount, {});
            // a closed file says how many rows follow; each row takes at least two bytes per cell
            const qint64 most = room / qint64(2 * std::max<size_t>(channelCount, 1));
            // With 1000 bytes and 5 channels most is 100: a count of 60 reserves 61 rows, a count
            // of 0 none.
            const qint64 expected = std::min<qint64>(count > 0 ? qint64(count) + 1 : 0, most);
            for (auto& c : m_columns)
                c.reserve(size_t(std::max<qint64>(expected, 0)));
        } else {
            if (!fits(lines - 1)) {
                refuse(lines - 1);
                return;
            }
            size_t column = 0;
            forEachCell(begin, end, [&](const char* x, const char* y) {
                if (column < channelCount)
                    m_columns[column].push_back(cellValue(x, y));
                column++;
            });
            // A short row is filled with zeros and cells past the last channel were dropped above,
            // so all columns keep the same length. The column method relies on that when it
            // indexes by row.
            for (; column < channelCount; column++)
                m_columns[column].push_back(0.0f);
        }
        lines++;
    };

    QByteArray pending;
    while (m_error.isEmpty() && !file.atEnd()) {
        const QByteArray piece = file.read(1 << 22);
        if (piece.isEmpty())
            break;
        pending.append(piece);
        qsizetype from = 0;
        for (;;) {
            // A line end split between two pieces is found here as well, since its CR waits in
            // pending for the next piece.
            const qsizetype at = pending.indexOf("\r\n", from);
            if (at < 0 || !m_error.isEmpty())
                break;
            takeLine(pending.constData() + from, pending.constData() + at);
            from = at + 2;
        }
        // What is left is the start of a line not yet ended. Cutting once per piece avoids
        // shifting the buffer for each line.
        pending.remove(0, from);
    }
    if (m_error.isEmpty() && !pending.isEmpty())
        takeLine(pending.constData(), pending.constData() + pending.size());
    file.close();
    const qint64 dataLines = lines - 2;
    if (m_error.isEmpty() && lines < 3)
        m_error = tr("%1 is no table of samples: it needs a header, a line of channels and rows, each ended by CR LF.")
                      .arg(name);
    // Keeps the casts to qint32 below in range.
    if (m_error.isEmpty() && dataLines > std::numeric_limits<qint32>::max())
        m_error = tr("%1 holds more rows than can be read.").arg(name);
    // A file that was never closed still says 0, and so does one whose count was too wide for
    // close.
    if (m_error.isEmpty() && count == 0)
        count = qint32(dataLines);
    if (m_error.isEmpty() && count <= 0)
        m_error = tr("%1 holds no rows.").arg(name);
    if (!m_error.isEmpty()) {
        m_columns.clear();
        return false;
    }
    // This may be the header's count, while m_rows below is the number of rows parsed and bounds
    // the reads.
    m_sampleCount = count;
    m_frequency = frequency;
    m_channels = names;
    if (m_channels.isEmpty()) {
        m_error = tr("%1 names no channels.").arg(name);
        return false;
    }
    m_rows = qint32(dataLines);
    return true;
}

// The callers clip first and end to the parsed rows; just the channel and an empty range are
// checked here.
QList<float> TextDataFile::column(size_t channel, int first, int end, double scale) const
{
    QList<float> out;
    if (channel >= m_columns.size() || first >= end)
        return out;
    out.resize(end - first);
    const float* in = m_columns[channel].data();
    for (int r = first; r < end; r++) {
        const float v = float(double(in[r]) * scale);
        // The comparison also catches -0, and a zero is not negated, so no -0 comes out.
        out[r - first] = v == 0.0f ? 0.0f : -v;
    }
    return out;
}

// Rows run from first up to but not including end and are clipped to the table: 90 to 110 of 100
// rows gives 10 values per channel.
QList<QList<float>> TextDataFile::readChannelWise(int first, int end, double scale)
{
    QList<QList<float>> result(m_channels.size());
    first = qMax(first, 0);
    end = qMin(end, m_rows);
    for (qsizetype c = 0; c < result.size(); c++)
        result[c] = column(size_t(c), first, end, scale);
    return result;
}

QList<float> TextDataFile::readChannel(int index, int first, int end)
{
    // Also catches an unknown name, for which indexOf gives -1.
    if (index < 0 || index >= m_channels.size())
        return {};
    return column(size_t(index), qMax(first, 0), qMin(end, m_rows), 1.0);
}

QList<float> TextDataFile::readChannel(const QString& name, int first, int end)
{
    return readChannel(int(m_channels.indexOf(name)), first, end);
}
