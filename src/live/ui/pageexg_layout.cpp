/*
 * Builds the page's widget tree once, from afterLoad, and wires it to settings, devices and
 * recording. The result is a horizontal splitter: a devices panel on the left, a central column
 * with a toolbar above a stack of mode widgets, and a tabbed tools panel on the right when it has
 * tabs. The builders hand widgets to each other through members, so their order matters. Interface
 * state such as open panels, the last camera and the last tab is read from settings while building
 * and written back by small handlers. Signal connections made here are collected in m_connections.
 */
#include "live/ui/pageexg.h"

#include "core/apphelper.h"
#include "live/ui/scrollablehbox.h"
#include "pipeline/ui/abstractdeviceactivatedwidget.h"
#include "pipeline/ui/annotationswidget.h"
#include "pipeline/ui/buttonpanel.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/gridviewwidget.h"
#include "pipeline/ui/pagegridviewmodewidget.h"
#include "pipeline/ui/receivermanager.h"
#include "pipeline/ui/recorderwidget.h"
#include "pipeline/ui/signalscalewidget.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "settings/ui/propertylistcontrol.h"
#include "shell/ui/combouserselect.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/abstractdatabasedstudiosettings.h"
#include "studio/experimentinfo.h"
#include "video/ui/videowidget.h"
#include "widgets/npushbutton.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Looks the text up in the shared "Generic" translation context, not in the page's own context
// that tr() uses. The text may also be a key known only at run time, as with the sub-view names.
QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

// A tab icon in the theme's colours, kept current on theme changes.
void linkTabIcon(QTabWidget* tabs, QWidget* page, const QString& path)
{
    // The callback is kept for later theme changes, so it holds guarded pointers that turn null
    // once the tab widget or the page is destroyed.
    QPointer<QTabWidget> guarded(tabs);
    QPointer<QWidget> guardedPage(page);
    StyleHelper::Link(tabs, [guarded, guardedPage, path] {
        if (!guarded || !guardedPage)
            return;
        // The index is looked up on each run because tabs can be added, moved or removed after
        // linking. A page that is not in the tab widget gives -1 and is skipped, so callers add
        // the tab before linking its icon.
        const int index = guarded->indexOf(guardedPage);
        if (index >= 0)
            guarded->setTabIcon(index, StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030")));
    });
}

} // namespace

// The order follows the members each step reads. The video widget must exist before the tools
// panel places it in a tab, both side panels before their toggles, the left toggle before the
// toolbar, and the devices panel's layout before the recorder is added beneath the list. The
// splitter and the mode widgets test the tab count, so the tools panel has to be filled by then.
void PageExG::afterLoad()
{
    followStudioSettings();
    createCommands();
    buildDevicesPanel();
    buildVideoWidget();
    buildToolsPanel();
    buildPanelToggles();
    QWidget* central = buildCentralArea();
    buildRecorderPanel();
    buildSplitter(central);
    followReceiversAndDevices();
    buildModeWidgets();
    finishLoad();
}

void PageExG::followStudioSettings()
{
    // Without a model both settings pointers stay null and the subscriptions are skipped, yet
    // setupSyncTimer still runs once. With grid settings it runs again whenever the annotation
    // sync setting changes.
    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    AbstractStudioSettings* studio = model ? model->settings() : nullptr;
    AbstractGridStudioSettings* grid = model ? model->gridSettings() : nullptr;
    setupSyncTimer();
    if (grid)
        m_connections << connect(grid, &AbstractGridStudioSettings::changedSyncAnnotation, this,
                                 &PageExG::setupSyncTimer);
    // Only later changes are followed here; nothing applies the current antialiasing value at this
    // point.
    if (studio)
        m_connections << connect(studio, &AbstractStudioSettings::changedAntialiasing, this,
                                 &PageExG::manageAntialiasing);
}

