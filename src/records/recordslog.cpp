/*
 * Defines the logging category of the record code; its debug lines stay off by default.
 */
#include "records/recordslog.h"

Q_LOGGING_CATEGORY(lcRecords, "sigmora.records", QtWarningMsg)
