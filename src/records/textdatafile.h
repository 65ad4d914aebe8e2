#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QFile;

inline const QString TDF_SEPARATOR = QStringLiteral(";");
inline const QString TDF_FREQUENCY = QStringLiteral("Frequency");
inline const QString TDF_SAMPLES = QStringLiteral("Samples");
inline const QString TDF_NEW_LINE = QStringLiteral("\r\n");

// The ".tdf" text table of multichannel samples: a header line (frequency, sample count, extra
// keys), a line of channel names and one line per sample instant, every value stored negated.
// One object either writes or reads.
class TextDataFile
{
public:
    explicit TextDataFile(const QString& path);
    ~TextDataFile();
    TextDataFile(const TextDataFile&) = delete;
    TextDataFile& operator=(const TextDataFile&) = delete;

    bool openForWrite(const QList<QString>& channelNames, double frequency, const QMap<QString, QVariant>& extra = {});
    bool writeLn(const QString& line);
    bool writeSamples(const QList<float>& values);
    bool writeMultiSamples(const QList<QList<float>>& block);
    // Rewrites the header's sample count and closes; false when the file could not be written.
    bool close();

    // Reads the whole file; false, with errorString(), for a file that is no table of samples or whose
    // channels and rows could not fit in its size.
    bool openForRead();
    QString errorString() const { return m_error; }
    QList<QList<float>> readChannelWise(int first, int end, double scale);
    QList<float> readChannel(int index, int first, int end);
    QList<float> readChannel(const QString& name, int first, int end);

    QList<QString> channels() const { return m_channels; }
    double frequency() const { return m_frequency; }
    qint32 sampleCount() const { return m_sampleCount; }
    qint32 precision() const { return m_precision; }
    void setPrecision(int decimals);
    QString path() const { return m_path; }
    // Rows read by openForRead.
    qint32 dataRowCount() const { return m_rows; }

private:
    bool writeBytes(const QByteArray& bytes);
    void appendValue(QByteArray& line, float value) const;
    QList<float> column(size_t channel, int first, int end, double scale) const;

    double m_frequency = 0.0;
    qint32 m_precision = 2;
    qint32 m_sampleCount = 0;
    QList<QString> m_channels;
    QString m_path;
    std::unique_ptr<QFile> m_device;
    bool m_writeFailed = false;
    QString m_error;
    // After openForRead: the values of every data row, channel by channel (cells as stored).
    std::vector<std::vector<float>> m_columns;
    qint32 m_rows = 0;
};
