#pragma once

#include "classifier/deviceinfo.h"
#include "core/clock.h"
#include "core/connectionhelper.h"
#include "devices/ardenadevicedefaults.h"
#include "devices/bledevicedefaults.h"
#include "devices/lumbrixdevicedefaults.h"
#include "dsp/rhythmnormalizer.h"
#include "dsp/standardrhythmsample.h"
#include "pipeline/livefilterchain.h"
#include "records/montagechannel.h"
#include "records/patientinfo.h"

#include <QBluetoothDeviceInfo>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class AbstractDevice;
class AbstractFilter;
class ARDWriter;
class BleDiscoveryAgent;
class BrantelBCIProcessing;
class CustomBCIAlgorithm;
class EDFWriter;
class GeneratorVirtualDevice;
class MetaIndex;
class MontageList;
class SpectrumAnalyzer;
class TextDataFile;
class VirtualDevicesSettings;

// What one processed block yields.
struct BrantelDataResult
{
    // Filtered microvolts, one list per montage channel.
    QList<QList<float>> data;
    QList<int> signalQuality;
    bool hasSpectrum = false;
    // Per montage channel: the spectrum of a window this block completed, or an empty list.
    QList<QList<float>> spectrum;
    bool hasRhythms = false;
    // Per analyser: rhythm shares in percent and "sum", the spectrum total.
    QList<QMap<QString, float>> rhythms;
    bool hasMeditation = false;
    MetaIndexResult meditation;
    bool hasConcentration = false;
    MetaIndexResult concentration;
};

Q_DECLARE_METATYPE(BrantelDataResult)

// One entry of the spectrum history.
struct TimestampedData
{
    qint64 timestamp = 0; // ms since the epoch
    QList<QList<float>> data;
};

// An event logged while no record was open, kept for the next start.
struct AnnotationLog
{
    qint64 time = 0; // ms since the epoch
    QString text;
    QString key;
    int duration = 0; // ms
    bool annotation = false;
};

// Runs one acquisition: finds a BLE headset, belt or sensor or one of the virtual devices, starts it, turns
// its blocks into montage channels, filters them, derives spectra, rhythm shares, signal quality and the two
// meta indexes, runs the user algorithms, records to an EDF+ file set and reports every step. It lives on one
// thread, where the device's blocks arrive; the pipeline lock lets another thread read whole blocks.
class BrantelCore : public QObject
{
    Q_OBJECT
public:
    enum MetaIndexes { Meditation = 0, Concentration = 1 };
    Q_ENUM(MetaIndexes)
    enum Filters { HPF = 0, LPF = 1, BSF = 2 };
    Q_ENUM(Filters)

    // Name prefixes a search accepts: the headset and belt drivers' names, filled by the first facade.
    static QStringList ALLOWED_DEVICES;
    // The cascaded second-order filters with their stage counts; off, the Butterworth filters with their orders.
    static inline bool Use_FIR = true;

    // What the embedder adds before a record starts: the subject of the EDF header, further index columns,
    // the cells of those columns in each index row. Asked directly, never through a signal.
    using PatientInfoFiller = std::function<void(PatientInfo& info)>;
    using ARDHeadersFiller = std::function<void(QStringList& columns)>;
    using ARDValuesFiller = std::function<void(ARDWriter* writer, int row)>;

    explicit BrantelCore(QObject* parent = nullptr, Clock* clock = Clock::system());
    ~BrantelCore() override;

    Clock* clock() const { return m_clock; }
    // The drivers' defaults for the devices a search creates from then on; the belt rates also settle the
    // rates of a start.
    void setDriverDefaults(const ArdenaDeviceDefaults& headset, const LumbrixDeviceDefaults& belt,
                           const BleDeviceDefaults& ble);

    // Search and connection.
    bool startDeviceSearch();
    void stopDeviceSearch();
    bool isSearchingDevices() const { return searchingDevices; }
    bool isBluetoothOn() const { return bluetoothOn; }
    bool isDeviceStarted() const { return deviceIsStarted; }
    int getDeviceCount() const { return int(foundDevices.size()); }
    QList<DeviceInfo> getFoundDevices() const { return foundDevices; }
    QList<AbstractDevice*> getDeviceList() const;
    DeviceInfo currentDeviceInfo() const { return activeDeviceInfo; }
    AbstractDevice* currentDevice() const { return activeDevice; }
    void reconnectToDevice(QString name);
    void stopDevice();

    // Device start.
    bool startDevice(DeviceInfo info, QList<MontageChannel> montage, int channels);
    bool createDevice(QList<QString> channelNames, float frequency);
    bool createDevice(int channelCount, float frequency);
    bool startDeviceBySerialNumber(QString serialNumber, QList<MontageChannel> montage);
    void setVirtualDeviceSettings(VirtualDevicesSettings* settings);

