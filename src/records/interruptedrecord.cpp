#include "records/interruptedrecord.h"

#include <QCoreApplication>
#include <QFile>

namespace {

constexpr int kFixedHeader = 256;
constexpr int kRecordsAt = 236;
constexpr int kDurationAt = 244;
constexpr int kSignalsAt = 252;
// Bytes of one signal's fields before its samples-per-record field.
constexpr int kSignalFieldsBeforeSamples = 16 + 80 + 8 + 8 + 8 + 8 + 8 + 80;

QString tr(const char* text)
{
    return QCoreApplication::translate("InterruptedRecord", text);
}

struct Layout
{
    qint64 headerBytes = 0;
    qint64 recordBytes = 0;
    double recordSeconds = 0;
    QByteArray recordsField;
};

bool readLayout(QFile& file, Layout& layout, QString& error)
{
    const QByteArray fixed = file.read(kFixedHeader);
    if (fixed.size() != kFixedHeader) {
        error = tr("the header is cut short");
        return false;
    }
    const bool bdf = fixed.at(0) == char(0xFF);
    bool ok = false;
    const int signalCount = fixed.mid(kSignalsAt, 4).trimmed().toInt(&ok);
    if (!ok || signalCount < 1 || signalCount > 4096) {
        error = tr("the header names no signals");
        return false;
    }
    layout.headerBytes = fixed.mid(184, 8).trimmed().toLongLong(&ok);
    if (!ok || layout.headerBytes != qint64(kFixedHeader) * (signalCount + 1)) {
        error = tr("the header's size does not fit its signals");
        return false;
    }
    layout.recordSeconds = fixed.mid(kDurationAt, 8).trimmed().toDouble(&ok);
    if (!ok || layout.recordSeconds < 0) {
        error = tr("the header has no record duration");
        return false;
    }
    layout.recordsField = fixed.mid(kRecordsAt, 8);
    const QByteArray fields = file.read(layout.headerBytes - kFixedHeader);
    if (fields.size() != layout.headerBytes - kFixedHeader) {
        error = tr("the header is cut short");
        return false;
    }
    qint64 samples = 0;
    for (int i = 0; i < signalCount; ++i) {
        const qint64 n = fields.mid(qint64(signalCount) * kSignalFieldsBeforeSamples + i * 8, 8).trimmed().toLongLong(&ok);
        if (!ok || n < 0) {
            error = tr("a signal has no sample count");
            return false;
        }
        samples += n;
    }
    layout.recordBytes = samples * (bdf ? 3 : 2);
    if (layout.recordBytes <= 0) {
        error = tr("the records hold no samples");
        return false;
    }
    return true;
}

} // namespace

InterruptedRecord::Result InterruptedRecord::inspect(const QString& path)
{
    Result result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    Layout layout;
    if (!readLayout(file, layout, result.error))
        return result;
    const qint64 body = qMax<qint64>(0, file.size() - layout.headerBytes);
    result.records = body / layout.recordBytes;
    result.seconds = double(result.records) * layout.recordSeconds;
    result.interrupted = layout.recordsField.trimmed() == "-1";
    return result;
}

InterruptedRecord::Result InterruptedRecord::finish(const QString& path)
{
    Result result = inspect(path);
    if (!result.interrupted || !result.error.isEmpty())
        return result;
    QFile file(path);
    Layout layout;
    if (!file.open(QIODevice::ReadWrite) || !readLayout(file, layout, result.error)) {
        if (result.error.isEmpty())
            result.error = file.errorString();
        return result;
    }
    // a record cut off in the middle holds no whole second of every signal
    const qint64 size = layout.headerBytes + result.records * layout.recordBytes;
    QByteArray count = QByteArray::number(result.records);
    count.append(QByteArray(8 - count.size(), ' '));
    if ((file.size() != size && !file.resize(size)) || !file.seek(kRecordsAt) || file.write(count) != 8
        || !file.flush()) {
        result.error = file.errorString();
        return result;
    }
    result.finished = true;
    return result;
}
