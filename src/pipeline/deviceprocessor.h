#pragma once

#include "core/connectionhelper.h"
#include "dsp/rhythmnormalizer.h"
#include "dsp/spectrumanalyzer.h"
#include "dsp/standardrhythmsample.h"
#include "pipeline/processingdefaults.h"
#include "pipeline/stringkeylist.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class AbstractDevice;
class AbstractFilter;
class ARDWriter;
class Clock;
class CustomBCIAlgorithm;
class DeviceSettings;
class ECGProcessor;
class EDFWriter;
class LiveFilterChain;
class MetaIndex;
class QMutex;

// The pipeline of one connected device: every block it delivers is filtered channel by channel, turned into
// spectra, rhythm shares, signal quality and indices, measured for heart rate, answered with LED feedback,
// written to the record files while a recording runs, and handed on to the views.
class DeviceProcessor : public QObject
{
    Q_OBJECT
public:
    // The kinds a channel name is sorted into; the first matching rule wins.
    enum ChannelKind { ECGChannel, EMGChannel, EEMGChannel, PPGChannel, GSRChannel, RespChannel, MotionChannel,
                       AuxChannel, ServiceChannel, EEGChannel };
    Q_ENUM(ChannelKind)
    static ChannelKind channelKind(const QString& name);

    DeviceProcessor(AbstractDevice* device, QString devicesFolder, QObject* parent = nullptr);
    DeviceProcessor(AbstractDevice* device, QString devicesFolder, const ProcessingDefaults& defaults,
                    QObject* parent = nullptr);
    ~DeviceProcessor() override;

    // New defaults take effect where they are read: the filters, spectra and indices at the next
    // updateDevice(), the EMG and ECG options with the next block.
    const ProcessingDefaults& defaults() const { return m_defaults; }
    void setDefaults(const ProcessingDefaults& defaults) { m_defaults = defaults; }

    void updateDevice();
    void finish();

    AbstractDevice* device() const;
    DeviceSettings* deviceSettings() const { return m_settings; }
    QList<QString> channelNames() const { return m_channelNames; }
    double getSamplingRateHz() const { return double(m_samplingRate); }
    double getSpectrumWindowSeconds() const { return double(m_spectrumWindow); }
    double getSpectrumWindowStepSeconds() const { return double(m_spectrumStep); }
    double getSpectrumHanningPercent() const { return double(m_hanningPercent); }
    double getSpectrumStepHz() const;
    QList<QList<float>> getLastSpectrum() const;
    // The rhythm shares of every channel that had a new spectrum in the last block that had any, by name.
    QList<QMap<QString, float>> getLastRhythms() const;
    QList<int> signalQuality() const { return m_signalQuality; }
    double lastBPM() const { return double(m_lastHeartRate); }
    bool isEEG() const { return m_eeg; }
    bool isEMG() const { return m_emg; }
    bool isECG() const { return m_ecg; }
    ECGProcessor* ecgProcessor() const { return m_ecgProcessor; }
    int ecgChannel() const { return m_ecgChannel; }
    QString userName() const { return m_userName; }
    QString userCode() const { return m_userCode; }
    void setUserName(QString name);
    void setUserCode(QString code);

    // The filters of one channel, in the order they run; empty for a channel out of range.
    QList<AbstractFilter*> filterChain(int channel) const;
    QList<SpectrumAnalyzer*> spectrumAnalyzers() const { return m_analyzers; }
    // The EMG baseline learned from the signal (0 until the first one).
    double learnedEMGBaseline() const { return m_emgBaseline; }

    // Indices.
    void updateMath();
    void setCustomAlgs(QString key, QString text, bool rebuild);
    QList<CustomBCIAlgorithm*> getCustomAlgoritms() const { return m_customAlgs; }
    MetaIndexResult meditation() const;
    MetaIndexResult concentration() const;
    // The meditation (0) and concentration (1) records of an EEG device, or null.
    MetaIndex* metaIndex(int index) const;

    QMap<QString, double> customResults;
    StringKeyList<QString> customColors;

    // Recording. The record files of a device: folder, the device's name made safe as a file name, ".edf".
    static QString recordFilePath(const QString& folder, const QString& deviceName);
    // False, with lastRecordError(), when a recording runs already, there is no device or a file cannot be
    // opened; then no file of the set stays open.
    bool startRecord(QString path);
    void stopRecord();
    // True when every open file of the recording took the text.
    // Writes the text into the open record files and announces the shown text (the same unless given): the
    // files take the transliterated form, the plots the user's own.
    bool addAnnotation(QString text, qint64 from = -1, qint64 to = -1, QString shown = QString());
    bool isRecording() const { return m_recording; }
    QString lastRecordError() const { return m_recordError; }
    EDFWriter* edfWriter() const { return m_mainWriter; }
    EDFWriter* extraEdfWriter() const { return m_motionWriter; }
    EDFWriter* bdfWriter() const { return m_rawWriter; }
    ARDWriter* ardWriter() const { return m_ardWriter; }

