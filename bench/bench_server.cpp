// The command server on loopback at its default limits: "version" over HTTP driven by wrk (requests per second, p50
// and p99), alone, beside 500 idle connections opened again the moment they are closed (with the figure alone in the
// same run and fresh clients' waits, on the studio's thread and on the server's own), in the running studio while its
// live page paints (beside the server alone), the studio's memory after 30 s of unread pings (beside an idle
// studio), beside 300 slow uploads, a JSON command over WebSocket one at a
// time and in bursts, the peak memory while a WebSocket client asks and never reads and while four 100 MB
// files are uploaded at once, and the card database's scan of 1,000 and 10,000 cards. Every client is
// bounded in count and time.

#include "benchcontext.h"
#include "benchmemory.h"
#include "studio/exchangefiles.h"
#include "studio/htwsserver.h"
#include "studio/sigmoradatabase.h"
#include "studio/studiocommands.h"

#include "core/apphelper.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>
#include <QTemporaryDir>
#include <QWebSocket>

#include <benchmark/benchmark.h>


#include <algorithm>
#include <memory>
#include <vector>

namespace {

int freePortPair()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0) || probe.serverPort() + 1000 > 65535)
            continue;
        QTcpServer twin;
        if (twin.listen(QHostAddress::LocalHost, quint16(probe.serverPort() + 1000)))
            return probe.serverPort();
    }
    return 0;
}

// A server with a "version" command that answers as the studio's does, and "listdevices" with a reply
// of 10 kB, the size of a grab of filtered samples.
struct Served
{
    explicit Served(const HTWSLimits& limits = HTWSLimits(), bool ownThread = false)
        : port(freePortPair())
        , server(port + 1000, port, QString(), QStringLiteral("bench"))
    {
        if (ownThread)
            server.serveOnOwnThread();
        server.setLimits(limits);
        devices.setHandler(&devices, [](QJsonObject& r, QMap<QString, QString>&) {
            r.insert(QStringLiteral("devices"), QString(10000, QLatin1Char('d')));
            return true;
        });
        server.commands.append(&devices);
        version.setHandler(&version, [this](QJsonObject& r, QMap<QString, QString>&) {
            r.insert(QStringLiteral("version"), AppHelper::appVersion(true));
            r.insert(QStringLiteral("port"), server.portHTTP());
            r.insert(QStringLiteral("app"), QStringLiteral("Sigmora"));
            r.insert(QStringLiteral("platform"), AppHelper::OS());
            return true;
        });
        // as the studio's
        version.setRunsOnServerThread(true);
        server.commands.append(&version);
        server.updateCommandReference();
        started = server.start();
    }
    int port;
    // the commands outlive the server, whose own thread may be answering "version" until it ends
    Version version;
    ListDevices devices;
    HTWSServer server;
    bool started = false;
};

