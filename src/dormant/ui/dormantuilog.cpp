/*
 * Defines a logging category that by default lets only warnings and worse through.
 */
#include "dormant/ui/dormantuilog.h"

Q_LOGGING_CATEGORY(lcDormantUi, "sigmora.dormant.ui", QtWarningMsg)
