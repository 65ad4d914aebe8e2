#pragma once

#include "ecgreview/basedatasequencewidget.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;

// The scattergram of successive RR intervals of the analysed window, each against the next, in a square
// plot whose range comes from the data or from the spin boxes of the title row.
class PoincarePlot : public BaseDataSequenceWidget
{
    Q_OBJECT
public:
    explicit PoincarePlot(QWidget* parent = nullptr);

    static double POINCARE_MS_STEP;

    QString getTitle() override;
    bool autoScaleOn() const { return m_autoscale; }
    double minMs() const { return m_minMs; }
    double maxMs() const { return m_maxMs; }
    double minBpm() const { return m_minBpm; }
    double maxBpm() const { return m_maxBpm; }

    void setAutoScaleOn(bool on);
    void setBpmMinMax(double min, double max);
    void setSpinBoxMinMax(int min, int max, bool repaint);
    void updateSpins();

    void paintWithPainter(QPainter& painter, QRect rect);

signals:
    void autoScaleOnChanged(bool on);
    void rangeMsChanged(double minMs, double maxMs);
    void rangeBpmChanged(double minBpm, double maxBpm);

protected:
    void onSetDimension() override;
    void onSetExperiment() override;
    void internalPaintForPrinter(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyVisibility();
    void spinChanged();

    bool m_autoscale = false;
    double m_minMs = 50;
    double m_maxMs = 250;
    double m_minBpm = 0;
    double m_maxBpm = 600;
    QDoubleSpinBox* m_lowMs = nullptr;
    QDoubleSpinBox* m_lowBpm = nullptr;
    QLabel* m_dash = nullptr;
    QDoubleSpinBox* m_highMs = nullptr;
    QDoubleSpinBox* m_highBpm = nullptr;
    QPushButton* m_autoButton = nullptr;
};
