/*
 * Holds the parts of a restart that do not depend on the platform. Without a studio model or a
 * server, releasing the ports does nothing.
 */
#include "shell/studiorestart.h"

#include "studio/abstractstudiomodel.h"
#include "studio/htwsserver.h"

void StudioRestart::releasePorts()
{
    if (AbstractStudioModel* model = AbstractStudioModel::Instance()) {
        if (HTWSServer* server = model->server())
            server->releasePorts();
    }
}

QStringList StudioRestart::openArguments(const QString& bundle, const QStringList& arguments)
{
    // "-n" makes open start a new instance although the old one may still be running; what follows
    // "--args" goes to the program.
    QStringList list{QStringLiteral("-n"), bundle};
    if (!arguments.isEmpty())
        list << QStringLiteral("--args") << arguments;
    return list;
}

QString StudioRestart::bundlePath(const QString& executable)
{
    const qsizetype at = executable.lastIndexOf(QStringLiteral(".app/"));
    if (at < 0)
        return QString();
    // The 4 keeps ".app" and drops the slash: /Apps/S.app/Contents/MacOS/S gives /Apps/S.app.
    return executable.left(at + 4);
}
