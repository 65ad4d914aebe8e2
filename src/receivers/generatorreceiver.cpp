#include "receivers/generatorreceiver.h"

#include <QFileInfo>

#include "core/texthelper.h"
#include "devices/edfvirtualdevice.h"
#include "devices/generatorvirtualdevice.h"
#include "devices/virtualdevicessettings.h"
#include "receivers/receiverslog.h"
#include "records/edfreader.h"

namespace {

const QString GENERATOR_RECEIVER_NAME = QStringLiteral("Virtual");

GeneratorReceiver::IconFactory& iconFactory()
{
    static GeneratorReceiver::IconFactory factory;
    return factory;
}

GeneratorReceiver::SettingsWidgetFactory& settingsWidgetFactory()
{
    static GeneratorReceiver::SettingsWidgetFactory factory;
    return factory;
}

} // namespace

GeneratorReceiver::GeneratorReceiver(QObject* parent) : AbstractReceiver(parent)
{
    // Configuration lives in the application-data folder, never beside the working directory.
    m_settings = new VirtualDevicesSettings(VirtualDevicesSettings::defaultPath(), nullptr);
    m_settings->reload();
}

GeneratorReceiver::~GeneratorReceiver()
{
    m_settingsConnections.clear();
    m_connections.clear();
    // The devices are this receiver's alone: a generator left ticking would go on advancing the phase that
    // every generator shares, and the next page's signal would run at twice its frequency.
    for (AbstractDevice* device : std::as_const(m_devices)) {
        if (device == m_playback)
            continue;
        device->stop();
        delete device;
    }
    m_devices.clear();
    delete m_playback;
    delete m_settings;
}

void GeneratorReceiver::setIconFactory(IconFactory factory)
{
    iconFactory() = std::move(factory);
}

void GeneratorReceiver::setSettingsWidgetFactory(SettingsWidgetFactory factory)
{
    settingsWidgetFactory() = std::move(factory);
}

QString GeneratorReceiver::receiverType()
{
    return GENERATOR_RECEIVER_NAME;
}

QString GeneratorReceiver::title()
{
    return GENERATOR_RECEIVER_NAME;
}

QString GeneratorReceiver::description()
{
    return GENERATOR_RECEIVER_NAME;
}

QIcon GeneratorReceiver::icon() const
{
    return iconFactory() ? iconFactory()() : QIcon();
}

QWidget* GeneratorReceiver::getSettingsWidget()
{
    return settingsWidgetFactory() ? settingsWidgetFactory()(m_settings) : nullptr;
}

void GeneratorReceiver::startSearch(bool connect)
{
    m_foundDevices.clear();
    disconnectDevices();
    stopSearch();
    searchPlayback(connect);
    searchGenerator(connect);
}

void GeneratorReceiver::searchPlayback(bool connect)
{
    const QString path = m_settings->getEDFPath();
    if (path.isEmpty() || !QFileInfo(path).isFile() || !path.toLower().endsWith(QLatin1String(".edf")))
        return;
    const QString name = QFileInfo(path).fileName().remove(QLatin1String(".edf"), Qt::CaseInsensitive);

    EDFReader reader(path, nullptr);
    if (!reader.open()) {
        qCDebug(lcReceivers) << "EDF not open" << QFileInfo(path).fileName() << reader.edfHeader().file_type;
        return;
    }
    if (connect) {
        reader.close();
        if (!m_autoConnectDevices.contains(name))
            return;
        // A changed path replaces the file the playback device holds.
        if (m_playback && m_playback->path() != path) {
            m_playback->close();
            if (!m_playback->setPath(path)) {
                qCWarning(lcReceivers) << "The playback device cannot replay" << QFileInfo(path).fileName();
                return;
            }
            m_playback->setPublicName(name);
        }
        if (!m_playback) {
            auto* device = new EDFVirtualDevice(nullptr);
            if (!device->setPath(path)) {
                qCWarning(lcReceivers) << "The playback device cannot replay" << QFileInfo(path).fileName();
                delete device;
                return;
            }
            device->setPublicName(name);
            m_playback = device;
            m_playback->start(0);
        }
        addDevice(m_playback, true);
        return;
    }

    AbstractDeviceInfo info;
    info.deviceName = name;
    info.deviceType = QStringLiteral("edf");
    info.serialNumber = QStringLiteral("File");
    info.channelCount = reader.channelCount;
    info.samplingRate = int(reader.samplingRate);
    reader.close();
    m_foundDevices.append(info);
    emit deviceFound(info);
    emit devicesChanged();
}

void GeneratorReceiver::searchGenerator(bool connect)
{
    const QStringList channels = TextHelper::splitAndTrim(m_settings->getGeneratorChannelNames(), QStringLiteral(","));
    if (channels.isEmpty())
        return;
    if (connect) {
        if (!m_autoConnectDevices.contains(GeneratorVirtualDevice::deviceName))
            return;
        auto* device = new GeneratorVirtualDevice(nullptr);
        device->setSettings(m_settings);
        if (!device->start(m_settings->getGeneratorSamplingRate())) {
            qCWarning(lcReceivers) << device->lastError();
            delete device;
            return;
        }
        // The device is the context: the link goes with it when it is disposed of.
        m_settingsConnections << QObject::connect(m_settings, &AbstractSettings::propertyChanged, device,
                                                  [this, device] { device->setSettings(settings()); });
        addDevice(device, true);
        return;
    }

    AbstractDeviceInfo info;
    info.deviceName = GeneratorVirtualDevice::deviceName;
    info.deviceType = GeneratorVirtualDevice::deviceName;
    info.serialNumber = GeneratorVirtualDevice::deviceName;
    info.channelCount = int(channels.size());
    info.samplingRate = 1000;
    m_foundDevices.append(info);
    emit deviceFound(info);
    emit devicesChanged();
}

void GeneratorReceiver::innerConnectToDevices()
{
    startSearch(true);
    // Only a playback device that is listed again is restarted; an unlisted one stays stopped.
    if (m_playback && m_devices.contains(m_playback))
        m_playback->start(0);
}

void GeneratorReceiver::innerOnDeviceDisconnect(AbstractDevice* device)
{
    device->connections().clear();
    // Generators are made anew by every connecting search; one that leaves is disposed of. The
    // queued link-state reports of the base hold a guard, so none reaches a deleted device.
    if (device != m_playback)
        device->deleteLater();
}
