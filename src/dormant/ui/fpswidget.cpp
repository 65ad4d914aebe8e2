/*
 * Follows one frame-rate counter at a time and writes its rate into a label with one decimal.
 * setCounter cuts the old counter's connection before making the new one, so a replaced counter no
 * longer drives the label.
 */
#include "dormant/ui/fpswidget.h"

#include <QGridLayout>
#include <QLabel>

FPSWidget::FPSWidget(FrameRateCounter* counter, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel())
{
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_label, 0, 0, Qt::AlignRight);
    setCounter(counter);
    frameRateChanged(0.0);
}

void FPSWidget::setCounter(FrameRateCounter* counter)
{
    if (m_counter)
        disconnect(m_counter, &FrameRateCounter::frameRateChanged, this, &FPSWidget::frameRateChanged);
    m_counter = counter;
    emit counterChanged(counter);
    if (counter)
        connect(counter, &FrameRateCounter::frameRateChanged, this, &FPSWidget::frameRateChanged);
}

void FPSWidget::frameRateChanged(double value)
{
    // While hidden, the label keeps its last text.
    if (!isVisible())
        return;
    m_label->setText(QString::number(value, 'f', 1) + m_suffix);
}
