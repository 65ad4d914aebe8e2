/*
 * Synthesises test signals in place of measuring hardware. Each timer timeout turns the elapsed
 * clock time into a sample count, lets the chosen waveform build one list of that many floats per
 * channel, adds noise and hum, and emits the block. Phases, counters, the random sequence and the
 * ECG buffer live in one process-wide state, so a waveform continues from block to block and
 * across generators. Settings belong before the start, because starting checks the sampling rate
 * and amplitude and refuses values out of range.
 */
#include "devices/generatorvirtualdevice.h"

#include <QMetaType>
#include <QRandomGenerator>

#include <cmath>

#include "devices/datacounter.h"
#include "devices/devicetimer.h"
#include "core/clock.h"
#include "core/texthelper.h"
#include "devices/mathform.h"
#include "devices/virtualdevicessettings.h"

const QString GeneratorVirtualDevice::deviceName = QStringLiteral("GeneratorDevice");

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// Shared by every generator of the process, so that two of them interleave one phase.
struct SharedState
{
    // Index of the first sample of the next sine block. All channels and all three sine shapes
    // read it.
    quint32 sineCounter = 0;
    // Position of each channel inside its current period, carried from one block to the next.
    QList<int> sawCounters;
    QList<int> meanderCounters;
    QList<bool> meanderLevels;
    // The fixed seed makes the sequence the same in every run.
    QRandomGenerator random{quint32(1)};
    quint32 humIndex = 0;
    QList<MathForm> ecgTemplate;
    QList<float> ecgBuffer;
    double ecgPosition = 0;
    // The rate and variability that ecgBuffer was built for; ecg() rebuilds the buffer when they
    // differ from the device's own.
    double ecgBuiltBpm = 0;
    double ecgBuiltVariability = 1.0;
};

// Created on first use, so it does not depend on the order in which static objects are
// initialised. Access takes no lock, so generators have to run in the same thread.
SharedState& shared()
{
    static SharedState state;
    return state;
}

QList<MathForm> beatTemplate()
{
    // The last two numbers of a row are its start and end in percent of the beat. Each row begins
    // where the one before ends; a gap or overlap would change the length of the beat that ecg()
    // assembles.
    return {
        MathForm(0, 0, 0, 0.05, kTwoPi, -kPi / 2, 0, 15),  // P wave
        MathForm(0, 0, 0, 0, 0, 0, 15, 25),                 // PR segment
        MathForm(0, -0.1, 0, 0, 0, 0, 25, 27),              // Q
        MathForm(0, 1.1, -0.1, 0, 0, 0, 27, 29),            // R upstroke
        MathForm(0, -1.4, 1.0, 0, 0, 0, 29, 31),            // R downstroke
        MathForm(0, 0.4, -0.4, 0, 0, 0, 31, 33),            // S
        MathForm(0, 0, 0, 0, 0, 0, 33, 45),                 // ST segment
        MathForm(0, 0, 0, 0.1, kPi, -kPi / 2, 45, 60),      // T wave, rise
        MathForm(0, 0, 0, 0.1, kPi, kPi / 2, 60, 70),       // T wave, fall
        MathForm(0, 0, 0, 0, 0, 0, 70, 100),                // baseline
    };
}

QList<QList<float>> emptyBlock(int channels, int n)
{
    QList<QList<float>> block(channels);
    // Only capacity is set aside. The lists stay empty, so the waveforms must append to them, not
    // index into them.
    for (QList<float>& channel : block)
        channel.reserve(n);
    return block;
}

} // namespace

GeneratorVirtualDevice::GeneratorVirtualDevice(QObject* parent) : AbstractDevice(parent)
{
    // The initialiser of a static local runs once, however many generators are constructed.
    static const bool registered = [] {
        qRegisterMetaType<GeneratorVirtualDevice::GeneratorType>("GeneratorType");
        return true;
    }();
    Q_UNUSED(registered);

    m_name = deviceName;
    m_timer = DeviceTimer::create(this);
    // The interval sets only how often blocks come, not how many samples they hold: a late tick
    // gives a larger block.
    m_timer->setInterval(50);
    // The data counter gets the same clock that calcSampleOnPack() reads.
    m_dataCounter->setClock(m_timer->clock());
    connect(m_timer, &DeviceTimer::timeout, this, &GeneratorVirtualDevice::onDataTimer);
}

