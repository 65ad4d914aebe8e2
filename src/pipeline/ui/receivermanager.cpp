/*
 * Builds the panel of one receiver: a header with title, connect and search buttons, and below it
 * a row for each entry of the receiver's auto-connect list. rebuildDevices recreates the rows from
 * that list, whereas attachDevice and detachDevice only change the device held by an existing row.
 * Receiver signals trigger these updates, mostly through queued connections, so the receiver is
 * tested again when they run. The panel's own search, reconnect, disconnect and clear actions
 * first ask allows(), which consults the optional prompt.
 */
#include "pipeline/ui/receivermanager.h"

#include "pipeline/ui/abstractdevicebutton.h"
#include "pipeline/ui/deviceconnectiondialog.h"
#include "receivers/abstractreceiver.h"
#include "widgets/iconwidget.h"
#include "widgets/mediahelper.h"
#include "widgets/stylehelper.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Translated on the first call and kept from then on, as is searchingText; shownText looks its
// text up on each call.
const QString& connectText()
{
    static const QString text = QCoreApplication::translate("ReceiverManager", "Connect to devices");
    return text;
}

// A receiver's title or description in the user's language; adapter and node names stay as they are.
QString shownText(const QString& text)
{
    // The temporary byte array lives until the call ends, so the pointer stays valid throughout. A
    // text without a translation comes back unchanged.
    return QCoreApplication::translate("Receivers", text.toUtf8().constData());
}

const QString& searchingText()
{
    static const QString text = QCoreApplication::translate("ReceiverManager", "Searching for devices...");
    return text;
}

} // namespace

