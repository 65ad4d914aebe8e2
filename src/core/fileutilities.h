#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSaveFile;

// Static file-system helpers. Folder paths use "/" and end with "/" (FolderSlash).
class FileUtilities
{
public:
    FileUtilities() = delete;

    // Puts a save file in place only when every byte reached the disk: Qt 6.4's commit renames the file over
    // its target even when the last buffered write failed on a full disk.
    static bool commitWhole(QSaveFile& file);

    static QString base64_encode(QString text);
    static QString base64_encode(QByteArray bytes);
    static QByteArray base64_decode(const QByteArray& base64);
    static QString base64_decode(QString base64);
    static QString base64_decodeFromPercentEncoding(QString text);
    static QString base64_decodeFromPercentEncoding(QByteArray bytes);
    static QByteArray base64_decode_as_bytes(QString base64);

    static QString FolderSlash(QString path);
    static bool createIfNotExists(QString folder);
    // Makes the folder and those above it: empty, or why it could not be made, as the user is told.
    static QString makeFolder(const QString& folder);
    // Symbolic links inside the source are copied as links, never followed.
    static void CopyFolderStructure(QString source, QString destination, bool withFiles);
    static QStringList GetSubfolders(QString folder, bool fullPaths, bool recursive);
    static QStringList getFilesOfTypes(QString folder, QStringList types, bool recursive, bool fullPaths);
    static QStringList getFilesOfType(QString folder, QString type, bool recursive, bool fullPaths);

    static QString filename(QString path, bool withSuffix);
    static QString filetype(QString path);
    static qint64 filesize(QString path);
    static qint64 dirsize(QString folder);
    static QString filesizeNice(QString path);
    static QString filesizeNice(qint64 size, int decimals);

    // A symbolic link is removed itself; nothing is done to its target.
    static bool removeFile(QString path);
    static QString replaceFileSuffix(QString path, QString newSuffix);
    // A name chosen in a save dialog, with the extension of the chosen filter ("Spreadsheet (*.xlsx)") added
    // unless it ends in one that a filter of the dialog names: "2024.05.01-10.00.00-RR" or "Smith J.R" ends in
    // none. Of several filters joined by ";;", the first stands for an empty `selectedFilter`.
    static QString withFilterSuffix(const QString& path, const QString& filter,
                                    const QString& selectedFilter = QString());
    static bool acceptableFileName(QString name);
    // Refuses the root, the home folder and the folders above it, judged on the resolved path; a
    // symbolic link given as the folder is removed, never what it points to. True only when the
    // folder was removed and, unless removeFolder, made again empty.
    static bool clearFolder(QString folder, bool removeFolder);
};
