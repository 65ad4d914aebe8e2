#include "shell/studiorestart.h"

#include "core/apphelper.h"

void StudioRestart::restart(const QStringList& arguments)
{
    AppHelper::restart(arguments);
}
