/*
 * Checks how a session gets a runtime folder and how a sound server is looked for. The cases steer
 * the code through three environment variables, which belong to the whole process, so init saves
 * them before each row and cleanup puts them back afterwards, also when a check has failed. The
 * folder test prepares what already lies at the expected path, asks for the folder, then looks at
 * the answer, the environment and the mode. The sound server test offers one way to a server at a
 * time.
 */
#include "core/runtimefolder.h"
#include "core/soundserver.h"
#include "skips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// What a session without a desktop's environment (a container, CI, a bare Xvfb) lacks, which Qt would report on
// stderr: the runtime folder, and a sound server for Qt Multimedia's audio.
class TestSessionEnvironment : public QObject
{
    Q_OBJECT

    QByteArray m_runtime;
    QByteArray m_path;
    QByteArray m_pulse;

    // lstat looks at the entry itself, so a link is not followed to its target. The mask drops the
    // file type and keeps the permission bits; -1 stands for an entry that cannot be read.
    static int mode(const QString& path)
    {
        struct stat info;
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }
    // The filter also lists entries that are neither files nor folders. The path comes back when
    // exactly one entry matches; none and several both give an empty string.
    static QString ownFolderIn(const QString& temporary)
    {
        const QDir dir(temporary);
        const QStringList made = dir.entryList({QStringLiteral("runtime-*")}, QDir::AllEntries | QDir::System);
        return made.size() == 1 ? dir.filePath(made.first()) : QString();
    }

private slots:
    void init()
    {
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        m_path = qgetenv("PATH");
        m_pulse = qgetenv("PULSE_SERVER");
    }
    void cleanup()
    {
        auto restore = [](const char* name, const QByteArray& value) {
            // A null value marks a variable that was not set and has to be removed again; putting
            // an empty string would leave it set.
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        restore("XDG_RUNTIME_DIR", m_runtime);
        restore("PATH", m_path);
        restore("PULSE_SERVER", m_pulse);
    }

    // The folder Qt itself falls back to, made or taken quietly: the user's own, mode 0700.
    void aRuntimeFolderIsProvided_data()
    {
        QTest::addColumn<QString>("there");
        QTest::addColumn<bool>("provided");
        QTest::newRow("none yet") << "" << true;
        QTest::newRow("the user's, open to others") << "folder 0755" << true;
        QTest::newRow("the user's, as it should be") << "folder 0700" << true;
        QTest::newRow("a file") << "file" << false;
        QTest::newRow("a link to a folder") << "link" << false;
    }
    void aRuntimeFolderIsProvided()
    {
        QFETCH(QString, there);
        QFETCH(bool, provided);
        QTemporaryDir temporary;
        const passwd* user = getpwuid(geteuid());
        QVERIFY(user);
        // The name is copied at once, since getpwuid returns storage that a later call may
        // overwrite.
        const QString folder = temporary.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(user->pw_name));
        qunsetenv("XDG_RUNTIME_DIR");
        if (there.startsWith(QLatin1String("folder"))) {
            QVERIFY(QDir().mkpath(folder));
            // The mode is set explicitly because the one mkpath gives depends on the process's
            // umask.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), there.endsWith(QLatin1String("0755")) ? 0755 : 0700) == 0);
        } else if (there == QLatin1String("file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (there == QLatin1String("link")) {
            // The link leads to a real folder, so code that followed it would find nothing wrong;
            // the expected answer is still a refusal.
            QVERIFY(QDir().mkpath(temporary.filePath(QStringLiteral("elsewhere"))));
            QVERIFY(QFile::link(temporary.filePath(QStringLiteral("elsewhere")), folder));
        }
        const QString answer = RuntimeFolder::provide(temporary.path());
        if (provided) {
            QCOMPARE(answer, folder);
            QCOMPARE(qEnvironmentVariable("XDG_RUNTIME_DIR"), folder);
            // Holds for the row that starts at 0755 too, so an existing folder is narrowed to its
            // owner.
            QCOMPARE(mode(folder), 0700);
        } else {
            QVERIFY(answer.isEmpty());
            QVERIFY(!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
        }
    }

    // A runtime folder the session sets is the session's: nothing is made.
    void aGivenRuntimeFolderIsKept()
    {
        QTemporaryDir temporary;
        qputenv("XDG_RUNTIME_DIR", "/run/user/4242");
        QCOMPARE(RuntimeFolder::provide(temporary.path()), QStringLiteral("/run/user/4242"));
        QCOMPARE(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/4242"));
        QVERIFY(ownFolderIn(temporary.path()).isEmpty());
    }

    // A sound server is reached by the name given, the user's socket or a daemon the library may start; where
    // none of them is, Qt Multimedia's audio is not asked.
    void aSoundServerIsLookedFor()
    {
        // These sockets do not depend on the environment, so the checks for no server could not
        // hold here.
        if (QFileInfo::exists(QStringLiteral("/run/pulse/native")) || QFileInfo::exists(QStringLiteral("/var/run/pulse/native")))
            SIGMORA_SKIP_HERE("this machine runs a system-wide sound server");
        QTemporaryDir runtime;
        QTemporaryDir bin;
        qunsetenv("PULSE_SERVER");
        // Two empty folders hide the user's own socket and an installed daemon from the search.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qputenv("PATH", QFile::encodeName(bin.path()));
        QVERIFY(!SoundServer::reachable());

        // The test starts nothing at this address: a server named in the variable counts as
        // reachable by the name alone.
        qputenv("PULSE_SERVER", "tcp:localhost:4713");
        QVERIFY(SoundServer::reachable());
        qunsetenv("PULSE_SERVER");

        QVERIFY(QDir().mkpath(runtime.filePath(QStringLiteral("pulse"))));
        {
            // The socket lives as long as this block; closing the server removes it, and the check
            // after the block must find none again.
            QLocalServer socket;
            QVERIFY(socket.listen(runtime.filePath(QStringLiteral("pulse/native"))));
            QVERIFY(SoundServer::reachable());
        }
        QVERIFY(!SoundServer::reachable());

        QFile daemon(bin.filePath(QStringLiteral("pulseaudio")));
        QVERIFY(daemon.open(QIODevice::WriteOnly));
        // The script does nothing. An executable file of this name on PATH is enough for a daemon
        // that could be started.
        daemon.write("#!/bin/sh\n");
        daemon.close();
        QVERIFY(daemon.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(SoundServer::reachable());
    }
};

QTEST_GUILESS_MAIN(TestSessionEnvironment)
#include "tst_sessionenvironment.moc"
