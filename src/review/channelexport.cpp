/*
 * Merges several records into one table, a second at a time. write() opens a source per file,
 * takes the longest as the row count, then lets readSecond() fill one value list per column and
 * formats those lists row by row into a text buffer that is flushed as it grows. Columns are
 * matched by position alone, so headers() and readSecond() must walk files and channels in the
 * same order. Readers come from a shared depot and have to be given back on success and on failure
 * alike.
 */
#include "review/channelexport.h"

#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "dsp/signalinterpolation.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "review/reviewlog.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The depot gets this tag with reader() and with close(), so both calls must use the same one.
const QString kOwner = QStringLiteral("export");

// A cell may not end its row or the line early.
QString cellText(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char(';') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

// What one file adds to the table. A file that could not be opened keeps a null reader but still
// has its columns and rows, so the layout matches the headers.
struct Source
{
    EDFReader* reader = nullptr;
    // Samples per channel in one second, the sampling rate cut to a whole number.
    int block = 0;
    qint64 samples = 0;
    // Channels that can really be read, at most `columns`; the columns beyond them are written as
    // zeros.
    int channels = 0;
    int columns = 0;
    qint64 rows = 0;
    // Signals at several rates, or records with gaps between them: every channel is read on the record's time
    // axis at the table's rate, and the rows of a gap get empty cells.
    bool timed = false;
};

// Annotation onsets are kept in the file's 100 ns units.
constexpr qint64 kUnitsPerMs = EDFLIB_TIME_DIMENSION / 1000;

// The annotations that fall into one row, in time order.
struct Mark
{
    // Runs parallel to `texts`: index i in both lists is the same annotation.
    QList<qint64> onsets;
    QStringList texts;
};

} // namespace

qint64 ChannelExport::rowTime(qint64 row, int rate)
{
    // Worked out from the row number and not by adding steps, so the truncation does not build up:
    // at 300 rows per second, rows 1, 2, 3 start at 3, 6 and 10 ms.
    return qint64(double(row) * (1000.0 / double(rate)));
}

namespace {

// A cell of the table, written where the row grows: no text is made for it on the way.
void appendNumber(QByteArray& out, double value)
{
    // Both statics are set on the first call and hold for the life of the process, which spares a
    // lookup per cell; a later change of the separator is not picked up.
    static const QByteArray separator = TextHelper::numDecimalSeparator().toUtf8();
    static const bool point = separator == ".";
    // A negative zero reads "0" in every other table of the studio.
    if (value == 0)
        value = 0;
    // Six significant digits with sign, point and exponent take at most 13 characters, as in
    // -1.23457e-308, so the buffer cannot run out.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    if (point) {
        out.append(buffer, result.ptr - buffer);
    } else {
        // to_chars ignores the locale and writes a point, which is replaced here: 1.5 becomes
        // "1,5" where the separator is a comma.
        for (const char* c = buffer; c < result.ptr; ++c) {
            if (*c == '.')
                out.append(separator);
            else
                out.append(*c);
        }
    }
    out.append(';');
}

void appendInteger(QByteArray& out, qint64 value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, result.ptr - buffer);
    out.append(';');
}

// An onset in ms as the file holds it: whole, or with the fraction of a ms it has.
void appendOnset(QByteArray& out, qint64 onset)
{
    // The sign is written first because the division would lose it: -5000 units are -0.5 ms, but
    // -5000 / 10000 is plain 0.
    if (onset < 0) {
        out.append('-');
        onset = -onset;
    }
    out.append(QByteArray::number(onset / kUnitsPerMs));
    const qint64 fraction = onset % kUnitsPerMs;
    if (fraction == 0)
        return;
    // The fraction counts ten-thousandths of a ms, so leading zeros matter: 120050 units give 12
    // and 50, padded to "0050" and trimmed to "005", that is 12.005.
    QByteArray digits = QByteArray::number(fraction).rightJustified(4, '0');
    while (digits.endsWith('0'))
        digits.chop(1);
    out.append(TextHelper::numDecimalSeparator().toUtf8());
    out.append(digits);
}

// One onset when the row's annotations share it, else one per text, joined as the texts are.
void appendMark(QByteArray& out, const Mark& mark)
{
    static const QByteArray separator = ChannelExport::markSeparator().toUtf8();
    // first() is valid because annotationMarks() adds an onset to a mark as soon as it creates it.
    const bool shared = std::all_of(mark.onsets.cbegin(), mark.onsets.cend(),
                                    [&mark](qint64 onset) { return onset == mark.onsets.first(); });
    for (qsizetype i = 0; i < (shared ? 1 : mark.onsets.size()); ++i) {
        if (i > 0)
            out.append(separator);
        appendOnset(out, mark.onsets.at(i));
    }
    out.append(';');
    out.append(mark.texts.join(ChannelExport::markSeparator()).toUtf8());
    out.append(';');
}

} // namespace