void GeneratorVirtualDevice::setSettings(VirtualDevicesSettings* settings)
{
    if (!settings)
        return;
    setSettings(settings->getGeneratorSamplingRate(), settings->getGeneratorBaseFrequency(),
                settings->getGeneratorFrequencyIncrement(), settings->getGeneratorAmplitude(),
                TextHelper::splitAndTrim(settings->getGeneratorChannelNames(), QStringLiteral(",")),
                int(settings->getSignalType()), settings->getGeneratorSecondFrequency(),
                settings->getWhiteNoiseAmplitude(), settings->getAmplitude50Hz());
    setECG(settings->getGeneratorECGbpm(), settings->getGeneratorECGHRV());
}

void GeneratorVirtualDevice::setSettings(double samplingRate, double baseFrequency, double frequencyIncrement,
                                         double amplitude, QList<QString> channelNames, int signalType,
                                         double secondFrequency, double noiseAmplitude, double amplitude50Hz)
{
    setFrequency(samplingRate);
    m_baseFrequency = baseFrequency;
    m_frequencyIncrement = frequencyIncrement;
    m_amplitude = amplitude;
    setChannelNames(channelNames);
    m_noiseAmplitude = noiseAmplitude;
    m_humAmplitude = amplitude50Hz;
    // Both are cleared first, so that at most one is set afterwards. sineFamily() looks at these
    // values and not at the signal type, so a leftover would turn a plain sine into a mixed one.
    m_secondFrequency = 0;
    m_modulationFrequency = 0;
    if (signalType == DoubleSine)
        m_secondFrequency = secondFrequency;
    else if (signalType == ModulatedSine)
        m_modulationFrequency = secondFrequency;
    // Makes the next tick take only the time, so that time spent under the old settings is not
    // converted at the new rate.
    m_lastTickTime = -1;
    m_signalType = signalType;
}

void GeneratorVirtualDevice::setFrequency(double samplingRate)
{
    // Stored even when it is not positive, so that start() can refuse it. The factor below then
    // keeps its previous value.
    m_samplingRate = float(samplingRate);
    if (samplingRate > 0)
        m_samplesPerMs = samplingRate / 1000.0;
}

void GeneratorVirtualDevice::setBaseFreq(double frequency)
{
    m_baseFrequency = frequency;
}

void GeneratorVirtualDevice::setFreqIncrement(double increment)
{
    m_frequencyIncrement = increment;
}

void GeneratorVirtualDevice::setAmplitude(double amplitude)
{
    m_amplitude = amplitude;
}

void GeneratorVirtualDevice::setChannelNames(QList<QString> names)
{
    m_channelNames = names;
    m_channelCount = int(names.size());
}

void GeneratorVirtualDevice::setNoiseAmp(double amplitude)
{
    m_noiseAmplitude = amplitude;
}

void GeneratorVirtualDevice::setAmp50Hz(double amplitude)
{
    m_humAmplitude = amplitude;
}

void GeneratorVirtualDevice::setSignalType(int type)
{
    m_signalType = type;
}

void GeneratorVirtualDevice::setECG(double bpm, double variability)
{
    // The settings' limits: 60 beats are kept at once, so a rate near 0 would ask for them at
    // lengths that no memory holds.
    m_ecgBpm = std::isnan(bpm) ? 1.0 : qBound(1.0, bpm, 800.0);
    // NaN fails every comparison, so it is caught before the bounds are applied. 1.0 means that
    // all beats have the same length.
    m_ecgVariability = std::isnan(variability) ? 1.0 : qBound(1.0, variability, 2.0);
}

