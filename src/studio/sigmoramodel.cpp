#include "studio/sigmoramodel.h"

#include "devices/ardenadevicedefaults.h"
#include "devices/bledevicedefaults.h"
#include "studio/sigmorasettings.h"

SigmoraModel::SigmoraModel(QObject* parent)
    : AbstractDatabasedStudioModel(parent)
{
}

SigmoraModel* SigmoraModel::Instance()
{
    return qobject_cast<SigmoraModel*>(AbstractStudioModel::Instance());
}

void SigmoraModel::setSettings()
{
    // Without a parent and never deleted: the settings live as long as the process.
    m_sets = new SigmoraSettings();
    m_settings = m_sets;
    m_sets->reload();

    SigmoraSettings* s = m_sets;
    connect(s, &SigmoraSettings::changedArdenaUseLatestFirmwareOptions, s,
            [s] { ArdenaDeviceDefaults::UseLatestFirmwareOptions = s->getArdenaUseLatestFirmwareOptions(); });
    ArdenaDeviceDefaults::UseLatestFirmwareOptions = s->getArdenaUseLatestFirmwareOptions();
    connect(s, &SigmoraSettings::changedShowRSSI, s, [s] { BleDeviceDefaults::AskRSSI = s->getShowRSSI(); });
    BleDeviceDefaults::AskRSSI = s->getShowRSSI();

    afterSettingsLoad();
}

void SigmoraModel::setServer()
{
}
