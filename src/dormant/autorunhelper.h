#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class Clock;

// Where the programs started at log-on are listed: one value per program, named after its file name, holding
// the quoted native path. On Windows the machine-wide Run key of the registry; elsewhere an INI file of ours
// in the application data folder.
class AutorunStore
{
public:
    virtual ~AutorunStore();

    virtual QVariant value(const QString& name) = 0;
    virtual void setValue(const QString& name, const QString& data) = 0;
    virtual void remove(const QString& name) = 0;

    static AutorunStore* system();
};

// The entries as an INI file: the group "Run" holds one key per program.
class AutorunIniStore : public AutorunStore
{
public:
    explicit AutorunIniStore(QString path);

    QVariant value(const QString& name) override;
    void setValue(const QString& name, const QString& data) override;
    void remove(const QString& name) override;

    QString path() const { return m_path; }
    // "Autorun.ini" in the application data folder.
    static QString defaultPath();

private:
    QString m_path;
};

// The separate program that changes the entry for us (on Windows "OrvantaAutorun.exe", which may ask for the
// rights the machine-wide key needs). Elsewhere a stand-in of ours does the same on the store a moment later,
// as the program would.
class AutorunHelperProgram
{
public:
    virtual ~AutorunHelperProgram();

    virtual void start(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;

    static AutorunHelperProgram* instance();
    // Takes ownership; null goes back to the platform's own.
    static void setInstance(AutorunHelperProgram* program);
};

// Makes "-f path -y" and "-f path -n" come true on the system store on the next turn of the event loop; "-b"
// and anything else change nothing.
class AutorunHelperStandIn : public AutorunHelperProgram
{
public:
    void start(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
};

// Puts an application into the list of programs started at log-on, or takes it out.
class AutorunHelper
{
public:
    explicit AutorunHelper(QString appPath, AutorunStore* store = nullptr);

    bool isValid();
    QVariant settingsValue();
    bool isPathValid() const;
    bool isInAutoRun();
    // True when the entry is in the requested state; false at once for a file that does not exist.
    bool setInAutorun(bool enable);

    QString path() const { return m_path; }
    QString quotedPath() const { return m_quotedPath; }
    QString name() const { return m_name; }

    static bool isAppInAutorun(QString appPath);
    static bool setAppInAutorun(QString appPath, bool enable);
    static bool isThisAppInAutorun();
    static bool setThisAppInAutorun(bool enable);
    // Lets the helper program make the change and waits up to 30 s on the clock for the entry to follow.
    static bool setAppInAutorunUsingExe(QString appPath, bool enable, bool background, Clock* clock = nullptr);
    static bool setThisAppInAutorunUsingExe(bool enable);

    static QStringList helperArguments(const QString& appPath, bool enable, bool background);
    static const QString HelperProgramName;
    static constexpr int HelperTimeoutMs = 30000;

private:
    AutorunStore* m_store;
    QString m_path;
    QString m_quotedPath;
    QString m_name;
};
