#pragma once

#include "core/connectionhelper.h"
#include "ecg/tarvellecommon.h"
#include "ecgreview/fontablewidget.h"

#include <QBrush>
#include <QPen>
#include <QPointer>
#include <QSize>

class Experiment;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPainter;
class QRect;

// What the HRV views share: the bound experiment, the RR unit, a title row with controls, theme-following
// pens, and painting onto the page of the HRV report, where each view takes its own place.
class BaseDataSequenceWidget : public FontableWidget
{
    Q_OBJECT
public:
    explicit BaseDataSequenceWidget(QWidget* parent = nullptr);

    // The margin of the views on a report page, and how far a printed title stands above its view.
    static int printOffset;

    // Binding the same experiment again re-reads everything, as each recalculation of the bound one does.
    void setExperiment(Experiment* experiment);
    Experiment* experiment() const { return m_experiment; }
    void setDimension(TarvelleCommon::DimensionRR dimension);
    TarvelleCommon::DimensionRR dimension() const { return m_dimension; }
    QString dimensionString() const { return m_dimensionText; }
    int topOffset() const { return m_topOffset; }

    void addControlWidget(QWidget* widget);
    void setMainWidget(QWidget* widget, Qt::Alignment alignment = Qt::Alignment());
    QLabel* titleLabel() const { return m_title; }

    // Paints the view in its place on a report page of that size, from the top of the painter's device (the
    // whole device when empty): the report keeps the rest below the views for its notes.
    void paintForPrinter(QPainter& painter, QSize page = QSize());
    void printTitle(QPainter& painter, QRect rect, QTextOption option);

    virtual QString getTitle() = 0;

    QPen subTextPen;
    QPen gridPen;
    QPen subGridPen;
    QPen accentPen;
    QPen textPen;
    QBrush backgroundBrush;

protected:
    virtual void onResizeEvent() {}
    virtual void onClear() {}
    virtual void onSetDimension() {}
    virtual void onSetExperiment() = 0;
    virtual void internalPaintForPrinter(QPainter& painter) = 0;

    // The page the views share while they print.
    QSize printPage(const QPainter& painter) const;

    // The view's least width, widened to its title's where that needs more.
    void setLeastWidth(int width);

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    QPointer<Experiment> m_experiment;
    int m_topOffset = 32;
    TarvelleCommon::DimensionRR m_dimension = TarvelleCommon::BPM;
    ConnectionHelper m_connections;

private:
    void bind(Experiment* experiment);
    void reread();
    void applyTheme();
    void updateDimensionText();
    void fitTitle();

    QSize m_printPage;
    QColor m_paperBackground = Qt::white;
    QColor m_paperSubText = Qt::black;
    QColor m_paperText = Qt::black;
    QColor m_paperGrid = Qt::black;
    QColor m_paperSubGrid = QColor(0xcc, 0xcc, 0xcc);
    QString m_dimensionText;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_controls = nullptr;
    QGridLayout* m_grid = nullptr;
    ConnectionHelper m_recalculated;
    // Below 0 the view keeps the least width it set itself.
    int m_leastWidth = -1;
};
