#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>

#include "core/connectionhelper.h"
#include "devices/devicecapability.h"

class ArdenaDataGrabber;
class BracketedMessage;
class Clock;
class QFile;
class QTimer;

using SampleBlock = QList<QList<float>>;

// The host's side of one grid node: reads its port, splits the stream into messages, turns them into status
// values and sample blocks, writes the queued commands, polls the node every 3 s and closes a node that has been
// silent for 25 s. It lives on a thread of its own: the GUI thread reaches its commands through queued
// invocations and reads its status through copies taken under its lock.
class VoruRero : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxDevices = 8;
    static constexpr int StatusIntervalMs = 3000;
    static constexpr int DrainIntervalMs = 10;
    static constexpr qint64 SilenceLimitMs = 25000;
    static constexpr qint64 BatteryIntervalMs = 60000;
    // How long the DTR line is held low before a silent node's port is closed.
    static constexpr int DtrPulseMs = 100;

    // The port is not owned; it must outlive the link. The clock paces the status tick and stamps the messages
    // and the traffic log; null is the system clock.
    explicit VoruRero(QSerialPort* port, QObject* parent = nullptr, Clock* clock = nullptr);
    ~VoruRero() override;

    // One framed message straight to a port, before any link exists: bodies over 250 bytes go out raw in chunks
    // of 250, as the node reads them.
    static void SendBytes(const QByteArray& data, QSerialPort* port, int waitMs);
    static void SendMessage(const QString& message, QSerialPort* port, int waitMs);

    // Status reads, safe from any thread.
    QString version() const;
    QString serialNumber() const;
    QString sn() const { return serialNumber(); }
    QString portName() const;
    double temperature() const;
    bool isConnected() const;
    // Milliseconds since the last message; negative once the port is closed or gone.
    qint64 lagTimeMs() const;
    int connectedDevices() const;
    QStringList devicesToConnect() const;
    int deviceIndex(const QString& name) const;

    // The slot a 1-based device digit names, or -1.
    int deviceIndexFromSymbol(const QString& symbol) const;
    static DeviceCapability deviceCapability(QString name);

    Clock* clock() const { return m_clock; }
    // Where the traffic logs go; the application's local data folder unless a test moves it.
    void setLogFolder(const QString& folder) { m_logFolder = folder; }
    QString logFolder() const { return m_logFolder; }
    QString logFilePath() const;

public slots:
    void begin();
    // Ends the link on its own thread: "stop" to the node, the drain stopped, the port closed. Its owner then
    // quits the thread and may delete the link and the port from any thread.
    void shutdown();

    void sendMessage(const QString& message, int unused = 0);
    void sendBytes(const QByteArray& data, int unused = 0);
    void sendSetting(const QString& key, QVariant value);
    void enableStatus(bool on);
    void bleStartScan();
    void bleStop();
    void bleConnectToDevices(const QStringList& names);
    void setSearchInterval(int seconds);
    void setLogOutput(bool on);
    // The studio's option to ask the relayed devices' signal strength with every temperature request.
    void setAskRssi(bool on) { m_askRssi = on; }
    void clearPort();

    void parseMessage(QByteArray message);
    void addLogMessage(const QByteArray& message, bool incoming);

protected slots:
    void connectionTimerHandler();

signals:
    void onConnected();
    void onDisconnected();
    void connectedChanged(bool connected);
    void gotVersion(QString version);
    void gotSerialNumber(QString sn);
    void gotPortName(QString portName);
    void newValues(QString deviceName, SampleBlock values);
    void newAccelerometerData(QString deviceName, SampleBlock values);
    void onMessage(QString msg);
    void onCommand(QString cmd);
    void deviceFound(QString name, QStringList channels, int samplingRate, QStringList variants);
    void deviceConnected(QString name, QStringList channels, int samplingRate);
    void deviceLost(QString name);
    void deviceBatteryUpdated(QString name, int battery);
    void deviceRssiUpdated(QString name, int rssi);
    void searchStarted();
    void searchFinished();
    void restarted();
    void gotModelNumber(QString name, QString mn);
    void gotFirmwareVersion(QString name, QString fw);
    void onBadLinkPacket(QString deviceName);
    void onLostPacket(QString deviceName, int packets);
    void changedDevicesToConnect();

private:
    qint64 now() const;
    void onReadyRead();
    void onPortError(QSerialPort::SerialPortError error);
    void drain();
    void writeOutgoing();
    void handleMessage(QByteArray message);
    void setIsConnected(bool connected);
    void setPortOpen(bool open);
    void closeOnSilence();
    void discardLogFile();
    void writeConsole(const QString& text);
    void foundOrConnected(const QByteArray& message);
    void devicePacket(const QByteArray& message);
    QString entryOfSlot(int slot) const;

    Clock* m_clock;

    mutable QMutex m_statusLock;
    QString m_version;
    QString m_serialNumber;
    QString m_portName;
    double m_temperature = -1.0;
    bool m_connected = true;
    bool m_portOpen = false;
    qint64 m_lastMessageMs = 0;
    QStringList m_devicesToConnect;

    ConnectionHelper m_nodeConnections;
    ConnectionHelper m_portConnections;
    BracketedMessage* m_splitter = nullptr;
    QList<QByteArray> m_incoming;
    QList<QByteArray> m_outgoing;
    QSerialPort* m_port = nullptr;
    QTimer* m_drainTimer = nullptr;
    bool m_begun = false;
    bool m_shutDown = false;
    int m_statusIntervalMs = StatusIntervalMs;
    qint64 m_nextStatusMs = 0;
    bool m_batteryAsked = false;
    qint64 m_lastBatteryMs = 0;
    bool m_pulsingDtr = false;
    std::atomic<bool> m_askRssi{false};

    QList<ArdenaDataGrabber*> m_grabbers;
    QList<DeviceCapability> m_capabilities;
    QList<int> m_lastCounters;

    bool m_logOutput = false;
    QString m_logFolder;
    QFile* m_logFile = nullptr;
    qint64 m_logStartMs = -1;
};
