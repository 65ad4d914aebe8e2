#pragma once

#include "records/edflib.h"
#include "records/montage.h"
#include "records/patientinfo.h"

#include "dsp/signalinterpolation.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <memory>

// Summary of a record file, read without keeping it open.
struct EDFInfo
{
    bool exists = false;
    QString path;
    QDateTime startDateTime;
    qint32 channelCount = 0;
    float samplingRate = 0;
    float durationSeconds = 0;
    QString physicalDimension;
};

// A map as an aligned two-column text.
QString PrintLikeTable(const QMap<QString, QString>& map, const QString& separator);

// Reads one EDF, EDF+, BDF or BDF+ file; samples come back with the writer's negation undone.
// It opens what the other readers of the field open: EDF+D/BDF+D (samples in record order, each record's
// onset from its time-keeping TAL), files never closed or cut off inside their data (the whole records),
// damaged TALs (skipped), annotation signals with prefilter text, and the damaged header fields MNE accepts
// (lastError() names the first); samples outside the declared digital range are scaled like any other.
class EDFReader : public QObject
{
    Q_OBJECT
public:
    EDFReader();
    explicit EDFReader(const QString& path, QObject* parent = nullptr);
    ~EDFReader() override;

    void setPath(const QString& path) { this->path = path; }
    bool open();
    // Starts open() on a worker thread, for a caller with work of its own to do meanwhile (the record page makes
    // its widgets while the annotation list is read). Nothing may use the reader until the caller's open(),
    // which waits for the worker, or opens the file itself where no worker has taken it up yet.
    void openAhead();
    // Opens the file for its samples alone: its annotations are not read and the list stays empty, for a copy
    // whose annotations the reader of its record gives (reading them would read a file of short records whole).
    bool openForSamples();
    bool close();
    bool isFileOpened() const { return opened; }
    // Why the last open failed, naming the field, its byte offset and the value found; after a success, the
    // first damaged header field that was accepted, or empty.
    QString lastError() const { return m_lastError; }
    // Onset of data record `record` from the file start in 100 ns units: from its time-keeping TAL in an
    // EDF+D/BDF+D file, record x record duration otherwise; -1 when not open or out of range.
    long long recordOnset(long long record) const;
    // The data records the header declares (-1 or 0 for a recording never closed, which declares none). A file
    // cut short (a copy or download that stopped, a disk that filled) holds fewer whole ones, which are read:
    // heldRecords().
    long long declaredRecords() const;
    long long heldRecords() const;
    bool isCutShort() const { return opened && declaredRecords() > 0 && heldRecords() < declaredRecords(); }
    PatientInfo patientInfo() const { return patient; }
    edf_hdr_struct edfHeader() const;
    QSharedPointer<Montage> getFileMontage() const { return montage; }
    QList<QString> getChannelNames() const;
    QString getChannelName(int i) const;

    QList<float> getChannelDataFloat(unsigned int channel, long long start, long long count);
    QList<double> getChannelData(unsigned int channel, long long start, long long count);
    int getChannelBuffData(unsigned int channel, long long start, long long count, double* destination);
    int getBuffData(unsigned int start, long long count, double* destination);
    QMap<long long, QString> getAnnotations() const;
    void getAnnotationList(QList<edf_annotation_struct>& list) const;

    // Each signal on its own time base: its rate and its samples (the reads above count in them).
    double channelRate(int channel) const;
    qint64 channelSamples(int channel) const;
    // One rate for every signal and records that follow each other without a gap: the record as it is read.
    bool isUniform() const { return m_uniform; }
    // The record on one time axis, as it is shown, exported and analysed: every signal at the highest of their
    // rates, each data record at its onset. For a uniform record these are samplingRate, samplesPerChannel and
    // durationSeconds.
    double timelineRate() const { return m_timelineRate; }
    qint64 timelineSamples() const { return m_timelineSamples; }
    // In whole seconds, as durationSeconds.
    double timelineSeconds() const { return m_timelineSeconds; }
    // Samples `start` .. `start + count` of a channel on an axis at `rate` samples per second (0: timelineRate):
    // the signal's own samples where the axis meets them, else interpolated between them; times no data record
    // covers, and times past the end, get `gap`.
    QList<float> getTimelineDataFloat(unsigned int channel, long long start, long long count, double rate = 0,
                                      SignalInterpolation::Kind kind = SignalInterpolation::Bicubic, float gap = 0);
    QList<double> getTimelineData(unsigned int channel, long long start, long long count, double rate = 0,
                                  SignalInterpolation::Kind kind = SignalInterpolation::Bicubic, double gap = 0);
    // Reads the data records of `seconds` from `startSeconds` on whole, at once, for the reads of every channel
    // there that follow; a discontinuous record reads as before.
    void readAhead(double startSeconds, double seconds);
    // Axis samples at `rate` (0: timelineRate) up to the end of the last record.
    qint64 timelineSamplesAt(double rate) const;
    // The stretches no data record covers, in seconds from the start, in time order.
    QList<std::pair<double, double>> gaps() const;
    // Whether a data record covers any of axis samples `start` .. `start + count` at `rate` (0: timelineRate),
    // so that getTimelineData gives more than gaps there.
    bool timelineHoldsData(long long start, long long count, double rate = 0) const;

    QString infoShort() const;
    QString infoFull() const;
    static QString timeToText(double seconds, bool withMilliseconds);
    static EDFInfo fileInfo(const QString& path);

    QSharedPointer<Montage> montage;
    QDateTime startDateTime;
    qint32 channelCount = 0;
    float samplingRate = 0;
    QString physicalDimension;
    QList<edf_annotation_struct> annotations;
    QString path;
    PatientInfo patient;
    qint32 handle = -1;
    double durationSeconds = 0;
    qint64 samplesPerChannel = 0;
    bool opened = false;
    QMap<QString, float> prefilters;
    // EDF+D or BDF+D: the records are not one continuous stretch of time
    bool discontinuous = false;

private:
    bool internalOpen(int annotationMode, edflib::ReadShare* share = nullptr);
    QString openProblem(int code, const QString& detail) const;
    void fillPatient();
    void parsePrefilters();
    void buildMontage();
    template <typename T>
    QList<T> getChannelDataTemplate(unsigned int channel, long long start, long long count);
    bool readInto(unsigned int channel, long long start, long long count, double* destination);
    void buildTimeline();
    template <typename T>
    QList<T> getTimelineTemplate(unsigned int channel, long long start, long long count, double rate,
                                 SignalInterpolation::Kind kind, T gap);

    // Records that follow each other without a gap: onset in 100 ns units, first record, number of records.
    struct Run
    {
        long long onset = 0;
        long long first = 0;
        long long records = 0;
    };
    QList<Run> m_runs;
    bool m_uniform = true;
    double m_timelineRate = 0;
    qint64 m_timelineSamples = 0;
    double m_timelineSeconds = 0;

    // waits for an open begun by openAhead()
    void settleOpenAhead();
    struct OpenAhead;
    std::shared_ptr<OpenAhead> m_openAhead;

    std::unique_ptr<edf_hdr_struct> header;
    QString m_lastError;
    // A report may read a shared reader on a thread of its own while the views read it on the GUI thread.
    QMutex m_readLock;
};
