/*
 * Cuts a stream of samples into windows, takes the amplitude spectrum of each and sums it into
 * percentage shares of named frequency bands. A change of settings goes through refreshData, which
 * derives the sizes, the frequency axis and the bands' index ranges and drops the samples
 * collected so far. A block passes through takeBlock, and once a window is full closeWindow runs
 * spectrumOf and sharesOf and moves on by the step. addDataSamples takes several analyzers along
 * the same path, sharing only the summing. The getters and frequency measures read what the latest
 * window left behind.
 */
#include "dsp/spectrumanalyzer.h"

#include "dsp/hannwindow.h"
#include "dsp/radixfft.h"

#include <QMetaMethod>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// 250 gives 256, and 256 stays 256. Zero or less gives 0, which CalcSpectrumFrequencies turns into
// an empty axis.
int nextPowerOfTwo(int n)
{
    if (n <= 0)
        return 0;
    long long p = 1;
    while (p < n)
        p <<= 1;
    return int(p);
}

// The standard rhythms in the order of the sample's fields.
const QString* const standardNames[] = {&RHYTHM_ALPHA_NAME, &RHYTHM_BETA_NAME, &RHYTHM_GAMMA_NAME, &RHYTHM_DELTA_NAME,
                                        &RHYTHM_THETA_NAME};

} // namespace

QMap<QString, float> SpectrumShares::toMap() const
{
    QMap<QString, float> map;
    if (!valid)
        return map;
    for (qsizetype r = 0; r < rhythms.size() && r < qsizetype(values.size()); ++r) {
        // A band whose index range did not fit the spectrum leaves no key, which a reader can tell
        // apart from a share of 0.
        if (present[size_t(r)])
            map.insert(rhythms[r].name, values[size_t(r)]);
    }
    map.insert(QStringLiteral("sum"), sum);
    return map;
}

// Updates a map the caller keeps from window to window. When its keys already fit, only the values
// are overwritten and no node is allocated; otherwise the map is rebuilt by toMap().
void SpectrumShares::fillMap(QMap<QString, float>& map) const
{
    if (!valid) {
        if (!map.isEmpty())
            map = QMap<QString, float>();
        return;
    }
    static const QString sumKey = QStringLiteral("sum");
    const qsizetype count = qMin(rhythms.size(), qsizetype(values.size()));
    // the names the map is to hold, each once: it holds them all and no other
    qsizetype names = 1;
    bool same = map.contains(sumKey);
    for (qsizetype r = 0; r < count && same; ++r) {
        if (!present[size_t(r)])
            continue;
        const QString& name = rhythms[r].name;
        bool earlier = name == sumKey;
        for (qsizetype e = 0; e < r && !earlier; ++e)
            earlier = present[size_t(e)] && rhythms[e].name == name;
        // Counting distinct names lets the size prove that no stale key is left: bands a, b, a and
        // the sum make 3 names, so a map of 4 entries is rebuilt even though it holds all of them.
        if (!earlier)
            ++names;
        same = map.contains(name);
    }
    if (!same || map.size() != names) {
        map = toMap();
        return;
    }
    // in the order toMap() inserts them: a later band of a name, and then the sum, have the last word
    for (qsizetype r = 0; r < count; ++r) {
        // find cannot miss, since each present name was just proved to be a key. Being the
        // non-const find, it detaches a shared map first, so copies handed out earlier keep their
        // values.
        if (present[size_t(r)])
            *map.find(rhythms[r].name) = values[size_t(r)];
    }
    *map.find(sumKey) = sum;
}

SpectrumAnalyzer::SpectrumAnalyzer(QObject* parent) : QObject(parent)
{
}

void SpectrumAnalyzer::addRhythm(const QString& name, float from, float to)
{
    addRhythm(SpectrumRhythm{name, from, to});
}

// The refresh keeps the index lists in step with rhythms; it also drops a partly filled window, so
// bands are best added before the data flows.
void SpectrumAnalyzer::addRhythm(const SpectrumRhythm& rhythm)
{
    rhythms.append(rhythm);
    refreshData();
}

void SpectrumAnalyzer::setWindowSize(float seconds)
{
    // NaN fails every comparison and needs its own test. An infinite length passes here and
    // becomes 0 samples in refreshData.
    windowSize = (seconds < 0.1f || std::isnan(seconds)) ? 0.1f : seconds;
    refreshData();
}

