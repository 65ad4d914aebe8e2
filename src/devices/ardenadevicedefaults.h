#pragma once

// Options of the headset driver, handed to it as a value when it starts a headset; the tier that sees the studio
// settings fills them. ArdenaDevice inherits them, so the driver names them UseLatestFirmwareOptions.
struct ArdenaDeviceDefaults
{
    // Headsets with firmware 1003 or later start in the newer exchange mode while set.
    bool UseLatestFirmwareOptions = true;
};
