#pragma once

#include "core/clock.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Takes the files of a recording to the disk: a thread of its own syncs every file given to it that was
// written since its last pass, a pass a second on the clock, so that a power cut costs at most about the
// last second written; a kill costs nothing, since the kernel keeps what was written. A file's folder is
// synced once too, so that a new file is still found. The writers never wait for the disk.
class FileSync
{
public:
    // What takes a descriptor to the disk (fdatasync); 0 or -1 with errno. Tests count the calls.
    using SyncCall = std::function<int(int fd)>;

    class Entry;
    using Handle = std::shared_ptr<Entry>;

    explicit FileSync(Clock* clock = Clock::system(), SyncCall call = {});
    ~FileSync();
    FileSync(const FileSync&) = delete;
    FileSync& operator=(const FileSync&) = delete;

    // The one the studio's writers use.
    static FileSync* instance();

    // Syncs path's file from the next pass on, through a copy of fd: the caller may close its own at any time.
    // Null when the descriptor cannot be copied.
    Handle add(int fd, const QString& path);
    // The file has bytes the disk may not have; cheap, for every write.
    static void written(const Handle& file);
    // Zero, or the error of the last sync that failed, which the writer takes as a failed write.
    static int error(const Handle& file);
    // The file goes from the passes; with sync, it is synced once more first, on the caller's thread, for a
    // close that must know it is on the disk before it removes what stands in for it. False when that sync
    // failed.
    bool finish(const Handle& file, bool sync);

    // Passes made so far; a test that steps the clock wakes the thread and waits for the next one.
    qint64 passes() const;
    void wake();
    bool waitForPass(qint64 after, int timeoutMs);

    static constexpr qint64 PeriodMs = 1000;

private:
    void run();
    void pass(std::unique_lock<std::mutex>& lock);
    int syncFd(int fd) const;
    void syncFolder(Entry& file) const;

    Clock* m_clock;
    SyncCall m_call;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_passed;
    std::vector<Handle> m_files;
    std::thread m_thread;
    qint64 m_passes = 0;
    qint64 m_due = 0;
    bool m_stop = false;
};
