/*
 * Shows one device's live data as panels in a splitter, with a header floating over them.
 * recreateView builds the panels and links them to the processor; their signals mostly just store
 * data or raise a flag, and one posted catchUp then draws what has gathered. Links are kept in
 * groups by lifetime: viewConnections goes with each rebuild, while the device and widget links
 * last until detach. Detaching cuts the links before the panels are destroyed and the processor
 * pointer is cleared, and that order has to be kept. The index curves are the exception, as they
 * are updated directly from the processor's signals.
 */
#include "pipeline/ui/deviceview.h"

#include "core/texthelper.h"
#include "devices/abstractdevice.h"
#include "devices/datacounter.h"
#include "dsp/brantelcommon.h"
#include "dsp/ui/baserhythmsviewer.h"
#include "dsp/ui/basespectrumviewerwidget.h"
#include "dsp/ui/batterywidget.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/devicesettings.h"
#include "pipeline/pipelinelog.h"
#include "pipeline/ui/signalscalewidget.h"
#include "plots/headeegwidget.h"
#include "plots/heartratewidget.h"
#include "plots/signalgraphic.h"
#include "plots/visualmontageselectorbutton.h"
#include "settings/ui/propertylistcontrol.h"
#include "studio/abstractstudiomodel.h"
#include "studio/abstractstudiosettings.h"
#include "widgets/gaugewidget.h"
#include "widgets/menubutton.h"
#include "widgets/simplegraphic.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// These names are the keys of m_panels and are matched against m_shownViews, so a caller of
// setShownViews has to use exactly these strings.
const QString Signals = QStringLiteral("Signals");
const QString Spectrum = QStringLiteral("Spectrum");
const QString Rhythms = QStringLiteral("Rhythms");
const QString Quality = QStringLiteral("Quality");
const QString Algs = QStringLiteral("Algs");

// Translated once, at the first call, and kept; the leading space separates the unit from the
// number.
const QString& hzText()
{
    static const QString text = QStringLiteral(" ") + QCoreApplication::translate("Generic", "Hz");
    return text;
}

// Returns a reference, so an unknown name gets a static empty string rather than a temporary.
const QString& legendLabel(const QString& name)
{
    static const QMap<QString, QString> labels = {
        {QStringLiteral("meditation"), QCoreApplication::translate("Generic", "Meditation")},
        {QStringLiteral("concentration"), QCoreApplication::translate("Generic", "Concentration")},
        {QStringLiteral("smr"), QCoreApplication::translate("Generic", "smr")},
        {QStringLiteral("attention"), QCoreApplication::translate("Generic", "attention")},
    };
    static const QString none;
    auto it = labels.constFind(name);
    return it == labels.constEnd() ? none : *it;
}

// Leaving the parent takes the widget out of its splitter or layout at once, while the deletion
// waits for the event loop. A rebuild may run inside a signal, when code of the old widget could
// still be on the call stack. Null is accepted.
void destroyLater(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// The head map's share of the processor's signals: each channel with a new spectrum announces the whole quality
// list, and the levels follow; the map and its gauges take the last of them in one posted call.
class HeadFeed : public QObject
{
public:
    using QObject::QObject;

    // Posts one call however many signals arrive before it runs: five quality lists in a row lead
    // to one apply, which sees the last of them.
    void later()
    {
        if (posted)
            return;
        posted = true;
        QMetaObject::invokeMethod(this, [this]() {
            // Lowered before apply runs, so that a signal raised meanwhile can post the next call.
            posted = false;
            apply();
        }, Qt::QueuedConnection);
    }

    std::function<void()> apply;
    // The latest quality list, valid while qualityDue is set; a newer list replaces it.
    QList<int> quality;
    bool qualityDue = false;
    bool levelsDue = false;

private:
    bool posted = false;
};

// The right end of the spectrum's frequency axis: a fixed 62.5 for EEG, otherwise half the
// sampling rate held between 10 and 250. A rate of 500 gives 250, a rate of 1000 gives 500 and is
// cut to 250, and a rate of 12 gives 6 and is raised to 10.
float spectrumRange(DeviceProcessor* processor, AbstractDevice* device)
{
    if (processor->isEEG())
        return 62.5f;
    return std::clamp(device->samplingRate() / 2.0f, 10.0f, 250.0f);
}

} // namespace