double GeneratorVirtualDevice::randomdouble(double min, double max)
{
    // The top 53 bits, as many as a double holds exactly, scaled by 2^-53 give a number from 0 up
    // to but not including 1.
    const double uniform = double(shared().random.generate64() >> 11) * 0x1.0p-53;
    return min + uniform * (max - min);
}

void GeneratorVirtualDevice::resetSharedState()
{
    // Assigns over the existing object, so references from shared() stay valid. The emptied ECG
    // buffer makes the next ecg() call build it again.
    shared() = SharedState();
}

void GeneratorVirtualDevice::open()
{
    // start() ignores its argument; the rate in use is the one given through the settings.
    start(0);
}

void GeneratorVirtualDevice::close()
{
    m_timer->stop();
}

bool GeneratorVirtualDevice::start(int)
{
    // A rate or amplitude outside what the generator can make sense of would stream garbage or
    // nothing at all: refuse and say why instead.
    const double rate = double(m_samplingRate);
    // The upper limit itself is accepted. NaN and infinity need the separate test, since NaN would
    // pass both comparisons.
    if (!std::isfinite(rate) || rate <= 0 || rate > MaxSamplingRate) {
        setLastError(tr("The generator cannot start: sampling rate %1 Hz is outside 0..%2 Hz")
                         .arg(rate)
                         .arg(MaxSamplingRate));
        return false;
    }
    if (!std::isfinite(m_amplitude) || m_amplitude < MinAmplitude || m_amplitude > MaxAmplitude) {
        setLastError(tr("The generator cannot start: amplitude %1 uV is outside %2..%3 uV")
                         .arg(m_amplitude)
                         .arg(MinAmplitude)
                         .arg(MaxAmplitude));
        return false;
    }
    // Clears the message of an earlier refusal.
    setLastError(QString());
    m_timer->start();
    setConnectedState(CONNECTED);
    return true;
}

bool GeneratorVirtualDevice::stop()
{
    m_timer->stop();
    return true;
}

void GeneratorVirtualDevice::calcSampleOnPack()
{
    const qint64 now = m_timer->clock()->monotonicMs();
    if (m_lastTickTime < 0 || now < m_lastTickTime) {
        // The first tick only takes the time; so does one after the clock was set back.
        m_lastTickTime = now;
        m_samplesThisTick = 0;
        return;
    }
    // The fraction is carried over so that the mean rate is exact. At 250 Hz a 50 ms tick gives
    // 12.5: 12 samples and a carry of 0.5, then 12.5 + 0.5 = 13 samples on the next tick.
    const double x = double(now - m_lastTickTime) * m_samplesPerMs + m_sampleCarry;
    const double n = std::floor(x);
    m_sampleCarry = x - n;
    m_lastTickTime = now;
    m_samplesThisTick = int(n);
}

void GeneratorVirtualDevice::onDataTimer()
{
    calcSampleOnPack();
    const int n = m_samplesThisTick;
    if (n <= 0)
        return;
    QList<QList<float>> block;
    switch (m_signalType) {
    case Sine:
    case DoubleSine:
    case ModulatedSine:
        block = sineFamily(n);
        break;
    case Saw:
        block = saw(n);
        break;
    case Random:
        // Returns before addNoiseAndHum(), so this waveform is emitted without added noise or hum.
        emitSample(random(n));
        return;
    case Meander:
        block = meander(n);
        break;
    case ECG:
        block = ecg(n);
        break;
    default:
        return;
    }
    addNoiseAndHum(block, n);
    emitSample(block);
}