void SpectrumAnalyzer::setWindowStep(float seconds)
{
    windowStep = (seconds < 0.01f || std::isnan(seconds)) ? 0.01f : seconds;
    refreshData();
}

void SpectrumAnalyzer::setDataFrequency(float hz)
{
    dataFrequency = (hz < 0.0f || !std::isfinite(hz)) ? 0.0f : hz;
    refreshData();
}

void SpectrumAnalyzer::setSmoothingWindowPercent(float percent)
{
    // The percentage is meant for each end of the window, so 50 tapers all of it.
    smoothingWindowPercent = std::isnan(percent) ? 0.0f : qBound(0.0f, percent, 50.0f);
    refreshData();
}

// Puts everything derived back in step with the settings. The axis has to be built before
// rebuildRhythms, which looks the bands up in it, and the old samples go because they may have
// been collected for another rate or length.
void SpectrumAnalyzer::refreshData()
{
    samples.clear();
    const double w = std::round(double(windowSize * dataFrequency));
    const double s = std::round(double(windowStep * dataFrequency));
    // 4 s at 250 Hz make 1000 samples, and nfft becomes 1024. A product that does not fit an int
    // becomes 0, as converting it would be undefined, and takeBlock then collects nothing.
    windowSamples = std::isfinite(w) && w < 2147483647.0 ? int(w) : 0;
    windowStepSamples = std::isfinite(s) && s < 2147483647.0 ? int(s) : 0;
    nfft = nextPowerOfTwo(windowSamples);
    frequencies = CalcSpectrumFrequencies(dataFrequency, windowSamples);
    rebuildRhythms();
    taperOutdated = true;
    taper.clear();
}

void SpectrumAnalyzer::rebuildRhythms()
{
    // Starts from an inverted range that rhythmArrayIndexes widens band by band. If no band finds
    // its first bin, the minimum stays one past the axis and sharesOf refuses the spectrum.
    minRhythmIndex = int(frequencies.size());
    maxRhythmIndex = 0;
    rhythmIndexes.clear();
    standardSlots.clear();
    for (const SpectrumRhythm& r : std::as_const(rhythms)) {
        // rhythmIndexes and standardSlots run parallel to rhythms, one entry per band; a name
        // outside the standard five gets slot -1.
        rhythmIndexes.append(rhythmArrayIndexes(r.from, r.to));
        int slot = -1;
        for (int k = 0; k < int(std::size(standardNames)) && slot < 0; ++k) {
            if (r.name == *standardNames[k])
                slot = k;
        }
        standardSlots.append(slot);
    }
}

// Gives the half-open bin range [first, end) of a band. With bins 1 Hz apart, 8 to 13 Hz gives {8,
// 13}, that is bins 8 to 12, so a band starting at 13 shares no bin with it. An upper edge beyond
// the axis gives end 0, hence an empty range. As a side effect it widens minRhythmIndex and
// maxRhythmIndex.
std::pair<int, int> SpectrumAnalyzer::rhythmArrayIndexes(float from, float to)
{
    if (frequencies.isEmpty())
        return {0, 0};
    int first = -1, end = -1;
    for (int i = 0; i < frequencies.size(); ++i) {
        if (frequencies[i] >= from) {
            first = i;
            break;
        }
    }
    if (first < 0)
        first = 0;
    else if (first < minRhythmIndex)
        minRhythmIndex = first;
    for (int i = 0; i < frequencies.size(); ++i) {
        if (frequencies[i] >= to) {
            end = i;
            break;
        }
    }
    if (end < 0)
        end = 0;
    else if (end > maxRhythmIndex)
        maxRhythmIndex = end;
    return {first, end};
}

// Returns the spectrum when the block completes a window and an empty list otherwise. At most one
// window closes per call, however long the block is; the surplus waits in samples.
QList<float> SpectrumAnalyzer::addDataSample(QList<float> block)
{
    const Window window = takeBlock(block);
    return window == Window::None ? QList<float>() : closeWindow(window, nullptr);
}

