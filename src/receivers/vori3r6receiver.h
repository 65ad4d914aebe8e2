#pragma once

#include <QString>

// The grid-node receiver. So far only the serial port that the command line keeps it to.
class Vori3r6Receiver
{
public:
    // Empty: every port is considered; otherwise only the port of exactly this name.
    static QString EXCLUSIVE_PORT;
};