QList<QList<float>> GeneratorVirtualDevice::sineFamily(int n)
{
    SharedState& s = shared();
    const int channels = m_channelCount;
    QList<QList<float>> block = emptyBlock(channels, n);
    const double rate = double(m_samplingRate);
    for (int i = 0; i < channels; ++i) {
        const double f = m_baseFrequency + m_frequencyIncrement * i;
        QList<float>& out = block[i];
        for (int j = 0; j < n; ++j) {
            // Time in seconds times 2 pi, to be multiplied by a frequency in Hz. At 250 Hz, sample
            // 25 lies at 0.1 s, where a 10 Hz sine has completed one full turn.
            const double phi = (double(s.sineCounter) + j) * kTwoPi / rate;
            double value = std::cos(f * phi);
            // The sum of two sines can reach twice the amplitude. The modulated form stays within
            // it, and its absolute value makes the envelope touch zero twice in each modulation
            // period.
            if (m_secondFrequency > 0)
                value += std::cos((m_frequencyIncrement * i + m_secondFrequency) * phi);
            else if (m_modulationFrequency > 0)
                value *= std::fabs(std::cos(m_modulationFrequency * phi));
            out.append(float(value * m_amplitude));
        }
    }
    // Advanced once, after all channels, so that they share the same time base. The 64-bit sum
    // cannot wrap before the comparison, which restarts the phase at 0 near the 31-bit limit.
    const quint64 next = quint64(s.sineCounter) + quint64(n);
    s.sineCounter = next >= 2147483647ULL ? 0 : quint32(next);
    return block;
}

int GeneratorVirtualDevice::periodSamples(int channel) const
{
    const double frequency = m_baseFrequency + m_frequencyIncrement * channel;
    const double period = frequency > 0 ? double(m_samplingRate) / frequency : 0.0;
    // A zero or negative frequency has no period; it falls to the shortest one.
    if (!(period >= 3.0))
        return 2;
    // The cap keeps the conversion to int in range. At 250 Hz, 10 Hz gives 25 samples, while 100
    // Hz gives 2.5 and has already returned 2 above.
    return period > 1e9 ? 1000000000 : int(period);
}

QList<QList<float>> GeneratorVirtualDevice::saw(int n)
{
    SharedState& s = shared();
    const int channels = m_channelCount;
    // A changed channel count, also one from another generator, starts all ramps again at 0.
    if (s.sawCounters.size() != channels)
        s.sawCounters = QList<int>(channels, 0);
    QList<QList<float>> block = emptyBlock(channels, n);
    for (int i = 0; i < channels; ++i) {
        const int period = periodSamples(i);
        int c = s.sawCounters[i];
        for (int j = 0; j < n; ++j) {
            // Rises from 0 to one step below the amplitude: with 250 and a period of 25 the values
            // are 0, 10, up to 240, then 0 again.
            block[i].append(float(c * m_amplitude / period));
            if (++c >= period)
                c = 0;
        }
        s.sawCounters[i] = c;
    }
    return block;
}

QList<QList<float>> GeneratorVirtualDevice::random(int n)
{
    const int channels = m_channelCount;
    QList<QList<float>> block = emptyBlock(channels, n);
    for (int i = 0; i < channels; ++i)
        for (int j = 0; j < n; ++j)
            block[i].append(float(randomdouble(-m_amplitude, m_amplitude)));
    return block;
}

QList<QList<float>> GeneratorVirtualDevice::meander(int n)
{
    SharedState& s = shared();
    const int channels = m_channelCount;
    if (s.meanderCounters.size() != channels) {
        s.meanderCounters = QList<int>(channels, 0);
        s.meanderLevels = QList<bool>(channels, false);
    }
    QList<QList<float>> block = emptyBlock(channels, n);
    for (int i = 0; i < channels; ++i) {
        // Samples between two level changes. A low and a high stretch together take twice as many,
        // so 25 gives 25 samples at 0 and 25 at the amplitude.
        const int half = periodSamples(i);
        int c = s.meanderCounters[i];
        bool level = s.meanderLevels[i];
        for (int j = 0; j < n; ++j) {
            block[i].append(level ? float(m_amplitude) : 0.0f);
            if (++c >= half) {
                c = 0;
                level = !level;
            }
        }
        s.meanderCounters[i] = c;
        s.meanderLevels[i] = level;
    }
    return block;
}

