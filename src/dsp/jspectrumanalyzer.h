#pragma once

#include <QList>
#include <QString>

#include <complex>
#include <vector>

// One frequency band and what the offline analysis found in it.
struct JRange
{
    QString name;
    double from = 0;
    double to = 0;
    double percent = 0;
    double power = 0;
    double powerIndex = 0;
    double avg = 0;
    double sum = 0;
    double sumPower = 0;
    qint32 lowBin = 0;
    qint32 highBin = 0;
    double amp = 0;
    double ampMax = 0;
    double limit = 1000.0; // amp above it reports amp and ampMax as 0; 0 or less: no limit
    double peak = 0;
    double dominant = 0;
    QList<double> signal;
};

// A stretch of time in seconds from the record start.
struct JPeriod
{
    double start = 0;
    double end = 0;
    QString name;
};

struct JStatsResult
{
    QList<double> spectrum;
    QList<double> powerSpectrum;
    double totalAmplitude = 0;
    double totalPower = 0;
    double step = 0;
    QList<JRange*> ranges;
};

// Offline spectrum of a whole stretch of one channel with band statistics, band waveforms and
// automatic EEG artifact periods. Bands belong to the caller and must outlive the calls; one analyser
// serves one thread at a time.
class JSpectrumAnalyzer
{
public:
    JSpectrumAnalyzer() = default;

    void process(const QList<double>& data, double frequency, QList<JRange*> ranges);
    void processWithArtifacts(const QList<double>& data, double frequency, QList<JPeriod> artifacts,
                              QList<JRange*> ranges, double offset);
    QList<JPeriod> calcEEGArtifacts(const QList<double>& data, double frequency);
    JStatsResult calcStats(QList<JRange*> ranges);
    QList<double> filterData(const QList<double>& data, double frequency);
    QList<double> hanning(const QList<double>& data, double percent, bool normalize);
    QList<double> hanningSeconds(const QList<double>& data, double frequency, double seconds, bool normalize);

    QList<std::complex<double>> fft(const QList<std::complex<double>>& x) const;
    QList<std::complex<double>> ifft(const QList<std::complex<double>>& x) const;
    int nfft(int n) const;
    std::complex<double> makeW(int k, int n) const;
    QList<JPeriod> channelArtifactJPeriods(const QList<int>& amplitudes, double window, double step,
                                           const QList<bool>& rhythmic) const;
    double averagedMedian(const QList<int>& values) const;
    void ifftJRanges(QList<double> data);

    QList<double> getSpectrum() const { return spectrum; }
    double getStep() const { return step; }
    double getFrequency() const { return frequency; }
    QList<JRange*> getRanges() const { return ranges; }

private:
    QList<std::complex<double>> padded(const QList<double>& data) const;

    QList<JRange*> ranges;
    double frequency = 0;
    double step = 0;
    QList<double> spectrum;
    // The twiddles of the last transform size: a report runs thousands of transforms of one size.
    mutable std::vector<std::complex<double>> m_twiddles;
    mutable int m_twiddleSize = 0;
};
