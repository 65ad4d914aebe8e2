/*
 * Hands out the installed host, or a QtBleHost built on the first request that finds none.
 */
#include "devices/blehost.h"

#include "devices/qtblehost.h"

namespace {

BleHost*& installed()
{
    static BleHost* host = nullptr;
    return host;
}

} // namespace

BleHost* BleHost::Instance()
{
    if (installed())
        return installed();
    static QtBleHost qt;
    return &qt;
}

void BleHost::setInstance(BleHost* host)
{
    installed() = host;
}
