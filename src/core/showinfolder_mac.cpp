/*
 * Tries Finder first and opens the containing folder if that fails.
 */
#include "core/apphelper.h"

bool AppHelper::showInFolder(const QString& path)
{
    return showInFinder(path) || openContainingFolder(path);
}
