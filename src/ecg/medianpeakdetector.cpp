#include "ecg/medianpeakdetector.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

namespace {

// One Butterworth section (bilinear transform, pre-warped), run forward and then backward: no phase shift, so the
// band-passed complex stays where the R wave is.
struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    static Biquad make(bool highPass, double cutoff, double q, double rate)
    {
        const double w = 2.0 * std::numbers::pi * cutoff / rate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        f.b1 = (highPass ? -(1.0 + c) : (1.0 - c)) / a0;
        f.b0 = f.b2 = (highPass ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0) / a0;
        f.a1 = -2.0 * c / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }

    template<typename It>
    void run(It first, It last) const
    {
        double z1 = 0, z2 = 0;
        for (It it = first; it != last; ++it) {
            const double x = *it;
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            *it = y;
        }
    }

    void zeroPhase(std::vector<double>& x) const
    {
        run(x.begin(), x.end());
        run(x.rbegin(), x.rend());
    }
};

struct Candidate
{
    qint64 pos = 0;      // the top of the QRS energy
    double height = 0;   // the QRS energy there
    qint64 top = 0;      // the highest and the lowest sample of the band-passed complex around it
    qint64 bottom = 0;
    double up = 0;
    double down = 0;
};

double medianOf(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    const size_t h = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + h, v.end());
    double m = v[h];
    if (v.size() % 2 == 0)
        m = (m + *std::max_element(v.begin(), v.begin() + h)) / 2.0;
    return m;
}

constexpr double Threshold = 0.2;    // of the median QRS energy of the last beats
constexpr int Remembered = 8;        // beats whose heights and intervals the medians take
constexpr double Overdue = 1.66;     // a beat is overdue after this many median intervals

// The candidates of one block of a minute, searched with its margins on the block's own.
struct BlockSearch
{
    qint64 n;
    qint64 core;
    qint64 margin;
    qint64 spacing;
    qint64 span;
    qint64 width;
    Biquad hp;
    Biquad lp1;
    Biquad lp2;

    std::vector<Candidate> run(const SampleSource& source, int b) const
    {
        const qint64 start = qint64(b) * core;
        const qint64 end = std::min(n, start + core);
        const qint64 from = std::max<qint64>(0, start - margin);
        const qint64 to = std::min(n, end + margin);
        const size_t m = size_t(to - from);
        std::vector<float> raw(m);
        source.read(from, to, raw.data());
        std::vector<double> y(m);
        for (size_t i = 0; i < m; ++i)
            y[i] = double(raw[i]) - double(raw[0]);
        hp.zeroPhase(y);
        lp1.zeroPhase(y);
        lp2.zeroPhase(y);

        // The QRS energy: a centred moving mean of the squared band.
        std::vector<double> sum(m + 1, 0.0);
        for (size_t i = 0; i < m; ++i)
            sum[i + 1] = sum[i] + y[i] * y[i];
        std::vector<double> energy(m);
        for (qint64 i = 0; i < qint64(m); ++i) {
            const qint64 lo = std::clamp<qint64>(i - width / 2, 0, qint64(m));
            const qint64 hi = std::clamp<qint64>(i - width / 2 + width, 0, qint64(m));
            energy[size_t(i)] = (sum[size_t(hi)] - sum[size_t(lo)]) / double(width);
        }

        // Candidates: the first sample of each highest energy within `spacing` on both sides.
        std::vector<Candidate> out;
        std::deque<qint64> window; // indices of decreasing energy over [i - spacing, i + spacing]
        qint64 pushed = 0;
        for (qint64 i = start - from; i < end - from; ++i) {
            const qint64 last = std::min<qint64>(qint64(m) - 1, i + spacing);
            for (; pushed <= last; ++pushed) {
                while (!window.empty() && energy[size_t(window.back())] < energy[size_t(pushed)])
                    window.pop_back();
                window.push_back(pushed);
            }
            while (window.front() < i - spacing)
                window.pop_front();
            if (window.front() != i || !(energy[size_t(i)] > 0.0))
                continue;
            const qint64 lo = std::max<qint64>(0, i - span);
            const qint64 hi = std::min<qint64>(qint64(m) - 1, i + span);
            Candidate c;
            c.pos = from + i;
            c.height = energy[size_t(i)];
            qint64 top = lo, bottom = lo;
            for (qint64 k = lo; k <= hi; ++k) {
                if (y[size_t(k)] > y[size_t(top)])
                    top = k;
                if (y[size_t(k)] < y[size_t(bottom)])
                    bottom = k;
            }
            c.top = from + top;
            c.bottom = from + bottom;
            c.up = y[size_t(top)];
            c.down = -y[size_t(bottom)];
            out.push_back(c);
        }
        return out;
    }
};