SpectrumAnalyzer::Window SpectrumAnalyzer::takeBlock(const QList<float>& block)
{
    if (windowSamples <= 0) {
        // No window can ever be filled: keep nothing rather than grow without end.
        samples.clear();
        return Window::None;
    }
    samples.append(block);
    if (samples.size() < windowSamples)
        return Window::None;
    // One or two values are too few for a spectrum: for a Small window closeWindow only signals
    // and steps on.
    return windowSamples >= 3 ? Window::Full : Window::Small;
}

// Works on the oldest windowSamples values. sum may be null, in which case spectrumOf adds the
// values up itself.
QList<float> SpectrumAnalyzer::closeWindow(Window window, const WindowSum* sum)
{
    if (window == Window::Full) {
        // Emptied first, so that a window holding a non-finite value reports an empty spectrum
        // rather than the previous one.
        lastSpectrum.clear();
        spectrumTotal = 0.0f;
        if (spectrumOf(samples.constData(), windowSamples, sum))
            rhythmsOfLastSpectrum();
        else
            clearRhythms();
    }
    emit spectrumCalculated(lastSpectrum);
    // The rest is the overlap: a window of 1000 with a step of 100 keeps 900 values for the next
    // one.
    if (windowStepSamples > 0) {
        if (samples.size() <= windowStepSamples)
            samples.clear();
        else
            samples.remove(0, windowStepSamples);
    }
    return lastSpectrum;
}

namespace {

// The windows' sums of several channels side by side, each one's in its own order: the sums that follow one
// another wait on each other, those of different channels on nothing.
template<int G>
void windowSums(const float* const* data, int count, SpectrumAnalyzer::WindowSum* out)
{
    float sum[G] = {};
    bool finite[G];
    for (int c = 0; c < G; ++c)
        finite[c] = true;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < G; ++c) {
            const float v = data[c][i];
            // Noted without leaving the loop, since the other channels still need their sums;
            // spectrumOf rejects the marked channel later.
            finite[c] &= std::isfinite(v);
            sum[c] += v;
        }
    }
    for (int c = 0; c < G; ++c)
        out[c] = {finite[c], sum[c]};
}

} // namespace

// Handles the analyzers in groups of up to eight: first all blocks are taken in, then the full
// windows are summed, then each window is closed. An analyzer may appear only once in a call,
// because both its blocks would be appended before either window closed. spectra needs room for
// count entries.
void SpectrumAnalyzer::addDataSamples(SpectrumAnalyzer* const* analyzers, const QList<float>* blocks,
                                      QList<float>* spectra, int count)
{
    constexpr int lanes = 8;
    for (int start = 0; start < count; start += lanes) {
        const int m = qMin(lanes, count - start);
        Window window[lanes];
        for (int j = 0; j < m; ++j)
            window[j] = analyzers[start + j]->takeBlock(blocks[start + j]);
        // the full windows of the first full one's length are summed together; any other alone
        WindowSum sums[lanes];
        const WindowSum* known[lanes] = {};
        const float* data[lanes];
        int slot[lanes];
        int taken = 0;
        int length = -1;
        for (int j = 0; j < m; ++j) {
            SpectrumAnalyzer* a = analyzers[start + j];
            // With window lengths 1000, 500 and 1000, lanes 0 and 2 are summed together; lane 1
            // keeps a null entry in known and is summed in spectrumOf.
            if (window[j] != Window::Full || (length >= 0 && a->windowSamples != length))
                continue;
            length = a->windowSamples;
            data[taken] = a->samples.constData();
            slot[taken++] = j;
        }
        // The lane count is a template argument, so each one needs its own case; the default
        // stands for 8, and a larger lanes would need more cases.
        switch (taken) {
        case 0: break;
        case 1: windowSums<1>(data, length, sums); break;
        case 2: windowSums<2>(data, length, sums); break;
        case 3: windowSums<3>(data, length, sums); break;
        case 4: windowSums<4>(data, length, sums); break;
        case 5: windowSums<5>(data, length, sums); break;
        case 6: windowSums<6>(data, length, sums); break;
        case 7: windowSums<7>(data, length, sums); break;
        default: windowSums<8>(data, length, sums); break;
        }
        for (int k = 0; k < taken; ++k)
            known[slot[k]] = &sums[k];
        for (int j = 0; j < m; ++j) {
            spectra[start + j] = window[j] == Window::None ? QList<float>()
                                                           : analyzers[start + j]->closeWindow(window[j], known[j]);
        }
    }
}

