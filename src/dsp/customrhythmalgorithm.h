#pragma once

#include "dsp/custombcialgorithm.h"

// User index: the share of a frequency band in the amplitude spectrum of chosen channels,
// combined over the channels by maximum, minimum or mean.
class CustomRhythmAlgorithm : public CustomBCIAlgorithm
{
    Q_OBJECT
public:
    enum CalculationMode {
        Calculate_Max = 0,
        Calculate_Min = 1,
        Calculate_Average = 2
    };
    Q_ENUM(CalculationMode)

    CustomRhythmAlgorithm(const QString& name = QString(), const QString& color = QStringLiteral("#F00"),
                          double freqLow = 0, double freqHi = 0, const QString& channels = QString(),
                          CalculationMode mode = Calculate_Average, QObject* parent = nullptr);
    ~CustomRhythmAlgorithm() override;

    static CustomRhythmAlgorithm* fromJsonString(const QString& line, bool strict);

    double freqLow() const { return m_freqLow; }
    double freqHi() const { return m_freqHi; }
    QString channelNames() const { return m_channels; }
    CalculationMode mode() const { return m_mode; }
    void setFreqLow(double value);
    void setFreqHi(double value);
    void setChannelNames(const QString& channels);
    void setMode(CalculationMode mode);

public slots:
    void updateChannelInfo(QList<QString> deviceChannelNames) override;
    void internalVariantList(CustomVariantList& list) override;
    double internalProcessSpectrum(QList<QList<float>>& spectra, float frequencyStep, QList<int> good) override;

private:
    void findBand(float step, qsizetype bins);

    double m_freqLow = 0;
    double m_freqHi = 0;
    QString m_channels;
    CalculationMode m_mode = Calculate_Average;

    // The bins the band takes in a spectrum of that step and length, found once for them.
    struct Band
    {
        float step = 0;
        qsizetype bins = -1;
        double low = 0;
        double high = 0;
        qsizetype first = 0;
        qsizetype end = 0;
        // false when the bins in the band do not follow one another, which only the plain sum handles
        bool whole = false;
    };
    Band m_band;
    QList<double> m_shares;
};
