#pragma once

#include <QBrush>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

// Per channel, one row of five bars: the share in percent of each standard rhythm. Where the columns or rows
// have no room for the shares, an ellipsis under the names says so and the tool tip lists them.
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

    // The shares as the tool tip gives them while the bars have no room for them; empty while they show.
    QString hiddenShares() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int m_maxWidth = 500;
    bool m_sharesHidden = false;
    QList<QMap<QString, float>> m_data;
    QList<QString> m_names;
    QList<QString> m_captions;
    QList<QBrush> m_brushes;
    QList<QString> m_channels;
    QList<QString> m_filtered;
};
