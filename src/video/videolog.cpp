/*
 * Defines the lcVideo logging category, which by default shows warnings and above.
 */
#include "video/videolog.h"

Q_LOGGING_CATEGORY(lcVideo, "sigmora.video", QtWarningMsg)
