#pragma once

#include <QMap>
#include <QString>

// Standard rhythm values of one channel at one analysis step, as the acquisition side passes
// them to the user indices.
struct StandardRhythmSample
{
    QString channel;
    QMap<QString, float> values;
    qint64 time = 0;
};
