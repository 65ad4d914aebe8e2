/*
 * Defines the lcReview logging category; debug messages stay hidden unless enabled.
 */
#include "review/reviewlog.h"

Q_LOGGING_CATEGORY(lcReview, "sigmora.review", QtWarningMsg)