// Analyses one window handed in directly, past the sample buffer and without emitting
// spectrumCalculated. It must hold exactly windowSamples values and at least three, or the
// spectrum comes back empty.
QList<float> SpectrumAnalyzer::calculateSpectrum(QList<float>&& window)
{
    lastSpectrum.clear();
    spectrumTotal = 0.0f;
    if (window.size() != windowSamples || window.size() < 3)
        return lastSpectrum;
    if (!spectrumOf(window.constData(), int(window.size()), nullptr)) {
        clearRhythms();
        return lastSpectrum;
    }
    rhythmsOfLastSpectrum();
    return lastSpectrum;
}

// Fills lastSpectrum from count = windowSamples values; false (and no spectrum) when a value is
// not finite, since one NaN would otherwise turn every bin into NaN. The values' sum may come summed already.
bool SpectrumAnalyzer::spectrumOf(const float* data, int count, const WindowSum* known)
{
    const int N = count;
    float sum = 0.0f;
    if (known) {
        if (!known->finite)
            return false;
        sum = known->sum;
    } else {
        for (int i = 0; i < N; ++i) {
            if (!std::isfinite(data[i]))
                return false;
            sum += data[i];
        }
    }
    // Without this a constant offset would fill bin 0 and, through the taper, leak into its
    // neighbours.
    const float mean = sum / float(N);

    float p = smoothingWindowPercent / 100.0f;
    p = qBound(0.0f, p, 0.5f);
    // L counts the tapered values of both ends together: 10 percent of 250 samples gives 50, so 25
    // at each end.
    const int L = int(2.0f * float(N) * p);
    const bool tapered = L > 0 && L <= N;
    // The weights are kept between windows and made anew only after a change of settings or
    // length.
    if (tapered && (taper.isEmpty() || taperOutdated || taper.size() != L)) {
        const std::vector<double> hann = HannWindow::weights(double(L), L);
        taper.resize(L);
        // s ends as the sum of the weights over the whole window, the flat middle counting 1 each.
        // With N = 1000, L = 200 and weights adding up to 100, s is 900 and the correction 1000 /
        // 900 = 1.11, which makes up for the amplitude the taper takes away.
        float s = float(N - L);
        for (int i = 0; i < L; ++i) {
            const float w = float(hann[size_t(i)]);
            taper[i] = double(w);
            s += w;
        }
        amplitudeCorrection = double(N) / double(s);
        taperOutdated = false;
    }

    // Each value without the mean, then its taper weight at either end, then the taper's correction, each step
    // rounded to single precision, written straight into the transform's input, zero-padded.
    const int n = qMax(nfft, nextPowerOfTwo(N));
    fftBuffer.resize(size_t(n));
    std::complex<float>* x = fftBuffer.data();
    if (tapered) {
        // through plain pointers: the taper's list would be checked for sharing at every value
        const double* t = taper.constData();
        const double correction = amplitudeCorrection;
        // An odd L gives the end the extra weight: 5 splits into 2 and 3. The tail loop goes on in
        // the weight list at t[head], where the first loop stopped.
        const int head = L / 2;
        const int tail = L - head;
        for (int i = 0; i < head; ++i) {
            const float v = float(double(data[i] - mean) * t[i]);
            x[i] = std::complex<float>(float(double(v) * correction), 0.0f);
        }
        for (int i = head; i < N - tail; ++i)
            x[i] = std::complex<float>(float(double(data[i] - mean) * correction), 0.0f);
        for (int i = N - tail; i < N; ++i) {
            const float v = float(double(data[i] - mean) * t[head + i - (N - tail)]);
            x[i] = std::complex<float>(float(double(v) * correction), 0.0f);
        }
    } else {
        for (int i = 0; i < N; ++i)
            x[i] = std::complex<float>(data[i] - mean, 0.0f);
    }
    // The buffer still holds the previous transform's output, so the padding has to be cleared
    // each time.
    std::fill(x + N, x + n, std::complex<float>(0.0f, 0.0f));
    // The table has n / 2 entries and depends on n alone, so it lasts until the length changes.
    if (int(fftTable.size()) != n / 2)
        RadixFFT::twiddles(n, fftTable);
    RadixFFT::transform(x, n, fftTable.data());

    const int bins = int(frequencies.size());
    lastSpectrum.resize(bins);
    float* out = lastSpectrum.data();
    // |X| to the bit of std::abs over glibc's hypotf: both squares in double, where they are exact, their sum, its
    // square root, then one rounding to float; inline, so that the bins are taken side by side, where the library's
    // call per bin took as long as a stage of the transform
    const float length = float(N);
    const int end = qMin(bins, n);
    bool overflowed = false;
    for (int k = 0; k < end; ++k) {
        const double re = x[k].real(), im = x[k].imag();
        const float m = float(std::sqrt(re * re + im * im));
        // Negated so that NaN is caught along with infinity.
        overflowed |= !(m <= std::numeric_limits<float>::max());
        // Twice the magnitude, because half of a real signal's amplitude sits in the mirrored bins
        // that are not output. It is divided by N and not n, as the padding adds no signal: a sine
        // of amplitude 3 over whole cycles of 256 samples has magnitude 384, and 2 * 384 / 256 =
        // 3.
        out[k] = 2.0f * m / length;
    }
    // an infinite part makes the magnitude infinite, whatever the other part holds
    for (int k = 0; overflowed && k < end; ++k) {
        if (std::isinf(x[k].real()) || std::isinf(x[k].imag()))
            out[k] = std::numeric_limits<float>::infinity();
    }
    return true;
}

