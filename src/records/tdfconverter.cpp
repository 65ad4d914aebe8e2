#include "records/tdfconverter.h"

#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "records/edfwriter.h"
#include "records/fileswap.h"
#include "records/recordcheck.h"
#include "records/recordslog.h"
#include "records/textdatafile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

TDFConverter::TDFConverter(QObject* parent)
    : QObject(parent)
{
}

QString TDFConverter::targetName(const QString& source, const QString& target, const QString& from,
                                 const QString& to)
{
    QString result = target;
    if (result.isEmpty()) {
        // only the file name: a folder named like a record keeps its name
        const qsizetype slash = source.lastIndexOf('/');
        QString name = source.mid(slash + 1);
        name.replace(from, to, Qt::CaseInsensitive);
        result = source.left(slash + 1) + name;
    }
    return result == source ? source + to : result;
}

bool TDFConverter::convertEDFtoTDF(const QString& source, const QString& target)
{
    if (!QFileInfo::exists(source))
        return false;
    const QString destination = targetName(source, target, QStringLiteral(".edf"), QStringLiteral(".tdf"));
    EDFReaderDepo* depo = EDFReaderDepo::Instance();
    EDFReader* reader = depo->reader(source, ownerTag);
    if (!reader->open() || reader->channelCount <= 0) {
        depo->close(source, ownerTag);
        return false;
    }
    // One row for every time of the record's one axis, as it is shown and exported elsewhere: every signal at
    // the highest of their rates, each data record at its onset, and 0 where no record covers the time.
    const double f = reader->timelineRate();
    const qint64 total = reader->timelineSamples();
    const QList<QString> names = reader->getChannelNames();

    const QString temporary = FileSwap::temporarySibling(destination);
    TextDataFile tdf(temporary);
    bool ok = tdf.openForWrite(names, f);
    // a rate below 1 Hz still moves on, one sample at a time
    const qint64 block = std::max<qint64>(1, qint64(f));
    for (qint64 p = 0; ok && p < total; p += block) {
        const qint64 n = std::min(block, total - p);
        QList<QList<float>> data;
        for (int c = 0; c < names.size(); c++) {
            // The rows read as the studio shows the record: the table writes minus what it is given.
            QList<float> values = reader->getTimelineDataFloat(unsigned(c), p, n);
            for (float& v : values)
                v = -v;
            data << values;
        }
        ok = tdf.writeMultiSamples(data);
    }
    ok = tdf.close() && ok;
    depo->close(source, ownerTag);
    if (ok)
        ok = FileSwap::replace(temporary, destination);
    if (!ok) {
        qCDebug(lcRecords) << "TDFConverter: cannot write" << QFileInfo(destination).fileName();
        QFile::remove(temporary);
    }
    return ok;
}

bool TDFConverter::convertTDFtoEDF(const QString& source, const QString& target, double scale)
{
    if (!QFileInfo::exists(source))
        return false;
    const QString destination = targetName(source, target, QStringLiteral(".tdf"), QStringLiteral(".edf"));
    TextDataFile tdf(source);
    if (!tdf.openForRead()) {
        qCDebug(lcRecords) << "TDFConverter:" << tdf.errorString();
        return false;
    }
    const qint32 count = tdf.sampleCount();
    const double frequency = tdf.frequency();
    if (count < 1 || !(frequency > 0))
        return false;
    // records last one second and hold whole samples
    if (frequency != std::trunc(frequency) || frequency > 1e6) {
        qCDebug(lcRecords) << "TDFConverter: a record cannot hold" << frequency << "samples per second:" << QFileInfo(source).fileName();
        return false;
    }
    const int rate = int(frequency);
    const qint64 limit = (qint64(count) / rate) * rate;
    const QList<QString> names = tdf.channels();

    // ranges wide enough for every value: stored negated, at least the usual +-2000 uV
    QList<ChannelDim> dims;
    for (const QString& name : names)
        dims << ChannelDim(name, {}, QStringLiteral("uV"));
    // The rows are the values as the studio shows them (the table reads back minus them), and the record is
    // written to show them again.
    const auto rows = [&tdf, scale](qint64 s, qint64 e) {
        QList<QList<float>> block = tdf.readChannelWise(int(s), int(e), scale);
        for (QList<float>& channel : block)
            for (float& v : channel)
                v = -v;
        return block;
    };
    for (qint64 s = 0; s < limit; s += rate) {
        const QList<QList<float>> block = rows(s, s + rate);
        for (qsizetype c = 0; c < block.size() && c < dims.size(); c++) {
            for (float v : block[c]) {
                if (!std::isfinite(v))
                    continue;
                dims[c].physicalMinimum = std::min(dims[c].physicalMinimum, -double(v));
                dims[c].physicalMaximum = std::max(dims[c].physicalMaximum, -double(v));
            }
        }
    }

    const QString temporary = FileSwap::temporarySibling(destination);
    bool ok = false;
    {
        EDFWriter writer(temporary, dims, rate);
        ok = writer.isFileOpen();
        for (qint64 s = 0; ok && s < limit; s += rate)
            writer.writeData(rows(s, s + rate));
        const bool closed = writer.isFileOpen() && writer.close(true);
        ok = ok && closed;
    }
    tdf.close();
    if (ok)
        ok = RecordCheck::holds(temporary, limit / rate) && FileSwap::replace(temporary, destination);
    if (!ok) {
        qCDebug(lcRecords) << "TDFConverter: cannot write" << QFileInfo(destination).fileName();
        QFile::remove(temporary);
    }
    return ok;
}
