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
    LiveFilterChain() = default;
    explicit LiveFilterChain(const QList<AbstractFilter*>& filters);

    void setFilters(const QList<AbstractFilter*>& filters);
    QList<AbstractFilter*> filters() const { return m_filters; }

    // Filters the samples in place, every filter over all of them, in chain order.
    void process(float* samples, int count);
    // Two channels of the same design side by side, one in each lane of a vector; anything else runs
    // channel by channel.
    static void processPair(LiveFilterChain& a, float* samplesA, LiveFilterChain& b, float* samplesB, int count);
    // Whether two chains run the same sections with the same coefficients.
    bool sameDesign(const LiveFilterChain& other) const;
    int sectionCount() const;

private:
    // One second-order section in the form y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2 (feedback signs included);
    // the state lives in the filter object it came from.
    struct Section
    {
        std::array<double, 5> c{};
        double* x1 = nullptr;
        double* x2 = nullptr;
        double* y1 = nullptr;
        double* y2 = nullptr;
    };
    struct Stage
    {
        std::vector<Section> sections; // a run of sections, or empty for a filter run on its own
        AbstractFilter* filter = nullptr;
    };

    static void runSections(std::vector<Section>& sections, float* samples, int count);

    QList<AbstractFilter*> m_filters;
    std::vector<Stage> m_stages;
    bool m_sectionsOnly = true;
};