// Without a processor the constructor stops at once and builds nothing. Otherwise the splitter has
// to exist before recreateView, which returns early without it, and the header is built after the
// panels because it takes in the montage button they may have made.
DeviceView::DeviceView(DeviceProcessor* processor, QWidget* parent)
    : AbstractDeviceView(processor, parent)
    , viewConnections(QString())
{
    if (!this->processor)
        return;
    AbstractDevice* device = this->processor->device();

    auto* tools = new QWidget();
    tools->setContentsMargins(0, 0, 0, 0);
    m_headerToolsWidget = tools;
    m_headerTools = new QHBoxLayout(tools);
    m_headerTools->setContentsMargins(0, 0, 0, 0);

    // not in a layout: it fills the view and the header floats over its top
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);

    recreateView();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    setContentsMargins(0, 0, 0, 0);

    m_deviceMenu = new MenuButton(QIcon(), QString(), nullptr);
    m_deviceMenu->setContentsMargins(0, 0, 0, 0);
    m_deviceMenu->setFlat(true);
    if (DeviceSettings* settings = this->processor->deviceSettings()) {
        updateMenuText();
        // The handler reads the title from the settings again when the queued call is delivered,
        // so several quick changes end with the latest text.
        deviceConnections << connect(settings, &DeviceSettings::changedTitle, this, [this]() { updateMenuText(); },
                                     Qt::QueuedConnection);
        auto* control = new PropertyListControl(settings, QString(), PropertyListControl::ViewAll, nullptr);
        m_deviceMenu->addWidgetToMenu(control, 0, Qt::AlignLeft);
    }

    m_rateLabel = new QLabel();
    m_rateLabel->setContentsMargins(0, 0, 0, 0);
    m_battery = new BatteryWidget();
    m_battery->setBatteryLevel(-1);
    m_battery->setVisible(device->hasBattery());

    m_beforeLabel = new QHBoxLayout();
    m_beforeLabel->setContentsMargins(0, 0, 0, 0);
    m_headerLabel = new QLabel();

    m_headerRow = new QHBoxLayout();
    m_headerRow->setContentsMargins(4, 4, 4, 4);
    m_headerRow->setSpacing(2);
    m_headerRow->addStretch(1);
    m_headerRow->addLayout(m_beforeLabel);
    m_headerRow->addWidget(m_headerLabel);
    m_headerRow->addStretch(1);
    m_headerRow->addWidget(tools, 0, Qt::AlignRight | Qt::AlignTop);
    m_headerTools->addWidget(m_battery, 100, Qt::AlignRight | Qt::AlignVCenter);
    m_headerTools->addWidget(m_deviceMenu, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_headerTools->addWidget(m_rateLabel, 0, Qt::AlignCenter);
    // The first recreateView ran before the header was built and could not place its button; it is
    // added here, after the rate label. Later builds see m_headerBuilt and add a new button
    // themselves.
    if (m_montageButton)
        m_headerTools->addWidget(m_montageButton, 0);
    m_headerBuilt = true;

    // Queued, so the sizes are read when the call is delivered and not in the middle of the
    // splitter's own move.
    widgetConnections << connect(m_splitter, &QSplitter::splitterMoved, this,
                                 [this]() { emit splitterResized(m_splitter->sizes()); }, Qt::QueuedConnection);

    grid->addLayout(m_headerRow, 0, 0, 1, 1, Qt::AlignTop);
    grid->setRowStretch(1, 100);
    // Repeated here because the header row did not exist yet when the first graph was made.
    placeLabelsBelowHeader();
    // The filter sees the header's widgets move, resize, show and hide, and the panels' top
    // margins are worked out again each time.
    tools->installEventFilter(this);
    m_headerLabel->installEventFilter(this);

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(5000);
    deviceConnections << connect(m_refreshTimer, &QTimer::timeout, this, [this]() { refreshConnection(); });
    m_refreshTimer->start();

    manageViewsVisibility();

    // Kept out of the bags: the base empties them on the same signal, which would cut this reaction short.
    m_lifeLink = connect(this->processor, &DeviceProcessor::aboutToBeDestroyed, this, [this]() { detach(); },
                         Qt::DirectConnection);
    // A device update rebuilds the panels inside the signal itself, so the old ones have lost
    // their links before the emitting call goes on. New panels get their visibility afterwards
    // from the list of shown names, which outlives the rebuild.
    deviceConnections << connect(this->processor, &DeviceProcessor::deviceUpdated, this, [this]() {
        recreateView();
        manageViewsVisibility();
    }, Qt::DirectConnection);
}

DeviceView::~DeviceView()
{
    detach();
}

SignalGraphic* DeviceView::signalGraphic() const
{
    return m_signalGraphic;
}

SignalGraphic* DeviceView::accSignalGraphic() const
{
    return m_accGraphic;
}

SimpleGraphic* DeviceView::algsGraphic() const
{
    return m_algsGraphic;
}

QLabel* DeviceView::algsLegend() const
{
    return m_algsLegend;
}

HeartRateWidget* DeviceView::heartRateIndicator() const
{
    return m_heartRate;
}

// Gives "Name [Title]", or the name alone when the title is empty.
void DeviceView::updateMenuText()
{
    if (!processor || !processor->deviceSettings() || !processor->device())
        return;
    QString text = processor->device()->name();
    const QString title = processor->deviceSettings()->getTitle();
    if (!title.isEmpty())
        text += QStringLiteral(" [") + title + QStringLiteral("]");
    m_deviceMenu->setText(text);
}

// Cuts all links, stops the timer, removes the panels and forgets the processor, in that order, so
// no handler runs against half-removed panels. It is reached from the processor's end, from finish
// and from the destructor, so it has to bear being run again: by then the panel map is empty and
// destroyLater skips null pointers.
void DeviceView::detach()
{
    disconnect(m_lifeLink);
    deviceConnections.clear();
    widgetConnections.clear();
    if (m_refreshTimer)
        m_refreshTimer->stop();
    destroyView();
    processor = nullptr;
}

void DeviceView::finish()
{
    detach();
}

void DeviceView::setVisible(bool visible)
{
    // a view without a parent never opens as a window of its own
    AbstractDeviceView::setVisible(visible && parentWidget());
}

// The splitter is outside the layout and would keep its old size if it were not given the new one
// here.
void DeviceView::resizeEvent(QResizeEvent* event)
{
    AbstractDeviceView::resizeEvent(event);
    if (m_splitter)
        m_splitter->setFixedSize(event->size());
    placeLabelsBelowHeader();
}

// Only watches: the event is passed on to the base class and is not consumed here.
bool DeviceView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        keepPanelsClearOfHeader();
        break;
    default:
        break;
    }
    return AbstractDeviceView::eventFilter(watched, event);
}

void DeviceView::keepPanelsClearOfHeader()
{
    // The header floats over the panels' tops as well: a spectrum or rhythm panel that lies under one of its
    // widgets starts its drawing below it, where its first row of values would otherwise be hidden.
    if (!m_headerRow)
        return;
    QRect header;
    // Collects the bounding box of the header widgets in view coordinates; hidden or empty ones
    // would push the panels down for nothing.
    auto cover = [&header](QWidget* widget) {
        if (widget && widget->isVisible() && !widget->size().isEmpty())
            header |= widget->geometry();
    };
    cover(m_headerToolsWidget);
    if (!m_headerLabel->text().isEmpty())
        cover(m_headerLabel);
    for (int i = 0; i < m_beforeLabel->count(); ++i)
        cover(m_beforeLabel->itemAt(i)->widget());
    for (QWidget* panel : {m_panels.value(Spectrum), m_panels.value(Rhythms)}) {
        // a panel on its way out has left the splitter, which fills the view from its corner
        if (!panel || panel->parentWidget() != m_splitter)
            continue;
        // Tests horizontal overlap only, as the header lies along the top. The box spans the gaps
        // between header widgets as well, so a panel under such a gap also counts.
        const bool under =
            header.isValid() && panel->x() <= header.right() && panel->geometry().right() >= header.left();
        // QRect::bottom is the last row inside the box: a header at y 4 with height 24 ends at 27,
        // and the drawing starts at 29. A panel clear of the header goes back to 0.
        const int top = under ? header.bottom() + 2 : 0;
        // The margin is compared first, so the frequent move and resize events cause no repaint
        // when nothing changed.
        if (auto* spectrum = qobject_cast<BaseSpectrumViewerWidget*>(panel); spectrum && spectrum->topMargin != top) {
            spectrum->topMargin = top;
            spectrum->update();
        } else if (auto* rhythms = qobject_cast<BaseRhythmsViewer*>(panel); rhythms && rhythms->topMargin != top) {
            rhythms->topMargin = top;
            rhythms->update();
        }
    }
}

