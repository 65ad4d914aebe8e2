/*
 * Holds two matrices of pairwise values with the device names, writes them to a text file while
 * recording, and works out the geometry, tint and text of the cells. startRecord writes a header
 * from the current names, and after it each setCoherency adds a line through writeData. Both walk
 * the pairs above the diagonal in the same order, which is what keeps values under their headings.
 */
#include "pipeline/coherencytable.h"

#include "core/clock.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

// Truncated toward zero, as the file and the cells show it; what is not a number shows as 0.
long long whole(double value)
{
    // NaN and infinity have no integer value, and the clamp keeps large finite ones inside long
    // long, where the conversion is defined.
    if (!std::isfinite(value))
        return 0;
    return static_cast<long long>(std::trunc(std::clamp(value, -9.0e18, 9.0e18)));
}

} // namespace

CoherencyTable::CoherencyTable()
    : m_clock(Clock::system())
{
}

// Defined here because the header only declares QFile, and unique_ptr needs the full type to
// delete it.
CoherencyTable::~CoherencyTable()
{
    stopRecord();
}

void CoherencyTable::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

void CoherencyTable::setCoherency(QList<QList<double>> a, QList<QList<double>> b)
{
    matrixA = std::move(a);
    matrixB = std::move(b);
    writeData();
}

void CoherencyTable::setCoherency(QList<QString> names, QList<QList<double>> a, QList<QList<double>> b)
{
    // The names go in first, as writeData checks the matrices against them.
    deviceNames = std::move(names);
    setCoherency(std::move(a), std::move(b));
}

bool CoherencyTable::startRecord(QString path)
{
    // A running record is closed before the path is replaced, so starting twice leaves one open
    // file.
    stopRecord();
    m_recordPath = path;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const int n = int(deviceNames.size());
    const bool pairs = n >= 2 && matrixA.size() == n;
    QByteArray head;
    for (int i = 0; i < n; ++i)
        head += ";" + QByteArray::number(i + 1) + ";" + deviceNames[i].toUtf8() + ";\r\n";
    head += "\r\n";
    head += "ms;";
    for (const char* label : {"A", "B"}) {
        for (int k = 1; pairs && k < n; ++k) {
            // Three devices give 1<->2, 1<->3 and 2<->3 for A, then the same for B.
            for (int m = k + 1; m <= n; ++m)
                head += QByteArray(label) + " " + QByteArray::number(k) + "<->" + QByteArray::number(m) + ";";
        }
    }
    head += "\r\n";
    if (file->write(head) != head.size() || !file->flush() || !pairs)
        return false;
    m_recordFile = std::move(file);
    m_recordNames = deviceNames;
    recording = true;
    m_recordStartTime = m_clock->monotonicMs();
    return true;
}

void CoherencyTable::stopRecord()
{
    if (m_recordFile)
        m_recordFile->close();
    m_recordFile.reset();
    recording = false;
}

bool CoherencyTable::fits(const QList<QList<double>>& matrix) const
{
    const qsizetype n = deviceNames.size();
    if (matrix.size() != n)
        return false;
    return std::all_of(matrix.cbegin(), matrix.cend(), [n](const QList<double>& row) { return row.size() == n; });
}

void CoherencyTable::writeData()
{
    // fits demands a full square, so the indexing below stays in range even if an update brings
    // short rows.
    if (!recording || !m_recordFile || deviceNames != m_recordNames || !fits(matrixA) || !fits(matrixB))
        return;
    const int n = int(deviceNames.size());
    QByteArray line = QByteArray::number(m_clock->monotonicMs() - m_recordStartTime) + ";";
    for (const QList<QList<double>>* matrix : {&matrixA, &matrixB}) {
        for (int i = 0; i < n - 1; ++i) {
            for (int j = i + 1; j < n; ++j)
                line += QByteArray::number(whole((*matrix)[i][j])) + ";";
        }
    }
    line += "\r\n";
    // each line goes to the system at once: a killed page keeps every update before it
    m_recordFile->write(line);
    m_recordFile->flush();
}

QRect CoherencyTable::tableRect(QSize size) const
{
    const int side = std::min(size.width(), size.height());
    return QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}

QRect CoherencyTable::cellRect(int row, int column, QSize size) const
{
    const QRect table = tableRect(size);
    const int n = int(deviceNames.size());
    const int cell = table.width() / (n + 1);
    // Three names in 300 x 200 give a square of 200 at x 50 and cells of 50; row 1, column 2 is
    // then at 151, 51 and measures 48 x 48.
    return QRect(table.left() + 1 + column * cell, table.top() + 1 + row * cell, cell - 2, cell - 2);
}

int CoherencyTable::cellAlpha(double value)
{
    // 50 percent gives 127.5, cut to 127; values below 0 or above 100 end at 0 and 255.
    return int(std::clamp<long long>(whole(value * 255.0 / 100.0), 0, 255));
}

QString CoherencyTable::cellText(double value)
{
    return QString::number(whole(value));
}
