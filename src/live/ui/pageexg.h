#pragma once

#include "live/ui/abstractgridpage.h"
#include "shell/studiopagetypes.h"

#include <QJsonObject>
#include <QList>
#include <QLockFile>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ComboUserSelect;
class CustomMathEditor;
class DeviceProcessor;
class ExperimentInfo;
class GridViewWidget;
class IconWidget;
class NScrollViewer;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class RecorderWidget;
class ScrollableHBox;
class VideoWidget;
class VisualSetupWidget;


// One tab of the tools panel of a live page.
struct TabRef
{
    TabRef(QString title, QWidget* widget, QString iconPath = QString(), QString tooltip = QString())
        : title(std::move(title))
        , tooltip(std::move(tooltip))
        , iconPath(std::move(iconPath))
        , widget(widget)
    {
    }

    QString title;
    QString tooltip;
    QString iconPath;
    QWidget* widget = nullptr;
};

// The whole live page: layout, device views, recording, subjects and remote commands. The levels above it (the
// stimulus page, then the single-subject and the group page) customise it only through the hooks below, which
// keep their order. Each concern has a source file of its own: pageexg_layout.cpp, pageexg_views.cpp,
// pageexg_recording.cpp, pageexg_subjects.cpp and pageexg_commands.cpp.
class PageExG : public AbstractGridPage
{
    Q_OBJECT
public:
    explicit PageExG(QWidget* parent = nullptr);
    ~PageExG() override;

    // The studio's selected subject when the model keeps subjects, else the page's own setting.
    QString selectedSubject();
    void setSelectedSubject(const QString& guid);

    ExperimentInfo* experiment() const { return m_experiment; }
    RecorderWidget* recorder() const { return m_recorder; }
    QLineEdit* experimentTitle() const { return m_experimentTitle; }
    // Where the last recording went: shown after its stop, a link that shows its folder.
    QLabel* savedLabel() const { return m_savedLabel; }
    VideoWidget* videoWidget() const { return m_videoWidget; }
    ScrollableHBox* toolbar() const { return m_toolbar; }
    GridViewWidget* grid() const { return m_grid; }
    QComboBox* deviceSelector() const { return m_deviceSelector; }
    VisualSetupWidget* visualSetupWidget() const { return m_visualSetupWidget; }
    QTabWidget* toolsPanel() const { return m_toolsPanel; }
    QWidget* devicesPanel() const { return m_devicesPanel; }
    QPushButton* devicesPanelToggle() const { return m_leftToggle; }
    QPushButton* toolsPanelToggle() const { return m_rightToggle; }
    QStringList deviceSubViews() const { return m_deviceSubViews; }
    QStringList activeSubViews() const { return m_activeSubViews; }
    QMap<QString, QPushButton*> subViewButtons() const { return m_subViewButtons; }
    DeviceView* singleViewDevice() const { return m_singleView; }
    QTimer* syncTimer() const { return m_syncTimer; }
    // Between a stop and the end of the camera's file: a second stop is refused then.
    bool isStopping() const { return m_stopping; }
    // Why the last recording's files did not take everything (a failed write ends the recording as a stop
    // does); empty when they did. A new recording clears it.
    QString recordFailure() const { return m_recordFailure; }
    // Also the recording button's and the camera view's.
    void setClock(Clock* clock) override;
    // On the clock's monotonic count.
    qint64 recordStart() const { return m_recordStart; }
    IconWidget* recordIndicator() const { return m_recordIndicator; }
    QList<QWidget*> recordingActivatedWidgets() const { return m_recordingActivatedWidgets; }
    QList<QWidget*> devicesActivatedWidgets() const { return m_devicesActivatedWidgets; }

    // Device views (pageexg_views.cpp).
    void rebuildDevices();
    void reorderDeviceViews();
    void manageSingleView();
    void manageDeviceViewModes();
    QList<int> getVisibleSplitterSize() const;
    // The one algorithm editor of the process, shared by every live page; null while none is open.
    static CustomMathEditor* algorithmEditor();
    void openAlgorithmEditor();

    // Subjects and devices (pageexg_subjects.cpp). The maps hold the stored assignments whose subject has a card;
    // with apply the device processors take the subjects too.
    QMap<QString, QString> manageUserToDevice(bool apply);
    void assignDeviceToUser(const QString& deviceName, const QString& subjectGuid);
    QMap<QString, QString> deviceSubjectGuids() const { return m_deviceSubjectGuids; }
    QMap<QString, QString> deviceSubjectNames() const { return m_deviceSubjectNames; }
    // The connect-all and disconnect-all buttons; each asks first while recording.
    void reconnectAll();
    void disconnectAll();

public slots:
    QString pageType() const override;
    void internalFinish() override;

    AbstractGridSettings* settings() override;
    void preload() override;
    void afterLoad() override;
    void innerSetViewMode(AbstractGridSettings::GridView mode) override;
    void onAddReceiverManager(ReceiverManager* manager) override;
    void onAddAnnotation(const QString& text) override;

    virtual bool isSingleSubject();
    virtual bool isSynchronousExperiment();
    virtual QList<AbstractGridSettings::GridView> viewModes();
    virtual void customAfterLoad();
    virtual void customViewChange();
    virtual QList<QWidget*> customPanels();
    virtual void onGridFinish();
    virtual void onAfterLoad();
    virtual void onStopRecord();
    virtual void onStartRecord(const QString& folder);
    virtual void onPrepareSaveRecord(QString& folder);
    virtual void onPreloadSettings();
    virtual bool onVisualSetupLoad();
    virtual QList<TabRef> rightPanelWidgets();

