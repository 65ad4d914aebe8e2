#include "classifier/classifierlog.h"

// Training and recognition run unattended: only warnings are shown unless the category is turned on.
Q_LOGGING_CATEGORY(lcClassifier, "sigmora.classifier", QtWarningMsg)