// Serves this thread's events until the process ends; an event loop that sleeps, since a loop of
// processEvents with a time spins and takes a core from the server it measures.
bool waitFor(QProcess& process, int timeoutMs)
{
    if (process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return process.state() == QProcess::NotRunning;
}

void serveFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Clients that connect and then say nothing, each opened again the moment the server closes it, by a non-blocking
// connect with no back-off, as a broken or hostile program does: the tests' crowd, held until its input closes. It
// tells how many it opened again, and how many a second.
struct IdleClients
{
    IdleClients(int port, int count)
    {
        if (count <= 0)
            return;
        process.start(QStringLiteral(SIGMORA_CROWD_CLIENT), {QString::number(port), QString::number(count)});
        QDeadlineTimer deadline(20000);
        while (!process.canReadLine() && !deadline.hasExpired() && process.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        open = QJsonDocument::fromJson(process.readLine()).object().value(QStringLiteral("open")).toInt() == count;
    }
    struct Again
    {
        int count = 0;
        int perSecond = 0;
    };
    // How many times they connected again so far, and how many a second since they started.
    Again ask()
    {
        if (process.state() == QProcess::NotRunning)
            return again;
        process.write("\n");
        QDeadlineTimer deadline(5000);
        while (!process.canReadLine() && !deadline.hasExpired() && process.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        return parsed(process.readLine());
    }
    // Ends the clients; how many times they connected again.
    Again finish()
    {
        if (process.state() == QProcess::NotRunning)
            return again;
        process.closeWriteChannel();
        if (!waitFor(process, 5000))
            process.kill();
        process.waitForFinished(2000);
        again = parsed(process.readAllStandardOutput().trimmed());
        return again;
    }
    static Again parsed(const QByteArray& line)
    {
        const QJsonObject said = QJsonDocument::fromJson(line).object();
        return Again{said.value(QStringLiteral("again")).toInt(), said.value(QStringLiteral("per_s")).toInt()};
    }
    ~IdleClients() { finish(); }
    QProcess process;
    bool open = true;
    Again again;
};

// Clients that send the head of a 1 MB body and then 64 bytes of it every 5 s, held by another process
// until its input closes.
struct SlowUploads
{
    SlowUploads(int port, int count)
    {
        process.start(QStringLiteral("python3"),
                      {QStringLiteral("-c"),
                       QStringLiteral("import socket, sys, resource, threading, time\n"
                                      "h = resource.getrlimit(resource.RLIMIT_NOFILE)[1]\n"
                                      "resource.setrlimit(resource.RLIMIT_NOFILE, (h, h))\n"
                                      "head = b'POST /version HTTP/1.1\\r\\nHost: 127.0.0.1\\r\\nContent-Length: 1000000\\r\\n\\r\\n'\n"
                                      "s = []\n"
                                      "for _ in range(%2):\n"
                                      "    c = socket.create_connection(('127.0.0.1', %1))\n"
                                      "    c.sendall(head + b'x' * 64)\n"
                                      "    s.append(c)\n"
                                      "def trickle():\n"
                                      "    while True:\n"
                                      "        time.sleep(5)\n"
                                      "        for c in s:\n"
                                      "            try: c.sendall(b'x' * 64)\n"
                                      "            except OSError: pass\n"
                                      "threading.Thread(target=trickle, daemon=True).start()\n"
                                      "print('open', len(s), flush=True)\n"
                                      "sys.stdin.read()\n")
                           .arg(port)
                           .arg(count)});
        QDeadlineTimer deadline(20000);
        while (!process.canReadLine() && !deadline.hasExpired() && process.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        open = process.readLine().startsWith("open");
    }
    ~SlowUploads()
    {
        process.closeWriteChannel();
        if (!waitFor(process, 5000))
            process.kill();
        process.waitForFinished(2000);
    }
    QProcess process;
    bool open = false;
};

double wrkNumber(const QString& text, const QString& pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
    if (!m.hasMatch())
        return -1;
    double value = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    if (unit == QLatin1String("us"))
        value /= 1000.0;
    else if (unit == QLatin1String("s"))
        value *= 1000.0;
    else if (unit == QLatin1String("k"))
        value *= 1000.0;
    return value;
}

struct WrkRun
{
    bool finished = false;
    double rate = 0;
    double p50 = 0;
    double p99 = 0;
    // answers that were not 2xx or 3xx: refusals such as 503
    double refused = 0;
};

// wrk for 3 s on "version" with this many connections.
WrkRun runWrk(int port, int connections)
{
    QProcess wrk;
    wrk.start(QStringLiteral("wrk"), {QStringLiteral("-t2"), QStringLiteral("-c%1").arg(connections), QStringLiteral("-d3s"),
                                      QStringLiteral("--latency"), QStringLiteral("http://127.0.0.1:%1/version").arg(port)});
    WrkRun run;
    if (!waitFor(wrk, 30000)) {
        wrk.kill();
        wrk.waitForFinished();
        return run;
    }
    const QString out = QString::fromUtf8(wrk.readAllStandardOutput());
    run.finished = true;
    run.rate = wrkNumber(out, QStringLiteral("Requests/sec:\\s+([0-9.]+)()"));
    run.p50 = wrkNumber(out, QStringLiteral("\\n\\s+50%\\s+([0-9.]+)(us|ms|s)"));
    run.p99 = wrkNumber(out, QStringLiteral("\\n\\s+99%\\s+([0-9.]+)(us|ms|s)"));
    run.refused = std::max(0.0, wrkNumber(out, QStringLiteral("Non-2xx or 3xx responses:\\s+([0-9]+)()")));
    return run;
}

// curl asking on a connection of its own every 100 ms while wrk runs, each bounded to 5 s: how many were answered
// and the longest wait.
struct FreshClients
{
    FreshClients() = default;
    explicit FreshClients(int port)
    {
        process = std::make_shared<QProcess>();
        process->start(QStringLiteral("sh"),
                       {QStringLiteral("-c"),
                        QStringLiteral("end=$(($(date +%s) + 3)); while [ $(date +%s) -lt $end ]; do "
                                       "curl -s -o /dev/null --max-time 5 -H 'Connection: close' "
                                       "-w '%{http_code} %{time_total}\\n' http://127.0.0.1:%1/version; sleep 0.1; done")
                            .arg(port)});
    }
    void finish()
    {
        if (!process)
            return;
        if (!waitFor(*process, 20000))
            process->kill();
        process->waitForFinished(2000);
        for (const QByteArray& line : process->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() != 2)
                continue;
            ++asked;
            answered += words.first() == "200";
            maxMs = std::max(maxMs, words.last().toDouble() * 1000.0);
        }
        process.reset();
    }
    std::shared_ptr<QProcess> process;
    int asked = 0;
    int answered = 0;
    double maxMs = 0;
};

void BM_HttpVersionWrk(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("wrk")).isEmpty()) {
        state.SkipWithError("wrk is not installed (make deps installs it)");
        return;
    }
    Served served;
    if (!served.started) {
        state.SkipWithError("the server did not start");
        return;
    }
    IdleClients idle(served.server.portHTTP(), int(state.range(1)));
    if (!idle.open) {
        state.SkipWithError("the idle clients did not connect");
        return;
    }
    WrkRun run;
    for (auto _ : state) {
        run = runWrk(served.server.portHTTP(), int(state.range(0)));
        if (!run.finished) {
            state.SkipWithError("wrk did not finish");
            return;
        }
    }
    state.counters["requests_per_s"] = run.rate;
    state.counters["p50_ms"] = run.p50;
    state.counters["p99_ms"] = run.p99;
    state.counters["refused"] = run.refused;
    const IdleClients::Again again = idle.finish();
    state.counters["idle_again"] = again.count;
    state.counters["idle_again_per_s"] = again.perSecond;
    benchcontext::noteLoad(state);
}

// The same server at the default limits without and then beside 500 idle connections, twice its cap, each opened
// again the moment it is closed, in one run: the ratio is what they cost, and a fresh client's wait beside them. Argument
// 1: served on the studio's thread (0) or on the server's own (1).
void BM_HttpVersionIdleRatio(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("wrk")).isEmpty()) {
        state.SkipWithError("wrk is not installed (make deps installs it)");
        return;
    }
    Served served(HTWSLimits(), state.range(1) != 0);
    if (!served.started) {
        state.SkipWithError("the server did not start");
        return;
    }
    WrkRun alone;
    WrkRun beside;
    IdleClients::Again again;
    IdleClients::Again crowdAlone;
    double besideSeconds = 0;
    FreshClients fresh;
    for (auto _ : state) {
        alone = runWrk(served.server.portHTTP(), int(state.range(0)));
        IdleClients idle(served.server.portHTTP(), 500);
        if (!idle.open) {
            state.SkipWithError("the idle clients did not connect");
            return;
        }
        // the crowd on its own against the server first: as fast as it reopens with no one else served
        serveFor(1000);
        crowdAlone = idle.ask();
        QElapsedTimer besideTime;
        besideTime.start();
        fresh = FreshClients(served.server.portHTTP());
        beside = runWrk(served.server.portHTTP(), int(state.range(0)));
        fresh.finish();
        again = idle.finish();
        besideSeconds = double(besideTime.elapsed()) / 1000.0;
        if (!alone.finished || !beside.finished) {
            state.SkipWithError("wrk did not finish");
            return;
        }
    }
    state.counters["alone_per_s"] = alone.rate;
    state.counters["idle500_per_s"] = beside.rate;
    state.counters["idle_ratio"] = alone.rate > 0 ? beside.rate / alone.rate : 0;
    state.counters["alone_p99_ms"] = alone.p99;
    state.counters["idle500_p99_ms"] = beside.p99;
    state.counters["idle500_refused"] = beside.refused;
    state.counters["idle_again"] = again.count;
    state.counters["crowd_alone_again_per_s"] = crowdAlone.perSecond;
    state.counters["idle_again_per_s"] = besideSeconds > 0 ? double(again.count - crowdAlone.count) / besideSeconds : 0;
    state.counters["fresh_answered"] = fresh.answered;
    state.counters["fresh_asked"] = fresh.asked;
    state.counters["fresh_max_ms"] = fresh.maxMs;
    benchcontext::noteLoad(state);
}

