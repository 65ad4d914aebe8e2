#pragma once

#include "pipeline/processingdefaults.h"

class AbstractGridStudioSettings;

// The processing defaults the studio settings give: `base` with every key of the processing copy written over
// it (filters, spectra, indices, the EMG envelope and baseline, the LED switch and the ECG rate divisor). The
// EMG range and the raw-file switch are not studio keys and keep the values of `base`.
ProcessingDefaults studioProcessingDefaults(const AbstractGridStudioSettings& settings,
                                            ProcessingDefaults base = ProcessingDefaults());
