/*
 * Joins the trace, the rhythmogram and a row of index views on one page and keeps them on the same
 * experiment, unit and window. recalc() asks the experiment to compute, and its recalculated
 * signal brings the markers and the window's limit up to date. An edit on the trace comes back
 * queued as changed() and starts the same round. Scales and unit pass between the controls, the
 * trace and the settings, with signal blockers where a control is set from code. The exports ask
 * for a target and refuse the record itself.
 */
#include "ecgreview/ecgviewer.h"

#include "core/apphelper.h"
#include "core/pdffile.h"
#include "ecg/experiment.h"
#include "ecgreview/deviationchart.h"
#include "ecgreview/ecggraphic.h"
#include "ecgreview/ecgreviewpaths.h"
#include "ecgreview/poincareplot.h"
#include "ecgreview/pulserangestatsviewer.h"
#include "ecgreview/rhythmogrammwidget.h"
#include "ecgreview/rrspectrumwidget.h"
#include "ecgreview/rrstattable.h"
#include "records/edfdataprovider.h"
#include "records/tdfconverter.h"
#include "settings/ui/propertylistcontrol.h"
#include "shell/ui/studioprompts.h"
#include "studio/abstractgridstudiosettings.h"
#include "widgets/menubutton.h"
#include "widgets/stylehelper.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How many RR intervals the window spans; onRecalculated derives the last possible start from it.
constexpr int Window = 300;

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

// The text goes in as markup, unescaped. It is meant for fixed labels; what comes from the record
// is escaped separately by the caller.
QString grey(const QString& text)
{
    return QStringLiteral("<span style=\"color: #999\">") + text + QStringLiteral("</span>");
}

QString cannotSave(const QString& path)
{
    return generic("Cannot save file") + QStringLiteral(" '") + path + QStringLiteral("'");
}

} // namespace

ECGViewer::ECGViewer(QWidget* parent)
    : QWidget(parent)
{
    // The order matters: the page is laid out from the controls and views made before it. The
    // connections follow, so the starting values set in the controls trigger nothing.
    createControls();
    createViews();
    layOutPage();

    connect(m_xScale, &QSpinBox::valueChanged, this, [this](int v) {
        if (v <= 0)
            return;
        m_trace->setHorizontalScale(float(v));
        {
            const QSignalBlocker blocker(m_xScale);
            m_xScale->setValue(v);
        }
        emit updateXscale(v);
    });
    connect(m_yScale, &QSpinBox::valueChanged, this, [this](int v) { setSignalYScale(v); });
    connect(m_start, &QSpinBox::valueChanged, this, &ECGViewer::startChanged);
    // The unit comes from the entry's data, not its position, so the entries may change places.
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this](int index) {
        applyDimension(TarvelleCommon::DimensionRR(m_unit->itemData(index).toInt()));
    });

    // The same scales the boxes start with: 50 mm/s, and 50 uV/mm as its inverse, 0.02 mm per uV.
    // The boxes were filled before their signals were connected, so the trace has to be told here.
    m_trace->setHorizontalScale(50);
    m_trace->setVerticalScale(1.0f / 50);
    // Already runs a recalculation, which has no experiment yet and just hands null to the views.
    applyDimension(m_dimension);
    setExperiment(nullptr);
    manageSplitterSizes();
}


