#pragma once

// What the acquisition facade tests share: a facade on the simulated Bluetooth host and the stepped device
// clock, the generator enabled in its settings, and a run of the Python checker.

#include "classifier/brantelcore.h"
#include "devices/bletestutil.h"
#include "devices/generatorvirtualdevice.h"
#include "devices/virtualdevicessettings.h"
#include "testfolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

namespace facadetest {

using Block = QList<QList<float>>;

// Reaches the facade's protected slots.
class OpenCore : public BrantelCore
{
public:
    using BrantelCore::BrantelCore;
    using BrantelCore::addDevice;
    using BrantelCore::isAllowedDevice;
};

inline void append(Block& all, const Block& block)
{
    if (all.isEmpty())
        all.resize(block.size());
    for (int c = 0; c < block.size() && c < all.size(); ++c)
        all[c] += block[c];
}

inline QJsonArray toJson(const Block& channels)
{
    QJsonArray out;
    for (const QList<float>& c : channels) {
        QJsonArray a;
        for (float v : c)
            a.append(double(v));
        out.append(a);
    }
    return out;
}

struct Session
{
    explicit Session(const QString& names = QStringLiteral("O1,O2,Fp1"), int rate = 250)
    {
        GeneratorVirtualDevice::resetSharedState();
        SteppedDeviceTimer::setNow(QDateTime(QDate(2024, 5, 7), QTime(8, 9, 10, 11)).toMSecsSinceEpoch());
        bt.host.setAdapters({SimulatedBleHost::adapter("hci0", "00:1A:7D:DA:71:01")});
        settings.setIsEnabled(true);
        settings.setSignalType(GeneratorVirtualDevice::Sine);
        settings.setGeneratorChannelNames(names);
        settings.setGeneratorSamplingRate(rate);
        settings.setGeneratorBaseFrequency(10);
        settings.setGeneratorAmplitude(15);
        core = std::make_unique<OpenCore>(nullptr, SteppedDeviceTimer::sharedClock());
        core->setVirtualDeviceSettings(&settings);
    }
    ~Session() { core.reset(); }

    DeviceInfo found(const QString& name) const
    {
        for (const DeviceInfo& info : core->getFoundDevices())
            if (info.name == name)
                return info;
        return {};
    }
    // Searches and starts the generator with the montage given, or the facade's own.
    bool startGenerator(const QList<MontageChannel>& montage = {})
    {
        core->startDeviceSearch();
        pump();
        return core->startDevice(found(GeneratorVirtualDevice::deviceName), montage, -1);
    }

    SimulatedBluetooth bt;
    VirtualDevicesSettings settings;
    std::unique_ptr<OpenCore> core;
};

// The checker's answer to a description, or an empty object with a skip reason.
inline QJsonObject check(const QJsonObject& want, QString* skip)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(QJsonDocument(want).toJson(QJsonDocument::Compact));
    file.flush();
    QProcess python;
    python.start(QStringLiteral(SIGMORA_PYTHON), {SIGMORA_TEST_SOURCE_DIR + "/facade_check.py", file.fileName()});
    if (!python.waitForFinished(120000))
        return {};
    if (python.exitCode() == 3) {
        *skip = QStringLiteral("MNE is not installed");
        return {};
    }
    if (python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

inline QStringList strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& x : v.toArray())
        out << x.toString();
    return out;
}

} // namespace facadetest
