#include "core/apphelper.h"

// No Finder here: the file manager opens the folder that holds the file.
void AppHelper::showInFolder(const QString& path)
{
    openContainingFolder(path);
}
