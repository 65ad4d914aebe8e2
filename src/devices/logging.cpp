/*
 * Defines the device code's logging category, with debug and info messages off by default.
 */
#include "devices/logging.h"

Q_LOGGING_CATEGORY(lcDevices, "sigmora.devices", QtWarningMsg)