void SpectrumAnalyzer::rhythmsOfLastSpectrum()
{
    sharesOf(lastSpectrum, m_lastShares);
    lastRhythmsOutdated = true;
    // the map is made for a listener only; the pipeline reads the shares by position
    static const QMetaMethod signal = QMetaMethod::fromSignal(&SpectrumAnalyzer::spectrumRhythmsCalculated);
    if (isSignalConnected(signal))
        emit spectrumRhythmsCalculated(getLastRhythms());
}

// Lowering the flag is enough for the shares, as their readers test valid first; the per-band bins
// have no flag and are emptied.
void SpectrumAnalyzer::clearRhythms()
{
    m_lastShares.valid = false;
    lastRhythmsOutdated = true;
    lastRhythmsValues.clear();
}

// Builds the map on the first request after a window and hands out the kept one until the next.
// Although const, it writes to that cache, so calls from two threads are not mere reads.
QMap<QString, float> SpectrumAnalyzer::getLastRhythms() const
{
    if (lastRhythmsOutdated) {
        lastRhythms = m_lastShares.toMap();
        lastRhythmsOutdated = false;
    }
    return lastRhythms;
}

StandardRhythmSample SpectrumAnalyzer::lastStandardRhythms(qint64 time) const
{
    StandardRhythmSample r;
    if (m_lastShares.valid) {
        // The slots follow the order of standardNames; the two must change together.
        const auto& s = m_lastShares.standard;
        r.alpha = s[0];
        r.beta = s[1];
        r.gamma = s[2];
        r.delta = s[3];
        r.theta = s[4];
    }
    // The root of the summed bin amplitudes, or 0 when the last window gave no shares.
    r.amplitude = std::sqrt(m_lastShares.valid ? m_lastShares.sum : 0.0f);
    r.time = time;
    return r;
}

// Works on shares of its own, so the ones kept from the last window stay as they were.
QMap<QString, float> SpectrumAnalyzer::calculateRhythms(QList<float> spectrum)
{
    SpectrumShares shares;
    sharesOf(spectrum, shares);
    return shares.toMap();
}

