/*
 * Supplies the Windows side of the autorun helper: a store on the machine-wide Run key and a
 * launcher for the real helper program. The launcher does not wait, so callers follow the result
 * through the store.
 */
#include "dormant/autorunhelper.h"

#include <QProcess>
#include <QSettings>

namespace {

// The machine-wide Run key; writing it takes the rights the helper program asks for.
class RegistryRunStore : public AutorunStore
{
public:
    RegistryRunStore()
        : m_settings(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                     QSettings::NativeFormat)
    {
    }

    QVariant value(const QString& name) override
    {
        // The helper is another process; syncing first picks up what it has written since the last
        // read.
        m_settings.sync();
        return m_settings.value(name);
    }
    void setValue(const QString& name, const QString& data) override
    {
        m_settings.setValue(name, data);
        m_settings.sync();
    }
    void remove(const QString& name) override
    {
        m_settings.remove(name);
        m_settings.sync();
    }

private:
    QSettings m_settings;
};

class DetachedHelperProgram : public AutorunHelperProgram
{
public:
    void start(const QString& program, const QStringList& arguments, const QString& workingFolder) override
    {
        QProcess::startDetached(program, arguments, workingFolder);
    }
};

} // namespace

AutorunStore* AutorunStore::system()
{
    static RegistryRunStore store;
    return &store;
}

AutorunHelperProgram* platformHelperProgram()
{
    // The caller takes ownership; AutorunHelperProgram::instance() puts the object into its
    // unique_ptr.
    return new DetachedHelperProgram();
}
