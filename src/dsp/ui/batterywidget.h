#pragma once

#include <QPushButton>
#include <QString>

// A 32 x 16 battery symbol filled in proportion to a percentage, with the number inside.
class BatteryWidget : public QPushButton
{
    Q_OBJECT
public:
    explicit BatteryWidget(QWidget* parent = nullptr);

    // Above 100 counts as 100; a negative level hides the battery.
    void setBatteryLevel(int level);
    int batteryLevel() const { return m_level; }
    void setText(const QString& text);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_level = 100;
    QString m_text;
};
