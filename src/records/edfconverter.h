#pragma once

#include "records/edflib.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>

class BinaryFileBuffer;

// Offline transformations of record files through the EDF library: a new channel list, time
// periods cut out, a new annotation list, a record built from text files, and a crop with channel
// selection. Every result is written beside its destination and renamed into place, so a failed
// operation leaves the user's files as they were; failures leave a text in getErrorStr().
class EDFConverter : public QObject
{
    Q_OBJECT
public:
    // One output signal of a channel reformat: the caller gives name and newName.
    struct ChannelInfo
    {
        QString name;
        QString newName;
        qint32 sourceIndex = -1;
        qint32 outputIndex = -1;
        edf_signal_info parameters {};
    };

    explicit EDFConverter(QObject* parent = nullptr);
    ~EDFConverter() override;

    // Folder of the channel buffers; the system's temporary folder unless set.
    void setTempPath(const QString& folder);
    QString tempPath() const { return m_tempFolder; }
    QString getErrorStr() const { return m_error; }

    bool readFile(const QString& path, edf_hdr_struct& header);
    // A BDF+ file when the path ends in ".bdf", EDF+ otherwise; negative on failure.
    int openWriteOnlyFile(const QString& path, const edf_hdr_struct& header, int signalCount, int shift);
    bool isPathExist(const QString& path);

    bool reformatChannels(const QString& source, const QString& destination, QList<ChannelInfo> channels);
    // Writes the destination without the samples of the periods (start and end in seconds).
    bool crop(const QString& source, const QString& destination, const QList<QPair<double, double>>& periods);
    bool cropNewAnnotation(const QString& source, const QString& destination,
                           const QList<edf_annotation_struct>& annotations);
    // One channel per ".txt" file of the folder, in name order.
    bool fromText(const QString& folder, const QString& destination, int rate, const QString& removeText);
    bool writeAllData(int handle, const QList<BinaryFileBuffer*>& buffers, int n, int first, int end, bool remove);

    // The range [start, end) seconds of a record (a negative end: to its end) without the named
    // channels, with its patient data and the annotations of the range; an existing destination is
    // replaced only once the new file is complete.
    static bool cropEDF(const QString& source, const QString& destination, double start, double end,
                        const QList<QString>& removeChannels);

signals:
    void started(QString operationCode, QString operationDescription);
    void progressMessage(QString message);
    void progress(double percent);
    void finishedFile(QString filename);
    void finished();

private:
    bool fail(const QString& text);
    // digital: the buffers hold digital values, written as they are; fills stand past a buffer's end
    bool writeBuffers(int handle, const QList<BinaryFileBuffer*>& buffers, const QList<int>& perRecord,
                      const QList<double>& fills, int first, int end, bool remove, bool digital);
    bool copySignal(int handle, int index, const edf_signal_info& signal, const QByteArray& label, bool bdf,
                    bool* sameDigital);
    bool copyRecordDuration(int handle, const edf_hdr_struct& header);
    bool bufferSignals(int source, const edf_hdr_struct& header, const QString& folder,
                       const QList<QPair<double, double>>& periods, bool digital,
                       QList<BinaryFileBuffer*>& buffers);

    QString m_tempFolder;
    QString m_error;
};

Q_DECLARE_METATYPE(EDFConverter*)