void ECGViewer::createControls()
{
    m_xScale = new QSpinBox(this);
    m_xScale->setRange(10, 1000);
    m_xScale->setSingleStep(10);
    m_xScale->setValue(50);
    m_xScale->setPrefix(QStringLiteral("↔ "));
    m_xScale->setSuffix(QStringLiteral(" ") + generic("mm/s"));
    m_yScale = new QSpinBox(this);
    m_yScale->setRange(1, 10000);
    m_yScale->setSingleStep(1);
    m_yScale->setValue(50);
    m_yScale->setPrefix(QStringLiteral("↕ "));
    m_yScale->setSuffix(QStringLiteral(" ") + generic("uV/mm"));
    // Counts from 1, while the experiment's segment offset counts from 0. The range stays at 1 to
    // 1 until a recalculation tells how many intervals there are.
    m_start = new QSpinBox(this);
    m_start->setMinimum(1);
    m_start->setMaximum(1);
    m_start->setStyleSheet(QStringLiteral("QSpinBox { margin: 0; padding: 0; border: 0; background: transparent; }"));

    m_unit = new QComboBox(this);
    m_unit->addItem(QCoreApplication::translate("DimensionRR", "BPM"), int(TarvelleCommon::BPM));
    m_unit->addItem(QCoreApplication::translate("DimensionRR", "MS"), int(TarvelleCommon::MS));

    m_processing = new MenuButton(StyleHelper::ColoredIcon(QStringLiteral(":/Images/ecg-file-calc.svg"),
                                                           QStringLiteral("#FFF"), QStringLiteral("#303030")),
                                  generic("Processing"), this);
    StyleHelper::SetButtonIcon(m_processing, QStringLiteral(":/Images/ecg-file-calc.svg"), QStringLiteral("#FFF"));
    m_processing->setFlat(true);
    m_processing->setIconSize(QSize(24, 24));
    // The content of the Processing menu. The button below stays, while setExperiment puts a new
    // property list above it for each experiment.
    m_popup = new QWidget();
    m_column = new QVBoxLayout(m_popup);
    auto* again = new QPushButton(tr("Пересчитать"), m_popup);
    connect(again, &QPushButton::clicked, this, &ECGViewer::recalcFromTheGround);
    m_column->addWidget(again);
    m_processing->addWidgetToMenu(m_popup);

    m_export = createExportButton();
    QMenu* menu = m_export->menu();
    // The first two entries are found by position, so their order in createExportButton decides
    // which export each of them starts.
    const QList<QAction*> entries = menu->actions();
    connect(entries.at(0), &QAction::triggered, this, &ECGViewer::exportRRaction);
    connect(entries.at(1), &QAction::triggered, this, &ECGViewer::exportAllRRaction);
    QAction* tdf = menu->addAction(tr("Export to TDF"), this, &ECGViewer::exportTDF);
    QAction* signal = menu->addAction(tr("Signal to PDF"), this, &ECGViewer::exportSignalPDF);
    QAction* report = menu->addAction(tr("Отчёт в PDF"), this, &ECGViewer::exportReportPDF);
    StyleHelper::Instance()->setMenuActionIcon(tdf, QStringLiteral(":/Images/ecg-file-tdf.svg"), QStringLiteral("#FFF"));
    StyleHelper::Instance()->setMenuActionIcon(signal, QStringLiteral(":/Images/ecg-file-data.svg"),
                                               QStringLiteral("#FFF"));
    StyleHelper::Instance()->setMenuActionIcon(report, QStringLiteral(":/Images/ecg-file-filled.svg"),
                                               QStringLiteral("#FFF"));
    StyleHelper::ShowIconsInMenu(menu);
}

void ECGViewer::createViews()
{
    // The views are made without a parent; the splitters in layOutPage take them over.
    m_trace = new ECGGraphic(nullptr);
    m_poincare = new PoincarePlot(nullptr);
    m_rhythmogram = new RhythmogrammWidget(nullptr);
    m_table = new RRStatTable(nullptr);
    m_histogram = new DeviationChart(nullptr);
    m_pulse = new PulseRangeStatsViewer(nullptr);
    m_spectrum = new RRSpectrumWidget(nullptr);
    // Everything that shares the BaseDataSequenceWidget interface, which leaves out the trace. The
    // report paints the views in this order.
    m_views = {m_poincare, m_rhythmogram, m_table, m_histogram, m_pulse, m_spectrum};

    // The second argument is an index into the experiment's peaks, checked against the list
    // because an edit may have shortened it since the rhythmogram was drawn.
    connect(m_rhythmogram, &RhythmogrammWidget::rrClicked, this, [this](int, int original) {
        if (m_experiment && m_trace && original >= 0 && original <= m_experiment->peaks().size() - 1)
            m_trace->goToIndex(original);
    });
    connect(m_trace, &ECGGraphic::updateXscale, this, [this](double steps) {
        // Each step is worth 10 mm/s, and a positive step lowers the speed: from 50, one step
        // gives 40.
        const int x = m_xScale->value() - int(10 * steps);
        if (x < 1)
            return;
        m_trace->setHorizontalScale(float(x));
        {
            // The trace has its scale already; without the blocker the box's own handler would set
            // it and emit updateXscale a second time.
            const QSignalBlocker blocker(m_xScale);
            m_xScale->setValue(x);
        }
        emit updateXscale(x);
    });
    connect(m_trace, &ECGGraphic::updateYscale, this, [this](double steps) {
        // Moves by 1 uV/mm for each event, however many steps it carries. Fewer microvolts to the
        // millimetre draw the trace taller.
        setSignalYScale(steps > 0 ? m_yScale->value() - 1 : m_yScale->value() + 1);
    });
    // Later: several edits in one turn each get their own recalculation once the edit has returned.
    connect(m_trace, &ECGGraphic::changed, this, &ECGViewer::recalc, Qt::QueuedConnection);
    // The way back of rrClicked above: choosing a marker on the trace selects its interval in the
    // rhythmogram.
    connect(m_trace, &ECGGraphic::markerSelected, m_rhythmogram, &RhythmogrammWidget::selectRRByOriginalIndex);
    // Passed on as signals of the viewer, so that the plot needs no knowledge of the settings;
    // setSettings connects them.
    connect(m_poincare, &PoincarePlot::autoScaleOnChanged, this, &ECGViewer::updatePoincareAutoscale);
    connect(m_poincare, &PoincarePlot::rangeBpmChanged, this, &ECGViewer::updatePoincareLimits);
    m_pulse->enableRecalcMenu();
}

