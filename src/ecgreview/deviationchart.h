#pragma once

#include "ecgreview/basedatasequencewidget.h"

#include <QMap>

// The RR histogram of the analysed window: each bin's share of the intervals in percent, the fullest bin
// at the top.
class DeviationChart : public BaseDataSequenceWidget
{
    Q_OBJECT
public:
    explicit DeviationChart(QWidget* parent = nullptr);

    QString getTitle() override;
    // The share of the fullest bin: its count × 100 over all counts, rounded down; 0 without counts.
    static int percentBase(const QMap<int, int>& histogram, int fullest);
    static double share(int count, int percentBase, int fullest);
    void paintWithPainter(QPainter& painter, QRect rect);

protected:
    void onSetExperiment() override;
    void internalPaintForPrinter(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;
};
