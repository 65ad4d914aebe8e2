#pragma once

#include "studio/htwsserver.h"

// The command server the studio model runs: WebSocket port first, as the studio settings name it.
class AbstractStudioServer : public HTWSServer
{
    Q_OBJECT
public:
    AbstractStudioServer(int webSocketPort, int httpPort, QString webFolder, QObject* parent = nullptr);
};
