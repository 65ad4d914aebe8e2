#pragma once

#include "core/clock.h"
#include "records/filesync.h"
#include "records/patientinfo.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSharedPointer>
#include <QString>

#include <limits>
#include <memory>
#include <vector>
#include <utility>

class AnnotationJournal;

class Montage;

// One signal to write.
struct ChannelDim
{
    ChannelDim() = default;
    // The range arguments are kept for callers; only EDFWriter::setChannelPhysicalDimensions sets the range.
    ChannelDim(QString label, QMap<QString, float> prefilter, QString unit = "uV", double minimum = -2000,
               double maximum = 2000);

    QString label;
    double physicalMinimum = -2000;
    double physicalMaximum = 2000;
    QString unit = "uV";
    QMap<QString, float> prefilter;
};

// Writes one recording into a new EDF+ or BDF+ file in one-second data records.
// Every sample is stored negated; EDFReader negates it back. The header is on disk from the open on, and
// annotations go out with the next record written. Annotations that come faster than the records carry them
// (beyond about 30 a second) wait, and the close stores them in the records there are, widening the
// annotation signals when it must: the file lasts exactly the seconds recorded. Every annotation is in the
// file's journal (AnnotationJournal) before it is answered, so a recording cut off at any moment keeps its
// whole records on disk and every annotation beside them, for the next start to place; a close that stored
// them all removes the journal. A failed write stops the recording: recordFailed carries the reason, then
// recordStopped follows. The record and its journal are synced to the disk a second at a time on a thread of
// their own (FileSync), so a power cut loses at most about the last second. Annotation onsets run on the
// clock's monotonic count; the header starts at its wall time, to the millisecond in the first record's time
// stamp, until a patient's record time replaces it.
// The clock is not owned.
class EDFWriter : public QObject
{
    Q_OBJECT
public:
    // Longest annotation text in bytes of UTF-8; a longer one is refused, never cut.
    static constexpr int MaxAnnotationBytes = 256;
    // Why the text cannot be stored whole as one annotation that readers show (holding a NUL, which would
    // end it early in the file, empty or only blanks, or longer than MaxAnnotationBytes); empty when it can.
    // Control bytes, DEL and broken UTF-8 are stored as "." (AnnotationJournal::storedText).
    static QString annotationProblem(const QString& text);

    EDFWriter();
    EDFWriter(const QString& path, QList<QString> labels, int samplingRate,
              QMap<QString, float> prefilter = {}, QList<double> ranges = {}, Clock* clock = Clock::system());
    EDFWriter(const QString& path, QList<ChannelDim> channels, int samplingRate, Clock* clock = Clock::system());
    ~EDFWriter() override;

    static bool isFilenameBDF(const QString& path);
    static QByteArray prefilterHeader(const QMap<QString, float>& prefilter);

    void setChannelPhysicalDimensions(const QList<double>& ranges);
    void setChannelPhysicalDimensions(const QList<std::pair<double, double>>& ranges);
    void setChannelLabels(const QList<QString>& labels);
    void setChannelLabels(QSharedPointer<Montage> montage);
    void setInternalBuffSize(int samplesPerChannel, unsigned int channelCount);
    bool open();
    void setPatientInfo(PatientInfo& patient);
    void setPath(const QString& path) { m_path = path; }
    QString path() const { return m_path; }
    // Where the files go to the disk; FileSync::instance() unless a test counts the syncs. Not owned.
    void setFileSync(FileSync* sync);
    // A file that stands in only while it is viewed (a refiltered copy) is not worth the disk's time: no syncs,
    // no annotation journal, and its records go out a span at a time, all of them by the close, which also
    // finds it deleted.
    void setSynced(bool synced);
    QString getPatientName() const { return m_patient.name; }
    bool isFileOpen() const { return m_fileOpen; }
    // What went wrong last (opening, writing, an annotation refused), for the user; empty when nothing did.
    QString lastError() const { return m_lastError; }
    // Header text as the file keeps it: Latin-1 and Windows-1252 letters for the look-alike table of the
    // library, "." for what has none.
    static QByteArray headerText(const QString& text);

    void writeData(const QList<QList<float>>& data);
    void writeData(const QList<float>& data);
    void writeData(int n, const float* samples);
    // n samples of each channel, each from its own buffer
    void writeChannels(int n, const float* const* channels);
    int fillOutPutBuffer(int step, const float* values, int count, int index);
    // Returns the onset used in ms, or -1 when the annotation cannot be stored (no open file, a text longer
    // than MaxAnnotationBytes); lastError says why.
    int addAnnotation(const QString& text, int onset = -1, int duration = -1);
    QPair<bool, qint64> addAnnotationR(const QString& text);
    // On the writer's monotonic count; without a start no timed annotation is made.
    void takeStartTime(long long ms) { m_startTime = ms; }
    void resetStartTime() { m_startTime = NoStart; }
    void pauseRecord();
    void continueRecord();
    float getDurationSeconds() const { return float(m_durationSeconds); }
    // Where the record's time axis is now, in ms: what an annotation without an onset gets.
    qint64 recordedTime() const;
    void writeRemainderToFile();
    void clearShift();
    bool close(bool flush = true);

signals:
    void recordStarted(QString path);
    void recordDurationChanged(int seconds);
    void recordStopped(QString path);
    void recordFailed(QString path, QString reason);

private:
    void initFromChannels();
    void initCurrentFile();
    void writePatientInfo();
    // A start the format cannot hold (a year before 1985, say) leaves the one there is.
    void setStartDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);
    // The record buffer, or a whole record of the channels from sample `at`.
    void writeRecord(const float* const* channels = nullptr, int at = 0);
    void completeRecord();
    bool queueAnnotation(const QString& text, qint64 onsetMs, qint64 duration01ms);
    bool storeAnnotation(const QString& text, qint64 onsetUs, qint64 durationUs, const QByteArray& bytes);
    void fail(const QString& reason);
    bool writeHeader();
    // Why the record or its journal can no longer be read back (deleted while recording); empty while both are.
    QString lostFile() const;
    void closeRecordFd();
    // Syncs the record, and the journal where it stays, a last time; the error the disk gave, or 0.
    int finishSync(bool keepJournal);
    QString syncError() const;

    bool m_fileOpen = false;
    QString m_path;
    PatientInfo m_patient;
    QList<QString> m_labels;
    int m_handle = -1;
    int m_recordFd = -1;
    int m_samplesPerRecord = 0;
    int m_fill = 0;
    int m_channelCount = 0;
    int m_durationSeconds = 0;
    qint64 m_pauseShift = 0;
    static constexpr qint64 NoStart = std::numeric_limits<qint64>::min();
    qint64 m_startTime = NoStart;
    Clock* m_clock = Clock::system();
    qint64 m_lastOnset = 0;
    QList<double> m_buffer;
    // where each channel of the block being written starts
    std::vector<const float*> m_channelData;
    bool m_bdf = false;
    QList<ChannelDim> m_channels;
    QString m_lastError;
    std::unique_ptr<AnnotationJournal> m_journal;
    FileSync* m_sync = FileSync::instance();
    FileSync::Handle m_recordSync;
    FileSync::Handle m_journalSync;
    bool m_synced = true;
    FileSync::Handle syncOf(int fd, const QString& path) const;
};
