/*
 * Declares a QFrame subclass that keeps its own fill, border and corner radii and overrides
 * paintEvent. The outline path is stored together with a width, a height and a dirty flag. The
 * inner widget and its layout are reached through plain getters.
 */
#pragma once

#include <QBrush>
#include <QColor>
#include <QFrame>
#include <QPainterPath>
#include <QPen>

class QGridLayout;

// A frame that paints its own filled rectangle, with an optional border and rounded corners,
// and can hold one inner widget.
class NRectangle : public QFrame
{
    Q_OBJECT
public:
    // Explicit keeps a lone QColor from turning into a rectangle by implicit conversion.
    explicit NRectangle(QColor background = Qt::transparent, QWidget* parent = nullptr);
    NRectangle(QColor background, QColor border, unsigned short borderWidth, QWidget* parent = nullptr);
    // Two plain numbers select this overload. Pass a border colour as a QColor object, because a
    // bare Qt::GlobalColor value converts to int more readily than to QColor.
    NRectangle(QColor background, int width, int height, QWidget* parent = nullptr);

    void setBackground(QColor color);
    void setBorder(QColor color, unsigned short width = 1);
    void setBorderColor(QColor color);
    void setBorderRadius(int radius);
    void setBorderRadius(int topLeft, int topRight, int bottomRight, int bottomLeft);
    void addWidget(QWidget* widget);
    QGridLayout* innerLayout() const { return m_innerLayout; }
    QWidget* innerWidget() const { return m_innerWidget; }

    QColor background() const { return m_background; }
    QColor borderColor() const { return m_borderColor; }
    unsigned short borderWidth() const { return m_borderWidth; }
    bool isRounded() const { return m_rounded; }
    bool allRadiiEqual() const { return m_allRadiiEqual; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setRadii(int tl, int tr, int br, int bl);
    const QPainterPath& outline(int w, int h);

    QColor m_background;
    QColor m_borderColor;
    unsigned short m_borderWidth = 0;
    QWidget* m_innerWidget = nullptr;
    QGridLayout* m_innerLayout = nullptr;
    // Starts as no pen, in step with the border width of zero.
    QPen m_pen = QPen(Qt::NoPen);
    QBrush m_brush;
    int m_radii[4] = {0, 0, 0, 0}; // top-left, top-right, bottom-right, bottom-left
    bool m_rounded = false;
    bool m_allRadiiEqual = false;
    QPainterPath m_outline;
    // Minus one matches no real widget size.
    int m_outlineW = -1;
    int m_outlineH = -1;
    bool m_outlineDirty = true;
};
