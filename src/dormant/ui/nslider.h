#pragma once

#include <QColor>
#include <QWidget>

// A horizontal position slider over a 64-bit range: a thin track, the part up to the position filled, and a
// pin-shaped handle; a click or a drag sets the position.
class NSlider : public QWidget
{
    Q_OBJECT
public:
    explicit NSlider(QWidget* parent = nullptr);

    void setPosition(qlonglong position);
    void setValue(qlonglong value) { setPosition(value); }
    qlonglong setAndCheckPosition(qlonglong position);
    void setMininum(qlonglong minimum);
    void setMaximum(qlonglong maximum);
    void setRange(qlonglong minimum, qlonglong maximum);
    qlonglong minimum() const { return m_minimum; }
    qlonglong maximum() const { return m_maximum; }
    qlonglong pos() const { return m_position; }
    qlonglong value() const { return m_position; }
    void handleMouseEvent(QMouseEvent* event);

    QColor trackColor() const { return m_trackColor; }
    QColor fillColor() const { return m_fillColor; }
    QColor handleColor() const { return m_handleColor; }
    // Where the filled part ends and the handle starts, in pixels from the left.
    qlonglong handleX() const;

signals:
    void positionChanged(qlonglong pos);
    void positionClicked(qlonglong pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    qlonglong clamp(qlonglong value) const;
    void store(qlonglong position);

    qlonglong m_minimum = 0;
    qlonglong m_maximum = 100;
    qlonglong m_position = 0;
    QColor m_trackColor = QColor(0xCC, 0xCC, 0xCC);
    QColor m_fillColor = QColor(0x11, 0x55, 0x99);
    QColor m_handleColor = QColor(0x33, 0x33, 0x33);
    int m_handleWidth = 10;
    int m_trackInset = 5;
};
