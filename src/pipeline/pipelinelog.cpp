/*
 * Defines the pipeline's logging category, which by default passes warnings and worse.
 */
#include "pipeline/pipelinelog.h"

Q_LOGGING_CATEGORY(lcPipeline, "sigmora.pipeline", QtWarningMsg)
