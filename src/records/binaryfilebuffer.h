#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// One temporary file of double values (8 bytes each, big-endian, no header; value i at byte 8 * i),
// so that a converter holds at most one channel in memory. Values are written first, read afterwards.
class BinaryFileBuffer
{
public:
    explicit BinaryFileBuffer(const QString& path);
    ~BinaryFileBuffer();
    BinaryFileBuffer(const BinaryFileBuffer&) = delete;
    BinaryFileBuffer& operator=(const BinaryFileBuffer&) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    // False once a write did not reach the file.
    bool isGood() const { return m_good; }
    void write(double value);
    // 0.0 for an index outside the values written.
    double read(int index);
    // Reads count values from index into out, with fill past the values written; false on a read error.
    bool readBlock(qint64 index, int count, double* out, double fill = 0.0);
    qint32 getCount() const { return m_count; }
    QString path() const { return m_path; }
    void removeFile();

private:
    bool flushPending();

    qint32 m_count = 0;
    QFile m_file;
    QString m_path;
    QByteArray m_pending;
    bool m_good = true;
};
