#pragma once

#include <QList>

#include <array>
#include <vector>

class AbstractFilter;

// The filters of one channel run over a whole block at once. Runs of second-order sections (the live
// high-pass, low-pass and notch filters) go through one loop with their states in registers and in double
// precision from input to output; any other filter runs through its own Process. The filter objects keep
// the states between blocks, so either way of running them continues where the other stopped.
class LiveFilterChain
{
public:
    // The longest run of sections one loop holds; longer runs go through in parts.
    static constexpr int MaxRun = 8;
    // The most channels of one design that run side by side.
    static constexpr int MaxGroup = 4;

    LiveFilterChain() = default;
    explicit LiveFilterChain(const QList<AbstractFilter*>& filters);
    LiveFilterChain(const LiveFilterChain&) = delete;
    LiveFilterChain& operator=(const LiveFilterChain&) = delete;
    LiveFilterChain(LiveFilterChain&&) = default;
    LiveFilterChain& operator=(LiveFilterChain&&) = default;

    void setFilters(const QList<AbstractFilter*>& filters);
    QList<AbstractFilter*> filters() const { return m_filters; }

    // Filters the samples in place, every filter over all of them, in chain order.
    void process(float* samples, int count);
    // Up to four channels of the same design side by side, two to a vector, so that their loops run
    // interleaved; channels of another design, or holding a value that is not a number, run one by one.
    static void processGroup(LiveFilterChain* const* chains, float* const* samples, int channels, int count);
    static void processPair(LiveFilterChain& a, float* samplesA, LiveFilterChain& b, float* samplesB, int count);
    // Whether two chains run the same sections with the same coefficients.
    bool sameDesign(const LiveFilterChain& other) const;
    int sectionCount() const { return int(m_coefficients.size()); }

    // Up to MaxRun sections of a run, with where their states live in the filter objects: the direct form's
    // last two inputs and outputs, state[0..3][k] for x1, x2, y1, y2 of section k.
    struct Part
    {
        const std::array<double, 5>* c = nullptr;
        int count = 0;
        double* state[4][MaxRun] = {};
    };

private:
    // A run of parts, or a filter run on its own.
    struct Stage
    {
        std::vector<Part> parts;
        AbstractFilter* filter = nullptr;
    };

    QList<AbstractFilter*> m_filters;
    // y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2 for every section, feedback signs included, in chain order
    std::vector<std::array<double, 5>> m_coefficients;
    std::vector<Stage> m_stages;
    bool m_sectionsOnly = true;
};
