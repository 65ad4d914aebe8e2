/*
 * The chart holds its data in parallel lists, one entry per bar, and derives the whole layout from
 * the widget's size and font at painting time. Set the amount of bars first, since it resets them,
 * then the scale, looks and values. Indexes outside the amount are ignored by the setters, while
 * the getters answer them with 0 or an empty text.
 */
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// A fixed number of vertical bars between a common minimum and maximum, each with its colour, brush style,
// name and value, with optional rows of value texts and names under them.
class BarChart : public QWidget
{
    Q_OBJECT
public:
    explicit BarChart(uchar barAmount = 1, QWidget* parent = nullptr);

    void setBarAmount(uchar n);
    uchar getBarAmount() const { return m_barAmount; }
    bool goodIndex(uchar index) const { return index < m_barAmount; }
    void setValues(double* values);
    void setValues(QList<double> values);
    double getBarValue(uchar index) const;
    void setBar(uchar index, QString name, QColor color, Qt::BrushStyle style);
    void setBarName(uchar index, QString name);
    void setBarStyle(uchar index, Qt::BrushStyle style);
    void setBarColor(uchar index, QColor color);
    QString getBarName(uchar index) const;
    void setBarColorToAll(QColor color);
    // The scale setters request no repaint; setting the values afterwards does.
    void setMin(double minimum) { m_minimum = minimum; }
    void setMax(double maximum) { m_maximum = maximum; }
    void setMinMax(double minimum, double maximum);
    double getMin() const { return m_minimum; }
    double getMax() const { return m_maximum; }
    void setShowNames(bool show);
    void setShowValues(bool show);
    bool getShowNames() const { return m_showNames; }
    bool getShowValues() const { return m_showValues; }
    void setBackgroundColor(QColor color);
    void setTextColor(QColor color);
    QColor getBackgroundColor() const { return m_backgroundColor; }
    QColor getTextColor() const { return m_textColor; }
    void setBarWidthRatio(double ratio);
    double getBarWidthRatio() const { return m_barWidthRatio; }
    // The number of digits after the decimal point in the value texts, used from the next paint
    // on.
    void setPrecision(uchar precision) { m_precision = precision; }
    uchar getPrecision() const { return m_precision; }
    void setMinBarHeight(ushort height);
    ushort getMinBarHeight() const { return m_minBarHeight; }
    void setAutoHeight(bool on) { m_autoHeight = on; }
    bool getAutoHeight() const { return m_autoHeight; }

    // The rectangle bar i is drawn in for the current size, font and settings.
    QRect barRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The layout in pixels for one widget size, shared by painting and barRect().
    struct Geometry
    {
        // Height left for the bars above the text rows; it can be negative in a very low widget.
        int barArea = 0;
        int textRow = 0;
        // Width given to each bar including the space around it, at least 1.
        int slot = 1;
        int barWidth = 1;
        // Distance from the left edge of the slot to its bar, which centres the bar.
        int offset = 0;
    };
    Geometry geometry(int width, int height) const;
    int barHeight(int index, int barArea) const;

    QList<QColor> m_barColors;
    QList<QString> m_barNames;
    QList<Qt::BrushStyle> m_barStyles;
    QList<double> m_barValues;
    bool m_showNames = true;
    bool m_showValues = true;
    uchar m_barAmount = 0;
    double m_barWidthRatio = 0.8;
    // A maximum that is not above the minimum draws every bar at the minimum height.
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    bool m_autoHeight = false;
    uchar m_precision = 2;
    // In pixels; above 0 it keeps even a bar at the scale's minimum visible.
    ushort m_minBarHeight = 0;
    QColor m_backgroundColor = Qt::transparent;
    QColor m_textColor = Qt::black;
    // Set by setTextColor() and not cleared again; until then the text colour follows the theme.
    bool m_customTextColor = false;
};
