/*
 * Defines the viewer's logging category, silent below warnings unless logging rules enable more.
 */
#include "viewer/viewerlog.h"

Q_LOGGING_CATEGORY(lcViewer, "sigmora.viewer", QtWarningMsg)