#ifdef SIGMORA_APP
// The studio as a person starts it the first time, on its virtual devices: the live page shows the generator's
// signal and paints it. Its own settings folder and free ports; it ends with the benchmark.
struct RunningStudio
{
    explicit RunningStudio(int port)
    {
        const QString data = home.filePath(QStringLiteral("data"));
        QDir().mkpath(data + QStringLiteral("/sigmora"));
        QFile settings(data + QStringLiteral("/sigmora/Settings.xml"));
        if (settings.open(QIODevice::WriteOnly))
            settings.write(QStringLiteral("<SigmoraSettings><ServerPort>%1</ServerPort></SigmoraSettings>")
                               .arg(port)
                               .toUtf8());
        settings.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
        if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("WAYLAND_DISPLAY")))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(SIGMORA_APP), {QStringLiteral("--virtual-devices")});
        // up once "version" answers; then the page has a few seconds to be streaming and painting
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            QProcess curl;
            curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--max-time"), QStringLiteral("2"),
                                                QStringLiteral("http://127.0.0.1:%1/version?less").arg(port + 1000)});
            waitFor(curl, 5000);
            if (curl.readAllStandardOutput().contains("\"result\":true")) {
                up = true;
                break;
            }
            serveFor(300);
        }
        if (up)
            serveFor(5000);
    }
    ~RunningStudio()
    {
        process.terminate();
        if (!waitFor(process, 10000))
            process.kill();
        process.waitForFinished(2000);
    }
    // "VmRSS" or "VmHWM" of the studio, in kB
    long statusKb(const char* key) const
    {
        return benchmemory::procValue(QStringLiteral("/proc/%1/status").arg(process.processId()).toLocal8Bit().constData(),
                                      key);
    }
    // CPU seconds the studio has used so far, from /proc
    double cpuSeconds() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = stat.readAll().split(' ');
        return fields.size() > 15 ? (fields.at(13).toDouble() + fields.at(14).toDouble()) / 100.0 : 0;
    }
    QTemporaryDir home;
    QProcess process;
    bool up = false;
};

