#pragma once

#include "ecg/pulserangecalculator.h"
#include "ecgreview/basedatasequencewidget.h"

#include <QList>

// The highest and lowest heart rate of each minute of the record as two overlapping bars.
class PulseRangeStatsViewer : public BaseDataSequenceWidget
{
    Q_OBJECT
public:
    explicit PulseRangeStatsViewer(QWidget* parent = nullptr);

    QString getTitle() override;
    void setBPs(QList<PulseRange> ranges);
    void addBP(PulseRange range);
    void clear();
    QList<PulseRange> ranges() const { return m_ranges; }
    void enableRecalcMenu();
    void setAutoWidthMode(bool on);
    void checkAutoWidth();
    void updateTooltip();
    // The top of the scale: the highest rate rounded up to tens, at least 70.
    static int scaleTop(const QList<PulseRange>& ranges);
    void paintWithPainter(QPainter& painter, QRect rect);

protected:
    void onSetExperiment() override;
    void internalPaintForPrinter(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void reload();
    void showMenu(const QPoint& at);

    QList<PulseRange> m_ranges;
    bool m_autoWidth = false;
};
