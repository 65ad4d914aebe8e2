#pragma once

#include <QWidget>

class QLabel;
class QStackedWidget;

// A heart icon and the current heart rate, or a heart-off icon while no rate is known.
class HeartRateWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HeartRateWidget(QWidget* parent = nullptr);

    QStackedWidget* iconStack() const { return m_icons; }
    QLabel* textLabel() const { return m_text; }

public slots:
    void setHeartRate(int heartRateBPM);

private:
    QStackedWidget* m_icons = nullptr;
    QLabel* m_text = nullptr;
};
