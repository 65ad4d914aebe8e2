#include "pipeline/livefilterchain.h"

#include "dsp/abstractfilter.h"
#include "dsp/cfirfilter.h"
#include "dsp/notchfilter2.h"

#include <cmath>

namespace {

// The longest run of sections one loop holds in registers; longer runs go through in parts.
constexpr int kMaxRun = 8;

bool allFinite(const float* samples, int count)
{
    bool finite = true;
    for (int i = 0; i < count; ++i)
        finite &= std::isfinite(samples[i]);
    return finite;
}

// The loop-carried term (a1 y1) is added last so that each section waits on one multiply and one add.
template<typename T>
inline T section(const double* c, T x, T& x1, T& x2, T& y1, T& y2)
{
    const T y = ((c[0] * x + c[1] * x1) + (c[2] * x2 + c[4] * y2)) + c[3] * y1;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

template<int N>
void runFixed(const std::array<double, 5>* coefficients, double* const* x1p, double* const* x2p, double* const* y1p,
              double* const* y2p, float* samples, int count)
{
    double c[N][5];
    double x1[N], x2[N], y1[N], y2[N];
    for (int k = 0; k < N; ++k) {
        for (int j = 0; j < 5; ++j)
            c[k][j] = coefficients[k][j];
        x1[k] = *x1p[k];
        x2[k] = *x2p[k];
        y1[k] = *y1p[k];
        y2[k] = *y2p[k];
    }
    for (int i = 0; i < count; ++i) {
        double v = samples[i];
        for (int k = 0; k < N; ++k)
            v = section(c[k], v, x1[k], x2[k], y1[k], y2[k]);
        samples[i] = float(v);
    }
    for (int k = 0; k < N; ++k) {
        *x1p[k] = x1[k];
        *x2p[k] = x2[k];
        *y1p[k] = y1[k];
        *y2p[k] = y2[k];
    }
}

typedef double v2d __attribute__((vector_size(16)));

template<int N>
void runPairFixed(const std::array<double, 5>* coefficients, double* const* stateA[4], double* const* stateB[4],
                  float* a, float* b, int count)
{
    double c[N][5];
    v2d x1[N], x2[N], y1[N], y2[N];
    for (int k = 0; k < N; ++k) {
        for (int j = 0; j < 5; ++j)
            c[k][j] = coefficients[k][j];
        x1[k] = v2d{*stateA[0][k], *stateB[0][k]};
        x2[k] = v2d{*stateA[1][k], *stateB[1][k]};
        y1[k] = v2d{*stateA[2][k], *stateB[2][k]};
        y2[k] = v2d{*stateA[3][k], *stateB[3][k]};
    }
    for (int i = 0; i < count; ++i) {
        v2d v = {double(a[i]), double(b[i])};
        for (int k = 0; k < N; ++k) {
            const v2d y = ((c[k][0] * v + c[k][1] * x1[k]) + (c[k][2] * x2[k] + c[k][4] * y2[k])) + c[k][3] * y1[k];
            x2[k] = x1[k];
            x1[k] = v;
            y2[k] = y1[k];
            y1[k] = y;
            v = y;
        }
        a[i] = float(v[0]);
        b[i] = float(v[1]);
    }
    for (int k = 0; k < N; ++k) {
        *stateA[0][k] = x1[k][0];
        *stateB[0][k] = x1[k][1];
        *stateA[1][k] = x2[k][0];
        *stateB[1][k] = x2[k][1];
        *stateA[2][k] = y1[k][0];
        *stateB[2][k] = y1[k][1];
        *stateA[3][k] = y2[k][0];
        *stateB[3][k] = y2[k][1];
    }
}

using RunFn = void (*)(const std::array<double, 5>*, double* const*, double* const*, double* const*, double* const*,
                       float*, int);
using PairFn = void (*)(const std::array<double, 5>*, double* const* [4], double* const* [4], float*, float*, int);

template<int... I>
constexpr std::array<RunFn, sizeof...(I)> runTable(std::integer_sequence<int, I...>)
{
    return {&runFixed<I + 1>...};
}

template<int... I>
constexpr std::array<PairFn, sizeof...(I)> pairTable(std::integer_sequence<int, I...>)
{
    return {&runPairFixed<I + 1>...};
}

constexpr auto kRun = runTable(std::make_integer_sequence<int, kMaxRun>());
constexpr auto kPair = pairTable(std::make_integer_sequence<int, kMaxRun>());

} // namespace

LiveFilterChain::LiveFilterChain(const QList<AbstractFilter*>& filters)
{
    setFilters(filters);
}

void LiveFilterChain::setFilters(const QList<AbstractFilter*>& filters)
{
    m_filters = filters;
    m_stages.clear();
    m_sectionsOnly = true;
    for (AbstractFilter* f : filters) {
        if (!f)
            continue;
        std::vector<Section> sections;
        bool known = true;
        if (auto* cfir = qobject_cast<CFIRFilter*>(f)) {
            // an inactive design has no sections and passes samples unchanged
            for (size_t i = 0; i < cfir->coefficients.size(); ++i) {
                std::array<double, 5>& s = cfir->states[i];
                sections.push_back({cfir->coefficients[i], &s[1], &s[2], &s[3], &s[4]});
            }
        } else if (auto* notch = qobject_cast<NotchFilter2*>(f)) {
            if (notch->isActive()) {
                sections.push_back({{notch->b0, notch->b1, notch->b2, -notch->a1, -notch->a2}, &notch->x1, &notch->x2,
                                    &notch->y1, &notch->y2});
            }
        } else {
            known = false;
        }
        if (!known) {
            m_sectionsOnly = false;
            m_stages.push_back({{}, f});
            continue;
        }
        if (sections.empty())
            continue;
        if (m_stages.empty() || m_stages.back().filter)
            m_stages.push_back({{}, nullptr});
        auto& run = m_stages.back().sections;
        run.insert(run.end(), sections.begin(), sections.end());
    }
}

int LiveFilterChain::sectionCount() const
{
    int n = 0;
    for (const Stage& s : m_stages)
        n += int(s.sections.size());
    return n;
}

bool LiveFilterChain::sameDesign(const LiveFilterChain& other) const
{
    if (!m_sectionsOnly || !other.m_sectionsOnly || m_stages.size() != other.m_stages.size())
        return false;
    for (size_t i = 0; i < m_stages.size(); ++i) {
        const auto& a = m_stages[i].sections;
        const auto& b = other.m_stages[i].sections;
        if (a.size() != b.size())
            return false;
        for (size_t k = 0; k < a.size(); ++k) {
            if (a[k].c != b[k].c)
                return false;
        }
    }
    return true;
}

void LiveFilterChain::runSections(std::vector<Section>& sections, float* samples, int count)
{
    std::array<double*, kMaxRun> x1{}, x2{}, y1{}, y2{};
    std::array<std::array<double, 5>, kMaxRun> c{};
    for (size_t from = 0; from < sections.size(); from += kMaxRun) {
        const int n = int(std::min<size_t>(kMaxRun, sections.size() - from));
        for (int k = 0; k < n; ++k) {
            const Section& s = sections[from + k];
            c[k] = s.c;
            x1[k] = s.x1;
            x2[k] = s.x2;
            y1[k] = s.y1;
            y2[k] = s.y2;
        }
        kRun[n - 1](c.data(), x1.data(), x2.data(), y1.data(), y2.data(), samples, count);
    }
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
    for (Stage& stage : m_stages) {
        if (stage.filter)
            stage.filter->Process(samples, count);
        else
            runSections(stage.sections, samples, count);
    }
}

void LiveFilterChain::processPair(LiveFilterChain& a, float* samplesA, LiveFilterChain& b, float* samplesB, int count)
{
    if (count <= 0 || !samplesA || !samplesB)
        return;
    if (!a.sameDesign(b) || !allFinite(samplesA, count) || !allFinite(samplesB, count)) {
        a.process(samplesA, count);
        b.process(samplesB, count);
        return;
    }
    std::array<std::array<double, 5>, kMaxRun> c{};
    std::array<double*, kMaxRun> sa[4]{}, sb[4]{};
    for (size_t st = 0; st < a.m_stages.size(); ++st) {
        auto& ra = a.m_stages[st].sections;
        auto& rb = b.m_stages[st].sections;
        for (size_t from = 0; from < ra.size(); from += kMaxRun) {
            const int n = int(std::min<size_t>(kMaxRun, ra.size() - from));
            for (int k = 0; k < n; ++k) {
                const Section& x = ra[from + k];
                const Section& y = rb[from + k];
                c[k] = x.c;
                sa[0][k] = x.x1;
                sa[1][k] = x.x2;
                sa[2][k] = x.y1;
                sa[3][k] = x.y2;
                sb[0][k] = y.x1;
                sb[1][k] = y.x2;
                sb[2][k] = y.y1;
                sb[3][k] = y.y2;
            }
            double* const* pa[4] = {sa[0].data(), sa[1].data(), sa[2].data(), sa[3].data()};
            double* const* pb[4] = {sb[0].data(), sb[1].data(), sb[2].data(), sb[3].data()};
            kPair[n - 1](c.data(), pa, pb, samplesA, samplesB, count);
        }
    }
}