QString ChannelExport::markSeparator()
{
    return QStringLiteral(" | ");
}

QByteArray ChannelExport::numberText(double value)
{
    QByteArray text;
    appendNumber(text, value);
    // appendNumber() ends its cell with ";", which is not part of the number.
    text.chop(1);
    return text;
}

QStringList ChannelExport::headers(const QList<File>& files)
{
    QStringList list{QStringLiteral("T, ms")};
    for (const File& file : files) {
        for (const QString& channel : file.channels)
            list.append(cellText(file.name + QLatin1Char('-') + channel));
    }
    list.append(QStringLiteral("ANN(T, ms)"));
    list.append(QStringLiteral("ANN"));
    return list;
}

namespace {

Source openSource(const ChannelExport::File& file, int rate)
{
    Source source;
    source.columns = int(file.channels.size());
    EDFReader* reader = EDFReaderDepo::Instance()->reader(file.path, kOwner);
    if (reader && reader->open() && reader->samplingRate > 0) {
        source.reader = reader;
        source.block = int(reader->samplingRate);
        source.samples = reader->samplesPerChannel;
        source.channels = qMin(source.columns, int(reader->channelCount));
        source.timed = !reader->isUniform();
        if (source.timed) {
            source.rows = reader->timelineSamplesAt(rate);
        } else if (source.block > 0) {
            // Whole seconds and the rest are converted apart, to match how readSecond() resamples.
            // For 1100 samples at 250 per second and a rate of 500, 4 seconds give 2000 rows and
            // the remaining 100 samples 200 more. A rest too short for a row still gets one.
            const qint64 whole = source.samples / source.block;
            const qint64 rest = source.samples % source.block;
            source.rows = whole * rate;
            if (rest > 0)
                source.rows += qMax<qint64>(1, qRound64(double(rest) * rate / source.block));
        }
    } else {
        // The depot entry is released at once, since closeSources() skips sources without a
        // reader. The row count then comes from the duration the caller gave.
        EDFReaderDepo::Instance()->close(file.path, kOwner);
        source.rows = qint64(file.duration * rate);
    }
    return source;
}

// The first file's annotations at the onsets it holds, each in the row before the first one that reaches
// its onset; the annotations of one row are all written in it, in time order.
QMap<qint64, Mark> annotationMarks(const EDFReader& reader, qint64 rows, int rate)
{
    QMap<qint64, Mark> marks;
    QList<const edf_annotation_struct*> annotations;
    for (const edf_annotation_struct& a : std::as_const(reader.annotations))
        annotations.append(&a);
    // Pointers are sorted, so the reader's own list keeps its order; annotations with equal onsets
    // stay in file order.
    std::stable_sort(annotations.begin(), annotations.end(),
                     [](const edf_annotation_struct* a, const edf_annotation_struct* b) { return a->onset < b->onset; });
    qint64 from = 0;
    for (const edf_annotation_struct* a : std::as_const(annotations)) {
        qint64 r = from;
        // At 250 rows per second the rows start at 0, 4, 8 ms: an onset of 5 ms stops at row 2 and
        // is written in row 1, and so is one of exactly 8 ms.
        while (r < rows && ChannelExport::rowTime(r, rate) * kUnitsPerMs < a->onset)
            ++r;
        // An onset later than the start of the last row finds no row and is left out of the table.
        if (r >= rows)
            continue;
        const qint64 row = r == 0 ? 0 : r - 1;
        Mark& mark = marks[row];
        mark.onsets.append(a->onset);
        mark.texts.append(cellText(QString::fromUtf8(a->text)));
        // Onsets ascend, so the next search can resume here instead of at row 0.
        from = row;
    }
    return marks;
}

// Every column's values for the rows of one second, from the row at start on.
void readSecond(QList<QList<double>>& values, const QList<Source>& sources, qint64 start, int rate,
                ChannelExport::Interpolation interpolation)
{
    const bool bilinear = interpolation == ChannelExport::Bilinear;
    // `start` must be a multiple of the rate, as write() passes it, for this to be the number of
    // the second.
    const qint64 block = start / rate;
    int column = 0;
    for (const Source& source : sources) {
        for (int c = 0; c < source.columns; ++c, ++column) {
            QList<double>& list = values[column];
            // The lists are reused from second to second. One left empty by a `continue` below is
            // written as zeros, not as the values of the second before.
            list.clear();
            if (source.timed && c < source.channels) {
                // past the file's end its cells are 0, as a shorter file's are
                const qint64 count = qMin<qint64>(rate, source.rows - start);
                if (count <= 0)
                    continue;
                // NaN stands for the rows of a gap, so that write() can tell them from a measured
                // 0 and leave the cell empty.
                list = source.reader->getTimelineData(unsigned(c), start, count, rate,
                                                      bilinear ? SignalInterpolation::Bilinear
                                                               : SignalInterpolation::Bicubic,
                                                      std::numeric_limits<double>::quiet_NaN());
                continue;
            }
            if (!source.reader || c >= source.channels || source.block <= 0)
                continue;
            const qint64 first = block * source.block;
            if (first >= source.samples)
                continue;
            const qint64 count = qMin<qint64>(source.block, source.samples - first);
            list = source.reader->getChannelData(unsigned(c), first, count);
            if (source.block != rate) {
                // A full second becomes exactly `rate` values; a shorter last one is rounded as in
                // openSource(), so both agree on the row count: 100 of 250 samples at rate 500
                // give 200.
                const int wanted = count == source.block
                                       ? rate
                                       : int(qMax<qint64>(1, qRound64(double(count) * rate / source.block)));
                // There is nothing to interpolate between with fewer than two samples: a single
                // one is repeated, and an empty list gives zeros.
                if (list.size() < 2)
                    list = QList<double>(wanted, list.value(0));
                else if (bilinear)
                    list = SignalInterpolation::bilinearInterpolation(list, wanted);
                else
                    list = SignalInterpolation::bicubicInterpolation(list, wanted);
            }
        }
    }
}

void closeSources(const QList<ChannelExport::File>& files, const QList<Source>& sources)
{
    for (int i = 0; i < sources.size(); ++i) {
        if (sources.at(i).reader)
            EDFReaderDepo::Instance()->close(files.at(i).path, kOwner);
    }
}

} // namespace

