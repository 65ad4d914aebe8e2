#include "live/ui/pageexg.h"

void PageExG::createCommands()
{
}

void PageExG::fillBCI(QJsonObject&, DeviceProcessor*)
{
}

void PageExG::fillSpectrum(QJsonObject&, DeviceProcessor*, QMap<QString, QString>&)
{
}

QJsonObject PageExG::fillDeviceInfo(DeviceProcessor*)
{
    return {};
}