void SpectrumAnalyzer::sharesOf(const QList<float>& spectrum, SpectrumShares& out)
{
    // Set first, so that each early return below leaves a result marked as unusable.
    out.valid = false;
    const int n = int(spectrum.size());
    if (minRhythmIndex < 0 || minRhythmIndex >= n || maxRhythmIndex < 0 || maxRhythmIndex >= n)
        return;
    const float* sp = spectrum.constData();
    float total = 0.0f;
    for (int k = 0; k < n; ++k)
        total += sp[k];
    if (outputRhythmsValues) {
        lastRhythmsValues.clear();
        lastRhythmsValues.insert(QStringLiteral("sum"), spectrum);
    }
    // Rejects a silent spectrum, which would mean dividing by zero, and a NaN total as well.
    if (!(total > 0.0f))
        return;
    const size_t count = size_t(rhythms.size());
    // The bands are stored along with the values, so positions keep their names even if the
    // analyzer gets more bands later.
    out.rhythms = rhythms;
    out.values.assign(count, 0.0f);
    out.present.assign(count, 0);
    out.standard.fill(0.0f);
    for (int r = 0; r < rhythms.size() && r < rhythmIndexes.size(); ++r) {
        const auto [first, end] = rhythmIndexes[r];
        if (first < 0 || first >= n || end < 0 || end >= n)
            continue;
        float value = 0.0f;
        if (first < end) {
            float s = 0.0f;
            for (int k = first; k < end; ++k)
                s += sp[k];
            // The total takes in bins outside every band too, so the shares need not add up to
            // 100. Band bins 4 and 6 of a total of 50 give 20.
            value = 100.0f * s / total;
        }
        out.values[size_t(r)] = value;
        // An empty range still counts as present, with a share of 0; only an index outside the
        // spectrum leaves it unset.
        out.present[size_t(r)] = 1;
        // a later band of the same name replaces an earlier one, as in the map
        if (r < standardSlots.size() && standardSlots[r] >= 0)
            out.standard[size_t(standardSlots[r])] = value;
        if (outputRhythmsValues)
            lastRhythmsValues.insert(rhythms[r].name, first < end ? spectrum.mid(first, end - first) : QList<float>{});
    }
    spectrumTotal = total;
    out.sum = total;
    out.valid = true;
}

// Gives a fraction, not a percentage: bins adding up to 10 against a spectrumTotal of 50 return
// 0.2, where sharesOf would say 20.
float SpectrumAnalyzer::calculateCustomRhythm(float from, float to)
{
    if (lastSpectrum.isEmpty())
        return 0.0f;
    const auto [first, end] = rhythmArrayIndexes(from, to);
    float s = 0.0f;
    for (int k = qMax(first, 0); k < end && k < lastSpectrum.size(); ++k)
        s += lastSpectrum[k];
    if (spectrumTotal == 0.0f) {
        long long acc = 0;
        for (float v : std::as_const(lastSpectrum))
            acc = (long long)(double(acc) + double(v));
        spectrumTotal = float(acc / lastSpectrum.size());
    }
    return spectrumTotal != 0.0f ? s / spectrumTotal : 0.0f;
}

float SpectrumAnalyzer::getFrequencyStep() const
{
    // Bin 0 lies at 0 Hz, so the frequency of bin 1 is the step itself.
    return frequencies.size() < 2 ? 0.0f : frequencies[1];
}

int SpectrumAnalyzer::rhythmPosition(const QString& name) const
{
    for (int i = 0; i < rhythms.size(); ++i)
        if (rhythms[i].name == name)
            return i;
    return -1;
}

// The band's centre of mass: values 1, 1, 2 at 8, 9, 10 Hz give 37 / 4 = 9.25. It needs the bins
// that sharesOf stores while outputRhythmsValues is on, and returns 0 without them.
float SpectrumAnalyzer::calcWeightedAverageFrequency(const QString& name)
{
    const int r = rhythmPosition(name);
    if (r < 0 || r >= rhythmIndexes.size() || !lastRhythmsValues.contains(name))
        return 0.0f;
    const QList<float> values = lastRhythmsValues.value(name);
    const int first = rhythmIndexes[r].first;
    float weighted = 0.0f, sum = 0.0f;
    for (int j = 0; j < values.size() && first + j < frequencies.size(); ++j) {
        weighted += values[j] * frequencies[first + j];
        sum += values[j];
    }
    return sum != 0.0f ? weighted / sum : 0.0f;
}

float SpectrumAnalyzer::calcMaximumDominantFrequency(const QString& name, double step)
{
    const int r = rhythmPosition(name);
    if (r < 0 || r >= rhythmIndexes.size() || !lastRhythmsValues.contains(name))
        return 0.0f;
    const QList<float> values = lastRhythmsValues.value(name);
    const int first = rhythmIndexes[r].first;
    if (values.isEmpty() || first < 0 || first >= frequencies.size())
        return 0.0f;
    if (step > 0)
        return frequencies[first];
    int best = 0;
    // The strict comparison lets the lowest frequency win a tie.
    for (int j = 1; j < values.size(); ++j)
        if (values[j] > values[best])
            best = j;
    return first + best < frequencies.size() ? frequencies[first + best] : 0.0f;
}

