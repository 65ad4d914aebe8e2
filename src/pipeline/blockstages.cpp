/*
 * Steps without state of their own that turn a block of samples into filtered signal, channel
 * quality, meta index values and a table row; what they change is handed in by the caller. The
 * live processor runs filter first, feeds the analysers made by newAnalyzer, calls rateChannel for
 * a channel whose window is complete, and then advanceMetaIndex and fillIndexRow. rateChannel only
 * collects partial values in an index and advanceMetaIndex turns them into its next value, so it
 * has to come after the last channel.
 */
#include "pipeline/blockstages.h"

#include "pipeline/livefilterchain.h"
#include "pipeline/metaindex.h"

#include "dsp/brantelcommon.h"
#include "dsp/custombcialgorithm.h"
#include "dsp/spectrumanalyzer.h"
#include "records/ardwriter.h"

#include <algorithm>
#include <cmath>

int BlockStages::liveSignalQuality(float amplitude)
{
    // NaN compares false with every bound below and would reach the conversion to int, which is
    // undefined for it, so it leaves here with 0.
    if (!std::isfinite(amplitude) || amplitude < 0)
        return 0;
    if (amplitude < 10)
        return int(amplitude / 0.1f);
    if (amplitude <= 30)
        return 100;
    // The minimum caps the fall at 50, which also keeps the conversion in range for huge
    // amplitudes. 40 gives 1 + 10 / -20 = 0.5, so 50.
    const int q = int((1.0f + (std::min(amplitude, 50.0f) - 30.0f) / -20.0f) * 100.0f);
    return q > 0 ? q : 0;
}

int BlockStages::facadeSignalQuality(float amplitude)
{
    if (!std::isfinite(amplitude) || amplitude < 0)
        return 0;
    if (amplitude < 10)
        return int(amplitude / 0.1f);
    if (amplitude < 28)
        return 100;
    // The same fall squeezed into two units: 29 gives 1 - 1 / 2, so 50, and from 30 on the result
    // is 0.
    const int q = int((1.0f - (std::min(amplitude, 30.0f) - 28.0f) / 2.0f) * 100.0f);
    return q > 0 ? q : 0;
}

int BlockStages::appendAndCrop(QList<float>& target, const QList<float>& source, int limit)
{
    target.append(source);
    // The oldest values go first: 900 kept plus 300 new at a limit of 1000 drops the first 200. A
    // limit of 0 empties the target.
    if (limit >= 0 && target.size() > limit)
        target.remove(0, target.size() - limit);
    return int(target.size());
}

SpectrumAnalyzer* BlockStages::newAnalyzer(const QString& channelName, bool rhythms, float rate,
                                           float hanningPercent, float windowSeconds, float stepSeconds)
{
    // The caller owns the analyser and has to delete it.
    auto* analyzer = new SpectrumAnalyzer();
    analyzer->setChannelName(channelName);
    if (rhythms) {
        analyzer->addRhythm(RHYTHM_ALPHA_NAME, 8, 14);
        analyzer->addRhythm(RHYTHM_BETA_NAME, 14, 35);
        analyzer->addRhythm(RHYTHM_THETA_NAME, 4, 8);
        analyzer->addRhythm(RHYTHM_DELTA_NAME, 0.5f, 4);
        analyzer->addRhythm(RHYTHM_GAMMA_NAME, 35, 50);
    }
    analyzer->setDataFrequency(rate);
    analyzer->setSmoothingWindowPercent(hanningPercent);
    analyzer->setWindowSize(windowSeconds);
    analyzer->setWindowStep(stepSeconds);
    return analyzer;
}

void BlockStages::filter(std::vector<LiveFilterChain>& chains, QList<QList<float>>& block)
{
    const qsizetype channels = std::min(qsizetype(chains.size()), block.size());
    for (qsizetype i = 0; i < channels;) {
        const qsizetype n = block[i].size();
        LiveFilterChain* group[LiveFilterChain::MaxGroup];
        float* data[LiveFilterChain::MaxGroup];
        int count = 0;
        // The first channel always matches itself, so a group holds at least one and the outer
        // loop moves on. Lengths 50, 50, 50, 20 of one design give a group of three and a group of
        // one.
        while (count < LiveFilterChain::MaxGroup && i + count < channels && block[i + count].size() == n
               && (count == 0 || chains[i].sameDesign(chains[i + count]))) {
            group[count] = &chains[i + count];
            // The non-const data() detaches a shared list, so the chains write into storage that
            // no other holder of the block sees.
            data[count] = block[i + count].data();
            ++count;
        }
        LiveFilterChain::processGroup(group, data, count, int(n));
        i += count;
    }
}