// The row's size hint plus one pixel, but at least 5: a hint of 32 puts the labels at 33. Does
// nothing until both the graph and the header row exist.
void DeviceView::placeLabelsBelowHeader()
{
    // The header floats over the plot's top: annotation labels start under it, not over the rate text.
    if (m_signalGraphic && m_headerRow)
        m_signalGraphic->setLabelTop(std::max(5, m_headerRow->sizeHint().height() + 1));
}

// Removes the old panels and builds the new ones in a fixed order, which is also their order from
// left to right. A create method that returns null leaves its panel out, and the others share the
// width by weight. The panels are not filtered by m_shownViews here, so callers follow up with
// manageViewsVisibility.
void DeviceView::recreateView()
{
    destroyView();
    if (!m_splitter)
        return;
    // Blocked during the rebuild, so that the splitter's changes are not passed on through
    // splitterResized as if the user had dragged a handle.
    m_splitter->blockSignals(true);
    QList<int> weights;
    m_weights.clear();
    auto add = [this, &weights](const QString& name, QWidget* widget, int weight) {
        if (!widget)
            return;
        m_panels.insert(name, widget);
        m_splitter->addWidget(widget);
        widget->installEventFilter(this);
        weights.append(weight);
        // Kept per widget, so shareByWeights can divide the width again without relying on the
        // panels' positions.
        m_weights.insert(widget, weight);
    };
    QWidget* graphic = createGraphic();
    if (graphic)
        graphic->setMinimumWidth(100);
    add(Signals, graphic, 100);
    add(Spectrum, createSpectrums(), 50);
    add(Rhythms, createRhythms(), 50);
    // Has to come after createGraphic, which makes m_heartRate for an ECG processor; the head map
    // receives that pointer and updates the indicator along with itself.
    add(Quality, createHeadWithGauges(processor, viewConnections, true, this, m_heartRate, false), 50);
    add(Algs, createAlgs(), 50);

    int total = 0;
    for (int weight : std::as_const(weights))
        total += weight;
    const int w = width();
    // With five panels the weights add up to 300, so a width of 900 gives 300 to the signals and
    // 150 to each of the others. Before the view has a width the bare weights are passed, and the
    // splitter scales them in proportion.
    QList<int> sizes;
    for (int weight : std::as_const(weights))
        sizes.append(w > 0 && total > 0 ? w * weight / total : weight);
    m_requestedSizes = sizes;
    m_splitter->setSizes(sizes);
    m_splitter->blockSignals(false);
    emit viewCreated();
}

// The links go first, so no signal can queue new data for panels that are leaving. The arrivals
// and due flags are emptied next; a catch-up already posted then finds nothing left from the old
// panels.
void DeviceView::destroyView()
{
    viewConnections.clear();
    // what the old panels were waiting for goes with them
    m_arrivals.clear();
    m_spectrumDue = m_rhythmsDue = false;
    for (QWidget* widget : std::as_const(m_panels))
        destroyLater(widget);
    m_panels.clear();
    // These widgets sit inside panels that are already on their way out; they are taken out and
    // deleted on their own, then their pointers are cleared.
    destroyLater(m_heartRate);
    destroyLater(m_accGraphic);
    destroyLater(m_algsGraphic);
    m_accGraphic = nullptr;
    m_algsGraphic = nullptr;
    m_heartRate = nullptr;
    // Only the pointer is cleared, since the graph is a child of the signal panel's container and
    // is deleted with it.
    m_signalGraphic = nullptr;
}

void DeviceView::manageViewsVisibility()
{
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it)
        it.value()->setVisible(m_shownViews.contains(it.key()));
}

// Visibility is applied on each call, but the widths are shared out again only when the list
// differs, which keeps a width the user has dragged. The comparison includes order: the same names
// in another order count as a change.
void DeviceView::setShownViews(QList<QString> names)
{
    const bool changed = names != m_shownViews;
    m_shownViews = names;
    manageViewsVisibility();
    if (changed)
        shareByWeights();
}

void DeviceView::shareByWeights()
{
    // A panel shown later would keep the few pixels it had while hidden: the shown ones share the width by
    // their weights again; the user's own drag is kept until the next change of what is shown.
    if (!m_splitter || m_splitter->count() == 0)
        return;
    int total = 0;
    for (int i = 0; i < m_splitter->count(); ++i) {
        // isHidden tells whether the panel itself was hidden; isVisible would be false for all
        // panels while the view is not on screen, and the total would stay 0.
        if (!m_splitter->widget(i)->isHidden())
            total += m_weights.value(m_splitter->widget(i), 50);
    }
    const int w = m_splitter->width() > 0 ? m_splitter->width() : width();
    if (total <= 0 || w <= 0)
        return;
    QList<int> sizes;
    for (int i = 0; i < m_splitter->count(); ++i) {
        QWidget* panel = m_splitter->widget(i);
        // Hidden panels get 0 and the others their part of the shown total: weights 100 and 50 in
        // a width of 900 give 600 and 300.
        sizes.append(panel->isHidden() ? 0 : w * m_weights.value(panel, 50) / total);
    }
    // Keeps this sharing from being announced as a drag by the user.
    const QSignalBlocker quiet(m_splitter);
    m_splitter->setSizes(sizes);
}

void DeviceView::setSplitterSizes(QList<int> sizes)
{
    if (m_splitter)
        m_splitter->setSizes(sizes);
}

QList<int> DeviceView::splitterSizes() const
{
    return m_splitter ? m_splitter->sizes() : QList<int>();
}

// Gives the sizes as text such as "600;300", or an empty string when the number of panels differs
// from the number of shown names. The check keeps sizes that include hidden panels from being
// taken for a full set.
QString DeviceView::splitterSizesString() const
{
    if (!m_splitter || m_splitter->count() != m_shownViews.size())
        return QString();
    QStringList parts;
    for (int size : m_splitter->sizes())
        parts << QString::number(size);
    return parts.join(QStringLiteral(";"));
}

