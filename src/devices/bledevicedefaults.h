#pragma once

// Class-wide options of every BLE device, exposed as AbstractBleDevice::AskRSSI by inheritance. The studio
// settings binding is their only writer; the drivers read them on the GUI thread.
struct BleDeviceDefaults
{
    // Each tick of the connection watch reads the signal strength while set.
    static inline bool AskRSSI = false;
};
