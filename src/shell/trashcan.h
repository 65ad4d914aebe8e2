#pragma once

#include <QString>

// Where removed subjects and records go: the system trash (the freedesktop trash on Linux, the
// Finder's on macOS). Tests and tools put a trash of their own in its place.
class TrashCan
{
public:
    virtual ~TrashCan();

    // True when the file or folder is in the trash and no longer at its path.
    virtual bool moveToTrash(const QString& path);

    static TrashCan* instance();
    // Takes ownership; null goes back to the system trash.
    static void setInstance(TrashCan* trash);
};