// Puts the next refresh a full interval away; it also starts a timer that stopConnectionTimer had
// stopped.
void DeviceView::restartConnectionTimer()
{
    if (m_refreshTimer) {
        m_refreshTimer->stop();
        m_refreshTimer->start();
    }
}

void DeviceView::stopConnectionTimer()
{
    if (m_refreshTimer)
        m_refreshTimer->stop();
}

void DeviceView::setHeaderText(const QString& text)
{
    if (m_headerLabel)
        m_headerLabel->setText(text);
}

// Called by the timer every five seconds while it runs; updates the battery and then the rate
// text. The battery comes first because the rate part may return early.
void DeviceView::refreshConnection()
{
    if (!processor) {
        qCDebug(lcPipeline) << "NO PROCESSOR";
        return;
    }
    AbstractDevice* device = processor->device();
    if (!device) {
        qCDebug(lcPipeline) << "NO DEVICE";
        return;
    }
    m_battery->setBatteryLevel(device->batteryLevel());
    // A counter that has read no rate yet (no block, or the first ones of a start) says nothing: "0 Hz" would
    // tell of a silent device. Once a rate was read, 0 is what the device sends.
    const float rate = device->dataRate();
    if (rate > 0)
        m_rateRead = true;
    // The label keeps its earlier content until a first rate above 0 was read; after that a rate
    // of 0 is shown as it is.
    if (!m_rateRead)
        return;
    QString text = QStringLiteral("<span style=\"color: #0CF\">") + TextHelper::numToStr(rate, 0)
                   + hzText() + QStringLiteral("</span>");
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    AbstractSettings* settings = model ? model->settings() : nullptr;
    // Packet counts appear only with the setting on and a counter present. A negative count is
    // left out, while 0 is shown as "-0p" or "-0m".
    if (settings && settings->getValue(QStringLiteral("ShowLostPackets"), false).toBool() && device->dataCounter()) {
        const DataCounter* counter = device->dataCounter();
        if (counter->lostPackets >= 0)
            text += QStringLiteral(" <span style=\"color: red\">-") + QString::number(counter->lostPackets)
                    + QStringLiteral("p</span>");
        if (counter->badPackets >= 0)
            text += QStringLiteral(" <span style=\"color: orange\">-") + QString::number(counter->badPackets)
                    + QStringLiteral("m</span>");
    }
    m_rateLabel->setText(text);
}

// The scale widget is made on first use and afterwards only shown or hidden, so its link is not
// added twice. Hiding it leaves the graph at the scale it last had; showing it applies the
// widget's value again.
void DeviceView::setSelfHostedVerticalScale(bool on)
{
    if (!on) {
        if (m_yScale)
            m_yScale->hide();
        return;
    }
    if (!processor || !processor->deviceSettings())
        return;
    if (!m_yScale) {
        m_yScale = new SignalScaleWidget(processor->deviceSettings(), QString(), QStringLiteral("VisualYScale"), nullptr);
        m_headerTools->addWidget(m_yScale, 0, Qt::AlignCenter);
        widgetConnections << connect(m_yScale, &SignalScaleWidget::yscaleChanged, this,
                                     [this]() { applyVerticalScale(); });
    } else {
        m_yScale->show();
    }
    applyVerticalScale();
}

// Called by the widget's change signal and when the widget is shown; without the widget the
// graph's scale is left alone.
void DeviceView::applyVerticalScale()
{
    if (!m_yScale)
        return;
    if (m_signalGraphic)
        m_signalGraphic->setMmPerUv(m_yScale->yscale());
    if (m_accGraphic)
        m_accGraphic->clear();
}

// The signal panel.

QWidget* DeviceView::createGraphic()
{
    // Builds the signal panel as one container whose single grid cell holds the graph and, laid
    // over it, the heart rate and motion plots the device calls for. The data links made here only
    // queue blocks, and catchUp passes them to the graphs. Without a device there is no panel.
    if (!processor || !processor->device())
        return nullptr;
    AbstractDevice* device = processor->device();
    const QStringList names = device->channelNames();

    auto* graphic = new SignalGraphic();
    graphic->setChannels(names);
    graphic->setFrequency(device->samplingRate());
    graphic->setSecondsInMM(30);
    graphic->setMmPerUv(4);
    graphic->setReferenceTimeMode(true);

    // Only the part before " [" is searched, so "Box [EMG left]" is read as "Box" and a bracketed
    // part cannot make it an EMG view. A device with an ECG channel is left out as well. The flag
    // opens setShowEMGFilled.
    if (AbstractDeviceView::deviceName().section(QStringLiteral(" ["), 0, 0).contains(QStringLiteral("EMG"),
                                                                                        Qt::CaseInsensitive)
        && !names.contains(QStringLiteral("ECG")))
        m_emgView = true;
    if (device->channelCount() == 1 && !names.isEmpty() && names.first().contains(QStringLiteral("EMG")))
        graphic->setShowHeaders(false);

    // Taken in their order by the view's next catch-up, which a block still waiting for when the view goes
    // never reaches.
    viewConnections << connect(processor, &DeviceProcessor::dataReady, this, [this](QList<QList<float>> samples) {
        m_arrivals.append({Arrival::Block, std::move(samples), {}});
        catchUpLater();
    });
    viewConnections << connect(processor, &DeviceProcessor::onAddAnnotation, this, [this](QString text) {
        m_arrivals.append({Arrival::Annotation, {}, std::move(text)});
        catchUpLater();
    });
    // Set before the next call, which places the labels through this member.
    m_signalGraphic = graphic;
    placeLabelsBelowHeader();

    auto* container = new QWidget();
    container->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(graphic, 0, 0);

    // The button outlives the panels: a rebuild points it at the new graph and channels instead of
    // making another. With fewer than two channels there is nothing to combine, and an existing
    // button is hidden.
    if (names.size() >= 2) {
        if (!m_montageButton) {
            m_montageButton = new VisualMontageSelectorButton(nullptr);
            if (m_headerBuilt)
                m_headerTools->addWidget(m_montageButton, 0);
        }
        m_montageButton->setGraphic(graphic);
        m_montageButton->setChannels(names);
        m_montageButton->show();
    } else if (m_montageButton) {
        m_montageButton->hide();
    }

    if (processor->isECG()) {
        auto* heart = new HeartRateWidget();
        heart->setContentsMargins(0, 0, 0, 16);
        // Same grid cell as the graph, so the indicator lies over its lower left corner and takes
        // no room from it.
        grid->addWidget(heart, 0, 0, 1, 1, Qt::AlignLeft | Qt::AlignBottom);
        m_heartRate = heart;
    }

    // The motion plot shares the cell with the signal graph. It is drawn transparent and lets the
    // mouse through, so the graph beneath stays visible and usable. It has three channels, or six
    // when the device has gyros.
    if (device->hasAccelerometer()) {
        auto* acc = new SignalGraphic();
        QStringList accNames = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
        if (device->hasGyros())
            accNames << QStringLiteral("gX") << QStringLiteral("gY") << QStringLiteral("gZ");
        acc->setChannels(accNames);
        acc->setFrequency(100);
        acc->setSecondsInMM(30);
        acc->setMmPerUv(4);
        acc->setTransparentMode(true);
        acc->setAttribute(Qt::WA_TransparentForMouseEvents);
        viewConnections << connect(processor, &DeviceProcessor::accDataReady, this, [this](QList<QList<float>> samples) {
            m_arrivals.append({Arrival::MotionBlock, std::move(samples), {}});
            catchUpLater();
        });
        m_accGraphic = acc;
        grid->addWidget(acc, 0, 0);
    }

    if (!m_plotThemeLinked) {
        // one link for the view's life: it always recolours the plots of the current build
        m_plotThemeLinked = true;
        StyleHelper::Link(this, [this]() {
            func_colorG(m_signalGraphic);
            func_colorG(m_accGraphic);
        }, true);
    } else {
        // On a rebuild the theme link already stands and will not run until the theme changes, so
        // the new plots are coloured here.
        func_colorG(m_signalGraphic);
        func_colorG(m_accGraphic);
    }
    return container;
}

