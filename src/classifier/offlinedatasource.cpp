/*
 * Loads whole recordings into memory and replays them as labelled stacks driven by a timer. The
 * readers fill m_data with one row per channel, the files joined end to end, and note each file's
 * sample count in m_fileLengths. setLabels uses these lengths to build one label per sample and
 * marks the source ready, which sendData requires. From then on each timeout cuts the next stack
 * in Send, until a channel runs out and endOfData is emitted.
 */
#include "classifier/offlinedatasource.h"

#include "core/fileutilities.h"
#include "core/ntimer.h"
#include "records/edfreader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

OfflineDataSource::OfflineDataSource(QList<QString> files, int samplingRate, double stackSeconds,
                                     QList<DataSource::Channel> channels, FileType type, QObject* parent)
    : DataSource(stackSeconds, samplingRate, channels, parent)
    , m_fileType(type)
    , m_timer(new NTimer(this))
    , m_files(files)
{
    connect(m_timer, &QTimer::timeout, this, &OfflineDataSource::Send, Qt::QueuedConnection);
}

OfflineDataSource::OfflineDataSource(int samplingRate, double stackSeconds, FileType type, QObject* parent)
    : DataSource(stackSeconds, samplingRate, {}, parent)
    , m_fileType(type)
    , m_timer(new NTimer())
{
    connect(m_timer, &QTimer::timeout, this, &OfflineDataSource::Send);
}

OfflineDataSource::~OfflineDataSource()
{
    // One constructor gives the timer this object as parent and the other gives it none; deleting
    // it here covers both, as a deleted child leaves its parent's list.
    delete m_timer;
}

bool OfflineDataSource::setFileList(QList<QString>& files, int useLabels, int)
{
    QList<QString> kept;
    QList<fileProperty> properties;
    for (const QString& path : files) {
        bool ok = false;
        const int label = FileUtilities::filename(path, false).toInt(&ok);
        // The label is the file name read as an integer; a file with any other name is left out.
        // Both lists grow together, so entry i of one describes entry i of the other.
        if (!ok)
            continue;
        kept.append(path);
        properties.append({label, useLabels != 0});
    }
    return setFileList(kept, properties, 0);
}

bool OfflineDataSource::setFileList(QList<QString>& files, QList<fileProperty>& properties, int)
{
    if (files.isEmpty())
        return false;
    m_files = files;
    if (m_fileType == EDFFile)
        GetFromEdf();
    else if (m_fileType == TextFile)
        GetFromTxt();
    QList<int> perFile;
    // An entry with useLabel off makes the list shorter than the file list. setLabels then returns
    // false, although the data stays loaded.
    for (const fileProperty& property : properties)
        if (property.useLabel)
            perFile.append(property.label);
    return setLabels(perFile);
}

void OfflineDataSource::GetFromEdf()
{
    for (int i = 0; i < m_files.size();) {
        EDFReader reader(m_files[i]);
        if (!reader.open()) {
            // A file that cannot be opened is dropped so that it gets no length entry. The index
            // stays, because the next file has moved into its place.
            m_files.removeAt(i);
            continue;
        }
        // The first file read sets the number of channels, and later files are read for the same
        // number.
        if (m_data.isEmpty()) {
            m_data.resize(reader.channelCount);
            m_channelCount = reader.channelCount;
        }
        for (int c = 0; c < m_data.size(); ++c)
            m_data[c].append(reader.getChannelData(unsigned(c), 0, reader.samplesPerChannel));
        m_fileLengths.append(int(reader.samplesPerChannel));
        reader.close();
        ++i;
    }
}

void OfflineDataSource::GetFromTxt()
{
    static const QRegularExpression separators(QStringLiteral("\\t+|\\s+"));
    for (const QString& path : std::as_const(m_files)) {
        QFile file(path);
        int length = 0;
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream stream(&file);
            // The row count restarts with each file, so line n continues channel n of the files
            // before it.
            int row = 0;
            while (!stream.atEnd()) {
                const QStringList values = stream.readLine().split(separators, Qt::SkipEmptyParts);
                // A blank line is no channel: an empty row would end every replay at once.
                if (values.isEmpty())
                    continue;
                if (row >= m_data.size()) {
                    m_data.append(QList<double>());
                    m_channelCount = int(m_data.size());
                }
                for (const QString& value : values)
                    m_data[row].append(value.trimmed().toDouble());
                // The last line's count stands for the whole file, so all its lines must have the
                // same number of values.
                length = int(values.size());
                ++row;
            }
        }
        // A file that cannot be opened keeps its place with length 0, which keeps the lengths in
        // step with m_files.
        m_fileLengths.append(length);
    }
}

bool OfflineDataSource::setLabels(QList<int>& perFile)
{
    m_labels.clear();
    m_labelMode = LabelsPerFile;
    if (perFile.size() != m_files.size())
        return false;
    // Lengths 3 and 2 with the labels 1 and 0 give 1 1 1 0 0.
    for (int i = 0; i < perFile.size(); ++i)
        m_labels.append(QList<int>(m_fileLengths.value(i), perFile[i]));
    m_ready = !m_labels.isEmpty();
    return true;
}

bool OfflineDataSource::setLabels(QList<QList<int>>& perSample)
{
    m_labelMode = LabelsPerSample;
    m_labels.clear();
    if (perSample.size() != m_files.size())
        return false;
    // All sizes are checked before anything is appended, so a refused set leaves the labels empty,
    // not half filled.
    for (int i = 0; i < perSample.size(); ++i)
        if (perSample[i].size() != m_fileLengths.value(i))
            return false;
    for (const QList<int>& labels : std::as_const(perSample))
        m_labels.append(labels);
    m_ready = !m_labels.isEmpty();
    return true;
}

void OfflineDataSource::sendData(bool realTime)
{
    if (!m_ready)
        return;
    m_stackIndex = 0;
    m_timer->setInterval(realTime ? int(m_stackLength * 1000) : 1);
    m_timer->start();
}

void OfflineDataSource::Send()
{
    // Computed from the index instead of summed up, so fractions of a sample do not accumulate.
    // Stacks of 0.5 s at 250 Hz put stack 3 at samples 375 to 499.
    const qint64 start = qint64(m_stackIndex * m_stackLength * m_samplingRate);
    const qint64 end = start + qint64(m_stackLength * m_samplingRate);
    m_currentStack.clear();
    bool ended = m_data.isEmpty();
    for (const QList<double>& row : std::as_const(m_data)) {
        // The shortest channel ends the replay, and a stack goes out only if a sample follows it:
        // 500 samples in stacks of 125 give three stacks.
        if (row.size() <= end) {
            ended = true;
            break;
        }
        m_currentStack.append(row.mid(start, end - start));
    }
    if (ended) {
        // Channels before the short one may already have been added, so the partial stack is
        // discarded.
        m_currentStack.clear();
        m_timer->stop();
        m_stackIndex = 0;
        emit endOfData();
        return;
    }
    int label = 0;
    // The stack takes the label of its last sample, or -1 when there is none at that place. Modes
    // above LabelsPerFile send 0.
    if (m_labelMode <= LabelsPerFile)
        label = end > start && end - 1 < m_labels.size() ? m_labels[end - 1] : -1;
    emit receivedNewStack(m_currentStack, label);
    ++m_stackIndex;
}
