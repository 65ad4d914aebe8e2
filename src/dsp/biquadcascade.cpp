#include "dsp/biquadcascade.h"

#include "dsp/widevectors.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <numbers>

BiquadCascade::BiquadCascade(std::vector<BiquadSection> sections)
    : m_sections(std::move(sections)), m_running(m_sections), m_state(m_sections.size())
{
    double gain = 1.0;
    bool unit = !m_sections.empty();
    for (const BiquadSection& s : m_sections) {
        unit = unit && s.b0 != 0.0 && s.b0 == s.b2 && std::isfinite(s.b0);
        gain *= s.b0;
    }
    // Inside the cascade the signal then runs 1/gain times larger: keep well clear of overflow.
    if (!unit || !(std::fabs(gain) > 1e-200) || !std::isfinite(gain))
        return;
    for (BiquadSection& s : m_running) {
        s.b1 /= s.b0;
        s.b0 = 1.0;
        s.b2 = 1.0;
    }
    m_gain = gain;
    m_unit = true;
}

bool BiquadCascade::sameDesign(const BiquadCascade& other) const
{
    const size_t n = m_sections.size();
    return n == other.m_sections.size()
           && (n == 0 || std::memcmp(m_sections.data(), other.m_sections.data(), n * sizeof(BiquadSection)) == 0);
}

void BiquadCascade::reset()
{
    for (State& z : m_state)
        z = State();
}

double BiquadCascade::magnitudeAt(double fraction) const
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * fraction);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (const BiquadSection& s : m_sections)
        h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
    return std::abs(h);
}

std::vector<BiquadSection> BiquadCascade::butterworth(bool highPass, int order, double f, double fs)
{
    std::vector<BiquadSection> result;
    if (!(fs > 0) || !(f > 0) || !(f < fs / 2) || !std::isfinite(fs))
        return result;
    const int n = order / 2;
    // Pre-warped analog cut-off; the bilinear transform maps the analog pole p to (1 + p)/(1 - p).
    const double w = std::tan(std::numbers::pi * f / fs);
    for (int k = 0; k < n; ++k) {
        const double theta = double(2 * k + 1) * std::numbers::pi / double(4 * n);
        const double c = std::cos(theta); // the pole pair is w * (-cos theta +- j sin theta)
        // |1 - p|^2, |1 + p|^2 and Re((1 + p)(1 - conj p)) without cancellation for small w.
        const double d = 1.0 + 2.0 * w * c + w * w;
        const double e = 1.0 - 2.0 * w * c + w * w;
        BiquadSection s;
        s.a1 = -2.0 * (1.0 - w * w) / d;
        s.a2 = e / d;
        // Unit gain where the pass band is: |1 - z|^2 / 4 = w^2/d at 0 Hz, |1 + z|^2 / 4 = 1/d at fs/2.
        const double g = highPass ? 1.0 / d : w * w / d;
        s.b0 = g;
        s.b1 = highPass ? -2.0 * g : 2.0 * g;
        s.b2 = g;
        result.push_back(s);
    }
    return result;
}