    // Montage.
    QList<MontageChannel> getCurrentMontage() const { return currentMontage; }
    float getCurrentDeviceFrequency() const { return currentDeviceFrequency; }
    int getDeviceChannelCount() const { return deviceChannelCount; }
    QList<QString> getCurrentMontageChannelNames() const;
    MontageChannel montageChannel(int index) const;
    int getMontageChannelIndex(QString name) const;
    QList<int> channelIndexesFromNameString(QString names) const;
    static QList<int> channelIndexesFromNameString(QList<QString> names, QString text);
    bool setMontageChannelNames(QList<QString> names);
    static QList<MontageList*> defaultMontages(DeviceInfo info, float lpf, float hpf, float bsf);

    // Facade-wide filters; a true rebuild argument rebuilds the chains at once.
    void setLPF(float hz, bool rebuild);
    void setHPF(float hz, bool rebuild);
    void setBSF(float hz, bool rebuild);
    void setBSF2(float hz, bool rebuild);
    void setFilters(float lpf, float hpf, float bsf, float bsf2);
    float getLPF() const { return m_lpf; }
    float getHPF() const { return m_hpf; }
    float getBSF() const { return m_bsf; }
    float getBSF2() const { return m_bsf2; }
    void getFilters(float& lpf, float& hpf, float& bsf, float& bsf2) const;
    void setLPFOrder(int order, bool rebuild);
    void setHPFOrder(int order, bool rebuild);
    int getLPFOrder() const { return m_lpfOrder; }
    int getHPFOrder() const { return m_hpfOrder; }
    void setLPFOrderFIR(int stages, bool rebuild);
    void setHPFOrderFIR(int stages, bool rebuild);
    int getLPFOrderFIR() const { return m_lpfStages; }
    int getHPFOrderFIR() const { return m_hpfStages; }

    // Per montage channel; an index outside the montage changes nothing and reads the neutral value.
    void setFilter(Filters kind, int index, float hz, bool rebuild);
    float getFilter(Filters kind, int index) const;
    QList<AbstractFilter*> getFilters(int index) const;
    void setChannelScale(int index, double scale, bool rebuild);
    void setChannelOffset(int index, double offset, bool rebuild);
    void setChannelVisualScale(int index, double scale, bool rebuild);
    double getChannelScale(int index) const;
    double getChannelVisualScale(int index) const;
    double getChannelOffset(int index) const;
    void recreateDataAndFilters(bool unused = false);

    // Spectra: one analyser per device channel, as far as the montage reaches.
    bool startSpectrumCalculation(float windowSeconds, float stepSeconds, float hanningPercent);
    float getSpectrumFrequencyStep() const { return m_spectrumStepHz; }
    float getSpectrumWindowSeconds() const { return m_spectrumWindow; }
    float getSpectrumWindowStepSeconds() const { return m_spectrumWindowStep; }
    float getSpectrumHanningPercent() const { return m_hanningPercent; }
    QList<QList<float>> getLastSpectrum() const;
    QList<float> getCurrentSpectrumFrequencies() const;
    QList<SpectrumAnalyzer*> spectrumAnalyzers() const { return m_analyzers; }

    // Meta indexes (MetaIndexes values).
    bool startMetaIndexMetering(int index, QList<int> channels, float lowStart, float topStart, float lowMin,
                                float lowMax, float topMin, float topMax, int historySize, int historySizeLow,
                                int historySizeTop, int smoothing, bool limitTo100);
    bool startMetaIndexMetering(int index, QString channelNames, float lowStart, float topStart, float lowMin,
                                float lowMax, float topMin, float topMax, int historySize, int historySizeLow,
                                int historySizeTop, int smoothing, bool limitTo100);
    void stopMetaIndexMetering(int index);
    float getCurrentMetaIndexLevel(int index) const;
    MetaIndexResult getLastMetaIndexResult(int index) const;
    QList<MetaIndexResult> grabMetaIndexData(int index);
    MetaIndex* metaIndex(int index) const;
    void setMeditationRange(float from, float to);
    void setConcentrationRange(float from, float to);
    QPair<double, double> meditationRange() const { return {m_meditationFrom, m_meditationTo}; }
    QPair<double, double> concentrationRange() const { return {m_concentrationFrom, m_concentrationTo}; }
    bool isCustomMeditationRange() const { return m_customMeditation; }
    bool isCustomConcentrationRange() const { return m_customConcentration; }

    // User algorithms, not owned.
    void addCustomBCIAlgorithm(CustomBCIAlgorithm* algorithm);
    bool removeCustomBCIAlgorithm(QString name);
    void clearCustomBCIAlgorithms();
    QList<CustomBCIAlgorithm*> getCustomAlgoritms() const { return m_algorithms; }
    QMap<QString, double> getCustomResults() const;
    // Processors that see every raw block, not owned.
    void addBCIProcessing(BrantelBCIProcessing* processor);
    void removeBCIProcessing(BrantelBCIProcessing* processor);

