/*
 * Stores whether devices are present, then passes the flag to an overridable hook that by default
 * enables or disables the widget.
 */
#include "pipeline/ui/abstractdeviceactivatedwidget.h"

AbstractDeviceActivatedWidget::AbstractDeviceActivatedWidget(QWidget* parent)
    : QWidget(parent)
{
}

void AbstractDeviceActivatedWidget::setDevicesActive(bool active)
{
    m_devicesActive = active;
    onSetDevicesActive(active);
}

void AbstractDeviceActivatedWidget::onSetDevicesActive(bool active)
{
    setEnabled(active);
}
