#pragma once

#include <QBrush>
#include <QColor>
#include <QRectF>
#include <QWidget>

// An ellipse, or a circle of the smaller radius, filled with a brush and optionally outlined, filling its
// widget.
class NEllipse : public QWidget
{
    Q_OBJECT
public:
    explicit NEllipse(QWidget* parent = nullptr);
    NEllipse(QBrush brush, QColor strokeColor, float strokeWidth, int width, int height, QWidget* parent = nullptr);

    void setBrush(QBrush brush);
    void setStroke(QColor color, float width);
    void setAsCircle(bool asCircle);

    // The rectangle the ellipse is drawn in at the current size.
    QRectF ellipseRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush m_brush = QBrush(Qt::red);
    QColor m_strokeColor = Qt::blue;
    float m_strokeWidth = 0;
    bool m_asCircle = false;
};
