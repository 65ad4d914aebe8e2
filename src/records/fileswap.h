#pragma once

#include <QString>

// Writes that never leave a half-made file under the user's name: the new file is written beside
// its destination under a generated name and then renamed into place.
class FileSwap
{
public:
    FileSwap() = delete;

    // A name in the destination's folder that does not exist yet and keeps the destination's
    // suffix, so that writers choosing the format by extension still choose the same one.
    static QString temporarySibling(const QString& destination);
    // Renames from over to in one step; an existing file at to is replaced.
    static bool replace(const QString& from, const QString& to);
    // Moves from to a name that must not exist yet; copies across file systems.
    static bool moveNew(const QString& from, const QString& to);
};
