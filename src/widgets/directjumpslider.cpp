/*
 * Maps a left click's x position to a value over the full width, and keeps the wheel from moving
 * the slider.
 */
#include "widgets/directjumpslider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

DirectJumpSlider::DirectJumpSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

DirectJumpSlider::DirectJumpSlider(Qt::Orientation, QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void DirectJumpSlider::mousePressEvent(QMouseEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const int x = at.x();
        // For a range of 0 to 100 and a width of 200, x = 50 gives 25, or 75 when inverted. qMax
        // avoids dividing by a zero width.
        const double span = double(maximum() - minimum()) * x / qMax(1, width());
        const double value = invertedAppearance() ? maximum() - span : minimum() + span;
        // The base class runs first, so the value set next replaces any step it made.
        QSlider::mousePressEvent(event);
        setValue(int(value));
        emit sliderJump(this->value());
        emit sliderReleased();
    } else if (event->button() == Qt::RightButton) {
        if (!handle.contains(at)) {
            QSlider::mousePressEvent(event);
            emit rightButtonPressed();
        }
    }
}

void DirectJumpSlider::wheelEvent(QWheelEvent* event)
{
    if (ignoreWheel)
        event->ignore();
    else
        event->accept();
}
