/*
 * Runs a live page: it binds receivers, wraps each device they announce in a processor the page
 * owns, and pushes scales, options and processing defaults to the processors and views. load() has
 * to come first, since it builds the scale widgets and reads the saved devices before any receiver
 * is bound. From then on signals drive the page; those of the receivers are queued, so their
 * handlers look objects up again by name or id. m_processors, m_origins and m_deviceViews are the
 * state these paths share. internalFinish disconnects the devices and lets go of the receivers.
 */
#include "live/ui/abstractgridpage.h"

#include "core/clock.h"
#include "core/globalconsole.h"
#include "core/texthelper.h"
#include "devices/abstractdevice.h"
#include "devices/generatorvirtualdevice.h"
#include "live/livelog.h"
#include "live/studioprocessingdefaults.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/receivermanager.h"
#include "pipeline/ui/signalscalewidget.h"
#include "plots/signalgraphic.h"
#include "receivers/bluetoothreceiver.h"
#include "receivers/generatorreceiver.h"
#include "receivers/ui/receiverlooks.h"
#include "receivers/vori3r6receiver.h"
#include "records/edfwriter.h"
#include "studio/abstractgridstudiomodel.h"
#include "studio/abstractgridstudiosettings.h"

#include <QCoreApplication>
#include <QStackedLayout>

namespace {

// Null while there is no studio model. Callers check for that and then leave the defaults, views
// or processors as they are.
AbstractGridStudioSettings* gridSettings()
{
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    return model ? model->gridSettings() : nullptr;
}

} // namespace

// The excluded types keep the shared BLE and grid receivers off a page; the generator is not
// checked against them. The system clock serves until setClock gives another.
AbstractGridPage::AbstractGridPage(QStringList excludedReceiverTypes, QWidget* parent)
    : AbstractPage(parent)
    , m_excludedReceiverTypes(std::move(excludedReceiverTypes))
    , m_clock(Clock::system())
{
}

AbstractGridPage::~AbstractGridPage()
{
    m_connections.clear();
    // the processors are the page's; the views went with the page's finish or go with their parents
    qDeleteAll(m_processors);
    // Emptied too, so that nothing running later in the destruction finds the deleted processors.
    m_processors.clear();
    // once placed, the stack belongs to the page's layout
    if (m_modeStack && !m_modeStack->parent())
        delete m_modeStack;
}

