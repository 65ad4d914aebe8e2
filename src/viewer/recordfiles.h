#pragma once

#include <QString>

// Copies and archives of a record viewer's files. Neither touches the target until the new content is
// complete, so a failure leaves what was there before.
class RecordFiles
{
public:
    RecordFiles() = delete;

    // False for a copy onto the source itself, an unreadable source or a target that cannot be written.
    static bool copy(const QString& source, const QString& target);
    // The folder with its subfolders; false when the archive could not be made or put in place.
    static bool zipFolder(const QString& zip, const QString& folder);
};
