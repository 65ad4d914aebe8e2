#pragma once

#include "studio/htwsserver.h"

// The same server under the fixed name "Sigmora".
class SigmoraServer : public HTWSServer
{
    Q_OBJECT
public:
    SigmoraServer(int webSocketPort, int httpPort, QString webFolder, QObject* parent = nullptr);
};
