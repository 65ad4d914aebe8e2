#pragma once

#include <QLoggingCategory>

// The devices' own log; quiet below warnings unless QT_LOGGING_RULES asks.
Q_DECLARE_LOGGING_CATEGORY(lcDevices)
