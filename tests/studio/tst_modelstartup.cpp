/*
 * Starts one studio model on a free pair of ports, with a settings file and a subject card written
 * beforehand, and checks what the start leaves behind: the listening server, its replies, the
 * settings file on disk and the database. The slots that use this model share it and run in the
 * order they stand here, so a changed setting carries over to the next slot unless it is put back.
 * Start-ups that need other settings or are meant to fail run in a child process instead, through
 * probe(), and are judged by exit code and output.
 */
#include "serverfixture.h"
#include "testfolders.h"
#include "studiotestmain.h"

#include "studio/experimentinfo.h"
#include "studio/htwsserver.h"
#include "studio/sigmoradatabase.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "studio/subjectinfo.h"

#include "core/apphelper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <memory>

namespace {

// Makes the missing parent folders first. A file that can't be opened is passed over in silence,
// so the failure shows only later, in the checks that rely on its contents.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The extra text goes in as it stands, so it has to be complete XML elements with any special
// characters already escaped.
QByteArray settingsWithPort(int port, const QByteArray& extra = QByteArray())
{
    return "<SigmoraSettings><ServerPort>" + QByteArray::number(port) + "</ServerPort>" + extra + "</SigmoraSettings>";
}

} // namespace

// The model's start-up: settings, database, server and the version reply, in this process and as the
// program runs it.
class TestModelStartup : public QObject
{
    Q_OBJECT

    SigmoraModel* model = nullptr;
    // The WebSocket port; HTTP is served on this number plus 1000.
    int port = 0;
    // One id in three places: the subject's folder name, its card and later the selection in the
    // settings.
    const QString guid = QStringLiteral("7d1f8a5e-2b7c-4d9e-8f21-3c4b5a6d7e8f");

    // The probe in a home of its own; answers its exit code, output and error text.
    serverfixture::Run probe(const QByteArray& settings)
    {
        // Declared before the process and so destroyed after it: the folder outlasts the object
        // that runs the child.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // With empty settings no file is written at all, so the probe meets a home without one.
        if (!settings.isEmpty())
            writeFile(home.filePath("data/SigmoraTest/StartupProbe/Settings.xml"), settings);
        ChildProcess process;
        serverfixture::Run run;
        // A probe that doesn't start, or isn't done within 30 seconds, leaves the result unfilled;
        // callers check finished before they look at the rest.
        if (!process.start(QStringLiteral(SIGMORA_STARTUP_PROBE), {}, env) || !process.waitForFinished(30000))
            return run;
        run.finished = true;
        run.exitCode = process.exitCode();
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }

private slots:
    void initTestCase()
    {
        port = serverfixture::freePortPair();
        QVERIFY(port > 0);
        const QString base = AbstractStudioModel::baseFolder();
        // Has to be on disk before load(), which takes the ports from it. The two origins form one
        // value, separated by a line feed; accessSettings() tries both.
        writeFile(base + "Settings.xml",
                  settingsWithPort(port, "<ServerAllowedOrigins>http://lab-tablet:8080\nhttp://lab-pc:9000</ServerAllowedOrigins>"));
        // databaseFollowsTheSelectedSubject() counts on exactly one subject, so a second card here
        // would break it.
        SubjectInfo card(base + "Subjects/Doe Jane [" + guid + "]/Subject.sxml");
        card.setGUID(guid);
        card.setLastName("Doe");
        model = new SigmoraModel(this);
        model->load(true);
    }

    void serverListensOnTheSettingsPorts()
    {
        QVERIFY(model->server());
        QVERIFY(model->server()->isStarted());
        QCOMPARE(model->server()->portWebSocket(), port);
        QCOMPARE(model->server()->portHTTP(), port + 1000);
        QVERIFY(model->serverStartProblem().isEmpty());
        QCOMPARE(model->server()->webFolder(), model->httpFolder());
    }

