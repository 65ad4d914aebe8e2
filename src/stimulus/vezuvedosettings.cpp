#include "stimulus/vezuvedosettings.h"

#include <QCoreApplication>

#define STORE_SETTING(X)                                                                                               \
    if (m_##X == value)                                                                                                \
        return;                                                                                                        \
    m_##X = value;                                                                                                     \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

QString VezuVedoSettings::tr_StartRecordOnPlay;

VezuVedoSettings::VezuVedoSettings(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
    retranslate();
}

void VezuVedoSettings::setLastScript(QString value)
{
    STORE_SETTING(LastScript)
}

void VezuVedoSettings::setLastFileFolder(QString value)
{
    STORE_SETTING(LastFileFolder)
}

void VezuVedoSettings::setStartRecordOnPlay(bool value)
{
    STORE_SETTING(StartRecordOnPlay)
}

void VezuVedoSettings::setScreenIndex(int value)
{
    STORE_SETTING(ScreenIndex)
}

void VezuVedoSettings::retranslate()
{
    tr_StartRecordOnPlay = QCoreApplication::translate("Generic", "StartRecordOnPlay");
}
