/*
 * Turns log calls into single time-stamped lines appended to a file. The static entry points
 * escape the caller's text, work out a path and hand both to appendLine, where the file is opened,
 * written and closed for each line under one mutex. The first path to arrive there fixes the
 * target, so a base path given to setLoggerPath has to be in place before the first line is logged
 * to have any effect.
 */
#include "core/nlogger.h"

#include "core/clock.h"
#include "core/texthelper.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

namespace {

// Guards both strings below and the whole write to the file. It is not recursive, so loggerPath()
// must not be called while it is held.
QMutex st_pMutex;
QString st_loggerPath;
QByteArray file_path;

// One entry is one line: line breaks, tabs and other control characters of a text are written as
// escapes, so no message can end its line early or forge the next one.
QString escaped(const QString& text)
{
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029)
            break;
    }
    // Text without control characters goes back as it came, with no second string built.
    if (i == text.size())
        return text;
    QString out = text.left(i);
    out.reserve(text.size() + 16);
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c < 0x20 || (c >= 0x7f && c < 0xa0))
                out += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
            else if (c == 0x2028 || c == 0x2029)
                out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
            else
                out += QChar(c);
        }
    }
    return out;
}

// Appends one line whose parts are already escaped; the tabs between them are the log's own.
void appendLine(const QString& line, const QString& path)
{
    QMutexLocker lock(&st_pMutex);
    // An empty path leaves the target unset, so a later call can still choose it.
    if (file_path.isEmpty())
        file_path = path.toUtf8();
    QFile file(QString::fromUtf8(file_path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString text = Clock::system()->now().toString(QStringLiteral("hh:mm:ss.zzz"))
        + QLatin1Char('\t') + line + QStringLiteral("\r\n");
    file.write(text.toUtf8());
    file.close();
}

QString dayFileName()
{
    return Clock::system()->now().date().toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(".log");
}

QString joined(const QString& type, const QString& text)
{
    return type.isEmpty() ? escaped(text) : escaped(type) + QLatin1Char('\t') + escaped(text);
}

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
        + TextHelper::DateTimeFileString(Clock::system()->now(), true) + QStringLiteral(".log");
}

void NLogger::LogToFile(QString text, QString path)
{
    appendLine(escaped(text), path);
}

void NLogger::LogToFile(QString type, QString message, QString path)
{
    appendLine(joined(type, message), path);
}

void NLogger::LogTo(QString text, QString basePath)
{
    // The base path is joined without a separator: "logs/" names a folder, while "logs" is only
    // the start of the file name.
    appendLine(escaped(text), basePath + dayFileName());
}

void NLogger::LogTo(QString type, QString text, QString basePath)
{
    appendLine(joined(type, text), basePath + dayFileName());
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
    // The slot takes the message first, the static function the type first.
    LogToFile(type, message, m_path);
}
