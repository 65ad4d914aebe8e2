#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "receivers/abstractreceiver.h"

class Clock;
class DeviceTimer;
class NodeDevice;
class QSerialPort;
class QThread;
class Settings3x6;
class VoruRero;

// The receiver of the grid nodes: every 3 s it lists the serial ports, probes each with the handshake and gives
// every port that answers a node link on a thread of its own. The nodes' relayed devices become NodeDevices that
// the studio handles like any other; the auto-connect list is dealt out over the nodes, at most eight devices
// each. One receiver serves the whole process.
class Vori3r6Receiver : public AbstractReceiver
{
    Q_OBJECT
public:
    // Empty: every port is considered; otherwise only the port of exactly this name.
    static QString EXCLUSIVE_PORT;

    // One serial port as the system lists it. Pseudo-terminals are never listed, so tests hand theirs in.
    struct PortEntry
    {
        QString portName;
        // What the port is opened by; empty opens it by its name.
        QString systemLocation;
        QString description;
        QString manufacturer;
    };
    using PortLister = std::function<QList<PortEntry>()>;
    // Null gives the system's list back.
    static void setPortLister(PortLister lister);
    static QList<PortEntry> availablePorts();
    // Whether a port of this name may be probed for a node at all.
    static bool acceptsPortName(const QString& name);

    explicit Vori3r6Receiver(QObject* parent = nullptr);
    ~Vori3r6Receiver() override;

    // The process-wide receiver, made on the first call.
    static QList<Vori3r6Receiver*> AvailableReceivers();

    QList<VoruRero*> nodes() const { return m_nodes; }
    Settings3x6* settings() const { return m_settings; }
    QStringList knownPorts() const { return m_knownPorts; }
    QMap<QString, QStringList> nodeAssignments() const { return m_nodeAssignments; }
    QList<QSerialPort*> pendingPorts() const { return m_pendingPorts; }
    bool isEnabled() const { return m_enabled; }
    Clock* clock() const;

    // The studio's option to ask the relayed devices' signal strength; handed to every node.
    void setAskRssi(bool on);

    // What the menus and the icon show of a node, copied from its link.
    struct NodeStatus
    {
        QString portName;
        QString serialNumber;
        QString version;
        int devices = 0;
        double temperature = 0;
        qint64 lagTimeMs = 0;
    };
    QList<NodeStatus> nodeStatuses() const;
    // The node status table of the settings menu, one row per node in port order.
    static QString statusTable(const QList<NodeStatus>& nodes);
    // The receiver's icon: each node a square with its device dots, outlined by its temperature; null without
    // nodes.
    static QImage iconImage(const QList<NodeStatus>& nodes, const QColor& mainColor);
    // The port-to-version map the firmware flasher starts from.
    QMap<QString, QString> nodeVersions() const;

    // What needs the widget toolkit (the icon's theme colour, the menus, the flasher) is plugged in by its layer.
    struct Looks
    {
        std::function<QIcon(const Vori3r6Receiver*)> icon;
        std::function<void(Vori3r6Receiver*, QMenu&)> settingsMenu;
        std::function<void(Vori3r6Receiver*, AbstractDevice*, QMenu&)> deviceMenu;
        std::function<QWidget*(Vori3r6Receiver*)> settingsWidget;
    };
    static void setLooks(Looks looks);

    // Hands a command to a node on its thread.
    static void sendToNode(VoruRero* node, const QString& message);

public slots:
    QString receiverType() override;
    QString title() override;
    QString description() override;
    bool available() override { return !m_nodes.isEmpty(); }
    void startSearch(bool autoConnect) override;
    void stopSearch() override;
    bool isSearching() override { return m_searching; }
    void disconnectDevices() override;
    bool isAutoConnecting() override { return m_autoConnecting; }
    int capacity() override { return 8 * int(m_nodes.size()); }
    QIcon icon() const override;
    QWidget* getSettingsWidget() override;
    void fillSettingsMenu(QMenu& menu) override;
    void setEnabled(bool enable) override;
    void fillDeviceMenu(AbstractDevice* device, QMenu& menu) override;

    // One scan: probes every port that may hold a node.
    void connectionTimerHandler();
    // Tells every node to stop, ends their links and scans no more; the process's receiver does so when the
    // application quits.
    void shutdownNodes();

protected slots:
    void innerConnectToDevices() override;

private:
    struct Link
    {
        VoruRero* node = nullptr;
        QThread* thread = nullptr;
        QPointer<QSerialPort> port;
    };

    bool skipPort(const QString& name) const;
    void dropProbes();
    void onProbeData(QSerialPort* port);
    void adopt(QSerialPort* port);
    void connectNode(VoruRero* node);
    // Hands the node the device names last dealt to its serial, if any.
    void handAssignment(VoruRero* node, const QString& serial);
    void retire(VoruRero* node);
    void onThreadFinished(QThread* thread);
    void onNodeLost(VoruRero* node);
    void onDeviceConnected(VoruRero* node, QString name, QStringList channels, int samplingRate);
    NodeDevice* nodeDevice(const QString& name) const;
    void checkSearchState();
    void setSearching(bool searching);

    QList<VoruRero*> m_nodes;
    QList<Link> m_links;
    Settings3x6* m_settings = nullptr;
    bool m_searching = false;
    bool m_autoConnecting = false;
    bool m_enabled = true;
    bool m_askRssi = false;
    DeviceTimer* m_scanTimer = nullptr;
    QList<QSerialPort*> m_pendingPorts;
    ConnectionHelper m_probeConnections;
    ConnectionHelper m_nodeConnections;
    QMap<QString, QStringList> m_nodeAssignments;
    // Serials of the nodes switching off let go, whose devices wait for them to answer again.
    QSet<QString> m_released;
    QStringList m_knownPorts;
};

// The receiver's type name, by which the live pages recognise it.
extern const QString VORURERO_RECEIVER_NAME;
