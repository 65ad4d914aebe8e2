#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class EDFReader;

// One movement cycle, in milliseconds from the start of the motion file.
struct Step
{
    qint64 start = 0;
    qint64 duration = 0;
};

// The cycles of one analysis resampled to a common length and averaged, with the mean of the values
// below and of those above the average at each point as its envelopes. Cycles are cut from the motion
// file's first channel, shifted by an offset.
class InterpolatedSteps
{
public:
    InterpolatedSteps() = default;
    // Without an open reader everything stays empty.
    InterpolatedSteps(EDFReader* reader, const QList<Step>& steps, int points, float offsetSeconds, int smoothing);
    // The same from the first channel held in memory: what the reader would give for every cycle, with
    // a start before the file read from its first sample and samples past its end as 0.
    InterpolatedSteps(const QList<float>& channel, double rate, const QList<Step>& steps, int points,
                      float offsetSeconds, int smoothing);

    // The mean width between the envelopes; 10000000 when there are none.
    double variance() const;

    QList<float> lower;
    QList<float> upper;
    QList<float> average;
    QList<QList<float>> raw;
    QList<QList<float>> resampled;
    QString name;

private:
    void build(const std::function<QList<float>(qint64, qint64)>& read, double rate, const QList<Step>& steps,
               int points, float offsetSeconds, int smoothing);
};

// The movement cycles (steps) of one motion channel: the channel filtered and negated, one peak per cycle,
// consecutive peaks as cycles, those near the most common length kept and labelled, and, given the first
// channel, the time shift at which they agree best in shape and their average.
class StepDetection
{
public:
    struct Settings
    {
        double lpf = 0;
        double hpf = 0.1;
        bool autoOffset = true;
        double offset = 0;
        int smoothing = 1;
    };

    struct Result
    {
        QList<float> detection;
        QMap<qint64, QString> annotations;
        QList<Step> retained;
        qint64 shortest = 0;
        // Whether the average below was built: it needs the record's file as well as the motion file.
        bool averaged = false;
        double bestOffset = 0;
        double bestVariance = -1;
        InterpolatedSteps average;
    };

    StepDetection() = delete;

    // Indexes of the non-negative samples higher than the `halfWidth` on either side that drop by at
    // least `threshold` within the next `dropWidth`.
    static QList<int> detectPeaks2(const QList<float>& signal, uchar halfWidth, uchar dropWidth, double threshold);
    // Of each pair of neighbours in the list closer than `minDistance` the lower goes (the later on a tie).
    static QList<int> filterPeaks(QList<int> peaks, int minDistance, QList<float> signal);
    // The two high-pass sections and the low-pass of the settings, then the sign turned: troughs become peaks.
    static QList<float> detectionSignal(const QList<float>& channel, double rate, double hpf, double lpf);
    static QList<Step> cycles(const QList<int>& peaks, double rate);
    // 200 ms times the first fullest of the 100 bins of 200 ms; 0 when no cycle is under 20 s.
    static qint64 modeDuration(const QList<Step>& cycles);
    // The cycles from 0.6 to 1.4 times the mode long, shifted by `offsetMs`.
    static QList<Step> retained(const QList<Step>& cycles, qint64 mode, qint64 offsetMs);
    // "[j]1.2s" at each retained cycle's start, "Z" 1 ms after its end.
    static QMap<qint64, QString> labels(const QList<Step>& retained);

    // The whole analysis of the detection channel; `firstChannel` empty when the record's file could not
    // be read, which leaves the average out.
    static Result analyse(const QList<float>& channel, const QList<float>& firstChannel, double rate,
                          const Settings& settings);
};
