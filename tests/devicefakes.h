/*
 * Stands in for a device and for the source that finds devices. A test writes public fields or
 * calls setters, and the overridden virtuals hand those values back, while calls from the code
 * under test leave traces: commands in a list; searches, stops, connects and enables in counters.
 * FakeReceiver passes the devices it is given on to the base's bookkeeping, and FakeDevice writes
 * the base's protected fields directly. Some setters signal and others stay silent, so a test has
 * to know which it needs.
 */
#pragma once

// A device and a receiver whose every answer the test sets, on the signals the real ones use: the pipeline's
// widgets and the live pages are tested on them.

#include "devices/abstractdevice.h"
#include "devices/datacounter.h"
#include "receivers/abstractreceiver.h"

#include <QDialog>
#include <QMenu>
#include <QStringList>

class FakeDevice : public AbstractDevice
{
    Q_OBJECT
public:
    // The channel count is stored apart from the names, so both are set together, here and in
    // setChannels.
    explicit FakeDevice(QString name, QStringList channels = {}, float rate = 250, QObject* parent = nullptr)
        : AbstractDevice(parent)
    {
        m_name = std::move(name);
        m_channelNames = channels;
        m_channelCount = int(channels.size());
        m_samplingRate = rate;
    }

    void setChannels(QStringList channels)
    {
        m_channelNames = channels;
        m_channelCount = int(channels.size());
        emit channelsChanged();
    }
    // Writes the level straight into the base field: batteryLevelUpdated is not emitted and the
    // limit of 100 that setBatteryLevel applies is bypassed, so 150 is stored as 150.
    void setBattery(bool has, int level)
    {
        battery = has;
        m_batteryLevel = level;
    }
    void setRate(float rate) { m_samplingRate = rate; }
    void rename(QString name) { m_name = std::move(name); }
    void setState(ConnectionState state) { setConnectedState(state); }

    bool battery = false;
    bool rssi = false;
    bool acc = false;
    bool gyros = false;
    QStringList commands;
    QString model = QStringLiteral("Model 1");
    QString firmware = QStringLiteral("2.0");

public slots:
    void open() override {}
    void close() override {}
    bool start(int) override { return true; }
    bool stop() override { return true; }
    bool hasBattery() override { return battery; }
    bool hasImpedance() override { return false; }
    bool hasAccelerometer() override { return acc; }
    bool hasGyros() override { return gyros; }
    bool hasRssi() override { return rssi; }
    QString deviceType() override { return QStringLiteral("Fake"); }
    QString deviceVersion() override { return model; }
    QString firmwareVersion() override { return firmware; }
    void customCommand(QString command) override { commands << command; }
};

class FakeReceiver : public AbstractReceiver
{
    Q_OBJECT
public:
    explicit FakeReceiver(QObject* parent = nullptr)
        : AbstractReceiver(parent)
    {
    }
    // One that connects what it is given while connecting is on, as the virtual and the BLE receivers do.
    explicit FakeReceiver(bool connecting, QObject* parent = nullptr)
        : AbstractReceiver(parent)
        , connecting(connecting)
    {
    }

    void setEntries(QStringList entries) { m_autoConnectDevices = entries; }
    void add(AbstractDevice* device) { addDevice(device, true); }
    void drop(AbstractDevice* device) { removeDevice(device, true); }
    void announceRemoved(const QString& name) { emit deviceRemoved(name); }
    void find(QString name, QStringList variants = {})
    {
        AbstractDeviceInfo info;
        info.deviceName = std::move(name);
        info.variants = std::move(variants);
        emit deviceFound(info);
    }
    void setSearching(bool on)
    {
        // The flag changes before the signal, so a slot that asks isSearching() already gets the
        // new answer.
        searching = on;
        if (on)
            emit searchStarted();
        else
            emit searchFinished();
    }

    int searches = 0;
    int stops = 0;
    int connects = 0;
    int enables = 0;
    int disables = 0;
    bool searching = false;
    bool connecting = false;
    int cap = 8;
    bool withSettings = false;
    QString titleText = QStringLiteral("Fake source");
    QStringList deviceMenuEntries;

public slots:
    QString receiverType() override { return QStringLiteral("Fake"); }
    QString title() override { return titleText; }
    QString description() override { return QStringLiteral("A source for the tests"); }
    bool available() override { return true; }
    void startSearch(bool) override
    {
        // Counted before the signal goes out, so a slot on searchStarted finds this search
        // included.
        ++searches;
        setSearching(true);
    }
    void stopSearch() override
    {
        ++stops;
        // Clears the flag without searchFinished; a test that wants the signal calls
        // setSearching(false).
        searching = false;
    }
    bool isSearching() override { return searching; }
    bool isAutoConnecting() override { return connecting; }
    int capacity() override { return cap; }
    // With settings on, each call makes a new dialog without a parent, so nothing here deletes it
    // and the caller has to.
    QWidget* getSettingsWidget() override { return withSettings ? new QDialog() : nullptr; }
    // Both branches are int members, so the conditional yields the member itself and the increment
    // lands in the chosen counter.
    void setEnabled(bool on) override { ++(on ? enables : disables); }
    void fillDeviceMenu(AbstractDevice*, QMenu& menu) override
    {
        for (const QString& entry : deviceMenuEntries)
            menu.addAction(entry);
    }

protected slots:
    void innerConnectToDevices() override { ++connects; }
};
