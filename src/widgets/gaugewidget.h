#pragma once

#include <QColor>
#include <QWidget>

// A round gauge: a 270-degree arc with a bar for the value and the value in percent inside. A gauge too low
// for the number shows an ellipsis in its place and the number as its tool tip.
class GaugeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GaugeWidget(QWidget* parent = nullptr);

    void setRange(float minimum, float maximum);
    void setValue(float value);
    // No value to show (an index that gives none yet): no bar and no number, where a number would be read.
    void clearValue();
    bool hasValue() const { return m_hasValue; }
    float value() const { return m_value; }
    float rawValue() const { return m_raw; }
    void setBackgroundColor(QColor color) { m_background = color; }
    void setBarColor(QColor color) { m_bar = color; }
    void setRoundColor(QColor color) { m_round = color; }
    void setTextColor(QColor color) { m_text = color; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    float m_min = 0;
    float m_max = 100;
    float m_value = 0;
    float m_raw = 0;
    bool m_hasValue = true;
    QColor m_background = Qt::white;
    QColor m_bar = QColor(0x115599);
    QColor m_text = Qt::black;
    QColor m_round = QColor(0xCCCCCC);
};
