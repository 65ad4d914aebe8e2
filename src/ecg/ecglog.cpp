/*
 * Defines the logging category, with warnings as its default threshold.
 */
#include "ecg/ecglog.h"

Q_LOGGING_CATEGORY(lcEcg, "sigmora.ecg", QtWarningMsg)