// The order matters: defaults first, then the widgets, then the saved devices, then the receivers,
// which may bring devices at once.
void AbstractGridPage::load()
{
    AbstractGridStudioSettings* studio = gridSettings();
    if (studio)
        m_processingDefaults = studioProcessingDefaults(*studio, m_processingDefaults);
    // Hook for the derived page. The processing defaults are already set here, but the mode stack
    // and the scale widgets do not exist yet.
    preload();
    // Created without a parent, so until a layout takes it the destructor has to delete it.
    m_modeStack = new QStackedLayout();
    AbstractGridSettings* sets = settings();

    m_scaleWidget = SignalScaleWidget::withLock(sets, QStringLiteral("LockVerticalScale"),
                                                QStringLiteral("VisualXSeconds"), QStringLiteral("VisualYScale"));
    m_connections << connect(m_scaleWidget, &SignalScaleWidget::yscaleChanged, this, &AbstractGridPage::applyYscale);
    m_connections << connect(m_scaleWidget, &SignalScaleWidget::xscaleChanged, this, &AbstractGridPage::applyXscale);
    m_connections << connect(sets, &AbstractGridSettings::changedViewMode, this,
                             [this](AbstractGridSettings::GridView mode) { setViewMode(mode); });

    m_accScaleWidget = SignalScaleWidget::accScaleWidget(sets, QStringLiteral("VisualAccYScale"), true);
    m_gyroScaleWidget = SignalScaleWidget::accScaleWidget(sets, QStringLiteral("VisualGyroYScale"), false);
    m_connections << connect(sets, &AbstractGridSettings::changedVisualAccYScale, this,
                             &AbstractGridPage::applyYscaleAcc);
    m_connections << connect(sets, &AbstractGridSettings::changedVisualGyroYScale, this,
                             &AbstractGridPage::applyYscaleAcc);
    // The show switch uses the same slot as the motion scales, because applyYscaleAcc sets the
    // visibility of the motion plots as well.
    m_connections << connect(sets, &AbstractGridSettings::changedShowAccData, this, &AbstractGridPage::applyYscaleAcc);
    m_connections << connect(sets, &AbstractGridSettings::changedLockVerticalScale, this,
                             &AbstractGridPage::manageLockYscale);

    if (studio) {
        m_connections << connect(studio, &AbstractGridStudioSettings::changedShowEMGFilled, this,
                                 &AbstractGridPage::applyScale);
        m_connections << connect(studio, &AbstractGridStudioSettings::changedEMGLineThickness, this,
                                 &AbstractGridPage::applyScale);
    }
    applyScale();

    // Must be filled before updateReceivers, because addReceiver takes each receiver's saved
    // devices from this map.
    m_reconnect = AbstractGridSettings::parseReceivers(sets->getReceiversSettings());
    updateReceivers();
    if (studio)
        m_connections << connect(studio, &AbstractGridStudioSettings::changedEnableVirtualDevices, this,
                                 &AbstractGridPage::followVirtualDevices);
    afterLoad();
    // The stored mode is applied by hand, as no change signal announces it. Its widget has to be
    // in m_modeWidgets by now, otherwise the stack stays as it is.
    setViewMode(sets->getViewMode());

    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    if (model)
        m_connections << connect(model, &AbstractGridStudioModel::deviceOptionsChanged, this,
                                 &AbstractGridPage::pushDeviceOptions);
    if (model && studio) {
        // The current defaults are passed as the base, so fields the studio does not set survive.
        // The rebuild flag is true because running processors have to be set up again for new
        // filters.
        m_connections << connect(model, &AbstractGridStudioModel::globalDeviceSettingsChanged, this,
                                 [this, studio] {
                                     setProcessingDefaults(studioProcessingDefaults(*studio, m_processingDefaults),
                                                           true);
                                 });
    }
    if (studio) {
        // The LED switch takes effect with the next block: nothing to rebuild.
        m_connections << connect(studio, &AbstractGridStudioSettings::changedEMG_LedFeedback, this, [this](bool on) {
            // Works on a copy of the current defaults so that only the one field differs.
            ProcessingDefaults defaults = m_processingDefaults;
            defaults.EMG_LED_FEEDBACK = on;
            setProcessingDefaults(defaults, false);
        });
        // Passes the text on even when it is empty, so that clearing it reaches the running
        // processors. Devices added later get theirs from manageProcessorSettings.
        auto customMath = [this, studio] {
            for (DeviceProcessor* processor : std::as_const(m_processors))
                processor->setCustomAlgs(QStringLiteral("EEG"), studio->getEEGCustomMath(), true);
        };
        m_connections << connect(studio, &AbstractGridStudioSettings::changedEEGCustomMath, this, customMath);
        // Called once directly for processors that exist already, since the signal only reports
        // later changes.
        customMath();
        auto viewSettings = [this] {
            for (DeviceView* view : std::as_const(m_deviceViews))
                manageDeviceViewSettings(view);
        };
        m_connections << connect(studio, &AbstractGridStudioSettings::changedAlgsVisibleSeconds, this, viewSettings);
        m_connections << connect(studio, &AbstractGridStudioSettings::changedSpectrumWindowOverlapSeconds, this,
                                 viewSettings);
    }
}

// Can be called again on an open page: it compares what is available with what is bound, adds only
// the missing receivers and announces a change only if there was one.
void AbstractGridPage::updateReceivers()
{
    ReceiverLooks::install();
    // Made once and kept as a child of the page even while virtual devices are off, so turning
    // them on again binds the same object.
    if (!m_generator)
        m_generator = new GeneratorReceiver(this);
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    const bool virtualDevices = model && model->virtualDevicesEnabled();
    bool changed = false;
    QList<AbstractReceiver*> queued;
    if (m_receivers.contains(m_generator)) {
        if (!virtualDevices) {
            // Leaves the signal connections in place, so the queued removal notices still reach
            // the page and its processors for these devices go away.
            m_generator->disconnectDevices();
            m_receivers.removeAll(m_generator);
            changed = true;
        }
    } else if (virtualDevices) {
        queued.append(m_generator);
    }
    // The BLE adapters' receivers and the grid receiver are process-wide, shared by every page.
    if (!m_excludedReceiverTypes.contains(BLUETOOTH_RECEIVER_NAME))
        for (BluetoothReceiver* receiver : BluetoothReceiver::AvailableReceivers())
            if (!m_receivers.contains(receiver))
                queued.append(receiver);
    if (!m_excludedReceiverTypes.contains(VORURERO_RECEIVER_NAME))
        for (Vori3r6Receiver* receiver : Vori3r6Receiver::AvailableReceivers())
            if (!m_receivers.contains(receiver))
                queued.append(receiver);
    for (AbstractReceiver* receiver : std::as_const(queued))
        addReceiver(receiver);
    // bound on an open page, the generator still leads the list, as on a page opened with it
    if (queued.contains(m_generator))
        m_receivers.move(m_receivers.indexOf(m_generator), 0);
    // A newly bound receiver has not had the device options yet, and the model's signal comes only
    // when they change.
    pushDeviceOptions();
    // A start on the virtual devices shows a signal at once: what the page's list names, else the generator.
    if (queued.contains(m_generator) && model->virtualDevicesSession()) {
        // The model cannot be null here: the generator is queued only when virtual devices are
        // enabled, which already needed a model.
        if (m_generator->autoConnectDevices().isEmpty())
            m_generator->connectToDevices({GeneratorVirtualDevice::deviceName}, true);
        else
            m_generator->reconnectToDevices();
    }
    if (changed || !queued.isEmpty())
        emit receiversUpdated();
}