float SpectrumAnalyzer::calcMaximumDominantFrequency(double from, double to, double)
{
    if (frequencies.size() < 2)
        return 0.0f;
    const double df = frequencies[1];
    if (df <= 0)
        return 0.0f;
    const double a = from / df, b = to / df;
    // Converting a non-finite or oversized quotient to an integer would be undefined; the finite
    // test covers the former.
    if (!std::isfinite(a) || !std::isfinite(b))
        return 0.0f;
    // Both edges are cut down to whole bins, unlike in rhythmArrayIndexes, which goes up to the
    // next one: with a 0.5 Hz step, 8.3 to 13 Hz searches bins 16 to 25.
    const long long i0 = (long long)a;
    const long long i1 = (long long)b;
    if (i0 < 0 || i1 < 0 || i0 >= i1 || lastSpectrum.size() < i1)
        return 0.0f;
    long long best = i0;
    for (long long k = i0 + 1; k < i1; ++k)
        if (lastSpectrum[k] > lastSpectrum[best])
            best = k;
    return float(double(best) * df);
}

int SpectrumAnalyzer::CalcSpectrumNFFT(float, int count)
{
    return nextPowerOfTwo(count);
}

QList<float> SpectrumAnalyzer::CalcSpectrumFrequencies(float fs, int count)
{
    QList<float> result;
    const int n = nextPowerOfTwo(count);
    if (n <= 0)
        return result;
    const float step = fs / float(n);
    result.reserve(n / 2 + 1);
    // Ends at half the sampling rate: 200 samples at 256 Hz give n = 256 and 129 entries from 0 to
    // 128 Hz. Multiplying by k, rather than adding the step up, keeps rounding errors from piling
    // up.
    for (int k = 0; k <= n / 2; ++k)
        result.append(float(k) * step);
    return result;
}

float SpectrumAnalyzer::CalcSpectrumFrequenciesStep(float fs, int count)
{
    const int n = nextPowerOfTwo(count);
    return n > 0 ? fs / float(n) : 0.0f;
}

float SpectrumAnalyzer::CalcSpectrumFrequenciesStepFromNFFT(float fs, int n)
{
    return n > 0 ? fs / float(n) : 0.0f;
}

void SpectrumAnalyzer::fft(int n, std::complex<float>* in, std::complex<float>* out)
{
    if (!in || !out || n < 1)
        return;
    if (in != out)
        std::copy(in, in + n, out);
    // A single value is its own transform; a length that is no power of two leaves out as a plain
    // copy of in.
    if (!RadixFFT::isPowerOfTwo(n) || n < 2)
        return;
    std::vector<std::complex<float>> table;
    RadixFFT::twiddles(n, table);
    RadixFFT::transform(out, n, table.data());
}

void SpectrumAnalyzer::ConvertDataForFFt(int n, QList<float>& data, QList<std::complex<float>>& out)
{
    // A smaller n never cuts the data: 5 values with n = 8 get three zeros, with n = 4 none.
    const qsizetype size = qMax<qsizetype>(n, data.size());
    out.fill(std::complex<float>(0.0f, 0.0f), size);
    for (qsizetype i = 0; i < data.size(); ++i)
        out[i] = std::complex<float>(data[i], 0.0f);
}

// Sets w to the unit root at angle -2 * pi * k / n and returns the whole turns in k: k = 5, n = 4
// gives about (0, -1) and returns 1. Multiples of n get exactly 1, without the rounding of sine
// and cosine.
int SpectrumAnalyzer::make_w(int k, int n, std::complex<float>& w)
{
    if (n == 0) {
        w = std::complex<float>(1.0f, 0.0f);
        return 0;
    }
    if (k % n == 0) {
        w = std::complex<float>(1.0f, 0.0f);
    } else {
        const float angle = float(-2.0 * std::numbers::pi * double(k) / double(n));
        w = std::complex<float>(std::cos(angle), std::sin(angle));
    }
    return k / n;
}
