/*
 * Turns a list of filters into stages and runs sample blocks through them in place. Neighbouring
 * filters that give second-order sections are merged into one cascade, while a filter without
 * sections becomes a stage of its own and splits the run. process walks the stages for one
 * channel; processGroup steps several chains through them together when their structure allows and
 * otherwise falls back to process. The filters are held as plain pointers and never deleted here.
 */
#include "pipeline/livefilterchain.h"

#include "dsp/abstractfilter.h"

LiveFilterChain::LiveFilterChain(const QList<AbstractFilter*>& filters)
{
    setFilters(filters);
}

void LiveFilterChain::setFilters(const QList<AbstractFilter*>& filters)
{
    m_filters = filters;
    m_stages.clear();
    m_sectionsOnly = true;
    std::vector<BiquadSection> run;
    const auto endRun = [&] {
        if (!run.empty())
            m_stages.push_back({BiquadCascade(std::move(run)), nullptr});
        // The vector may have been moved from, so clearing it gives the next run a known empty
        // start.
        run.clear();
    };
    // For example, filters giving 2 and 1 sections, then one without sections, then one giving 2
    // end up as three stages: a cascade of 3, the filter itself and a cascade of 2.
    for (AbstractFilter* f : filters) {
        if (!f)
            continue;
        // a design that is off has no sections and passes samples unchanged
        if (const auto sections = f->biquadSections()) {
            run.insert(run.end(), sections->cbegin(), sections->cend());
            continue;
        }
        endRun();
        m_sectionsOnly = false;
        m_stages.push_back({BiquadCascade(), f});
    }
    endRun();
}

bool LiveFilterChain::sameDesign(const LiveFilterChain& other) const
{
    // A stage that runs a filter object has no coefficients to compare here, so such a chain
    // matches nothing, not even itself.
    if (!m_sectionsOnly || !other.m_sectionsOnly || m_stages.size() != other.m_stages.size())
        return false;
    for (size_t s = 0; s < m_stages.size(); ++s) {
        if (!m_stages[s].sections.sameDesign(other.m_stages[s].sections))
            return false;
    }
    return true;
}

int LiveFilterChain::sectionCount() const
{
    int count = 0;
    for (const Stage& stage : m_stages)
        count += stage.sections.count();
    return count;
}

void LiveFilterChain::process(float* samples, int count)
{
    if (!samples || count <= 0)
        return;
    for (Stage& stage : m_stages) {
        if (stage.filter) {
            stage.filter->Process(samples, count);
        } else {
            BiquadCascade* cascade = &stage.sections;
            BiquadCascade::runSideBySide(&cascade, &samples, 1, count);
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
    // the runner compares the designs of each run and takes channels of another alone
    bool together = channels >= 2 && channels <= MaxGroup && first->m_sectionsOnly;
    // A chain of sections alone has at most one stage, since nothing splits its run, so the stage
    // count only tells an empty chain from a filled one.
    for (int l = 1; together && l < channels; ++l)
        together = chains[l]->m_sectionsOnly && chains[l]->m_stages.size() == first->m_stages.size();
    if (!together) {
        for (int l = 0; l < channels; ++l)
            chains[l]->process(samples[l], count);
        return;
    }
    for (size_t s = 0; s < first->m_stages.size(); ++s) {
        BiquadCascade* cascades[MaxGroup];
        for (int l = 0; l < channels; ++l)
            cascades[l] = &chains[l]->m_stages[s].sections;
        BiquadCascade::runSideBySide(cascades, samples, channels, count);
    }
}