void PageExG::buildDevicesPanel()
{
    auto* pageLayout = new QGridLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal);
    pageLayout->addWidget(m_splitter);

    m_deviceList = new NScrollViewer(Qt::Vertical);
    m_deviceList->setContentsMargins(0, 0, 0, 0);
    m_deviceList->setSpacing(8);
    // the list's own ground, so the receiver panels stand out from the devices panel in either theme; a style
    // sheet, because the scroll area's polish replaces a palette set before the page is shown
    QPointer<QScrollArea> listArea(m_deviceList->getScrollArea());
    // The stylesheet has the colour written into it as text, so it must be composed again on each
    // theme change. ThemeValue supplies the colour, with white passed as its second argument.
    StyleHelper::Link(listArea, [listArea] {
        if (listArea)
            listArea->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: 0; } "
                                                   "QScrollArea > QWidget > QWidget { background: %1; }")
                                        .arg(StyleHelper::ThemeValue(QStringLiteral("--n-bg"), QStringLiteral("#FFF"))));
    });
    // The cap also limits how far the user can drag the splitter: buildSplitter asks for 240
    // pixels and the panel can grow to 400 at most.
    m_devicesPanel = new QWidget();
    m_devicesPanel->setMaximumWidth(400);
    StyleHelper::setStyledBackground(m_devicesPanel, QStringLiteral("--n-panel-bg"), QColor(0xF0F0F0));
    m_devicesPanelLayout = new QVBoxLayout(m_devicesPanel);

    NPushButton* connectAll = UIHelper::btn(QStringLiteral(":/icons/connection-all-arrows.svg"), QString(),
                                            tr("Connect to all devices"), QSize(24, 24), QString(), QString(),
                                            QStringLiteral("#3dd516"));
    connectAll->setFlat(true);
    connectAll->setFixedSize(28, 28);
    m_connections << connect(connectAll, &QPushButton::clicked, this, &PageExG::reconnectAll);
    NPushButton* disconnectAll = UIHelper::btn(QStringLiteral(":/icons/connection-close.svg"), QString(),
                                               tr("Disconnect from all devices"), QSize(24, 24));
    disconnectAll->setFlat(true);
    disconnectAll->setFixedSize(28, 28);
    m_connections << connect(disconnectAll, &QPushButton::clicked, this, &PageExG::disconnectAll);
    auto* header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 6, 0);
    header->setSpacing(2);
    // The stretch gives the label all the spare width, which pushes the two buttons to the right
    // edge.
    header->addWidget(new QLabel(tr("Devices")), 100);
    header->addWidget(connectAll);
    header->addWidget(disconnectAll);
    m_devicesPanelLayout->addLayout(header);
    // The list takes the spare height, so panels that buildRecorderPanel appends to this layout
    // later sit below it at their own height.
    m_devicesPanelLayout->addWidget(m_deviceList, 100);
}

void PageExG::buildVideoWidget()
{
    // Created without a parent. On a synchronous experiment buildToolsPanel puts it in the camera
    // tab, whose layout then reparents it.
    m_videoWidget = new VideoWidget(nullptr);
    m_videoWidget->setClock(clock());
    m_videoWidget->allowScreenCapture = true;
    m_videoWidget->setAutoSelectMode(false);
    // The stored camera is restored before cameraChanged is connected, so restoring it cannot
    // trigger the handler. The handler compares names first and writes the setting only when the
    // camera really differs.
    m_videoWidget->setFixedCameraName(settings()->getLastCamera());
    m_connections << connect(m_videoWidget, &VideoWidget::cameraChanged, this, [this] {
        if (m_videoWidget && settings()->getLastCamera() != m_videoWidget->cameraName())
            settings()->setLastCamera(m_videoWidget->cameraName());
    });
    m_connections << connect(m_videoWidget, &VideoWidget::recordStopped, this, [this](QString) { onCameraRecordStopped(); });
}

