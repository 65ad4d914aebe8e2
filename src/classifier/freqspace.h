#pragma once

#include <QList>
#include <QObject>

#include <complex>

// One-sided amplitude spectra for the classifier: mean removal, a cosine taper at both ends, zero
// padding to a power of two and a recursive radix-2 transform, with 2|X|/n amplitudes. Independent
// of the live spectrum analyser.
class freqspace : public QObject
{
    Q_OBJECT
public:
    using Complex = std::complex<float>;

    enum SmoothingWindowType {
        Hann = 0,
        Hamming = 1
    };
    Q_ENUM(SmoothingWindowType)

    // Mean amplitudes in 1.5-5, 20-40, 1.5-40 and 6-18 Hz (lower edge in, upper edge out).
    struct chan_val
    {
        float low = 0;
        float high = 0;
        float wide = 0;
        float mid = 0;
    };

    explicit freqspace(QObject* parent = nullptr);

    // Changes data in place (mean-free, tapered, scaled); frequencies and amplitudes get L/2 + 1 bins,
    // L the smallest power of two not below the sample count. An empty block changes nothing.
    static void getSpectrum(QList<float>& data, float fraction, int samplingRate, QList<float>& frequencies,
                            QList<float>& amplitudes, QList<Complex>& timeBuffer, QList<Complex>& spectrumBuffer,
                            SmoothingWindowType window);
    static QList<float> getSpectrum(QList<float>& data, int samplingRate, float fraction);
    // Spectra of equal segments stored one after another (each at segment index x segment length) in
    // amplitudes, which grows when too short; true when the band ratios mark an artefact.
    static bool getSpectrumWithArtefact(int segments, const QList<float>& data, float fraction, int samplingRate,
                                        QList<float>& frequencies, QList<float>& amplitudes,
                                        QList<Complex>& timeBuffer, QList<Complex>& spectrumBuffer,
                                        float lowRatioLimit, float highRatioLimit);
    // Leaves the record unchanged when a band has no bins.
    static void findArtifact(const QList<float>& frequencies, const QList<float>& amplitudes, chan_val& record);

    // Unscaled forward transform; n a power of two (1 copies the point). input and output may be one array.
    static void fft(int n, const Complex* input, Complex* output);
    static void fft(QList<Complex>& list);
    static void fft(const QList<Complex>& input, QList<Complex>& output);
    // The two halves swapped.
    static void nfft(const QList<Complex>& input, QList<Complex>& output);

    static void getSpectrumFrequencies(int transformSize, float samplingRate, QList<float>& out);
    static QList<float> getSpectrumFrequencies(float samplingRate, int sampleCount);
    static int getSpectrumFreqCount(unsigned int sampleCount);
    static void convertDataForFFt(int size, const QList<float>& input, QList<Complex>& output);

    // e^(-2 pi i k / n).
    static Complex w(int k, int n);
    static void make_w(int k, int n, Complex& out);
};
