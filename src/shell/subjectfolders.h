#pragma once

#include <QString>

class SubjectInfo;

// Where a subject card lies and where it should lie. The card file's own folder is the truth: names
// and GUID only say what the folder should be called.
class SubjectFolders
{
public:
    SubjectFolders() = delete;

    // The folder of the card file, or, for a card never saved, the subjects folder and the card's
    // folder name; with a trailing "/"; empty when neither gives a folder.
    static QString currentFolder(SubjectInfo* card, const QString& subjectsFolder);
    // The folder the card should lie in: beside its present folder, named by the recommended name.
    static QString targetFolder(SubjectInfo* card, const QString& currentFolder, const QString& subjectsFolder);
    // A plain folder rename; a change of letter case alone goes through a temporary name where the
    // file system does not tell the two names apart.
    // Only folders strictly inside the subjects folder are ever renamed or removed.
    static bool mayMove(const QString& folder, const QString& subjectsFolder);
    static bool renameFolder(const QString& from, const QString& to);
};
