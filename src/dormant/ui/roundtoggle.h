#pragma once

#include <QColor>
#include <QWidget>

// An on/off switch: a rounded track with a round knob that moves to the right end when on; optionally in the
// theme's colours.
class RoundToggle : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool isChecked READ getIsChecked WRITE setIsChecked NOTIFY isCheckedChanged)
    Q_PROPERTY(QColor untoggledColor READ getUntoggledColor WRITE setUntoggledColor NOTIFY untoggledColorChanged)
    Q_PROPERTY(QColor toggledColor READ getToggledColor WRITE setToggledColor NOTIFY toggledColorChanged)
public:
    explicit RoundToggle(QWidget* parent = nullptr, bool themed = false);

    void setChecked(bool value) { setIsChecked(value); }
    bool getIsChecked() const { return m_checked; }
    void setUntoggledColor(QColor color);
    QColor getUntoggledColor() const { return m_untoggledColor; }
    void setToggledColor(QColor color);
    QColor getToggledColor() const { return m_toggledColor; }

    // Where the track and the knob are drawn, before the one-pixel shift of the painting.
    QRect trackRect() const;
    QRect knobRect() const;

public slots:
    void setIsChecked(bool value);

signals:
    void isCheckedChanged(bool value);
    void clicked();
    void untoggledColorChanged(QColor value);
    void toggledColorChanged(QColor value);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_checked = false;
    QColor m_untoggledColor = QColor(0x77, 0x77, 0x77);
    QColor m_toggledColor = QColor(0x00, 0xCC, 0xFF);
};
