#include "core/corelog.h"

Q_LOGGING_CATEGORY(lcCore, "sigmora.core", QtWarningMsg)

void quietToolkitLogging()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.*.debug=false\nqt.*.info=false"));
}
