#pragma once

// A device and a receiver whose answers the test sets, on the signals the real ones use.

#include "devices/abstractdevice.h"
#include "receivers/abstractreceiver.h"

#include <QCoreApplication>
#include <QStringList>

class FakeDevice : public AbstractDevice
{
    Q_OBJECT
public:
    explicit FakeDevice(QString name, QStringList channels = {}, float rate = 250, QObject* parent = nullptr)
        : AbstractDevice(parent)
    {
        m_name = std::move(name);
        m_channelNames = channels;
        m_channelCount = int(channels.size());
        m_samplingRate = rate;
    }

public slots:
    void open() override {}
    void close() override {}
    bool start(int) override { return true; }
    bool stop() override { return true; }
    bool hasBattery() override { return false; }
    bool hasImpedance() override { return false; }
    bool hasAccelerometer() override { return false; }
    bool hasGyros() override { return false; }
    bool hasRssi() override { return false; }
    QString deviceType() override { return QStringLiteral("Fake"); }
    QString deviceVersion() override { return QStringLiteral("1"); }
    QString firmwareVersion() override { return QStringLiteral("1"); }
    void customCommand(QString) override {}
};

// Connects what it is given while connecting is on, as the virtual and the BLE receivers do.
class FakeReceiver : public AbstractReceiver
{
    Q_OBJECT
public:
    explicit FakeReceiver(bool connecting, QObject* parent = nullptr)
        : AbstractReceiver(parent)
        , connecting(connecting)
    {
    }

    void add(AbstractDevice* device) { addDevice(device, true); }
    void drop(AbstractDevice* device) { removeDevice(device, true); }
    void announceRemoved(const QString& name) { emit deviceRemoved(name); }

    bool connecting = true;

public slots:
    QString receiverType() override { return QStringLiteral("Fake"); }
    QString title() override { return QStringLiteral("Fake source"); }
    QString description() override { return QStringLiteral("A source for the tests"); }
    bool available() override { return true; }
    void startSearch(bool) override {}
    void stopSearch() override {}
    bool isSearching() override { return false; }
    bool isAutoConnecting() override { return connecting; }
    int capacity() override { return 8; }

protected slots:
    void innerConnectToDevices() override {}
};

// Lets queued receiver and page signals run: each hop needs one pass of the event loop.
inline void settle(int passes = 4)
{
    for (int i = 0; i < passes; ++i)
        QCoreApplication::processEvents();
}