void PageExG::buildToolsPanel()
{
    AbstractGridSettings* sets = settings();
    m_toolsPanel = new QTabWidget();
    m_toolsPanel->setObjectName(QStringLiteral("normalTabWidget"));
    StyleHelper::setStyledBackground(m_toolsPanel, QStringLiteral("--n-panel-bg"), QColor(0xF0F0F0));
    m_toolsPanel->setContentsMargins(0, 2, 0, 0);
    // a clicked tab keeps the focus too, so the arrows go on from it: the quick annotations are a tab away
    m_toolsPanel->tabBar()->setFocusPolicy(Qt::StrongFocus);
    // On a synchronous experiment the camera tab is added first and the annotations tab second.
    // The saved-tab logic at the end of this method works by position and relies on that order.
    if (isSynchronousExperiment()) {
        auto* annotations = new AnnotationsWidget();
        m_connections << connect(annotations, &AnnotationsWidget::callAnnotation, this,
                                 [this](QString text) { addAnnotation(text, true, -1, -1); });
        m_recordingActivatedWidgets.append(annotations);

        auto* cameraTab = new QWidget();
        cameraTab->setContentsMargins(0, 0, 0, 0);
        auto* cameraLayout = new QVBoxLayout(cameraTab);
        cameraLayout->setContentsMargins(0, 0, 0, 0);
        cameraLayout->setSpacing(8);
        auto* record = new PropertyListControl(sets, QStringLiteral("RecordFromCamera"),
                                               PropertyListControl::ViewSingleProperty);
        cameraLayout->addWidget(record, 0, Qt::AlignRight);
        cameraLayout->addWidget(m_videoWidget, 100);
        m_toolsPanel->addTab(cameraTab, generic("Camera"));
        linkTabIcon(m_toolsPanel, cameraTab, QStringLiteral(":/icons/filmstrip.svg"));
        m_toolsPanel->addTab(annotations, generic("Annotations"));
        linkTabIcon(m_toolsPanel, annotations, QStringLiteral(":/icons/label.svg"));
    }

    // the levels above add their tabs after the page's own
    onAfterLoad();
    // The list is requested only after onAfterLoad has returned, so widgets created in that hook
    // can be returned here.
    const QList<TabRef> tabs = rightPanelWidgets();
    for (const TabRef& tab : tabs) {
        const int index = m_toolsPanel->addTab(tab.widget, tab.title);
        if (!tab.iconPath.isEmpty()) {
            m_toolsPanel->setIconSize(QSize(20, 20));
            linkTabIcon(m_toolsPanel, tab.widget, tab.iconPath);
        }
        m_toolsPanel->setTabToolTip(index, tab.tooltip);
    }
    // With no tabs the clamp below would give -1, so neither restoring nor saving is set up for an
    // empty panel.
    if (m_toolsPanel->count() > 0) {
        const QString last = sets->getLastRightTab();
        // The stored word stands for a position, not for a tab title: "Labels" is 1, "VezuVedo" is
        // 2 and anything else is 0. The result is clamped to the tabs present, so "VezuVedo" with
        // two tabs gives qMin(2, 1) and opens tab 1.
        const int index = last == QLatin1String("Labels") ? 1 : last == QLatin1String("VezuVedo") ? 2 : 0;
        m_toolsPanel->setCurrentIndex(qMin(index, m_toolsPanel->count() - 1));
        // Connected after the index is restored, so a clamped position does not overwrite the
        // stored choice.
        m_connections << connect(m_toolsPanel, &QTabWidget::currentChanged, this, [this](int tab) {
            static const QStringList names{QStringLiteral("Camera"), QStringLiteral("Labels"),
                                           QStringLiteral("VezuVedo")};
            // Positions beyond the three names, and the -1 sent when no tab is left, are saved as
            // an empty string. Leaving the page on the fourth tab therefore reopens the first one
            // next time.
            settings()->setLastRightTab(tab >= 0 && tab < names.size() ? names.at(tab) : QString());
        });
    }
}

