/*
 * Turns a window with one row per channel into a single feature row by taking each channel's
 * Hann-windowed spectrum and keeping the amplitudes inside the band. The buffers are members
 * reused by each call, so one object must not process two windows at the same time.
 */
#include "classifier/portalpreprocessor.h"

#include "classifier/utilities.h"

namespace {

// Room for a window of 16384 samples per channel without growing.
constexpr int WorkSize = 16384;

} // namespace

PortalPreprocessor::PortalPreprocessor(float lowHz, float highHz, PortalMode mode, QObject* parent)
    : Preprocessor(parent)
    , m_lowHz(lowHz)
    , m_highHz(highHz)
    , m_mode(mode)
{
    qRegisterMetaType<PortalMode>("PortalMode");
    m_features.reserve(WorkSize);
    m_frequencies.reserve(WorkSize);
    m_samples.reserve(WorkSize);
    m_amplitudes.reserve(WorkSize);
    m_timeBuffer.reserve(WorkSize);
    m_spectrumBuffer.reserve(WorkSize);
}

QList<QList<float>> PortalPreprocessor::doPreprocess(QList<QList<float>>* input)
{
    m_features.clear();
    m_frequencies.clear();
    m_samples.clear();
    m_amplitudes.clear();
    for (const QList<float>& channel : *input) {
        // Copied into the reserved list rather than shared, so the work below does not allocate.
        m_samples.clear();
        m_samples.append(channel.cbegin(), channel.cend());
        // Without this a constant offset would spread through the Hann window into the lowest
        // lines.
        utilities::Subtract(m_samples, utilities::Mean(m_samples));
        freqspace::getSpectrum(m_samples, 0.0f, m_fs, m_frequencies, m_amplitudes, m_timeBuffer, m_spectrumBuffer,
                               freqspace::Hann);
        // Finds the band by index, relying on ascending frequencies. With lines every 0.5 Hz and a
        // band of 1 to 45 Hz, first is 2 (1.0 Hz) and last is 89 (44.5 Hz), which gives 88
        // features per channel.
        int first = 0;
        int last = 0;
        for (int k = 0; k < m_frequencies.size(); ++k) {
            if (m_frequencies[k] < m_lowHz)
                first = k + 1;
            if (m_frequencies[k] < m_highHz)
                last = k;
        }
        for (int k = first; k <= last && k < m_amplitudes.size(); ++k)
            m_features.append(m_amplitudes[k]);
    }
    return {m_features};
}
