/*
 * Turns each raw reading into a percentage of the span between two levels learnt from recent
 * readings. addValue does a whole step in a fixed order: it stores the reading, relearns low and
 * then top from the tail of the same history, scales the reading, and averages the last few scaled
 * ones. addValueFromPartial feeds it the mean of readings gathered beforehand.
 */
#include "dsp/rhythmnormalizer.h"

#include <algorithm>
#include <cmath>

RhythmNormalizer::RhythmNormalizer(float lowValue, float topValue, float lowMinValue, float lowMaxValue,
                                   int sizeLow, float topMinValue, float topMaxValue, int sizeTop, int size,
                                   int smooth, bool limit)
{
    init(lowValue, topValue, lowMinValue, lowMaxValue, sizeLow, topMinValue, topMaxValue, sizeTop, size, smooth, limit);
}

void RhythmNormalizer::init(float lowValue, float topValue, float lowMinValue, float lowMaxValue, int sizeLow,
                            float topMinValue, float topMaxValue, int sizeTop, int size, int smooth, bool limit)
{
    low = lowValue;
    top = topValue;
    historySize = size;
    historySizeLow = sizeLow;
    historySizeTop = sizeTop;
    lowMin = lowMinValue;
    lowMax = lowMaxValue;
    topMin = topMinValue;
    topMax = topMaxValue;
    if (lowMin > low)
        low = lowMin;
    if (topMin > top)
        top = topMin;
    values.clear();
    normalizedValues.clear();
    smoothingWindow.clear();
    partialValues.clear();
    // Seeded with the starting levels so that the first steps learn from them.
    for (int i = 0; i < historySize; i += 2) {
        // Values go in by pairs, so a size of 5 seeds 6 of them; the next addValue trims the
        // surplus.
        values.append(lowValue);
        values.append(topValue);
    }
    smoothing = smooth;
    limitTo100 = limit;
}

float RhythmNormalizer::addValue(float x, qint64 time)
{
    // A non-finite value would sit in the history for a thousand steps: it is not learnt from.
    if (!std::isfinite(x))
        return 0.0f;
    float input = x < 0.0f ? 0.0f : x;
    if (limitTo100 && input > 100.0f)
        input = 100.0f;

    values.append(input);
    // A size of zero or less keeps nothing, and the step ends with 0 before either level is
    // touched.
    const qsizetype keep = qMax(historySize, 0);
    if (values.size() > keep)
        values.remove(0, values.size() - keep);
    if (values.isEmpty())
        return 0.0f;
    const qsizetype count = values.size();
    const float* v = values.constData();

    // low becomes the mean of the readings under the window's own mean: 10, 20, 30, 40 have the
    // mean 25, so low is 15. Equal readings have none under it and leave low as it was.
    if (historySizeLow > 0 && count >= historySizeLow) {
        const qsizetype from = count - historySizeLow;
        float sum = 0.0f;
        for (qsizetype i = from; i < count; ++i)
            sum += v[i];
        const float m = sum / float(historySizeLow);
        float below = 0.0f;
        int n = 0;
        for (qsizetype i = from; i < count; ++i) {
            if (v[i] < m) {
                below += v[i];
                ++n;
            }
        }
        if (n > 0) {
            const float c = below / float(n);
            low = c > lowMax ? lowMax : c;
            if (std::min(c, lowMax) <= lowMin)
                low = lowMin;
        }
    }

    if (historySizeTop > 0 && count >= historySizeTop) {
        const int T = historySizeTop;
        const qsizetype from = count - T;
        float sum = 0.0f;
        for (qsizetype i = from; i < count; ++i)
            sum += v[i];
        const float mt = sum / float(T);
        float threshold = mt;
        // A reading over the mean is weighed in a second time: 10, 10, 10, 50 have the mean 20,
        // the threshold becomes (80 + 50) / 5 = 26, and only 50 counts towards top.
        if (input > mt) {
            float c = input > topMax ? topMax : input;
            if (std::min(input, topMax) <= topMin)
                c = topMin;
            threshold = (mt * float(T) + c) / float(T + 1);
        }
        float above = 0.0f;
        int n = 0;
        for (qsizetype i = from; i < count; ++i) {
            if (v[i] >= threshold && v[i] >= topMin) {
                above += v[i];
                ++n;
            }
        }
        // When no reading reaches both the threshold and topMin, top drifts towards its floor:
        // from 42, with size 10 and topMin 20, to (420 + 20) / 11 = 40.
        if (n > 0)
            top = above / float(n);
        else
            top = (float(T) * top + topMin) / float(T + 1);
        if (top > topMax)
            top = topMax;
        if (std::min(top, topMax) <= topMin)
            top = topMin;
    }

    // Opens a gap of 0.01 when the levels meet, or the division below could be by zero.
    if (low >= top)
        top = float(double(low) + 0.01);

    float norm = (input - low) * 100.0f / (top - low);
    if (limitTo100 && norm > 100.0f)
        norm = 100.0f;
    else if (norm < 0.0f)
        norm = 0.0f;
    normalizedValues.append(norm);
    lastValue = norm;

    if (smoothing == 0)
        smoothing = 1;
    // Whole percents are kept, so 37.9 counts as 37; the clamp comes first because converting a
    // float outside int's range is undefined.
    smoothingWindow.append(int(std::clamp(norm, -2.0e9f, 2.0e9f)));
    const qsizetype window = qMax(smoothing, 1);
    if (smoothingWindow.size() > window)
        smoothingWindow.remove(0, smoothingWindow.size() - window);
    long long total = 0;
    for (int s : std::as_const(smoothingWindow))
        total += s;
    // Integer division drops the fraction here too: 10, 20 and 25 give 18.
    const float result = float(total / smoothingWindow.size());

    last.input = input;
    last.low = low;
    last.top = top;
    last.result = result;
    last.time = time;
    return (limitTo100 && result > 100.0f) ? 100.0f : result;
}

bool RhythmNormalizer::addValueFromPartial(qint64 time)
{
    const qsizetype k = partialValues.size();
    if (k <= 0)
        return false;
    float sum = 0.0f;
    for (float p : std::as_const(partialValues))
        sum += p;
    partialValues.clear();
    addValue(sum / float(k), time);
    return true;
}
