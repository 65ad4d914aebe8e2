#include "pipeline/livefilterchain.h"

#include "dsp/abstractfilter.h"
#include "dsp/cfirfilter.h"
#include "dsp/notchfilter2.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr int kMaxRun = LiveFilterChain::MaxRun;

// Infinities and NaN have every exponent bit set; tested on the bits so that the loop vectorises.
bool allFinite(const float* samples, int count)
{
    std::uint32_t all = 0;
    for (int i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, samples + i, sizeof bits);
        all |= std::uint32_t((bits & 0x7f800000u) == 0x7f800000u);
    }
    return all == 0;
}

typedef double v2d __attribute__((vector_size(16)));

inline double lane(v2d v, int l) { return v[l]; }

template<typename T>
inline T make(double a, double b);
template<>
inline v2d make<v2d>(double a, double b) { return v2d{a, b}; }

using Part = LiveFilterChain::Part;

// N sections over P vectors of two channels each; parts[l] holds the sections of
// channel l. The loop runs each section in transposed direct form, two states a section; the filter objects
// keep the direct form (the last two inputs and outputs), converted at the start and caught over the last
// two samples.
template<typename T, int N, int P>
void runSections(const std::array<double, 5>* coefficients, const Part* const* parts, float* const* samples, int count)
{
    constexpr int W = sizeof(T) / sizeof(double);
    double c[N][5];
    T s1[N][P], s2[N][P];
    T x1[N][P], x2[N][P], y1[N][P], y2[N][P];
    for (int k = 0; k < N; ++k) {
        for (int j = 0; j < 5; ++j)
            c[k][j] = coefficients[k][j];
        for (int p = 0; p < P; ++p) {
            const Part& a = *parts[p * W];
            const Part& b = *parts[p * W + W - 1];
            x1[k][p] = make<T>(*a.state[0][k], *b.state[0][k]);
            x2[k][p] = make<T>(*a.state[1][k], *b.state[1][k]);
            y1[k][p] = make<T>(*a.state[2][k], *b.state[2][k]);
            y2[k][p] = make<T>(*a.state[3][k], *b.state[3][k]);
            s1[k][p] = (c[k][1] * x1[k][p] + c[k][2] * x2[k][p]) + (c[k][3] * y1[k][p] + c[k][4] * y2[k][p]);
            s2[k][p] = c[k][2] * x1[k][p] + c[k][4] * y1[k][p];
        }
    }
    const auto step = [&](int i, bool keepDirectForm) {
        T v[P];
        for (int p = 0; p < P; ++p)
            v[p] = make<T>(double(samples[p * W][i]), double(samples[p * W + W - 1][i]));
        for (int k = 0; k < N; ++k) {
            for (int p = 0; p < P; ++p) {
                const T x = v[p];
                const T y = c[k][0] * x + s1[k][p];
                s1[k][p] = (c[k][1] * x + s2[k][p]) + c[k][3] * y;
                s2[k][p] = c[k][2] * x + c[k][4] * y;
                if (keepDirectForm) {
                    x2[k][p] = x1[k][p];
                    x1[k][p] = x;
                    y2[k][p] = y1[k][p];
                    y1[k][p] = y;
                }
                v[p] = y;
            }
        }
        for (int p = 0; p < P; ++p)
            for (int l = 0; l < W; ++l)
                samples[p * W + l][i] = float(lane(v[p], l));
    };
    const int body = count > 2 ? count - 2 : 0;
    for (int i = 0; i < body; ++i)
        step(i, false);
    for (int i = body; i < count; ++i)
        step(i, true);
    for (int k = 0; k < N; ++k) {
        for (int p = 0; p < P; ++p) {
            for (int l = 0; l < W; ++l) {
                const Part& a = *parts[p * W + l];
                *a.state[0][k] = lane(x1[k][p], l);
                *a.state[1][k] = lane(x2[k][p], l);
                *a.state[2][k] = lane(y1[k][p], l);
                *a.state[3][k] = lane(y2[k][p], l);
            }
        }
    }
}

// One channel alone: the direct form keeps the loop-carried term (a1 y1) to one multiply and one add, which
// a single chain of dependent sections needs more than fewer states.
template<int N>
void runDirect(const std::array<double, 5>* coefficients, const Part* const* parts, float* const* samples, int count)
{
    const Part& part = *parts[0];
    float* x = samples[0];
    double c[N][5];
    double x1[N], x2[N], y1[N], y2[N];
    for (int k = 0; k < N; ++k) {
        for (int j = 0; j < 5; ++j)
            c[k][j] = coefficients[k][j];
        x1[k] = *part.state[0][k];
        x2[k] = *part.state[1][k];
        y1[k] = *part.state[2][k];
        y2[k] = *part.state[3][k];
    }
    for (int i = 0; i < count; ++i) {
        double v = x[i];
        for (int k = 0; k < N; ++k) {
            const double y = (c[k][0] * v + ((c[k][1] * x1[k] + c[k][2] * x2[k]) + c[k][4] * y2[k])) + c[k][3] * y1[k];
            x2[k] = x1[k];
            x1[k] = v;
            y2[k] = y1[k];
            y1[k] = y;
            v = y;
        }
        x[i] = float(v);
    }
    for (int k = 0; k < N; ++k) {
        *part.state[0][k] = x1[k];
        *part.state[1][k] = x2[k];
        *part.state[2][k] = y1[k];
        *part.state[3][k] = y2[k];
    }
}