// "version" at 8 connections in the running studio with its live page painting, and from the same server alone
// in the same run: p99 beside p99.
void BM_StudioVersionBesidePainting(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("wrk")).isEmpty()) {
        state.SkipWithError("wrk is not installed (make deps installs it)");
        return;
    }
    if (!QFileInfo(QStringLiteral(SIGMORA_APP)).isExecutable()) {
        state.SkipWithError("the studio is not built (make bench builds it)");
        return;
    }
    WrkRun alone;
    WrkRun studio;
    double busy = 0;
    for (auto _ : state) {
        {
            Served served(HTWSLimits(), true);
            alone = runWrk(served.server.portHTTP(), 8);
        }
        const int port = freePortPair();
        RunningStudio running(port);
        if (!running.up) {
            state.SkipWithError("the studio did not answer");
            return;
        }
        const double before = running.cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        studio = runWrk(port + 1000, 8);
        busy = (running.cpuSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
        if (!alone.finished || !studio.finished) {
            state.SkipWithError("wrk did not finish");
            return;
        }
    }
    state.counters["alone_per_s"] = alone.rate;
    state.counters["alone_p99_ms"] = alone.p99;
    state.counters["studio_per_s"] = studio.rate;
    state.counters["studio_p50_ms"] = studio.p50;
    state.counters["studio_p99_ms"] = studio.p99;
    state.counters["p99_ratio"] = alone.p99 > 0 ? studio.p99 / alone.p99 : 0;
    state.counters["studio_cores"] = busy;
    benchcontext::noteLoad(state);
}

