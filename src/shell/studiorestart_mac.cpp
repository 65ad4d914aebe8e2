/*
 * Restarts through the application bundle, or directly when the executable lies in none.
 */
#include "shell/studiorestart.h"

#include "core/apphelper.h"
#include "core/processrunner.h"
#include "shell/shelllog.h"

#include <QCoreApplication>

void StudioRestart::restart(const QStringList& arguments)
{
    releasePorts();
    const QString bundle = bundlePath(QCoreApplication::applicationFilePath());
    if (bundle.isEmpty()) {
        AppHelper::restart(arguments);
        return;
    }
    // quit() returns here, so the launch below still runs before this process ends.
    QCoreApplication::quit();
    qCDebug(lcShell) << "Restart" << bundle << arguments;
    AppHelper::processRunner()->startDetached(QStringLiteral("/usr/bin/open"), openArguments(bundle, arguments));
}
