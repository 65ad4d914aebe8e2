/*
 * Defines the devices' log category, with warnings as its lowest default level.
 */
#include "devices/deviceslog.h"

Q_LOGGING_CATEGORY(lcDevices, "sigmora.devices", QtWarningMsg)
