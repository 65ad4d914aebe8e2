#pragma once

// What the toolkit's tests share: programs we did not write to read what it wrote, and a disk that fills up.

#include "filesizelimit.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace dormanttest {

// The program's standard output; an empty array (and a warning) when it could not run or failed.
inline QByteArray run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        qWarning() << program << "did not start";
        return {};
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return {};
    }
    return process.readAllStandardOutput();
}

// What xmllint finds at the XPath in the file (a number without the line end xmllint puts after it).
inline QString xpath(const QString& file, const QString& path)
{
    QString text = QString::fromUtf8(run(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), path, file}));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace dormanttest
