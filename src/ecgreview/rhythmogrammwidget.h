#pragma once

#include "ecg/experiment.h"
#include "ecgreview/basedatasequencewidget.h"

#include <QList>

class QScrollBar;

// The RR intervals of the whole record as a row of bars, scrollable, with the analysed window, the interval
// selected in the ECG trace, a tooltip per bar and a click that names the interval's R peak.
class RhythmogrammWidget : public BaseDataSequenceWidget
{
    Q_OBJECT
public:
    explicit RhythmogrammWidget(QWidget* parent = nullptr);

    QString getTitle() override;
    void selectRRByOriginalIndex(int index);
    void setMode(Experiment::RhythmogrammMode mode);
    Experiment::RhythmogrammMode mode() const { return m_mode; }
    void setDiminishMin(bool on);
    bool diminishMin() const { return m_diminishMin; }
    QList<float> getVisualizedRR() const { return m_values; }
    void recalc();

    int selectedOriginalIndex() const { return m_selected; }
    int firstVisibleBar() const { return m_first; }
    int visibleBarCount() const { return m_visible; }
    float barWidth() const { return m_barWidth; }
    float barsOrigin() const { return m_origin; }
    QScrollBar* scrollBar() const { return m_scroll; }
    // The bar under a point of the widget; -1 off the series.
    int barAt(double x) const;
    QString tooltipText(int bar) const;
    void paintWithPainter(QPainter& painter, QRect rect);

signals:
    void rrClicked(int index, int originalIndex);

protected:
    void onSetExperiment() override;
    void internalPaintForPrinter(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showMenu(const QPoint& at);
    void followWindow(int offset);

    Experiment::RhythmogrammMode m_mode = Experiment::Original;
    QList<float> m_values;
    // For each bar, the index of its interval in the experiment's whole series, ascending.
    QList<int> m_indexMap;
    float m_min = 0;
    float m_max = 0;
    bool m_diminishMin = false;
    int m_selected = -1;
    float m_origin = 28;
    float m_barWidth = 0;
    int m_first = 0;
    int m_visible = 0;
    int m_rejectedBefore = 0;
    QScrollBar* m_scroll = nullptr;
};
