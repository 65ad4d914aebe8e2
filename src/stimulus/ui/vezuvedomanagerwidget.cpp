/*
 * Builds the stimulus panel and keeps the set of scripts behind it: one object per script file in
 * the folder, held in a map by title, with at most one of them current. The constructor makes the
 * settings and the widgets, then reload() fills the map and the script list, and selectScript()
 * picks the current script and has its items shown. That order matters, because reload() leaves no
 * script current and the later steps use widgets that buildPanel() creates. Switching scripts and
 * tearing the panel down both stop playback first, so that the player never works on a script that
 * is going away.
 */
#include "stimulus/ui/vezuvedomanagerwidget.h"

#include "core/fileutilities.h"
#include "settings/ui/propertylistcontrol.h"
#include "stimulus/ui/vezuvedoitemviewer.h"
#include "stimulus/vezuvedoitem.h"
#include "stimulus/vezuvedoscript.h"
#include "stimulus/vezuvedosettings.h"
#include "widgets/iconwidget.h"
#include "widgets/mediahelper.h"
#include "widgets/menubutton.h"
#include "widgets/nrectangle.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

VezuVedoManagerWidget::VezuVedoManagerWidget(QString folder, QWidget* parent)
    : AbstractDeviceActivatedWidget(parent)
{
    // The stored folder ends in a slash, so file names are simply appended to it, here and when a
    // script title becomes a path.
    m_folder = FileUtilities::FolderSlash(folder);
    FileUtilities::createIfNotExists(m_folder);
    // Created without a parent, so the destructor has to delete it.
    m_settings = new VezuVedoSettings(m_folder + QStringLiteral("VezuVedo.xml"), nullptr);
    m_settings->reload();

    // Creates the combo boxes and buttons used below, so it has to come before the screens are
    // listed and the scripts are loaded.
    buildPanel();

    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QSize size = screens.at(i)->geometry().size();
        const QIcon icon = MediaHelper::iconColoredWithText(QStringLiteral(":/icons/monitor.svg"),
                                                            StyleHelper::MainColor().name(), QString::number(i + 1),
                                                            60, true, Qt::AlignTop | Qt::AlignHCenter, 0, -3,
                                                            QStringLiteral("#303030"));
        // Entries are added in the order of the screens, so an entry's index is the screen index
        // kept in the settings. The icon shows that index plus one: entry 0 carries the number 1
        // and a text such as "1920x1080 ".
        m_screenChoice->addItem(icon, QString::number(size.width()) + QLatin1Char('x')
                                          + QString::number(size.height()) + QLatin1Char(' '));
    }
    const int stored = m_settings->getScreenIndex();
    // A stored index can point to a screen that is no longer attached. With 3 stored and two
    // screens present the box shows entry 0, while the stored 3 stays for when the screen is back.
    const int initial = stored >= 0 && stored < m_screenChoice->count() ? stored : 0;
    // With a single screen there is nothing to choose.
    m_screenChoice->setEnabled(m_screenChoice->count() != 1);
    connect(m_screenChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The box reports -1 when it has no current entry, and that must not reach the settings.
        if (index >= 0 && index != m_settings->getScreenIndex())
            m_settings->setScreenIndex(index);
    });
    {
        // Showing what the machine has is no choice of the user's.
        const QSignalBlocker blocker(m_screenChoice);
        m_screenChoice->setCurrentIndex(initial);
    }

    reload();
    selectScript(m_settings->getLastScript());

    connect(m_settings, &VezuVedoSettings::changedStartRecordOnPlay, this, [this] { setDevicesActive(devicesActive()); });
    // Gives the record mark and the tooltip their first state; until here the mark is just hidden.
    onSetDevicesActive(devicesActive());
}

// The order goes from the users of the data to the data: timer, playback, connections, player
// window, then the scripts and the settings.
VezuVedoManagerWidget::~VezuVedoManagerWidget()
{
    if (m_tickTimer)
        m_tickTimer->stop();
    playScript(false, -1);
    m_playerConnections.clear();
    m_scriptConnections.clear();
    if (m_player) {
        // The player window outlives this destructor, since deleteLater() waits for the event
        // loop. It must let go of its item now, because the scripts are deleted just below.
        m_player->setItem(nullptr, false);
        m_player->hide();
        m_player->deleteLater();
    }
    // Dropped scripts may still be waiting for the event loop; these are the ones still held.
    qDeleteAll(m_scripts);
    m_scripts.clear();
    delete m_settings;
}

