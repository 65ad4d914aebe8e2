#include "viewer/rhythmicsettings.h"

RhythmicSettings::RhythmicSettings(QString file, QObject* parent)
    : OTSettings(file, true, parent, OTSettings::XML)
{
}

void RhythmicSettings::setLPF(double value)
{
    store(m_LPF, bounded(0, value, 100), &RhythmicSettings::changedLPF, "LPF");
}

void RhythmicSettings::setHPF(double value)
{
    store(m_HPF, bounded(0, value, 100), &RhythmicSettings::changedHPF, "HPF");
}

void RhythmicSettings::setChannel(int value)
{
    store(m_Channel, int(bounded(1, value, 6)), &RhythmicSettings::changedChannel, "Channel");
}

void RhythmicSettings::setSmoothing(int value)
{
    store(m_Smoothing, int(bounded(1, value, 10)), &RhythmicSettings::changedSmoothing, "Smoothing");
}

void RhythmicSettings::setOffset(double value)
{
    store(m_Offset, bounded(-2, value, 2), &RhythmicSettings::changedOffset, "Offset");
}

void RhythmicSettings::setAuto(bool value)
{
    store(m_Auto, value, &RhythmicSettings::changedAuto, "Auto");
}
