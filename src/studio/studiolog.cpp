/*
 * Defines the studio's logging category; debug and info messages stay off unless logging rules
 * enable them.
 */
#include "studio/studiolog.h"

Q_LOGGING_CATEGORY(lcStudio, "sigmora.studio", QtWarningMsg)
