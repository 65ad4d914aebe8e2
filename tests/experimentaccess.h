#pragma once

// The results of an HRV experiment written straight, for tests of the views and exports on series that no
// record of peaks would give.

#include "ecg/experiment.h"

struct ExperimentTestAccess
{
    static Experiment::Results& results(Experiment& experiment) { return experiment.m_results; }
};
