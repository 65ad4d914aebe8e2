#pragma once

#include <QLoggingCategory>

// The toolkit core's own log; quiet below warnings unless QT_LOGGING_RULES asks.
Q_DECLARE_LOGGING_CATEGORY(lcCore)

// Qt's own categories ("qt.bluetooth.bluez", "qt.qpa.xcb" and the like) kept as quiet as the studio's: below
// warnings nothing; the default category's debug lines not at all. QT_LOGGING_RULES still switches them on.
void quietToolkitLogging();
