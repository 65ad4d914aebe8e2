#include "viewer/recordreport.h"

#include "core/xlsxhelper.h"
#include "pipeline/visualdeviceitem.h"
#include "pipeline/visualsetup.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "viewer/recordpaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

// A decimal number written with either separator; 0 when the text is no number. Read in double precision,
// so that a window of one row holds the value the table holds.
double decimal(QStringView text)
{
    text = text.trimmed();
    char buffer[64];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof(buffer)))
        return 0;
    qsizetype n = 0;
    for (QChar c : text)
        buffer[n++] = c == QLatin1Char(',') ? '.' : c.unicode() < 128 ? char(c.unicode()) : '?';
    const char* first = buffer[0] == '+' ? buffer + 1 : buffer;
    double value = 0;
    const auto result = std::from_chars(first, buffer + n, value);
    if (result.ec != std::errc() || result.ptr != buffer + n)
        return 0;
    return value;
}

} // namespace

RecordExportData RecordReport::timeColumn(int duration, int timeConstant)
{
    RecordExportData column;
    column.title = generic("Device");
    if (timeConstant <= 0)
        return column;
    // Each row ends a window; the last one ends with the record, not a time constant past it.
    for (qint64 t = 0; t < duration;) {
        t += timeConstant;
        column.series.append(std::min<qint64>(t, duration));
    }
    return column;
}

RecordExportData RecordReport::emgColumn(const QString& record, int duration, int timeConstant, VisualSetup* scene)
{
    RecordExportData column;
    column.title = QFileInfo(record).completeBaseName();
    const QString owner;
    EDFReader* reader = EDFReaderDepo::Instance()->reader(record, owner);
    const bool open = reader && reader->open();
    const qint64 samples = open ? reader->samplesPerChannel : 0;
    const double rate = open ? double(reader->samplingRate) : 0;
    const qint64 window = qint64(timeConstant * rate);
    double total = 0;
    qint64 end = 0;
    for (qint64 t = 0; timeConstant > 0 && t < duration; t += timeConstant) {
        const qint64 start = qint64(double(t) * rate);
        const qint64 count = qMin(start + window, samples) - start;
        double value = 0.0;
        if (count > 0 && open && reader->channelCount > 0) {
            const QList<float> values = reader->getChannelDataFloat(0, start, count);
            double sum = 0;
            for (float v : values)
                sum += std::abs(double(v));
            total += sum;
            value = values.isEmpty() ? 0.0 : sum / double(values.size());
        }
        column.series.append(value);
        end = t + timeConstant;
    }
    // The report holds no reader beyond its own run.
    if (reader)
        EDFReaderDepo::Instance()->close(record, owner);

    if (scene) {
        if (VisualDeviceItem* item = scene->deviceItemByTitle(column.title)) {
            if (!item->getDesc().isEmpty())
                column.description = item->getDesc();
        }
    }
    const double average = samples > 0 ? total / double(samples) : 0;
    const QString uv = generic("uV");
    column.summary = {generic("Average") + QStringLiteral(", ") + uv, average, QString(),
                      generic("Instantaneous power") + QStringLiteral(", ") + uv + QLatin1Char('/') + generic("s"),
                      samples > 0 && end > 0 ? average / double(end) : 0.0};
    return column;
}

QList<RecordExportData> RecordReport::indexColumns(const QString& record, int timeConstant, int duration)
{
    QList<RecordExportData> list;
    const QString tablePath = RecordPaths::indexTable(record);
    if (tablePath.isEmpty() || timeConstant <= 0)
        return list;
    QFile file(tablePath);
    if (!file.open(QIODevice::ReadOnly))
        return list;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 4)
        return list;
    const QStringList names = lines.first().split(QLatin1Char(';'));
    const qsizetype m = names.size();
    if (m < 2)
        return list;
    // Each line is read once: its time and every value, "," read as ".", lines too short left out.
    QList<qint64> times;
    QList<QList<double>> values;
    times.reserve(lines.size());
    values.reserve(lines.size());
    for (qsizetype r = 1; r < lines.size(); ++r) {
        const QList<QStringView> fields = QStringView(lines.at(r)).split(QLatin1Char(';'));
        if (fields.size() < m)
            continue;
        times.append(fields.first().toLongLong());
        QList<double> row(m);
        for (qsizetype i = 1; i < m; ++i)
            row[i] = decimal(fields.at(i));
        values.append(row);
    }
    const qint64 t0 = QStringView(lines.at(1)).split(QLatin1Char(';')).value(0).toLongLong();
    const QString title = QFileInfo(record).completeBaseName();
    for (qsizetype i = 1; i < m; ++i) {
        const QString name = names.at(i).trimmed();
        if (name.isEmpty())
            continue;
        RecordExportData column;
        column.title = title;
        qint64 boundary = qint64(timeConstant) * 1000;
        double windowSum = 0;
        qint64 windowCount = 0;
        double sum = 0;
        qint64 count = 0;
        for (qsizetype r = 0; r < values.size(); ++r) {
            const qint64 t = times.at(r);
            const double v = values.at(r).at(i);
            windowSum += v;
            ++windowCount;
            sum += v;
            ++count;
            if (t - t0 >= boundary) {
                column.series.append(windowSum / double(windowCount));
                windowSum = 0;
                windowCount = 0;
                boundary += qint64(timeConstant) * 1000;
            }
        }
        // The rows after the last full window are the record's last, shorter window, as they are for an EMG
        // record; no window starts past the page's end.
        if (windowCount > 0)
            column.series.append(windowSum / double(windowCount));
        const qsizetype windows = (qint64(std::max(duration, 0)) + timeConstant - 1) / timeConstant;
        if (column.series.size() > windows)
            column.series.resize(windows);
        const bool percent = name == QLatin1String("meditation") || name == QLatin1String("concentration");
        column.summary = {name, generic("Average") + (percent ? QStringLiteral(", %") : QString()),
                          count > 0 ? sum / double(count) : 0.0};
        if (name == QLatin1String("meditation"))
            list.insert(0, column);
        else if (name == QLatin1String("concentration"))
            list.insert(qMin<qsizetype>(1, list.size()), column);
        else
            list.append(column);
    }
    return list;
}

QList<RecordExportData> RecordReport::columns(const QStringList& records, int duration, int timeConstant,
                                              VisualSetup* scene)
{
    QList<RecordExportData> list{timeColumn(duration, timeConstant)};
    for (const QString& record : records) {
        if (record.contains(QLatin1String("EMG")))
            list.append(emgColumn(record, duration, timeConstant, scene));
        else
            list.append(indexColumns(record, timeConstant, duration));
    }
    return list;
}

QList<QList<QVariant>> RecordReport::sheet(const QList<RecordExportData>& columns)
{
    qsizetype h = 0;
    for (const RecordExportData& column : columns)
        h = qMax(h, column.summary.size());
    QList<QList<QVariant>> rows;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const RecordExportData& column = columns.at(c);
        QList<QVariant> row{column.title, column.description, QString()};
        row.append(column.summary);
        for (qsizetype i = column.summary.size(); i < h; ++i)
            row.append(QString());
        row.append(c == 0 ? QStringLiteral("T, ") + generic("s") : QString());
        row.append(column.series);
        rows.append(row);
    }
    return XLSXHelper::transpose(rows);
}

bool RecordReport::write(const QStringList& records, int duration, int timeConstant, VisualSetup* scene,
                         const QString& path)
{
    return XLSXHelper::dataToXLSX(sheet(columns(records, duration, timeConstant, scene)), path, QStringLiteral("Data"));
}
