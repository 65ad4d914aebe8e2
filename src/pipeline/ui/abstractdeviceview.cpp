/*
 * Holds the processor for a device widget and drops it when the processor announces its end.
 * Without a processor or its device the constructor stops early and leaves the pointer null and
 * the name and receiver empty, so derived code has to check the processor before use.
 */
#include "pipeline/ui/abstractdeviceview.h"

#include "devices/abstractdevice.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/devicesettings.h"
#include "widgets/stylehelper.h"

AbstractDeviceView::AbstractDeviceView(DeviceProcessor* processor, QWidget* parent)
    : NRectangle(QColor(0x222222), parent)
    , deviceConnections(QString())
    , widgetConnections(QString())
{
    if (!processor || !processor->device())
        return;
    this->processor = processor;
    m_name = processor->device()->name();
    m_receiverId = processor->device()->receiverId();
    StyleHelper::Link(this, [this]() {
        setBackground(StyleHelper::ThemeColor(QStringLiteral("--n-idle-bg"), QColor(0x222222)));
    }, true);
    // runs inside the processor's destructor, while it is still whole; ends with whichever goes first
    connect(processor, &DeviceProcessor::aboutToBeDestroyed, this, [this]() {
        // The connection has to be direct: a queued call would come only after the processor is
        // gone.
        deviceConnections.clear();
        widgetConnections.clear();
        this->processor = nullptr;
    }, Qt::DirectConnection);
}

AbstractDeviceView::~AbstractDeviceView()
{
    deviceConnections.clear();
    widgetConnections.clear();
}

QString AbstractDeviceView::deviceName() const
{
    QString name = m_name;
    // The title is read on each call, so the next call picks up a new one: a device "A" titled
    // "Left" gives "A [Left]".
    if (processor && processor->deviceSettings() && !processor->deviceSettings()->getTitle().isEmpty())
        name += QStringLiteral(" [") + processor->deviceSettings()->getTitle() + QStringLiteral("]");
    return name;
}
