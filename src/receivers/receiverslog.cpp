/*
 * Defines the receivers' logging category, with debug and info output off by default.
 */
#include "receivers/receiverslog.h"

Q_LOGGING_CATEGORY(lcReceivers, "sigmora.receivers", QtWarningMsg)
