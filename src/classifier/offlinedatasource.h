#pragma once

#include "classifier/datasource.h"

class NTimer;

// The label of one file and whether it is used.
struct fileProperty
{
    int label = 0;
    bool useLabel = false;
};

// Replays recorded files (EDF or text, named by their state number) as labelled stacks, paced by a
// timer in real time or as fast as the event loop serves it. Stacks run across file boundaries and
// take the label of their last sample; the replay ends with endOfData before the stack that would
// reach the last sample.
class OfflineDataSource : public DataSource
{
    Q_OBJECT
public:
    enum FileType {
        TextFile = 0,
        EDFFile = 1
    };
    Q_ENUM(FileType)

    OfflineDataSource(QList<QString> files, int samplingRate, double stackSeconds,
                      QList<DataSource::Channel> channels, FileType type, QObject* parent = nullptr);
    OfflineDataSource(int samplingRate, double stackSeconds, FileType type, QObject* parent = nullptr);
    ~OfflineDataSource() override;

    // Keeps the paths whose file name (without extension) is a whole number, which becomes the
    // file's label, used when useLabels is not 0; count carries no meaning.
    bool setFileList(QList<QString>& files, int useLabels, int count);
    // False, changing nothing, for no files; otherwise reads them and labels them per file.
    bool setFileList(QList<QString>& files, QList<fileProperty>& properties, int count);
    // Add to the data already read; a file that cannot be opened leaves the file list.
    void GetFromEdf();
    void GetFromTxt();
    bool setLabels(QList<int>& perFile);
    bool setLabels(QList<QList<int>>& perSample);

    bool isReady() const { return m_ready; }
    int getChannelsCount() const { return m_channelCount; }
    QList<QString> files() const { return m_files; }
    QList<int> fileLengths() const { return m_fileLengths; }
    QList<QList<double>> data() const { return m_data; }

    // Nothing unless ready; restarts from the first stack.
    void sendData(bool realTime) override;

public slots:
    void Send() override;

private:
    int m_stackIndex = 0;
    int m_channelCount = 0;
    bool m_ready = false;
    FileType m_fileType;
    QList<QList<double>> m_data;
    NTimer* m_timer = nullptr;
    QList<QString> m_files;
    QList<int> m_fileLengths;
};
