/*
 * Restarts the executable directly, after freeing the ports its successor will open.
 */
#include "shell/studiorestart.h"

#include "core/apphelper.h"

void StudioRestart::restart(const QStringList& arguments)
{
    releasePorts();
    AppHelper::restart(arguments);
}
