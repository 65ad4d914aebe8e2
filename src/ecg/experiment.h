#pragma once

#include "core/connectionhelper.h"
#include "dsp/spectrumfrequencyrange.h"
#include "ecg/experimentbase.h"
#include "ecg/pulserangecalculator.h"
#include "ecg/stat.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class EDFDataProvider;
class XLSXDocument;

// Percentage of successive differences above the threshold, over the number of values.
double pNN(QList<float> values, float threshold);

// The heart-rate-variability analysis of one ECG record: its R-peak times, analysis segments and settings
// (kept in "<record>.settings" beside the record), the RR series, histogram, spectrum, indices, pulse ranges
// and exports computed from them. Lives on the GUI thread.
class Experiment : public ExperimentBase
{
    Q_OBJECT
    Q_PROPERTY(int ChannelIndex READ getChannelIndex WRITE setChannelIndex RESET resetChannelIndex NOTIFY
                   changedChannelIndex)
    Q_CLASSINFO("ChannelIndexEditable", "true")
    Q_CLASSINFO("ChannelIndexDefault", "1")
    Q_CLASSINFO("ChannelIndexMinimum", "1")
    Q_CLASSINFO("ChannelIndexMaximum", "100")
    Q_CLASSINFO("ChannelIndexStep", "1")

    Q_PROPERTY(float HPF READ getHPF WRITE setHPF RESET resetHPF NOTIFY changedHPF)
    Q_CLASSINFO("HPFEditable", "true")
    Q_CLASSINFO("HPFDefault", "0")
    Q_CLASSINFO("HPFMinimum", "0")
    Q_CLASSINFO("HPFMaximum", "200")
    Q_CLASSINFO("HPFStep", "0.1")
    Q_CLASSINFO("HPFSuffix", " Hz")
    Q_CLASSINFO("HPFDescription", "High pass filter")

    Q_PROPERTY(float LPF READ getLPF WRITE setLPF RESET resetLPF NOTIFY changedLPF)
    Q_CLASSINFO("LPFEditable", "true")
    Q_CLASSINFO("LPFDefault", "0")
    Q_CLASSINFO("LPFMinimum", "0")
    Q_CLASSINFO("LPFMaximum", "200")
    Q_CLASSINFO("LPFStep", "0.1")
    Q_CLASSINFO("LPFSuffix", " Hz")
    Q_CLASSINFO("LPFDescription", "Low pass filter")

    Q_PROPERTY(float BSF READ getBSF WRITE setBSF RESET resetBSF NOTIFY changedBSF)
    Q_CLASSINFO("BSFEditable", "true")
    Q_CLASSINFO("BSFDefault", "0")
    Q_CLASSINFO("BSFMinimum", "0")
    Q_CLASSINFO("BSFMaximum", "200")
    Q_CLASSINFO("BSFStep", "0.1")
    Q_CLASSINFO("BSFSuffix", " Hz")
    Q_CLASSINFO("BSFDescription", "Band stop filter")

    Q_PROPERTY(float Scale READ getScale WRITE setScale RESET resetScale NOTIFY changedScale)
    Q_CLASSINFO("ScaleEditable", "true")
    Q_CLASSINFO("ScaleDefault", "1")
    Q_CLASSINFO("ScaleMinimum", "-100")
    Q_CLASSINFO("ScaleMaximum", "200")
    Q_CLASSINFO("ScaleStep", "0.1")

    Q_PROPERTY(RRAlgorithm RRDetector READ getRRDetector WRITE setRRDetector RESET resetRRDetector NOTIFY
                   changedRRDetector)
    Q_CLASSINFO("RRDetectorEditable", "true")
    Q_CLASSINFO("RRDetectorDefault", "Experiment::RRAlgorithm::ECG")

    Q_PROPERTY(QString RRData READ getRRData WRITE setRRData RESET resetRRData NOTIFY changedRRData)
    Q_CLASSINFO("RRDataEditable", "true")
    Q_CLASSINFO("RRDataDefault", "\"\"")
    Q_CLASSINFO("RRDataNotVisible", "true")

    Q_PROPERTY(float NoiseShare READ getNoiseShare WRITE setNoiseShare RESET resetNoiseShare NOTIFY
                   changedNoiseShare)
    Q_CLASSINFO("NoiseShareEditable", "true")
    Q_CLASSINFO("NoiseShareDefault", "-1")
    Q_CLASSINFO("NoiseShareMinimum", "-1")
    Q_CLASSINFO("NoiseShareMaximum", "1")
    Q_CLASSINFO("NoiseShareNotVisible", "true")

    Q_PROPERTY(QString SegmentsData READ getSegmentsData WRITE setSegmentsData RESET resetSegmentsData NOTIFY
                   changedSegmentsData)
    Q_CLASSINFO("SegmentsDataEditable", "true")
    Q_CLASSINFO("SegmentsDataDefault", "\"\"")
    Q_CLASSINFO("SegmentsDataNotVisible", "true")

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
    static QString tr_ChannelIndex;
    static QString tr_Scale;