    // The per-block pipeline.
    BrantelDataResult addDataChannelWise(QList<QList<float>> block);
    BrantelDataResult addData(QList<float> samples);
    static void appendAndCropDataVector(QList<float>& target, QList<float>& added, int maximum);
    void setStorageTimeSeconds(int seconds) { m_storageSeconds = float(seconds); }
    int getStorageTimeSeconds() const { return int(m_storageSeconds); }
    void enableDataGrabMode(bool on) { m_dataGrabMode = on; }
    bool isDataGrabMode() const { return m_dataGrabMode; }
    // Safe from any thread: each takes the pipeline lock, so it sees whole blocks.
    QList<QList<float>> getRawDeviceData() const;
    QList<QList<float>> getRawData() const;
    QList<QList<float>> getFilteredData() const;
    QList<QList<float>> grabFilteredData();
    QList<QList<float>> grabOriginalData();
    QList<TimestampedData> grabSpectrumData();
    QList<TimestampedData> getSpectrumData() const;
    QList<int> getSignalQuality() const;
    QList<StandardRhythmSample> getLastStandardRhythms() const;
    QList<QList<StandardRhythmSample>> grabLastStandardRhythms();

    // Recording.
    QString startRecord(QString path, bool withExtras);
    QString startRecordWithMedia(QString path, bool, bool, bool withExtras);
    QStringList stopRecord();
    bool pauseRecord();
    bool continueRecord(QString label);
    int addAnnotation(QString text, int onsetMs, int durationMs);
    bool addLogItem(QVariant value, QString key, QDateTime time = QDateTime());
    bool addFileToRecord(QString suffix, QByteArray data);
    QString lastRecordFileName() const { return m_recordBase; }
    void enableRecordRawEDF(bool on) { m_recordRaw = on; }
    void enableRecordARD(bool on) { m_recordARD = on; }
    void enableRecordTDF(bool on) { m_recordTDF = on; }
    void setDataFolder(QString folder) { m_dataFolder = folder; }
    void setIsRecording(bool recording);
    bool isRecording() const { return m_recording; }
    bool isRecordPaused() const { return m_paused; }
    float currentRecordDuration() const { return float(m_recordDuration); }
    QList<AnnotationLog> pendingLogItems() const { return m_pendingLog; }
    void setPatientInfoFiller(const QObject* context, PatientInfoFiller filler);
    void setARDHeadersFiller(const QObject* context, ARDHeadersFiller filler);
    void setARDValuesFiller(const QObject* context, ARDValuesFiller filler);

signals:
    void deviceFound(DeviceInfo info);
    void deviceLost(DeviceInfo info);
    void deviceSearchStarted();
    void deviceSearchFinished();
    void deviceStarting();
    void deviceStarted();
    void deviceStartedInfo(DeviceInfo info);
    void deviceStopped();
    void deviceBatteryLevelUpdated(int value);
    void montageChanged();
    void recordStarted(QString path);
    void recordPaused();
    void recordContinued();
    void recordStopped(QStringList paths, float durationSeconds);
    void isRecordingChanged(bool isRecording);
    void recordDurationChanged(float seconds);
    void newData(QList<float> sampleWiseData, int channels);
    void newChannelWiseData(QList<float> channelWiseData, int channels);
    void newDataByChannel(QList<QList<float>> data);
    void newRawDataByChannel(QList<QList<float>> data);
    void newAnnotation(QString ann, int t);
    void newSignalQuality(QList<int> quality);
    void newBrantelDataResult(BrantelDataResult result);
    void dataRecreated();
    void newImpedances(QList<double> impedances);
    void stateRecordStarted(int index);
    void stateRecordStopped(int index);
    void stateRecognized(int index);
    void channelVisualScaleChanged(int channel, double scale);

protected slots:
    void onDeviceSearchFinished();
    void onDeviceSearchCanceled();
    bool isAllowedDevice(QString deviceName);
    void parseFoundDevice(QBluetoothDeviceInfo info);
    void addDevice(AbstractDevice* device);

private:
    void onDeviceDiscovered(const QBluetoothDeviceInfo& info);
    void findVirtualDevices();
    void forgetDevices();
    void buildMontage(const QList<MontageChannel>& montage, const QList<QString>& names);
    MontageChannel defaultChannel(int index, const QString& name) const;
    void releaseChains();
    BrantelDataResult processBlock(const QList<QList<float>>& block);
    bool acceptsBlock(const QList<QList<float>>& block) const;
    void keepRawBlock(const QList<QList<float>>& block);
    QList<QList<float>> montageBlock(const QList<QList<float>>& block);
    void keepFilteredBlock(const QList<QList<float>>& filtered, const QList<QList<float>>& unfiltered);
    bool analyseSpectra(const QList<QList<float>>& filtered, qint64 now, qint64 tick, BrantelDataResult& result,
                        QList<StandardRhythmSample>& rhythms);
    void recordBlock(const QList<QList<float>>& filtered, const QList<QList<float>>& unfiltered,
                     const QList<StandardRhythmSample>& rhythms, qint64 now);
    void feedMetaIndexes(qint64 now, qint64 tick);
    void writeIndexRow(const QList<StandardRhythmSample>& rhythms, qint64 now);
    void logStart(qint64 now);
    bool appendLogLine(qint64 time, const QString& key, const QString& value);
    int storageSamples() const;