void ECGViewer::layOutPage()
{
    m_horizontal = new QSplitter(Qt::Horizontal, this);
    // Keeps a view from being dragged down to nothing.
    m_horizontal->setChildrenCollapsible(false);
    // manageSplitterSizes hands out the widths in this same order, so a view moved here must move
    // there too.
    for (QWidget* w : std::initializer_list<QWidget*>{m_histogram, m_poincare, m_table, m_spectrum, m_pulse})
        m_horizontal->addWidget(w);
    m_vertical = new QSplitter(Qt::Vertical, this);
    m_vertical->setChildrenCollapsible(false);
    // The trace must stay first and the row of views last: manageSplitterSizes addresses them by
    // these places.
    m_vertical->addWidget(m_trace);
    m_vertical->addWidget(m_rhythmogram);
    m_vertical->addWidget(m_horizontal);

    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(0, 0, 0, 0);
    auto* offsetIcon = new QPushButton(this);
    StyleHelper::SetButtonIcon(offsetIcon, QStringLiteral(":/Images/segment-offset.svg"), QStringLiteral("#FFF"));
    offsetIcon->setFlat(true);
    offsetIcon->setIconSize(QSize(24, 24));
    offsetIcon->setFixedSize(24, 24);
    bottom->addWidget(offsetIcon);
    bottom->addWidget(new QLabel(tr("Рассматриваемые RR-интервалы с"), this));
    bottom->addWidget(m_start);
    bottom->addStretch();
    bottom->addWidget(new QLabel(generic("DimensionRR"), this));
    bottom->addWidget(m_unit);
    bottom->addWidget(m_processing);
    bottom->addWidget(m_export);

    m_header = new QLabel(this);
    // A long title or comment then does not raise the least width of the page.
    m_header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_header->setTextFormat(Qt::RichText);
    m_topRow = new QHBoxLayout();
    m_topRow->addWidget(m_header, 100, Qt::AlignLeft);
    m_topRow->addWidget(m_xScale, 0, Qt::AlignRight);
    m_topRow->addWidget(m_yScale, 0, Qt::AlignRight);

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->addWidget(m_vertical, 1, 0);
    m_grid->addLayout(bottom, 2, 0);
    // The splitter's row takes the spare height; the rows above and below it keep to their
    // contents.
    m_grid->setRowStretch(1, 100);
    useInsetTopRow(true);
}