// Makes a checkable button whose state is kept in settings under the given key. It does not touch
// the panel until the first click; finishLoad applies the restored state to both panels.
QPushButton* PageExG::makePanelToggle(const QString& key, const QString& openIcon, const QString& closedIcon,
                                      QWidget* panel, const QString& closedTip, const QString& openTip)
{
    auto* button = new QPushButton();
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(10, 10));
    button->setFixedSize(14, 20);
    button->setCheckable(true);
    button->setChecked(settings()->getValue(key).toBool());
    QPointer<QPushButton> guarded(button);
    // One routine saves the state and redraws the icon and tooltip. It serves both clicks and
    // theme changes; a theme change merely writes the same value again.
    auto refresh = [this, guarded, key, openIcon, closedIcon, closedTip, openTip] {
        if (!guarded)
            return;
        const bool open = guarded->isChecked();
        settings()->setValue(key, open);
        guarded->setIcon(StyleHelper::ColoredIcon(open ? openIcon : closedIcon, QStringLiteral("#FFF"),
                                                  QStringLiteral("#303030")));
        guarded->setToolTip(open ? openTip : closedTip);
    };
    StyleHelper::Link(button, refresh, true);
    QPointer<QWidget> guardedPanel(panel);
    m_connections << connect(button, &QPushButton::clicked, this, [guarded, guardedPanel, refresh] {
        // The work waits for the next pass of the event loop, after click handling has finished.
        // The button is the timer's context object, so the call is dropped if the button is
        // destroyed first.
        QTimer::singleShot(0, guarded, [guarded, guardedPanel, refresh] {
            refresh();
            if (!guarded || !guardedPanel)
                return;
            auto* tabWidget = qobject_cast<QTabWidget*>(guardedPanel.data());
            // A tab widget with no tabs stays hidden even when its button is checked. For a panel
            // that is not a tab widget the cast gives null and the button alone decides.
            guardedPanel->setVisible(guarded->isChecked() && (!tabWidget || tabWidget->count() > 0));
        });
    });
    return button;
}

void PageExG::buildPanelToggles()
{
    const QString chevronLeft = QStringLiteral(":/resources/icons/chevron-left.svg");
    const QString chevronRight = QStringLiteral(":/resources/icons/chevron-right.svg");
    // The icon pairs are mirrored so that the chevron points the way the panel will move: an open
    // left panel shows the left chevron, an open right panel the right one.
    m_leftToggle = makePanelToggle(QStringLiteral("LeftWidgetOpen"), chevronLeft, chevronRight, m_devicesPanel,
                                   generic("Show devices panel"), generic("Hide devices panel"));
    m_rightToggle = makePanelToggle(QStringLiteral("RightWidgetOpen"), chevronRight, chevronLeft, m_toolsPanel,
                                    generic("Show tools panel"), generic("Hide tools panel"));
}

QWidget* PageExG::buildCentralArea()
{
    auto* central = new QWidget();
    central->setContentsMargins(0, 0, 0, 0);
    StyleHelper::setStyledBackground(central, QStringLiteral("--n-btn-bg"), QColor(0xFFFFFF));
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new ScrollableHBox();
    StyleHelper::setStyledBackground(m_toolbar, QStringLiteral("--n-bg"), QColor(0xFAFAFA));
    m_grid = new GridViewWidget();
    m_deviceSelector = new QComboBox();
    m_deviceSelector->setMinimumWidth(300);
    // The combo box also reports a change when it is filled or cleared from code, not only when
    // the user picks an item.
    m_connections << connect(m_deviceSelector, &QComboBox::currentIndexChanged, this, [this] {
        for (DeviceView* view : std::as_const(m_deviceViews)) {
            // Devices are matched by name and the first match wins. If none matches, as when the
            // combo box is empty, m_singleView keeps its earlier value, and manageSingleView runs
            // either way.
            if (view && view->deviceName() == m_deviceSelector->currentText()) {
                m_singleView = view;
                break;
            }
        }
        manageSingleView();
    });
    // The sub-view buttons must exist before fillToolbar, which places their row in the middle of
    // the toolbar.
    buildSubViewButtons();
    fillToolbar();
    centralLayout->addWidget(m_toolbar, 0, Qt::AlignTop);
    // The grid is not in the stack yet; buildModeWidgets adds it together with the other mode
    // widgets.
    centralLayout->addLayout(m_modeStack, 100);
    return central;
}