namespace {

using State = BiquadCascade::State;

// Sections of one channel in series. Where a cascade ends its gain follows and the value is rounded to
// single precision; one cascade alone has its only end after the last section.
struct Series
{
    const BiquadSection* sections = nullptr;
    State* state = nullptr;
    size_t count = 0;
    const char* lastOfStage = nullptr; // per section, when there are several cascades
    const double* gains = nullptr;     // per section: the gain of the cascade it ends, 1 elsewhere
    double gain = 1.0;                 // of the one cascade
};

// After section k: where a cascade of several ends, its gain and the rounding to single precision. False
// when the value is then not finite: it passes the later cascades as it is, as through Process().
template<bool Stages>
[[gnu::always_inline]] inline bool cascadeEnd(const Series& f, size_t k, double& x, float& v)
{
    if constexpr (Stages) {
        if (f.lastOfStage[k]) {
            v = float(x * f.gains[k]);
            if (!std::isfinite(v))
                return false;
            x = double(v);
        }
    }
    return true;
}

// N unit sections (b0 = b2 = 1) with their state in registers: each section's recursion is the
// only chain from one sample to the next, so the sections of one sample overlap with the next.
template<int N, bool Stages>
void runUnit(const Series& f, const float* in, float* out, qsizetype count)
{
    const BiquadSection* s = f.sections;
    double z1[N], z2[N];
    for (int k = 0; k < N; ++k) {
        z1[k] = f.state[k].z1;
        z2[k] = f.state[k].z2;
    }
    for (qsizetype i = 0; i < count; ++i) {
        float v = in[i];
        if (std::isfinite(v)) {
            double x = double(v);
#pragma GCC unroll 8
            for (int k = 0; k < N; ++k) {
                const double y = x + z1[k];
                z1[k] = (s[k].b1 * x + z2[k]) - s[k].a1 * y;
                z2[k] = x - s[k].a2 * y;
                x = y;
                if (!cascadeEnd<Stages>(f, size_t(k), x, v))
                    break;
            }
            if constexpr (!Stages)
                v = float(x * f.gain);
        }
        out[i] = v;
    }
    for (int k = 0; k < N; ++k) {
        f.state[k].z1 = z1[k];
        f.state[k].z2 = z2[k];
    }
}

// Any sections, the arithmetic of step().
template<bool Stages>
void runAny(const Series& f, const float* in, float* out, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        float v = in[i];
        if (std::isfinite(v)) {
            double x = double(v);
            for (size_t k = 0; k < f.count; ++k) {
                const BiquadSection& s = f.sections[k];
                State& z = f.state[k];
                const double y = s.b0 * x + z.z1;
                z.z1 = (s.b1 * x + z.z2) - s.a1 * y;
                z.z2 = s.b2 * x - s.a2 * y;
                x = y;
                if (!cascadeEnd<Stages>(f, k, x, v))
                    break;
            }
            if constexpr (!Stages)
                v = float(x * f.gain);
        }
        out[i] = v;
    }
}

template<bool Stages>
void runSeries(const Series& f, bool unit, const float* in, float* out, qsizetype count)
{
    switch (unit ? f.count : 0) {
    case 1: runUnit<1, Stages>(f, in, out, count); break;
    case 2: runUnit<2, Stages>(f, in, out, count); break;
    case 3: runUnit<3, Stages>(f, in, out, count); break;
    case 4: runUnit<4, Stages>(f, in, out, count); break;
    case 5: runUnit<5, Stages>(f, in, out, count); break;
    case 6: runUnit<6, Stages>(f, in, out, count); break;
    case 7: runUnit<7, Stages>(f, in, out, count); break;
    case 8: runUnit<8, Stages>(f, in, out, count); break;
    default: runAny<Stages>(f, in, out, count); break;
    }
}

typedef double v2d __attribute__((vector_size(16)));
typedef double v4d __attribute__((vector_size(32)));
typedef float v2f __attribute__((vector_size(8)));
typedef float v4f __attribute__((vector_size(16)));
typedef std::uint32_t v4u __attribute__((vector_size(16)));
typedef std::int32_t v4i __attribute__((vector_size(16)));

// Channels side by side, one to a lane: two lanes for two channels, four for three or four.
template<int L>
struct LaneVector
{
    using type = v4d;
    using single = v4f;
};
template<>
struct LaneVector<2>
{
    using type = v2d;
    using single = v2f;
};

// The channels of a side-by-side run, each with the state of its sections.
struct Lanes
{
    const BiquadSection* sections = nullptr;
    int count = 0;
    bool unit = false;
    double gain = 1.0; // of the last cascade
    State* state[BiquadCascade::MaxLanes] = {};
    float* samples[BiquadCascade::MaxLanes] = {};
    // Several cascades in series: per section whether a cascade ends there and its gain, as for Series; the
    // vector loops round at every end but the last, where the gain goes with the store.
    const char* lastOfStage = nullptr;
    const double* gains = nullptr;
};

