#pragma once

#include "core/connectionhelper.h"
#include "dsp/spectrumfrequencyrange.h"
#include "ecg/experimentbase.h"
#include "ecg/pulserangecalculator.h"
#include "ecg/stat.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class EDFDataProvider;
class XLSXDocument;

// Percentage of successive differences above the threshold, over the number of values.
double pNN(QList<float> values, float threshold);

// clang-format off
#define EXPERIMENT_KEYS(KEY, KEY_TEXT, RANGE, INFO, LABEL)                                                             \
    RANGE(int, ChannelIndex, 1, 1, 100, 1)                                                                             \
        LABEL(ChannelIndex)                                                                                            \
    RANGE(float, HPF, 0, 0, 200, 0.1)                                                                                  \
        INFO(HPF, Suffix, " Hz")                                                                                       \
        INFO(HPF, Description, "High pass filter")                                                                     \
    RANGE(float, LPF, 0, 0, 200, 0.1)                                                                                  \
        INFO(LPF, Suffix, " Hz")                                                                                       \
        INFO(LPF, Description, "Low pass filter")                                                                      \
    RANGE(float, BSF, 0, 0, 200, 0.1)                                                                                  \
        INFO(BSF, Suffix, " Hz")                                                                                       \
        INFO(BSF, Description, "Band stop filter")                                                                     \
    RANGE(float, Scale, 1, -100, 200, 0.1)                                                                             \
        LABEL(Scale)                                                                                                   \
    KEY_TEXT(RRAlgorithm, RRDetector, ECG, "Experiment::RRAlgorithm::ECG")                                             \
    KEY(QString, RRData, "")                                                                                           \
        INFO(RRData, NotVisible, "true")                                                                               \
    /* what the wavelet annotation of the peaks took for noise or artefact; -1 when the peaks came from */             \
    /* elsewhere or from a record analysed before the share was kept */                                                \
    RANGE(float, NoiseShare, -1, -1, 1, )                                                                              \
        INFO(NoiseShare, NotVisible, "true")                                                                           \
    KEY(QString, SegmentsData, "")                                                                                     \
        INFO(SegmentsData, NotVisible, "true")
// clang-format on

// The heart-rate-variability analysis of one ECG record: its R-peak times, analysis segments and settings
// (kept in "<record>.settings" beside the record), the RR series, histogram, spectrum, indices, pulse ranges
// and exports computed from them. Lives on the GUI thread.
class Experiment : public ExperimentBase
{
    Q_OBJECT
    SETTINGS_KEY_PROPERTIES(EXPERIMENT_KEYS)

public:
    enum RRAlgorithm { ECG = 0, PeakDetector = 1 };
    Q_ENUM(RRAlgorithm)
    enum RhythmogrammMode { Original = 0, Filtered = 1, Smoothened = 2 };
    Q_ENUM(RhythmogrammMode)
    enum CalcType {
        HeartRate = 0,
        RRNN = 1,
        SDNN = 2,
        RMSSD = 3,
        pNN3 = 4,
        pNN5 = 5,
        pNN10 = 6,
        CV = 7,
        BreathsPerMinute = 8,
        Mo = 100,
        AMo = 101,
        Min = 102,
        Max = 103,
        VariableRange = 104,
        TensionIndex = 105,
        TensionIndexRodent = 106,
        VegBalanceIndex = 107,
        VegRhythmIndex = 108,
        AdaptProcRegIndex = 109,
        TP = 200,
        HF = 201,
        LF = 202,
        VLF = 203,
        HF_percent = 204,
        LF_percent = 205,
        VLF_percent = 206,
        LFtoHF = 207,
        IC = 208
    };
    Q_ENUM(CalcType)

    struct Segment
    {
        QString name;
        int offset = 0; // index in rrValid where the segment's window of up to 300 intervals starts
    };

    struct ExperimentSneakPeak
    {
        QString patientName;
        QString patientComment;
        QStringList segments;
    };

    Experiment(QString recordPath, bool autoSave, QObject* parent = nullptr);
    ~Experiment() override;

