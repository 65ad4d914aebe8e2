#include "core/fileutilities.h"

#include "core/corelog.h"
#include "core/globalconsole.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <system_error>

namespace {
// The root, the home folder and every folder above it: clearing any of them loses the user's files.
bool isProtectedFolder(const QString& canonical)
{
    if (QDir(canonical).isRoot())
        return true;
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    if (home.isEmpty())
        return false;
    return home == canonical || home.startsWith(canonical.endsWith('/') ? canonical : canonical + '/');
}

// Recreates the link at source as target. A relative link that stays inside the source folder is
// kept relative, so it still points into the copy; any other link keeps pointing where it did.
void copyLink(const QString& source, const QString& target, const QString& sourceFolder)
{
    std::error_code error;
    std::filesystem::path text = std::filesystem::read_symlink(QFile::encodeName(source).toStdString(), error);
    if (!error && text.is_relative()) {
        const QString written = QFile::decodeName(QByteArray::fromStdString(text.string()));
        const QString resolved = QDir::cleanPath(QFileInfo(source).absolutePath() + '/' + written);
        const QString folder = QDir::cleanPath(QDir(sourceFolder).absolutePath());
        if (resolved != folder && !resolved.startsWith(folder + '/'))
            text = QFile::encodeName(resolved).toStdString();
    }
    if (!error && !QFileInfo(target).exists() && !QFileInfo(target).isSymLink())
        std::filesystem::create_symlink(text, QFile::encodeName(target).toStdString(), error);
    if (error)
        qCDebug(lcCore) << "Link not copied:" << QFileInfo(source).fileName() << QString::fromStdString(error.message());
}

// The folder's absolute path without a trailing "/" (the root becomes empty, so base + "/" + name stays right).
QString absoluteBase(const QString& folder)
{
    QString base = QDir(folder).absolutePath();
    while (base.endsWith('/'))
        base.chop(1);
    return base;
}
}

QString FileUtilities::base64_encode(QString text)
{
    return base64_encode(text.toUtf8());
}