void AbstractGridPage::followVirtualDevices()
{
    // Turned on, the virtual devices are offered at once, as a new user without hardware expects; turned off
    // during a recording, they go with its end, not with the files they are writing.
    const AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    // True only when the devices are switched off during a recording. Switching them on again
    // before it ends makes this false, so nothing is left to remove afterwards.
    m_receiversOutdated = m_recording && !(model && model->virtualDevicesEnabled());
    if (!m_receiversOutdated)
        updateReceivers();
}

void AbstractGridPage::afterRecording()
{
    if (!m_receiversOutdated)
        return;
    // Cleared before the update, so a second call without a new postponement does nothing.
    m_receiversOutdated = false;
    updateReceivers();
}

void AbstractGridPage::pushDeviceOptions()
{
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    if (!model)
        return;
    // The kind of receiver decides what it gets: BLE receivers take three sets of defaults, the
    // grid receiver only the RSSI switch, and the generator matches neither and is skipped.
    for (AbstractReceiver* receiver : std::as_const(m_receivers))
        if (auto* ble = qobject_cast<BluetoothReceiver*>(receiver))
            ble->setDeviceDefaults(model->bleDeviceDefaults(), model->ardenaDeviceDefaults(),
                                   model->lumbrixDeviceDefaults());
        else if (auto* grid = qobject_cast<Vori3r6Receiver*>(receiver))
            grid->setAskRssi(model->bleDeviceDefaults().AskRSSI);
}

void AbstractGridPage::writeReceiversSettings()
{
    if (AbstractGridSettings* sets = settings())
        sets->setReceiversSettings(AbstractGridSettings::receiversText(m_reconnect));
}

