/*
 * Supplies the default reads by seconds and over all channels. Seconds are turned into sample
 * positions here, and every read ends in the subclass's getSingleChannelDataSamples.
 */
#include "records/generaldataprovider.h"

namespace {
int endSampleOf(double rate, double endSeconds)
{
    // The fraction is dropped: 250 Hz and 1.999 s make 499.75, so the end is sample 499, itself
    // excluded.
    return endSeconds <= 0 ? -1 : int(rate * endSeconds);
}
} // namespace

GeneralDataProvider::GeneralDataProvider(QObject* parent)
    : QObject(parent)
{
}

GeneralDataProvider::~GeneralDataProvider() = default;

QList<float> GeneralDataProvider::getSingleChannelData(int channel, double startSeconds, double endSeconds)
{
    const double rate = getSamplingRate();
    const double start = rate * startSeconds;
    // Must come before the casts: a negative channel or start has no meaning as unsigned.
    if (channel < 0 || start < 0)
        return {};
    return getSingleChannelDataSamples(unsigned(channel), unsigned(start), endSampleOf(rate, endSeconds));
}

QList<QList<float>> GeneralDataProvider::getData(double startSeconds, double endSeconds)
{
    const double rate = getSamplingRate();
    const double start = rate * startSeconds;
    if (start < 0)
        return {};
    return getDataSamples(unsigned(start), endSampleOf(rate, endSeconds));
}

QList<QList<float>> GeneralDataProvider::getDataSamples(unsigned int startSample, int endSample)
{
    QList<QList<float>> result;
    const int count = getChannelCount();
    result.reserve(count);
    // The position in the result is the channel's index, so a channel that reads as empty still
    // keeps its place.
    for (int i = 0; i < count; ++i)
        result.append(getSingleChannelDataSamples(unsigned(i), startSample, endSample));
    return result;
}
