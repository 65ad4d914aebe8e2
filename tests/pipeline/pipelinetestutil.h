#pragma once

// Shared by the pipeline tests: a device that emits what the test gives it, a stepped clock, the delivery of
// queued blocks and the independent record reader.

#include "childprocess.h"
#include "devices/abstractdevice.h"
#include "testfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace pipetest {

// A device without hardware or timer: channels, rate and sensors as the test sets them; every block and
// motion block is emitted at once; text commands are kept.
// (No Q_OBJECT: it only overrides, and a header of the tests is not run through moc.)
class ScriptedDevice : public AbstractDevice
{
public:
    explicit ScriptedDevice(QString name, QList<QString> channels, float rate, QObject* parent = nullptr)
        : AbstractDevice(parent)
    {
        m_name = std::move(name);
        setChannels(std::move(channels), rate);
    }

    void setChannels(QList<QString> channels, float rate)
    {
        m_channelNames = std::move(channels);
        m_channelCount = int(m_channelNames.size());
        m_samplingRate = rate;
    }
    // A device that reports more channels than it names.
    void setChannelCount(int count) { m_channelCount = count; }

    bool accelerometer = false;
    bool gyros = false;
    QStringList commands;
    QStringList recordEvents;

    void push(const QList<QList<float>>& block) { emitSample(block); }
    void pushMotion(const QList<QList<float>>& block) { emitAccelerometerSample(block); }

    void open() override {}
    void close() override {}
    bool start(int) override { return true; }
    bool stop() override { return true; }
    bool hasBattery() override { return false; }
    bool hasImpedance() override { return false; }
    bool hasAccelerometer() override { return accelerometer; }
    bool hasGyros() override { return gyros; }
    QString deviceType() override { return QStringLiteral("Scripted"); }
    QString deviceVersion() override { return QStringLiteral("1"); }
    void customCommand(QString command) override { commands << command; }
    void informRecordStarted(const QString& path) override { recordEvents << QStringLiteral("started ") + path; }
    void informRecordFinished() override { recordEvents << QStringLiteral("finished"); }
};

// Queued blocks and configurations reach the processor in the next turn of the event loop.
inline void deliver()
{
    QCoreApplication::sendPostedEvents();
}

// The same value on every channel for n samples.
inline QList<QList<float>> constantBlock(int channels, int n, float value)
{
    return QList<QList<float>>(channels, QList<float>(n, value));
}

inline QString sourceFile(const char* name)
{
    return SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/") + QLatin1String(name);
}

// Runs a python script of this folder with arguments; its standard output parsed as one JSON object.
inline QJsonObject runScript(const char* script, const QStringList& arguments, QString* error = nullptr)
{
    ChildProcess p;
    if (!p.start(QStringLiteral(SIGMORA_PYTHON), QStringList{sourceFile(script)} + arguments)
        || !p.waitForFinished(120000) || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The independent EDF+/BDF+ reader of the record tests.
inline QJsonObject independentRead(const QString& path, QString* error = nullptr)
{
    ChildProcess p;
    if (!p.start(QStringLiteral(SIGMORA_PYTHON), {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/edfcheck.py"), path})
        || !p.waitForFinished(120000) || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace pipetest