ChannelExport::Result ChannelExport::write(const QList<File>& files, int rate, Interpolation interpolation,
                                           const QString& target)
{
    Result result;
    // Refused before a reader or the target is touched; the code below divides by the rate and
    // takes the first source.
    if (files.isEmpty() || rate <= 0 || target.isEmpty())
        return result;

    QList<Source> sources;
    qint64 rows = 0;
    for (const File& file : files) {
        const Source source = openSource(file, rate);
        rows = qMax(rows, source.rows);
        sources.append(source);
    }

    QMap<qint64, Mark> marks;
    // The limit is the longest file's row count, so annotations past the end of the first file's
    // signal can still find a row.
    if (sources.first().reader)
        marks = annotationMarks(*sources.first().reader, rows, rate);

    const QString folder = QFileInfo(target).absolutePath();
    FileUtilities::createIfNotExists(folder);
    // QSaveFile collects the output in a temporary file and leaves the target alone until the
    // commit.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        closeSources(files, sources);
        return result;
    }

    QByteArray text;
    text.reserve(2 << 20);
    for (const QString& header : headers(files))
        text += header.toUtf8() + ';';
    text += '\n';

    int columns = 0;
    for (const Source& source : sources)
        columns += source.columns;
    QList<QList<double>> values(columns);
    // Steps by whole seconds even when the last one is cut short by `end`, as readSecond() needs.
    for (qint64 start = 0; start < rows; start += rate) {
        readSecond(values, sources, start, rate, interpolation);
        const qint64 end = qMin(rows, start + rate);
        for (qint64 row = start; row < end; ++row) {
            appendInteger(text, rowTime(row, rate));
            const qsizetype offset = row - start;
            for (const QList<double>& list : std::as_const(values)) {
                // A file that has ended, or a channel that cannot be read, has no value at this
                // offset and gets 0.
                const double value = offset < list.size() ? list.at(offset) : 0.0;
                if (std::isnan(value))
                    text += ';';
                else
                    appendNumber(text, value);
            }
            const auto mark = marks.constFind(row);
            if (mark != marks.cend()) {
                appendMark(text, *mark);
                text += '\n';
            } else {
                // The two annotation cells are present even when empty, so rows keep the same
                // number of cells as the header.
                text += ";;\n";
            }
        }
        if (text.size() > (1 << 20)) {
            // A short write ends the loop; the device keeps its error, which is tested after the
            // readers are closed.
            if (out.write(text) != text.size())
                break;
            text.clear();
        }
    }
    const bool tail = out.write(text) == text.size();

    closeSources(files, sources);
    if (!tail || out.error() != QFileDevice::NoError) {
        out.cancelWriting();
        qCDebug(lcReview) << "channel export not written";
        return result;
    }
    result.written = FileUtilities::commitWhole(out);
    // Rows are reported only if the commit succeeded, so a caller never sees a count for a table
    // that is not there.
    result.rows = result.written ? rows : 0;
    return result;
}
