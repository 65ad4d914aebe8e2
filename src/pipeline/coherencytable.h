#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class Clock;
class QFile;

// What the coherency table of a group page shows and records: two matrices of pairwise coherency in
// percent between devices, the device names, the tint of the cells, and the ";"-separated record file
// with one line per update while recording. The view paints from it.
class CoherencyTable
{
public:
    CoherencyTable();
    ~CoherencyTable();
    CoherencyTable(const CoherencyTable&) = delete;
    CoherencyTable& operator=(const CoherencyTable&) = delete;

    void setDeviceNames(QList<QString> names) { deviceNames = std::move(names); }
    // Replaces both matrices and, while recording, writes them as one line.
    void setCoherency(QList<QList<double>> a, QList<QList<double>> b);
    void setCoherency(QList<QString> names, QList<QList<double>> a, QList<QList<double>> b);
    void setTableIndex(int index) { tableIndex = index; }
    void setColor(QColor value) { color = value; }

    // False, and nothing recorded, when the file cannot be opened, there are fewer than two names, or the
    // first matrix does not have a row per name. With fewer than two names the file still lists the devices
    // and a header without pairs, so that it says why no rows follow. The names of the start are kept: a
    // later update for another set of devices would not fit the header and writes no line.
    bool startRecord(QString path);
    void stopRecord();
    void writeData();
    bool isRecording() const { return recording; }
    QString recordPath() const { return m_recordPath; }

    // The matrix being painted: the first for index 0, the second for any other.
    const QList<QList<double>>& paintedMatrix() const { return tableIndex == 0 ? matrixA : matrixB; }
    // The square of the table, centred in a widget of that size, and the cell at a row and column of it
    // (row and column 0 hold the names).
    QRect tableRect(QSize size) const;
    QRect cellRect(int row, int column, QSize size) const;
    // Alpha of the tint over a cell of that value, and the text the cell shows.
    static int cellAlpha(double value);
    static QString cellText(double value);

    // The record's first column is milliseconds since its start on the clock's monotonic count. Not owned.
    void setClock(Clock* clock);

    QList<QList<double>> matrixA;
    QList<QList<double>> matrixB;
    QList<QString> deviceNames;
    QColor color = QColor(0x33, 0xCC, 0x00);
    int tableIndex = 0;

private:
    bool fits(const QList<QList<double>>& matrix) const;

    std::unique_ptr<QFile> m_recordFile;
    bool recording = false;
    QString m_recordPath;
    QList<QString> m_recordNames;
    qint64 m_recordStartTime = 0;
    Clock* m_clock;
};