    QList<QList<float>> grabFilteredData();
    static int appendAndCropDataVector(QList<float>& target, QList<float>& source, int limit);

    // Results and index rows are stamped with its wall time, the paces run on its monotonic count, and the
    // record files take it. Not owned; set before a recording starts.
    void setClock(Clock* clock);

signals:
    void dataReady(QList<QList<float>> samples);
    void accDataReady(QList<QList<float>> samples);
    void recordStarted(QString path);
    void recordStopped();
    void recordDurationChanged(double seconds);
    void recordingPrepared();
    void newSignalQuality(QList<int> quality);
    void onAddAnnotation(QString text);
    void newMetaIndexReady();
    void newSpectrumData();
    void newRhythmsData();
    void newCustomAlgsReady();
    void userDataChanged();
    void heartRateUpdated(float bpm);
    // Said once from the destructor while the processor is still whole: its chains, indices and settings
    // go after it.
    void aboutToBeDestroyed();
    void deviceUpdated();
    void deviceMathUpdated();
    // A record file stopped taking samples (a full disk, a lost drive); the reason is for the user.
    void recordFailed(QString reason);

protected slots:
    void processSamples(QList<QList<float>> samples);
    void processAccelerometerSamples(QList<QList<float>> samples);

private:
    void clearChains();
    void addFilters(QList<AbstractFilter*>& chain, ChannelKind kind, const QString& name);
    void addIndex(CustomBCIAlgorithm* index, bool shown);
    // the steps of a block, in their order
    bool takesBlock(const QList<QList<float>>& samples) const;
    QList<QList<float>>& filterBlock(const QList<QList<float>>& samples);
    void removeEmgBaseline(QList<QList<float>>& filtered);
    void keepFiltered(const QList<QList<float>>& filtered);
    void analyseSpectra(const QList<QList<float>>& filtered, qint64 now, qint64 tick);
    void runCustomIndices(const QList<QList<float>>& filtered, qint64 now);
    void saveThresholds(qint64 now);
    void updateMetaIndexes(qint64 now, qint64 tick);
    void writeIndexRow(const QList<StandardRhythmSample>& rhythms, qint64 now);
    void updateHeartRate(const QList<float>& samples);
    void sendLedFeedback(const QList<QList<float>>& filtered, qint64 now);
    void closeWriters();
    void connectWriter(EDFWriter* writer, bool main);

    ProcessingDefaults m_defaults;
    // a device may go before its processor: nothing then reaches through a dangling pointer
    QPointer<AbstractDevice> m_device;
    DeviceSettings* m_settings = nullptr;
    ConnectionHelper m_deviceConnections;
    ConnectionHelper m_recordingConnections;
    ConnectionHelper m_constructionConnections;
    QList<QString> m_channelNames;
    int m_channelCount = 0;
    float m_samplingRate = 0;
    bool m_eeg = true;
    bool m_emg = false;
    bool m_ecg = false;
    bool m_recordRaw = false;
    QList<QList<AbstractFilter*>> m_filters;
    std::vector<LiveFilterChain> m_liveChains;
    QList<SpectrumAnalyzer*> m_analyzers;
    float m_spectrumWindow = 0;
    float m_spectrumStep = 0;
    float m_hanningPercent = 0;
    QList<int> m_signalQuality;
    QList<QList<float>> m_filteredBuffers;
    std::unique_ptr<QMutex> m_bufferMutex;
    // the shares behind getLastRhythms(), copied by position; the maps are made when asked for
    std::vector<SpectrumShares> m_lastShares;
    int m_lastShareCount = 0;
    mutable QList<QMap<QString, float>> m_lastRhythms[2];
    mutable int m_rhythmsTurn = 0;
    mutable bool m_lastRhythmsOutdated = false;
    // kept from block to block, so that a block allocates nothing unless a view still holds the last one
    QList<QList<float>> m_filtered;
    QList<QList<float>> m_spectra;
    QList<StandardRhythmSample> m_rhythms;
    QList<MetaIndex*> m_metaIndexes;
    QList<CustomBCIAlgorithm*> m_customAlgs;
    QMap<QString, QString> m_indexTexts;
    ECGProcessor* m_ecgProcessor = nullptr;
    int m_ecgChannel = -1;
    float m_lastHeartRate = -1;
    QList<float> m_ecgBuffer;
    QList<float> m_emgHistory;
    double m_emgBaseline = 0;
    // monotonic times, -1 before the first
    qint64 m_lastLedTime = -1;
    qint64 m_lastThresholdSave = -1;
    bool m_recording = false;
    EDFWriter* m_mainWriter = nullptr;
    EDFWriter* m_motionWriter = nullptr;
    EDFWriter* m_rawWriter = nullptr;
    ARDWriter* m_ardWriter = nullptr;
    QString m_recordError;
    QString m_userName;
    QString m_userCode;
    Clock* m_clock;
};
