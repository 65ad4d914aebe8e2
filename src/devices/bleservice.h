#pragma once

#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyService>
#include <QMetaType>
#include <QObject>
#include <QString>

// A descriptor of a remote characteristic as the drivers hold it: enough to name it again in a write.
class BleDescriptor
{
public:
    bool isValid() const { return m_valid; }
    QBluetoothUuid uuid() const { return m_uuid; }
    QString name() const { return m_name; }
    QBluetoothUuid::DescriptorType type() const { return m_type; }
    QBluetoothUuid characteristicUuid() const { return m_characteristic; }

    static BleDescriptor make(const QBluetoothUuid& characteristic, const QBluetoothUuid& uuid,
                              const QString& name = QString());

private:
    bool m_valid = false;
    QBluetoothUuid m_uuid;
    QBluetoothUuid m_characteristic;
    QString m_name;
    QBluetoothUuid::DescriptorType m_type = QBluetoothUuid::DescriptorType::UnknownDescriptorType;
};

// A characteristic of a remote service; invalid when the service does not have it (yet).
class BleCharacteristic
{
public:
    bool isValid() const { return m_valid; }
    QBluetoothUuid uuid() const { return m_uuid; }
    QString name() const { return m_name; }
    QLowEnergyCharacteristic::PropertyTypes properties() const { return m_properties; }
    QList<BleDescriptor> descriptors() const { return m_descriptors; }
    // The descriptor of that type, invalid when the characteristic has none.
    BleDescriptor descriptor(const QBluetoothUuid& uuid) const;

    static BleCharacteristic make(const QBluetoothUuid& uuid, QLowEnergyCharacteristic::PropertyTypes properties,
                                  const QList<BleDescriptor>& descriptors, const QString& name = QString());

private:
    bool m_valid = false;
    QBluetoothUuid m_uuid;
    QString m_name;
    QLowEnergyCharacteristic::PropertyTypes m_properties;
    QList<BleDescriptor> m_descriptors;
};

Q_DECLARE_METATYPE(BleCharacteristic)
Q_DECLARE_METATYPE(BleDescriptor)

// One service of a connected peripheral: the calls the BLE drivers make of it and the signals they answer.
// Every object of one service of one link sees the same state changes, reads and notifications.
class BleService : public QObject
{
    Q_OBJECT
public:
    explicit BleService(QObject* parent = nullptr) : QObject(parent) {}

    virtual QBluetoothUuid serviceUuid() const = 0;
    virtual QLowEnergyService::ServiceState state() const = 0;
    // Full discovery of the characteristics and their descriptors.
    virtual void discoverDetails() = 0;
    virtual BleCharacteristic characteristic(const QBluetoothUuid& uuid) const = 0;
    virtual QList<BleCharacteristic> characteristics() const = 0;
    virtual void readCharacteristic(const BleCharacteristic& characteristic) = 0;
    // Always with response: the device confirms through characteristicWritten.
    virtual void writeCharacteristic(const BleCharacteristic& characteristic, const QByteArray& value) = 0;
    virtual void writeDescriptor(const BleDescriptor& descriptor, const QByteArray& value) = 0;

signals:
    void stateChanged(QLowEnergyService::ServiceState state);
    void characteristicRead(const BleCharacteristic& characteristic, const QByteArray& value);
    void characteristicChanged(const BleCharacteristic& characteristic, const QByteArray& value);
    void characteristicWritten(const BleCharacteristic& characteristic, const QByteArray& value);
};
