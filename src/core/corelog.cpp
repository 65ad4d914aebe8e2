#include "core/corelog.h"

Q_LOGGING_CATEGORY(lcCore, "sigmora.core", QtWarningMsg)

void quietToolkitLogging()
{
    // The default category is the libraries' (Qt Multimedia's FFmpeg plug-in lists its codecs there); the
    // studio's own lines all have categories of their own.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.*.debug=false\nqt.*.info=false\ndefault.debug=false"));
}
