/*
 * Builds the descriptor and characteristic values that the drivers hold. Only make() sets the
 * valid flag, so the default-constructed value that a failed descriptor lookup returns reads as
 * invalid.
 */
#include "devices/bleservice.h"

BleDescriptor BleDescriptor::make(const QBluetoothUuid& characteristic, const QBluetoothUuid& uuid,
                                  const QString& name)
{
    BleDescriptor d;
    d.m_valid = true;
    d.m_uuid = uuid;
    d.m_characteristic = characteristic;
    d.m_name = name;
    bool ok = false;
    const quint16 shortUuid = uuid.toUInt16(&ok);
    // A UUID with no 16-bit form keeps UnknownDescriptorType; 0x2902, for one, becomes
    // ClientCharacteristicConfiguration.
    if (ok)
        d.m_type = QBluetoothUuid::DescriptorType(shortUuid);
    return d;
}

BleDescriptor BleCharacteristic::descriptor(const QBluetoothUuid& uuid) const
{
    for (const BleDescriptor& d : m_descriptors)
        if (d.uuid() == uuid)
            return d;
    return BleDescriptor();
}

BleCharacteristic BleCharacteristic::make(const QBluetoothUuid& uuid,
                                          QLowEnergyCharacteristic::PropertyTypes properties,
                                          const QList<BleDescriptor>& descriptors, const QString& name)
{
    BleCharacteristic c;
    c.m_valid = true;
    c.m_uuid = uuid;
    c.m_name = name;
    c.m_properties = properties;
    c.m_descriptors = descriptors;
    return c;
}