    void versionOverHttp()
    {
        // With -i curl prints the response head before the body, so one output serves the checks
        // of both.
        const serverfixture::Run run = serverfixture::run(
            "curl", {"-s", "-i", "--max-time", "10", QStringLiteral("http://127.0.0.1:%1/version?pretty").arg(port + 1000)});
        QVERIFY(run.finished);
        const QByteArray raw = run.out;
        QVERIFY(raw.startsWith("HTTP/1.1 200"));
        QVERIFY(raw.contains("\r\nContent-Type: application/json; charset=UTF-8\r\n"));
        QVERIFY(!raw.contains("Access-Control-Allow-Origin: *"));
        // The body starts after the blank line that ends the head; the 4 steps over the two CR LF
        // pairs found.
        const QByteArray body = raw.mid(raw.indexOf("\r\n\r\n") + 4);
        QVERIFY(body.contains("\n    \"app\": \"TestModelStartup\",\n"));
        // Keys come sorted.
        QStringList keys;
        for (const QByteArray& line : body.split('\n')) {
            // Four blanks and a quote put the key's first letter at index 5. In the "app" line the
            // closing quote is at 8, and 8 - 5 gives its three letters. Keys of nested objects are
            // indented deeper and don't match.
            if (line.startsWith("    \""))
                keys.append(QString::fromUtf8(line.mid(5, line.indexOf('"', 5) - 5)));
        }
        // The whole list is compared, so a key added to the version reply has to be added here
        // too.
        QCOMPARE(keys, (QStringList{"app", "command", "locale", "os", "osversion", "platform", "port", "result", "time",
                                    "version"}));
        const QJsonObject reply = QJsonDocument::fromJson(body).object();
        QCOMPARE(reply.value("port").toInt(), port + 1000);
        QCOMPARE(reply.value("platform").toString(), QString("linux"));
        QCOMPARE(reply.value("version").toString(), AppHelper::appVersion(true));
        QCOMPARE(reply.value("result").toBool(), true);
    }

    void changeLogOnlyWhenAskedExactly()
    {
        HTWSServer* server = model->server();
        // The exact value "json" gives the change log as an array; the next request shows that
        // "JSON" in capitals falls back to one text with markup in it.
        QJsonObject reply = server->processAnyMessage("version?changelog&format=json", QByteArray());
        QVERIFY(reply.value("changelog").isArray());
        QVERIFY(!reply.value("changelog").toArray().isEmpty());
        reply = server->processAnyMessage("version?changelog=1&format=JSON", QByteArray());
        QVERIFY(reply.value("changelog").isString());
        QVERIFY(reply.value("changelog").toString().contains("<"));
        // In the text form the key itself is case-sensitive: with a capital C it is ignored and
        // the reply carries no change log.
        reply = server->processAnyMessage("version?Changelog", QByteArray());
        QVERIFY(!reply.contains("changelog"));
        // JSON keys are lower-cased, so there the key always counts.
        reply = server->processAnyMessage("{\"command\":\"version\",\"Changelog\":true,\"format\":\"json\"}", QByteArray());
        QVERIFY(reply.value("changelog").isArray());
    }

