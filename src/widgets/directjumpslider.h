#pragma once

#include <QSlider>

// A slider whose value jumps straight to the clicked position; the wheel never moves it.
class DirectJumpSlider : public QSlider
{
    Q_OBJECT
public:
    explicit DirectJumpSlider(QWidget* parent = nullptr);
    explicit DirectJumpSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Lets wheel events through to the parent (a scroll area) instead of swallowing them.
    bool ignoreWheel = false;

signals:
    void sliderJump(int pos);
    void rightButtonPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
