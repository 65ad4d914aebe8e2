/*
 * Stores doubles in a file through a memory buffer, so that single writes stay cheap. write counts
 * a value at once, though its bytes may still be pending; readBlock therefore flushes before it
 * reads.
 */
#include "records/binaryfilebuffer.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {
// 65536 bytes, or 8192 values, are gathered before a write.
constexpr qsizetype pendingLimit = 1 << 16;
}

BinaryFileBuffer::BinaryFileBuffer(const QString& path)
    : m_file(path)
    , m_path(path)
{
    m_good = m_file.open(QIODevice::ReadWrite | QIODevice::Truncate);
}

BinaryFileBuffer::~BinaryFileBuffer()
{
    flushPending();
    m_file.close();
}

bool BinaryFileBuffer::flushPending()
{
    if (m_pending.isEmpty())
        return true;
    // always after the last value, also when reads moved the position
    const qint64 at = qint64(m_count) * 8 - m_pending.size();
    // With 10 values counted and 3 of them pending, the position is 80 - 24 = 56, the byte of
    // value 7. One failure leaves m_good false for good.
    if (!m_file.isOpen() || !m_file.seek(at) || m_file.write(m_pending) != m_pending.size())
        m_good = false;
    m_pending.clear();
    return m_good;
}

void BinaryFileBuffer::write(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    const quint64 big = qToBigEndian(bits);
    m_pending.append(reinterpret_cast<const char*>(&big), sizeof(big));
    m_count++;
    if (m_pending.size() >= pendingLimit)
        flushPending();
}

double BinaryFileBuffer::read(int index)
{
    double value = 0.0;
    if (index < 0 || index >= m_count)
        return value;
    readBlock(index, 1, &value);
    return value;
}

bool BinaryFileBuffer::readBlock(qint64 index, int count, double* out, double fill)
{
    if (count <= 0)
        return true;
    std::fill(out, out + count, fill);
    if (index < 0 || index >= m_count)
        return true;
    if (!flushPending())
        return false;
    // With 10 values, 5 asked from index 8 give 2 from the file and 3 of fill.
    const int available = int(qMin<qint64>(count, m_count - index));
    const qint64 bytes = qint64(available) * 8;
    if (!m_file.seek(index * 8) || m_file.read(reinterpret_cast<char*>(out), bytes) != bytes)
        return false;
    // Swapped as integers through memcpy, since bytes in file order are not yet a valid double.
    for (int i = 0; i < available; i++) {
        quint64 bits = 0;
        std::memcpy(&bits, out + i, sizeof(bits));
        bits = qFromBigEndian(bits);
        std::memcpy(out + i, &bits, sizeof(bits));
    }
    return true;
}

void BinaryFileBuffer::removeFile()
{
    // Dropped first, so the destructor has nothing left to write to the removed file.
    m_pending.clear();
    m_file.close();
    QFile::remove(m_path);
}
