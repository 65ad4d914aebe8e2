#pragma once

#include <QLoggingCategory>

// Quiet below warnings unless switched on: QT_LOGGING_RULES="sigmora.receivers.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcReceivers)
