/*
 * Joins a label to a counter that is held as a plain pointer and never deleted here.
 */
#pragma once

#include "core/frameratecounter.h"

#include <QString>
#include <QWidget>

class QLabel;

// Shows the rate of a frame-rate counter as a number with a suffix, while visible.
class FPSWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(FrameRateCounter* counter READ getCounter WRITE setCounter NOTIFY counterChanged)
public:
    explicit FPSWidget(FrameRateCounter* counter = nullptr, QWidget* parent = nullptr);

    void setCounter(FrameRateCounter* counter);
    FrameRateCounter* getCounter() const { return m_counter; }
    // Shows up with the next rate; the text already in the label is not rewritten.
    void setSuffix(QString suffix) { m_suffix = suffix; }
    QLabel* label() const { return m_label; }

public slots:
    void frameRateChanged(double value);

signals:
    void counterChanged(FrameRateCounter* value);

private:
    // Null means that no counter is followed; the counter must live as long as it is set here.
    FrameRateCounter* m_counter = nullptr;
    QLabel* m_label;
    QString m_suffix;
};
