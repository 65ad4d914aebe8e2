#include "core/corelog.h"

Q_LOGGING_CATEGORY(lcCore, "sigmora.core", QtWarningMsg)
