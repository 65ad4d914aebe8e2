/*
 * Looks for signs of a sound server one after another without connecting to it, so true means that
 * one may answer, not that it will.
 */
#include "core/soundserver.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

bool SoundServer::reachable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Being set is enough; the server it names is not tried.
    if (qEnvironmentVariableIsSet("PULSE_SERVER"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/pulse/native")))
        return true;
    for (const char* system : {"/run/pulse/native", "/var/run/pulse/native"}) {
        if (QFileInfo::exists(QString::fromLatin1(system)))
            return true;
    }
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
#else
    return true;
#endif
}