QList<QList<float>> GeneratorVirtualDevice::ecg(int n)
{
    SharedState& s = shared();
    const double rate = double(m_samplingRate);
    if (s.ecgBuffer.isEmpty() || s.ecgBuiltBpm != m_ecgBpm || s.ecgBuiltVariability != m_ecgVariability) {
        s.ecgBuiltBpm = m_ecgBpm;
        s.ecgBuiltVariability = m_ecgVariability;
        if (s.ecgTemplate.isEmpty())
            s.ecgTemplate = beatTemplate();
        s.ecgBuffer.clear();
        const double period = m_ecgBpm > 0 ? 60.0 / m_ecgBpm : 1.0;
        const double h = qBound(1.0, m_ecgVariability, 2.0);
        // The waveform is drawn to fit the shortest beat, so it fits into all the others, which
        // differ only in the pause after it. At 250 Hz, 60 bpm and variability 2 it takes 125
        // samples.
        const double shortest = rate * period / h;
        QList<float> beat;
        for (const MathForm& form : s.ecgTemplate) {
            // Subtracting truncated bounds, not truncating the width, lets the counts add up to
            // the whole beat. With 125 samples the first two forms get 18 - 0 = 18 and 31 - 18 =
            // 13.
            const int count = int(form.endPercent * shortest / 100.0) - int(form.startPercent * shortest / 100.0);
            for (double v : form.gen(count))
                beat.append(float(v));
        }
        for (int j = 0; j < 60; ++j) {
            const double c = std::cos(j * kTwoPi / 60.0);
            // Over 60 beats the length swings from the full period down to period / h and back. At
            // 250 Hz, 60 bpm and h = 2, beat 0 has 250 samples, beat 15 has 187.5, padded to 188,
            // and beat 30 has 125.
            const double length = rate * ((0.5 * c + 0.5) * (period - period / h) + period / h);
            const qsizetype start = s.ecgBuffer.size();
            s.ecgBuffer.append(beat);
            while (double(s.ecgBuffer.size() - start) < length)
                s.ecgBuffer.append(0.0f);
        }
        // The old position may lie beyond the end of the new buffer.
        s.ecgPosition = 0;
    }

    const int channels = m_channelCount;
    QList<QList<float>> block = emptyBlock(channels, n);
    // Index 0, used after wrapping, would not exist in an empty buffer.
    if (s.ecgBuffer.isEmpty())
        return block;
    const double length = double(s.ecgBuffer.size());
    double end = s.ecgPosition;
    for (int i = 0; i < channels; ++i) {
        // Every channel starts from the same position, so all show the same trace and the shared
        // position moves by one block, not by one block per channel.
        double p = s.ecgPosition;
        for (int j = 0; j < n; ++j) {
            if (p < 0 || p >= length)
                p = 0;
            block[i].append(float(m_amplitude * s.ecgBuffer.at(qsizetype(p))));
            p += 1;
        }
        end = p;
    }
    s.ecgPosition = end;
    return block;
}

void GeneratorVirtualDevice::addNoiseAndHum(QList<QList<float>>& block, int n)
{
    if (m_noiseAmplitude > 0)
        for (QList<float>& channel : block)
            for (float& v : channel)
                v += float(randomdouble(-m_noiseAmplitude, m_noiseAmplitude));
    if (m_humAmplitude > 0) {
        SharedState& s = shared();
        const double rate = double(m_samplingRate);
        // 314.159 is 2 pi times 50, so this is a 50 Hz wave, five samples per cycle at 250 Hz. All
        // channels get it in the same phase, whereas the noise above is drawn anew for each
        // sample.
        for (QList<float>& channel : block)
            for (int j = 0; j < channel.size(); ++j)
                channel[j] += float(m_humAmplitude * std::cos((double(s.humIndex) + j) * 314.1592653589793 / rate));
        s.humIndex += quint32(n);
    }
}
