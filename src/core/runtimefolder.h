#pragma once

#include <QString>

// The per-user runtime folder of the desktop's sessions (XDG_RUNTIME_DIR). Where the session sets none (a
// container, CI, a bare Xvfb), Qt falls back to a folder of its own in the temporary folder and says so on stderr
// at every start; the studio provides that same folder beforehand, so nothing is said.
class RuntimeFolder
{
public:
    RuntimeFolder() = delete;

    // Before the application object: an XDG_RUNTIME_DIR already set is kept; otherwise
    // "<temporary folder>/runtime-<user>" is made (or taken when it is the user's own, its mode set to 0700)
    // and set. Answers the folder in use, empty when none could be set (Qt then reports why itself).
    static QString provide(const QString& temporaryFolder);
};