QPushButton* ECGViewer::createExportButton()
{
    auto* button = new QPushButton(generic("Export"), this);
    StyleHelper::SetButtonIcon(button, QStringLiteral(":/Images/ecg-file-export.svg"), QStringLiteral("#FFF"));
    button->setFlat(true);
    button->setIconSize(QSize(24, 24));
    button->setCursor(Qt::PointingHandCursor);
    auto* menu = new QMenu(button);
    menu->setStyleSheet(QStringLiteral("QMenu {icon-size: 24px}"));
    QAction* rr = menu->addAction(tr("RR intervals to Excel"));
    QAction* all = menu->addAction(tr("All RR intervals to Excel"));
    for (QAction* action : {rr, all})
        StyleHelper::Instance()->setMenuActionIcon(action, QStringLiteral(":/Images/ecg-file-table.svg"),
                                                   QStringLiteral("#FFF"));
    StyleHelper::ShowIconsInMenu(menu);
    button->setMenu(menu);
    return button;
}

// Chooses between a top row floating over the trace and one with a grid row of its own.
void ECGViewer::useInsetTopRow(bool inset)
{
    m_inset = inset;
    // Taken out but not deleted. Qt refuses to add a layout that still has a parent, so this has
    // to come before addLayout. On the first call there is nothing to take out.
    m_grid->removeItem(m_topRow);
    m_topRow->setContentsMargins(inset ? 4 : 0, inset ? 4 : 0, inset ? 4 : 0, inset ? 4 : 0);
    // Row 1 is the splitter's cell, so an inset row lies over the top of the trace; row 0 puts it
    // above the splitter instead.
    m_grid->addLayout(m_topRow, inset ? 1 : 0, 0, Qt::AlignTop);
    // The trace's note starts below a row that floats over it.
    m_trace->note()->setContentsMargins(0, inset ? m_topRow->sizeHint().height() : 0, 0, 0);
}

// Shares a total by weight: 1000 by 1, 1 and 2 gives 250, 250 and 500. Parts are rounded down, so
// 100 by three equal weights gives 33 each and leaves 1, which a splitter spreads itself. Weights
// that add up to nothing give zeros.
QList<int> ECGViewer::proport(int total, QList<double> weights)
{
    double sum = 0;
    for (double w : weights)
        sum += w;
    QList<int> sizes;
    for (double w : weights)
        sizes.append(sum > 0 ? int(w * total / sum) : 0);
    return sizes;
}

// Starts from the weights, then shifts height twice: from the trace to the row of views until that
// shows its leading indices, then from the views back to the trace as far as they can spare it.
void ECGViewer::manageSplitterSizes()
{
    // Once laid out, the room the splitter's handles leave of its own height: sizes made for the whole viewer's
    // were scaled down by the splitter and took the views below their room.
    const int handles = (m_vertical->count() - 1) * m_vertical->handleWidth();
    const int h = m_vertical->isVisible() ? m_vertical->height() - handles : height();
    // At least 1, because the width divides the row's height further down.
    const int w = std::max(1, width());
    QList<int> vertical = proport(h, m_verticalWeights);
    const int row = int(vertical.size()) - 1;
    // The least height a view can take: its set minimum or its layout's hint, whichever is larger.
    auto least = [this](int i) {
        const QWidget* view = m_vertical->widget(i);
        return std::max(view->minimumHeight(), view->minimumSizeHint().height());
    };
    // The row of views shows the leading indices to pNN10 where the page has room, the trace giving way first.
    const int indices = std::max(least(row), m_table->heightShowing(RRStatTable::LeadingRows));
    // Say the row has 200 and wants 260, and the trace has 400 with a least height of 150: the row
    // lacks 60, the trace could give 250, so 60 move and leave 340 and 260. The inner maximum
    // keeps the upper bound of the clamp from falling below its lower one.
    const int given = std::clamp(indices - vertical[row], 0, std::max(0, vertical[0] - least(0)));
    vertical[0] -= given;
    vertical[row] += given;
    // The trace shows all its leads where the views below keep that room; else its leads scroll.
    for (int i = 1; i < vertical.size() && vertical[0] < m_trace->neededHeight(); ++i) {
        // The row keeps the height for its leading indices, not just its minimum, so this loop
        // cannot take back what the step above gave it.
        const int spare = vertical[i] - (i == row ? indices : least(i));
        // Going on with the example: the trace has 340 and needs 425, and the rhythmogram has 200
        // with a minimum of 140. It gives its spare 60, the row has none, and the trace ends at
        // 400 with its leads scrolling.
        const int taken = std::clamp(m_trace->neededHeight() - vertical[0], 0, std::max(0, spare));
        vertical[0] += taken;
        vertical[i] -= taken;
    }
    m_vertical->setSizes(vertical);
    // Aims at a plot as wide as the row is high: a row of 300 on a width of 1200 gives 0.25, which
    // is 300 px when all the weights add up to 1. Otherwise proport scales it along with the rest.
    const double poincare = double(vertical.last()) / w;
    m_horizontal->setSizes(proport(w, {m_horizontalWeights[0], poincare, m_horizontalWeights[1],
                                       m_horizontalWeights[2], m_horizontalWeights[3]}));
}

void ECGViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Made before it had a size of its own, the viewer shares its height again on the turn after it is
    // shown, when the layout has given it one.
    if (!m_proportioned) {
        // Done for the first showing alone, so that hiding and showing the page later keeps the
        // sizes the user dragged.
        m_proportioned = true;
        QMetaObject::invokeMethod(this, &ECGViewer::manageSplitterSizes, Qt::QueuedConnection);
    }
}

// Takes over the stored values and then links both directions. Null leaves the viewer on its
// present values without new links.
void ECGViewer::setSettings(AbstractGridStudioSettings* settings)
{
    m_settingsConnections.clear();
    m_settings = settings;
    if (!settings)
        return;
    using S = AbstractGridStudioSettings;
    // Each stored value is applied before its link back is made, so that reading the settings does
    // not write them at once.
    applyDimension(settings->getDimensionRR());
    m_settingsConnections << connect(settings, &S::changedDimensionRR, this, &ECGViewer::applyDimension);
    // Together with the link above this makes a ring: a unit changed in the settings comes back to
    // their setter with the same value.
    m_settingsConnections << connect(this, &ECGViewer::dimensionChanged, settings, &S::setDimensionRR);

    setHorizontalScaleFromSettings(settings->getECGxMMPerSecond());
    m_settingsConnections << connect(settings, &S::changedECGxMMPerSecond, this,
                                     &ECGViewer::setHorizontalScaleFromSettings);
    // The signal carries a double while the settings keep whole numbers, so a fraction is cut off
    // here.
    m_settingsConnections << connect(this, &ECGViewer::updateXscale, settings,
                                     [settings](double v) { settings->setECGxMMPerSecond(int(v)); });

    setSignalYScale(settings->getECGyUVPerMM());
    m_settingsConnections << connect(settings, &S::changedECGyUVPerMM, this, [this](int v) { setSignalYScale(v); });
    m_settingsConnections << connect(this, &ECGViewer::updateYscale, settings,
                                     [settings](double v) { settings->setECGyUVPerMM(int(v)); });

    m_poincare->setAutoScaleOn(settings->getPoincareAutoscale());
    m_settingsConnections << connect(this, &ECGViewer::updatePoincareAutoscale, settings, &S::setPoincareAutoscale);

    // The plot takes both limits in one call, so a change of either one sends the pair.
    auto limits = [this, settings]() { m_poincare->setBpmMinMax(settings->getPoincareMinBpm(), settings->getPoincareMaxBpm()); };
    limits();
    m_settingsConnections << connect(settings, &S::changedPoincareMinBpm, this, limits);
    m_settingsConnections << connect(settings, &S::changedPoincareMaxBpm, this, limits);
    m_settingsConnections << connect(this, &ECGViewer::updatePoincareLimits, settings, [settings](double lo, double hi) {
        settings->setPoincareMinBpm(lo);
        settings->setPoincareMaxBpm(hi);
    });
}

// Zero and negative speeds are ignored and leave the present scale as it is.
void ECGViewer::setHorizontalScaleFromSettings(int mmPerSecond)
{
    if (mmPerSecond <= 0)
        return;
    m_trace->setHorizontalScale(float(mmPerSecond));
    {
        const QSignalBlocker blocker(m_xScale);
        m_xScale->setValue(mmPerSecond);
    }
    emit updateXscale(mmPerSecond);
}

