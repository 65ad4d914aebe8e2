/*
 * Declares a running scaler and the record of its latest step. Readings come in one at a time
 * through addValue, or are gathered with addPartialValue and handed on as one mean by
 * addValueFromPartial. Both levels are learnt from values, while smoothingWindow holds scaled
 * results only.
 */
#pragma once

#include <QList>
#include <QString>

// Snapshot of the last normalisation step.
struct MetaIndexResult
{
    float input = -1.0f;
    float low = -1.0f;
    float top = -1.0f;
    float result = -1.0f;
    bool valid = false; // kept by the user; the normaliser never changes it
    qint64 time = 0;
};

// Maps a stream of raw index values onto 0..100 between a learnt "low" (typical quiet value)
// and "top" (typical high value), smoothed over the last few steps.
class RhythmNormalizer
{
public:
    RhythmNormalizer(float low = 0, float top = 100, float lowMin = 0, float lowMax = 100, int historySizeLow = 1000,
                     float topMin = 0, float topMax = 100, int historySizeTop = 10, int historySize = 1000,
                     int smoothing = 16, bool limitTo100 = true);

    // Starts learning over: the stored values are dropped and the history is seeded again. Sizes
    // are taken as given here, without the clamp of the setters.
    void init(float low, float top, float lowMin, float lowMax, int historySizeLow, float topMin, float topMax,
              int historySizeTop, int historySize, int smoothing, bool limitTo100);

    float addValue(float value, qint64 time);
    void addPartialValue(float value) { partialValues.append(value); }
    void clearPartialValues() { partialValues.clear(); }
    int partialValuesCount() const { return int(partialValues.size()); }
    bool addValueFromPartial(qint64 time);

    float getLow() const { return low; }
    float getTop() const { return top; }
    float getLastValue() const { return lastValue; }
    // The scaled steps before smoothing, not the raw readings.
    QList<float> getHistoryOfValues() const { return normalizedValues; }
    int getHistorySize() const { return historySize; }
    int getHistorySizeLow() const { return historySizeLow; }
    int getHistorySizeTop() const { return historySizeTop; }
    void setHistorySize(int size) { historySize = clampSize(size); }
    // Should not exceed historySize: the history is cut to that length, so a longer window is
    // never filled and low stops being learnt.
    void setHistorySizeLow(int size) { historySizeLow = clampSize(size); }
    void setHistorySizeTop(int size) { historySizeTop = clampSize(size); }
    bool isLimitedTo100() const { return limitTo100; }
    // Takes effect with the next value; stored ones are not clipped again.
    void setLimitTo100(bool on) { limitTo100 = on; }
    void setName(const QString& text) { name = text; }
    QString getName() const { return name; }

    MetaIndexResult last;

private:
    static int clampSize(int size) { return size < 1 ? 1 : (size > 100000 ? 100000 : size); }

    QList<float> values;
    QList<float> normalizedValues;
    int historySize = 1000;
    int historySizeLow = 1000;
    int historySizeTop = 10;
    bool limitTo100 = true;
    float lastValue = 0.0f;
    int smoothing = 16;
    QList<int> smoothingWindow;
    float low = 0.0f;
    float top = 100.0f;
    float lowMin = 0.0f, lowMax = 100.0f;
    float topMin = 0.0f, topMax = 100.0f;
    // Readings waiting for addValueFromPartial, outside the history until then.
    QList<float> partialValues;
    QString name;
};
