/*
 * Defines the widgets' logging category, silent below warnings by default.
 */
#include "widgets/widgetslog.h"

Q_LOGGING_CATEGORY(lcWidgets, "sigmora.widgets", QtWarningMsg)