    int getChannelIndex() const { return m_ChannelIndex; }
    float getHPF() const { return m_HPF; }
    float getLPF() const { return m_LPF; }
    float getBSF() const { return m_BSF; }
    float getScale() const { return m_Scale; }
    RRAlgorithm getRRDetector() const { return m_RRDetector; }
    QString getRRData() const { return m_RRData; }
    QString getSegmentsData() const { return m_SegmentsData; }
    // What the wavelet annotation of the peaks took for noise or artefact (ECGProcessor::getNoiseShare); -1 when
    // the peaks came from elsewhere or from a record analysed before the share was kept.
    float getNoiseShare() const { return m_NoiseShare; }

    void setChannelIndex(int value);
    void setHPF(float value);
    void setLPF(float value);
    void setBSF(float value);
    void setScale(float value);
    void setRRDetector(RRAlgorithm value);
    void setRRData(QString value);
    void setSegmentsData(QString value);
    void setNoiseShare(float value);

    void resetChannelIndex() { setChannelIndex(1); }
    void resetHPF() { setHPF(0.0f); }
    void resetLPF() { setLPF(0.0f); }
    void resetBSF() { setBSF(0.0f); }
    void resetScale() { setScale(1.0f); }
    void resetRRDetector() { setRRDetector(ECG); }
    void resetRRData() { setRRData(QString()); }
    void resetSegmentsData() { setSegmentsData(QString()); }
    void resetNoiseShare() { setNoiseShare(-1.0f); }

    // From this share of noise or artefact on, the page and the exports say that the HRV rests on what is left.
    static constexpr float NoiseShareWarning = 0.2f;
    // That saying, translated; empty below the warning share.
    QString noiseNote() const;

    void applyTemplate();
    // The peaks from RRData; an empty RRData (never analysed) detects them, one the user emptied does not.
    void refillRR();
    void rebuild();
    void setRRPositions(const QList<double>& positions);
    double rrTimeSeconds(int index) const;
    EDFDataProvider* getProvider() const { return provider; }
    QString edfPath() const;
    QMap<qint64, QString> edfAnnotations() const;

    QList<int> segmentIndexList() const;
    int getSegmentOffset() const;
    void setSegmentOffset(int offset);
    int addNextSegment();
    bool removeSegmentAt(int index);
    void writeAllStringData();
    static ExperimentSneakPeak SneakPeak(const QString& path);

    // RR series, histogram and spectrum.
    void recalc(TarvelleCommon::DimensionRR unit);
    void calculateBasic(TarvelleCommon::DimensionRR unit);
    void calculateDeviations(TarvelleCommon::DimensionRR unit);
    void calculateVisualizedRR();
    static QMap<int, int> calcDeviations(QList<int> rr, int offset, TarvelleCommon::DimensionRR unit,
                                         float* minCount = nullptr, float* maxCount = nullptr);
    void setSpectrumSmoothing(bool on);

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

    int currentSegment = 0;
    QList<Segment> segments;
    QList<double> rrPositions; // R-peak times, milliseconds from the start of the record
    bool spectrumSmoothing = true;
    RhythmogrammMode rhythmogrammMode = Original;

    QList<int> rrIntervals;
    QList<int> rrFiltered;
    QList<int> rrValid;
    QList<int> rrValidInUnit;
    QList<int> rrFilteredInUnit;
    float minRR = 0.0f;
    float maxRR = 0.0f;
    float minRRInUnit = 0.0f;
    float maxRRInUnit = 0.0f;
    QList<float> rrVisualized;
    QList<int> rrVisualizedBeats; // for each rhythmogram value, the index in rrPositions of the beat it starts at
    QMap<int, int> deviations;
    float deviationMinCount = 0.0f;
    float deviationMaxCount = 0.0f;
    QList<float> spectrum;
    QList<float> frequencies;
    QList<SpectrumFrequencyRange> frequencyRanges;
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
    QList<Stat> stats;
    QMap<CalcType, double> calcedValues;

signals:
    void changedChannelIndex(int value);
    void changedHPF(float value);
    void changedLPF(float value);
    void changedBSF(float value);
    void changedScale(float value);
    void changedRRDetector(RRAlgorithm value);
    void changedRRData(QString value);
    void changedSegmentsData(QString value);
    void changedNoiseShare(float value);
    void changedSpectrumOffset(int offset);
    void pulseRangeCalculated();
    void statsUpdated();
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
    QString segmentsText() const;
    QString recordName() const;
    QString segmentSuffix() const;
    QString sheetName(TarvelleCommon::ExportListNameFormat nameFormat) const;

    int m_ChannelIndex = 1;
    float m_HPF = 0.0f;
    float m_LPF = 0.0f;
    float m_BSF = 0.0f;
    float m_Scale = 1.0f;
    RRAlgorithm m_RRDetector = ECG;
    QString m_RRData;
    QString m_SegmentsData;
    float m_NoiseShare = -1.0f;

    bool loaded = false;
    TarvelleCommon::DimensionRR templateUnit = TarvelleCommon::BPM;
    EDFDataProvider* provider = nullptr;
    ConnectionHelper connections;
};
