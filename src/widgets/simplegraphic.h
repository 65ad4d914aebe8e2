/*
 * Declares a chart widget whose data, colours and line widths are maps keyed by series number, so
 * numbers may have gaps. Callers push whole series and choose style, ticks and texts; the vertical
 * scale follows the data unless a fixed range is set. The private draw methods run only within a
 * paint and take their measurements from the Frame made there.
 */
#pragma once

#include "core/connectionhelper.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPen>
#include <QTextOption>
#include <QWidget>

class QFontMetrics;
class QPainter;
class UpdateTimer;

// A small self-scaling chart of a few series: lines, bars, or one coloured bar per value.
class SimpleGraphic : public QWidget
{
    Q_OBJECT
public:
    // Lines and Bars colour by series, while both SeparateBars styles colour by value position.
    // The last one also prints each value with a percent sign on its bar.
    enum DrawingStyle { Drawing_Lines = 0, Drawing_Bars = 1, Drawing_SeparateBars = 2, Drawing_SeparateBarsLocalValue = 3 };
    Q_ENUM(DrawingStyle)
    enum TextGridStyle { TextGrid_Numeric = 0, TextGrid_Time = 1, TextGrid_CustomText = 2 };
    Q_ENUM(TextGridStyle)

    explicit SimpleGraphic(QString title = QString(), QWidget* parent = nullptr);

    void setPoints(QList<float> values, bool update = true);
    // Negative series numbers are ignored. Pass update as false to store without scheduling a
    // repaint.
    void setPoints(int series, QList<float> values, bool update = true);
    void setMultiPoints(QList<QList<float>> lists, bool update = true);
    void clear();
    // Counts stored series, including those without values.
    int countChannels() const { return int(m_series.size()); }
    void clearGraphicColors();
    void setGraphicColor(QColor color, int series);
    void setGraphicWidth(int width, int series);
    void setDrawAsBars(bool bars);
    void setDrawingStyle(SimpleGraphic::DrawingStyle style);
    void setTextGridStyle(SimpleGraphic::TextGridStyle style);
    void setCustomTextGrid(QList<QString> texts);
    void setCustomTextGrid(QMap<float, QString> texts);
    // Number of values between vertical grid lines and between x labels. Zero, the initial value,
    // turns both off.
    void setHorizontalPointTickScale(float scale) { m_hTick = scale; }
    // Distance between horizontal grid lines in units of value; zero draws none.
    void setVerticalPointTickScale(float scale) { m_vTick = scale; }
    // The minimum should lie below the maximum; otherwise the smallest scale is used, as for equal
    // values.
    void setFixedYRange(float minimum, float maximum);
    void setGridPen(QPen pen) { m_gridPen = pen; }
    void setBackgroundColor(QColor color);
    void setTextColor(QColor color);
    void setTextFontSize(float size);
    void setTextXVisible(bool visible);
    void setTextYVisible(bool visible);
    void setTextVisible(bool x, bool y);
    void setBottomLineVisible(bool visible);
    void setZeroYTextVisible(bool visible);
    void setTextXAlignment(Qt::Alignment alignment);
    void setHeaderTextAlignment(Qt::Alignment alignment);
    // A tooltip also needs the pointer to be over the widget.
    void showTooltips(bool show) { m_tooltips = show; }

    QMap<int, QList<float>> series() const { return m_series; }
    QMap<int, QColor> graphicColors() const { return m_colors; }
    DrawingStyle drawingStyle() const { return m_style; }
    // Takes the label's number along the axis, counted from 0.
    QString labelText(int k) const;
    bool isUpdatePending() const;

    // Alignment of the largest-value label; screens set it directly.
    QTextOption valueOption = QTextOption(Qt::AlignLeft | Qt::AlignVCenter);

    // Overridden to track the pointer entering and leaving; each event still goes on to QWidget.
    bool event(QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What one paint measured: the plot's size, the values' range and scale, the step between values.
    struct Frame;
    // The common way to ask for a repaint after a change.
    void scheduleUpdate();
    void drawGrid(QPainter& painter, const Frame& frame);
    void drawSeries(QPainter& painter, const Frame& frame, QPoint pointer);
    void drawLabels(QPainter& painter, const Frame& frame, const QFontMetrics& metrics);

    // Ordered by key, so a series with a higher number is painted over the lower ones.
    QMap<int, QList<float>> m_series;
    QMap<int, QColor> m_colors;
    // Holds only widths that were set; other lines are 2 pixels wide.
    QMap<int, float> m_widths;
    QMap<float, QString> m_customTexts;
    bool m_hovered = false;
    bool m_tooltips = false;
    bool m_textX = true;
    bool m_textY = true;
    bool m_bottomLine = true;
    bool m_zeroYText = true;
    QPen m_gridPen = QPen(QColor(0xAAAAAA));
    QColor m_background = Qt::white;
    QColor m_textColor = Qt::black;
    // In pixels, cut to a whole number when painting.
    float m_fontSize = 14;
    Qt::Alignment m_xTextAlignment = Qt::AlignLeft;
    Qt::Alignment m_titleAlignment = Qt::AlignRight;
    DrawingStyle m_style = Drawing_Lines;
    TextGridStyle m_textGrid = TextGrid_Numeric;
    QString m_title;
    bool m_fixedRange = false;
    // This and m_max have an effect only while m_fixedRange is true.
    float m_min = 0;
    float m_max = 0;
    float m_hTick = 0;
    float m_vTick = 0;
    ConnectionHelper m_connections;
    // A child of this widget, so Qt deletes it along with the chart.
    UpdateTimer* m_updateTimer;
};
