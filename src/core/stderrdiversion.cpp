/*
 * Points the process's stderr at a temporary file in the constructor; the destructor puts the real
 * one back, reads the file and sorts its lines between log and stderr. A lock without a held file
 * means the setup failed, and then only the mutex is released.
 */
#include "core/stderrdiversion.h"

#include <QRecursiveMutex>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

// The descriptor is the process's: two diversions at once would restore each other's.
QRecursiveMutex& diversionMutex()
{
    // Recursive, so a diversion nested in another on the same thread still gets the lock.
    static QRecursiveMutex mutex;
    return mutex;
}

} // namespace

StderrDiversion::StderrDiversion(const QLoggingCategory& category, QList<QByteArray> prefixes)
    : m_category(category)
    , m_prefixes(std::move(prefixes))
{
#if defined(Q_OS_UNIX)
    // Another thread's diversion (a network player opening its stream) is not waited for: this one lets its lines
    // through instead.
    if (!diversionMutex().tryLock())
        return;
    m_locked = true;
    // Text still buffered belongs to the real stderr and must leave before the switch.
    std::fflush(stderr);
    m_held = std::tmpfile();
    if (!m_held)
        return;
    m_saved = ::dup(STDERR_FILENO);
    if (m_saved < 0 || ::dup2(::fileno(m_held), STDERR_FILENO) < 0) {
        if (m_saved >= 0)
            ::close(m_saved);
        m_saved = -1;
        std::fclose(m_held);
        // The null file tells the destructor that nothing was diverted.
        m_held = nullptr;
    }
#endif
}

StderrDiversion::~StderrDiversion()
{
#if defined(Q_OS_UNIX)
    if (!m_held) {
        if (m_locked)
            diversionMutex().unlock();
        return;
    }
    // Flushed before the switch back, so buffered text still lands in the file.
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    std::rewind(m_held);
    QByteArray text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), m_held)) > 0;)
        text.append(buffer, qsizetype(got));
    std::fclose(m_held);
    QByteArray kept;
    QList<QByteArray> lines = text.split('\n');
    // Splitting "a\n" gives "a" and an empty piece, which is no line of its own.
    if (text.isEmpty() || text.endsWith('\n'))
        lines.removeLast();
    for (const QByteArray& line : std::as_const(lines)) {
        bool diverted = false;
        for (const QByteArray& prefix : std::as_const(m_prefixes))
            diverted = diverted || line.startsWith(prefix);
        if (diverted)
            qCDebug(m_category).noquote() << QString::fromLocal8Bit(line);
        else
            kept += line + '\n';
    }
    // write may take only part of the text, so the rest is offered again until it is out or fails.
    for (qsizetype at = 0; at < kept.size();) {
        const ssize_t written = ::write(STDERR_FILENO, kept.constData() + at, size_t(kept.size() - at));
        if (written <= 0)
            break;
        at += written;
    }
    // Released last, so that another thread's diversion cannot catch the lines being given back.
    diversionMutex().unlock();
#endif
}

QList<QByteArray> StderrDiversion::mediaProbeLines()
{
    return {QByteArrayLiteral("Failed to open VDPAU backend")};
}
