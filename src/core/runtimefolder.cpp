/*
 * Settles XDG_RUNTIME_DIR for the process: a value already there wins, else a folder named after
 * the effective user is made, checked and only then exported.
 */
#include "core/runtimefolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cerrno>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString RuntimeFolder::provide(const QString& temporaryFolder)
{
    const QString given = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!given.isEmpty())
        return given;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const uid_t uid = geteuid();
    const passwd* user = getpwuid(uid);
    const QString name = user && user->pw_name ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
    const QString folder = QDir(temporaryFolder).absoluteFilePath(QStringLiteral("runtime-") + name);
    const QByteArray path = QFile::encodeName(folder);
    // A folder left from an earlier start is no failure; the checks below decide whether it is
    // taken.
    if (::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return QString();
    // Only a real folder of this user's own; another's, or a link, is left for Qt to refuse.
    struct stat info;
    // lstat looks at the entry itself, so a link fails S_ISDIR even when it points to a folder.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid)
        return QString();
    // The mask includes the setuid, setgid and sticky bits.
    if ((info.st_mode & 07777) != S_IRWXU && ::chmod(path.constData(), S_IRWXU) != 0)
        return QString();
    qputenv("XDG_RUNTIME_DIR", path);
    return folder;
#else
    Q_UNUSED(temporaryFolder)
    return QString();
#endif
}