// The studio's memory after 30 s of a WebSocket client that sends 125-byte pings and never reads a pong, connecting
// again whenever it is dropped, beside the same 30 s of an idle studio.
void BM_StudioUnreadPingsMemory(benchmark::State& state)
{
    if (!QFileInfo(QStringLiteral(SIGMORA_APP)).isExecutable()) {
        state.SkipWithError("the studio is not built (make bench builds it)");
        return;
    }
    double idleMB = 0;
    double pingedMB = 0;
    double peakMB = 0;
    double startMB = 0;
    int drops = 0;
    for (auto _ : state) {
        {
            RunningStudio idle(freePortPair());
            if (!idle.up) {
                state.SkipWithError("the studio did not answer");
                return;
            }
            serveFor(30000);
            idleMB = double(idle.statusKb("VmRSS")) / 1024.0;
        }
        const int port = freePortPair();
        RunningStudio pinged(port);
        if (!pinged.up) {
            state.SkipWithError("the studio did not answer");
            return;
        }
        startMB = double(pinged.statusKb("VmRSS")) / 1024.0;
        QProcess client;
        client.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import base64, os, socket, time\n"
                                     "end = time.monotonic() + 30\n"
                                     "batch = (bytes([0x89, 0x80 | 125]) + bytes(4) + b'p' * 125) * 1000\n"
                                     "drops = 0\n"
                                     "while time.monotonic() < end:\n"
                                     "    s = socket.create_connection(('127.0.0.1', %1))\n"
                                     "    s.sendall(('GET / HTTP/1.1\\r\\nHost: 127.0.0.1\\r\\nUpgrade: websocket\\r\\n'\n"
                                     "        'Connection: Upgrade\\r\\nSec-WebSocket-Key: ' + base64.b64encode(os.urandom(16)).decode()\n"
                                     "        + '\\r\\nSec-WebSocket-Version: 13\\r\\n\\r\\n').encode())\n"
                                     "    h = b''\n"
                                     "    while b'\\r\\n\\r\\n' not in h: h += s.recv(4096)\n"
                                     "    s.settimeout(5)\n"
                                     "    try:\n"
                                     "        while time.monotonic() < end: s.sendall(batch)\n"
                                     "    except (BrokenPipeError, ConnectionResetError): drops += 1\n"
                                     "    except OSError: pass\n"
                                     "    s.close()\n"
                                     "print(drops, flush=True)\n")
                          .arg(port)});
        if (!waitFor(client, 60000)) {
            client.kill();
            client.waitForFinished();
        }
        pingedMB = double(pinged.statusKb("VmRSS")) / 1024.0;
        peakMB = double(pinged.statusKb("VmHWM")) / 1024.0;
        drops = client.readAllStandardOutput().trimmed().toInt();
    }
    state.counters["idle_rss_MB"] = idleMB;
    state.counters["pinged_start_rss_MB"] = startMB;
    state.counters["pinged_rss_MB"] = pingedMB;
    state.counters["pinged_peak_MB"] = peakMB;
    state.counters["pinger_dropped"] = drops;
    benchcontext::noteLoad(state);
}
#endif

// "version" at 8 connections while slow uploads try to hold all of the studio's 256 connections.
void BM_HttpVersionBesideSlowUploads(benchmark::State& state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("wrk")).isEmpty()) {
        state.SkipWithError("wrk is not installed (make deps installs it)");
        return;
    }
    Served served;
    if (!served.started) {
        state.SkipWithError("the server did not start");
        return;
    }
    SlowUploads slow(served.server.portHTTP(), int(state.range(0)));
    if (!slow.open) {
        state.SkipWithError("the slow uploads did not connect");
        return;
    }
    // the uploads refused past the room linger for two seconds; measure what the held ones leave after that
    QDeadlineTimer settled(3000);
    while (!settled.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    WrkRun run;
    for (auto _ : state) {
        run = runWrk(served.server.portHTTP(), 8);
        if (!run.finished) {
            state.SkipWithError("wrk did not finish");
            return;
        }
    }
    state.counters["requests_per_s"] = run.rate;
    state.counters["p99_ms"] = run.p99;
    state.counters["refused"] = run.refused;
    state.counters["slow_held"] = served.server.guard()->unfinishedCount();
    benchcontext::noteLoad(state);
}

