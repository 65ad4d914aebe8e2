#include "core/apphelper.h"

// No Finder here: the file manager opens the folder that holds the file.
bool AppHelper::showInFolder(const QString& path)
{
    return openContainingFolder(path);
}
