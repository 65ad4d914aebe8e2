/*
 * Starts, pauses and stops a recording and keeps its log. startRecord() opens the filtered EDF
 * writer first, since there is no record without it, then the optional writers, and only then sets
 * m_recording. That flag steers addLogItem(): during a recording lines go to the log file,
 * otherwise they wait in m_pendingLog, from which the next start takes the recent ones. The files
 * share the base name m_recordBase and differ by suffix. stopRecord() closes the writers and
 * announces the result with recordStopped.
 */
#include "classifier/brantelcore.h"

#include "classifier/classifierlog.h"

#include "core/fileutilities.h"
#include "core/globalconsole.h"
#include "core/texthelper.h"
#include "devices/abstractdevice.h"
#include "dsp/brantelcommon.h"
#include "dsp/custombcialgorithm.h"
#include "records/ardwriter.h"
#include "records/edfwriter.h"
#include "records/textdatafile.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Pending events within this distance of a start belong to that record.
constexpr qint64 kPendingWindowMs = 4999;
// Written by addAnnotation() and matched in startRecord(), where only pending items with this key
// also become EDF annotations.
const QString kAnnotationKey = QStringLiteral("Annotation");

QString withoutEdfSuffix(const QString& path)
{
    return path.endsWith(QLatin1String(".edf"), Qt::CaseInsensitive) ? path.chopped(4) : path;
}

} // namespace

// A null context switches the filler off, since startRecord() calls it only when both are set.
void BrantelCore::setPatientInfoFiller(const QObject* context, PatientInfoFiller filler)
{
    m_patientContext = context;
    m_patientFiller = std::move(filler);
}

void BrantelCore::setARDHeadersFiller(const QObject* context, ARDHeadersFiller filler)
{
    m_headersContext = context;
    m_headersFiller = std::move(filler);
}

void BrantelCore::setARDValuesFiller(const QObject* context, ARDValuesFiller filler)
{
    m_valuesContext = context;
    m_valuesFiller = std::move(filler);
}

QString BrantelCore::startRecordWithMedia(QString path, bool, bool, bool withExtras)
{
    return startRecord(path, withExtras);
}

// Returns the EDF path, or an empty string if no record was started. An unusable rate or an EDF
// file that does not open prevents the start; an optional format that fails is merely dropped.
QString BrantelCore::startRecord(QString path, bool withExtras)
{
    // A running record is closed first, even if the checks below then refuse the new one.
    stopRecord();
    m_paused = false;
    // Written as a negation so that a NaN rate is refused along with zero and negative ones.
    if (!(currentDeviceFrequency > 0))
        return QString();
    // EDF declares a whole number of samples per one-second record: a rate between two whole numbers would put
    // every later second of the file at the wrong time.
    const double rate = std::round(double(currentDeviceFrequency));
    // Tolerates float noise: 250.0005 is 0.0005 away from 250 and passes, while 250.5 rounds to
    // 251 and is refused.
    if (std::abs(double(currentDeviceFrequency) - rate) > 1e-3) {
        GlobalConsole::writeLine(tr("No record started: the device's rate of %1 Hz is not a whole number of hertz, "
                                    "which an EDF record cannot keep in time")
                                     .arg(double(currentDeviceFrequency)),
                                 m_clock->now());
        return QString();
    }
    const QDateTime now = m_clock->now();
    if (!path.isEmpty())
        FileUtilities::createIfNotExists(QFileInfo(path).absolutePath());
    else
        path = m_dataFolder + BrantelCommon::dateTimeFileString(now, true);
    const QString base = withoutEdfSuffix(path);
    m_recordBase = base;
    m_addedFiles.clear();

    const QList<QString> names = getCurrentMontageChannelNames();
    QMap<QString, float> prefilter;
    if (m_hpf > 0)
        prefilter.insert(QStringLiteral("HP"), m_hpf);
    if (m_lpf > 0)
        prefilter.insert(QStringLiteral("LP"), m_lpf);
    if (m_bsf > 0)
        prefilter.insert(QStringLiteral("BS"), m_bsf);
    if (m_bsf2 > 0)
        prefilter.insert(QStringLiteral("BS2"), m_bsf2);
    auto* filtered = new EDFWriter(base + QStringLiteral(".edf"), names, int(rate), prefilter, {}, m_clock);
    if (!filtered->isFileOpen()) {
        // nothing would reach the disk: say so instead of reporting a record
        GlobalConsole::writeLine(tr("No record started: %1").arg(filtered->lastError()), now);
        delete filtered;
        return QString();
    }
    // Stored only once the file is open, so a non-null member means a usable writer.
    m_filteredWriter = filtered;
    m_filteredWriter->takeStartTime(m_clock->monotonicMs());
    PatientInfo patient;
    patient.equipment = activeDevice ? activeDevice->name() : QString();
    patient.setRecordDateTime(now);
    if (m_patientFiller && m_patientContext)
        m_patientFiller(patient);
    m_filteredWriter->setPatientInfo(patient);

    if (withExtras && m_recordRaw) {
        m_rawWriter = new EDFWriter(base + QStringLiteral(".raw.bdf"), names, int(rate), {}, {}, m_clock);
        if (!m_rawWriter->isFileOpen()) {
            GlobalConsole::writeLine(tr("The unfiltered record is left out: %1").arg(m_rawWriter->lastError()), now);
            // Back at null, this writer is skipped by the later pause, annotation and stop steps.
            delete m_rawWriter;
            m_rawWriter = nullptr;
        }
    }
    if (m_recordTDF) {
        QMap<QString, QVariant> header;
        // A channel "C3" with lpf 30 gives the entry "C3_LPF" with "30.00"; a repeated channel
        // name overwrites the earlier entry.
        for (const MontageChannel& channel : std::as_const(currentMontage)) {
            header.insert(channel.name + QStringLiteral("_LPF"), QString::number(channel.lpf, 'f', 2));
            header.insert(channel.name + QStringLiteral("_HPF"), QString::number(channel.hpf, 'f', 2));
            header.insert(channel.name + QStringLiteral("_BSF"), QString::number(channel.bsf, 'f', 2));
        }
        m_tdfWriter = new TextDataFile(base + QStringLiteral(".tdf"));
        if (!m_tdfWriter->openForWrite(names, double(currentDeviceFrequency), header)) {
            delete m_tdfWriter;
            m_tdfWriter = nullptr;
        }
    }
    if (withExtras && m_recordARD) {
        QStringList extras;
        for (CustomBCIAlgorithm* algorithm : std::as_const(m_algorithms))
            extras << algorithm->name();
        if (m_headersFiller && m_headersContext)
            m_headersFiller(extras);
        m_ardWriter = new ARDWriter();
        m_ardPath = base + QStringLiteral(".ard");
        if (!m_ardWriter->startRecord(m_ardPath, names, extras, true)) {
            delete m_ardWriter;
            m_ardWriter = nullptr;
            m_ardPath.clear();
        }
    }
    // Must precede logStart(), or addLogItem() would queue the start lines instead of writing them
    // to the file.
    m_recording = true;
    emit isRecordingChanged(true);
    logStart(now.toMSecsSinceEpoch());

    const qint64 start = now.toMSecsSinceEpoch();
    // Emptying the queue here keeps a later record from receiving the same items again.
    const QList<AnnotationLog> pending = std::exchange(m_pendingLog, {});
    for (const AnnotationLog& item : pending) {
        // With a start at 10000, an item at 5001 is 4999 away and kept; one at 5000 is dropped for
        // good.
        if (std::abs(item.time - start) > kPendingWindowMs)
            continue;
        addLogItem(item.text, item.key, QDateTime::fromMSecsSinceEpoch(item.time));
        // The EDF gets the event at onset 0, while the log line above keeps the item's own time.
        if (item.key == kAnnotationKey)
            m_filteredWriter->addAnnotation(TextHelper::translit(item.text), 0, -1);
    }
    const QString edf = base + QStringLiteral(".edf");
    emit recordStarted(edf);
    return edf;
}

