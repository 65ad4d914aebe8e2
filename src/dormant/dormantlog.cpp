#include "dormant/dormantlog.h"

// Nothing of the toolkit speaks unless the category is turned on; failures still show as warnings.
Q_LOGGING_CATEGORY(lcDormant, "sigmora.dormant", QtWarningMsg)
