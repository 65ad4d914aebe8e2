#include "records/edfwriter.h"

#include "records/amplifierchannel.h"
#include "records/edflib.h"
#include "records/montage.h"

#include "dsp/brantelcommon.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {
qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

// The first max bytes of a UTF-8 text, never splitting a character.
QByteArray utf8Cut(const QString& text, int max)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= max)
        return bytes;
    int n = max;
    while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80)
        n--;
    return bytes.left(n);
}
} // namespace

ChannelDim::ChannelDim(QString label, QMap<QString, float> prefilter, QString unit, double, double)
    : label(std::move(label))
    , unit(std::move(unit))
    , prefilter(std::move(prefilter))
{
}

EDFWriter::EDFWriter() = default;

EDFWriter::EDFWriter(const QString& path, QList<QString> labels, int samplingRate, QMap<QString, float> prefilter,
                     QList<double> ranges)
    : m_path(path)
    , m_samplesPerRecord(samplingRate)
{
    for (const QString& label : labels)
        m_channels << ChannelDim(label, prefilter, "uV");
    m_channelCount = int(m_channels.size());
    if (!ranges.isEmpty())
        setChannelPhysicalDimensions(ranges);
    initFromChannels();
}

EDFWriter::EDFWriter(const QString& path, QList<ChannelDim> channels, int samplingRate)
    : m_path(path)
    , m_samplesPerRecord(samplingRate)
    , m_channels(std::move(channels))
{
    initFromChannels();
}

EDFWriter::~EDFWriter() = default;

bool EDFWriter::isFilenameBDF(const QString& path) { return path.endsWith(".bdf", Qt::CaseInsensitive); }

QByteArray EDFWriter::prefilterHeader(const QMap<QString, float>& prefilter)
{
    if (prefilter.isEmpty())
        return "0";
    QString text;
    for (auto it = prefilter.constBegin(); it != prefilter.constEnd(); ++it)
        text += it.key() + ":" + QString::number(double(it.value()), 'f', 1) + "Hz ";
    return text.toLatin1();
}

void EDFWriter::setChannelPhysicalDimensions(const QList<double>& ranges)
{
    QList<std::pair<double, double>> pairs;
    for (double v : ranges)
        pairs.append({-v, v});
    setChannelPhysicalDimensions(pairs);
}

void EDFWriter::setChannelPhysicalDimensions(const QList<std::pair<double, double>>& ranges)
{
    for (int i = 0; i < m_channels.size() && i < ranges.size(); i++) {
        m_channels[i].physicalMinimum = ranges[i].first;
        m_channels[i].physicalMaximum = ranges[i].second;
    }
}

void EDFWriter::setChannelLabels(const QList<QString>& labels) { m_labels = labels; }

void EDFWriter::setChannelLabels(QSharedPointer<Montage> montage)
{
    m_labels.clear();
    if (!montage)
        return;
    for (int i = 0; i < montage->size(); i++)
        m_labels << (*montage)[i]->getName();
}

void EDFWriter::setInternalBuffSize(int samplesPerChannel, unsigned int channelCount)
{
    m_channelCount = int(channelCount);
    m_buffer.resize(qsizetype(samplesPerChannel) * channelCount);
}

void EDFWriter::initFromChannels()
{
    m_bdf = isFilenameBDF(m_path);
    m_channelCount = int(m_channels.size());
    m_labels.clear();
    for (const ChannelDim& c : m_channels)
        m_labels << c.label;
    m_buffer = QList<double>(qsizetype(m_channelCount) * qMax(0, m_samplesPerRecord), 0.0);
    open();
}