// Samples a chunk holds: the chunk lives on the stack, one vector of doubles per sample.
constexpr int kChunk = 256;

constexpr std::uint32_t kExponent = 0x7f800000u;

// Four rows of four become four columns; the same turns them back.
[[gnu::always_inline]] inline void transpose(v4f* r)
{
    const v4f t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5);
    const v4f t1 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
    const v4f t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5);
    const v4f t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
    r[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    r[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    r[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    r[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// One sample of four channels in double; the lanes of bad that are not finite are set.
[[gnu::always_inline]] inline void take(const v4f& column, v4d* to, v4i& bad)
{
    const v4u exponent{kExponent, kExponent, kExponent, kExponent};
    v4u bits;
    std::memcpy(&bits, &column, sizeof bits);
    bad |= (bits & exponent) == exponent;
    *to = __builtin_convertvector(column, v4d);
}

// The chunk's samples, one vector per sample; false when one of them is not finite. Four samples of each
// channel at a time are loaded together and turned into four vectors of one sample each.
template<int L>
[[gnu::always_inline]] inline bool gather(const Lanes& j, qsizetype at, int n, typename LaneVector<L>::type* buf)
{
    if constexpr (L == 2) {
        std::uint32_t bad = 0;
        for (int i = 0; i < n; ++i) {
            v2d v;
            for (int l = 0; l < 2; ++l) {
                const float x = j.samples[l][at + i];
                std::uint32_t bits;
                std::memcpy(&bits, &x, sizeof bits);
                bad |= std::uint32_t((bits & kExponent) == kExponent);
                v[l] = double(x);
            }
            buf[i] = v;
        }
        return bad == 0;
    } else {
        v4i bad{};
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            v4f r[4] = {};
            for (int l = 0; l < L; ++l)
                std::memcpy(&r[l], j.samples[l] + at + i, sizeof(v4f));
            transpose(r);
            for (int q = 0; q < 4; ++q)
                take(r[q], buf + i + q, bad);
        }
        for (; i < n; ++i) {
            v4f column{};
            for (int l = 0; l < L; ++l)
                column[l] = j.samples[l][at + i];
            take(column, buf + i, bad);
        }
        return (bad[0] | bad[1] | bad[2] | bad[3]) == 0;
    }
}

// The chunk back into the channels, the gain applied, rounded to single precision.
template<int L>
[[gnu::always_inline]] inline void scatter(const Lanes& j, qsizetype at, int n, const typename LaneVector<L>::type* buf)
{
    if constexpr (L == 2) {
        for (int i = 0; i < n; ++i) {
            const v2d v = buf[i] * j.gain;
            for (int l = 0; l < 2; ++l)
                j.samples[l][at + i] = float(v[l]);
        }
    } else {
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            v4f r[4];
            for (int q = 0; q < 4; ++q)
                r[q] = __builtin_convertvector(buf[i + q] * j.gain, v4f);
            transpose(r);
            for (int l = 0; l < L; ++l)
                std::memcpy(j.samples[l] + at + i, &r[l], sizeof(v4f));
        }
        for (; i < n; ++i) {
            const v4f column = __builtin_convertvector(buf[i] * j.gain, v4f);
            for (int l = 0; l < L; ++l)
                j.samples[l][at + i] = column[l];
        }
    }
}

// One state value of section k of every lane, 0 in the lanes no channel takes.
template<typename V, int L>
[[gnu::always_inline]] inline void laneState(State* const* state, int k, double State::*value, V* to)
{
    if constexpr (sizeof(V) == 2 * sizeof(double))
        *to = V{state[0][k].*value, state[1][k].*value};
    else
        *to = V{state[0][k].*value, state[1][k].*value, state[2][k].*value, L > 3 ? state[3][k].*value : 0.0};
}

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 takes the state vectors built from the lanes for unset once the loop is inlined into the wide variant
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// K sections over a chunk, their states in registers: with four sections a pass the states of four lanes
// fill half the registers of the wide variant, and the recursions of the sections overlap.
template<typename V, int L, int K, bool Unit>
[[gnu::always_inline]] inline void pass(const BiquadSection* s, State* const* state, V* buf, int n)
{
    V z1[K], z2[K];
    for (int k = 0; k < K; ++k) {
        laneState<V, L>(state, k, &State::z1, z1 + k);
        laneState<V, L>(state, k, &State::z2, z2 + k);
    }
    for (int i = 0; i < n; ++i) {
        V x = buf[i];
#pragma GCC unroll 4
        for (int k = 0; k < K; ++k) {
            const V y = (Unit ? x : s[k].b0 * x) + z1[k];
            z1[k] = (s[k].b1 * x + z2[k]) - s[k].a1 * y;
            z2[k] = (Unit ? x : s[k].b2 * x) - s[k].a2 * y;
            x = y;
        }
        buf[i] = x;
    }
    for (int k = 0; k < K; ++k) {
        for (int l = 0; l < L; ++l) {
            state[l][k].z1 = z1[k][l];
            state[l][k].z2 = z2[k][l];
        }
    }
}

// K unit sections in series, their states in registers; bit k of Ends is set where a cascade ends after section k
// (before the last): its gain follows there and the value is rounded to single precision. Each section runs one
// sample behind the one before it, so that a step of the loop holds work of several samples that does not wait on
// itself: the rounding between two cascades lengthens the way of one sample through the chain, but no longer holds
// up the next sample.
template<typename V, typename F, int K, unsigned Ends>
struct ChainRun
{
    const BiquadSection* s;
    const double* gains;
    V z1[K], z2[K];
    V handed[K > 1 ? K - 1 : 1]; // what section k handed the next in the step before
    V probe{};

    // Step i: section k on sample i - k, from the last section to the first, so that each takes what the one
    // before it handed over in the step before. At the chunk's edges a section runs only on the chunk's samples.
    template<int k, bool Edge>
    [[gnu::always_inline]] void step(V* buf, int i, int n)
    {
        if (!Edge || (i - k >= 0 && i - k < n)) {
            V x;
            if constexpr (k == 0)
                x = buf[i];
            else
                x = handed[k - 1];
            const V y = x + z1[k];
            z1[k] = (s[k].b1 * x + z2[k]) - s[k].a1 * y;
            z2[k] = x - s[k].a2 * y;
            if constexpr (k + 1 == K) {
                buf[i - k] = y;
                probe += y * 0.0; // 0 while every value is finite, NaN for good after one that is not
            } else if constexpr ((Ends >> k) & 1u) {
                handed[k] = __builtin_convertvector(__builtin_convertvector(y * gains[k], F), V);
            } else {
                handed[k] = y;
            }
        }
        if constexpr (k > 0)
            step<k - 1, Edge>(buf, i, n);
    }
};

// A chain of K unit sections over a chunk in one pass; bit k of Ends is set where a cascade ends after section k
// (before the last): its gain follows there and the value is rounded to single precision. False, with the state
// left as it was before the chunk, when a value at the end of the chain is not finite: an input that is not, or
// one that overflowed single precision between two cascades, runs on through the vector loop, so it is found here
// and the chunk runs again channel by channel.
template<int L, int K, unsigned Ends>
[[gnu::always_inline]] inline bool chainPass(const Lanes& j, typename LaneVector<L>::type* buf, int n)
{
    using V = typename LaneVector<L>::type;
    using Run = ChainRun<V, typename LaneVector<L>::single, K, Ends>;
    constexpr int last = K - 1;
    Run r;
    r.s = j.sections;
    r.gains = j.gains;
    for (int k = 0; k < K; ++k) {
        laneState<V, L>(j.state, k, &State::z1, r.z1 + k);
        laneState<V, L>(j.state, k, &State::z2, r.z2 + k);
    }
    const int steps = n + last;
    int i = 0;
    for (; i < std::min(last, steps); ++i)
        r.template step<last, true>(buf, i, n);
    for (; i < n; ++i)
        r.template step<last, false>(buf, i, n);
    for (; i < steps; ++i)
        r.template step<last, true>(buf, i, n);
    for (int l = 0; l < L; ++l) {
        if (r.probe[l] != 0.0)
            return false;
    }
    for (int k = 0; k < K; ++k) {
        for (int l = 0; l < L; ++l) {
            j.state[l][k].z1 = r.z1[k][l];
            j.state[l][k].z2 = r.z2[k][l];
        }
    }
    return true;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template<typename V, int L, bool Unit>
[[gnu::always_inline]] inline void passes(const Lanes& j, V* buf, int n)
{
    State* state[L];
    for (int l = 0; l < L; ++l)
        state[l] = j.state[l];
    int k = 0;
    for (; k + 4 <= j.count; k += 4) {
        pass<V, L, 4, Unit>(j.sections + k, state, buf, n);
        for (int l = 0; l < L; ++l)
            state[l] += 4;
    }
    switch (j.count - k) {
    case 3: pass<V, L, 3, Unit>(j.sections + k, state, buf, n); break;
    case 2: pass<V, L, 2, Unit>(j.sections + k, state, buf, n); break;
    case 1: pass<V, L, 1, Unit>(j.sections + k, state, buf, n); break;
    default: break;
    }
}

// A chunk holding a value that is not finite runs channel by channel, as each would alone.
template<bool Stages>
void lanesAlone(const Lanes& j, int lanes, qsizetype at, int n)
{
    for (int l = 0; l < lanes; ++l) {
        const Series f{j.sections, j.state[l], size_t(j.count), j.lastOfStage, j.gains, j.gain};
        runSeries<Stages>(f, j.unit, j.samples[l] + at, j.samples[l] + at, n);
    }
}

// One cascade, chunk after chunk.
template<int L>
[[gnu::always_inline]] inline void sideBySide(const Lanes& j, qsizetype count)
{
    using V = typename LaneVector<L>::type;
    alignas(32) V buf[kChunk];
    for (qsizetype at = 0; at < count; at += kChunk) {
        const int n = int(std::min<qsizetype>(kChunk, count - at));
        if (!gather<L>(j, at, n, buf)) {
            lanesAlone<false>(j, L, at, n);
            continue;
        }
        if (j.unit)
            passes<V, L, true>(j, buf, n);
        else
            passes<V, L, false>(j, buf, n);
        scatter<L>(j, at, n, buf);
    }
}

// Several cascades in series, chunk after chunk.
template<int L, int K, unsigned Ends>
[[gnu::always_inline]] inline void chainSideBySide(const Lanes& j, qsizetype count)
{
    using V = typename LaneVector<L>::type;
    alignas(32) V buf[kChunk];
    for (qsizetype at = 0; at < count; at += kChunk) {
        const int n = int(std::min<qsizetype>(kChunk, count - at));
        gather<L>(j, at, n, buf);
        if (chainPass<L, K, Ends>(j, buf, n))
            scatter<L>(j, at, n, buf);
        else
            lanesAlone<true>(j, L, at, n);
    }
}

template<int L>
void sideBySidePlain(const Lanes& j, qsizetype count)
{
    sideBySide<L>(j, count);
}

template<int L, int K, unsigned Ends>
void chainPlain(const Lanes& j, qsizetype count)
{
    chainSideBySide<L, K, Ends>(j, count);
}

#if SIGMORA_WIDE_VARIANT
// The same loops with four lanes to a register where the processor has them.
template<int L>
SIGMORA_WIDE void sideBySideAvx(const Lanes& j, qsizetype count)
{
    sideBySide<L>(j, count);
}

template<int L, int K, unsigned Ends>
SIGMORA_WIDE void chainAvx(const Lanes& j, qsizetype count)
{
    chainSideBySide<L, K, Ends>(j, count);
}
#endif

template<int L>
void runLanes(const Lanes& j, qsizetype count)
{
#if SIGMORA_WIDE_VARIANT
    if (WideVectors::available()) {
        sideBySideAvx<L>(j, count);
        return;
    }
#endif
    sideBySidePlain<L>(j, count);
}

template<int L, int K, unsigned Ends>
void runChain(const Lanes& j, qsizetype count)
{
#if SIGMORA_WIDE_VARIANT
    if (WideVectors::available()) {
        chainAvx<L, K, Ends>(j, count);
        return;
    }
#endif
    chainPlain<L, K, Ends>(j, count);
}

// The chains that run side by side: the one-shot filters' notch (one section), low- and high-pass (two each),
// any of them on. False for any other chain.
template<int L>
bool runKnownChain(const Lanes& j, unsigned ends, qsizetype count)
{
    switch (j.count << 8 | int(ends)) {
    case 5 << 8 | 0b101: runChain<L, 5, 0b101>(j, count); return true; // notch, low- and high-pass
    case 4 << 8 | 0b10: runChain<L, 4, 0b10>(j, count); return true;   // low- and high-pass
    case 3 << 8 | 0b1: runChain<L, 3, 0b1>(j, count); return true;     // notch and one of the two
    case 2 << 8: runChain<L, 2, 0>(j, count); return true;
    case 1 << 8: runChain<L, 1, 0>(j, count); return true;
    default: return false;
    }
}

} // namespace

void BiquadCascade::run(std::vector<BiquadCascade*>& chain, const float* in, float* out, qsizetype count)
{
    if (!in || !out || count <= 0)
        return;
    std::vector<BiquadSection> sections;
    std::vector<State> state;
    std::vector<char> lastOfStage;
    std::vector<double> gains;
    bool unit = true;
    for (const BiquadCascade* cascade : chain) {
        const size_t n = cascade->m_running.size();
        // b0 = b2 = 1 multiplies exactly, so a unit stage gives the same numbers either way.
        unit = unit && (cascade->m_unit || n == 0);
        for (size_t k = 0; k < n; ++k) {
            sections.push_back(cascade->m_running[k]);
            state.push_back(cascade->m_state[k]);
            lastOfStage.push_back(k + 1 == n);
            gains.push_back(k + 1 == n ? cascade->m_gain : 1.0);
        }
    }
    if (sections.empty()) {
        if (in != out)
            std::copy(in, in + count, out);
        return;
    }
    const Series f{sections.data(), state.data(), sections.size(), lastOfStage.data(), gains.data()};
    runSeries<true>(f, unit, in, out, count);
    size_t at = 0;
    for (BiquadCascade* cascade : chain) {
        for (State& z : cascade->m_state)
            z = state[at++];
    }
}

void BiquadCascade::runSideBySide(BiquadCascade* const* cascades, float* const* samples, int channels,
                                  qsizetype count)
{
    if (!cascades || !samples || channels <= 0 || count <= 0)
        return;
    const BiquadCascade* first = cascades[0];
    bool together = channels >= 2 && channels <= MaxLanes;
    for (int l = 0; together && l < channels; ++l)
        together = cascades[l] && samples[l] && (l == 0 || first->sameDesign(*cascades[l]));
    if (together && first->m_running.empty())
        return;
    if (!together) {
        for (int l = 0; l < channels; ++l) {
            BiquadCascade* c = cascades[l];
            if (!c || !samples[l] || c->m_running.empty())
                continue;
            const Series f{c->m_running.data(), c->m_state.data(), c->m_running.size(), nullptr, nullptr, c->m_gain};
            runSeries<false>(f, c->m_unit, samples[l], samples[l], count);
        }
        return;
    }
    Lanes j;
    j.sections = first->m_running.data();
    j.count = int(first->m_running.size());
    j.unit = first->m_unit;
    j.gain = first->m_gain;
    for (int l = 0; l < channels; ++l) {
        j.state[l] = cascades[l]->m_state.data();
        j.samples[l] = samples[l];
    }
    switch (channels) {
    case 2: runLanes<2>(j, count); break;
    case 3: runLanes<3>(j, count); break;
    default: runLanes<4>(j, count); break;
    }
}

void BiquadCascade::runStagesSideBySide(std::vector<BiquadCascade>* const* stages, float* const* samples, int channels,
                                        qsizetype count)
{
    if (!stages || !samples || channels <= 0 || count <= 0)
        return;
    const auto alone = [&] {
        for (int l = 0; l < channels; ++l) {
            if (!stages[l] || !samples[l])
                continue;
            std::vector<BiquadCascade*> chain;
            for (BiquadCascade& c : *stages[l])
                chain.push_back(&c);
            run(chain, samples[l], samples[l], count);
        }
    };
    const std::vector<BiquadCascade>* first = stages[0];
    bool together = channels >= 2 && channels <= MaxLanes && first;
    for (int l = 1; together && l < channels; ++l) {
        together = stages[l] && stages[l]->size() == first->size();
        for (size_t s = 0; together && s < first->size(); ++s)
            together = (*first)[s].sameDesign((*stages[l])[s]);
    }
    for (int l = 0; together && l < channels; ++l)
        together = samples[l] != nullptr;
    if (!together) {
        alone();
        return;
    }
    // The sections of every cascade in one series, each lane's states one after the other.
    std::vector<BiquadSection> sections;
    std::vector<char> lastOfStage;
    std::vector<double> gains;
    bool unit = true;
    double gain = 1.0;
    for (const BiquadCascade& cascade : *first) {
        const size_t n = cascade.m_running.size();
        unit = unit && (cascade.m_unit || n == 0);
        for (size_t k = 0; k < n; ++k) {
            sections.push_back(cascade.m_running[k]);
            lastOfStage.push_back(k + 1 == n);
            gains.push_back(k + 1 == n ? cascade.m_gain : 1.0);
        }
        if (n > 0)
            gain = cascade.m_gain;
    }
    const size_t n = sections.size();
    if (n == 0)
        return;
    unsigned ends = 0; // where a cascade ends before the last section
    for (size_t k = 0; k + 1 < n && k < 8 * sizeof ends; ++k)
        ends |= lastOfStage[k] ? 1u << k : 0u;
    std::vector<State> state(n * size_t(channels));
    for (int l = 0; l < channels; ++l) {
        State* z = state.data() + size_t(l) * n;
        for (const BiquadCascade& cascade : *stages[l])
            z = std::copy(cascade.m_state.cbegin(), cascade.m_state.cend(), z);
    }
    Lanes j;
    j.sections = sections.data();
    j.count = int(n);
    j.unit = unit;
    j.gain = gain;
    j.lastOfStage = lastOfStage.data();
    j.gains = gains.data();
    for (int l = 0; l < channels; ++l) {
        j.state[l] = state.data() + size_t(l) * n;
        j.samples[l] = samples[l];
    }
    bool ran = false;
    if (unit && n <= 8) {
        switch (channels) {
        case 2: ran = runKnownChain<2>(j, ends, count); break;
        case 3: ran = runKnownChain<3>(j, ends, count); break;
        default: ran = runKnownChain<4>(j, ends, count); break;
        }
    }
    // Any other chain runs channel by channel, to the same numbers.
    if (!ran) {
        alone();
        return;
    }
    for (int l = 0; l < channels; ++l) {
        const State* z = state.data() + size_t(l) * n;
        for (BiquadCascade& cascade : *stages[l]) {
            std::copy(z, z + cascade.m_state.size(), cascade.m_state.begin());
            z += cascade.m_state.size();
        }
    }
}

void BiquadCascade::allowWideRegisters(bool allow)
{
    WideVectors::allow(allow);
}