// Clients that each upload a file to the exchange folder, all at once: the studio's peak memory.
void BM_LargeUploadsPeakMemory(benchmark::State& state)
{
    QTemporaryDir folder;
    Served served;
    ExistingFiles command;
    ExchangeFiles files(folder.path(), [] { return qint64(512) * 1024 * 1024; });
    files.attach(&command);
    served.server.commands.append(&command);
    served.server.updateCommandReference();
    if (!served.started) {
        state.SkipWithError("the server did not start");
        return;
    }
    const int uploads = int(state.range(0));
    const qint64 megabytes = state.range(1);
    int whole = 0;
    long before = 0;
    long peak = 0;
    for (auto _ : state) {
        benchmemory::resetPeak();
        before = benchmemory::statusKb("VmRSS");
        QProcess client;
        client.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import os, socket, threading\n"
                                     "block = os.urandom(1 << 20)\n"
                                     "ok = []\n"
                                     "def up(i):\n"
                                     "    s = socket.create_connection(('127.0.0.1', %1))\n"
                                     "    s.sendall(('POST /existingfiles?writeFile&filename=up%d.bin&less HTTP/1.1\\r\\n'\n"
                                     "               'Host: 127.0.0.1\\r\\nContent-Length: %d\\r\\n\\r\\n' % (i, %3 << 20)).encode())\n"
                                     "    for _ in range(%3): s.sendall(block)\n"
                                     "    r = b''\n"
                                     "    while b'}' not in r:\n"
                                     "        d = s.recv(65536)\n"
                                     "        if not d: break\n"
                                     "        r += d\n"
                                     "    ok.append(b'\"result\":true' in r)\n"
                                     "t = [threading.Thread(target=up, args=(i,)) for i in range(%2)]\n"
                                     "for x in t: x.start()\n"
                                     "for x in t: x.join()\n"
                                     "print(sum(ok), flush=True)\n")
                          .arg(served.server.portHTTP())
                          .arg(uploads)
                          .arg(megabytes)});
        if (!waitFor(client, 300000)) {
            client.kill();
            client.waitForFinished();
        }
        peak = benchmemory::statusKb("VmHWM");
        whole = client.readAllStandardOutput().trimmed().toInt();
    }
    state.counters["rss_before_MB"] = double(before) / 1024.0;
    state.counters["rss_peak_MB"] = double(peak) / 1024.0;
    state.counters["uploads_whole"] = whole;
    state.SetBytesProcessed(int64_t(state.iterations()) * uploads * megabytes * 1024 * 1024);
    benchcontext::noteLoad(state);
}

