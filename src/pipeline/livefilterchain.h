#pragma once

#include "dsp/biquadcascade.h"

#include <QList>

#include <vector>

class AbstractFilter;

// The filters of one channel run over a whole block at once. Runs of second-order sections (the live
// high-pass, low-pass and notch filters) go through the biquad runner in double precision from input to
// output, on a state the chain keeps; any other filter runs through its own Process. The filter objects
// give the designs: their own per-sample state is not touched.
class LiveFilterChain
{
public:
    // The most channels of one design that run side by side.
    static constexpr int MaxGroup = BiquadCascade::MaxLanes;

    LiveFilterChain() = default;
    explicit LiveFilterChain(const QList<AbstractFilter*>& filters);

    void setFilters(const QList<AbstractFilter*>& filters);
    QList<AbstractFilter*> filters() const { return m_filters; }

    // Filters the samples in place, every filter over all of them, in chain order. A value that is not a
    // number passes every filter untouched and stays out of their histories.
    void process(float* samples, int count);
    // Up to four channels of the same design side by side, so that their loops run together; channels of
    // another design, or holding a value that is not a number, run one by one.
    static void processGroup(LiveFilterChain* const* chains, float* const* samples, int channels, int count);
    static void processPair(LiveFilterChain& a, float* samplesA, LiveFilterChain& b, float* samplesB, int count);
    // Whether two chains run the same sections with the same coefficients.
    bool sameDesign(const LiveFilterChain& other) const;
    int sectionCount() const;

private:
    // A run of sections, or a filter run on its own.
    struct Stage
    {
        BiquadCascade sections;
        AbstractFilter* filter = nullptr;
    };

    QList<AbstractFilter*> m_filters;
    std::vector<Stage> m_stages;
    bool m_sectionsOnly = true;
};