// Reached from the box, the wheel and the settings. Values under 0.1 are dropped, which also keeps
// the division below away from zero.
void ECGViewer::setSignalYScale(double uvPerMm)
{
    if (uvPerMm < 0.1)
        return;
    // The graph wants millimetres per microvolt, the inverse of the user's unit: 50 uV/mm becomes
    // 0.02.
    m_trace->setVerticalScale(float(1.0 / std::max(uvPerMm, 0.0001)));
    {
        const QSignalBlocker blocker(m_yScale);
        // The box holds whole numbers: 12.5 shows as 12, while the trace and the signal below keep
        // 12.5.
        m_yScale->setValue(int(uvPerMm));
    }
    emit updateYscale(uvPerMm);
}

// The one place where the unit changes, whether it comes from the box, the settings or the
// constructor.
void ECGViewer::applyDimension(TarvelleCommon::DimensionRR unit)
{
    m_dimension = unit;
    {
        // Blocked, because the box's handler calls this method and would start a second
        // recalculation.
        const QSignalBlocker blocker(m_unit);
        m_unit->setCurrentIndex(m_unit->findData(int(unit)));
    }
    // A static value shared by all experiments, so it is set before the views and the
    // recalculation can read it.
    Experiment::DATA_DIMENSION = unit;
    for (BaseDataSequenceWidget* view : std::as_const(m_views))
        view->setDimension(unit);
    recalc();
    // Sent last, so that listeners find the viewer already on the new unit.
    emit dimensionChanged(unit);
}

void ECGViewer::startChanged(int value)
{
    if (!m_experiment)
        return;
    // From the box's count to the offset: start 1 is offset 0, start 301 is offset 300.
    m_experiment->setSegmentOffset(std::max(value, 1) - 1);
    for (BaseDataSequenceWidget* view : std::as_const(m_views))
        view->update();
}

// Used after edits, unit changes and a new detector. Everything after the computation hangs on the
// experiment's recalculated signal.
void ECGViewer::recalc()
{
    // The old markers go first; onRecalculated fills them in again from the new peaks.
    m_trace->clear();
    // Without a provider or a channel there is nothing to compute, so the views are handed the
    // experiment, or null, once more.
    EDFDataProvider* provider = m_experiment ? m_experiment->getProvider() : nullptr;
    // The views and the trace follow the experiment's word that it has recalculated.
    if (m_experiment && provider && provider->getChannelCount() >= 1)
        m_experiment->recalc(m_dimension);
    else
        for (BaseDataSequenceWidget* view : std::as_const(m_views))
            view->setExperiment(m_experiment);
    // Read after the recalculation, so that it shows the experiment's present note.
    showNoiseNote();
}

void ECGViewer::onRecalculated()
{
    m_trace->refillMarkers();
    const int count = int(m_experiment->results().rrValid.size());
    // With 1000 intervals the last start is 701, whose window covers 701 to 1000; up to 300
    // intervals leave only start 1. Lowering the maximum below the present value makes the box
    // change it, which reaches the experiment through startChanged.
    m_start->setMaximum(count <= Window ? 1 : count - (Window - 1));
}

QLabel* ECGViewer::noiseLabel() const
{
    return m_trace->note();
}

void ECGViewer::showNoiseNote()
{
    // No experiment gives an empty note, which hides the label.
    m_trace->setNote(m_experiment ? m_experiment->noiseNote() : QString());
}

void ECGViewer::recalcFromTheGround()
{
    if (!m_experiment)
        return;
    if (!StudioPrompts::instance()->confirm(tr("Все пики, расставленные вручную, будут потеряны.\r\nПродолжить?"),
                                            QString(), QStringLiteral("positive")))
        return;
    // Asked again because the experiment may have changed or gone while the prompt was open.
    if (!m_experiment)
        return;
    m_experiment->startOver();
    recalc();
}

