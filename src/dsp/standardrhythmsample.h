#pragma once

#include "dsp/brantelcommon.h"

#include <QMap>
#include <QString>
#include <QtGlobal>

#include <cmath>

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

    // From an analyser's rhythm shares by name; the amplitude is the square root of their "sum".
    static StandardRhythmSample fromShares(const QMap<QString, float>& shares, qint64 time)
    {
        StandardRhythmSample r;
        r.alpha = shares.value(RHYTHM_ALPHA_NAME);
        r.beta = shares.value(RHYTHM_BETA_NAME);
        r.gamma = shares.value(RHYTHM_GAMMA_NAME);
        r.delta = shares.value(RHYTHM_DELTA_NAME);
        r.theta = shares.value(RHYTHM_THETA_NAME);
        r.amplitude = std::sqrt(shares.value(QStringLiteral("sum")));
        r.time = time;
        return r;
    }
};