void BrantelCore::logStart(qint64 now)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(now);
    if (activeDevice)
        addLogItem(activeDevice->name(), QStringLiteral("Device"), time);
    addLogItem(m_clock->now(), QStringLiteral("Date"), time);
    addLogItem(now, QStringLiteral("Timestamp"), time);
    addLogItem(currentDeviceFrequency, QStringLiteral("Frequency"), time);
    const QList<QString> names = getCurrentMontageChannelNames();
    addLogItem(names.join(QLatin1Char(',')), QStringLiteral("Channels"), time);
    addLogItem(int(names.size()), QStringLiteral("ChannelCount"), time);
    addLogItem(m_hpf, QStringLiteral("HPF"), time);
    addLogItem(m_lpf, QStringLiteral("LPF"), time);
    addLogItem(m_bsf, QStringLiteral("BSF"), time);
    addLogItem(m_bsf2, QStringLiteral("BSF2"), time);
}

// Returns the same list that recordStopped carries, or an empty one when nothing is being
// recorded, which lets startRecord() call it unconditionally.
QStringList BrantelCore::stopRecord()
{
    m_recordDuration = 0;
    if (!m_recording)
        return {};
    // Logged while m_recording is still true, or the line would land in the queue for the next
    // record.
    addLogItem(QString(), QStringLiteral("StopRecord"));
    QStringList files;
    float duration = 0;
    if (m_filteredWriter) {
        files << m_filteredWriter->path();
        // The file is closed before its duration is read, and both must happen before the writer
        // is deleted.
        m_filteredWriter->close(true);
        duration = m_filteredWriter->getDurationSeconds();
        delete m_filteredWriter;
        m_filteredWriter = nullptr;
    }
    if (m_rawWriter) {
        files << m_rawWriter->path();
        m_rawWriter->close(true);
        delete m_rawWriter;
        m_rawWriter = nullptr;
    }
    if (m_tdfWriter) {
        m_tdfWriter->close();
        delete m_tdfWriter;
        m_tdfWriter = nullptr;
    }
    const QString log = m_recordBase + QStringLiteral(".log");
    if (QFile::exists(log))
        files << log;
    m_recording = false;
    emit isRecordingChanged(false);
    if (m_ardWriter) {
        m_ardWriter->stopRecord();
        files << m_ardPath;
        m_ardWriter->deleteLater();
        m_ardWriter = nullptr;
    }
    files << m_addedFiles;
    // Sent after the writers are closed, so receivers can open the listed files.
    emit recordStopped(files, duration);
    m_paused = false;
    return files;
}