// Hands over to another experiment, or to none with null: links, views, trace, start box, property
// list and header follow in turn.
void ECGViewer::setExperiment(Experiment* experiment)
{
    m_connections.clear();
    m_experiment = experiment;
    // Told before the views: a shorter series moves the window's start back, which the views then show.
    if (experiment)
        m_connections << connect(experiment, &Experiment::recalculated, this, &ECGViewer::onRecalculated);
    for (BaseDataSequenceWidget* view : std::as_const(m_views))
        view->setExperiment(experiment);
    // setData does not touch the markers, so they are refilled right after it.
    m_trace->setData(experiment);
    m_trace->refillMarkers();
    {
        // The box is only following the experiment here; unblocked, it would write the offset back
        // through startChanged.
        const QSignalBlocker blocker(m_start);
        m_start->setValue(experiment ? experiment->getSegmentOffset() + 1 : 1);
    }
    if (m_properties) {
        m_properties->hide();
        // The list was built around the former experiment, so it leaves the layout and is deleted
        // before a new one is made.
        m_column->removeWidget(m_properties);
        delete m_properties;
    }
    if (experiment) {
        m_properties = new PropertyListControl(experiment, QString(), PropertyListControl::ViewAll, m_popup);
        // The R-peak detector stays in reach: the page tells when the record may need the other one.
        QList<QString> hidden{QStringLiteral("LPF"), QStringLiteral("HPF"), QStringLiteral("BSF"), QStringLiteral("Scale")};
        // With fewer than two channels there is no choice to offer.
        EDFDataProvider* provider = experiment->getProvider();
        if (!provider || provider->getChannelNames().size() < 2)
            hidden.append(QStringLiteral("ChannelIndex"));
        m_properties->hideItems(hidden);
        // Position 0 puts the list above the button that finds the peaks again.
        m_column->insertWidget(0, m_properties);
        // The lambda may hold the plain pointer: the experiment is also the sender, so the link
        // ends with it.
        m_connections << connect(experiment, &ExperimentBase::changedPatientName, this, [this, experiment]() {
            fillPatientNameAndComment();
            emit patientNameChanged(experiment->getPatientName());
        });
        // The other detector has found the peaks again by the time the event loop comes back.
        m_connections << connect(experiment, &Experiment::changedRRDetector, this, &ECGViewer::recalc,
                                 Qt::QueuedConnection);
        m_connections << connect(experiment, &ExperimentBase::changedPatientComment, this, [this, experiment]() {
            fillPatientNameAndComment();
            emit patientCommentChanged(experiment->getPatientComment());
        });
    }
    m_processing->setEnabled(experiment != nullptr);
    fillPatientNameAndComment();
    showNoiseNote();
}

void ECGViewer::fillPatientNameAndComment()
{
    if (!m_experiment) {
        m_header->clear();
        return;
    }
    QStringList parts;
    // Just the last suffix goes here, so "rec.edf.txt" is still "rec.edf"; the next line then
    // takes out the inner ".edf".
    QString title = QFileInfo(m_experiment->edfPath()).completeBaseName();
    title.remove(QStringLiteral(".edf"));
    if (!title.isEmpty())
        parts.append(title.toHtmlEscaped());
    // Trimmed, so that a name of nothing but spaces leaves no empty label in the header.
    const QString name = m_experiment->getPatientName().trimmed();
    if (!name.isEmpty())
        parts.append(grey(generic("PatientName") + QStringLiteral(": ")) + name.toHtmlEscaped());
    const QString comment = m_experiment->getPatientComment().trimmed();
    if (!comment.isEmpty())
        parts.append(grey(generic("PatientComment") + QStringLiteral(": ")) + comment.toHtmlEscaped());
    // The label reads rich text. That is why the title, name and comment were escaped above, while
    // the grey labels and commas go in as markup.
    m_header->setText(parts.join(grey(QStringLiteral(", "))));
}

// Converts the record's file on disk to text; the peaks of the experiment take no part in it.
void ECGViewer::exportTDF()
{
    if (!m_experiment)
        return;
    const QString edf = m_experiment->edfPath();
    if (edf.isEmpty() || !edf.contains(QStringLiteral(".edf")))
        return;
    const QString proposed = EcgReviewPaths::proposed(edf, QStringLiteral(".tdf"));
    const QString target = StudioPrompts::instance()
                               ->saveFileName(nullptr, tr("Export to TDF"), proposed,
                                              tr("Text Data Format (TDF)") + QStringLiteral(" (*.tdf)"))
                               .path;
    if (target.isEmpty())
        return;
    // The conversion would read the record while it writes over it.
    if (!EcgReviewPaths::sameFile(target, edf) && TDFConverter::convertEDFtoTDF(edf, target)) {
        AppHelper::fileSaved(target, AppHelper::SavedThen::ShowFolder);
        return;
    }
    // Reached when the target is the record itself as well as when the conversion fails.
    StudioPrompts::instance()->warning(tr("Error converting EDF to TDF") + QStringLiteral(":\r\n") + edf, tr("Error"));
}