// The button starts as a child of the panel and is in no layout; the caller places it and may move
// it to another parent. Both sizes are in pixels, the icon being the smaller one.
QPushButton* VezuVedoManagerWidget::toolButton(const QString& icon, const QString& tooltip, int iconSize, int size)
{
    auto* button = new QPushButton(this);
    button->setCursor(Qt::PointingHandCursor);
    StyleHelper::SetButtonIcon(button, icon, QStringLiteral("#FFF"));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setFixedSize(size, size);
    button->setToolTip(tooltip);
    return button;
}

void VezuVedoManagerWidget::buildPanel()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    auto* scriptRow = new QHBoxLayout();
    scriptRow->setContentsMargins(0, 0, 0, 0);
    scriptRow->setSpacing(0);
    m_scriptChoice = new QComboBox(this);
    m_scriptChoice->setFixedHeight(32);
    // textActivated comes only from the user's own choice, so filling the box or setting its index
    // from code does not select a script. Picking the current title again does emit it, which
    // stops playback and rebuilds the item list.
    connect(m_scriptChoice, &QComboBox::textActivated, this, [this](const QString& title) { selectScript(title); });
    scriptRow->addWidget(m_scriptChoice, 100);
    m_editScriptButton = toolButton(QStringLiteral(":/icons/edit.svg"),
                                    QCoreApplication::translate("Generic", "Edit script"), 24, 32);
    connect(m_editScriptButton, &QPushButton::clicked, this, [this] {
        // The current script is looked up at the click, not captured, because every reload
        // replaces the script objects.
        if (m_currentScript)
            editScript(m_currentScript);
    });
    scriptRow->addWidget(m_editScriptButton);
    scriptRow->addSpacing(6);
    QPushButton* create = toolButton(QStringLiteral(":/icons/plus.svg"),
                                     QCoreApplication::translate("Generic", "Create script"), 24, 32);
    // A null script asks the dialog for a new one.
    connect(create, &QPushButton::clicked, this, [this] { editScript(nullptr); });
    scriptRow->addWidget(create);
    layout->addLayout(scriptRow);
    layout->addSpacing(4);

    m_itemToolbar = new QWidget(this);
    auto* toolbar = new QHBoxLayout(m_itemToolbar);
    toolbar->setContentsMargins(0, 0, 0, 0);
    toolbar->setSpacing(1);
    auto* addMenu = new MenuButton(QIcon(), QString(), m_itemToolbar);
    StyleHelper::SetButtonIcon(addMenu, QStringLiteral(":/icons/plus.svg"), QStringLiteral("#FFF"));
    addMenu->setIconSize(QSize(20, 20));
    addMenu->setFixedSize(24, 24);
    addMenu->setToolTip(tr("Add script item"));
    addMenu->hideMenuIndicator();
    for (const QString& className : VezuVedoItem::itemClassNames()) {
        // The sample exists only to supply the icon and is freed at the end of each pass. It is
        // used without a null check, so itemClassNames() may list only names that create() knows.
        QScopedPointer<VezuVedoItem> sample(VezuVedoItem::create(className));
        auto* entry = new QPushButton(VezuVedoItem::displayName(className));
        entry->setCursor(Qt::PointingHandCursor);
        StyleHelper::SetButtonIcon(entry, sample->iconPath(), QStringLiteral("#FFF"));
        entry->setIconSize(QSize(24, 24));
        entry->setStyleSheet(QStringLiteral("text-align: left"));
        entry->setObjectName(className);
        // The class name is captured by value, since the entry is clicked long after the loop has
        // ended.
        connect(entry, &QPushButton::clicked, this, [this, addMenu, className] {
            addMenu->closeMenu();
            addScriptItem(className);
        });
        addMenu->addWidgetToMenu(entry, 0, Qt::AlignLeft);
    }
    toolbar->addWidget(addMenu);
    toolbar->addStretch(100);
    struct Tool
    {
        const char* icon;
        const char* tooltip;
        std::function<void()> action;
    };
    // QT_TR_NOOP only marks the texts for the translation tools; the translation itself is done by
    // tr() in the loop below.
    const QList<Tool> tools{
        {":/icons/edit.svg", QT_TR_NOOP("Edit script item"), [this] { editCurrentScriptItem(); }},
        {":/icons/chevron-down.svg", QT_TR_NOOP("Move script item down"), [this] { moveCurrentScriptItem(1); }},
        {":/icons/chevron-up.svg", QT_TR_NOOP("Move script item up"), [this] { moveCurrentScriptItem(-1); }},
        {":/icons/delete.svg", QT_TR_NOOP("Remove script item"), [this] { removeCurrentScriptItem(); }},
    };
    for (const Tool& tool : tools) {
        QPushButton* button = toolButton(QString::fromLatin1(tool.icon), tr(tool.tooltip), 20, 24);
        button->setParent(m_itemToolbar);
        connect(button, &QPushButton::clicked, this, tool.action);
        toolbar->addWidget(button);
        // These buttons act on the selected item and are switched with the selection. The add
        // button is left out of the list, so items can be added with nothing selected.
        m_itemToolButtons.append(button);
    }
    // Stays disabled until selectScript() finds a script to work on.
    m_itemToolbar->setEnabled(false);
    layout->addWidget(m_itemToolbar);

    auto* frame = new NRectangle(QColor(0x222222), QColor(0x555555), 1, this);
    StyleHelper::setNRectColorWithBorder(frame, QStringLiteral("--n-bg"), QStringLiteral("--n-btn-border"),
                                         Qt::transparent, Qt::transparent);
    auto* scroll = new NScrollViewer(Qt::Vertical, frame);
    scroll->setTransparentBackground();
    auto* content = new QWidget(scroll);
    // Left empty here; reloadScript() puts one button per script item into it.
    m_listLayout = new QVBoxLayout(content);
    m_listLayout->setContentsMargins(4, 0, 0, 0);
    m_listLayout->setSpacing(2);
    scroll->add(content);
    frame->addWidget(scroll);
    layout->addWidget(frame, 100);

    auto* playback = new QWidget(this);
    playback->setContentsMargins(0, 4, 0, 0);
    auto* row = new QHBoxLayout(playback);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_playButton = toolButton(QStringLiteral(":/icons/play.svg"), tr("Play script"), 32, 32);
    m_playButton->setParent(playback);
    // The index names the item before the first one to play, so -1 starts at the top.
    connect(m_playButton, &QPushButton::clicked, this, [this] { playScript(true, -1); });
    // The mark is a child of the play button and placed by hand, so it lies over the button and
    // takes no room in the row.
    m_recordMark = new IconWidget(QStringLiteral(":/icons/record.svg"), QString(), QSize(12, 12), QString(), m_playButton);
    m_recordMark->move(6, 16);
    m_recordMark->hide();
    row->addWidget(m_playButton);
    m_stopButton = toolButton(QStringLiteral(":/icons/stop.svg"), tr("Stop script"), 24, 32);
    m_stopButton->setParent(playback);
    connect(m_stopButton, &QPushButton::clicked, this, [this] { playScript(false, -1); });
    m_stopButton->hide();
    row->addWidget(m_stopButton);
    m_statusLabel = new QLabel(playback);
    m_statusLabel->setTextFormat(Qt::RichText);
    row->addWidget(m_statusLabel, 100);
    // Only created here; the constructor adds the screens.
    m_screenChoice = new QComboBox(playback);
    m_screenChoice->setMinimumSize(120, 32);
    row->addWidget(m_screenChoice);
    auto* settingsButton = new MenuButton(QIcon(), QString(), playback);
    settingsButton->setFlat(true);
    StyleHelper::SetButtonIcon(settingsButton, QStringLiteral(":/icons/settings.svg"), QStringLiteral("#FFF"));
    settingsButton->setIconSize(QSize(24, 24));
    settingsButton->setFixedSize(32, 32);
    settingsButton->setToolTip(tr("Script playback settings"));
    settingsButton->hideMenuIndicator();
    settingsButton->addWidgetToMenu(new PropertyListControl(m_settings, QString(), PropertyListControl::ViewAll));
    row->addWidget(settingsButton);
    layout->addWidget(playback);
}

