#include "shell/studiocommandline.h"

#include <QCoreApplication>
#include <QStringList>

StudioCommandLine::StudioCommandLine()
    : m_port(QStringList{QStringLiteral("c"), QStringLiteral("com")}, QStringLiteral("Serial port name for Grid"),
             QStringLiteral("port"))
{
    m_parser.setApplicationDescription(QStringLiteral("My Qt Application"));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addOption(m_port);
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
    return m_parser.value(m_port);
}

bool StudioCommandLine::helpSet() const
{
    return m_parser.isSet(QStringLiteral("help"));
}

bool StudioCommandLine::versionSet() const
{
    return m_parser.isSet(QStringLiteral("version"));
}

QString StudioCommandLine::splashText(const QString& exclusivePort, const QString& version)
{
    return exclusivePort + QLatin1Char(' ') + version;
}