void ECGViewer::exportSignalPDF()
{
    if (m_experiment)
        m_trace->printToPDF(m_experiment->edfPath());
}

// Paints one portrait page: file name and patient at the top, the views shown at present below,
// the noise note at the foot.
void ECGViewer::exportReportPDF()
{
    if (!m_experiment)
        return;
    const QString edf = m_experiment->edfPath();
    QString target = StudioPrompts::instance()
                         ->saveFileName(nullptr, tr("Export PDF"), EcgReviewPaths::proposed(edf, QStringLiteral(".pdf")),
                                        QStringLiteral("*.pdf"))
                         .path;
    if (target.isEmpty())
        return;
    target = EcgReviewPaths::withSuffix(target, QStringLiteral(".pdf"));
    if (EcgReviewPaths::sameFile(target, edf)) {
        StudioPrompts::instance()->warning(cannotSave(target), QString());
        return;
    }
    // The whole A4 page at 72 dpi, so that a device unit is a point.
    PdfFile pdf(target, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), 72);
    // Holds the file and the target by reference, so the reason is the one at the time of the
    // failure.
    const auto failed = [&pdf, &target]() {
        const QString reason = pdf.errorString();
        const QString because = reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
        StudioPrompts::instance()->warning(cannotSave(target) + because, QString());
    };
    QPainter painter;
    if (!pdf.writer() || !painter.begin(pdf.writer())) {
        failed();
        return;
    }
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setFamily(FontableWidget::GlobalFontFamily);
    // At 72 dpi a pixel is a point, so the widgets' font size carries over to paper as points.
    font.setPixelSize(int(FontableWidget::GlobalFontSize));
    painter.setFont(font);
    const int P = BaseDataSequenceWidget::printOffset;
    const int W = painter.device()->width();
    const int H = painter.device()->height();
    // What the numbers rest on goes whole into the page's foot, under the views, which share what is above it.
    const QString note = m_experiment->noiseNote();
    const int noteFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // Measured with the same width and flags it is drawn with later, so that the wrapped note fits
    // the height kept for it.
    const QRect noteNeeds = note.isEmpty() ? QRect() : painter.boundingRect(QRect(P, 0, W - 2 * P, H), noteFlags, note);
    // The views get what the note leaves. On a page 842 high, a note of 24 and a margin of 20
    // leave 798; without a note they get the whole height.
    const QSize page(W, note.isEmpty() ? H : H - noteNeeds.height() - P);
    const QRect header(P, P, W - 2 * P, 30);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignTop, QFileInfo(edf).fileName());
    QStringList subject;
    if (!m_experiment->getPatientName().isEmpty())
        subject.append(m_experiment->getPatientName());
    if (!m_experiment->getPatientComment().isEmpty())
        subject.append(m_experiment->getPatientComment());
    if (!subject.isEmpty()) {
        painter.setPen(QColor(0x66, 0x66, 0x66));
        painter.drawText(header, Qt::AlignRight | Qt::AlignTop, subject.join(QStringLiteral("\r\n")));
    }
    for (BaseDataSequenceWidget* view : std::as_const(m_views)) {
        // Views hidden on the page stay out of the report too.
        if (view->isVisible()) {
            // Saved and restored around each view, so that the pen, font or transform of one does
            // not carry over to the next.
            painter.save();
            view->paintForPrinter(painter, page);
            painter.restore();
        }
    }
    if (!note.isEmpty()) {
        painter.setPen(QColor(0xB0, 0x50, 0x00));
        // Starts where the views' area ends. In the example above it runs from 798 to 822 and
        // leaves the margin of 20 below it.
        painter.drawText(QRect(P, page.height(), W - 2 * P, noteNeeds.height()), noteFlags, note);
    }
    // The painter has to end first, since the PDF writer finishes the document only then; commit()
    // before that would come upon an incomplete file.
    if (!painter.end() || !pdf.commit()) {
        failed();
        return;
    }
    AppHelper::fileSaved(target, AppHelper::SavedThen::OpenFile);
}