// One client on the same event loop as the server: sends, and spins until the reply is back.
struct Client
{
    explicit Client(int port)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [this](const QString&) { ++replies; });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
        QDeadlineTimer deadline(5000);
        while (socket.state() != QAbstractSocket::ConnectedState && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    bool waitFor(int count, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (replies < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        return replies >= count;
    }
    QWebSocket socket;
    int replies = 0;
};

const QString kJsonVersion = QStringLiteral("{\"command\":\"version\",\"less\":1}");

void BM_WebSocketJsonOneAtATime(benchmark::State& state)
{
    Served served;
    Client client(served.port);
    if (!served.started || client.socket.state() != QAbstractSocket::ConnectedState) {
        state.SkipWithError("no WebSocket connection");
        return;
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        client.socket.sendTextMessage(kJsonVersion);
        if (!client.waitFor(client.replies + 1, 2000)) {
            state.SkipWithError("no reply");
            return;
        }
        latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    state.SetItemsProcessed(int64_t(latencies.size()));
    benchcontext::noteLoad(state);
}

void BM_WebSocketJsonBurst(benchmark::State& state)
{
    Served served;
    Client client(served.port);
    if (!served.started || client.socket.state() != QAbstractSocket::ConnectedState) {
        state.SkipWithError("no WebSocket connection");
        return;
    }
    const int burst = int(state.range(0));
    for (auto _ : state) {
        const int target = client.replies + burst;
        for (int i = 0; i < burst; ++i)
            client.socket.sendTextMessage(kJsonVersion);
        if (!client.waitFor(target, 10000)) {
            state.SkipWithError("replies missing");
            return;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * burst);
    benchcontext::noteLoad(state);
}

// A WebSocket client that asks for 10 kB replies as fast as it can and never reads one: the studio's peak
// memory, with the queue bound (argument 1) and without (0, the server as it was).
void BM_WebSocketNonReaderPeakMemory(benchmark::State& state)
{
    HTWSLimits limits;
    if (state.range(0) == 0)
        limits.queueLimitBytes = qint64(1) << 40;
    Served served(limits);
    if (!served.started) {
        state.SkipWithError("the server did not start");
        return;
    }
    const int requests = 20000;
    bool dropped = false;
    long before = 0;
    long peak = 0;
    long after = 0;
    for (auto _ : state) {
        // the peak of this run only
        benchmemory::resetPeak();
        before = benchmemory::statusKb("VmRSS");
        QProcess client;
        client.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import base64, os, socket\n"
                                     "s = socket.create_connection(('127.0.0.1', %1))\n"
                                     "s.sendall(('GET / HTTP/1.1\\r\\nHost: 127.0.0.1\\r\\nUpgrade: websocket\\r\\n'\n"
                                     "  'Connection: Upgrade\\r\\nSec-WebSocket-Key: ' + base64.b64encode(os.urandom(16)).decode()\n"
                                     "  + '\\r\\nSec-WebSocket-Version: 13\\r\\n\\r\\n').encode())\n"
                                     "h = b''\n"
                                     "while b'\\r\\n\\r\\n' not in h: h += s.recv(4096)\n"
                                     "p = b'{\"command\":\"listdevices\"}'\n"
                                     "frame = bytes([0x81, 0x80 | len(p)]) + b'\\0\\0\\0\\0' + p\n"
                                     "try:\n"
                                     "    for _ in range(%2 // 100): s.sendall(frame * 100)\n"
                                     "    s.settimeout(3)\n"
                                     "    s.recv(1)\n"
                                     "except OSError: pass\n")
                          .arg(served.port)
                          .arg(requests)});
        if (!waitFor(client, 60000)) {
            client.kill();
            client.waitForFinished();
        }
        QDeadlineTimer settle(500);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        peak = benchmemory::statusKb("VmHWM");
        after = benchmemory::statusKb("VmRSS");
        dropped = served.server.guard()->connectionCount() == 0;
    }
    state.counters["rss_before_MB"] = double(before) / 1024.0;
    state.counters["rss_peak_MB"] = double(peak) / 1024.0;
    state.counters["rss_after_MB"] = double(after) / 1024.0;
    state.counters["client_gone"] = dropped ? 1 : 0;
    benchcontext::noteLoad(state);
}

QByteArray subjectCard(int i)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SubjectInfo>\n"
                          "    <GUID>00000000-0000-4000-8000-%1</GUID>\n    <LastName>Subject%2</LastName>\n"
                          "    <FirstName>Test</FirstName>\n    <MiddleName></MiddleName>\n"
                          "    <DOB>1980-01-01T00:00:00.000</DOB>\n    <Gender>Female</Gender>\n"
                          "    <Comment></Comment>\n    <Tags>bench</Tags>\n    <Categories></Categories>\n"
                          "    <CustomFields></CustomFields>\n</SubjectInfo>\n")
        .arg(i, 12, 10, QLatin1Char('0'))
        .arg(i)
        .toUtf8();
}