// Null is accepted because the theme link outlives the plots and may run when one of them does not
// exist.
void DeviceView::func_colorG(SignalGraphic* graphic)
{
    if (!graphic)
        return;
    graphic->setColorValue(SignalGraphic::Background, StyleHelper::ThemeColor(QStringLiteral("--n-bg"), QColor(0xFFFFFF)));
    graphic->setColorValue(SignalGraphic::GridLine, StyleHelper::ThemeColor(QStringLiteral("--n-grid-line"), QColor(0xE0E0E0)));
    graphic->setColorValue(SignalGraphic::GridSubLine,
                           StyleHelper::ThemeColor(QStringLiteral("--n-grid-sub-line"), QColor(0xE0E0E0)));
    graphic->setColorValue(SignalGraphic::GridTime, StyleHelper::ThemeColor(QStringLiteral("--n-grid-time"), QColor(0xB9B9B9)));
    graphic->setColorValue(SignalGraphic::Text, StyleHelper::ThemeColor(QStringLiteral("--n-text"), QColor(Qt::black)));
    graphic->setColorValue(SignalGraphic::GridTimeText,
                           StyleHelper::ThemeColor(QStringLiteral("--n-grid-time-text"), QColor(0x666666)));
}

void DeviceView::setSecondsInMM(float speed)
{
    if (m_signalGraphic)
        m_signalGraphic->setSecondsInMM(speed);
    if (m_accGraphic)
        m_accGraphic->setSecondsInMM(speed);
}

// Sets the signal graph's scale and clears the motion plot laid over it; setMmPerAcc does the
// reverse. Each does nothing when its own graph is missing.
void DeviceView::setMmPerUv(float scale)
{
    if (!m_signalGraphic)
        return;
    m_signalGraphic->setMmPerUv(scale);
    if (m_accGraphic)
        m_accGraphic->clear();
}

void DeviceView::setMmPerAcc(float scale)
{
    if (!m_accGraphic)
        return;
    // Both plots are SignalGraphic objects, so the motion scale goes through the same setter.
    m_accGraphic->setMmPerUv(scale);
    if (m_signalGraphic)
        m_signalGraphic->clear();
}

void DeviceView::setAntialiasing(bool on)
{
    if (m_signalGraphic)
        m_signalGraphic->setAntialiasing(on);
    if (m_accGraphic)
        m_accGraphic->setAntialiasing(on);
}

// Raw mode overrides the other two arguments: with filled true, thickness 3 and raw true the style
// is 0, the thickness 1 and the base the grid rows. Filled drawing needs filled true and raw
// false. Views not recognised as EMG are left unchanged.
void DeviceView::setShowEMGFilled(bool filled, float lineThickness, bool raw)
{
    if (!m_signalGraphic || !m_emgView)
        return;
    m_signalGraphic->setDrawingStyle(filled && !raw ? SignalGraphicChannel::DrawingStyle(1)
                                                    : SignalGraphicChannel::DrawingStyle(0));
    m_signalGraphic->setLineThickness(raw ? 1.0f : lineThickness);
    m_signalGraphic->setChannelDrawingBase(raw ? SignalGraphic::GridRows : SignalGraphic::BottomTopGrid);
}

// Goes straight to the graph, unlike the processor's annotations, so it can be placed before
// blocks that still wait in m_arrivals.
void DeviceView::addAnnotation(QString text)
{
    if (m_signalGraphic)
        m_signalGraphic->addAnnotation(text, -1);
}

// At most one catch-up is pending: the blocks, annotations and flags that arrive before it runs
// are handled in the same turn.
void DeviceView::catchUpLater()
{
    if (m_catchUpPosted)
        return;
    m_catchUpPosted = true;
    QMetaObject::invokeMethod(this, [this]() { catchUp(); }, Qt::QueuedConnection);
}

