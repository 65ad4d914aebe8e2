#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

class QCoreApplication;

// The studio's command line: help, version, "-c"/"--com PORT", which keeps the grid receiver to one
// serial port and leaves the command server off, and "--virtual-devices", a session on the virtual devices
// that changes no setting.
class StudioCommandLine
{
public:
    StudioCommandLine();

    // Ends the process for help, version and a bad option, as the parser does.
    void process(const QCoreApplication& app);
    // Parses without ending the process; false with errorText() for a bad option.
    bool parse(const QStringList& arguments);

    bool hasExclusivePort() const;
    QString exclusivePort() const;
    bool virtualDevices() const;
    bool helpSet() const;
    bool versionSet() const;
    QString errorText() const { return m_parser.errorText(); }
    QString helpText() const { return m_parser.helpText(); }

    // The text drawn on the splash: the port (if any), a blank and the version.
    static QString splashText(const QString& exclusivePort, const QString& version);

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_port;
    QCommandLineOption m_virtualDevices;
};