// Binds one receiver: restores its saved devices, connects its signals and appends it to the list.
// Ownership does not pass to the page's list.
void AbstractGridPage::addReceiver(AbstractReceiver* receiver)
{
    if (!receiver)
        return;
    // a receiver bound again (the virtual devices turned off and on) must not hand each device over twice
    disconnect(receiver, nullptr, this, nullptr);
    const QString type = receiver->receiverType();
    // Comes before the connections below, so a list change emitted during this call is not taken
    // for a new one and written back.
    if (m_reconnect.contains(type))
        receiver->connectToDevices(m_reconnect.value(type), false);

    m_connections << connect(
        receiver, &AbstractReceiver::autoConnectableDevicesChanged, this,
        [this, receiver](QStringList entries) {
            // The call is queued, so the settings are asked for again when it runs instead of
            // being captured.
            if (!settings())
                return;
            // Replaces the entries of this receiver's type only. The key is the type and not the
            // id, so receivers of one type share an entry.
            m_reconnect.insert(receiver->receiverType(), entries);
            writeReceiversSettings();
        },
        Qt::QueuedConnection);
    m_connections << connect(
        receiver, &AbstractReceiver::deviceAdded, this,
        [this, receiver](QString name) {
            if (!receiver->isAutoConnecting())
                return;
            // By the time the queued call runs the device may have gone again, so it is looked up
            // by name and a miss is ignored.
            AbstractDevice* device = receiver->deviceByName(name);
            if (!device)
                return;
            AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
            // Has no parent: the page deletes it, either on removal or in the destructor.
            auto* processor = new DeviceProcessor(device, model ? model->devicesFolder() : QString(),
                                                  m_processingDefaults, nullptr);
            processor->setClock(m_clock);
            manageProcessorSettings(processor);
            // Keeps the name and receiver id apart from the device, because removal is handled
            // later, when the device may no longer be there to ask.
            m_origins.insert(processor, {device->name(), device->receiverId()});
            // Appended before the signals go out, so that their slots can already find the
            // processor by name.
            m_processors.append(processor);
            emit deviceAdded(name);
            emit devicesChanged();
        },
        Qt::QueuedConnection);
    m_connections << connect(
        receiver, &AbstractReceiver::deviceRemoved, this,
        [this, receiver](QString name) {
            const QString id = receiver->id();
            for (int i = 0; i < m_processors.size(); ++i) {
                DeviceProcessor* processor = m_processors.at(i);
                const DeviceOrigin origin = m_origins.value(processor);
                // Both have to match, since two receivers can each have a device of the same name.
                if (origin.receiverId != id || origin.name != name)
                    continue;
                m_origins.remove(processor);
                // Deletion waits for the event loop, so the object still exists while the slots of
                // the signals below run, although the list no longer holds it.
                processor->deleteLater();
                m_processors.removeAt(i);
                emit deviceRemoved(name);
                emit devicesChanged();
                return;
            }
        },
        Qt::QueuedConnection);
    m_connections << connect(
        receiver, &AbstractReceiver::devicesCleared, this,
        [this, receiver] {
            const QString id = receiver->id();
            // The index moves on only past processors that stay. Removing index 0 of three puts
            // the former index 1 at 0, and stepping on would skip it.
            for (int i = 0; i < m_processors.size();) {
                DeviceProcessor* processor = m_processors.at(i);
                const DeviceOrigin origin = m_origins.value(processor);
                if (origin.receiverId != id) {
                    ++i;
                    continue;
                }
                m_origins.remove(processor);
                processor->deleteLater();
                m_processors.removeAt(i);
                emit deviceRemoved(origin.name);
            }
            // Sent once per cleared receiver, after the single removals, even if none of its
            // devices had a processor.
            emit devicesCleared(id);
            emit devicesChanged();
        },
        Qt::QueuedConnection);
    m_receivers.append(receiver);
}

// Builds the panels anew from m_receivers, in the same order, instead of matching old ones to
// receivers.
void AbstractGridPage::rebuildReceivers()
{
    for (ReceiverManager* panel : std::as_const(m_receiverManagers)) {
        // Hidden and taken out of the layout's parent at once, because deleteLater leaves the old
        // panel alive until the event loop runs and it would show beside the new one.
        panel->hide();
        panel->setParent(nullptr);
        panel->deleteLater();
    }
    m_receiverManagers.clear();
    for (AbstractReceiver* receiver : std::as_const(m_receivers)) {
        auto* panel = new ReceiverManager(receiver, nullptr);
        m_receiverManagers.append(panel);
        // The panel is created without a parent, so this hook is where the derived page has to
        // place it.
        onAddReceiverManager(panel);
    }
    manageLockYscale();
}

// Null selects the system clock. The clock is also remembered for devices added later, which
// receive it when their processor is made.
void AbstractGridPage::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
    for (DeviceProcessor* processor : std::as_const(m_processors))
        processor->setClock(m_clock);
}

// Asks the device itself for its name, skips processors whose device is gone and returns the first
// match, or null.
DeviceProcessor* AbstractGridPage::deviceProcessorByName(const QString& name) const
{
    for (DeviceProcessor* processor : m_processors) {
        AbstractDevice* device = processor->device();
        if (device && device->name() == name)
            return processor;
    }
    return nullptr;
}

DeviceView* AbstractGridPage::deviceViewByName(const QString& name) const
{
    for (DeviceView* view : m_deviceViews) {
        if (view && view->deviceName() == name)
            return view;
    }
    return nullptr;
}

void AbstractGridPage::manageDeviceViewSettings(DeviceView* view)
{
    AbstractGridStudioSettings* studio = gridSettings();
    if (!view || !studio)
        return;
    // The second value is the reciprocal of the step in seconds: 0.5 s gives 2. A step of zero
    // must not reach this line.
    view->setAlgsOptions(studio->getAlgsVisibleSeconds(), 1.0 / studio->getSpectrumWindowOverlapSeconds());
}

void AbstractGridPage::setProcessingDefaults(const ProcessingDefaults& defaults, bool rebuild)
{
    // Stored before the loop and even with no processors present, since devices added later are
    // built from it.
    m_processingDefaults = defaults;
    for (DeviceProcessor* processor : std::as_const(m_processors)) {
        processor->setDefaults(defaults);
        if (rebuild)
            processor->updateDevice();
    }
}