void PageExG::buildSubViewButtons()
{
    static const QMap<QString, QString> deviceModeIcons{
        {QStringLiteral("Signals"), QStringLiteral(":/resources/icons/signals.svg")},
        {QStringLiteral("Spectrum"), QStringLiteral(":/resources/icons/spectrum.svg")},
        {QStringLiteral("Rhythms"), QStringLiteral(":/resources/icons/spectrum-percent.svg")},
        {QStringLiteral("Quality"), QStringLiteral(":/resources/icons/eeg-quality.svg")},
        {QStringLiteral("Algs"), QStringLiteral(":/resources/icons/alg-graphics.svg")},
    };
    const QStringList stored = settings()->getDeviceViewModes().split(QLatin1Char(';'));
    m_activeSubViews.clear();
    // Keeps the stored order but drops names this page does not offer, as well as repeats. With
    // Signals and Spectrum on offer, "Spectrum;Foo;Signals;Spectrum" becomes Spectrum, Signals.
    for (const QString& mode : stored) {
        if (m_deviceSubViews.contains(mode) && !m_activeSubViews.contains(mode))
            m_activeSubViews.append(mode);
    }
    m_subViewButtonRow = new QWidget();
    m_subViewButtonRow->setContentsMargins(0, 0, 0, 0);
    auto* rowLayout = new QHBoxLayout(m_subViewButtonRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    for (const QString& mode : std::as_const(m_deviceSubViews)) {
        auto* button = new QPushButton();
        // The temporary UTF-8 buffer lives until the end of the full statement, so the pointer
        // stays valid while generic() uses it.
        button->setToolTip(generic(mode.toUtf8().constData()));
        button->setIconSize(QSize(24, 24));
        button->setFixedSize(32, 32);
        button->setCursor(Qt::PointingHandCursor);
        const QString icon = deviceModeIcons.value(mode);
        // A mode missing from the icon table still gets a usable button, labelled with the first
        // two letters of its name.
        if (icon.isEmpty())
            button->setText(mode.left(2));
        else
            PageGridViewModeWidget::LinkAccentedIcon(button, icon);
        // Qt emits customContextMenuRequested only under the custom policy, so the right-click
        // menu is limited to this one button.
        if (mode == QLatin1String("Algs")) {
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            m_connections << connect(button, &QWidget::customContextMenuRequested, this, &PageExG::showAlgsMenu);
        }
        button->setCheckable(true);
        // clicked fires on user action and not on setChecked, so code can change the check state
        // without re-entering onSubViewButtonClicked. The mode is captured by value because the
        // handler outlives the loop.
        m_connections << connect(button, &QPushButton::clicked, this,
                                 [this, mode](bool checked) { onSubViewButtonClicked(mode, checked); });
        m_subViewButtons.insert(mode, button);
        rowLayout->addWidget(button);
    }
}

void PageExG::fillToolbar()
{
    AbstractGridSettings* sets = settings();
    m_toolbar->addWidget(m_leftToggle, 0, Qt::AlignLeft);
    m_toolbar->addWidget(new PageGridViewModeWidget(sets, viewModes()));
    // The subject selector needs both the model and its database settings; if either is missing
    // the toolbar is built without it.
    if (isSingleSubject() && AbstractDatabasedStudioModel::Instance()
        && AbstractDatabasedStudioModel::Instance()->databasedSettings()) {
        m_toolbar->addWidget(new ComboUserSelect(AbstractDatabasedStudioModel::Instance()->databasedSettings(),
                                                 QStringLiteral("SelectedSubject"), true, true, nullptr));
    }
    // The combo box sits in a box of its own, and it is the box that is bound to the single-device
    // mode further down.
    m_deviceSelectorBox = new QWidget();
    m_deviceSelectorBox->setContentsMargins(0, 0, 0, 0);
    auto* selectorLayout = new QVBoxLayout(m_deviceSelectorBox);
    selectorLayout->setContentsMargins(0, 0, 0, 0);
    selectorLayout->addWidget(m_deviceSelector);
    m_toolbar->addWidget(m_deviceSelectorBox);
    // Equal stretches on both sides of the sub-view buttons share the free width, which keeps the
    // row centred between its neighbours.
    m_toolbar->addStretch(100);
    m_toolbar->addWidget(m_subViewButtonRow);
    m_toolbar->addStretch(100);
    bindToModes(m_subViewButtonRow, {AbstractGridSettings::AllDevicesSignals, AbstractGridSettings::SingleDeviceSignal});
    bindToModes(m_deviceSelectorBox, {AbstractGridSettings::SingleDeviceSignal});
}

void PageExG::buildRecorderPanel()
{
    const QList<QWidget*> panels = customPanels();
    for (QWidget* panel : panels)
        m_devicesPanelLayout->addWidget(panel);
    m_experimentTitle = new QLineEdit();
    m_experimentTitle->setPlaceholderText(tr("Название эксперимента"));
    m_connections << connect(m_experimentTitle, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Text typed while there is no experiment stays in the field but is not passed on from
        // here.
        if (m_experiment)
            m_experiment->setTitle(text);
    });
    if (isSynchronousExperiment()) {
        m_recorder = new RecorderWidget();
        m_recorder->setClock(clock());
        // Registering the recorder here lets manageDevicesActivatedWidgets switch it with the
        // presence of devices.
        m_devicesActivatedWidgets.append(m_recorder);
        // startRecord runs first and m_recording is read after it. If it returns false while a
        // recording is already running, the button is therefore left on; it is reset only when
        // nothing is being recorded.
        m_connections << connect(m_recorder, &RecorderWidget::onStartRecord, this, [this] {
            // a refused start must not leave the button showing a recording
            if (!startRecord() && !m_recording)
                m_recorder->stop();
        });
        m_connections << connect(m_recorder, &RecorderWidget::onStopRecord, this, [this] { stopRecord(); });
        m_savedLabel = new QLabel();
        m_savedLabel->setObjectName(QStringLiteral("recordSavedLabel"));
        m_savedLabel->setWordWrap(true);
        // Set explicitly so that the text is parsed as markup and its links work, without leaving
        // Qt to guess the format.
        m_savedLabel->setTextFormat(Qt::RichText);
        m_savedLabel->hide();
        // The link is expected to be a file URL; toLocalFile turns it into the path that is shown
        // in its folder.
        m_connections << connect(m_savedLabel, &QLabel::linkActivated, this,
                                 [](const QString& link) { AppHelper::showInFolderOrSay(QUrl(link).toLocalFile(), true); });
        m_devicesPanelLayout->addWidget(new ButtonPanel(QList<QWidget*>{m_experimentTitle, m_recorder, m_savedLabel}));
    }
}