void DeviceView::catchUp()
{
    // Lowered first, so data that arrives while this turn is drawing posts a turn of its own.
    m_catchUpPosted = false;
    // both lists keep their room from turn to turn; the blocks go as soon as they are drawn, so that the
    // processor finds its storage free for the next one
    m_arrivalsTaken.swap(m_arrivals);
    // Signal and motion blocks are dropped while the signal panel is not shown, so on its return
    // the graph goes on with new data and not with a backlog.
    const bool signalsShown = m_shownViews.contains(Signals);
    for (const Arrival& a : std::as_const(m_arrivalsTaken)) {
        switch (a.kind) {
        case Arrival::Block:
            if (m_signalGraphic && signalsShown)
                m_signalGraphic->appendData(a.samples);
            break;
        case Arrival::MotionBlock:
            if (m_accGraphic && signalsShown)
                m_accGraphic->appendData(a.samples);
            break;
        // Not tied to visibility: an annotation that came while the panel was hidden is still
        // added.
        case Arrival::Annotation:
            if (m_signalGraphic)
                m_signalGraphic->addAnnotation(a.text, -1);
            break;
        }
    }
    m_arrivalsTaken.clear();
    // The exchange stands first in the condition, so the flag is lowered even when the panel is
    // hidden or gone. Several spectrum signals before this turn lead to one drawing, which asks
    // the processor for its latest data.
    if (std::exchange(m_spectrumDue, false) && m_spectrumViewer && processor && m_spectrumDevice
        && m_shownViews.contains(Spectrum)) {
        m_spectrumViewer->setData(processor->getLastSpectrum());
        m_spectrumViewer->setMaxHorizontalRange(spectrumRange(processor, m_spectrumDevice));
        m_spectrumViewer->setDeviceFrequency(m_spectrumDevice->samplingRate());
    }
    if (std::exchange(m_rhythmsDue, false) && m_rhythmsViewer && processor && m_shownViews.contains(Rhythms))
        m_rhythmsViewer->setData(processor->getLastRhythms());
}

// The spectrum, rhythm and quality panels.

QWidget* DeviceView::createSpectrums()
{
    // Builds the spectrum panel and keeps the viewer and its device for catchUp. The signal
    // handler only raises a flag, and the data is fetched from the processor at drawing time.
    if (!processor || !processor->device())
        return nullptr;
    AbstractDevice* device = processor->device();
    auto* viewer = new BaseSpectrumViewerWidget();
    viewer->topMargin = 0;
    viewer->setMinimumWidth(100);
    viewer->setChannels(device->channelNames());
    viewer->setShowRhythms(false);
    viewer->setSpectrumStep(float(processor->getSpectrumStepHz()));
    m_spectrumViewer = viewer;
    m_spectrumDevice = device;
    viewConnections << connect(processor, &DeviceProcessor::newSpectrumData, this, [this]() {
        m_spectrumDue = true;
        catchUpLater();
    });
    viewer->setMaxHorizontalRange(spectrumRange(processor, device));
    viewer->setDeviceFrequency(device->samplingRate());
    // Linked to the viewer, not to the view, as each rebuild makes a new viewer with colours of
    // its own.
    StyleHelper::Link(viewer, [this, viewer]() {
        viewer->setTextColor(StyleHelper::ThemeColor(QStringLiteral("--n-text"), Qt::black));
        viewer->setLightTextColor(StyleHelper::ThemeColor(QStringLiteral("--n-sub-text"), Qt::black));
        viewer->levelLineColor = StyleHelper::ThemeColor(QStringLiteral("--n-grid-line"), QColor(0xE0E0E0));
        viewer->backgroundColor = StyleHelper::ThemeColor(QStringLiteral("--n-bg"), QColor(0xFFFFFF));
        viewer->gridLineColor = StyleHelper::ThemeColor(QStringLiteral("--n-grid-line"), QColor(0xE0E0E0));
        viewer->gridSubLineColor = StyleHelper::ThemeColor(QStringLiteral("--n-grid-sub-line"), QColor(0xE0E0E0));
        // The processor is checked because detach clears it while the old viewer still waits for
        // its deletion, and a theme change may come in between.
        viewer->setColorRhythms(processor && processor->isEEG());
        viewer->update();
    }, true);
    return viewer;
}

QWidget* DeviceView::createRhythms()
{
    if (!processor || !processor->device())
        return nullptr;
    // Works as the spectrum panel does: the signal marks the data as due, and catchUp fetches the
    // latest rhythms while the panel is shown.
    auto* viewer = new BaseRhythmsViewer();
    viewer->topMargin = 0;
    viewer->setMinimumWidth(100);
    viewer->setChannels(processor->device()->channelNames());
    m_rhythmsViewer = viewer;
    viewConnections << connect(processor, &DeviceProcessor::newRhythmsData, this, [this]() {
        m_rhythmsDue = true;
        catchUpLater();
    });
    StyleHelper::Link(viewer, [viewer]() {
        viewer->textColor = StyleHelper::ThemeColor(QStringLiteral("--n-text"), Qt::black);
        viewer->subTextColor = StyleHelper::ThemeColor(QStringLiteral("--n-sub-text"), Qt::black);
        viewer->backgroundColor = StyleHelper::ThemeColor(QStringLiteral("--n-bg"), QColor(0xFFFFFF));
        viewer->gridLineColor = StyleHelper::ThemeColor(QStringLiteral("--n-grid-line"), QColor(0xE0E0E0));
        viewer->gridSubLineColor = StyleHelper::ThemeColor(QStringLiteral("--n-grid-sub-line"), QColor(0xE0E0E0));
        viewer->update();
    }, true);
    return viewer;
}

// Makes a head map with the same arguments as recreateView; the result is neither put in the
// splitter nor entered in m_panels, which is left to the caller.
HeadEEGWidget* DeviceView::createQuality()
{
    return createHeadWithGauges(processor, viewConnections, true, this, m_heartRate, false);
}

