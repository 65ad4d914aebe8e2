/*
 * Defines the logging category that the receivers' messages go through.
 */
#include "receivers/logging.h"

Q_LOGGING_CATEGORY(lcReceivers, "sigmora.receivers", QtWarningMsg)
