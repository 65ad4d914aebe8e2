#pragma once

#include <QString>
#include <QStringList>

// The disk work behind the file tree's renames and drag moves. Each looks at every target before it changes
// anything, removes an original only once its copy is whole, and says what it could not do.
class NFileMoves
{
public:
    NFileMoves() = delete;

    struct Result
    {
        enum Outcome {
            Done,
            // The move does not apply: a folder dropped into itself.
            Ignored,
            // Targets that already exist; nothing was changed.
            Conflict,
            // Copies that failed; the originals are all in place and no copy is left behind.
            CopyFailed,
            // Originals that could not be removed after a whole copy.
            RemoveFailed,
            // Renames that failed; the others went through.
            RenameFailed,
        };
        Outcome outcome = Done;
        // The names that conflicted or failed.
        QStringList names;
        // Where the moved or renamed item is now.
        QString target;
    };

    // The file names in the file's folder that start with its name without the last suffix and a dot (the
    // file itself among them): the record's settings, logs and other companions.
    static QStringList companions(const QString& path);
    static Result moveFileWithCompanions(const QString& path, const QString& targetFolder);
    // Renamed in one step where it can; otherwise copied, the copy compared with the original (hidden
    // entries too) and only then the original removed.
    static Result moveFolder(const QString& folder, const QString& targetFolder);

    // The path with the old title replaced in its file name only: the leading title when the name starts
    // with it, else every occurrence in the name.
    static QString renamedPath(const QString& path, const QString& oldTitle, const QString& newTitle);
    // Renames each path; refuses all when any target exists. Result::target is the first path's new path.
    static Result renameFiles(const QStringList& paths, const QString& oldTitle, const QString& newTitle);
    // A name a file or folder may take: not empty, not "." or "..", none of / \ : * ? < > ".
    static bool acceptableName(const QString& name);

    // The relative paths below the folder whose copy under the other folder is missing or differs in kind
    // or size; hidden entries count.
    static QStringList differences(const QString& original, const QString& copy);
};
