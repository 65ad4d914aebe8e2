#pragma once

// Options of every BLE device, handed to the driver as a value; the tier that sees the studio settings fills
// them. AbstractBleDevice inherits them, so the driver names them AskRSSI.
struct BleDeviceDefaults
{
    // Each tick of the connection watch reads the signal strength while set.
    bool AskRSSI = false;
};
