/*
 * Declares a widget that presents a single experiment and hands its inner controls and charts out
 * through accessors. The owner passes in settings and an experiment; both are held by guarded
 * pointers, which turn null when the object is destroyed. Export requests, patient texts and
 * changes of scale or unit leave as signals for the owner to connect. MultiECGViewer embeds this
 * widget as one of its pages and detaches it from an experiment before deleting that experiment.
 */
#pragma once

#include "core/connectionhelper.h"
#include "ecg/tarvellecommon.h"
#include "settings/ui/propertylistcontrol.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AbstractGridStudioSettings;
class BaseDataSequenceWidget;
class DeviationChart;
class ECGGraphic;
class Experiment;
class MenuButton;
class PoincarePlot;
class PulseRangeStatsViewer;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QSplitter;
class QVBoxLayout;
class RRSpectrumWidget;
class RRStatTable;
class RhythmogrammWidget;

// The review of one HRV experiment: the ECG trace with R-peak editing over the rhythmogram and a row of
// the histogram, Poincaré plot, index table, spectrum and pulse range; scales, RR unit, the start of the
// examined window, the experiment's properties and the exports around them.
class ECGViewer : public QWidget
{
    Q_OBJECT
public:
    explicit ECGViewer(QWidget* parent = nullptr);

    void setSettings(AbstractGridStudioSettings* settings);
    // Null is a valid argument and detaches the widget. MultiECGViewer, which owns its
    // experiments, selects the segment and calls recalc on the experiment before handing it over
    // here.
    void setExperiment(Experiment* experiment);
    // Null when nothing is set or the experiment has been deleted, so callers test the result
    // before using it.
    Experiment* experiment() const { return m_experiment; }
    void recalc();
    void recalcFromTheGround();
    // The unit is microvolts per millimetre, so a larger value means a lower trace.
    void setSignalYScale(double uvPerMm);
    void useInsetTopRow(bool inset);
    // MultiECGViewer relies on the order of the button's menu: it connects the first action to its
    // RR export and the second to the export of all RR data. It also moves the button to a parent
    // of its own.
    QPushButton* createExportButton();
    void manageSplitterSizes();
    static QList<int> proport(int total, QList<double> weights);

    void exportTDF();
    void exportSignalPDF();
    void exportReportPDF();

    TarvelleCommon::DimensionRR dimension() const { return m_dimension; }
    void applyDimension(TarvelleCommon::DimensionRR unit);
    ECGGraphic* trace() const { return m_trace; }
    // Returns a copy of the list, so editing it leaves the viewer unchanged, but the pointers in
    // it are the viewer's live widgets.
    QList<BaseDataSequenceWidget*> views() const { return m_views; }
    PoincarePlot* poincare() const { return m_poincare; }
    RhythmogrammWidget* rhythmogram() const { return m_rhythmogram; }
    RRStatTable* statTable() const { return m_table; }
    DeviationChart* histogram() const { return m_histogram; }
    PulseRangeStatsViewer* pulseRange() const { return m_pulse; }
    RRSpectrumWidget* spectrum() const { return m_spectrum; }
    QSpinBox* startField() const { return m_start; }
    QComboBox* unitBox() const { return m_unit; }
    QSpinBox* xScaleField() const { return m_xScale; }
    QSpinBox* yScaleField() const { return m_yScale; }
    MenuButton* processingButton() const { return m_processing; }
    // Can be null, because the panel is held by a guarded pointer that clears itself if the panel
    // is destroyed elsewhere.
    PropertyListControl* propertyPanel() const { return m_properties; }
    QLabel* headerLabel() const { return m_header; }
    // Says, above the trace's leads, when the R-peak annotation took much of the record for noise; hidden otherwise.
    QLabel* noiseLabel() const;
    QPushButton* exportButton() const { return m_export; }
    QSplitter* verticalSplitter() const { return m_vertical; }
    QSplitter* horizontalSplitter() const { return m_horizontal; }
    bool topRowInset() const { return m_inset; }

signals:
    void updateXscale(double deltaX);
    void updateYscale(double deltaY);
    void updatePoincareAutoscale(bool on);
    void updatePoincareLimits(double minBpm, double maxBpm);
    void dimensionChanged(TarvelleCommon::DimensionRR dim);
    void exportRRaction();
    void exportAllRRaction();
    // Carries the text alone. MultiECGViewer looks up the file path through experiment() on
    // delivery, so the experiment concerned must still be set when this is emitted.
    void patientNameChanged(QString name);
    void patientCommentChanged(QString comment);

public slots:
    void fillPatientNameAndComment();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The page's parts, made in this order by the constructor.
    void createControls();
    void createViews();
    void layOutPage();
    void setHorizontalScaleFromSettings(int mmPerSecond);
    void startChanged(int value);
    void showNoiseNote();
    void onRecalculated();

    // The starting unit is the same one MultiECGViewer falls back to when it has no settings.
    TarvelleCommon::DimensionRR m_dimension = TarvelleCommon::BPM;
    QPointer<Experiment> m_experiment;
    QPointer<AbstractGridStudioSettings> m_settings;
    QList<BaseDataSequenceWidget*> m_views;
    ECGGraphic* m_trace = nullptr;
    PoincarePlot* m_poincare = nullptr;
    RhythmogrammWidget* m_rhythmogram = nullptr;
    RRStatTable* m_table = nullptr;
    DeviationChart* m_histogram = nullptr;
    PulseRangeStatsViewer* m_pulse = nullptr;
    RRSpectrumWidget* m_spectrum = nullptr;
    QSpinBox* m_start = nullptr;
    QComboBox* m_unit = nullptr;
    QSpinBox* m_yScale = nullptr;
    QSpinBox* m_xScale = nullptr;
    MenuButton* m_processing = nullptr;
    QWidget* m_popup = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPointer<PropertyListControl> m_properties;
    QLabel* m_header = nullptr;
    QPushButton* m_export = nullptr;
    QSplitter* m_vertical = nullptr;
    QSplitter* m_horizontal = nullptr;
    QGridLayout* m_grid = nullptr;
    QHBoxLayout* m_topRow = nullptr;
    bool m_inset = true;
    bool m_proportioned = false;
    ConnectionHelper m_connections;
    ConnectionHelper m_settingsConnections;
    QList<double> m_verticalWeights{0.33, 0.33, 0.33};
    // The entries add up to 2.51, not 1, so they are shares relative to one another rather than
    // fractions of the whole.
    QList<double> m_horizontalWeights{1.0, 0.01, 1.0, 0.5};
};
