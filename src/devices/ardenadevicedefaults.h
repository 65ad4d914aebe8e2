#pragma once

// Class-wide options of the headset driver, exposed as ArdenaDevice::UseLatestFirmwareOptions by inheritance.
// The studio settings binding is their only writer.
struct ArdenaDeviceDefaults
{
    // Headsets with firmware 1003 or later start in the newer exchange mode while set.
    static inline bool UseLatestFirmwareOptions = true;
};