    void accessSettings()
    {
        // The token is made at the first start and kept in "Settings.xml", as another reader sees it.
        const QString token = model->sets()->getServerAccessToken();
        QVERIFY(token.size() >= 32);
        // A separate script reads the file, not the settings object, so the check covers what
        // really reached the disk.
        const serverfixture::Run xml = serverfixture::run(
            QStringLiteral(SIGMORA_PYTHON),
            {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/xmlcheck.py"), model->appFolder() + "Settings.xml"});
        const QJsonObject values = QJsonDocument::fromJson(xml.out).object().value("values").toObject();
        QCOMPARE(values.value("ServerAccessToken").toString(), token);
        QCOMPARE(values.value("ServerListenAddress").toString(), QString("localhost"));
        QVERIFY(model->server()->access().loopbackOnly());
        // It holds the token: readable by its owner only, though the test wrote it readable by all.
        const serverfixture::Run mode = serverfixture::run(
            QStringLiteral(SIGMORA_PYTHON),
            {"-c", "import os, sys; print(oct(os.stat(sys.argv[1]).st_mode & 0o777))", model->appFolder() + "Settings.xml"});
        // The mask 0o777 leaves only the permission bits: read and write for the owner, nothing
        // for group and others.
        QCOMPARE(mode.out.trimmed(), QByteArray("0o600"));

        for (const char* origin : {"http://lab-tablet:8080", "http://lab-pc:9000"}) {
            // Curl drops the body and prints the status alone, so the whole output is the code.
            const serverfixture::Run run = serverfixture::run(
                "curl", {"-s", "-o", "/dev/null", "-w", "%{http_code}", "-H", QStringLiteral("Origin: ") + origin,
                         QStringLiteral("http://127.0.0.1:%1/version").arg(port + 1000)});
            QCOMPARE(run.out, QByteArray("200"));
        }
    }

    // The server's bounds are studio settings, in force as they change.
    void serverLimitsFollowTheSettings()
    {
        // The settings file of initTestCase() names none of these limits, so these are the
        // defaults. The local copy is not touched by the change below.
        const HTWSLimits limits = model->server()->limits();
        QCOMPARE(limits.idleTimeoutSeconds, 30);
        QCOMPARE(limits.maxConnections, 256);
        QCOMPARE(limits.bodyLimitBytes, 16 * 1024 * 1024);
        QCOMPARE(limits.queueLimitBytes, 16 * 1024 * 1024);
        model->sets()->setServerBodyLimitMB(1);
        QCOMPARE(model->server()->limits().bodyLimitBytes, 1024 * 1024);
        // The empty "Expect:" keeps curl from asking for a go-ahead before it sends the body. The
        // 2 MB come through standard input and are twice the limit of 1 MB just set, hence 413.
        const serverfixture::Run run = serverfixture::run(
            "curl", {"-s", "-o", "/dev/null", "-w", "%{http_code}", "--data-binary", "@-", "-H", "Expect:",
                     QStringLiteral("http://127.0.0.1:%1/version").arg(port + 1000)},
            QByteArray(2 * 1024 * 1024, 'x'));
        QCOMPARE(run.out, QByteArray("413"));
        // The model is shared, so the limit goes back to its default for the slots that follow.
        model->sets()->resetServerBodyLimitMB();
        QCOMPARE(model->server()->limits().bodyLimitBytes, 16 * 1024 * 1024);
    }

    void databaseFollowsTheSelectedSubject()
    {
        SigmoraDatabase* database = model->database();
        QVERIFY(database);
        QCOMPARE(database->subjects({}, "name", true).size(), 1);
        // Nothing is selected after the start; the database takes up the subject only once the
        // setting changes, without a reload.
        QCOMPARE(database->currentSubject(), nullptr);
        model->sets()->setSelectedSubject(guid);
        QVERIFY(database->currentSubject());
        QCOMPARE(database->currentSubjectGuid(), guid);
        QCOMPARE(model->sets()->getLastUserGuid(), guid);

        // The caller owns the card it gets, hence the unique_ptr.
        std::unique_ptr<ExperimentInfo> card(model->genericExperiment(true));
        QCOMPARE(card->getSubjectGuid(), guid);
        QVERIFY(card->getFilepath().startsWith(model->recordsFolder()));
        QVERIFY(card->getFilepath().endsWith("/Experiment.exml"));
        QVERIFY(QFileInfo(card->basePath()).isDir());
        // The subject is still selected here, so it is the argument false alone that leaves the
        // card without one.
        std::unique_ptr<ExperimentInfo> anonymous(model->genericExperiment(false));
        QVERIFY(anonymous->getSubjectGuid().isEmpty());
    }

    void defaultPortsWithoutSettings()
    {
        // Another program may hold the default ports on this machine; either way they are the ones named.
        const serverfixture::Run run = probe(QByteArray());
        QVERIFY(run.finished);
        // Both outcomes name the same pair, 1336 and 1336 + 1000, so the test doesn't depend on
        // what else is running.
        if (run.exitCode == 0)
            QCOMPARE(run.out.trimmed(), QByteArray("started 1336 2336"));
        else
            QVERIFY2(run.err.contains("(1336, 2336)"), run.err.constData());
    }

    void busyPortsEndTheProgramWithTheMessage()
    {
        // Blocks the WebSocket port in the first round and the HTTP port in the second: either one
        // alone has to stop the start.
        for (int busy : {0, 1000}) {
            const int free = serverfixture::freePortPair();
            // Holds the port while the probe runs and gives it up at the end of the round.
            QTcpServer holder;
            QVERIFY(holder.listen(QHostAddress::LocalHost, quint16(free + busy)));
            const serverfixture::Run run = probe(settingsWithPort(free));
            QVERIFY(run.finished);
            QCOMPARE(run.exitCode, SigmoraModel::ServerPortsBusyExitCode);
            // The message names both ports, even though just one of them is taken.
            const QString expected =
                     QStringLiteral("Cannot start because the required web ports (%1, %2) are already in use.\n\n"
                                    "Please close all other apps using these ports.")
                         .arg(free)
                         .arg(free + 1000);
            // Only the end is compared, so other output may come before the message.
            QVERIFY2(QString::fromUtf8(run.err.trimmed()).endsWith(expected), run.err.constData());
        }
    }

    // Stays last, because the slots above need the running server. The server object is still
    // there after finish(); it has only stopped.
    void finishStopsTheServer()
    {
        model->finish();
        QVERIFY(!model->server()->isStarted());
    }
};

SIGMORA_STUDIO_TEST_MAIN(TestModelStartup)
#include "tst_modelstartup.moc"
