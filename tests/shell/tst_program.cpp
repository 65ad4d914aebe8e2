#include "fixtures.h"
#include "leadsrecord.h"
#include "shell/tabidlist.h"
#include "skips.h"
#include "studio/sigmoramodel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <unistd.h>

// The studio program itself, started as a user starts it: its command line, a busy port, no
// display, and a session that comes back after the program was told to end.
class TestProgram : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir home;

    QProcessEnvironment environment(bool display = true) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("share")));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (display)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        else
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }
    QString appFolder() const { return home.filePath(QStringLiteral("share/sigmora/")); }
    void writeSettings(const QString& body)
    {
        QDir().mkpath(appFolder());
        QFile file(appFolder() + QStringLiteral("Settings.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<?xml version=\"1.0\"?>\n<SigmoraSettings>\n" + body.toUtf8() + "\n</SigmoraSettings>\n");
    }
    QString settingsText() const
    {
        QFile file(appFolder() + QStringLiteral("Settings.xml"));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
    struct Run
    {
        int code = -1;
        QString out;
        QString err;
    };
    // Descriptors of the ports the running test picked, let go after it.
    QList<int> heldPorts;
    // Binds the loopback port here, where no socket shares it, then lets a listener that shares addresses (the
    // studio's server) take it over: a bound socket that does not listen keeps every other program from binding
    // the port, a pick of another test that finds it bound among them. -1 when the port is taken, -2 when this
    // machine lacks the address (the IPv6 loopback may be missing; the studio does without it too).
    static int holdPort(bool ipv6, int port)
    {
        const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        int bound = -1;
        if (ipv6) {
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_port = htons(quint16(port));
            address.sin6_addr = in6addr_loopback;
            bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        } else {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(quint16(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
        if (bound != 0) {
            const int error = errno;
            ::close(fd);
            return error == EADDRNOTAVAIL ? -2 : -1;
        }
        const int share = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &share, sizeof share);
        return fd;
    }
    // A WebSocket port and its HTTP twin (a thousand above), both held until the test ends (holdPort), inside the
    // settings' range and below the ports the system hands out for port 0, which the test programs running beside
    // this one take for their own servers.
    int freePortPair()
    {
        int handedOut = 32768;
        QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
        if (range.open(QIODevice::ReadOnly))
            handedOut = range.readAll().simplified().split(' ').value(0).toInt();
        const int top = qMin(47151, handedOut - 1001);
        const int bottom = qMax(1024, top - 20000);
        for (int attempt = 0; attempt < 50; ++attempt) {
            const int pick = bottom + int(QRandomGenerator::global()->bounded(qMax(1, top - bottom)));
            QList<int> held;
            bool free = true;
            for (int port : {pick, pick + 1000}) {
                for (bool ipv6 : {false, true}) {
                    const int fd = free ? holdPort(ipv6, port) : -1;
                    free = free && fd != -1;
                    if (fd >= 0)
                        held << fd;
                }
            }
            if (free) {
                heldPorts << held;
                return pick;
            }
            for (int fd : std::as_const(held))
                ::close(fd);
        }
        return 0;
    }
    enum class Listener { None, Ours, Other };
    // Who listens on the loopback port: the process, another one, or nobody. An answer on a port tells only
    // that someone listens there; this tells whose answer it was.
    static Listener listenerOf(qint64 pid, int port)
    {
        QSet<QByteArray> sockets;
        const QByteArray hexPort = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
        for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
            QFile file(QString::fromLatin1(table));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // local address, remote address, state (0A: listening) ... inode
            for (const QByteArray& line : file.readAll().split('\n')) {
                const QList<QByteArray> fields = line.simplified().split(' ');
                if (fields.size() > 9 && fields.at(3) == "0A" && fields.at(1).endsWith(hexPort))
                    sockets.insert("socket:[" + fields.at(9) + ']');
            }
        }
        if (sockets.isEmpty())
            return Listener::None;
        const QString fds = QStringLiteral("/proc/%1/fd/").arg(pid);
        for (const QString& fd : QDir(fds).entryList(QDir::System)) {
            char target[64];
            const ssize_t length = ::readlink(QFile::encodeName(fds + fd).constData(), target, sizeof target);
            if (length > 0 && sockets.contains(QByteArray(target, int(length))))
                return Listener::Ours;
        }
        return Listener::Other;
    }
    // The settings' command server port, in place of the one they name.
    bool setServerPort(const QString& settings, int port)
    {
        static const QRegularExpression named(QStringLiteral("<ServerPort>\\d*</ServerPort>"));
        const QByteArray text =
            QString(settings).replace(named, QStringLiteral("<ServerPort>%1</ServerPort>").arg(port)).toUtf8();
        QFile file(appFolder() + QStringLiteral("Settings.xml"));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    }
    // Asks the running studio's HTTP side for one command and answers its JSON, or nothing.
    static QJsonObject ask(int httpPort, const QString& command)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(httpPort));
        if (!socket.waitForConnected(2000))
            return {};
        socket.write("GET /" + command.toLatin1() + " HTTP/1.0\r\nHost: localhost\r\n\r\n");
        QByteArray reply;
        while (socket.waitForReadyRead(5000))
            reply += socket.readAll();
        const qsizetype body = reply.indexOf("\r\n\r\n");
        return body < 0 ? QJsonObject() : QJsonDocument::fromJson(reply.mid(body + 4)).object();
    }
    // Starts the studio and waits until its own command server answers "version"; the caller ends it. Ports that
    // another program took while the studio was starting end it as busy: it starts again, from the settings it
    // was given, on a fresh pair.
    bool startServed(QProcess& process, const QStringList& arguments, int& port, const QProcessEnvironment& env,
                     QJsonObject* version)
    {
        const QString settings = settingsText();
        for (int attempt = 0; attempt < 5; ++attempt) {
            process.setProcessEnvironment(env);
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(QStringLiteral(SIGMORA_APP), arguments);
            if (!process.waitForStarted())
                return false;
            QDeadlineTimer deadline(60000);
            while (process.state() == QProcess::Running && !deadline.hasExpired()) {
                if (listenerOf(process.processId(), port + 1000) == Listener::Ours) {
                    *version = ask(port + 1000, QStringLiteral("version"));
                    if (!version->isEmpty())
                        return true;
                }
                process.waitForFinished(50);
            }
            if (process.state() == QProcess::Running || process.exitStatus() != QProcess::NormalExit
                || process.exitCode() != SigmoraModel::ServerPortsBusyExitCode)
                return false;
            qWarning("The ports %d and %d were taken while the studio started; it starts again on others", port,
                     port + 1000);
            port = freePortPair();
            if (!port || !setServerPort(settings, port))
                return false;
        }
        return false;
    }
    // Who serves the HTTP port once the studio whose pid the file gives has come up so far: the studio itself, or
    // another program that holds one of its ports; nobody when the session ends first.
    static Listener servedBy(QProcess& session, const QString& pidFile, int port)
    {
        QDeadlineTimer deadline(60000);
        while (session.state() == QProcess::Running && !deadline.hasExpired()) {
            QFile file(pidFile);
            const qint64 pid = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
            if (pid > 0) {
                const Listener http = listenerOf(pid, port + 1000);
                if (http == Listener::Ours || http == Listener::Other)
                    return http;
                if (listenerOf(pid, port) == Listener::Other)
                    return Listener::Other;
            }
            session.waitForFinished(50);
        }
        return Listener::None;
    }
    // An EDF+ of one record holding its annotations and no signal: the ECG page warns about it as it loads.
    static bool writeAnnotationsOnlyRecord(const QString& path)
    {
        auto field = [](const QByteArray& text, int width) { return text.leftJustified(width, ' ', true); };
        QByteArray header = field("0", 8) + field("X X X X", 80) + field("Startdate 01-JAN-2024 X X X", 80)
                            + field("01.01.24", 8) + field("10.00.00", 8) + field("512", 8) + field("EDF+C", 44)
                            + field("1", 8) + field("1", 8) + field("1", 4);
        header += field("EDF Annotations", 16) + field("", 80) + field("", 8) + field("-1", 8) + field("1", 8)
                  + field("-32768", 8) + field("32767", 8) + field("", 80) + field("30", 8) + field("", 32);
        // Two time-stamped annotation lists: the record's start and one mark half a second in.
        const char tal[] = "+0\x14\x14\0+0.5\x14Mark\x14";
        QByteArray record(tal, sizeof tal);
        record = record.leftJustified(60, '\0');
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(header + record) == header.size() + record.size();
    }
    // A session under Xvfb and openbox at the given screen size: the script runs with the studio's path in $STUDIO
    // and ends the session when it ends.
    static void startSession(QProcess& session, const QString& screen, const QProcessEnvironment& env,
                             const QString& script)
    {
        QProcessEnvironment withStudio = env;
        withStudio.insert(QStringLiteral("STUDIO"), QStringLiteral(SIGMORA_APP));
        session.setProcessEnvironment(withStudio);
        session.start(QStringLiteral("xvfb-run"),
                      {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 %1x24").arg(screen),
                       QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & }\nsleep 0.3\n")
                           + script});
    }
    // A studio of this test's home left running, a restarted one say, is killed: no other process is touched.
    void endProcessesOfThisHome() const
    {
        const QByteArray mine = "HOME=" + home.path().toLocal8Bit();
        const QStringList pids = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
        for (const QString& pid : pids) {
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() != QStringLiteral(SIGMORA_APP))
                continue;
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mine))
                ::kill(pid_t(pid.toInt()), SIGKILL);
        }
    }
    static void end(QProcess& process)
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        process.waitForFinished(30000);
    }
    // A script under an X server of its own, in a process group of its own: the server, the window manager and
    // the studio the script started end with it on every path, a failed check or a time-out as well.
    struct XSession
    {
        QProcess process;
        qint64 group = 0;

        XSession(const QProcessEnvironment& env, const QString& script)
        {
            process.setProcessEnvironment(env);
            process.setChildProcessModifier([] { ::setsid(); });
            process.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("-s"),
                                                       QStringLiteral("-screen 0 1280x800x24"), QStringLiteral("sh"),
                                                       QStringLiteral("-c"), script});
            if (process.waitForStarted())
                group = process.processId();
        }
        ~XSession()
        {
            if (group <= 0)
                return;
            ::kill(-pid_t(group), SIGTERM);
            process.waitForFinished(10000);
            ::kill(-pid_t(group), SIGKILL);
        }
    };

    Run run(const QStringList& arguments, bool display = true)
    {
        QProcess process;
        process.setProcessEnvironment(environment(display));
        process.start(QStringLiteral(SIGMORA_APP), arguments);
        Run result;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

private slots:
    // Every path below lies in the home: without it they would name the working folder.
    void initTestCase() { QVERIFY2(home.isValid(), qPrintable(home.errorString())); }
    void cleanup()
    {
        for (int fd : std::as_const(heldPorts))
            ::close(fd);
        heldPorts.clear();
    }

    void helpAndVersion()
    {
        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.code, 0);
        // The program's own name and what it is, not the toolkit's placeholder.
        QVERIFY2(help.out.contains(QStringLiteral("Sigmora, a laboratory studio for biosignals")), qPrintable(help.out));
        QVERIFY(!help.out.contains(QStringLiteral("My Qt Application")));
        QVERIFY(help.out.contains(QStringLiteral("--virtual-devices")));
        QVERIFY(help.out.contains(QStringLiteral("-c, --com <port>")));
        QVERIFY(help.out.contains(QStringLiteral("Serial port name for Grid")));
        const Run version = run({QStringLiteral("--version")});
        QCOMPARE(version.code, 0);
        QVERIFY2(QRegularExpression(QStringLiteral("^sigmora \\d+\\.\\d+\\.\\d+\\s*$")).match(version.out).hasMatch(),
                 qPrintable(version.out));
        // Neither needs a display.
        QCOMPARE(run({QStringLiteral("--version")}, false).code, 0);
        const Run bad = run({QStringLiteral("--no-such-option")});
        QVERIFY(bad.code != 0);
        QVERIFY(bad.err.contains(QStringLiteral("no-such-option")));
    }

    // A home whose settings name no language starts in the system's language, and the settings then say it,
    // so the second start shows the same one.
    void bothStartsShowOneLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("English system") << "en_US.UTF-8" << "en-US" << "en_US";
        QTest::newRow("Russian system") << "ru_RU.UTF-8" << "ru-RU" << "ru_RU";
    }
    void bothStartsShowOneLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        int port = freePortPair();
        if (!port)
            SIGMORA_SKIP_HERE("No free pair of ports for the command server");
        QDir(appFolder()).removeRecursively();
        writeSettings(QStringLiteral("    <ServerPort>%1</ServerPort>\n    <ShowMaximized>false</ShowMaximized>").arg(port));
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
        for (int start = 1; start <= 2; ++start) {
            QProcess process;
            QJsonObject version;
            QVERIFY2(startServed(process, {}, port, env, &version), process.readAll().constData());
            end(process);
            QCOMPARE(version.value(QStringLiteral("locale")).toString(), shown);
            QVERIFY2(settingsText().contains(QStringLiteral("<Language>%1</Language>").arg(stored)),
                     qPrintable(settingsText()));
        }
    }

    // "--virtual-devices" shows the generator's signal on a fresh home and leaves the switch in the settings off.
    void aStartOnTheVirtualDevicesShowsASignal()
    {
        int port = freePortPair();
        if (!port)
            SIGMORA_SKIP_HERE("No free pair of ports for the command server");
        QDir(appFolder()).removeRecursively();
        writeSettings(QStringLiteral("    <ServerPort>%1</ServerPort>\n    <ShowMaximized>false</ShowMaximized>").arg(port));
        QProcess process;
        QJsonObject version;
        QVERIFY(startServed(process, {QStringLiteral("--virtual-devices")}, port, environment(), &version));
        QJsonArray devices;
        for (int i = 0; i < 100 && devices.isEmpty(); ++i) {
            devices = ask(port + 1000, QStringLiteral("listdevices")).value(QStringLiteral("devices")).toArray();
            if (devices.isEmpty())
                process.waitForFinished(100);
        }
        end(process);
        QCOMPARE(devices.size(), 1);
        QVERIFY(devices.at(0).toObject().value(QStringLiteral("frequency")).toDouble() > 0);
        QVERIFY2(settingsText().contains(QStringLiteral("<EnableVirtualDevices>false</EnableVirtualDevices>")),
                 qPrintable(settingsText()));
    }

    // A session on the virtual devices under Xvfb as a user has one in a container: no runtime folder, no sound
    // server, no file manager. The screen is chosen as the camera, a few seconds are recorded, the recording's
    // "Saved to" link is clicked (a message names the folder), and once the desktop has a launcher, clicked again
    // (the launcher gets the folder). Nothing is printed on stderr: neither Qt's runtime-folder and launcher
    // lines, which named the subject's folder, nor the launcher's own, nor Qt Multimedia's about PulseAudio and
    // its codecs, nor Qt's Bluetooth lines or ours. Needs Xvfb and xdotool.
    void aNormalSessionPrintsNothingOnStderr()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            SIGMORA_SKIP_MISSING("xvfb-run or xdotool is missing");
        const QString pidFile = home.filePath(QStringLiteral("studio.pid"));
        const QString bin = home.filePath(QStringLiteral("bin"));
        QDir(bin).removeRecursively();
        QVERIFY(QDir().mkpath(bin));
        const QString errors = home.filePath(QStringLiteral("stderr.txt"));
        const QString display = home.filePath(QStringLiteral("display"));
        const QString opened = home.filePath(QStringLiteral("opened"));
        for (const QString& path : {errors, display, opened})
            QFile::remove(path);
        QProcessEnvironment env = environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("PULSE_SERVER"));
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("STUDIO"), QStringLiteral(SIGMORA_APP));
        env.insert(QStringLiteral("ERRORS"), errors);
        env.insert(QStringLiteral("SHOWN"), display);
        env.insert(QStringLiteral("PIDFILE"), pidFile);
        const QString script = QStringLiteral(
            "command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & }\n"
            "sleep 0.3\n"
            "echo \"$DISPLAY\" > \"$SHOWN.new\"; echo \"$XAUTHORITY\" >> \"$SHOWN.new\"; mv \"$SHOWN.new\" \"$SHOWN\"\n"
            "echo $$ > \"$PIDFILE\"\n"
            "exec \"$STUDIO\" --virtual-devices >/dev/null 2>\"$ERRORS\"\n");
        // Here a studio whose ports were taken asks the user about it and waits: the session is ended and run
        // again on a fresh pair.
        std::unique_ptr<XSession> x;
        int port = 0;
        Listener served = Listener::Other;
        for (int attempt = 0; attempt < 3 && served == Listener::Other; ++attempt) {
            if (attempt)
                qWarning("The ports %d and %d were taken while the studio started; it runs again on others", port,
                         port + 1000);
            x.reset();
            port = freePortPair();
            if (!port)
                SIGMORA_SKIP_HERE("No free pair of ports for the command server");
            QDir(appFolder()).removeRecursively();
            writeSettings(
                QStringLiteral("    <ServerPort>%1</ServerPort>\n    <ShowMaximized>true</ShowMaximized>").arg(port));
            QFile::remove(pidFile);
            QFile::remove(display);
            x = std::make_unique<XSession>(env, script);
            QVERIFY(x->group > 0);
            served = servedBy(x->process, pidFile, port);
        }
        QCOMPARE(served, Listener::Ours);
        QProcess& session = x->process;
        QJsonArray devices;
        for (int i = 0; i < 300 && devices.isEmpty() && session.state() == QProcess::Running; ++i) {
            devices = ask(port + 1000, QStringLiteral("listdevices")).value(QStringLiteral("devices")).toArray();
            if (devices.isEmpty())
                session.waitForFinished(100);
        }
        QCOMPARE(devices.size(), 1);
        QFile shown(display);
        QVERIFY(shown.open(QIODevice::ReadOnly));
        const QStringList where = QString::fromLocal8Bit(shown.readAll()).split(QLatin1Char('\n'));
        QVERIFY(where.size() >= 2);
        // xdotool on the session's display; its search is begun again when a window it walks past goes meanwhile
        auto xdo = [&where](const QString& script) {
            QProcess run;
            QProcessEnvironment on = QProcessEnvironment::systemEnvironment();
            on.insert(QStringLiteral("DISPLAY"), where.at(0));
            on.insert(QStringLiteral("XAUTHORITY"), where.at(1));
            run.setProcessEnvironment(on);
            run.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
            run.waitForFinished(30000);
            return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
        };
        const QString find = QStringLiteral(
            "for try in $(seq 100); do w=$(xdotool search --onlyvisible --name '%1' 2>/dev/null | head -n 1) "
            "&& [ -n \"$w\" ] && break; sleep 0.1; done; ");
        // The main window by its title with the version, once the window manager has maximised it.
        const QString window = xdo(find.arg(QStringLiteral("^Sigmora [0-9]")) + QStringLiteral(
            "for try in $(seq 100); do eval $(xdotool getwindowgeometry --shell $w); "
            "[ $WIDTH = 1280 ] && [ $HEIGHT = 800 ] && echo $w && break; sleep 0.1; done"));
        QVERIFY(!window.isEmpty());
        // The camera panel's menu, a right click into it, offers the screen after "Not selected" and its heading.
        xdo(QStringLiteral("count() { xdotool search --onlyvisible --classname '^sigmora$' 2>/dev/null | wc -l; }; "
                           "before=$(count); xdotool mousemove --window %1 1118 448 click 3; "
                           "for try in $(seq 100); do [ $(count) -gt $before ] && break; sleep 0.1; done; "
                           "xdotool key Down Down Down Return")
                .arg(window));
        QVERIFY(ask(port + 1000, QStringLiteral("startrecord")).value(QStringLiteral("result")).toBool());
        session.waitForFinished(3000);
        QVERIFY(ask(port + 1000, QStringLiteral("stoprecord")).value(QStringLiteral("result")).toBool());
        // The link under the record button, at the window's foot.
        const QString click = QStringLiteral("eval $(xdotool getwindowgeometry --shell %1); "
                                             "xdotool mousemove --window %1 140 $((HEIGHT - 27)) click 1; ")
                                  .arg(window);
        const QString said = xdo(click + find.arg(QStringLiteral("^Saved$"))
                                 + QStringLiteral("[ -n \"$w\" ] && echo said && xdotool windowactivate --sync $w key Return"));
        QCOMPARE(said, QStringLiteral("said"));
        QFile launcher(bin + QStringLiteral("/xdg-open"));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        // as xdg-open says it where no program takes the folder, and on the stderr it was given
        launcher.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\necho \"$1\" > \""
                       + QFile::encodeName(opened) + ".new\"; mv \"" + QFile::encodeName(opened) + ".new\" \""
                       + QFile::encodeName(opened) + "\"\n");
        launcher.close();
        QVERIFY(launcher.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        xdo(click);
        for (int i = 0; i < 100 && !QFileInfo::exists(opened); ++i)
            session.waitForFinished(100);
        QFile asked(opened);
        QVERIFY(asked.open(QIODevice::ReadOnly));
        const QString folder = QUrl(QString::fromUtf8(asked.readAll().trimmed())).toLocalFile();
        QVERIFY2(folder.startsWith(appFolder() + QStringLiteral("Records/")), qPrintable(folder));
        QFile pid(pidFile);
        QVERIFY(pid.open(QIODevice::ReadOnly));
        ::kill(pid_t(pid.readAll().trimmed().toLongLong()), SIGTERM);
        QVERIFY(session.waitForFinished(30000));
        QFile file(errors);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString err = QString::fromUtf8(file.readAll());
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // The ECG page shown with twelve leads on 1280x800 and with nineteen on 1920x1080: the window's least size
    // stays within the screen, so the pages' bars stay on it (it was 1280x886 and 1920x1211). Needs Xvfb, xdotool
    // and xprop.
    void theWindowStaysWithinTheScreenAfterTheEcgPage_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("leads");
        QTest::addColumn<QString>("scale");
        QTest::newRow("12 leads, 1280x800") << "1280x800" << 12 << "1";
        QTest::newRow("19 leads, 1920x1080") << "1920x1080" << 19 << "1";
        // 540 logical pixels of height, where the indices keep their rows and the trace gives way
        QTest::newRow("12 leads, 1920x1080 at 2x") << "1920x1080" << 12 << "2";
    }
    void theWindowStaysWithinTheScreenAfterTheEcgPage()
    {
        QFETCH(QString, screen);
        QFETCH(int, leads);
        QFETCH(QString, scale);
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            SIGMORA_SKIP_MISSING("xvfb-run, xdotool or xprop is missing");
        const int port = freePortPair();
        if (!port)
            SIGMORA_SKIP_HERE("No free pair of ports for the command server");
        QDir(appFolder()).removeRecursively();
        QString record = home.filePath(QStringLiteral("leads%1.bdf").arg(leads));
        // The twelve leads of a real ECG where the other writers' files are at hand.
        const QString fixtures = sigmoratest::fixturesDir();
        if (leads == 12 && !fixtures.isEmpty()) {
            record = home.filePath(QStringLiteral("ptb_s0010_re.edf"));
            QFile::remove(record);
            QVERIFY(QFile::copy(fixtures + QStringLiteral("/records/ptb_s0010_re.edf"), record));
            QFile::setPermissions(record, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else {
            QVERIFY(sigmoratest::writeLeadsRecord(record, leads));
        }
        const QString ecg = QStringLiteral("PageECG(%1)").arg(record);
        writeSettings(QStringLiteral("    <ServerPort>%1</ServerPort>\n    <ShowMaximized>true</ShowMaximized>\n"
                                     "    <StartupBehaviorAction>Startup_ShowPreviousSession</StartupBehaviorAction>\n"
                                     "    <Tabs>PageRizeRiD;%2</Tabs>\n    <LastTab>%2</LastTab>")
                          .arg(port)
                          .arg(ecg));
        QProcessEnvironment env = environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        const QString shown = home.filePath(QStringLiteral("shown"));
        const QString asked = home.filePath(QStringLiteral("asked"));
        const QString hints = home.filePath(QStringLiteral("hints.txt"));
        for (const QString& path : {shown, asked, hints})
            QFile::remove(path);
        env.insert(QStringLiteral("SHOWN"), shown);
        env.insert(QStringLiteral("ASKED"), asked);
        env.insert(QStringLiteral("HINTS"), hints);
        // xdotool gives up when a window it walks past goes meanwhile, so its search is begun again.
        QProcess session;
        startSession(session, screen, env, QStringLiteral(
            "\"$STUDIO\" >/dev/null 2>&1 & studio=$!\n"
            "for try in $(seq 300); do w=$(xdotool search --onlyvisible --name '^Sigmora' 2>/dev/null) && [ -n \"$w\" ] && break; sleep 0.1; done\n"
            "touch \"$SHOWN\"\n"
            "while [ ! -e \"$ASKED\" ] && kill -0 $studio 2>/dev/null; do sleep 0.1; done\n"
            "for id in $w; do xprop -id $id WM_NORMAL_HINTS; done > \"$HINTS\"\n"
            "kill -TERM $studio; wait $studio\n"));
        QVERIFY(session.waitForStarted());
        while (!QFileInfo::exists(shown) && session.state() == QProcess::Running)
            session.waitForFinished(100);
        // The restored live page answers on the window's thread, once the page shown has been laid out.
        QVERIFY(!ask(port + 1000, QStringLiteral("listdevices")).isEmpty());
        QFile(asked).open(QIODevice::WriteOnly);
        QVERIFY(session.waitForFinished(60000));
        QFile file(hints);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QStringList size = screen.split(QLatin1Char('x'));
        int windows = 0;
        QRegularExpressionMatchIterator least =
            QRegularExpression(QStringLiteral("minimum size: (\\d+) by (\\d+)")).globalMatch(text);
        for (; least.hasNext(); ++windows) {
            const QRegularExpressionMatch match = least.next();
            QVERIFY2(match.captured(1).toInt() <= size.at(0).toInt() && match.captured(2).toInt() <= size.at(1).toInt(),
                     qPrintable(text));
        }
        QVERIFY2(windows > 0, qPrintable(text));
    }

    // Started again and again as a user starts it, the studio maps its main window every time (once in a few
    // dozen starts the frame set after the first show kept it from coming up). Needs Xvfb and xdotool.
    void theWindowComesUpOnEveryStart()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            SIGMORA_SKIP_MISSING("xvfb-run or xdotool is missing");
        QDir(appFolder()).removeRecursively();
        QProcessEnvironment env = environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("STUDIO"), QStringLiteral(SIGMORA_APP));
        // A window manager where there is one, as on a desktop; each start waits at most 15 s for its window.
        // xdotool gives up on an X error when a window it walks past is destroyed (the window manager's frame
        // of the start before, say), so its search is begun again until the 15 s are over.
        const QString script = QStringLiteral(
            "command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & }\n"
            "sleep 0.3\n"
            "for i in 1 2 3 4 5 6; do\n"
            "  \"$STUDIO\" -c start$i >/dev/null 2>&1 & pid=$!\n"
            "  end=$(($(date +%s) + 15)); found=missing\n"
            "  for try in $(seq 20); do\n"
            "    left=$((end - $(date +%s))); [ $left -gt 0 ] || break\n"
            "    if timeout $left xdotool search --sync --onlyvisible --name \"GRID ON start$i\" >/dev/null 2>&1; then found=up; break; fi\n"
            "  done\n"
            "  echo $found\n"
            "  kill -TERM $pid; wait $pid\n"
            "done\n");
        XSession session(env, script);
        QVERIFY(session.process.waitForFinished(150000));
        const QString out = QString::fromUtf8(session.process.readAllStandardOutput());
        QCOMPARE(out.count(QStringLiteral("up")), 6);
    }

    // "Restart" from the menu, as a user picks it: the old process lets its command server's ports go before it
    // starts the new one, which answers "version" on them even while the old one has not ended yet. The old
    // one is held (stopped) from the moment it starts the new one until the new one answers, as a slow end on
    // a busy machine would hold it. Needs Xvfb and xdotool.
    void restartComesBackOnTheSamePorts()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
            SIGMORA_SKIP_MISSING("xvfb-run, xdotool or curl is missing");
        QProcessEnvironment env = environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("STUDIO"), QStringLiteral(SIGMORA_APP));
        env.insert(QStringLiteral("PYTHON"), QStringLiteral(SIGMORA_PYTHON));
        // Another studio process of this home, not a helper the old one runs: the new one, or the fork on its way
        // to becoming it. It says when it watches, so that the restart is asked for only then.
        env.insert(QStringLiteral("HOLD"), QStringLiteral(
            "import os, signal, sys, time\n"
            "studio, home, old = sys.argv[1], ('HOME=' + sys.argv[2]).encode(), int(sys.argv[3])\n"
            "def other():\n"
            "    for p in os.listdir('/proc'):\n"
            "        if not p.isdigit() or int(p) == old:\n"
            "            continue\n"
            "        try:\n"
            "            if os.readlink('/proc/%s/exe' % p) != studio:\n"
            "                continue\n"
            "            parent = int(open('/proc/%s/stat' % p).read().rsplit(')', 1)[1].split()[1])\n"
            "            if parent != old and home in open('/proc/%s/environ' % p, 'rb').read().split(b'\\0'):\n"
            "                return True\n"
            "        except (OSError, IndexError, ValueError):\n"
            "            pass\n"
            "    return False\n"
            "print('watching', flush=True)\n"
            "end = time.time() + 40\n"
            "while not other():\n"
            "    if time.time() > end:\n"
            "        print('no-restart')\n"
            "        sys.exit()\n"
            "    time.sleep(0.001)\n"
            "try:\n"
            "    os.kill(old, signal.SIGSTOP)\n"
            "    print('old-held')\n"
            "except ProcessLookupError:\n"
            "    print('old-gone')\n"));
        // Waits until a studio of this home other than the one given listens on the HTTP port and says its pid;
        // "taken" when another program holds either port, "silent" when none listens in time. An answer on the
        // port alone would not tell the new process from the old one, nor either from another program.
        env.insert(QStringLiteral("SERVED"), QStringLiteral(
            "import os, sys, time\n"
            "studio, home, port, other_than = sys.argv[1], ('HOME=' + sys.argv[2]).encode(), int(sys.argv[3]), int(sys.argv[4])\n"
            "def sockets(port):\n"
            "    found = set()\n"
            "    for table in ('/proc/net/tcp', '/proc/net/tcp6'):\n"
            "        for line in open(table).read().splitlines()[1:]:\n"
            "            f = line.split()\n"
            "            if f[3] == '0A' and int(f[1].rsplit(':', 1)[1], 16) == port:\n"
            "                found.add('socket:[%s]' % f[9])\n"
            "    return found\n"
            "def holder(found):\n"
            "    for p in os.listdir('/proc'):\n"
            "        try:\n"
            "            if not p.isdigit() or os.readlink('/proc/%s/exe' % p) != studio \\\n"
            "                    or home not in open('/proc/%s/environ' % p, 'rb').read().split(b'\\0'):\n"
            "                continue\n"
            "            fds = os.listdir('/proc/%s/fd' % p)\n"
            "        except OSError:\n"
            "            continue\n"
            "        # a studio that is starting opens and closes files all the while: one gone is no other holder\n"
            "        for fd in fds:\n"
            "            try:\n"
            "                if os.readlink('/proc/%s/fd/%s' % (p, fd)) in found:\n"
            "                    return int(p)\n"
            "            except OSError:\n"
            "                pass\n"
            "    return 0\n"
            "# a socket that no studio of this home held in three looks in a row, still listening: another program's\n"
            "unheld = {}\n"
            "end = time.time() + float(sys.argv[5])\n"
            "while time.time() < end:\n"
            "    held = []\n"
            "    for found in (sockets(port - 1000), sockets(port)):\n"
            "        if found:\n"
            "            held.append(holder(found))\n"
            "            for s in found:\n"
            "                unheld[s] = unheld.get(s, 0) + 1 if held[-1] == 0 else 0\n"
            "    if any(n >= 3 for s, n in unheld.items() if s in sockets(port - 1000) | sockets(port)):\n"
            "        print('taken')\n"
            "        sys.exit()\n"
            "    if len(held) == 2 and 0 not in held and held[1] != other_than:\n"
            "        print(held[1])\n"
            "        sys.exit()\n"
            "    time.sleep(0.05)\n"
            "print('silent')\n"));
        // The main window is the visible one of the old process named "Sigmora" and its version, where the splash
        // is "sigmora" (xdotool's names match whatever the case, and its conditions are one or the other without
        // "--all"); xdotool gives up on an X error when a window it walks past is destroyed (the splash closing,
        // say), so its search is begun again. The menu button sits at the window's top left; its menu, a tall
        // window of the program's class (as the main window, the splash and the button's tool tip are) just under
        // it, ends with "Restart" and "Close". The new process is found by the home it runs in, and ended as the
        // old one was.
        const QString script = QStringLiteral(
            "command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & }\n"
            "sleep 0.3\n"
            "\"$STUDIO\" >/dev/null 2>&1 & old=$!\n"
            "served() { \"$PYTHON\" -c \"$SERVED\" \"$STUDIO\" \"$HOME\" $HTTP_PORT $1 $2; }\n"
            "first=$(served 0 40)\n"
            "[ \"$first\" = taken ] && { echo ports-taken; exit 0; }\n"
            "[ \"$first\" = \"$old\" ] || { echo \"old-silent $first\"; exit 0; }\n"
            "end=$(($(date +%s) + 30)); w=\n"
            "while [ -z \"$w\" ]; do\n"
            "  left=$((end - $(date +%s))); [ $left -gt 0 ] || { echo no-window; exit 0; }\n"
            "  w=$(timeout $left xdotool search --all --sync --onlyvisible --pid $old --name \"^Sigmora [0-9]\" 2>/dev/null | head -n 1)\n"
            "done\n"
            "eval $(xdotool getwindowgeometry --shell $w); top=$Y; left=$X\n"
            "menu() {\n"
            "  for m in $(xdotool search --onlyvisible --classname '^sigmora$'); do\n"
            "    eval $(xdotool getwindowgeometry --shell $m)\n"
            "    [ $X -lt $((left + 60)) ] && [ $Y -gt $top ] && [ $Y -lt $((top + 120)) ] && [ $HEIGHT -gt 200 ] && return 0\n"
            "  done; return 1\n"
            "}\n"
            "for try in 1 2 3 4 5; do\n"
            "  xdotool windowactivate --sync $w; xdotool mousemove --window $w 16 16 click 1\n"
            "  for i in $(seq 25); do menu && break 2; sleep 0.2; done\n"
            "done\n"
            "\"$PYTHON\" -c \"$HOLD\" \"$STUDIO\" \"$HOME\" $old > \"$HOME/hold.txt\" & hold=$!\n"
            "until grep -q watching \"$HOME/hold.txt\" || ! kill -0 $hold 2>/dev/null; do sleep 0.05; done\n"
            "xdotool key Up Up Return\n"
            "wait $hold; cat \"$HOME/hold.txt\"\n"
            "new=$(served $old 30)\n"
            "[ \"$new\" = taken ] && echo ports-taken\n"
            "case $new in [0-9]*) curl -s -m 10 \"http://127.0.0.1:$HTTP_PORT/version\" | grep -q '\"command\":\"version\"' \\\n"
            "  && echo \"new-answers $new\";; esac\n"
            "kill -CONT $old\n"
            "for i in $(seq 100); do kill -0 $old 2>/dev/null || break; sleep 0.2; done\n"
            "kill -0 $old 2>/dev/null && { echo old-running; kill -TERM $old; }\n"
            "wait $old; echo \"old-exit $?\"\n"
            "for p in /proc/[0-9]*; do\n"
            "  [ \"$(readlink $p/exe)\" = \"$STUDIO\" ] && tr '\\0' '\\n' < $p/environ 2>/dev/null | grep -qx \"HOME=$HOME\" \\\n"
            "    && { echo \"new-found ${p#/proc/}\"; kill -TERM ${p#/proc/}; found=${p#/proc/}; }\n"
            "done\n"
            "for i in $(seq 150); do kill -0 $found 2>/dev/null || break; sleep 0.2; done\n");
        QString out;
        // Ports another program took while a studio was starting end the run; it is run again on a fresh pair.
        for (int attempt = 0; attempt < 3 && (attempt == 0 || out.contains(QStringLiteral("ports-taken"))); ++attempt) {
            const int port = freePortPair();
            if (!port)
                SIGMORA_SKIP_HERE("No free pair of ports for the command server");
            QDir(appFolder()).removeRecursively();
            writeSettings(QStringLiteral("    <ServerPort>%1</ServerPort>\n    <ShowMaximized>false</ShowMaximized>").arg(port));
            env.insert(QStringLiteral("HTTP_PORT"), QString::number(port + 1000));
            XSession session(env, script);
            const bool finished = session.process.waitForFinished(150000);
            endProcessesOfThisHome();
            QVERIFY(finished);
            out = QString::fromUtf8(session.process.readAllStandardOutput());
            if (out.contains(QStringLiteral("ports-taken")))
                qWarning("The ports %d and %d were taken while a studio started; it runs again on others", port,
                         port + 1000);
        }
        // Held too late, the old one may have ended already: the new one must answer all the same.
        QVERIFY2(out.contains(QStringLiteral("old-held")) || out.contains(QStringLiteral("old-gone")), qPrintable(out));
        if (out.contains(QStringLiteral("old-gone")))
            qWarning("The old process ended before it could be held");
        const QRegularExpressionMatch answered = QRegularExpression(QStringLiteral("new-answers (\\d+)")).match(out);
        QVERIFY2(answered.hasMatch(), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("old-exit 0")), qPrintable(out));
        QCOMPARE(out.count(QStringLiteral("new-found")), 1);
        // The one that answered is the one still running after the old one ended.
        QVERIFY2(out.contains(QStringLiteral("new-found ") + answered.captured(1)), qPrintable(out));
    }

    void withoutADisplayItSaysHowToStart()
    {
        const Run headless = run({}, false);
        QCOMPARE(headless.code, 1);
        QCOMPARE(headless.err.count(QLatin1Char('\n')), 1);
        QVERIFY(headless.err.contains(QStringLiteral("xvfb-run")));
    }

    void aBusyPortEndsWithAMessage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("English") << "en_US" << "Cannot start because the required web ports (%1, ";
        QTest::newRow("Russian") << "ru_RU" << QString::fromUtf8("Невозможно запуститься, так как нужные веб-порты (%1, ");
    }
    void aBusyPortEndsWithAMessage()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::Any, 0) || blocker.listen(QHostAddress::LocalHost, 0));
        const int port = blocker.serverPort();
        if (port < 1024 || port > 48151)
            SIGMORA_SKIP_HERE("The free port the system gave lies outside the settings' range");
        writeSettings(QStringLiteral("    <ServerPort>%1</ServerPort>\n    <Language>%2</Language>").arg(port).arg(language));
        const Run busy = run({});
        QCOMPARE(busy.code, int(SigmoraModel::ServerPortsBusyExitCode));
        QVERIFY2(busy.err.contains(message.arg(port)), qPrintable(busy.err));
    }

    // A page that warns while it loads, here the ECG page on a record of annotations only, holds its prompt open
    // when the studio is told to end: the prompt goes, the page finishes loading and the window closes as its
    // close button does. The window used to close under the prompt and come up again once the page had loaded.
    void sigtermEndsTheStudioWhileAPageAsks()
    {
        int port = freePortPair();
        if (!port)
            SIGMORA_SKIP_HERE("No free pair of ports for the command server");
        QDir(appFolder()).removeRecursively();
        const QString record = home.filePath(QStringLiteral("annotations.edf"));
        QVERIFY(writeAnnotationsOnlyRecord(record));
        const QString tab = QStringLiteral("PageECG(%1)").arg(record);
        writeSettings(QStringLiteral("    <ServerPort>%1</ServerPort>\n    <ShowMaximized>false</ShowMaximized>\n"
                                     "    <StartupBehaviorAction>Startup_ShowPreviousSession</StartupBehaviorAction>\n"
                                     "    <Tabs>%2</Tabs>\n    <LastTab>%2</LastTab>")
                          .arg(port)
                          .arg(tab));
        QProcess process;
        QJsonObject version;
        // Nothing runs an event loop before the page's prompt does: the first answer comes from within it.
        QVERIFY2(startServed(process, {}, port, environment(), &version), process.readAll().constData());
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY2(process.waitForFinished(30000), "still running 30 s after SIGTERM");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(settingsText().contains(QStringLiteral("<Tabs>%1</Tabs>").arg(tab)), qPrintable(settingsText()));
    }

    void theSessionComesBackAfterTheProgramIsToldToEnd()
    {
        const QString tabs = QStringLiteral("PageDatabase;PageAbout;PageSettings");
        writeSettings(QStringLiteral("    <StartupBehaviorAction>Startup_ShowPreviousSession</StartupBehaviorAction>\n"
                                     "    <Tabs>%1</Tabs>\n    <LastTab>PageAbout</LastTab>\n"
                                     "    <ShowMaximized>false</ShowMaximized>")
                          .arg(tabs));
        QProcess process;
        // The program's own line says it is up; its category is quiet unless switched on.
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("sigmora.app.debug=true"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // With "-c" the command server stays off, so no port of this machine matters.
        process.start(QStringLiteral(SIGMORA_APP), {QStringLiteral("-c"), QStringLiteral("ttyTEST0")});
        QVERIFY(process.waitForStarted());
        QByteArray err;
        while (!err.contains("EXCLUSIVE GRID Port:") && process.waitForReadyRead(30000))
            err += process.readAll();
        QVERIFY2(err.contains("ttyTEST0"), err.constData());
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString saved = settingsText();
        QVERIFY2(saved.contains(QStringLiteral("<Tabs>") + tabs + QStringLiteral("</Tabs>")), qPrintable(saved));
        QVERIFY(saved.contains(QStringLiteral("<LastTab>PageAbout</LastTab>")));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