bool BrantelCore::pauseRecord()
{
    // Refusing a second pause keeps m_pauseStart at the first one, so the length covers the whole
    // pause.
    if (!m_recording || m_paused)
        return false;
    if (m_filteredWriter)
        m_filteredWriter->pauseRecord();
    if (m_rawWriter)
        m_rawWriter->pauseRecord();
    m_pauseStart = m_clock->monotonicMs();
    addLogItem(QString(), QStringLiteral("RECORD_PAUSE"));
    m_paused = true;
    emit recordPaused();
    return true;
}

bool BrantelCore::continueRecord(QString label)
{
    if (!m_recording || !m_paused)
        return false;
    m_paused = false;
    // Paused at 12000 and continued at 15400 gives 3400 ms, written as "3.4s".
    const QString length =
        QString::number(double(m_clock->monotonicMs() - m_pauseStart) / 1000.0, 'f', 1) + QLatin1Char('s');
    if (label.isEmpty())
        label = QStringLiteral("PAUSED");
    addLogItem(length, label);
    addLogItem(QString(), QStringLiteral("RECORD_CONTINUE"));
    if (m_filteredWriter)
        m_filteredWriter->continueRecord();
    if (m_rawWriter)
        m_rawWriter->continueRecord();
    // Added once the writers have resumed; with the default label the text reads "PAUSED 3.4s".
    addAnnotation(label + QLatin1Char(' ') + length, -1, -1);
    emit recordContinued();
    return true;
}

// Logs the text even without a writer: outside a recording it is queued, and startRecord() may
// still place it in the EDF. The writers get the transliterated text, while the log and
// newAnnotation keep the original.
int BrantelCore::addAnnotation(QString text, int onsetMs, int durationMs)
{
    addLogItem(text, kAnnotationKey);
    const QString stored = TextHelper::translit(text);
    if (m_filteredWriter) {
        const int onset = m_filteredWriter->addAnnotation(stored, onsetMs, durationMs);
        // The signal carries the onset the writer returned, not the requested one; a negative
        // value means the annotation was not stored.
        if (onset >= 0)
            emit newAnnotation(text, onset);
        else
            GlobalConsole::writeLine(tr("The annotation is not in the record: %1").arg(m_filteredWriter->lastError()),
                                     m_clock->now());
    }
    if (m_rawWriter)
        m_rawWriter->addAnnotation(stored, onsetMs, durationMs);
    return -1;
}

// Opens and closes the log for each line, so nothing stays buffered between calls.
bool BrantelCore::appendLogLine(qint64 time, const QString& key, const QString& value)
{
    const QString line = QString::number(time) + QLatin1Char('\t') + key + QLatin1Char('\t') + value;
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    QFile file(m_recordBase + QStringLiteral(".log"));
    // Counts bytes, not characters, because UTF-8 may need several per character; a partial write
    // is a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size())
        return false;
    GlobalConsole::writeLine(line, m_clock->now());
    return true;
}

// Returns true only if the line reached the log file. A failed write is reported but not queued,
// whereas an item arriving outside a recording is queued and still answered with false.
bool BrantelCore::addLogItem(QVariant value, QString key, QDateTime time)
{
    const qint64 at = (time.isValid() ? time : m_clock->now()).toMSecsSinceEpoch();
    const QString text = value.toString();
    if (m_recording && !m_recordBase.isEmpty()) {
        if (appendLogLine(at, key, text))
            return true;
    } else {
        AnnotationLog item;
        item.time = m_clock->wallMs();
        item.text = text;
        item.key = key;
        item.annotation = key == kAnnotationKey;
        m_pendingLog << item;
    }
    GlobalConsole::writeLine(QStringLiteral("Unable to put log: REC - ") + (m_recording ? QStringLiteral("true")
                                                                                        : QStringLiteral("false"))
                                 + QStringLiteral(", FILE: ") + m_recordBase,
                             m_clock->now());
    return false;
}

// Depends on the base name rather than on m_recording, and replaces an existing file of the same
// name.
bool BrantelCore::addFileToRecord(QString suffix, QByteArray data)
{
    if (m_recordBase.isEmpty())
        return false;
    const QString path = m_recordBase + QLatin1Char('.') + suffix;
    QFile file(path);
    // a file that could not be written whole is neither reported nor listed with the record
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush()) {
        GlobalConsole::writeLine(tr("%1 could not be written: %2").arg(path, file.errorString()), m_clock->now());
        return false;
    }
    m_addedFiles << path;
    return true;
}

// Changes the flag and tells listeners without opening or closing a writer; addLogItem() follows
// the new value at once.
void BrantelCore::setIsRecording(bool recording)
{
    m_recording = recording;
    emit isRecordingChanged(recording);
}