void PageExG::buildSplitter(QWidget* central)
{
    // The signal takes what the panels leave: they start narrow and keep their width as the window grows;
    // the user drags them wider.
    m_splitter->addWidget(m_devicesPanel);
    m_splitter->addWidget(central);
    QList<int> sizes{240, 1000};
    // An empty tools panel is not added at all, and its size is appended only along with it, so
    // the size list matches the number of widgets.
    if (m_toolsPanel->count() > 0) {
        m_splitter->addWidget(m_toolsPanel);
        sizes.append(320);
    }
    // Only the central widget has a stretch factor, so it absorbs changes in window width.
    // Comparing with the pointer keeps this right for both two and three widgets.
    for (int i = 0; i < m_splitter->count(); ++i)
        m_splitter->setStretchFactor(i, m_splitter->widget(i) == central ? 1 : 0);
    // Dragging a handle cannot shrink a panel to nothing; hiding is left to the toggle buttons, so
    // their state and the panel do not drift apart.
    m_splitter->setChildrenCollapsible(false);
    // Qt treats these as proportions when they do not add up to the splitter's width. With three
    // widgets they sum to 1560, so a window of another width scales them.
    m_splitter->setSizes(sizes);
    setContentsMargins(0, 0, 0, 0);
}

void PageExG::followReceiversAndDevices()
{
    // Called once directly for the receivers already known; the signal connected next covers later
    // changes.
    rebuildReceivers();
    m_connections << connect(this, &AbstractGridPage::receiversUpdated, this, &AbstractGridPage::rebuildReceivers);
    // Queued, so onDeviceAdded runs from the event loop after the emitting code has returned. The
    // removal and clearing handlers use the default connection and run during the emit when on the
    // same thread.
    m_connections << connect(
        this, &AbstractGridPage::deviceAdded, this, [this](QString name) { onDeviceAdded(name); },
        Qt::QueuedConnection);
    m_connections << connect(this, &AbstractGridPage::deviceRemoved, this,
                             [this](QString name) { onDeviceRemoved(name); });
    m_connections << connect(this, &AbstractGridPage::devicesCleared, this,
                             [this](QString id) { onDevicesCleared(id); });
}

