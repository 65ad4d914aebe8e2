#pragma once

#include "devices/bleservice.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLowEnergyController>
#include <QObject>
#include <QPointer>

#include <functional>

class Clock;

// What a simulated link offers its peripheral: notifications and the loss of the link.
class SimulatedLink
{
public:
    virtual ~SimulatedLink() = default;
    virtual void deliverNotification(const QBluetoothUuid& service, const BleCharacteristic& characteristic,
                                     const QByteArray& value) = 0;
    virtual void dropLink() = 0;
};

// A GATT peripheral that exists only in the process: its services and characteristics, what it answers to
// reads and writes, and a log of everything written to it. Subclasses play a device model.
class SimulatedPeripheral : public QObject
{
    Q_OBJECT
public:
    struct Write
    {
        QBluetoothUuid service;
        QBluetoothUuid characteristic;
        // Null for a characteristic write.
        QBluetoothUuid descriptor;
        QByteArray value;
        qint64 timeMs = 0;
    };

    SimulatedPeripheral(const QString& name, const QBluetoothAddress& address, QObject* parent = nullptr);
    ~SimulatedPeripheral() override;

    QBluetoothDeviceInfo info() const;
    QString name() const { return m_name; }
    QBluetoothAddress address() const { return m_address; }

    void addService(const QBluetoothUuid& service);
    void removeService(const QBluetoothUuid& service);
    // A characteristic that notifies gets its client configuration descriptor (0x2902).
    void addCharacteristic(const QBluetoothUuid& service, const QBluetoothUuid& uuid,
                           QLowEnergyCharacteristic::PropertyTypes properties, const QByteArray& value = {});
    void removeCharacteristic(const QBluetoothUuid& service, const QBluetoothUuid& uuid);
    void setValue(const QBluetoothUuid& characteristic, const QByteArray& value);
    QList<QBluetoothUuid> serviceUuids() const { return m_serviceOrder; }
    bool hasService(const QBluetoothUuid& service) const { return m_services.contains(service); }
    QList<BleCharacteristic> characteristics(const QBluetoothUuid& service) const;

    // Whether the central switched the characteristic's notifications on.
    bool notificationsOn(const QBluetoothUuid& characteristic) const;
    QList<Write> writes() const { return m_writes; }
    // The values written to one characteristic, or to its descriptors with descriptor set, oldest first.
    QList<QByteArray> writesTo(const QBluetoothUuid& characteristic, bool descriptor = false) const;
    void clearWrites() { m_writes.clear(); }
    // How often a central read the characteristic.
    int readCount(const QBluetoothUuid& characteristic) const { return m_reads.value(characteristic); }

    // A connection attempt fails with this error (NoError: it succeeds).
    void setConnectError(QLowEnergyController::Error error) { m_connectError = error; }
    QLowEnergyController::Error connectError() const { return m_connectError; }
    void setRssi(qint16 rssi) { m_rssi = rssi; }
    qint16 rssi() const { return m_rssi; }
    // The radio link breaks: every connected central sees it disconnected.
    void dropLinks();
    int linkCount() const { return int(m_links.size()); }

    // Peripheral side of a link; called by the simulated controllers and services.
    void attachLink(SimulatedLink* link);
    void detachLink(SimulatedLink* link);
    QByteArray read(const QBluetoothUuid& service, const QBluetoothUuid& characteristic);
    // The delay of the write's confirmation in milliseconds; negative leaves it unconfirmed.
    int writeCharacteristic(const QBluetoothUuid& service, const QBluetoothUuid& characteristic,
                            const QByteArray& value);
    void writeDescriptor(const QBluetoothUuid& service, const QBluetoothUuid& characteristic,
                         const QBluetoothUuid& descriptor, const QByteArray& value);

    // Runs job after ms on the device clock (0: from the event loop), unless context is gone by then.
    static void after(int ms, QObject* context, std::function<void()> job);
    // The clock the simulation runs on: the devices' own.
    static Clock* clock();

protected:
    // What a model answers to a read: the stored value unless it overrides this.
    virtual QByteArray onRead(const QBluetoothUuid& service, const QBluetoothUuid& characteristic);
    // What a model does with a write; the result is the confirmation delay as above.
    virtual int onWrite(const QBluetoothUuid& service, const QBluetoothUuid& characteristic, const QByteArray& value);
    virtual void onNotificationsChanged(const QBluetoothUuid& characteristic, bool on);
    // Sends a notification to every central that switched it on.
    void notify(const QBluetoothUuid& characteristic, const QByteArray& value);
    QBluetoothUuid serviceOf(const QBluetoothUuid& characteristic) const;

private:
    struct Characteristic
    {
        QBluetoothUuid uuid;
        QLowEnergyCharacteristic::PropertyTypes properties;
        QByteArray value;
        bool notifying = false;
    };
    BleCharacteristic handle(const QBluetoothUuid& service, const Characteristic& c) const;

    QString m_name;
    QBluetoothAddress m_address;
    QList<QBluetoothUuid> m_serviceOrder;
    QHash<QBluetoothUuid, QList<Characteristic>> m_services;
    QList<Write> m_writes;
    QHash<QBluetoothUuid, int> m_reads;
    QList<SimulatedLink*> m_links;
    QLowEnergyController::Error m_connectError = QLowEnergyController::NoError;
    qint16 m_rssi = -60;
};