// Gives a new processor the custom EEG text. Empty text is skipped, as a new processor has no
// earlier one to clear.
void AbstractGridPage::manageProcessorSettings(DeviceProcessor* processor)
{
    AbstractGridStudioSettings* studio = gridSettings();
    if (!processor || !studio || studio->getEEGCustomMath().isEmpty())
        return;
    processor->setCustomAlgs(QStringLiteral("EEG"), studio->getEEGCustomMath(), true);
}

void AbstractGridPage::applyXscale()
{
    if (!m_scaleWidget)
        return;
    for (DeviceView* view : std::as_const(m_deviceViews)) {
        if (view)
            view->setSecondsInMM(m_scaleWidget->xscale());
    }
}

void AbstractGridPage::applyYscale()
{
    // With the scale unlocked the views manage their own, and the common value must not overwrite
    // it.
    if (!m_scaleWidget || !settings() || !settings()->getLockVerticalScale())
        return;
    for (DeviceView* view : std::as_const(m_deviceViews)) {
        if (view)
            view->setMmPerUv(m_scaleWidget->yscale());
    }
}

void AbstractGridPage::manageLockYscale()
{
    const bool locked = settings() && settings()->getLockVerticalScale();
    for (DeviceView* view : std::as_const(m_deviceViews)) {
        // The flag is the opposite of the lock. It is set on all views before the common scale is
        // pushed below, so they are no longer managing their own scale when it arrives.
        if (view)
            view->setSelfHostedVerticalScale(!locked);
    }
    if (locked)
        applyYscale();
}

void AbstractGridPage::applyYscaleAcc()
{
    AbstractGridSettings* sets = settings();
    if (!sets || m_deviceViews.isEmpty())
        return;
    const float acc = float(sets->getVisualAccYScale());
    const float gyro = float(sets->getVisualGyroYScale());
    const bool shown = sets->getShowAccData();
    static const QString mg = QCoreApplication::translate("Generic", "m-g");
    static const QString dps = QCoreApplication::translate("Generic", "dps");
    for (DeviceView* view : std::as_const(m_deviceViews)) {
        if (!view)
            continue;
        // The view-wide factor stays at 1 because the scaling is done per channel below;
        // accelerometer and gyroscope channels share one plot but need different factors.
        view->setMmPerAcc(1);
        SignalGraphic* motion = view->accSignalGraphic();
        if (!motion)
            continue;
        bool hasAcc = false;
        bool hasGyro = false;
        const QList<QString> channels = motion->channels();
        for (int i = 0; i < channels.size(); ++i) {
            // gyroscope channels come in millidegrees per second, accelerometer ones in milli-g
            if (channels.at(i).startsWith(QLatin1Char('g'))) {
                // At 0.5 mm/dps the factor is 0.0005, so a reading of 1000 millidegrees per second
                // is drawn 0.5 mm high.
                motion->setChannelVisualScale(i, gyro / 1000.0);
                hasGyro = true;
            } else {
                motion->setChannelVisualScale(i, acc / 1000.0);
                hasAcc = true;
            }
        }
        motion->setVisible(shown);
        // Drops what was collected so far, so the plot starts again with the new scale.
        motion->clearData();
        // Holds what one millimetre stands for, the inverse of the scales: 20 mm/g gives 50 m-g.
        // Only the kinds of channel found above get an entry.
        QMap<QString, double> ruler;
        if (hasAcc)
            ruler.insert(mg, 1000.0 / acc);
        if (hasGyro)
            ruler.insert(dps, 1.0 / gyro);
        // The values go to the main signal plot, where the ruler is, and not to the motion plot
        // scaled above.
        if (SignalGraphic* signal = view->signalGraphic())
            signal->setExtraRulerValues(ruler);
    }
}

// Brings the views in line with all scale settings in one call; used at load, on resize and when
// the EMG drawing options change.
void AbstractGridPage::applyScale()
{
    applyXscale();
    applyYscale();
    applyYscaleAcc();
    manageLockYscale();
    AbstractGridStudioSettings* studio = gridSettings();
    for (DeviceView* view : std::as_const(m_deviceViews)) {
        if (!view)
            continue;
        view->restartConnectionTimer();
        // The last argument is the reversed envelope setting, the same sense as the raw flag in
        // the processing defaults.
        if (studio)
            view->setShowEMGFilled(studio->getShowEMGFilled(), float(studio->getEMGLineThickness()),
                                   !studio->getEnvelopedEMG());
    }
}