void PageExG::buildModeWidgets()
{
    const QList<AbstractGridSettings::GridView> modes = viewModes();
    // Both signal modes share one grid, so the map can hold the same widget under two keys.
    m_modeWidgets.insert(AbstractGridSettings::AllDevicesSignals, m_grid);
    m_modeWidgets.insert(AbstractGridSettings::SingleDeviceSignal, m_grid);
    if (modes.contains(AbstractGridSettings::VisualLayout)) {
        m_visualSetupWidget = new VisualSetupWidget();
        // The setup is handed over and the widget registered in m_modeWidgets before
        // onVisualSetupLoad is called.
        m_visualSetupWidget->setVisualSetup(m_visualSetup);
        m_connections << connect(m_visualSetupWidget, &VisualSetupWidget::onAssignUser, this,
                                 &PageExG::assignDeviceToUser);
        m_modeWidgets.insert(AbstractGridSettings::VisualLayout, m_visualSetupWidget);
        onVisualSetupLoad();
    }
    const QList<AbstractGridSettings::GridView> signalModes{AbstractGridSettings::SingleDeviceSignal,
                                                           AbstractGridSettings::AllDevicesSignals};
    bindToModes(m_scaleWidget, signalModes);
    bindToModes(m_accScaleWidget, signalModes);
    bindToModes(m_gyroScaleWidget, signalModes);
    QList<QWidget*> stacked;
    for (QWidget* widget : std::as_const(m_modeWidgets)) {
        // Skips the grid's second entry so that each widget enters the stack once: with the visual
        // layout on, three map entries give two stacked widgets.
        if (widget && !stacked.contains(widget)) {
            stacked.append(widget);
            m_modeStack->addWidget(widget);
        }
    }
    // The cast gives the braced list a single element type, without which the loop could not
    // deduce it. Scale widgets that are null are left out of the toolbar.
    for (QWidget* widget : {static_cast<QWidget*>(m_scaleWidget), m_accScaleWidget, m_gyroScaleWidget}) {
        if (widget)
            m_toolbar->addWidget(widget);
    }
    // Added last so that it ends the toolbar, on the side of the panel it controls, and only when
    // that panel has something to show.
    if (m_toolsPanel->count() > 0)
        m_toolbar->addWidget(m_rightToggle, 0, Qt::AlignLeft);
}

void PageExG::finishLoad()
{
    rebuildDevices();
    manageDeviceViewModes();
    // This hook runs after all the builders and after the devices have been rebuilt, so the
    // toolbar, splitter and mode widgets are available to it.
    customAfterLoad();
    if (!isSingleSubject())
        manageUserToDevice(true);
    manageRecordingActivatedWidgets();
    manageSingleView();
    // Applied once by hand for the current devices, then repeated on each devicesChanged.
    manageDevicesActivatedWidgets();
    m_connections << connect(this, &AbstractGridPage::devicesChanged, this, &PageExG::manageDevicesActivatedWidgets);
    // The toggles act on the panels only when clicked, so the restored states are applied here.
    // The tools panel follows the same rule as in the click handler and stays hidden without tabs.
    m_devicesPanel->setVisible(m_leftToggle->isChecked());
    m_toolsPanel->setVisible(m_rightToggle->isChecked() && m_toolsPanel->count() > 0);
}

void PageExG::manageDevicesActivatedWidgets()
{
    // A single processor is enough to count as active; the widgets go inactive again when the last
    // one is gone.
    const bool active = !m_processors.isEmpty();
    for (QWidget* widget : std::as_const(m_devicesActivatedWidgets)) {
        // Widgets of the dedicated type are told the state and decide for themselves how to show
        // it, while others are simply enabled or disabled. A null entry fails the cast and is then
        // skipped by the second test.
        if (auto* activated = qobject_cast<AbstractDeviceActivatedWidget*>(widget))
            activated->setDevicesActive(active);
        else if (widget)
            widget->setEnabled(active);
    }
}
