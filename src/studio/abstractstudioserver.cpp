/*
 * Hands both ports to the base server, which takes the HTTP port first.
 */
#include "studio/abstractstudioserver.h"

#include <QCoreApplication>

AbstractStudioServer::AbstractStudioServer(int webSocketPort, int httpPort, QString webFolder, QObject* parent)
    : HTWSServer(httpPort, webSocketPort, webFolder, QCoreApplication::applicationName(), parent)
{
}
