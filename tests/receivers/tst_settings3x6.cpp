/*
 * Checks where a settings file lies, when it is written and what a second object reads back from
 * it. The tests use the real default paths, so they share files on disk: init() deletes those
 * before each test. Values go through one object to its file and are read by another object given
 * the same path.
 */
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "receivers/settings3x6.h"

class TestSettings3x6 : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QFile::remove(Settings3x6::defaultPath(QString()));
        QFile::remove(Settings3x6::defaultPath("COM5"));
    }

    void livesInTheApplicationData()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QCOMPARE(Settings3x6::defaultPath(QString()), folder + "/GridSettings.xml");
        QCOMPARE(Settings3x6::defaultPath("COM5"), folder + "/GridSettings-COM5.xml");
        // A port given by its path makes no folders of its own.
        QCOMPARE(Settings3x6::defaultPath("/dev/ttyUSB0"), folder + "/GridSettings-_dev_ttyUSB0.xml");
    }

    void savesEveryChange()
    {
        const QString path = Settings3x6::defaultPath(QString());
        {
            Settings3x6 s(path);
            QSignalSpy changed(&s, &Settings3x6::changedLogOutput);
            // False is already the value here, so setting it emits no signal and writes no file;
            // only a real change does both.
            s.setLogOutput(false);
            QCOMPARE(changed.count(), 0);
            QVERIFY(!QFile::exists(path));
            s.setLogOutput(true);
            QCOMPARE(changed.count(), 1);
            QVERIFY(QFile::exists(path));
            QVERIFY(s.setValue("LastFirmwareFolder", "/tmp/firmware"));
            QCOMPARE(s.getLastFirmwareFolder(), QStringLiteral("/tmp/firmware"));
        }
        Settings3x6 again(path);
        QVERIFY(again.reload());
        QVERIFY(again.getLogOutput());
        QCOMPARE(again.getValue("LastFirmwareFolder").toString(), QStringLiteral("/tmp/firmware"));
        // Reset puts back the default, which is false as the first setLogOutput above shows.
        again.resetLogOutput();
        QVERIFY(!again.getLogOutput());

        // A receiver kept to one port reads its own file, not the general one.
        QFile::remove(path);
        Settings3x6 general(path);
        general.setLogOutput(true);
        Settings3x6 port(Settings3x6::defaultPath("COM5"));
        // The result is left unchecked because init() removed this port's file and nothing has
        // written it since.
        port.reload();
        QVERIFY(!port.getLogOutput());
    }

    void hidesTheFolderFromEditors()
    {
        // The braces matter: with QString() the line would declare a function instead of an
        // object.
        Settings3x6 s(QString{});
        const QMetaObject* meta = s.metaObject();
        const auto info = [meta](const char* name) {
            const int i = meta->indexOfClassInfo(name);
            return i < 0 ? QString() : QString::fromLatin1(meta->classInfo(i).value());
        };
        QCOMPARE(info("LastFirmwareFolderNotVisible"), QStringLiteral("true"));
        QCOMPARE(info("LogOutputEditable"), QStringLiteral("true"));
        QCOMPARE(info("LogOutputNotVisible"), QString());
    }
};

QTEST_GUILESS_MAIN(TestSettings3x6)
#include "tst_settings3x6.moc"
