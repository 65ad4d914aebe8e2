#pragma once

#include "classifier/freqspace.h"
#include "classifier/preprocessor.h"

// The feature stage of the mental-state classifier: each channel's amplitude spectrum, cut to the
// lines from the low frequency (included) up to the high frequency (excluded), channel after
// channel in one feature vector.
class PortalPreprocessor : public Preprocessor
{
    Q_OBJECT
public:
    // One classifier model over all channels, or one per channel; the features are the same.
    enum PortalMode {
        TesselKnn = 0,
        TesselKnnIndepChan = 1
    };
    Q_ENUM(PortalMode)

    PortalPreprocessor(float lowHz, float highHz, PortalMode mode, QObject* parent = nullptr);

    PortalMode mode() const { return m_mode; }
    // One row, the feature vector; every channel needs at least 2 samples.
    QList<QList<float>> doPreprocess(QList<QList<float>>* input) override;

private:
    float m_lowHz;
    float m_highHz;
    PortalMode m_mode;
    QList<float> m_features;
    QList<float> m_frequencies;
    QList<float> m_samples;
    QList<float> m_amplitudes;
    QList<freqspace::Complex> m_timeBuffer;
    QList<freqspace::Complex> m_spectrumBuffer;
};