// The beats among the candidates, in time order.
std::vector<size_t> selectBeats(const std::vector<Candidate>& all, double fs)
{
    // The first reference: the median of the five highest candidates of the first twelve seconds, which a few
    // artefacts cannot outvote.
    std::vector<double> heights;
    for (const Candidate& c : all) {
        if (c.pos < qint64(12.0 * fs))
            heights.push_back(c.height);
    }
    if (heights.empty())
        heights.push_back(all.front().height);
    std::sort(heights.begin(), heights.end(), std::greater<>());
    heights.resize(std::min<size_t>(heights.size(), 5));

    std::vector<size_t> beats;
    std::vector<double> intervals;
    auto accept = [&](size_t k) {
        if (!beats.empty())
            intervals.push_back(double(all[k].pos - all[beats.back()].pos));
        beats.push_back(k);
        heights.push_back(all[k].height);
        if (heights.size() > size_t(Remembered))
            heights.erase(heights.begin());
        if (intervals.size() > size_t(Remembered))
            intervals.erase(intervals.begin());
    };
    for (size_t i = 0; i < all.size();) {
        const double threshold = Threshold * medianOf(heights);
        if (!beats.empty()) {
            // An overdue beat: the highest candidate since the last beat that reaches half the threshold.
            const double limit = intervals.empty() ? 2.0 * fs : std::max(Overdue * medianOf(intervals), 0.6 * fs);
            if (double(all[i].pos - all[beats.back()].pos) > limit) {
                size_t best = i;
                for (size_t k = beats.back() + 1; k < i; ++k) {
                    if (all[k].height >= 0.5 * threshold && (best == i || all[k].height > all[best].height))
                        best = k;
                }
                if (best != i) {
                    accept(best);
                    continue;
                }
            }
        }
        if (all[i].height >= threshold)
            accept(i);
        ++i;
    }
    return beats;
}

} // namespace

QList<int> MedianPeakDetector::process(QList<float> samples, float samplingRate, int refractory, float polarity) const
{
    return processSource(SampleSource::of(samples), samplingRate, refractory, polarity);
}

QList<int> MedianPeakDetector::processSource(const SampleSource& source, float samplingRate, int refractory,
                                       float polarity) const
{
    const qint64 n = source.count;
    const double fs = samplingRate;
    if (n < 2 || !(fs > 0) || !std::isfinite(fs) || !source.read)
        return {};

    const qint64 spacing = std::max<qint64>({1, refractory, qint64(std::lround(0.2 * fs))});
    const qint64 span = std::max<qint64>(1, std::lround(0.075 * fs));  // half a complex
    const qint64 width = std::max<qint64>(1, std::lround(0.08 * fs)); // of the energy's moving mean
    const double lowPass = std::min(20.0, 0.4 * fs);
    const double highPass = std::min(8.0, 0.4 * lowPass);
    const Biquad hp = Biquad::make(true, highPass, std::numbers::sqrt2 / 2.0, fs);
    const Biquad lp1 = Biquad::make(false, lowPass, 0.54119610, fs);
    const Biquad lp2 = Biquad::make(false, lowPass, 1.30656296, fs);

    // Blocks of a minute with two seconds on each side, in which the filters settle: each block is searched on
    // its own, so the candidates are the same however many threads share the blocks.
    const qint64 core = std::max<qint64>(spacing, qint64(60.0 * fs));
    const qint64 margin = qint64(2.0 * fs) + spacing + width;
    const int blocks = int((n + core - 1) / core);
    std::vector<std::vector<Candidate>> found(static_cast<size_t>(blocks));
    const BlockSearch search{n, core, margin, spacing, span, width, hp, lp1, lp2};
    runBlocks(blocks, threads, [&](int b) { found[size_t(b)] = search.run(source, b); });
    std::vector<Candidate> all;
    for (std::vector<Candidate>& list : found) {
        all.insert(all.end(), list.begin(), list.end());
        std::vector<Candidate>().swap(list);
    }
    if (all.empty())
        return {};

    const std::vector<size_t> beats = selectBeats(all, fs);

    // The lead's direction: most complexes swing further one way than the other.
    int vote = 0;
    for (size_t k : beats)
        vote += all[k].up > all[k].down ? 1 : (all[k].up < all[k].down ? -1 : 0);
    const bool upward = vote != 0 ? vote > 0 : polarity >= 0;
    QList<int> peaks;
    peaks.reserve(qsizetype(beats.size()));
    for (size_t k : beats) {
        const qint64 p = upward ? all[k].top : all[k].bottom;
        if (peaks.isEmpty() || p > peaks.last())
            peaks.append(int(p));
    }
    return peaks;
}