ReceiverManager::ReceiverManager(AbstractReceiver* receiver, QWidget* parent)
    : NRectangle(QColor(0x222222), parent)
    , m_connections(QString())
    , m_receiver(receiver)
{
    // Without a receiver no header or rows are built, so methods that use them test m_receiver
    // first.
    if (!receiver)
        return;
    StyleHelper::setNRectColor(this, QStringLiteral("--n-bg"), QString(), Qt::transparent);
    setContentsMargins(0, 0, 0, 0);
    setBorderRadius(4);
    setObjectName(QStringLiteral("panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new NRectangle(QColor(0x555555), this);
    StyleHelper::setNRectColor(header, QStringLiteral("--n-sub-bg"), QString(), Qt::transparent);
    header->setMinimumHeight(32);
    header->setBorderRadius(4, 4, 0, 0);

    m_titleButton = new QPushButton(shownText(receiver->title()), header);
    m_titleButton->setFlat(true);
    m_titleButton->setIconSize(QSize(24, 24));
    m_titleButton->setToolTip(shownText(receiver->description()));
    m_titleButton->setStyleSheet(QStringLiteral("text-align: left"));
    m_titleButton->setContextMenuPolicy(Qt::CustomContextMenu);
    // exec() returns after the menu has closed and the chosen action has run, so the menu can be
    // deleted here. Deleting it also removes a settings widget still parented to it; a null menu
    // is harmless to delete.
    connect(m_titleButton, &QPushButton::customContextMenuRequested, this, [this]() {
        QMenu* menu = createReceiverMenu();
        if (menu)
            menu->exec(QCursor::pos());
        delete menu;
    });

    m_searchButton = new QPushButton(header);
    m_searchButton->setIcon(MediaHelper::iconColored(QStringLiteral(":/resources/icons/find_devices.svg"),
                                                     QStringLiteral("#0CF"), QStringLiteral("#303030")));
    m_searchButton->setFlat(true);
    m_searchButton->setIconSize(QSize(24, 24));
    m_searchButton->setFixedSize(24, 24);
    m_searchButton->setToolTip(QCoreApplication::translate("ReceiverManager", "Search and assign devices"));
    m_searchButton->setCursor(Qt::PointingHandCursor);
    connect(m_searchButton, &QPushButton::clicked, this, [this]() { runSearch(); });

    m_connectAllButton = new QPushButton(header);
    m_connectAllButton->setContentsMargins(0, 0, 0, 0);
    m_connectAllButton->setFixedSize(24, 24);
    m_connectAllButton->setFlat(true);
    m_connectAllButton->setStyleSheet(QStringLiteral("QPushButton { padding: 0 }"));
    m_connectAllButton->setCursor(Qt::PointingHandCursor);
    auto* iconGrid = new QGridLayout(m_connectAllButton);
    iconGrid->setContentsMargins(0, 0, 0, 0);
    m_connectAllIcon = new IconWidget(QStringLiteral(":/icons/connection-all-animated.svg"), QStringLiteral("#0CF"),
                                      QSize(24, 24));
    m_connectAllIcon->setInvertedEnabledBehavior(true);
    iconGrid->addWidget(m_connectAllIcon);
    connect(m_connectAllButton, &QPushButton::clicked, this, [this]() { reconnect(); });

    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(2, 4, 8, 4);
    // The stretch gives the title the spare width and keeps the two icon buttons at the right
    // edge.
    headerLayout->addWidget(m_titleButton, 100);
    headerLayout->addWidget(m_connectAllButton);
    headerLayout->addWidget(m_searchButton);

    layout->addWidget(header);
    m_devicesLayout = new QVBoxLayout();
    layout->addLayout(m_devicesLayout);

    // Queued, so the text is read after the emitting code has returned; the receiver may be gone
    // by then, hence the test.
    m_connections << connect(receiver, &AbstractReceiver::titleChanged, this, [this]() {
        if (m_receiver)
            m_titleButton->setText(shownText(m_receiver->title()));
    }, Qt::QueuedConnection);
    m_connections << connect(receiver, &AbstractReceiver::iconChanged, this, [this]() { refreshIcon(); },
                             Qt::QueuedConnection);
    m_connections << connect(receiver, &AbstractReceiver::searchStarted, this, [this]() { refreshConnectAll(); },
                             Qt::QueuedConnection);
    m_connections << connect(receiver, &AbstractReceiver::searchFinished, this, [this]() { refreshConnectAll(); },
                             Qt::QueuedConnection);
    m_connections << connect(receiver, &AbstractReceiver::deviceAdded, this,
                             [this](QString name) { attachDevice(name); }, Qt::QueuedConnection);
    m_connections << connect(receiver, &AbstractReceiver::deviceRemoved, this,
                             [this](QString name) { detachDevice(name); }, Qt::QueuedConnection);
    // Not forced to be queued: when emitted on this widget's thread, the rows are rebuilt within
    // the emit, ahead of notices still waiting. A late deviceAdded is harmless, since attachDevice
    // looks the device up again.
    m_connections << connect(receiver, &AbstractReceiver::devicesCleared, this, [this]() { rebuildDevices(); });
    // A list changed without a search (the grid receiver deals it straight out to its nodes) shows at once.
    m_connections << connect(receiver, &AbstractReceiver::autoConnectableDevicesChanged, this,
                             [this]() { rebuildDevices(); }, Qt::QueuedConnection);

    StyleHelper::Link(this, [this]() { refreshIcon(); }, true);
    // The signals report only later changes, so the search state and the list are read once here.
    refreshConnectAll();
    rebuildDevices();
}

ReceiverManager::~ReceiverManager()
{
    m_connections.clear();
}

AbstractReceiver* ReceiverManager::receiver() const
{
    return m_receiver;
}

// Falls back to the generic receiver icon when the receiver supplies none.
void ReceiverManager::refreshIcon()
{
    if (!m_receiver || !m_titleButton)
        return;
    QIcon icon = m_receiver->icon();
    if (icon.isNull())
        icon = StyleHelper::ColoredIcon(QStringLiteral(":/resources/icons/genericReceiver.svg"), QStringLiteral("#FFF"),
                                        QStringLiteral("#303030"));
    m_titleButton->setIcon(icon);
}

// The button is disabled while a search runs, and its tooltip is chosen from the enabled state
// just set.
void ReceiverManager::refreshConnectAll()
{
    if (!m_receiver || !m_connectAllButton)
        return;
    m_connectAllButton->setEnabled(!m_receiver->isSearching());
    m_connectAllButton->setToolTip(m_connectAllButton->isEnabled() ? connectText() : searchingText());
}

void ReceiverManager::setActionPrompt(const QObject* context, ActionPrompt prompt)
{
    m_prompt = {context, std::move(prompt)};
}

// With no callable prompt each action is allowed; otherwise the prompt's answer decides, and it is
// asked anew on each call.
bool ReceiverManager::allows(DeviceAction action) const
{
    return !m_prompt.isCallable() || m_prompt(action);
}

// The prompt is asked before the receiver is tested, so a receiver that disappears while the
// prompt is open is not used.
void ReceiverManager::reconnect()
{
    if (allows(Reconnect) && m_receiver)
        m_receiver->reconnectToDevices();
}

// Replaces the rows completely, so pointers to earlier buttons must not be kept across a call.
// Without a receiver the list is left empty.
void ReceiverManager::rebuildDevices()
{
    for (AbstractDeviceButton* button : std::as_const(m_buttons)) {
        // Removing the parent takes the row out of the layout at once, while deleteLater keeps the
        // object alive in case this call was started by one of its own signals.
        button->hide();
        button->setParent(nullptr);
        button->deleteLater();
    }
    m_buttons.clear();
    if (!m_receiver)
        return;
    const QList<QString> entries = m_receiver->autoConnectDevices();
    for (const QString& entry : entries) {
        auto* button = new AbstractDeviceButton();
        // The click reports the list entry exactly as the receiver gave it, including any part in
        // brackets.
        connect(button, &QPushButton::clicked, this, [this, entry]() { emit deviceClicked(entry); });
        button->setDeviceName(entry);
        m_buttons.append(button);
        m_devicesLayout->addWidget(button);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QPushButton::customContextMenuRequested, this, [this, button]() {
            QMenu* menu = createDeviceMenu(button);
            if (menu)
                menu->exec(QCursor::pos());
            delete menu;
        });
        // A device that already exists is attached now; other rows wait for deviceAdded.
        if (AbstractDevice* device = m_receiver->deviceByName(entry))
            button->setDevice(device);
    }
    // 32 pixels for the header and 32 for each row: three entries need 128.
    setMinimumHeight(32 * int(entries.size()) + 32);
}

void ReceiverManager::attachDevice(const QString& deviceName)
{
    if (!m_receiver)
        return;
    AbstractDevice* device = m_receiver->deviceByName(deviceName);
    if (!device)
        return;
    for (AbstractDeviceButton* button : std::as_const(m_buttons)) {
        // An entry may carry a bracketed suffix: "Sensor[4]" is cut to "Sensor" and matches a
        // device of that name. Only the first matching row takes the device, and a device without
        // a row is ignored.
        if (button->deviceName().section(QLatin1Char('['), 0, 0) == deviceName) {
            button->setDevice(device);
            return;
        }
    }
}

void ReceiverManager::detachDevice(const QString& deviceName)
{
    for (AbstractDeviceButton* button : std::as_const(m_buttons)) {
        if (button->deviceName() == deviceName) {
            // The row stays, because its entry is still in the list; it merely holds no device
            // until another is attached.
            button->setDevice(nullptr);
            return;
        }
    }
}

// The menu has no parent, so the caller must delete it. The result is null without a receiver.
QMenu* ReceiverManager::createReceiverMenu()
{
    if (!m_receiver)
        return nullptr;
    auto* menu = new QMenu();
    // Two different lists decide what is enabled: disconnecting needs existing devices, whereas
    // reconnecting and clearing need entries to connect to. Both are read once, when the menu is
    // built.
    const bool noDevices = m_receiver->devices().isEmpty();
    const bool noEntries = m_receiver->autoConnectDevices().isEmpty();

    QAction* disconnectAll = menu->addAction(StyleHelper::ColoredIcon(QStringLiteral(":/icons/connection-close.svg"),
                                                                      QStringLiteral("#FFF"), QStringLiteral("#303030")),
                                             QCoreApplication::translate("Generic", "Disconnect all"));
    connect(disconnectAll, &QAction::triggered, this, [this]() {
        if (allows(Disconnect) && m_receiver)
            m_receiver->disconnectDevices();
    });
    disconnectAll->setEnabled(!noDevices);

    QAction* reconnectAll = menu->addAction(
        StyleHelper::ColoredIcon(QStringLiteral(":/icons/connection-all-arrows.svg"), QStringLiteral("#FFF"),
                                 QStringLiteral("#303030")),
        QCoreApplication::translate("Generic", "Reconnect all"));
    connect(reconnectAll, &QAction::triggered, this, [this]() { reconnect(); });
    reconnectAll->setEnabled(!noEntries);

    QAction* clearList = menu->addAction(MediaHelper::iconColored(QStringLiteral(":/icons/connection-close.svg"),
                                                                  QStringLiteral("#777"), QStringLiteral("#303030")),
                                         QCoreApplication::translate("Generic", "Clear device list"));
    connect(clearList, &QAction::triggered, this, [this]() {
        // Clearing means giving the receiver an empty list, and it asks for the same permission as
        // disconnecting.
        if (allows(Disconnect) && m_receiver)
            m_receiver->connectToDevices({}, true);
    });
    clearList->setEnabled(!noEntries);

    if (QWidget* settings = m_receiver->getSettingsWidget()) {
        // the dialog lives as long as the menu unless it is run
        settings->setParent(menu, settings->windowFlags());
        menu->addSeparator();
        QAction* configuration = menu->addAction(
            StyleHelper::ColoredIcon(QStringLiteral(":/icons/settings.svg"), QStringLiteral("#FFF"),
                                     QStringLiteral("#303030")),
            QCoreApplication::translate("Generic", "Configuration"));
        QPointer<QWidget> dialog = settings;
        connect(configuration, &QAction::triggered, this, [this, dialog]() {
            if (!dialog || !m_receiver)
                return;
            // The receiver is disabled while its settings are open and enabled again afterwards.
            m_receiver->setEnabled(false);
            // Taken from the menu before it runs, so deleting the menu cannot delete the dialog
            // too. From here on this handler owns it and disposes of it at the end.
            dialog->setParent(nullptr, dialog->windowFlags());
            // exec() runs an event loop in which the receiver or the dialog may be destroyed, so
            // both are tested again below. A settings widget that is not a QDialog is not run,
            // only disposed of.
            if (auto* modal = qobject_cast<QDialog*>(dialog.data()))
                modal->exec();
            if (m_receiver)
                m_receiver->setEnabled(true);
            if (dialog)
                dialog->deleteLater();
        });
    }
    m_receiver->fillSettingsMenu(*menu);
    // Called last so that the entries the receiver has just added are included.
    StyleHelper::ShowIconsInMenu(menu);
    return menu;
}

// The caller owns the returned menu. A row without a device passes null to the receiver, and a
// menu left empty is deleted and reported as null, so no blank popup appears.
QMenu* ReceiverManager::createDeviceMenu(AbstractDeviceButton* button)
{
    if (!m_receiver || !button)
        return nullptr;
    auto* menu = new QMenu();
    m_receiver->fillDeviceMenu(button->device(), *menu);
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

// Blocks until the dialog closes. The rows are then rebuilt, since the search may have changed the
// list, and the connect button is refreshed both before and after because the search state may
// have changed.
void ReceiverManager::runSearch()
{
    if (!allows(Search) || !m_receiver)
        return;
    auto* dialog = new DeviceConnectionDialog(m_receiver);
    refreshConnectAll();
    dialog->exec();
    delete dialog;
    rebuildDevices();
    refreshConnectAll();
}
