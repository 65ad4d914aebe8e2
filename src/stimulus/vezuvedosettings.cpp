#include "stimulus/vezuvedosettings.h"

#include <QCoreApplication>

QString VezuVedoSettings::tr_StartRecordOnPlay;

VezuVedoSettings::VezuVedoSettings(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
    retranslate();
}

void VezuVedoSettings::setLastScript(QString value)
{
    store(m_LastScript, value, &VezuVedoSettings::changedLastScript, "LastScript");
}

void VezuVedoSettings::setLastFileFolder(QString value)
{
    store(m_LastFileFolder, value, &VezuVedoSettings::changedLastFileFolder, "LastFileFolder");
}

void VezuVedoSettings::setStartRecordOnPlay(bool value)
{
    store(m_StartRecordOnPlay, value, &VezuVedoSettings::changedStartRecordOnPlay, "StartRecordOnPlay");
}

void VezuVedoSettings::setScreenIndex(int value)
{
    store(m_ScreenIndex, value, &VezuVedoSettings::changedScreenIndex, "ScreenIndex");
}

void VezuVedoSettings::retranslate()
{
    tr_StartRecordOnPlay = QCoreApplication::translate("Generic", "StartRecordOnPlay");
}
