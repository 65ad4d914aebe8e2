/*
 * Defines the live code's logging category; debug messages stay hidden unless enabled.
 */
#include "live/livelog.h"

Q_LOGGING_CATEGORY(lcLive, "sigmora.live", QtWarningMsg)