QString FileUtilities::base64_encode(QByteArray bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray FileUtilities::base64_decode(const QByteArray& base64)
{
    return QByteArray::fromBase64(base64);
}

QString FileUtilities::base64_decode(QString base64)
{
    return QString::fromUtf8(base64_decode_as_bytes(base64));
}

QString FileUtilities::base64_decodeFromPercentEncoding(QString text)
{
    text.replace(QLatin1String("%2B"), QLatin1String("+"));
    text.replace(QLatin1String("%3D"), QLatin1String("="));
    text.replace(QLatin1String("%2F"), QLatin1String("/"));
    text.replace(QLatin1String("%2C"), QLatin1String(","));
    return base64_decode(text);
}

QString FileUtilities::base64_decodeFromPercentEncoding(QByteArray bytes)
{
    return base64_decodeFromPercentEncoding(QString::fromUtf8(bytes));
}

QByteArray FileUtilities::base64_decode_as_bytes(QString base64)
{
    return QByteArray::fromBase64(base64.toUtf8());
}

QString FileUtilities::FolderSlash(QString path)
{
    if (path.isEmpty())
        return path;
    path.replace('\\', '/');
    path.replace(QLatin1String("//"), QLatin1String("/"));
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

// makeFolder for a caller with nothing to tell the user of its own: the reason goes to the console.
bool FileUtilities::createIfNotExists(QString folder)
{
    const QString why = makeFolder(QDir(folder).absolutePath());
    if (why.isEmpty())
        return true;
    GlobalConsole::writeItem(why.at(0).toUpper() + why.mid(1));
    return false;
}

QString FileUtilities::makeFolder(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
    if (!error)
        return QString();
    return QCoreApplication::translate("Generic", "the folder %1 could not be made: %2")
        .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(error.message().c_str()));
}

void FileUtilities::CopyFolderStructure(QString source, QString destination, bool withFiles)
{
    source = FolderSlash(source);
    destination = FolderSlash(destination);
    createIfNotExists(destination);
    // An empty source would mean the current directory; it is treated as missing.
    if (source.isEmpty() || !QDir(source).exists())
        return;

    // A link inside the source is copied as a link: copying through it would pull in whatever
    // it points to, possibly far outside the source.
    const QStringList subfolders = GetSubfolders(source, false, true);
    for (const QString& sub : subfolders) {
        const QString relative = sub.chopped(1);
        if (QFileInfo(source + relative).isSymLink())
            copyLink(source + relative, destination + relative, source);
        else
            createIfNotExists(destination + sub);
    }
    if (!withFiles)
        return;

    const QString base = absoluteBase(source);
    const QStringList entries = getFilesOfType(source, QString(), true, true);
    for (const QString& entry : entries) {
        const QFileInfo info(entry);
        const QString target = destination + entry.mid(base.size() + 1);
        if (info.isSymLink()) {
            if (!info.isDir())
                copyLink(entry, target, source);
            continue;
        }
        if (info.isDir())
            continue;
        // QFile::copy never overwrites: an existing target stays as it is.
        QFile::copy(entry, target);
    }
}

QStringList FileUtilities::GetSubfolders(QString folder, bool fullPaths, bool recursive)
{
    folder = FolderSlash(folder);
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList result;
    const QStringList names = dir.entryList(QDir::Dirs, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (name.startsWith('.'))
            continue;
        const QString prefix = fullPaths ? folder + name + "/" : name + "/";
        result << prefix;
        // A linked folder is listed but not entered: a link back to a parent would never end.
        if (recursive && !QFileInfo(folder + name).isSymLink()) {
            const QStringList children = GetSubfolders(folder + name, false, true);
            for (const QString& child : children)
                result << prefix + child;
        }
    }
    return result;
}

QStringList FileUtilities::getFilesOfTypes(QString folder, QStringList types, bool recursive, bool fullPaths)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    const QString base = absoluteBase(folder);

    static const QRegularExpression typeCleanup(QStringLiteral("[*.]+"));
    QStringList patterns;
    for (QString type : types) {
        type.remove(typeCleanup);
        if (!type.isEmpty())
            patterns << "*." + type;
    }

    QStringList result;
    dir.setNameFilters(patterns);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        result << (fullPaths ? base + "/" + name : name);

    if (recursive) {
        const QStringList subfolders = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                              QDir::Name | QDir::IgnoreCase);
        for (const QString& sub : subfolders) {
            const QString prefix = fullPaths ? base + "/" + sub + "/" : sub + "/";
            const QStringList inner = getFilesOfTypes(base + "/" + sub, types, true, false);
            for (const QString& entry : inner)
                result << prefix + entry;
        }
    }
    return result;
}

QStringList FileUtilities::getFilesOfType(QString folder, QString type, bool recursive, bool fullPaths)
{
    return getFilesOfTypes(folder, { type }, recursive, fullPaths);
}

QString FileUtilities::filename(QString path, bool withSuffix)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString suffix = info.suffix();
    if (withSuffix || suffix.isEmpty())
        return name;
    return name.chopped(suffix.size() + 1);
}

QString FileUtilities::filetype(QString path)
{
    return QFileInfo(path).suffix();
}

qint64 FileUtilities::filesize(QString path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

qint64 FileUtilities::dirsize(QString folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    qint64 total = 0;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().isEmpty())
            continue;
        total += entry.isDir() ? dirsize(folder + "/" + entry.fileName()) : entry.size();
    }
    return total;
}

QString FileUtilities::filesizeNice(QString path)
{
    if (!QFileInfo::exists(path))
        return QString();
    return filesizeNice(filesize(path), 2);
}

