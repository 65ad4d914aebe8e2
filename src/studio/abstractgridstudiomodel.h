#pragma once

#include "devices/ardenadevicedefaults.h"
#include "devices/bledevicedefaults.h"
#include "devices/lumbrixdevicedefaults.h"
#include "studio/abstractstudiomodel.h"

#include "core/clock.h"

#include <QDateTime>
#include <QString>

class AbstractGridStudioSettings;

// The model level of the acquisition side: records and devices folders, new experiment folders, and the
// settings binding: it announces every change of the processing keys, on which the live pages hand their
// processors new defaults, and keeps the drivers' options as the values a driver is built with.
class AbstractGridStudioModel : public AbstractStudioModel
{
    Q_OBJECT
public:
    explicit AbstractGridStudioModel(QObject* parent = nullptr);

    static AbstractGridStudioModel* Instance();

    QString devicesFolder() const { return m_devicesFolder; }
    QString recordsFolder() const { return m_recordsFolder; }
    // A new folder in the records folder named by the local time to the millisecond; returned also when it
    // could not be created.
    QString genericExperimentFolder() const;
    // Its wall time names new experiment folders; tests hand a stepped clock. Not owned.
    void setClock(Clock* clock);
    Clock* clock() const { return m_clock; }
    // That clock's time now, for names made beside those folders.
    QDateTime now() const { return m_clock->now(); }

    AbstractGridStudioSettings* gridSettings() const;

    // Binds the keys and makes the first copies. Called once, after the settings were reloaded: a second call
    // would bind everything twice.
    void afterSettingsLoad();

    // A start on the virtual devices ("--virtual-devices"): for this session the live pages bind the signal
    // generator as if "EnableVirtualDevices" were on and connect it; the stored settings stay as they are.
    void setVirtualDevicesSession(bool on) { m_virtualDevicesSession = on; }
    bool virtualDevicesSession() const { return m_virtualDevicesSession; }
    // The stored switch or this session's start.
    bool virtualDevicesEnabled() const;

    // The drivers' options as the stored settings give them.
    BleDeviceDefaults bleDeviceDefaults() const { return m_bleDefaults; }
    ArdenaDeviceDefaults ardenaDeviceDefaults() const { return m_ardenaDefaults; }
    LumbrixDeviceDefaults lumbrixDeviceDefaults() const { return m_lumbrixDefaults; }

signals:
    // At load and after every change of a processing key; grid pages rebuild the processing of their devices
    // on it.
    void globalDeviceSettingsChanged();
    // After every change of the drivers' options; the receivers build their next devices with them.
    void deviceOptionsChanged();

protected:
    QString m_recordsFolder;
    QString m_devicesFolder;
    BleDeviceDefaults m_bleDefaults;
    ArdenaDeviceDefaults m_ardenaDefaults;
    LumbrixDeviceDefaults m_lumbrixDefaults;

private:
    void copyBeltFrequencies(AbstractGridStudioSettings* settings);
    void copySensorRanges(AbstractGridStudioSettings* settings);
    void copySigningKeys(AbstractGridStudioSettings* settings);

    Clock* m_clock = Clock::system();
    bool m_virtualDevicesSession = false;
};
