#pragma once

#include <QString>
#include <QStringList>

// Which folders a record removal may send to the trash: the folder of an experiment card that lies
// below one of the database's folders, never a database folder itself, a subject's folder or any
// folder that merely holds a chosen file.
class RecordFolders
{
public:
    RecordFolders() = delete;

    // The folders holding the files, absolute, each once, in the order first named.
    static QStringList containingFolders(const QStringList& paths);
    // True for a folder strictly inside one of the roots that holds an experiment card and no
    // subject card.
    static bool isRemovable(const QString& folder, const QStringList& roots);
    // True when the path lies strictly inside the root (both resolved as the file system sees them).
    static bool isInside(const QString& path, const QString& root);
};
