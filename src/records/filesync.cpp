/*
 * Syncs open files from one worker thread, which the first successful add starts. Writers only
 * raise an atomic dirty flag; a pass clears it, syncs the file and leaves a failing errno in the
 * entry for the writer to poll. One mutex guards the list, the due time, the pass count and the
 * stop flag, and passes release it while they wait for the disk.
 */
#include "records/filesync.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <unistd.h>

// Shared by the writer's handle and the list a pass copies, so the descriptor stays open until
// both let go, even when finish runs during a pass.
class FileSync::Entry
{
public:
    Entry(int fd, QString folder)
        : fd(fd)
        , folder(std::move(folder))
    {
    }
    ~Entry() { ::close(fd); }

    const int fd;
    const QString folder;
    // Starts true so that bytes written before add reach the disk in the first pass.
    std::atomic<bool> dirty{true};
    std::atomic<bool> folderSynced{false};
    std::atomic<int> error{0};
};

FileSync::FileSync(Clock* clock, SyncCall call)
    : m_clock(clock ? clock : Clock::system())
    , m_call(std::move(call))
{
}

FileSync::~FileSync()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

FileSync* FileSync::instance()
{
    static FileSync sync;
    return &sync;
}

FileSync::Handle FileSync::add(int fd, const QString& path)
{
    const int copy = fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return {};
    auto file = std::make_shared<Entry>(copy, QFileInfo(path).absolutePath());
    std::lock_guard lock(m_mutex);
    // The due time is stale after an idle stretch; the first file starts a new full period.
    if (m_files.empty())
        m_due = m_clock->monotonicMs() + PeriodMs;
    m_files.push_back(file);
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_all();
    return file;
}

void FileSync::written(const Handle& file)
{
    if (file)
        file->dirty.store(true, std::memory_order_relaxed);
}

int FileSync::error(const Handle& file)
{
    return file ? file->error.load(std::memory_order_relaxed) : 0;
}

bool FileSync::finish(const Handle& file, bool sync)
{
    if (!file)
        return true;
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_files, file);
    }
    if (!sync)
        return true;
    syncFolder(*file);
    file->dirty.store(false);
    if (syncFd(file->fd) != 0) {
        file->error.store(errno);
        return false;
    }
    return true;
}

qint64 FileSync::passes() const
{
    std::lock_guard lock(m_mutex);
    return m_passes;
}

void FileSync::wake()
{
    m_wake.notify_all();
}

bool FileSync::waitForPass(qint64 after, int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_passed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_passes > after; });
}

int FileSync::syncFd(int fd) const
{
    for (;;) {
        const int result = m_call ? m_call(fd) : ::fdatasync(fd);
        if (result == 0 || errno != EINTR)
            return result;
    }
}

void FileSync::syncFolder(Entry& file) const
{
    // Whichever of a pass or finish comes first does the folder; later calls return here.
    if (file.folderSynced.exchange(true))
        return;
    const int dir = ::open(QFile::encodeName(file.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        syncFd(dir);
        ::close(dir);
    }
}

void FileSync::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_files.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const qint64 now = m_clock->monotonicMs();
        if (now < m_due) {
            // Any wake leads back to the checks above, so an early one only recomputes the wait.
            m_wake.wait_for(lock, std::chrono::milliseconds(m_due - now));
            continue;
        }
        // Counted from now, so a late pass is not followed by a burst of catch-up passes.
        m_due = now + PeriodMs;
        pass(lock);
    }
}

void FileSync::pass(std::unique_lock<std::mutex>& lock)
{
    // the disk is waited for without the lock: the writers' own calls never wait for a pass
    const std::vector<Handle> files = m_files;
    lock.unlock();
    for (const Handle& file : files) {
        syncFolder(*file);
        // The flag falls before the sync: a write that arrives during it raises the flag again and
        // is taken by the next pass.
        if (file->dirty.exchange(false) && syncFd(file->fd) != 0)
            file->error.store(errno);
    }
    lock.lock();
    ++m_passes;
    m_passed.notify_all();
}
