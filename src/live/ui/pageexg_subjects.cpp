#include "live/ui/pageexg.h"

#include "pipeline/ui/receivermanager.h"
#include "widgets/nscrollviewer.h"

void PageExG::onAddReceiverManager(ReceiverManager* manager)
{
    if (m_deviceList && manager)
        m_deviceList->add(manager);
}

bool PageExG::promptDeviceAction(QString)
{
    return true;
}

void PageExG::manageUserToDevice(bool)
{
}

void PageExG::showSubjectMenu(const QString&)
{
}