// Uses its arguments and no members of the view, so the links go into the caller's bag, which has
// to be cleared when the head map is dropped. Without a processor the result is null; without a
// device it is a bare head map with no channels and no links.
HeadEEGWidget* DeviceView::createHeadWithGauges(DeviceProcessor* processor, ConnectionHelper& connections,
                                                bool concentrationOnTop, QWidget* parent,
                                                HeartRateWidget* extraIndicator, bool plainBackground)
{
    if (!processor)
        return nullptr;
    auto* head = new HeadEEGWidget(parent);
    AbstractDevice* device = processor->device();
    if (!device)
        return head;
    head->setMinimumSize(100, 100);
    const QStringList names = device->channelNames();
    head->setChannels(names);
    // Six channels select the band view and other counts the classic one; an ECG processor then
    // overrides either with the heart.
    head->setHeadView(names.size() == 6 ? HeadEEGWidget::Band : HeadEEGWidget::Classic1020);
    if (processor->isECG())
        head->setHeadView(HeadEEGWidget::Heart);
    head->showChannelValues(false);

    // A posted apply may run after the processor is gone, so the lambda holds a guarded pointer
    // and checks it before reading the levels.
    QPointer<DeviceProcessor> source = processor;
    if (processor->isEEG()) {
        auto* meditation = new GaugeWidget();
        meditation->setBarColor(QColor(0x77CC22));
        auto* concentration = new GaugeWidget();
        concentration->setBarColor(QColor(0xCC3300));
        auto* box = new QVBoxLayout(head->innerWidget());
        box->setContentsMargins(10, 10, 10, 10);
        box->setSpacing(0);
        if (concentrationOnTop) {
            box->addWidget(concentration, 100);
            box->addWidget(meditation, 100);
        } else {
            box->addWidget(meditation, 100);
            box->addWidget(concentration, 100);
        }
        // the quality of each channel with a new spectrum and the levels after them, taken by one catch-up
        auto* feed = new HeadFeed(head);
        // The feed belongs to the head map and the gauges stand inside it, so the plain pointers
        // hold as long as the feed does. Deleting the feed also drops a call still posted to it.
        feed->apply = [feed, head, source, meditation, concentration]() {
            if (feed->qualityDue)
                head->setValues(feed->quality);
            if (feed->levelsDue && source) {
                // below 0 an index has no value yet (-1): the gauge shows none, not "-1%"
                auto show = [](GaugeWidget* gauge, float value) {
                    if (value < 0)
                        gauge->clearValue();
                    else
                        gauge->setValue(value);
                };
                show(meditation, source->meditation().result);
                show(concentration, source->concentration().result);
            }
            // Both flags are lowered together after drawing, so the next call touches only what
            // has arrived since.
            feed->qualityDue = feed->levelsDue = false;
            feed->quality = QList<int>();
        };
        // Stores the list and asks for a turn; each list replaces the one before, which works
        // because a signal carries the quality of all channels.
        connections << connect(processor, &DeviceProcessor::newSignalQuality, feed, [feed](QList<int> quality) {
            feed->quality = std::move(quality);
            feed->qualityDue = true;
            feed->later();
        });
        connections << connect(processor, &DeviceProcessor::newMetaIndexReady, feed, [feed]() {
            feed->levelsDue = true;
            feed->later();
        });
    }
    if (extraIndicator && processor->isECG()) {
        // The indicator stands in another panel and can be deleted before the head map, so it is
        // held by a guarded pointer.
        QPointer<HeartRateWidget> indicator = extraIndicator;
        connections << connect(processor, &DeviceProcessor::heartRateUpdated, head, [head, indicator](float bpm) {
            head->setHeartRate(bpm);
            // The indicator takes whole beats: 72.8 is shown as 72, while the head map gets the
            // unrounded value.
            if (indicator)
                indicator->setHeartRate(int(bpm));
        }, Qt::QueuedConnection);
    }
    if (!plainBackground)
        StyleHelper::setStyledBackground(head, QStringLiteral("--n-bg"), Qt::transparent);
    return head;
}

// The index curves.

void DeviceView::setAlgsOptions(int seconds, double pointsPerSecond)
{
    // Both values are held between 1 and 1000, so the point limit is at least 1. With 60 seconds
    // at 4 points per second it is 240.
    seconds = std::clamp(seconds, 1, 1000);
    pointsPerSecond = std::clamp(pointsPerSecond, 1.0, 1000.0);
    // Points taken at another rate would have the wrong spacing on the time axis, so the curves
    // start anew. A change of the seconds alone keeps them, and updateAlgs trims the lists to the
    // new limit.
    if (pointsPerSecond != m_algsPointsPerSecond) {
        m_algsNames.clear();
        m_algsHistory.clear();
        if (m_algsGraphic)
            m_algsGraphic->clear();
    }
    m_algsSeconds = seconds;
    m_algsPointsPerSecond = pointsPerSecond;
    m_algsPointLimit = int(seconds * pointsPerSecond);
    if (m_algsGraphic)
        m_algsGraphic->setHorizontalPointTickScale(float(pointsPerSecond));
}

