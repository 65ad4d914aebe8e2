#pragma once

#include <QBrush>
#include <QColor>
#include <QList>
#include <QMap>
#include <QPen>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

// A head seen from above with one coloured electrode per EEG channel, placed by its 10-20 or
// 10-10 name and coloured by its value against three limits; a band view and a heart view.
class HeadEEGWidget : public QWidget
{
    Q_OBJECT
public:
    enum HeadView { Classic1020 = 0, Band = 1, Heart = 2 };
    Q_ENUM(HeadView)
    enum ChannelView { Round = 0, Square = 1 };
    Q_ENUM(ChannelView)

    static const float radiusEars;
    static const float radiusOuter;
    static const QColor headColor;
    static QPen dashPen;
    static QMap<QString, QPointF> channelPositions;
    static QMap<QString, QPointF> channelPositionsBand;

    explicit HeadEEGWidget(QWidget* parent = nullptr);

    void setHeadView(HeadView view);
    void setChannelView(ChannelView view);
    void showChannelNames(bool show);
    void showChannelValues(bool show);
    void setValueLimits(int lower, int middle, int upper);
    void setChannels(QList<QString> names);
    void setChannels(QMap<QString, int> values);
    void setChannels(QMap<QString, double> values);
    void setValues(QList<int> values);
    void setValues(QList<double> values);
    void setValues(QMap<QString, int> values);
    void setHeartRate(float bpm);
    void setValueSuffix(QString suffix);
    void setText(QString text);
    QString text() const { return m_text; }
    void setRotation(int degrees);
    void setDrawDashes(bool on);

    ChannelView channelView() const { return m_channelView; }
    bool valuesShown() const { return m_showValues; }
    HeadView headView() const { return m_headView; }
    QList<QString> channelNames() const { return m_names; }
    QList<double> values() const { return m_values; }
    QWidget* innerWidget();

    // What paint uses, for the device views' tooltips and for tests.
    QBrush brushForValue(double value) const;
    // The electrode box of a channel in widget coordinates (rotation 0); empty when it is not drawn.
    QRectF electrodeBox(int channel) const;
    double electrodeRadius() const;
    int electrodeFontPixelSize() const;
    // The value text of one value with the suffix scaling.
    QString valueText(double value) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void fillTables();
    const QMap<QString, QPointF>& table() const;
    int minimumFontSize() const { return m_showNames ? 12 : 7; }

    HeadView m_headView = Classic1020;
    ChannelView m_channelView = Round;
    QList<QString> m_names;
    QString m_suffix;
    QList<double> m_values;
    QString m_text;
    bool m_showNames = true;
    bool m_showValues = false;
    bool m_drawDashes = false;
    int m_lower = 0;
    int m_middle = 20;
    int m_upper = 90;
    QBrush m_green = QBrush(QColor(0x8b, 0xcb, 0x25));
    QBrush m_red = QBrush(QColor(0xfd, 0x53, 0x3d));
    QBrush m_yellow = QBrush(QColor(0xfb, 0xc1, 0x25));
    QBrush m_grey = QBrush(QColor(0x99, 0x99, 0x99));
    int m_rotation = 0;
    QSize m_lastSize = QSize(-1, -1);
    QPointer<QWidget> m_inner;
    float m_heartRate = -1;
};
