#pragma once

#include "ecg/samplesource.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <algorithm>
#include <vector>

// R peaks, RR intervals, the filtered RR series and the heart rate of one window of ECG samples, by the wavelet
// annotation or by the median detector. Every call of process() replaces the whole state.
class ECGProcessor : public QObject
{
    Q_OBJECT
public:
    explicit ECGProcessor(QObject* parent = nullptr);

    // Where the wavelet annotation finds its filter banks.
    static QString filterFolder();

    // Beats per minute, or -1 when there is none.
    float process(bool wavelet, QList<float> samples, float samplingRate, float rateDivisor, float polarity);
    // The same for a record read block by block: a day-long record need not be in memory at once.
    float processSource(bool wavelet, const SampleSource& source, float samplingRate, float rateDivisor,
                        float polarity);
    // Blocks of a long record are analysed on up to this many threads (all cores by default); the peaks do not
    // depend on it.
    void setThreadCount(int count) { threads = std::max(1, count); }
    int threadCount() const { return threads; }
    float filterRR(const QList<int>& peaks, float samplingRate);
    // Each value as it is, or negated when it lies outside [lowFactor, highFactor] times the median of the values
    // around it: the FilterReach values before it, itself and the FilterReach after it (fewer at the ends).
    static QList<int> filterRRs(QList<int>& rr, float lowFactor, float highFactor);
    static constexpr int FilterReach = 15;

    void setSmoothing(quint8 window);
    static QList<float> smoothen(QList<float> values, quint8 window);

    QList<float> getRR() const { return rr; }
    QList<float> getRRraw() const { return rrRaw; }
    // Milliseconds from the first sample; kept in double so that a day-long record keeps whole milliseconds.
    QList<double> getRRpositions() const { return rrPositions; }
    QList<float> getSmoothenedRR() const { return smoothenedRR; }
    // The annotation's marks by position, each with its mnemonic.
    QMap<int, QString> getAnnotations() const;
    // The share (0 to 1) of the record in which the wavelet annotation gave no beat-to-beat interval: noise or
    // artefact between two complexes, two complexes too near or too far apart for a heart rate, or no complex
    // at all; -1 without an annotation. `rate` is the analysis rate the complexes were found at.
    float getNoiseShare() const { return noiseShare; }
    static float noiseShareOf(const QMap<int, QString>& annotations, qint64 samples, double rate);

    // One mark of the annotation: its code indexes EcgAnnotation::anncodes.
    struct Mark
    {
        int pos = 0;
        int code = 0;
    };
    static float noiseShareOf(const std::vector<Mark>& marks, qint64 samples, double rate);

    float getHeartRate() const { return heartRate; }
    float getMeanRR() const { return meanRR; }
    float getMinRR() const { return minRR; }
    float getMaxRR() const { return maxRR; }
    quint8 getSmoothingWindow() const { return smoothingWindow; }

private:
    void reset();

    QList<float> rr;
    QList<float> rrRaw;
    QList<double> rrPositions;
    float heartRate = -1.0f;
    float meanRR = 0.0f;
    QList<float> smoothenedRR;
    std::vector<Mark> marks; // by position, one to a position
    float noiseShare = -1.0f;
    float lowPassHz = 0.0f;
    float highPassHz = 0.0f;
    float notchHz = 100.0f;
    float minRR = 0.0f;
    float maxRR = 0.0f;
    quint8 smoothingWindow = 10;
    int threads = 1;
};
