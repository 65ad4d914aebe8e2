#pragma once

// A program a test runs beside the code it tests (a client, a probe), spoken to through pipes. It is started by
// posix_spawn: QProcess starts its child the way vfork does, inside the test's own memory, where ThreadSanitizer
// takes what the child does there for the test's own doings and reports races between threads that are none.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

class ChildProcess
{
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        kill();
        for (int* fd : {&m_in, &m_out, &m_err})
            closeFd(*fd);
    }

    // The program is looked up in PATH like a shell does.
    bool start(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        // a child that is gone before it read all its input does not end the test, as with QProcess
        ::signal(SIGPIPE, SIG_IGN);
        int in[2];
        int out[2];
        int err[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        ::posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<QByteArray> words{program.toLocal8Bit()};
        for (const QString& argument : arguments)
            words.push_back(argument.toLocal8Bit());
        std::vector<QByteArray> variables;
        for (const QString& variable : environment.toStringList())
            variables.push_back(variable.toLocal8Bit());
        const int spawned = ::posix_spawnp(&m_pid, words.front().constData(), &actions, nullptr, pointers(words).data(),
                                           pointers(variables).data());
        ::posix_spawn_file_actions_destroy(&actions);
        for (int fd : {in[0], out[1], err[1]})
            ::close(fd);
        m_in = in[1];
        m_out = out[0];
        m_err = err[0];
        for (int fd : {m_in, m_out, m_err})
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
        // the pipes are served by the caller's event loop as it runs, as QProcess serves its own
        m_writable = std::make_unique<QSocketNotifier>(m_in, QSocketNotifier::Write);
        m_writable->setEnabled(false);
        QObject::connect(m_writable.get(), &QSocketNotifier::activated, m_writable.get(), [this] { pump(); });
        for (int fd : {m_out, m_err}) {
            m_readable.push_back(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read));
            QObject::connect(m_readable.back().get(), &QSocketNotifier::activated, m_readable.back().get(), [this] { pump(); });
        }
        if (spawned != 0) {
            m_pid = -1;
            return false;
        }
        return true;
    }

    // Written as the program reads it, while the caller's loop goes on.
    void write(const QByteArray& bytes)
    {
        m_toWrite += bytes;
        pump();
    }
    void closeWriteChannel()
    {
        m_closeWhenWritten = true;
        pump();
    }

    // Whether it still runs; what it wrote so far is taken in on the way.
    bool running()
    {
        pump();
        int status = 0;
        if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pump();
        }
        return m_pid > 0;
    }
    // Waits for its end, or for the time; its output is taken in meanwhile so that it never waits on a full pipe.
    bool waitForFinished(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (running()) {
            if (deadline.hasExpired())
                return false;
            pollfd fds[3] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}, {m_toWrite.isEmpty() ? -1 : m_in, POLLOUT, 0}};
            // its end closes its pipes; a short wait covers one that it handed to a child of its own
            ::poll(fds, 3, int(qBound(qint64(0), qint64(deadline.remainingTime()), qint64(50))));
        }
        return true;
    }
    // Waits for its end, or for the time, while the caller's event loop goes on serving it (a server in the
    // test that the program talks to). It sleeps until an event comes: its end is one, through a pidfd.
    bool waitServing(int timeoutMs)
    {
        if (!running())
            return true;
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        const int ended = int(::syscall(SYS_pidfd_open, m_pid, 0));
        std::unique_ptr<QSocketNotifier> endNotifier;
        // without a pidfd it looks again now and then
        QTimer look;
        if (ended >= 0) {
            endNotifier = std::make_unique<QSocketNotifier>(ended, QSocketNotifier::Read);
            QObject::connect(endNotifier.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        } else {
            QObject::connect(&look, &QTimer::timeout, &loop, &QEventLoop::quit);
            look.start(10);
        }
        while (running() && deadline.isActive())
            loop.exec();
        endNotifier.reset();
        if (ended >= 0)
            ::close(ended);
        return !running();
    }
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    int exitCode() const { return m_exitCode; }
    QByteArray readAllStandardOutput()
    {
        pump();
        return std::exchange(m_stdout, QByteArray());
    }
    QByteArray readAllStandardError()
    {
        pump();
        return std::exchange(m_stderr, QByteArray());
    }

private:
    static std::vector<char*> pointers(std::vector<QByteArray>& words)
    {
        std::vector<char*> list;
        for (QByteArray& word : words)
            list.push_back(word.data());
        list.push_back(nullptr);
        return list;
    }
    void closeFd(int& fd)
    {
        if (fd < 0)
            return;
        // kept, switched off, until the end: this may run inside a notifier's own signal
        if (m_writable && m_writable->socket() == fd)
            m_writable->setEnabled(false);
        for (auto& notifier : m_readable)
            if (notifier->socket() == fd)
                notifier->setEnabled(false);
        ::close(fd);
        fd = -1;
    }
    void pump()
    {
        while (m_in >= 0 && !m_toWrite.isEmpty()) {
            const ssize_t written = ::write(m_in, m_toWrite.constData(), size_t(m_toWrite.size()));
            if (written <= 0) {
                if (written < 0 && errno != EAGAIN && errno != EINTR)
                    m_toWrite.clear();
                break;
            }
            m_toWrite.remove(0, written);
        }
        if (m_closeWhenWritten && m_toWrite.isEmpty())
            closeFd(m_in);
        if (m_writable && m_in >= 0)
            m_writable->setEnabled(!m_toWrite.isEmpty());
        for (auto [fd, into] : {std::pair{&m_out, &m_stdout}, std::pair{&m_err, &m_stderr}}) {
            char buffer[65536];
            ssize_t got = 0;
            while (*fd >= 0 && (got = ::read(*fd, buffer, sizeof buffer)) > 0)
                into->append(buffer, got);
            if (got == 0)
                closeFd(*fd);
        }
    }

    std::unique_ptr<QSocketNotifier> m_writable;
    std::vector<std::unique_ptr<QSocketNotifier>> m_readable;
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    int m_exitCode = -1;
    bool m_closeWhenWritten = false;
    QByteArray m_toWrite;
    QByteArray m_stdout;
    QByteArray m_stderr;
};
