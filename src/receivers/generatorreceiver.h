#pragma once

#include <functional>

#include "receivers/abstractreceiver.h"

class EDFVirtualDevice;
class VirtualDevicesSettings;

// The source of the two virtual devices: the signal generator and the EDF playback of the file its
// settings name. Always available; its search completes inside the call.
class GeneratorReceiver : public AbstractReceiver
{
    Q_OBJECT
public:
    explicit GeneratorReceiver(QObject* parent = nullptr);
    ~GeneratorReceiver() override;

    VirtualDevicesSettings* settings() const { return m_settings; }
    EDFVirtualDevice* playbackDevice() const { return m_playback; }

    // The icon and the settings dialog need the widget toolkit; its layer plugs them in here so
    // that this library stays headless.
    using IconFactory = std::function<QIcon()>;
    using SettingsWidgetFactory = std::function<QWidget*(VirtualDevicesSettings*)>;
    static void setIconFactory(IconFactory factory);
    static void setSettingsWidgetFactory(SettingsWidgetFactory factory);

public slots:
    QString receiverType() override;
    QString title() override;
    QString description() override;
    bool available() override { return true; }
    void startSearch(bool connect) override;
    void stopSearch() override {}
    bool isSearching() override { return false; }
    bool isAutoConnecting() override { return true; }
    int capacity() override { return 10; }
    QIcon icon() const override;
    QWidget* getSettingsWidget() override;

protected slots:
    void innerConnectToDevices() override;
    void innerOnDeviceDisconnect(AbstractDevice* device) override;

private:
    void searchPlayback(bool connect);
    void searchGenerator(bool connect);

    VirtualDevicesSettings* m_settings = nullptr;
    ConnectionHelper m_settingsConnections;
    EDFVirtualDevice* m_playback = nullptr;
};
