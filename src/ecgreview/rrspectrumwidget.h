#pragma once

#include "ecgreview/basedatasequencewidget.h"

class QCheckBox;

// The amplitude spectrum of the analysed window's RR series as bars coloured by frequency band.
class RRSpectrumWidget : public BaseDataSequenceWidget
{
    Q_OBJECT
public:
    explicit RRSpectrumWidget(QWidget* parent = nullptr);

    QString getTitle() override;
    void setUseSmoothing(bool on);
    void setOffset(int offset);
    QCheckBox* smoothingBox() const { return m_smoothing; }
    void paintWithPainter(QPainter& painter, QRect rect);

    // A readable scale maximum: 73 gives 80, 101 gives 200, 0.0372 gives 0.04.
    static double nice(double x);

protected:
    void onSetExperiment() override;
    void internalPaintForPrinter(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCheckBox* m_smoothing = nullptr;
};
