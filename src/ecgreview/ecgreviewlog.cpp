/*
 * Defines the logging category of the ECG review, quiet below warnings by default.
 */
#include "ecgreview/ecgreviewlog.h"

Q_LOGGING_CATEGORY(lcEcgReview, "sigmora.ecgreview", QtWarningMsg)
