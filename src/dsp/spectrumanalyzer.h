#pragma once

#include "dsp/standardrhythmsample.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <array>
#include <complex>
#include <utility>
#include <vector>

struct SpectrumRhythm
{
    QString name;
    float from = 0.0f;
    float to = 0.0f;
};

// The rhythm shares of one spectrum by the position of each band, without text keys; the map with the band
// names and "sum" is made from them only when somebody asks for it.
struct SpectrumShares
{
    // No shares at all: no spectrum, a spectrum shorter than the bands or a total that is not positive.
    bool valid = false;
    QList<SpectrumRhythm> rhythms;
    // percent of the total by band position; a band reaching past the spectrum has none
    std::vector<float> values;
    std::vector<unsigned char> present;
    float sum = 0.0f;
    // alpha, beta, gamma, delta and theta as the map gives them: the last band of that name, 0 without one
    std::array<float, 5> standard{};

    QMap<QString, float> toMap() const;
    // Makes map what toMap() gives: the values written in place where it holds the same names already, so
    // that a map nobody else holds takes no allocation.
    void fillMap(QMap<QString, float>& map) const;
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
    // addDataSample() of each analyser with its block, in their order, the windows' sums of the analysers of
    // one window length taken side by side: the same spectra, in less time.
    static void addDataSamples(SpectrumAnalyzer* const* analyzers, const QList<float>* blocks, QList<float>* spectra,
                               int count);
    struct WindowSum
    {
        bool finite = true;
        float sum = 0.0f;
    };
    QList<float> calculateSpectrum(QList<float>&& window);
    QMap<QString, float> calculateRhythms(QList<float> spectrum);
    float calculateCustomRhythm(float from, float to);
    std::pair<int, int> rhythmArrayIndexes(float from, float to);
    void refreshData();
    void rebuildRhythms();

    QList<float> getLastSpectrum() const { return lastSpectrum; }
    QList<float> getFrequencies() const { return frequencies; }
    float getFrequencyStep() const;
    QMap<QString, float> getLastRhythms() const;
    const SpectrumShares& lastShares() const { return m_lastShares; }
    // The five standard shares of the last spectrum and the amplitude, the square root of its "sum".
    StandardRhythmSample lastStandardRhythms(qint64 time) const;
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
    enum class Window { None, Small, Full };
    Window takeBlock(const QList<float>& block);
    QList<float> closeWindow(Window window, const WindowSum* sum);
    bool spectrumOf(const float* data, int count, const WindowSum* known);
    void sharesOf(const QList<float>& spectrum, SpectrumShares& out);
    void rhythmsOfLastSpectrum();
    void clearRhythms();
    int rhythmPosition(const QString& name) const;

    QString m_channelName;
    QList<SpectrumRhythm> rhythms;
    QList<std::pair<int, int>> rhythmIndexes;
    int minRhythmIndex = 0;
    int maxRhythmIndex = 0;
    QList<float> frequencies;
    QList<float> samples;
    // which standard rhythm each band is (0..4 for alpha, beta, gamma, delta, theta), -1 for others
    QList<int> standardSlots;
    SpectrumShares m_lastShares;
    mutable QMap<QString, float> lastRhythms;
    mutable bool lastRhythmsOutdated = false;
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
    std::vector<std::complex<float>> fftBuffer;
    std::vector<std::complex<float>> fftTable;
};