// Replaces all script objects with new ones read from the folder, so pointers taken before the
// call must not be kept. It leaves no current script and does not touch the item buttons, so a
// caller has to follow it with selectScript().
void VezuVedoManagerWidget::reload()
{
    const QStringList files = FileUtilities::getFilesOfType(m_folder, QStringLiteral("stim"), false, true);
    m_currentScript = nullptr;
    // Released through the event loop: a caller up the stack may still hold one of them.
    for (VezuVedoScript* script : std::as_const(m_scripts))
        script->deleteLater();
    m_scripts.clear();
    for (const QString& file : files) {
        // Only the last suffix is cut off: "Intro.v2.stim" gets the title "Intro.v2", and adding
        // ".stim" to the title gives the file name again.
        const QString title = QFileInfo(file).completeBaseName();
        // Two files can lead to the same title. The later one takes the place in the map, and the
        // earlier object is released here because nothing else would hold it.
        if (VezuVedoScript* old = m_scripts.value(title))
            old->deleteLater();
        m_scripts.insert(title, new VezuVedoScript(file, nullptr));
    }
    // Clearing and filling the box changes its current index, which is not a choice of script.
    const QSignalBlocker blocker(m_scriptChoice);
    m_scriptChoice->clear();
    for (auto it = m_scripts.cbegin(); it != m_scripts.cend(); ++it)
        m_scriptChoice->addItem(it.key());
}

