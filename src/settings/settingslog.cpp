/*
 * Defines the settings logging category, which by default lets through warnings and above.
 */
#include "settings/settingslog.h"

Q_LOGGING_CATEGORY(lcSettings, "sigmora.settings", QtWarningMsg)
