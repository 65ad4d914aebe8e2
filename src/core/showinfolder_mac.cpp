#include "core/apphelper.h"

void AppHelper::showInFolder(const QString& path)
{
    if (!showInFinder(path))
        openContainingFolder(path);
}
