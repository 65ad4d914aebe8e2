/*
 * Hands programs to QProcess: execute blocks until the program ends, while startDetached returns
 * at once with whether it started.
 */
#include "core/processrunner.h"

#include <QProcess>

ProcessRunner::~ProcessRunner() = default;

int ProcessRunner::execute(const QString& program, const QStringList& arguments)
{
    return QProcess::execute(program, arguments);
}

bool ProcessRunner::startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments, QString());
}
