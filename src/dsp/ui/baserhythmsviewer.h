#pragma once

#include <QBrush>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

// Per channel, one row of five bars: the share in percent of each standard rhythm.
class BaseRhythmsViewer : public QWidget
{
    Q_OBJECT
public:
    explicit BaseRhythmsViewer(QWidget* parent = nullptr);

    int topMargin = 0;
    QColor textColor = Qt::black;
    QColor subTextColor = Qt::black;
    QColor gridLineColor = QColor(153, 153, 153);
    QColor gridSubLineColor = QColor(230, 230, 230);
    QColor backgroundColor = Qt::transparent;

    void setChannels(QList<QString> channels);
    void setFilteredChannels(QList<QString> channels);
    void setData(QList<QMap<QString, float>> data);
    void clear();
    bool isRhythmsEmpty() const { return m_data.isEmpty(); }
    QList<QMap<QString, float>> rhythms() const { return m_data; }
    void setMaximumGraphicsWidth(int width) { m_maxWidth = width; }
    int maximumGraphicsWidth() const { return m_maxWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_maxWidth = 500;
    QList<QMap<QString, float>> m_data;
    QList<QString> m_names;
    QList<QString> m_captions;
    QList<QBrush> m_brushes;
    QList<QString> m_channels;
    QList<QString> m_filtered;
};
