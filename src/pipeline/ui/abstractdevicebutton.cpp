/*
 * Shows one device entry as a flat button with a state icon, two labels and a tooltip.
 * setDeviceName fills an entry and leaves it disabled; setDevice then attaches a device, enables
 * the button and connects the device's signals. Those signals arrive queued, and their slots read
 * the current values from the device again. The studio's RSSI setting switches the strength label
 * on and off.
 */
#include "pipeline/ui/abstractdevicebutton.h"

#include "studio/abstractgridstudiomodel.h"
#include "studio/abstractgridstudiosettings.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const QIcon& stateIcon(const QString& path)
{
    // Icons are made once per path and shared by all buttons. Map insertions leave earlier entries
    // in place, so the returned reference stays valid.
    static QMap<QString, QIcon> icons;
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.insert(path, QIcon(path));
    return *it;
}

const QString ConnectedIcon = QStringLiteral(":/resources/icons/device_connected.svg");
const QString DisconnectedIcon = QStringLiteral(":/resources/icons/device_disconnected.svg");
const QString SearchingIcon = QStringLiteral(":/resources/icons/device_searching.svg");

} // namespace

AbstractDeviceButton::AbstractDeviceButton(QWidget* parent)
    : QPushButton(parent)
    , m_deviceConnections(QString())
    , m_settingsConnections(QString())
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("text-align: left"));
    setIconSize(QSize(24, 24));
    setMinimumHeight(30);
    // This touches just the icon, so it can run before the labels exist.
    setConnectedState(AbstractDevice::NOT_CONNECTED);

    m_nameLabel = new QLabel(this);
    m_rssiLabel = new QLabel(this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_nameLabel, 100, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_rssiLabel, 0, Qt::AlignRight | Qt::AlignVCenter);
    setContentsMargins(0, 0, 0, 0);
    // The labels lie on top of the button, so the wide left margin leaves room for the 24-pixel
    // icon.
    layout->setContentsMargins(32, 6, 6, 6);

    AbstractGridStudioModel* model = AbstractGridStudioModel::Instance();
    AbstractGridStudioSettings* settings = model ? model->gridSettings() : nullptr;
    // The strength is shown, in the label and the tooltip, while the devices are asked for it.
    if (settings) {
        m_settingsConnections << connect(settings, &AbstractGridStudioSettings::changedShowRSSI, this,
                                         [this](bool on) { showRssi(on); });
        showRssi(settings->getShowRSSI());
    } else {
        showRssi(false);
    }
}

void AbstractDeviceButton::showRssi(bool on)
{
    // The flag is kept apart from the label because updateTooltip reads it too, when it next
    // builds its text.
    m_showRssi = on;
    m_rssiLabel->setVisible(on);
}

AbstractDeviceButton::~AbstractDeviceButton()
{
    m_deviceConnections.clear();
    m_settingsConnections.clear();
}

void AbstractDeviceButton::setDeviceName(const QString& name)
{
    m_name = name;
    m_nameLabel->setText(name);
    // The entry stays disabled until setDevice gives it a device, so a name set after the device
    // disables the button again.
    setEnabled(false);
}

QString AbstractDeviceButton::deviceName() const
{
    // An attached device gives its current name; without one, or once it is destroyed, the last
    // stored name is used.
    return m_device ? m_device->name() : m_name;
}

void AbstractDeviceButton::setDevice(AbstractDevice* device)
{
    m_deviceConnections.clear();
    m_device = device;
    setEnabled(device != nullptr);
    if (!device)
        return;
    m_name = device->name();
    // A queued call can arrive after the device was destroyed; m_device is then null, and the
    // slots check it before use.
    m_deviceConnections << connect(device, &AbstractDevice::connectionStateChanged, this,
                                   &AbstractDeviceButton::manageConnection, Qt::QueuedConnection);
    m_deviceConnections << connect(device, &AbstractDevice::batteryLevelUpdated, this,
                                   &AbstractDeviceButton::updateTooltip, Qt::QueuedConnection);
    m_deviceConnections << connect(device, &AbstractDevice::deviceInfoChanged, this,
                                   &AbstractDeviceButton::updateTooltip, Qt::QueuedConnection);
    m_deviceConnections << connect(device, &AbstractDevice::rssiChanged, this, &AbstractDeviceButton::updateRssi,
                                   Qt::QueuedConnection);
    // The signals report later changes only, so the present state and tooltip are set here.
    setConnectedState(device->connectionState());
    updateTooltip();
}

void AbstractDeviceButton::setConnectedState(AbstractDevice::ConnectionState state)
{
    QString path;
    switch (state) {
    case AbstractDevice::CONNECTED:
        path = ConnectedIcon;
        break;
    case AbstractDevice::NOT_CONNECTED:
        path = DisconnectedIcon;
        break;
    case AbstractDevice::AWAITING_CONNECTION:
        path = SearchingIcon;
        break;
    default:
        return;
    }
    m_stateIcon = path;
    setIcon(stateIcon(path));
}

void AbstractDeviceButton::manageConnection()
{
    setConnectedState(m_device ? m_device->connectionState() : AbstractDevice::NOT_CONNECTED);
}

void AbstractDeviceButton::updateTooltip()
{
    // Without a device the list stays empty, which clears the tooltip.
    QStringList lines;
    if (m_device) {
        lines << m_device->name();
        lines << QCoreApplication::translate("Generic", "Model") + QStringLiteral(": ") + m_device->deviceVersion();
        lines << QCoreApplication::translate("Generic", "Firmware") + QStringLiteral(": ") + m_device->firmwareVersion();
        if (m_device->hasBattery())
            lines << QCoreApplication::translate("Generic", "Battery") + QStringLiteral(": ")
                         + QString::number(m_device->batteryLevel()) + QStringLiteral("%");
        if (m_device->hasRssi() && m_showRssi)
            lines << QCoreApplication::translate("Generic", "RSSI") + QStringLiteral(": ")
                         + QString::number(m_device->getRssi()) + QStringLiteral("dB");
    }
    setToolTip(lines.join(QStringLiteral("<br>")));
}

QString AbstractDeviceButton::rssiColor(int rssi)
{
    // The steps run from weakest to strongest, and each limit belongs to the better colour: -91
    // gives "#C30", while -90 fails the first test and gives "#C60".
    if (rssi < -90)
        return QStringLiteral("#C30");
    if (rssi < -80)
        return QStringLiteral("#C60");
    if (rssi < -70)
        return QStringLiteral("#C90");
    if (rssi < -60)
        return QStringLiteral("#CC0");
    if (rssi < -50)
        return QStringLiteral("#9C0");
    return QStringLiteral("#3C0");
}

void AbstractDeviceButton::updateRssi()
{
    if (!m_rssiLabel || !m_device)
        return;
    const int rssi = m_device->getRssi();
    // A reading of 0 is shown as "?"; rssiColor would otherwise let it fall through every test and
    // give it the strongest colour.
    if (rssi == 0) {
        m_rssiLabel->setText(QStringLiteral("?"));
        return;
    }
    m_rssiLabel->setText(QStringLiteral("<span style=\"color: ") + rssiColor(rssi) + QStringLiteral("\">")
                         + QString::number(rssi) + QStringLiteral("dB</span>"));
}