    bool startRecord();
    bool stopRecord();

protected slots:
    void manageRecordingActivatedWidgets();
    void finalizeRecord();
    void manageDevicesActivatedWidgets();
    bool promptDeviceAction(QString action);
    void manageAntialiasing();
    void fillBCI(QJsonObject& object, DeviceProcessor* processor);
    void fillSpectrum(QJsonObject& object, DeviceProcessor* processor, QMap<QString, QString>& arguments);
    QJsonObject fillDeviceInfo(DeviceProcessor* processor);

protected:
    void resizeEvent(QResizeEvent* event) override;

    // Device views (pageexg_views.cpp).
    void onDeviceAdded(const QString& name);
    void onDeviceRemoved(const QString& name);
    void onDevicesCleared(const QString& receiverId);
    void onSubViewButtonClicked(const QString& mode, bool checked);
    void showAlgsMenu(const QPoint& position);
    // Subjects and devices (pageexg_subjects.cpp).
    void showSubjectMenu(const QString& deviceName);
    QMenu* createSubjectMenu(const QString& deviceName);
    void onReceiverDeviceClicked(const QString& name);
    // Recording (pageexg_recording.cpp).
    void setupSyncTimer();
    void onSyncTick();
    qint64 now() const;
    void onCameraRecordStopped();
    void onRecordFailed(const QString& reason);
    // Remote commands (pageexg_commands.cpp), made in groups.
    void createCommands();
    void createRecordCommands();
    void createIndexCommands();
    void createDataCommands();
    void createSettingsCommands();
    DeviceProcessor* addressedProcessor(const QMap<QString, QString>& args) const;

    AbstractGridSettings* m_settings = nullptr;
    ExperimentInfo* m_experiment = nullptr;
    IconWidget* m_recordIndicator = nullptr;
    RecorderWidget* m_recorder = nullptr;
    QLineEdit* m_experimentTitle = nullptr;
    QLabel* m_savedLabel = nullptr;
    VideoWidget* m_videoWidget = nullptr;
    ScrollableHBox* m_toolbar = nullptr;
    QStringList m_deviceSubViews;
    QStringList m_activeSubViews;
    QMap<QString, QPushButton*> m_subViewButtons;
    QList<QWidget*> m_recordingActivatedWidgets;
    QList<QWidget*> m_devicesActivatedWidgets;
    QTimer* m_syncTimer = nullptr;
    qint64 m_recordStart = 0;
    bool m_stopping = false;
    // the camera writes this experiment's video: the stop waits for the end of its file
    bool m_cameraWriting = false;
    QMetaObject::Connection m_videoStarted;
    // held while recording, so that a later start finishes the experiment only when this studio is gone
    std::unique_ptr<QLockFile> m_recordingLock;
    QString m_recordFailure;
    ConnectionHelper m_failureConnections;
    // the log refused a line in this recording: said once
    bool m_logRefused = false;
    // the card refused a save in this recording: said once
    bool m_cardRefused = false;
    ConnectionHelper m_connections2;
    QMap<QString, QString> m_deviceSubjectGuids;
    QMap<QString, QString> m_deviceSubjectNames;

    // Built by afterLoad.
    QSplitter* m_splitter = nullptr;
    QWidget* m_devicesPanel = nullptr;
    QVBoxLayout* m_devicesPanelLayout = nullptr;
    NScrollViewer* m_deviceList = nullptr;
    QTabWidget* m_toolsPanel = nullptr;
    GridViewWidget* m_grid = nullptr;
    QComboBox* m_deviceSelector = nullptr;
    QWidget* m_deviceSelectorBox = nullptr;
    QWidget* m_subViewButtonRow = nullptr;
    VisualSetupWidget* m_visualSetupWidget = nullptr;
    QPushButton* m_leftToggle = nullptr;
    QPushButton* m_rightToggle = nullptr;
    DeviceView* m_singleView = nullptr;

    // Tells the user when the experiment card's last save failed (its folder still there), once a recording.
    void reportCardFailure();

private:
    void announceSaved(const QString& folder);
    // The builders of afterLoad, in the order it calls them (pageexg_layout.cpp).
    void followStudioSettings();
    void buildDevicesPanel();
    void buildVideoWidget();
    // The camera and annotation tabs, the tabs of the levels above, and the tab chosen last.
    void buildToolsPanel();
    // The chevrons that show and hide the side panels, open or closed as the page settings keep them.
    void buildPanelToggles();
    QPushButton* makePanelToggle(const QString& key, const QString& openIcon, const QString& closedIcon,
                                 QWidget* panel, const QString& closedTip, const QString& openTip);
    // The toolbar over the stack of view modes, with the device selector and the sub-view buttons.
    QWidget* buildCentralArea();
    void buildSubViewButtons();
    void fillToolbar();
    // The panels of the levels above, the experiment title and the recorder, under the device list.
    void buildRecorderPanel();
    void buildSplitter(QWidget* central);
    void followReceiversAndDevices();
    void buildModeWidgets();
    // Views, sub-views, subjects and the widgets that follow devices and recording, as the page opens.
    void finishLoad();
};
