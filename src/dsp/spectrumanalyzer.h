#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <complex>
#include <utility>
#include <vector>

struct SpectrumRhythm
{
    QString name;
    float from = 0.0f;
    float to = 0.0f;
};

// Sliding amplitude spectrum of one channel and the rhythm-band shares of each spectrum.
// The buffer and all derived window values are reset by every setter.
class SpectrumAnalyzer : public QObject
{
    Q_OBJECT
public:
    explicit SpectrumAnalyzer(QObject* parent = nullptr);

    void setChannelName(const QString& name) { m_channelName = name; }
    QString channelName() const { return m_channelName; }

    void addRhythm(const QString& name, float from, float to);
    void addRhythm(const SpectrumRhythm& rhythm);
    void setWindowSize(float seconds);
    void setWindowStep(float seconds);
    void setDataFrequency(float hz);
    void setSmoothingWindowPercent(float percent);
    void setOutputRhythmsValues(bool on) { outputRhythmsValues = on; }

    float getWindowSize() const { return windowSize; }
    float getWindowStep() const { return windowStep; }
    float getSmoothingWindowPercent() const { return smoothingWindowPercent; }
    float getDataFrequency() const { return dataFrequency; }
    int getWindowSamples() const { return windowSamples; }
    int getWindowStepSamples() const { return windowStepSamples; }
    int getNFFT() const { return nfft; }
    int bufferedSamples() const { return int(samples.size()); }

    // Streaming entry: at most one window per call; empty while the window is not yet full.
    QList<float> addDataSample(QList<float> block);
    QList<float> calculateSpectrum(QList<float>&& window);
    QMap<QString, float> calculateRhythms(QList<float> spectrum);
    float calculateCustomRhythm(float from, float to);
    std::pair<int, int> rhythmArrayIndexes(float from, float to);
    void refreshData();
    void rebuildRhythms();

    QList<float> getLastSpectrum() const { return lastSpectrum; }
    QList<float> getFrequencies() const { return frequencies; }
    float getFrequencyStep() const;
    QMap<QString, float> getLastRhythms() const { return lastRhythms; }
    QMap<QString, QList<float>> getLastRhythmsValues() const { return lastRhythmsValues; }
    float calcWeightedAverageFrequency(const QString& name);
    float calcMaximumDominantFrequency(const QString& name, double step);
    // A positive step is treated like 0: the whole range is scanned bin by bin.
    float calcMaximumDominantFrequency(double from, double to, double step);

    static int CalcSpectrumNFFT(float fs, int samples);
    static QList<float> CalcSpectrumFrequencies(float fs, int samples);
    static float CalcSpectrumFrequenciesStep(float fs, int samples);
    static float CalcSpectrumFrequenciesStepFromNFFT(float fs, int nfft);
    static void fft(int n, std::complex<float>* in, std::complex<float>* out);
    static void ConvertDataForFFt(int n, QList<float>& data, QList<std::complex<float>>& out);
    static int make_w(int k, int n, std::complex<float>& w);

signals:
    void spectrumCalculated(QList<float> values);
    void spectrumRhythmsCalculated(QMap<QString, float> rhythms);

private:
    bool spectrumOf(const float* data, int count);
    int rhythmPosition(const QString& name) const;

    QString m_channelName;
    QList<SpectrumRhythm> rhythms;
    QList<std::pair<int, int>> rhythmIndexes;
    int minRhythmIndex = 0;
    int maxRhythmIndex = 0;
    QList<float> frequencies;
    QList<float> samples;
    QMap<QString, float> lastRhythms;
    QMap<QString, QList<float>> lastRhythmsValues;
    QList<float> lastSpectrum;
    float spectrumTotal = 0.0f;
    float dataFrequency = 0.0f;
    float windowSize = 0.0f;
    int windowSamples = 0;
    float windowStep = 0.0f;
    int windowStepSamples = 0;
    float smoothingWindowPercent = 0.0f;
    double amplitudeCorrection = 1.0;
    int nfft = 0;
    bool outputRhythmsValues = false;
    bool taperOutdated = true;
    QList<double> taper;

    // Work buffers, kept between windows so that a spectrum update allocates nothing.
    std::vector<float> work;
    std::vector<std::complex<float>> fftBuffer;
    std::vector<std::complex<float>> fftTable;
};
