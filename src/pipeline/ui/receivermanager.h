#pragma once

#include "core/connectionhelper.h"
#include "core/contextcall.h"
#include "widgets/nrectangle.h"

#include <QList>
#include <QPointer>
#include <QString>

class AbstractDeviceButton;
class AbstractReceiver;
class IconWidget;
class QMenu;
class QPushButton;
class QVBoxLayout;

// The panel of one device source: its title and icon, connect-all and search buttons, and one device button per
// entry of its auto-connect list. Before anything that disturbs the devices it asks the page, which may refuse.
class ReceiverManager : public NRectangle
{
    Q_OBJECT
public:
    // What the panel asks about before it does it.
    enum DeviceAction { Search, Reconnect, Disconnect };
    using ActionPrompt = std::function<bool(DeviceAction action)>;

    explicit ReceiverManager(AbstractReceiver* receiver, QWidget* parent = nullptr);
    ~ReceiverManager() override;

    void rebuildDevices();

    AbstractReceiver* receiver() const;
    QList<AbstractDeviceButton*> buttons() const { return m_buttons; }
    QPushButton* titleButton() const { return m_titleButton; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* connectAllButton() const { return m_connectAllButton; }
    IconWidget* connectAllIcon() const { return m_connectAllIcon; }
    // The receiver menu as the header's context menu shows it; the caller owns it.
    QMenu* createReceiverMenu();
    // The menu of one device button, or null when the receiver offers nothing for it; the caller owns it.
    QMenu* createDeviceMenu(AbstractDeviceButton* button);
    void runSearch();

    // The page's answer to whether an action may go ahead; it may end a recording first. Without a prompt, or
    // once its context object is gone, every action goes ahead.
    void setActionPrompt(const QObject* context, ActionPrompt prompt);
    bool allows(DeviceAction action) const;

signals:
    void deviceClicked(QString device);

private:
    void refreshIcon();
    void refreshConnectAll();
    void attachDevice(const QString& deviceName);
    void detachDevice(const QString& deviceName);
    void reconnect();

    ConnectionHelper m_connections;
    ContextCall<bool(DeviceAction)> m_prompt;
    QPointer<AbstractReceiver> m_receiver;
    QList<AbstractDeviceButton*> m_buttons;
    QVBoxLayout* m_devicesLayout = nullptr;
    QPushButton* m_titleButton = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_connectAllButton = nullptr;
    IconWidget* m_connectAllIcon = nullptr;
};
