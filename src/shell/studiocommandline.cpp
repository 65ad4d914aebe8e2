/*
 * Wraps Qt's command line parser with the studio's two options of its own. The constructor
 * registers the options, then either process() or parse() has to run before the queries give
 * meaningful answers.
 */
#include "shell/studiocommandline.h"

#include <QCoreApplication>
#include <QStringList>

StudioCommandLine::StudioCommandLine()
    : m_port(QStringList{QStringLiteral("c"), QStringLiteral("com")}, QStringLiteral("Serial port name for Grid"),
             QStringLiteral("port"))
    , m_virtualDevices(QStringLiteral("virtual-devices"),
                       QStringLiteral("Start on the virtual devices: the live page opens with the signal generator "
                                      "connected. No setting is changed."))
{
    m_parser.setApplicationDescription(
        QStringLiteral("Sigmora, a laboratory studio for biosignals: connects EEG, ECG and EMG devices, shows their "
                       "signals live, records experiments and reviews the records."));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    // The option has a value name, so it takes an argument: "-c COM3" and "--com=COM3" both give
    // the port COM3.
    m_parser.addOption(m_port);
    m_parser.addOption(m_virtualDevices);
}

void StudioCommandLine::process(const QCoreApplication& app)
{
    m_parser.process(app);
}

bool StudioCommandLine::parse(const QStringList& arguments)
{
    return m_parser.parse(arguments);
}

bool StudioCommandLine::hasExclusivePort() const
{
    return m_parser.isSet(m_port);
}

QString StudioCommandLine::exclusivePort() const
{
    // Empty when the option was not given; when it was given several times, the last value counts.
    return m_parser.value(m_port);
}

bool StudioCommandLine::virtualDevices() const
{
    return m_parser.isSet(m_virtualDevices);
}

bool StudioCommandLine::helpSet() const
{
    // parse() only records the help option and prints nothing, so its caller has to ask here and
    // act on it.
    return m_parser.isSet(QStringLiteral("help"));
}

bool StudioCommandLine::versionSet() const
{
    return m_parser.isSet(QStringLiteral("version"));
}

QString StudioCommandLine::splashText(const QString& exclusivePort, const QString& version)
{
    // The blank is added even without a port: an empty port and "1.2" give " 1.2".
    return exclusivePort + QLatin1Char(' ') + version;
}
