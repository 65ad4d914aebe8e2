#include "core/nlogger.h"

#include "core/texthelper.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

namespace {

QMutex st_pMutex;
QString st_loggerPath;
QByteArray file_path;

} // namespace

NLogger::NLogger(QString path, QObject* parent)
    : QObject(parent)
    , m_path(path.isEmpty() ? standardLogFilePath() : path)
{
}

QString NLogger::standardLogFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
        + QCoreApplication::applicationName() + QLatin1Char('_')
        + TextHelper::DateTimeFileString(QDateTime::currentDateTime(), true) + QStringLiteral(".log");
}

void NLogger::LogToFile(QString text, QString path)
{
    QMutexLocker lock(&st_pMutex);
    if (file_path.isEmpty())
        file_path = path.toUtf8();
    QFile file(QString::fromUtf8(file_path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"))
        + QLatin1Char('\t') + text + QStringLiteral("\r\n");
    file.write(line.toUtf8());
    file.close();
}

void NLogger::LogToFile(QString type, QString message, QString path)
{
    if (type.isEmpty())
        LogToFile(message, path);
    else
        LogToFile(type + QLatin1Char('\t') + message, path);
}

void NLogger::LogTo(QString text, QString basePath)
{
    LogToFile(text, basePath + QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(".log"));
}

void NLogger::LogTo(QString type, QString text, QString basePath)
{
    LogTo(type.isEmpty() ? text : type + QLatin1Char('\t') + text, basePath);
}

void NLogger::Log(QString text)
{
    LogTo(text, loggerPath());
}

void NLogger::Log(QString type, QString text)
{
    LogTo(type, text, loggerPath());
}

void NLogger::setLoggerPath(QString path)
{
    QMutexLocker lock(&st_pMutex);
    st_loggerPath = path;
}

QString NLogger::loggerPath()
{
    QMutexLocker lock(&st_pMutex);
    return st_loggerPath;
}

void NLogger::log(QString message, QString type)
{
    LogToFile(type, message, m_path);
}