QString FileUtilities::filesizeNice(qint64 size, int decimals)
{
    static const char* const units[] = { QT_TRANSLATE_NOOP("Filesize", "B"), QT_TRANSLATE_NOOP("Filesize", "KB"),
                                         QT_TRANSLATE_NOOP("Filesize", "MB"), QT_TRANSLATE_NOOP("Filesize", "GB"),
                                         QT_TRANSLATE_NOOP("Filesize", "TB") };
    if (size <= 1024)
        return QString::number(size) + " " + QCoreApplication::translate("Filesize", units[0]);
    double value = double(size);
    int unit = 0;
    // Past terabytes the value simply grows: there is no larger unit.
    while (value > 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', decimals) + " " + QCoreApplication::translate("Filesize", units[unit]);
}

bool FileUtilities::removeFile(QString path)
{
    const QFileInfo info(path);
    // A link is removed itself; its target, file or folder, is never touched through it.
    if (info.isSymLink()) {
        QFile link(path);
        if (!link.remove()) {
            qCDebug(lcCore) << "REMOVE BAD" << QFileInfo(path).fileName() << link.errorString();
            return false;
        }
        return true;
    }
    // Only files: changing a folder's permissions to read-write would lock its contents away.
    if (!info.isFile())
        return false;
    QFile file(path);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (!file.remove()) {
        qCDebug(lcCore) << "REMOVE BAD" << QFileInfo(path).fileName() << file.errorString();
        return false;
    }
    return true;
}

QString FileUtilities::replaceFileSuffix(QString path, QString newSuffix)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return QString();
    return path.chopped(suffix.size()) + newSuffix;
}

namespace {
// The extensions a filter names: "Name (*.a *.b)" or a bare "*.a"; "*" and "*.*" name none.
QStringList filterExtensions(const QString& filter)
{
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    const QString patterns = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    static const QRegularExpression plain(QStringLiteral("^\\*\\.([A-Za-z0-9_]+)$"));
    QStringList extensions;
    for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = plain.match(pattern);
        if (m.hasMatch())
            extensions.append(m.captured(1));
    }
    return extensions;
}
} // namespace

QString FileUtilities::withFilterSuffix(const QString& path, const QString& filter, const QString& selectedFilter)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    QString chosen = selectedFilter.trimmed();
    if (chosen.isEmpty())
        chosen = filter.section(QStringLiteral(";;"), 0, 0).trimmed();
    const QStringList offered = filterExtensions(chosen);
    if (offered.isEmpty())
        return path;
    // Only an extension the dialog offers ends a name: "Smith J.R", "run.v2" or "ECG 12.5mm" is a name with a
    // dot in it, which would otherwise be written without an extension and then hidden by the dialog's filter.
    QStringList named = offered;
    for (const QString& one : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
        named += filterExtensions(one.trimmed());
    const QString name = QFileInfo(path).fileName();
    for (const QString& extension : std::as_const(named)) {
        if (name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
            return path;
    }
    QString base = path;
    while (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    return base + QLatin1Char('.') + offered.first();
}

bool FileUtilities::acceptableFileName(QString name)
{
    static const QRegularExpression refused(QStringLiteral("[/\\\\:*?<>\"]"));
    return !name.contains(refused);
}

bool FileUtilities::clearFolder(QString folder, bool removeFolder)
{
    // An empty path is the current directory: never a folder to clear.
    if (folder.trimmed().isEmpty())
        return false;
    QString path = folder;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const QFileInfo given(path);
    // A link given as the folder: the link goes, what it points to stays as it is.
    if (given.isSymLink()) {
        if (!QFile::remove(path))
            return false;
        return removeFolder || createIfNotExists(path);
    }
    // Decide on the resolved path, so that "/.", "/tmp/.." or "///" are seen for what they are,
    // and remove that one: a relative path through a folder that goes would stop resolving.
    const QString canonical = given.canonicalFilePath();
    if (canonical.isEmpty() || !given.isDir() || isProtectedFolder(canonical))
        return false;
    if (!QDir(canonical).removeRecursively())
        return false;
    return removeFolder || createIfNotExists(canonical);
}

bool FileUtilities::commitWhole(QSaveFile& file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