QByteArray experimentCard(int i, int subjects)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExperimentInfo>\n"
                          "    <DateTime>2024-01-01T00:00:%1.000</DateTime>\n    <Duration>600</Duration>\n"
                          "    <MaxDuration>-1</MaxDuration>\n    <Title>Run %2</Title>\n    <Comment></Comment>\n"
                          "    <SubjectGuid>00000000-0000-4000-8000-%3</SubjectGuid>\n"
                          "    <Records>Ardena.edf</Records>\n    <Media>video.mp4</Media>\n"
                          "    <HasVezuVedo>false</HasVezuVedo>\n</ExperimentInfo>\n")
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i)
        .arg(i % subjects, 12, 10, QLatin1Char('0'))
        .toUtf8();
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// One card in ten is a subject, the rest experiments in the records folder.
struct CardFolders
{
    explicit CardFolders(int cards)
    {
        const int subjects = std::max(1, cards / 10);
        subjectsFolder = dir.filePath(QStringLiteral("Subjects")) + QLatin1Char('/');
        recordsFolder = dir.filePath(QStringLiteral("Records")) + QLatin1Char('/');
        for (int i = 0; i < subjects; ++i)
            write(subjectsFolder + QStringLiteral("Subject%1/Subject.sxml").arg(i), subjectCard(i));
        for (int i = 0; i < cards - subjects; ++i)
            write(recordsFolder + QStringLiteral("2024.01.01-00.00.%1/Experiment.exml").arg(i, 6, 10, QLatin1Char('0')),
                  experimentCard(i, subjects));
    }
    QTemporaryDir dir;
    QString subjectsFolder;
    QString recordsFolder;
};

// The first scan of a database: every card read into a new object.
void BM_CardScanFirst(benchmark::State& state)
{
    const int cards = int(state.range(0));
    CardFolders folders(cards);
    long grown = 0;
    for (auto _ : state) {
        const long before = benchmemory::statusKb("VmRSS");
        auto* database = new SigmoraDatabase(folders.subjectsFolder);
        database->addFolder(folders.recordsFolder, true);
        benchmark::DoNotOptimize(database->experiments(QStringLiteral("*"), {}, QStringLiteral("name"), true).size());
        grown = benchmemory::statusKb("VmRSS") - before;
    }
    state.counters["kB_per_card"] = double(grown) / double(cards);
    state.SetItemsProcessed(int64_t(state.iterations()) * cards);
    benchcontext::noteLoad(state);
}

// A rescan with nothing changed on disk, and what it adds to memory.
void BM_CardRescanUnchanged(benchmark::State& state)
{
    const int cards = int(state.range(0));
    CardFolders folders(cards);
    SigmoraDatabase database(folders.subjectsFolder);
    database.addFolder(folders.recordsFolder, true);
    const long before = benchmemory::statusKb("VmRSS");
    for (auto _ : state) {
        database.rebuild(true, true);
        benchmark::DoNotOptimize(database.experiments(QStringLiteral("*"), {}, QStringLiteral("name"), true).size());
    }
    state.counters["kB_per_card_per_scan"] =
        double(benchmemory::statusKb("VmRSS") - before) / double(cards) / double(std::max<int64_t>(1, state.iterations()));
    state.SetItemsProcessed(int64_t(state.iterations()) * cards);
    benchcontext::noteLoad(state);
}

} // namespace

BENCHMARK(BM_HttpVersionWrk)
    ->ArgsProduct({{8, 64}, {0, 500}})
    ->ArgNames({"connections", "idle"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_HttpVersionIdleRatio)
    ->ArgsProduct({{8, 64}, {0, 1}})
    ->ArgNames({"connections", "ownthread"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#ifdef SIGMORA_APP
BENCHMARK(BM_StudioVersionBesidePainting)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StudioUnreadPingsMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
BENCHMARK(BM_HttpVersionBesideSlowUploads)
    ->Arg(300)
    ->ArgName("slow")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LargeUploadsPeakMemory)
    ->Args({4, 100})
    ->ArgNames({"uploads", "MB"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WebSocketNonReaderPeakMemory)->Arg(1)->Arg(0)->ArgName("bounded")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WebSocketJsonOneAtATime)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WebSocketJsonBurst)->Arg(1000)->ArgName("burst")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CardScanFirst)->Arg(1000)->Arg(10000)->ArgName("cards")->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CardRescanUnchanged)->Arg(1000)->Arg(10000)->ArgName("cards")->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchcontext::describe();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