using SectionsFn = void (*)(const std::array<double, 5>*, const Part* const*, float* const*, int);

template<typename T, int P, int... I>
constexpr std::array<SectionsFn, sizeof...(I)> sectionsTable(std::integer_sequence<int, I...>)
{
    return {&runSections<T, I + 1, P>...};
}

template<int... I>
constexpr std::array<SectionsFn, sizeof...(I)> directTable(std::integer_sequence<int, I...>)
{
    return {&runDirect<I + 1>...};
}

constexpr auto kSingle = directTable(std::make_integer_sequence<int, kMaxRun>());
constexpr auto kPair = sectionsTable<v2d, 1>(std::make_integer_sequence<int, kMaxRun>());
constexpr auto kQuad = sectionsTable<v2d, 2>(std::make_integer_sequence<int, kMaxRun>());

} // namespace

LiveFilterChain::LiveFilterChain(const QList<AbstractFilter*>& filters)
{
    setFilters(filters);
}

void LiveFilterChain::setFilters(const QList<AbstractFilter*>& filters)
{
    m_filters = filters;
    m_coefficients.clear();
    m_stages.clear();
    m_sectionsOnly = true;
    // every section with where its states are, or a filter that runs on its own
    struct Entry
    {
        std::array<double, 5> c{};
        std::array<double*, 4> state{};
        AbstractFilter* own = nullptr;
    };
    std::vector<Entry> entries;
    for (AbstractFilter* f : filters) {
        if (!f)
            continue;
        if (auto* cfir = qobject_cast<CFIRFilter*>(f)) {
            // an inactive design has no sections and passes samples unchanged
            for (size_t i = 0; i < cfir->coefficients.size(); ++i) {
                std::array<double, 5>& s = cfir->states[i];
                entries.push_back({cfir->coefficients[i], {&s[1], &s[2], &s[3], &s[4]}, nullptr});
            }
        } else if (auto* notch = qobject_cast<NotchFilter2*>(f)) {
            if (notch->isActive()) {
                entries.push_back({{notch->b0, notch->b1, notch->b2, -notch->a1, -notch->a2},
                                   {&notch->x1, &notch->x2, &notch->y1, &notch->y2},
                                   nullptr});
            }
        } else {
            m_sectionsOnly = false;
            entries.push_back({{}, {}, f});
        }
    }
    for (const Entry& e : entries) {
        if (!e.own)
            m_coefficients.push_back(e.c);
    }
    // the parts point into the finished coefficient list
    size_t section = 0;
    for (const Entry& e : entries) {
        if (e.own) {
            m_stages.push_back({{}, e.own});
            continue;
        }
        if (m_stages.empty() || m_stages.back().filter)
            m_stages.push_back({{}, nullptr});
        auto& parts = m_stages.back().parts;
        if (parts.empty() || parts.back().count == kMaxRun)
            parts.push_back(Part{&m_coefficients[section], 0, {}});
        Part& part = parts.back();
        for (int w = 0; w < 4; ++w)
            part.state[w][part.count] = e.state[w];
        ++part.count;
        ++section;
    }
}

bool LiveFilterChain::sameDesign(const LiveFilterChain& other) const
{
    return m_sectionsOnly && other.m_sectionsOnly && m_coefficients == other.m_coefficients;
}

void LiveFilterChain::process(float* samples, int count)
{
    if (!samples || count <= 0)
        return;
    // a sample that is not a number passes every filter untouched and stays out of their histories
    if (!allFinite(samples, count)) {
        for (AbstractFilter* f : std::as_const(m_filters)) {
            if (f)
                f->Process(samples, count);
        }
        return;
    }
    for (const Stage& stage : m_stages) {
        if (stage.filter) {
            stage.filter->Process(samples, count);
            continue;
        }
        for (const Part& part : stage.parts) {
            const Part* parts[1] = {&part};
            kSingle[part.count - 1](part.c, parts, &samples, count);
        }
    }
}

void LiveFilterChain::processPair(LiveFilterChain& a, float* samplesA, LiveFilterChain& b, float* samplesB, int count)
{
    LiveFilterChain* chains[2] = {&a, &b};
    float* samples[2] = {samplesA, samplesB};
    processGroup(chains, samples, 2, count);
}

void LiveFilterChain::processGroup(LiveFilterChain* const* chains, float* const* samples, int channels, int count)
{
    if (count <= 0 || channels <= 0)
        return;
    LiveFilterChain* first = chains[0];
    bool together = channels >= 2 && channels <= MaxGroup && first->m_sectionsOnly;
    for (int l = 0; together && l < channels; ++l)
        together = samples[l] && (l == 0 || first->sameDesign(*chains[l])) && allFinite(samples[l], count);
    if (!together) {
        for (int l = 0; l < channels; ++l)
            chains[l]->process(samples[l], count);
        return;
    }
    // four lanes when there are four channels; a third channel runs on its own
    const int lanes = channels == 4 ? 4 : 2;
    for (size_t st = 0; st < first->m_stages.size(); ++st) {
        const auto& run = first->m_stages[st].parts;
        for (size_t k = 0; k < run.size(); ++k) {
            const Part* parts[MaxGroup];
            for (int l = 0; l < lanes; ++l)
                parts[l] = &chains[l]->m_stages[st].parts[k];
            (lanes == 4 ? kQuad : kPair)[run[k].count - 1](run[k].c, parts, samples, count);
        }
    }
    if (channels == 3)
        chains[2]->process(samples[2], count);
}
