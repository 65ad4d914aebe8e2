/*
 * Sets the contract between a signal source and its listeners: a driver implements opening,
 * starting, stopping and closing, fills the protected fields and feeds decoded blocks in, while
 * listeners follow the signals and read the getters. Most getters are virtual and answer from
 * those fields by default, so a driver can either set a field or override the getter. The optional
 * abilities default to absent.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/connectionhelper.h"

class DataCounter;

// Base of every signal source. Drivers hand decoded blocks to emitSample (signal channels) and
// emitAccelerometerSample (motion channels); one inner list per channel, in time order.
class AbstractDevice : public QObject
{
    Q_OBJECT
public:
    // Entering AWAITING_CONNECTION raises only connectionStateChanged; the other two states also
    // raise connected or disconnected.
    enum ConnectionState { CONNECTED = 0, NOT_CONNECTED = 1, AWAITING_CONNECTION = 2 };
    Q_ENUM(ConnectionState)

    explicit AbstractDevice(QObject* parent = nullptr);
    ~AbstractDevice() override;

    // An empty outer list is dropped, but lists without samples still reach the listeners and mark
    // the device connected.
    void emitSample(QList<QList<float>> channelWise);
    void emitAccelerometerSample(QList<QList<float>> channelWise);
    void setConnected(bool connected);
    void setConnectedState(AbstractDevice::ConnectionState state);
    QString serialNumber();
    QString variant() const { return m_variant; }
    int getRssi() const { return m_rssi; }
    void setRssi(int rssi);
    float dataRate() const;

    // The device owns the counter and deletes it in its destructor, so the pointer must not be
    // kept longer than the device.
    DataCounter* dataCounter() const { return m_dataCounter; }
    ConnectionHelper& connections() { return m_connections; }
    // Why the last open or start failed; empty when it did not.
    QString lastError() const { return m_lastError; }

public slots:
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool start(int parameter) = 0;
    virtual bool stop() = 0;
    virtual bool hasBattery() = 0;
    virtual bool hasImpedance() = 0;
    virtual bool hasAccelerometer() { return false; }
    virtual bool hasGyros() { return false; }
    virtual bool hasRssi() { return false; }
    virtual void measureImpedance(bool) {}
    virtual QString deviceType() = 0;
    virtual QString deviceVersion() = 0;
    // emitSample and setConnectedState compare the field itself, so an override changes what
    // callers see but not when the signals are raised.
    virtual AbstractDevice::ConnectionState connectionState() { return m_connectionState; }
    virtual QStringList variants() { return {}; }
    virtual QStringList channelNames() { return m_channelNames; }
    virtual int channelCount() { return m_channelCount; }
    virtual float samplingRate() { return m_samplingRate; }
    virtual QString name() { return m_name; }
    virtual QString privateName();
    virtual QString firmwareVersion();
    virtual int batteryLevel() { return m_batteryLevel; }
    virtual void setBatteryLevel(int level);
    virtual QString receiverId() const { return m_receiverId; }
    virtual void setReceiverId(QString id) { m_receiverId = id; }
    virtual void customCommand(QString) {}
    virtual void informRecordStarted(const QString&) {}
    virtual void informRecordFinished() {}

signals:
    void disconnected();
    void connected();
    void batteryLevelUpdated(int value);
    void dataReady(QList<QList<float>> channelWise);
    void accelerometerDataReady(QList<QList<float>> channelWise);
    void impedanceFetched(QList<double> impedances);
    void connectionStateChanged();
    void wrongDataRate();
    void accelerometerData(float x, float y, float z);
    void channelsChanged();
    void modelDiscovered();
    void deviceInfoChanged();
    void rssiChanged();

protected:
    void setLastError(const QString& error) { m_lastError = error; }

    DataCounter* m_dataCounter = nullptr;
    // Major version times 1000 plus minor, so 1.3 is held as 1003; firmwareVersion() splits it
    // again.
    int m_firmwareVersion = 0;
    QString m_name;
    QString m_privateName;
    QList<QString> m_channelNames;
    QString m_receiverId;
    int m_channelCount = 0;
    int m_frameValueCount = 0;
    // -1 means no reading yet, which lets a first level of 0 count as a change and be signalled.
    int m_batteryLevel = -1;
    float m_samplingRate = 0.0f;
    // Once filled, by a driver or by the first serialNumber() call, it takes precedence over the
    // name.
    QString m_serialNumber;
    QString m_variant;
    int m_rssi = 0;
    ConnectionState m_connectionState = NOT_CONNECTED;
    ConnectionHelper m_connections;
    QString m_lastError;
};
