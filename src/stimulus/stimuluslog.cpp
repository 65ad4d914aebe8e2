/*
 * Defines the stimulus log category, silent below warnings unless logging rules enable it.
 */
#include "stimulus/stimuluslog.h"

Q_LOGGING_CATEGORY(lcStimulus, "sigmora.stimulus", QtWarningMsg)