namespace {

float share(SpectrumAnalyzer& analyzer, const BlockStages::Band& band, float standard)
{
    // calculateCustomRhythm is scaled by 100 to match the standard shares, which are in percent
    // already.
    return band.on ? 100.0f * analyzer.calculateCustomRhythm(band.from, band.to) : standard;
}

} // namespace

int BlockStages::rateChannel(int channel, const StandardRhythmSample& rhythm, SpectrumAnalyzer& analyzer,
                             QualityCurve curve, const MetaFeed& feed, QList<int>& quality)
{
    const int q = curve(rhythm.amplitude);
    if (channel < quality.size())
        quality[channel] = q;
    // The bound is strict: a quality of exactly 80 feeds nothing.
    if (q > GoodQuality) {
        if (feed.meditation && feed.meditation->channels.contains(channel))
            feed.meditation->addPartialValue(share(analyzer, feed.meditationBand, rhythm.alpha));
        // Theta stays the standard share even when a custom band replaces beta, and the difference
        // may be negative: 20 against 30 adds -10.
        if (feed.concentration && feed.concentration->channels.contains(channel))
            feed.concentration->addPartialValue(share(analyzer, feed.concentrationBand, rhythm.beta) - rhythm.theta);
    }
    return q;
}

bool BlockStages::advanceMetaIndex(MetaIndex& index, qint64 now, qint64 tick)
{
    if (index.partialValuesCount() > 0) {
        index.noValueSince = -1;
        index.addValueFromPartial(now);
        return true;
    }
    // Only the stamp moves here; the result, low and top of the last value stay as they were.
    index.last.time = now;
    // the timeout runs on the monotonic count: a change of the wall time neither starts nor ends it
    if (index.noValueSince < 0)
        index.noValueSince = tick;
    // The first empty call sets the start and so measures 0. With a timeout of 5000 and a start at
    // tick 1000, the result drops at the first call after tick 6000.
    if (tick - index.noValueSince > index.noValueTimeout)
        index.last.result = 0;
    return false;
}

int BlockStages::fillIndexRow(ARDWriter& writer, qint64 now, const QList<StandardRhythmSample>& rhythms,
                              const QList<QString>& channelNames, const QList<int>& quality,
                              const MetaIndexResult& meditation, const MetaIndexResult& concentration,
                              const QList<CustomBCIAlgorithm*>& indexes, const QMap<QString, double>& results)
{
    const int row = writer.count();
    writer.setValue(row, writer.column(ARDWriter::HEADER_TIMESTAMP), now);
    // Rhythms, names and qualities are matched by position, so the caller's lists must share one
    // order.
    const std::vector<ARDWriter::ChannelColumns>& named = writer.channelColumns(channelNames);
    double power = 0;
    for (int k = 0; k < rhythms.size(); ++k) {
        // a sample past the names goes into the columns of the empty name
        const ARDWriter::ChannelColumns columns =
            k < channelNames.size() ? named[size_t(k)] : writer.columnsOf(QString());
        const StandardRhythmSample& r = rhythms[k];
        // This order must match the first six entries of ChannelColumns; the seventh takes the
        // quality.
        const float values[] = {r.alpha, r.beta, r.gamma, r.delta, r.theta, r.amplitude};
        for (int v = 0; v < 6; ++v)
            writer.setValue(row, columns[size_t(v)], values[v]);
        writer.setValue(row, columns[6], k < quality.size() ? quality[k] : 0);
        power += double(r.amplitude);
    }
    // An empty list writes 0 instead of dividing by zero; amplitudes 10 and 20 write 15.
    writer.setValue(row, writer.column(ARDWriter::HEADER_SPECTRUM_POWER),
                    rhythms.isEmpty() ? 0.0 : power / double(rhythms.size()));
    const std::pair<const QString&, float> fixed[] = {
        {ARDWriter::HEADER_MEDITATION, meditation.result},
        {ARDWriter::HEADER_MEDITATION_THR_MIN, meditation.low},
        {ARDWriter::HEADER_MEDITATION_THR_MAX, meditation.top},
        {ARDWriter::HEADER_CONCENTRATION, concentration.result},
        {ARDWriter::HEADER_CONCENTRATION_THR_MIN, concentration.low},
        {ARDWriter::HEADER_CONCENTRATION_THR_MAX, concentration.top},
    };
    for (const auto& [name, value] : fixed)
        writer.setValue(row, writer.column(name), value);
    for (CustomBCIAlgorithm* index : indexes) {
        const QString name = index->name();
        writer.setValue(row, writer.column(name), results.value(name, 0.0));
    }
    return row;
}