    Clock* m_clock;
    ArdenaDeviceDefaults m_headsetDefaults;
    LumbrixDeviceDefaults m_beltDefaults;
    BleDeviceDefaults m_bleDefaults;

    // Device side.
    QString logTag = QStringLiteral("C1");
    BleDiscoveryAgent* discoveryAgent = nullptr;
    bool agentConnected = false;
    bool searchingDevices = false;
    bool bluetoothOn = false;
    QMap<QString, AbstractDevice*> devices;
    QList<DeviceInfo> foundDevices;
    QString wantedDeviceName;
    QString connectingDeviceName;
    AbstractDevice* activeDevice = nullptr;
    DeviceInfo activeDeviceInfo;
    bool deviceIsStarted = false;
    int deviceChannelCount = 0;
    float currentDeviceFrequency = 0;
    QList<MontageChannel> currentMontage;
    // What the montage builder keeps from the start for a later channel change.
    DeviceInfo m_startInfo;
    QList<QString> m_startNames;
    QPointer<VirtualDevicesSettings> virtualDevicesSettings;
    GeneratorVirtualDevice* generatorDevice = nullptr;
    ConnectionHelper searchConnections;
    ConnectionHelper deviceConnections;
    ConnectionHelper settingsConnections;

    // Filters.
    float m_lpf = 40;
    float m_hpf = 2;
    float m_bsf = 50;
    float m_bsf2 = 0;
    int m_lpfOrder = 4;
    int m_hpfOrder = 4;
    int m_lpfStages = 1;
    int m_hpfStages = 2;
    QList<QList<AbstractFilter*>> m_filters;
    std::vector<LiveFilterChain> m_chains;

    // Spectra, indexes, user algorithms.
    QList<SpectrumAnalyzer*> m_analyzers;
    float m_spectrumStepHz = 0;
    float m_spectrumWindow = 0;
    float m_spectrumWindowStep = 0;
    float m_hanningPercent = 0;
    QList<MetaIndex*> m_metaIndexes;
    double m_meditationFrom = 8;
    double m_meditationTo = 14;
    double m_concentrationFrom = 14;
    double m_concentrationTo = 35;
    bool m_customMeditation = false;
    bool m_customConcentration = false;
    QList<CustomBCIAlgorithm*> m_algorithms;
    QMap<QString, double> m_userResults;
    QList<BrantelBCIProcessing*> m_processors;

    // Pipeline.
    mutable QRecursiveMutex m_lock;
    float m_storageSeconds = 10;
    bool m_dataGrabMode = false;
    QList<QList<float>> m_rawDeviceBuffers;
    QList<QList<float>> m_montageBuffers;
    QList<QList<float>> m_filteredBuffers;
    QList<QList<float>> m_grabbedFiltered;
    QList<QList<float>> m_grabbedUnfiltered;
    QList<TimestampedData> m_spectrumHistory;
    QList<QList<StandardRhythmSample>> m_rhythmHistory;
    QList<StandardRhythmSample> m_lastRhythms;
    QList<int> m_signalQuality;

    // Recording.
    QString m_dataFolder;
    QString m_recordBase;
    bool m_recording = false;
    bool m_paused = false;
    bool m_recordRaw = false;
    bool m_recordTDF = false;
    bool m_recordARD = true;
    EDFWriter* m_filteredWriter = nullptr;
    EDFWriter* m_rawWriter = nullptr;
    TextDataFile* m_tdfWriter = nullptr;
    ARDWriter* m_ardWriter = nullptr;
    QString m_ardPath;
    int m_recordDuration = 0;
    qint64 m_pauseStart = 0; // monotonic ms
    QList<QString> m_addedFiles;
    QList<AnnotationLog> m_pendingLog;
    QPointer<const QObject> m_patientContext;
    PatientInfoFiller m_patientFiller;
    QPointer<const QObject> m_headersContext;
    ARDHeadersFiller m_headersFiller;
    QPointer<const QObject> m_valuesContext;
    ARDValuesFiller m_valuesFiller;
};
