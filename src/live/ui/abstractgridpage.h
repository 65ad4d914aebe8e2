#pragma once

#include "pipeline/abstractgridsettings.h"
#include "pipeline/processingdefaults.h"
#include "shell/ui/abstractpage.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStackedLayout>
#include <QString>
#include <QStringList>

class AbstractReceiver;
class Clock;
class DeviceProcessor;
class DeviceView;
class GeneratorReceiver;
class ReceiverManager;
class SignalScaleWidget;
class VisualSetup;

// Base of the live acquisition pages: the receivers the page binds and their reconnect lists, one processor per
// connected device, the device views, the page's scale editors, the view modes and the fan-out of annotations
// to every recorder. The levels above customise the load sequence through the hooks.
class AbstractGridPage : public AbstractPage
{
    Q_OBJECT
public:
    using GridView = AbstractGridSettings::GridView;

    AbstractGridPage(QStringList excludedReceiverTypes, QWidget* parent = nullptr);
    ~AbstractGridPage() override;

    DeviceProcessor* deviceProcessorByName(const QString& name) const;
    DeviceView* deviceViewByName(const QString& name) const;
    QList<DeviceProcessor*> processors() const { return m_processors; }
    QList<AbstractReceiver*> receivers() const { return m_receivers; }
    QMap<QString, DeviceView*> deviceViews() const { return m_deviceViews; }
    QList<ReceiverManager*> receiverManagers() const { return m_receiverManagers; }
    GeneratorReceiver* generatorReceiver() const { return m_generator; }
    VisualSetup* visualSetup() const { return m_visualSetup; }
    SignalScaleWidget* scaleWidget() const { return m_scaleWidget; }
    QWidget* accScaleWidget() const { return m_accScaleWidget; }
    QWidget* gyroScaleWidget() const { return m_gyroScaleWidget; }
    QStackedLayout* modeStack() const { return m_modeStack; }
    QMap<GridView, QWidget*> modeWidgets() const { return m_modeWidgets; }
    QMap<QString, QStringList> reconnectMap() const { return m_reconnect; }
    bool isRecording() const { return m_recording; }
    // The page's clock: its processors, record files and views take it. Not owned.
    virtual void setClock(Clock* clock);
    Clock* clock() const { return m_clock; }
    // What the page's processors are built with: the studio settings' processing keys, and the page's own
    // EMG range.
    const ProcessingDefaults& processingDefaults() const { return m_processingDefaults; }
    // Hands every processor of the page the new defaults; with rebuild their filters, spectra and indices are
    // built anew from them.
    void setProcessingDefaults(const ProcessingDefaults& defaults, bool rebuild);

    void manageDeviceViewSettings(DeviceView* view);
    void manageProcessorSettings(DeviceProcessor* processor);
    void setViewMode(AbstractGridSettings::GridView mode);
    void checkMenusVisibility();
    // Outside a recording nothing is written; with toFiles the cleaned text goes into every open file.
    // True when the recording took it: every recording device's files, when asked. A text the files refuse
    // reaches neither them nor the log; why goes to refusal when given, else to the console.
    bool addAnnotation(const QString& text, bool toFiles, qint64 from = -1, qint64 to = -1,
                       QString* refusal = nullptr);
    // The text as the record files keep it: Latin letters, single blanks.
    static QString annotationFileText(const QString& text);
    // Widgets shown only in the listed modes.
    void bindToModes(QWidget* widget, QList<AbstractGridSettings::GridView> modes);

public slots:
    void load() override;
    bool usesDevices() override { return true; }
    bool usesCamera() override { return true; }
    void internalFinish() override;

    virtual AbstractGridSettings* settings() = 0;
    virtual void preload() {}
    virtual void afterLoad() = 0;
    virtual void innerSetViewMode(AbstractGridSettings::GridView) {}
    virtual void onAddReceiverManager(ReceiverManager*) {}
    virtual void onAddAnnotation(const QString&) {}

    void updateReceivers();
    // Binds or lets go of the virtual-device receiver as the studio setting says; a recording keeps it until
    // its end.
    void followVirtualDevices();
    void addReceiver(AbstractReceiver* receiver);
    // Hands the studio's driver options to the page's BLE receivers for the devices they build next.
    void pushDeviceOptions();
    void rebuildReceivers();

    void applyYscale();
    void applyYscaleAcc();
    void applyXscale();
    void applyScale();
    void manageLockYscale();

signals:
    void receiversUpdated();
    void deviceAdded(QString deviceName);
    void deviceRemoved(QString deviceName);
    void devicesCleared(QString receiverId);
    void devicesChanged();
    void viewModeChanged();
    void deviceViewCreated(DeviceView* view);
    void deviceViewRemoved(DeviceView* view);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void writeReceiversSettings();
    // The recording has ended: a change of the receivers held back for it is made now.
    void afterRecording();

    QStringList m_excludedReceiverTypes;
    QList<AbstractReceiver*> m_receivers;
    GeneratorReceiver* m_generator = nullptr;
    QList<DeviceProcessor*> m_processors;
    Clock* m_clock;
    QMap<QString, DeviceView*> m_deviceViews;
    QMap<GridView, QWidget*> m_modeWidgets;
    QMap<QWidget*, QList<GridView>> m_modeBoundWidgets;
    QPointer<QStackedLayout> m_modeStack;
    QList<ReceiverManager*> m_receiverManagers;
    SignalScaleWidget* m_scaleWidget = nullptr;
    QWidget* m_accScaleWidget = nullptr;
    QWidget* m_gyroScaleWidget = nullptr;
    QMap<QString, QStringList> m_reconnect;
    VisualSetup* m_visualSetup = nullptr;
    bool m_recording = false;
    bool m_receiversOutdated = false;
    ProcessingDefaults m_processingDefaults;

private:
    // Who a processor's device was: a receiver may dispose of the device before its removal reaches the page,
    // and the processor must still be found and dropped then.
    struct DeviceOrigin
    {
        QString name;
        QString receiverId;
    };
    QHash<DeviceProcessor*, DeviceOrigin> m_origins;
};
