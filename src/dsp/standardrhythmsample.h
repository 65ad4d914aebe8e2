#pragma once

#include <QtGlobal>

// Standard rhythm shares of one channel at one analysis step, as the acquisition side passes
// them to the user indices.
struct StandardRhythmSample
{
    float alpha = 0.0f;
    float beta = 0.0f;
    float gamma = 0.0f;
    float delta = 0.0f;
    float theta = 0.0f;
    float amplitude = 0.0f;
    qint64 time = 0; // ms since the epoch
};
