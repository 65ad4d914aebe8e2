#include "dormant/autorunhelper.h"

#include "core/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A helper program that is told what to do and does nothing, as a missing or refusing one would.
class RefusingHelper : public AutorunHelperProgram
{
public:
    void start(const QString& program, const QStringList& arguments, const QString& folder) override
    {
        this->program = program;
        this->arguments = arguments;
        this->folder = folder;
    }
    QString program;
    QStringList arguments;
    QString folder;
};

} // namespace

class TestAutorun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_app;

    static QString iniPath() { return AutorunIniStore::defaultPath(); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_app = m_dir.filePath("bin/Sigmora Studio");
        QDir().mkpath(m_dir.filePath("bin"));
        QFile app(m_app);
        QVERIFY(app.open(QIODevice::WriteOnly));
        QVERIFY(iniPath().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    }

    void init() { QFile::remove(iniPath()); }

    void missingFileWritesNothing()
    {
        AutorunHelper helper(m_dir.filePath("bin/none"));
        QVERIFY(!helper.isPathValid());
        QVERIFY(!helper.setInAutorun(true));
        QVERIFY(helper.quotedPath().isEmpty());
        QCOMPARE(helper.path(), m_dir.filePath("bin/none"));
        QVERIFY(!helper.isValid());
        QVERIFY(!QFileInfo::exists(iniPath()));
    }

    // The entry is the quoted native path under the file name, in the INI file of the data folder.
    void entryInTheStore()
    {
        AutorunHelper helper(m_app);
        QCOMPARE(helper.name(), QStringLiteral("Sigmora Studio"));
        QCOMPARE(helper.quotedPath(), '"' + QDir::toNativeSeparators(m_app) + '"');
        QVERIFY(helper.setInAutorun(false));
        QVERIFY(helper.setInAutorun(true));
        QVERIFY(helper.isInAutoRun());
        QVERIFY(helper.isValid());
        QVERIFY(AutorunHelper::isAppInAutorun(m_app));

        QSettings ini(iniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Run/Sigmora Studio").toString(), helper.quotedPath());

        // Another copy of the program under the same name.
        ini.setValue("Run/Sigmora Studio", "\"/elsewhere/Sigmora Studio\"");
        ini.sync();
        QVERIFY(helper.isValid());
        QVERIFY(!helper.isInAutoRun());

        QVERIFY(AutorunHelper::setAppInAutorun(m_app, false));
        QVERIFY(!helper.isValid());
    }

    // The stand-in of the helper program makes the change a moment later; the caller waits for it.
    void helperProgramStandIn()
    {
        QVERIFY(AutorunHelper::setAppInAutorunUsingExe(m_app, true, false));
        QVERIFY(AutorunHelper::isAppInAutorun(m_app));
        QVERIFY(AutorunHelper::setAppInAutorunUsingExe(m_app, false, false));
        QVERIFY(!AutorunHelper::isAppInAutorun(m_app));
    }

    // A helper that does nothing: the wait ends after 30 s on the clock with the entry as it was.
    void refusingHelperTimesOut()
    {
        auto* helper = new RefusingHelper();
        AutorunHelperProgram::setInstance(helper);
        SteppedClock clock;
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            ++ticks;
            clock.advanceMs(1000);
        });
        ticker.start(0);
        const qint64 start = clock.monotonicMs();
        QVERIFY(!AutorunHelper::setAppInAutorunUsingExe(m_app, true, false, &clock));
        QVERIFY(clock.monotonicMs() - start >= AutorunHelper::HelperTimeoutMs);
        QVERIFY(ticks >= 30);
        ticker.stop();
        const QString folder = QCoreApplication::applicationDirPath();
        QCOMPARE(helper->program, folder + "/OrvantaAutorun.exe");
        QCOMPARE(helper->arguments, (QStringList{"-f", m_app, "-y"}));
        QCOMPARE(helper->folder, folder);

        // Already in the requested state: no wait at all.
        AutorunHelper::setAppInAutorun(m_app, true);
        QVERIFY(AutorunHelper::setAppInAutorunUsingExe(m_app, true, true, &clock));
        QCOMPARE(helper->arguments, (QStringList{"-b", m_app}));
        AutorunHelperProgram::setInstance(nullptr);
    }

    void helperArguments()
    {
        QCOMPARE(AutorunHelper::helperArguments("/a", false, false), (QStringList{"-f", "/a", "-n"}));
        QCOMPARE(AutorunHelper::helperArguments("/a", true, true), (QStringList{"-b", "/a"}));
    }

    void thisApplication()
    {
        QVERIFY(AutorunHelper::setThisAppInAutorun(true));
        QVERIFY(AutorunHelper::isThisAppInAutorun());
        QVERIFY(AutorunHelper::setThisAppInAutorunUsingExe(false));
        QVERIFY(!AutorunHelper::isThisAppInAutorun());
    }
};

QTEST_GUILESS_MAIN(TestAutorun)
#include "tst_autorun.moc"
