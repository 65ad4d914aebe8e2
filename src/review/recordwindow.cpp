#include "review/recordwindow.h"

#include "records/edfreader.h"

QList<QList<float>> RecordWindow::fetch(EDFReader* reader, double start, double length)
{
    QList<QList<float>> lists;
    if (!reader || !reader->isFileOpened())
        return lists;
    const double rate = reader->samplingRate;
    const int channels = reader->channelCount;
    if (rate <= 0 || channels <= 0)
        return lists;
    const qint64 first = qint64(start * rate);
    const qint64 total = reader->samplesPerChannel;
    lists.reserve(channels);
    if (first >= total || first < 0) {
        for (int c = 0; c < channels; ++c)
            lists.append(QList<float>());
        return lists;
    }
    const qint64 n = qint64(rate * length);
    const qint64 count = first + n < total ? n : total - first - 1;
    for (int c = 0; c < channels; ++c)
        lists.append(count > 0 ? reader->getChannelDataFloat(unsigned(c), first, count) : QList<float>());
    return lists;
}