// The match is exact, including case; an unknown title gives null.
VezuVedoScript* VezuVedoManagerWidget::scriptByTitle(QString const& title) const
{
    return m_scripts.value(title, nullptr);
}

// Makes the named script current and rebuilds the panel around it. An unknown title falls back to
// the first script without storing it as the last one used; with no scripts at all the panel is
// left empty and disabled.
void VezuVedoManagerWidget::selectScript(QString title)
{
    playScript(false, -1);
    // Drops the link to the previous script, so that its changes no longer update this panel.
    m_scriptConnections.clear();
    m_scriptChoice->blockSignals(true);
    m_currentScript = nullptr;
    int index = -1;
    if (VezuVedoScript* script = scriptByTitle(title)) {
        m_currentScript = script;
        // The map sorts its keys and the box was filled in the same order, so the position among
        // the keys is the box index. With the titles A, B and C, selecting B gives 1.
        index = int(m_scripts.keys().indexOf(title));
        m_settings->setLastScript(title);
    } else if (!m_scripts.isEmpty()) {
        m_currentScript = m_scripts.first();
        index = 0;
    }
    const bool current = m_currentScript != nullptr;
    m_editScriptButton->setEnabled(current);
    m_itemToolbar->setEnabled(current);
    // An index of -1 leaves the box with no current entry.
    m_scriptChoice->setCurrentIndex(index);
    m_scriptChoice->blockSignals(false);
    if (current)
        m_scriptConnections << connect(m_currentScript, &VezuVedoScript::itemsChanged, this,
                                       &VezuVedoManagerWidget::manageScript);
    reloadScript();
    m_playButton->show();
    m_stopButton->hide();
    m_playButton->setEnabled(current);
}

// Runs after each rebuild of the item list and whenever the current script reports changed items.
// A script without items cannot be played, and the screen choice shows only for a visual one.
void VezuVedoManagerWidget::manageScript()
{
    const bool current = m_currentScript != nullptr;
    m_playButton->setEnabled(current && m_currentScript->count() > 0);
    m_screenChoice->setVisible(current && m_currentScript->isVisual());
}

void VezuVedoManagerWidget::onSetDevicesActive(bool active)
{
    // Playing starts a recording only with devices active and the setting on; the mark and the
    // tooltip announce it under the same condition.
    const bool records = active && m_settings->getStartRecordOnPlay();
    m_recordMark->setVisible(records);
    m_playButton->setToolTip(records ? tr("Play script and start recording") : tr("Play script"));
}

void VezuVedoManagerWidget::setClock(Clock* clock)
{
    // Null puts the system clock back, so m_clock can be used everywhere without a check. An
    // existing player window is switched too, to keep both on one time base.
    m_clock = clock ? clock : Clock::system();
    if (m_player)
        m_player->setClock(m_clock);
}

qint64 VezuVedoManagerWidget::now() const
{
    return m_clock->monotonicMs();
}
