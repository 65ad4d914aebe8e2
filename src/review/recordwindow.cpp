/*
 * Cuts a stretch of time out of an open record as one list per channel, turning seconds into
 * sample positions on the reader's common time axis.
 */
#include "review/recordwindow.h"

#include "records/edfreader.h"

#include <limits>

QList<QList<float>> RecordWindow::fetch(EDFReader* reader, double start, double length)
{
    QList<QList<float>> lists;
    if (!reader || !reader->isFileOpened())
        return lists;
    const double rate = reader->timelineRate();
    const int channels = reader->channelCount;
    if (rate <= 0 || channels <= 0)
        return lists;
    const qint64 first = qint64(start * rate);
    const qint64 total = reader->timelineSamples();
    lists.reserve(channels);
    // A start outside the record still gives one empty list per channel, so the result can be
    // indexed by channel.
    if (first >= total || first < 0) {
        for (int c = 0; c < channels; ++c)
            lists.append(QList<float>());
        return lists;
    }
    const qint64 n = qint64(rate * length);
    // With 1000 samples in all, first 900 and n 200, the sum 1100 is not below 1000, so count
    // becomes 99.
    const qint64 count = first + n < total ? n : total - first - 1;
    // Where the record has no data the trace has none either: a gap is not a flat line.
    const float gap = std::numeric_limits<float>::quiet_NaN();
    for (int c = 0; c < channels; ++c)
        lists.append(count > 0 ? reader->getTimelineDataFloat(unsigned(c), first, count, 0, SignalInterpolation::Bicubic, gap)
                               : QList<float>());
    return lists;
}
