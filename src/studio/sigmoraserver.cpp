/*
 * Passes its arguments to HTWSServer, whose constructor takes the HTTP port first.
 */
#include "studio/sigmoraserver.h"

SigmoraServer::SigmoraServer(int webSocketPort, int httpPort, QString webFolder, QObject* parent)
    : HTWSServer(httpPort, webSocketPort, webFolder, QStringLiteral("Sigmora"), parent)
{
}