    static const QString FILE_EXTENSION;
    static const QString FILE_EXTENSION_WITH_EDF;
    static const QString DATA_SEPARATOR;
    static const QString SEGMENT_SEPARATOR;
    // The unit in which the display lists were last computed; set by the ECG viewer.
    static TarvelleCommon::DimensionRR DATA_DIMENSION;
    SETTINGS_KEY_INTERFACE(EXPERIMENT_KEYS)

    // From this share of noise or artefact on, the page and the exports say that the HRV rests on what is left.
    static constexpr float NoiseShareWarning = 0.2f;
    // That saying, translated; empty below the warning share.
    QString noiseNote() const;

    void applyTemplate();
    // The peaks from RRData; an empty RRData (never analysed) detects them, one the user emptied does not.
    void refillRR();
    void rebuild();
    // Detects the peaks again from the first segment on, forgetting the segments and every edit.
    void startOver();

    // The R peaks, milliseconds from the start of the record: the list every view and export reads.
    const QList<double>& peaks() const { return m_peaks; }
    // Replaces the peaks as they come and stores them.
    void setPeaks(const QList<double>& positions);
    // The edits of the trace keep the list sorted with one peak to a time, and store it. Each returns the
    // index of the peak to select then, or -1 for none.
    int addPeak(double ms);
    // The peak behind the trace's marker at that sample (the one it was placed for, or the nearest within half a
    // sample) moves to `ms`; where none is, one is added there.
    int movePeak(qint64 markerSample, double ms, float rate);
    // The peak behind the marker at that sample goes; the one before its place is selected.
    int removePeak(qint64 markerSample, float rate);
    // The sample at which the trace puts the marker of a peak.
    static qint64 peakSample(double ms, float rate);
    double rrTimeSeconds(int index) const;
    EDFDataProvider* getProvider() const { return provider; }
    QString edfPath() const;
    QMap<qint64, QString> edfAnnotations() const;

    const QList<Segment>& segments() const { return m_segments; }
    // Kept in memory until the experiment stores its strings.
    void setSegments(const QList<Segment>& segments) { m_segments = segments; }
    int currentSegment() const { return m_currentSegment; }
    void setCurrentSegment(int index) { m_currentSegment = index; }
    QList<int> segmentIndexList() const;
    int getSegmentOffset() const;
    void setSegmentOffset(int offset);
    int addNextSegment();
    bool removeSegmentAt(int index);
    void writeAllStringData();
    static ExperimentSneakPeak SneakPeak(const QString& path);

    // RR series, histogram and spectrum; says recalculated() when done.
    void recalc(TarvelleCommon::DimensionRR unit);
    void calculateBasic(TarvelleCommon::DimensionRR unit);
    void calculateDeviations(TarvelleCommon::DimensionRR unit);
    void calculateVisualizedRR();
    static QMap<int, int> calcDeviations(QList<int> rr, int offset, TarvelleCommon::DimensionRR unit,
                                         float* minCount = nullptr, float* maxCount = nullptr);
    bool spectrumSmoothing() const { return m_spectrumSmoothing; }
    void setSpectrumSmoothing(bool on);
    RhythmogrammMode rhythmogrammMode() const { return m_rhythmogrammMode; }
    void setRhythmogrammMode(RhythmogrammMode mode) { m_rhythmogrammMode = mode; }
    const QList<SpectrumFrequencyRange>& frequencyRanges() const { return m_frequencyRanges; }

    // Indices of the current segment.
    void calculateStats();
    double calcedValue(CalcType type) const;

    // Pulse ranges, one per minute of the rhythmogram, kept in a file beside the record.
    QString pulseRangeFilePath() const;
    void recalcPulseRange();
    QList<PulseRange> pulseRange();

    // Exports of the current segment.
    // Returns the last row of the index and subject block (columns D to F).
    int onExport(XLSXDocument* document, TarvelleCommon::ExportListNameFormat nameFormat);
    void onExportAllRR(XLSXDocument* document);
    QString exportCSV(const QString& separator, const QString& lineEnd);