// Binding a widget again replaces its modes. The widget has to live as long as its entry, since
// checkMenusVisibility uses it without a check.
void AbstractGridPage::bindToModes(QWidget* widget, QList<AbstractGridSettings::GridView> modes)
{
    if (widget)
        m_modeBoundWidgets.insert(widget, modes);
}

// Shows a mode without storing it. The menus are then matched to the mode in the settings, not to
// this argument, so change the setting first and let its signal lead here. A mode without a widget
// leaves the stack alone.
void AbstractGridPage::setViewMode(AbstractGridSettings::GridView mode)
{
    if (m_modeWidgets.contains(mode)) {
        if (m_modeStack)
            m_modeStack->setCurrentWidget(m_modeWidgets.value(mode));
        innerSetViewMode(mode);
        emit viewModeChanged();
    }
    checkMenusVisibility();
}

void AbstractGridPage::checkMenusVisibility()
{
    AbstractGridSettings* sets = settings();
    if (!sets)
        return;
    const GridView current = sets->getViewMode();
    bool anyAcc = false;
    bool anyGyro = false;
    for (DeviceView* view : std::as_const(m_deviceViews)) {
        DeviceProcessor* processor = view ? view->deviceProcessor() : nullptr;
        AbstractDevice* device = processor ? processor->device() : nullptr;
        if (!device)
            continue;
        // One device with the sensor is enough to show the scale for the whole page.
        anyAcc = anyAcc || device->hasAccelerometer();
        anyGyro = anyGyro || device->hasGyros();
    }
    // The mode decides first, and the two motion scales also need a device with that sensor.
    // Widgets that were not bound keep their own visibility.
    for (auto it = m_modeBoundWidgets.cbegin(); it != m_modeBoundWidgets.cend(); ++it) {
        QWidget* widget = it.key();
        bool shown = it.value().contains(current);
        if (shown && widget == m_accScaleWidget)
            shown = anyAcc;
        if (shown && widget == m_gyroScaleWidget)
            shown = anyGyro;
        widget->setVisible(shown);
    }
}

QString AbstractGridPage::annotationFileText(const QString& text)
{
    // Transliteration runs first, so double spaces it leaves behind are collapsed too.
    return TextHelper::replaceAllContinuous(TextHelper::translit(text), QStringLiteral("  "), QStringLiteral(" "));
}

// Returns false when nothing is recorded, when the text is refused or when a recording device
// fails to take it. A refusal goes to the caller if it passed a string for it, otherwise to the
// console.
bool AbstractGridPage::addAnnotation(const QString& text, bool toFiles, qint64 from, qint64 to, QString* refusal)
{
    if (!m_recording) {
        qCDebug(lcLive) << "Cannot add ann: not recording";
        return false;
    }
    bool stored = true;
    if (toFiles) {
        const QString clean = annotationFileText(text);
        // what the record files refuse (blanks, which readers take for a record's time-keeping, or a text longer
        // than they hold) the log does not take either, so that the two agree
        const QString problem = EDFWriter::annotationProblem(clean);
        if (!problem.isEmpty()) {
            if (refusal)
                *refusal = problem;
            else
                GlobalConsole::writeItem(problem.at(0).toUpper() + problem.mid(1), QStringLiteral("Annotations"));
            return false;
        }
        // One failure does not stop the loop: if one of three recording devices fails, the other
        // two still get the text and the result is false. Devices that are not recording do not
        // count as failures.
        for (DeviceProcessor* processor : std::as_const(m_processors)) {
            if (processor->isRecording() && !processor->addAnnotation(clean, from, to, text))
                stored = false;
        }
    }
    // Gets the text as typed, not the cleaned form, and also runs when the files were not asked
    // for or one of them failed.
    onAddAnnotation(text);
    return stored;
}

// Disconnects the devices and then only forgets the receivers, since the shared ones serve other
// pages too. Processors still in the list are deleted by the destructor.
void AbstractGridPage::internalFinish()
{
    for (AbstractReceiver* receiver : std::as_const(m_receivers))
        receiver->disconnectDevices();
    m_receivers.clear();
}

void AbstractGridPage::resizeEvent(QResizeEvent* event)
{
    AbstractPage::resizeEvent(event);
    // Runs after the base class has handled the new size, so the views get their scales again
    // afterwards.
    applyScale();
}
