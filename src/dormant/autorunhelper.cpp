#include "dormant/autorunhelper.h"

#include "core/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <memory>

const QString AutorunHelper::HelperProgramName = QStringLiteral("OrvantaAutorun.exe");

namespace {

const QString RunGroup = QStringLiteral("Run");

// Owns the one helper program in use. Returning a reference lets instance() and setInstance() work
// on the same pointer, and the local static is built at the first call, whatever the order of
// start-up.
std::unique_ptr<AutorunHelperProgram>& currentProgram()
{
    static std::unique_ptr<AutorunHelperProgram> program;
    return program;
}

} // namespace

// The platform's own store and helper program: the registry and "OrvantaAutorun.exe" on Windows
// (autorunhelper_win.cpp), our INI file and the stand-in elsewhere.
AutorunHelperProgram* platformHelperProgram();

#ifndef Q_OS_WIN
AutorunStore* AutorunStore::system()
{
    static AutorunIniStore store(AutorunIniStore::defaultPath());
    return &store;
}

AutorunHelperProgram* platformHelperProgram()
{
    return new AutorunHelperStandIn();
}
#endif

AutorunStore::~AutorunStore() = default;

AutorunIniStore::AutorunIniStore(QString path)
    : m_path(std::move(path))
{
}

QString AutorunIniStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Autorun.ini");
}

// A settings object per call: the helper program may have changed the file in between.
QVariant AutorunIniStore::value(const QString& name)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(RunGroup);
    return settings.value(name);
}

void AutorunIniStore::setValue(const QString& name, const QString& data)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(RunGroup);
    settings.setValue(name, data);
    settings.endGroup();
    // Writes the file before returning, so another process that reads it sees the change.
    settings.sync();
}

void AutorunIniStore::remove(const QString& name)
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.beginGroup(RunGroup);
    settings.remove(name);
    settings.endGroup();
    settings.sync();
}

AutorunHelperProgram::~AutorunHelperProgram() = default;

AutorunHelperProgram* AutorunHelperProgram::instance()
{
    std::unique_ptr<AutorunHelperProgram>& program = currentProgram();
    // Built on first use, and again after setInstance(nullptr) has emptied the pointer.
    if (!program)
        program.reset(platformHelperProgram());
    return program.get();
}

void AutorunHelperProgram::setInstance(AutorunHelperProgram* program)
{
    currentProgram().reset(program);
}

void AutorunHelperStandIn::start(const QString&, const QStringList& arguments, const QString&)
{
    // Only the foreground form has three arguments; the "-b" form from helperArguments() has two
    // and ends here.
    if (arguments.size() != 3 || arguments.at(0) != QLatin1String("-f"))
        return;
    const QString appPath = arguments.at(1);
    const bool enable = arguments.at(2) == QLatin1String("-y");
    if (!enable && arguments.at(2) != QLatin1String("-n"))
        return;
    // The lambda runs after this call has returned, so it holds copies of its values. It needs a
    // running event loop, which the processEvents() calls in setAppInAutorunUsingExe() provide
    // while that method waits.
    QTimer::singleShot(0, [appPath, enable] { AutorunHelper::setAppInAutorun(appPath, enable); });
}

AutorunHelper::AutorunHelper(QString appPath, AutorunStore* store)
    : m_store(store ? store : AutorunStore::system())
{
    const QFileInfo info(appPath);
    if (info.exists()) {
        m_path = QDir::toNativeSeparators(info.absoluteFilePath());
        m_quotedPath = QLatin1Char('"') + m_path + QLatin1Char('"');
    } else {
        m_path = appPath;
    }
    // The file name alone is the key, so copies of one program in two folders share an entry; the
    // quoted path stored in it tells them apart.
    m_name = info.fileName();
}

bool AutorunHelper::isValid()
{
    return settingsValue().isValid();
}

QVariant AutorunHelper::settingsValue()
{
    return m_store->value(m_name);
}

bool AutorunHelper::isPathValid() const
{
    return QFileInfo::exists(m_path);
}

bool AutorunHelper::isInAutoRun()
{
    const QVariant value = settingsValue();
    // An exact comparison, quotes included: an entry of the same name that points to another
    // folder counts as not being in the list.
    return value.isValid() && value.toString() == m_quotedPath;
}

bool AutorunHelper::setInAutorun(bool enable)
{
    if (!isPathValid())
        return false;
    if (enable) {
        m_store->setValue(m_name, m_quotedPath);
        // Reads the entry back, so a write that did not take effect gives false.
        return isInAutoRun();
    }
    m_store->remove(m_name);
    return !isInAutoRun();
}

bool AutorunHelper::isAppInAutorun(QString appPath)
{
    return AutorunHelper(appPath).isInAutoRun();
}

bool AutorunHelper::setAppInAutorun(QString appPath, bool enable)
{
    return AutorunHelper(appPath).setInAutorun(enable);
}

bool AutorunHelper::isThisAppInAutorun()
{
    return isAppInAutorun(QCoreApplication::applicationFilePath());
}

bool AutorunHelper::setThisAppInAutorun(bool enable)
{
    return setAppInAutorun(QCoreApplication::applicationFilePath(), enable);
}

QStringList AutorunHelper::helperArguments(const QString& appPath, bool enable, bool background)
{
    // For example {"-f", path, "-y"} to add and {"-f", path, "-n"} to remove; in the background
    // form, {"-b", path}, the enable flag plays no part.
    QStringList arguments{background ? QStringLiteral("-b") : QStringLiteral("-f"), appPath};
    if (!background)
        arguments << (enable ? QStringLiteral("-y") : QStringLiteral("-n"));
    return arguments;
}

bool AutorunHelper::setAppInAutorunUsingExe(QString appPath, bool enable, bool background, Clock* clock)
{
    if (!clock)
        clock = Clock::system();
    const QString folder = QCoreApplication::applicationDirPath();
    AutorunHelperProgram::instance()->start(folder + QLatin1Char('/') + HelperProgramName,
                                            helperArguments(appPath, enable, background), folder);
    // The caller's window keeps answering while the helper works.
    const qint64 start = clock->monotonicMs();
    // Each turn handles pending events for up to 50 ms and then sleeps 10 ms, so the loop does not
    // spin. Events handled here can run the caller's own slots before this method returns. An
    // entry already in the requested state skips the loop.
    while (isAppInAutorun(appPath) != enable && clock->monotonicMs() - start < HelperTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    // Asks once more, so a change that arrives just at the time limit still counts.
    return isAppInAutorun(appPath) == enable;
}

bool AutorunHelper::setThisAppInAutorunUsingExe(bool enable)
{
    return setAppInAutorunUsingExe(QCoreApplication::applicationFilePath(), enable, false);
}