bool EDFWriter::open()
{
    if (m_fileOpen)
        return true;
    // the record buffer holds one second per channel; a rate below 1 Hz has no record to fill
    if (m_samplesPerRecord < 1)
        return false;
    const QFileInfo info(m_path);
    if (!BrantelCommon::CreateDirIfNotExists(info.absolutePath()))
        return false;
    {
        QFile probe(m_path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            return false;
    }
    m_startTime = now();
    m_handle = edfopen_file_writeonly(m_path.toLocal8Bit().constData(),
                                      m_bdf ? EDFLIB_FILETYPE_BDFPLUS : EDFLIB_FILETYPE_EDFPLUS, m_channelCount);
    if (m_handle < 0)
        return false;
    if (edf_set_number_of_annotation_signals(m_handle, 2) != 0) {
        edfclose_file(m_handle);
        m_handle = -1;
        return false;
    }
    m_fileOpen = true;
    initCurrentFile();
    emit recordStarted(m_path);
    return true;
}

void EDFWriter::initCurrentFile()
{
    for (int i = 0; i < m_channelCount; i++) {
        const ChannelDim& c = m_channels[i];
        edf_set_label(m_handle, i, utf8Cut(c.label, 15).constData());
        edf_set_prefilter(m_handle, i, prefilterHeader(c.prefilter).constData());
        edf_set_physical_dimension(m_handle, i, c.unit.toUtf8().constData());
        double minimum = c.physicalMinimum;
        double maximum = c.physicalMaximum;
        if (m_bdf) {
            minimum = qMin(-65536.0, minimum);
            maximum = qMax(65535.0, maximum);
        }
        edf_set_physical_minimum(m_handle, i, minimum);
        edf_set_physical_maximum(m_handle, i, maximum);
        edf_set_digital_minimum(m_handle, i, -32768);
        edf_set_digital_maximum(m_handle, i, 32767);
        edf_set_samplefrequency(m_handle, i, m_samplesPerRecord);
    }
}

void EDFWriter::setPatientInfo(PatientInfo& patient)
{
    m_patient = patient;
    if (m_fileOpen)
        writePatientInfo();
}

void EDFWriter::writePatientInfo()
{
    const PatientInfo& p = m_patient;
    edf_set_equipment(m_handle, p.equipment.toLocal8Bit().constData());
    edf_set_startdatetime(m_handle, p.year, p.month, p.day, p.hour, p.minute, p.second);
    edf_set_patientname(m_handle, p.name.toLocal8Bit().constData());
    edf_set_patientcode(m_handle, p.code.toLocal8Bit().constData());
    edf_set_patient_additional(m_handle, p.additional.toLocal8Bit().constData());
    edf_set_birthdate(m_handle, p.birthYear, p.birthMonth, p.birthDay);
    edf_set_sex(m_handle, p.gender);
    edf_set_recording_additional(m_handle, p.recordingAdditional.toLocal8Bit().constData());
    edf_set_admincode(m_handle, p.adminCode.toLocal8Bit().constData());
}

void EDFWriter::writeData(const QList<QList<float>>& data)
{
    if (data.size() != m_channelCount) {
        qDebug() << "EDFWriter: Wrong number of channels provided -" << data.size() << ", should be"
                 << m_channelCount;
        return;
    }
    if (data.isEmpty())
        return;
    const qsizetype n = data[0].size();
    for (int i = 0; i < data.size(); i++) {
        if (data[i].size() != n) {
            qDebug() << "EDFWriter: non homogenous data on channel" << i << ", it has length" << data[i].size()
                     << ", should be" << n;
            return;
        }
    }
    QList<float> all;
    all.reserve(n * data.size());
    for (const QList<float>& channel : data)
        all += channel;
    writeData(int(n), all.constData());
}

void EDFWriter::writeData(const QList<float>& data)
{
    if (m_channelCount <= 0)
        return;
    writeData(int(data.size() / m_channelCount), data.constData());
}

void EDFWriter::writeData(int n, const float* samples)
{
    const int r = m_samplesPerRecord;
    if (n <= 0 || !samples || r <= 0 || m_buffer.size() < qsizetype(m_channelCount) * r)
        return;
    // a block may span several records: fill and write as many as it completes
    int taken = 0;
    while (taken < n) {
        const int d = qMin(r - m_fill, n - taken);
        for (int i = 0; i < m_channelCount; i++) {
            double* block = m_buffer.data() + qsizetype(i) * r + m_fill;
            const float* src = samples + qsizetype(i) * n + taken;
            for (int j = 0; j < d; j++)
                block[j] = -double(src[j]);
        }
        m_fill += d;
        taken += d;
        if (m_fill == r) {
            m_durationSeconds++;
            emit recordDurationChanged(m_durationSeconds);
            writeRecord();
            m_fill = 0;
        }
    }
}

int EDFWriter::fillOutPutBuffer(int step, const float* values, int count, int index)
{
    const int r = m_samplesPerRecord;
    if (!values || r <= 0)
        return m_channelCount;
    count = qMin(count, r - m_fill);
    for (int i = 0; i < m_channelCount; i++) {
        double* block = m_buffer.data() + qsizetype(i) * r + m_fill;
        for (int j = 0; j < count; j++)
            block[j] = -double(values[index + qsizetype(i) * step + j]);
    }
    return m_channelCount;
}

void EDFWriter::writeRecord()
{
    for (int i = 0; i < m_channelCount; i++)
        edfwrite_physical_samples(m_handle, m_buffer.data() + qsizetype(i) * m_samplesPerRecord);
}

void EDFWriter::completeRecord()
{
    const int r = m_samplesPerRecord;
    if (r <= 0 || m_buffer.size() < qsizetype(m_channelCount) * r)
        return;
    for (int i = 0; i < m_channelCount; i++)
        for (int j = m_fill; j < r; j++)
            m_buffer[qsizetype(i) * r + j] = 0.0;
    writeRecord();
}

qint64 EDFWriter::recordedTime() const { return now() + m_pauseShift - m_startTime; }

int EDFWriter::addAnnotation(const QString& text, int onset, int duration)
{
    const qint64 at = onset < 0 ? recordedTime() : onset;
    const qint64 length = duration < 0 ? 0 : duration;
    const QByteArray bytes = text.toUtf8();
    const int result = edfwrite_annotation_utf8(m_handle, at * 10, length * 10, bytes.constData());
    return result == 0 ? int(at) : -1;
}

QPair<bool, qint64> EDFWriter::addAnnotationR(const QString& text)
{
    if (m_startTime == 0)
        return {false, 0};
    m_lastOnset = recordedTime();
    const QByteArray bytes = text.toLocal8Bit();
    const bool accepted = edfwrite_annotation_utf8(m_handle, m_lastOnset * 10, 1, bytes.constData()) == 0;
    return {accepted, m_lastOnset};
}

void EDFWriter::pauseRecord() { m_pauseShift += now() - m_startTime; }

void EDFWriter::continueRecord() { m_startTime = now(); }

void EDFWriter::writeRemainderToFile() { completeRecord(); }

void EDFWriter::clearShift()
{
    completeRecord();
    m_fill = 0;
    m_durationSeconds = 0;
}

bool EDFWriter::close(bool flush)
{
    // only a record that holds samples is written: a flat second of zeros is not signal
    if (flush && m_fill > 0)
        completeRecord();
    m_fill = 0;
    m_fileOpen = false;
    const int result = edfclose_file(m_handle);
    m_handle = -1;
    emit recordStopped(m_path);
    return result == 0;
}