QWidget* DeviceView::createAlgs()
{
    if (!processor)
        return nullptr;
    // The container has two grid rows: the graph spans both, and the legend lies over it in the
    // second. updateAlgs fills both and checkAlgsCurves empties the curves when their names
    // change.
    auto* container = new QWidget();
    container->setContentsMargins(0, 32, 0, 0);
    auto* grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* graphic = new SimpleGraphic(QString());
    m_algsGraphic = graphic;
    graphic->setBackgroundColor(Qt::transparent);
    graphic->setFixedYRange(0, 100);
    graphic->setVerticalPointTickScale(10);
    graphic->setHorizontalPointTickScale(float(m_algsPointsPerSecond));
    graphic->setMinimumWidth(100);
    graphic->setHeaderTextAlignment(Qt::AlignRight | Qt::AlignTop);
    StyleHelper::Link(graphic, [graphic]() {
        QPen pen(StyleHelper::ThemeColor(QStringLiteral("--n-grid-line"), QColor(0x777777)));
        pen.setDashPattern({4, 4});
        graphic->setGridPen(pen);
        graphic->setTextColor(StyleHelper::MainColor());
    }, true);

    // The context of these two links is the processor, although the lambdas use the view. The
    // view's end alone would not cut them, so clearing viewConnections in destroyView is what
    // keeps them from calling a deleted view.
    viewConnections << connect(processor, &DeviceProcessor::deviceMathUpdated, processor,
                               [this]() { checkAlgsCurves(); }, Qt::DirectConnection);
    auto* legend = new QLabel();
    m_algsLegend = legend;
    viewConnections << connect(processor, &DeviceProcessor::newCustomAlgsReady, processor, [this]() { updateAlgs(); },
                               Qt::DirectConnection);
    // the legend starts one text line down, below the graph's top value, which it would otherwise cover
    grid->setVerticalSpacing(0);
    grid->setRowMinimumHeight(0, graphic->fontMetrics().height());
    grid->setRowStretch(1, 1);
    grid->addWidget(graphic, 0, 0, 2, 1);
    grid->addWidget(legend, 1, 0, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    m_algsPanel = container;
    return container;
}

// Compares the processor's curve names with those last drawn. On a difference it only empties the
// history; the next updateAlgs then finds the wrong number of curves and sets up names and colours
// again.
void DeviceView::checkAlgsCurves()
{
    if (!processor)
        return;
    const QList<QString> names = processor->customColors.keys();
    if (names == m_algsNames)
        return;
    m_algsHistory.clear();
    if (m_algsGraphic)
        m_algsGraphic->clear();
}

// A tenth of the shorter side, limited so that all rows plus one spare fit the height, and held
// between 7 and 14. A panel of 200 by 80 with 5 rows gives 8 from the side and 80 / 6 - 6 = 7 from
// the rows, so 7; one of 300 by 200 gives 20 and is cut to 14.
int DeviceView::legendFontSize(int width, int height, int rows)
{
    int size = std::min(width, height) / 10;
    if (rows > 0)
        size = std::min(size, height / (rows + 1) - 6);
    // Also catches the zero or negative results of a panel that has no size yet or has too many
    // rows.
    if (size < 8)
        size = 7;
    if (size > 14)
        size = 14;
    return size;
}

// Adds one point to each curve, redraws the graph and writes the legend again. Nothing is gathered
// while the panel is hidden, so the curves have no points for that time.
void DeviceView::updateAlgs()
{
    if (!processor || !m_shownViews.contains(Algs) || !m_algsGraphic)
        return;
    const QMap<QString, double> results = processor->customResults;
    const StringKeyList<QString> colors = processor->customColors;
    const QList<QString> colorNames = colors.keys();
    const QList<QString> colorTexts = colors.values();

    // Two built-in curves stand beside the processor's own, hence the 2: with three custom curves
    // the history holds five. Any other count, including the 0 left by checkAlgsCurves, starts all
    // curves again.
    if (m_algsHistory.size() != colors.size() + 2) {
        m_algsHistory.clear();
        m_algsNames.clear();
        m_algsGraphic->clear();
        // Colours are set by curve number: the built-in two are 0 and 1, and the custom ones
        // follow from 2, in the order in which the history is filled.
        m_algsGraphic->setGraphicColor(QColor(0x77CC22), 0);
        m_algsGraphic->setGraphicColor(QColor(0xCC3300), 1);
        m_algsHistory.insert(QStringLiteral("meditation"), {});
        m_algsHistory.insert(QStringLiteral("concentration"), {});
        for (int i = 0; i < colorNames.size(); ++i) {
            m_algsHistory.insert(colorNames.at(i), {});
            m_algsNames.append(colorNames.at(i));
            m_algsGraphic->setGraphicColor(QColor::fromString(colorTexts.at(i)), i + 2);
        }
    }

    float top = 100;
    QStringList rows;
    // A swatch in the curve's colour, then name and value in the text colour, which reads on the plate of the
    // theme's ground; a value not computed yet shows as a dash.
    auto row = [&rows](const QString& label, float value, bool known, const QString& color) {
        // The label is escaped because names become part of rich text; without a colour the swatch
        // is grey.
        rows << QStringLiteral("<tr><td style=\"color: ") + (color.isEmpty() ? QStringLiteral("#888") : color)
                    + QStringLiteral("\">&#9632;</td><td>") + label.toHtmlEscaped()
                    + QStringLiteral("</td><td style=\"text-align: right\">")
                    + (known ? TextHelper::numToStr(value, 0, true) : QStringLiteral("\u2013")) + QStringLiteral("</td></tr>");
    };
    const QList<QString> curveNames = m_algsHistory.keys();
    QList<QList<float>> lists;
    for (const QString& name : curveNames) {
        float value = 0;
        // A value in the results comes before the built-in level of the same name, so a curve gets
        // at most one legend row.
        if (results.contains(name)) {
            value = float(results.value(name));
            const QString& label = (name == QLatin1String("attention") || name == QLatin1String("smr"))
                                       ? legendLabel(name)
                                       : name;
            const qsizetype index = colorNames.indexOf(name);
            // A value that is not finite would spoil the curve and its range, so it is drawn as 0
            // and shown as a dash.
            const bool known = std::isfinite(value);
            if (!known)
                value = 0;
            row(label, value, known, index >= 0 ? colorTexts.at(index) : QString());
        } else if (name == QLatin1String("meditation") || name == QLatin1String("concentration")) {
            const auto level = name == QLatin1String("meditation") ? processor->meditation() : processor->concentration();
            // no level yet (-1): nothing to draw, nothing to show but a dash
            const bool known = level.result >= 0;
            value = known ? level.result : 0;
            row(legendLabel(name), value, known, name == QLatin1String("meditation") ? QStringLiteral("#7C2")
                                                                                     : QStringLiteral("#C30"));
        }
        // Each curve gets a point on each update, with 0 standing in where there is no value, so
        // that all curves advance together. A custom curve absent from the results gets its point
        // but no legend row.
        QList<float>& list = m_algsHistory[name];
        list.append(value);
        // The oldest points go first. The loop may take off several at once when the limit was
        // lowered since the last update.
        while (list.size() > m_algsPointLimit)
            list.removeFirst();
        float m = 0;
        for (float v : std::as_const(list))
            m = std::max(m, v);
        if (!std::isfinite(m))
            m = 0;
        // The range starts at 100 and only widens: a point of 130 raises the top to 130 for all
        // curves until that point leaves the history.
        top = std::max(top, m);
        lists.append(list);
    }
    m_algsGraphic->setFixedYRange(0, top);
    m_algsGraphic->setMultiPoints(lists, true);

    const QWidget* container = m_algsPanel ? m_algsPanel.data() : m_algsGraphic.data();
    // Worked out after the loop because the size depends on how many rows the legend has.
    const int size = legendFontSize(container->width(), container->height(), int(rows.size()));
    if (m_algsPanel) {
        // Read again on each update, so the legend stays below the top value if the graph's font
        // has changed.
        if (auto* grid = qobject_cast<QGridLayout*>(m_algsPanel->layout()))
            grid->setRowMinimumHeight(0, m_algsGraphic->fontMetrics().height());
    }
    if (m_algsLegend) {
        QColor plate = StyleHelper::ThemeColor(QStringLiteral("--n-bg"), Qt::white);
        // A slightly transparent plate lets the curves show through the legend. The colour is
        // written with its alpha, so a white ground becomes "#d9ffffff".
        plate.setAlphaF(0.85);
        m_algsLegend->setText(QStringLiteral("<table cellpadding=1 cellspacing=0 border=0 style=\"background: ")
                              + plate.name(QColor::HexArgb) + QStringLiteral("; color: ")
                              + StyleHelper::MainColor().name() + QStringLiteral("; font-size: ")
                              + QString::number(size) + QStringLiteral("px\">") + rows.join(QString())
                              + QStringLiteral("</table>"));
    }
}