    // The segment's window of a list: positions offset ... offset + 300, within the list.
    static QList<int> segmentWindow(const QList<int>& values, int offset);

    // The rows of `stats`, in their order (the tension index row holds the rodent one for rodents).
    enum StatRow {
        HeartRateRow,
        RRNNRow,
        SDNNRow,
        RMSSDRow,
        pNN3Row,
        pNN5Row,
        pNN10Row,
        CVRow,
        MoRow,
        AMoRow,
        MinRow,
        MaxRow,
        VariableRangeRow,
        TensionIndexRow,
        VegBalanceIndexRow,
        VegRhythmIndexRow,
        AdaptProcRegIndexRow,
        TPRow,
        HFRow,
        LFRow,
        VLFRow,
        HFPercentRow,
        LFPercentRow,
        VLFPercentRow,
        LFtoHFRow,
        ICRow,
        StatRowCount
    };

    // What a recalculation gives, for the views and exports to read.
    struct Results
    {
        QList<int> rrIntervals; // milliseconds, truncated
        QList<int> rrFiltered;  // the intervals, negative where the filter left one out
        QList<int> rrValid;
        QList<int> rrValidInUnit;
        QList<int> rrFilteredInUnit;
        float minRR = 0.0f;
        float maxRR = 0.0f;
        float minRRInUnit = 0.0f;
        float maxRRInUnit = 0.0f;
        QList<float> rrVisualized;
        QList<int> rrVisualizedBeats; // for each rhythmogram value, the index in the peaks of the beat it starts at
        QMap<int, int> deviations;
        float deviationMinCount = 0.0f;
        float deviationMaxCount = 0.0f;
        QList<float> spectrum;
        QList<float> frequencies;
        QList<Stat> stats;
        QMap<CalcType, double> calcedValues;
    };
    const Results& results() const { return m_results; }


signals:
    SETTINGS_KEY_SIGNALS(EXPERIMENT_KEYS)
    void changedSpectrumOffset(int offset);
    void pulseRangeCalculated();
    void statsUpdated();
    // After recalc(): the results are those of the peaks, segment and unit now.
    void recalculated();
    void channelChanged(int index);

private:
    struct RhythmRow
    {
        double start = 0; // milliseconds from the start of the record
        double end = 0;
        float rr = 0;     // milliseconds
    };
    // The rhythmogram rows of the exports: the positive values of rrVisualized with their beats' times.
    QList<RhythmRow> rhythmRows() const;
    void onReloaded();
    void applyProviderFilters();
    static QString positionsText(const QList<double>& positions);
    QString storedRRData() const;
    // Sorts the peaks and drops repeated times, as every edit finds them.
    void normalisePeaks();
    int peakAt(qint64 markerSample, float rate) const;
    void storeEditedPeaks();
    QString segmentsText() const;
    // The lines of the pulse-range file for the rhythmogram series, whose values are in `unit`.
    QByteArray pulseRangeText(TarvelleCommon::DimensionRR unit) const;
    // Rewrites the file and says so; unless `always`, only when it would hold other ranges.
    void writePulseRange(TarvelleCommon::DimensionRR unit, bool always);
    QString recordName() const;
    QString segmentSuffix() const;
    QString sheetName(TarvelleCommon::ExportListNameFormat nameFormat) const;

    SETTINGS_KEY_MEMBERS(EXPERIMENT_KEYS)

    // Tests of the views and exports set results that no list of peaks gives.
    friend struct ExperimentTestAccess;

    QList<double> m_peaks;
    QList<Segment> m_segments;
    int m_currentSegment = 0;
    bool m_spectrumSmoothing = true;
    RhythmogrammMode m_rhythmogrammMode = Original;
    QList<SpectrumFrequencyRange> m_frequencyRanges;
    Results m_results;
    bool loaded = false;
    TarvelleCommon::DimensionRR templateUnit = TarvelleCommon::BPM;
    EDFDataProvider* provider = nullptr;
    ConnectionHelper connections;
};
