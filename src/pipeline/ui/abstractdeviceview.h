#pragma once

#include "core/connectionhelper.h"
#include "widgets/nrectangle.h"

#include <QString>

class DeviceProcessor;

// Base of the widgets that show one device's processor live. It keeps the device's name and receiver as they
// were when it was made, and lets go of the processor by itself when the processor goes.
class AbstractDeviceView : public NRectangle
{
    Q_OBJECT
public:
    explicit AbstractDeviceView(DeviceProcessor* processor, QWidget* parent = nullptr);
    ~AbstractDeviceView() override;

    QString deviceName() const;
    QString receiverId() const { return m_receiverId; }
    DeviceProcessor* deviceProcessor() const { return processor; }

protected:
    DeviceProcessor* processor = nullptr;
    ConnectionHelper deviceConnections;
    ConnectionHelper widgetConnections;

private:
    QString m_name;
    QString m_receiverId;
};
