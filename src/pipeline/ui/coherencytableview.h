#pragma once

#include "pipeline/coherencytable.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// The coherency matrix of a group page as a square table of tinted cells, with the device names as headers;
// while the page records, every update becomes a line of its record file.
class CoherencyTableView : public QWidget
{
    Q_OBJECT
public:
    explicit CoherencyTableView(QWidget* parent = nullptr);

    void setDeviceNames(QList<QString> names);
    void setCoherency(QList<QList<double>> a, QList<QList<double>> b);
    void setCoherency(QList<QString> names, QList<QList<double>> a, QList<QList<double>> b);
    void setTableIndex(int index);
    void setColor(QColor color);
    // What the view says while it has fewer than two devices to compare; empty once it has them.
    QString placeholderText() const;
    bool startRecord(QString path);
    void stopRecord();
    void writeData();

    CoherencyTable& table() { return m_table; }
    const CoherencyTable& table() const { return m_table; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CoherencyTable m_table;
};
