#pragma once

#include <QLoggingCategory>

// The ECG and HRV analysis' own log; quiet below warnings unless QT_LOGGING_RULES asks.
Q_DECLARE_LOGGING_CATEGORY(lcEcg)
