#include "shell/tabidlist.h"
#include "studio/sigmoramodel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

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
    void helpAndVersion()
    {
        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains(QStringLiteral("My Qt Application")));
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

    void withoutADisplayItSaysHowToStart()
    {
        const Run headless = run({}, false);
        QCOMPARE(headless.code, 1);
        QCOMPARE(headless.err.count(QLatin1Char('\n')), 1);
        QVERIFY(headless.err.contains(QStringLiteral("xvfb-run")));
    }

    void aBusyPortEndsWithAMessage()
    {
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::Any, 0) || blocker.listen(QHostAddress::LocalHost, 0));
        const int port = blocker.serverPort();
        if (port < 1024 || port > 48151)
            QSKIP("The free port the system gave lies outside the settings' range");
        writeSettings(QStringLiteral("    <ServerPort>%1</ServerPort>").arg(port));
        const Run busy = run({});
        QCOMPARE(busy.code, int(SigmoraModel::ServerPortsBusyExitCode));
        QVERIFY2(busy.err.contains(QStringLiteral("Cannot start because the required web ports (%1, ").arg(port)),
                 qPrintable(busy.err));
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
