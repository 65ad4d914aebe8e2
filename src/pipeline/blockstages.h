#pragma once

#include "dsp/rhythmnormalizer.h"
#include "dsp/standardrhythmsample.h"

#include <QList>
#include <QMap>
#include <QString>

#include <vector>

class ARDWriter;
class CustomBCIAlgorithm;
class LiveFilterChain;
class MetaIndex;
class SpectrumAnalyzer;

// The stages a block of signal goes through on both acquisition sides, the live device processor and the
// acquisition facade. Each side keeps its own state and its own order of stages, and runs them on it.
class BlockStages
{
public:
    // Signal quality 0..100 of a channel from its spectral amplitude, the square root of its spectrum total.
    // Both curves rise over 0..10 uV and differ past it.
    using QualityCurve = int (*)(float amplitude);
    // The live processor's: full up to 30 uV, falling back to 0 at 50.
    static int liveSignalQuality(float amplitude);
    // The facade's: full below 28 uV, gone at 30.
    static int facadeSignalQuality(float amplitude);
    // A channel of a quality above this feeds the meta indexes.
    static constexpr int GoodQuality = 80;

    // Appends the source to the target and keeps the target's last `limit` values (all of them for a negative
    // limit); the resulting size.
    static int appendAndCrop(QList<float>& target, const QList<float>& source, int limit);

    // The analyser of one channel, with the five standard rhythm bands when asked for.
    static SpectrumAnalyzer* newAnalyzer(const QString& channelName, bool rhythms, float rate, float hanningPercent,
                                         float windowSeconds, float stepSeconds);

    // Runs every channel through its own chain, in place; neighbouring channels of one design and length run
    // side by side, up to four in one loop. Channels past the last chain stay as they are.
    static void filter(std::vector<LiveFilterChain>& chains, QList<QList<float>>& block);

    // A band of the spectrum whose share, in percent, stands for a meta index's standard rhythm while on.
    struct Band
    {
        bool on = false;
        float from = 0;
        float to = 0;
    };

    // What a channel of good quality feeds: meditation its alpha share, concentration its beta share minus its
    // theta share, each index only from its own channels; a band that is on takes alpha's or beta's place.
    struct MetaFeed
    {
        MetaIndex* meditation = nullptr;
        MetaIndex* concentration = nullptr;
        Band meditationBand;
        Band concentrationBand;
    };

    // A channel whose analyser has just completed a window with this rhythm sample: its quality by the curve
    // goes into the quality list (as far as the list reaches) and is returned; a channel of good quality adds
    // its partial values to the meta indexes.
    static int rateChannel(int channel, const StandardRhythmSample& rhythm, SpectrumAnalyzer& analyzer,
                           QualityCurve curve, const MetaFeed& feed, QList<int>& quality);

    // Once a block has recomputed a spectrum, for an index that has channels: the partial values it got become
    // its next value, stamped now; without any it keeps its last value, stamped now, and falls to 0 once none
    // has come for longer than its timeout, counted on the monotonic tick. Whether a value came.
    static bool advanceMetaIndex(MetaIndex& index, qint64 now, qint64 tick);

    // Fills the writer's next row: the time, every channel's shares, amplitude and quality, the mean amplitude,
    // both meta indexes with their levels, and the last result of every user index (0 before its first). The
    // row's number; the caller writes the row.
    static int fillIndexRow(ARDWriter& writer, qint64 now, const QList<StandardRhythmSample>& rhythms,
                            const QList<QString>& channelNames, const QList<int>& quality,
                            const MetaIndexResult& meditation, const MetaIndexResult& concentration,
                            const QList<CustomBCIAlgorithm*>& indexes, const QMap<QString, double>& results);
};
