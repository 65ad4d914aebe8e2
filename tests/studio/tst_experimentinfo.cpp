/*
 * Drives one card object, and the log kept beside it, against files in a temporary folder. The
 * tests set values through the setters, then look at the result from outside: a Python script
 * parses the card file, od dumps the log bytes, and a second card object reloads the same path. A
 * stepped clock stands in for real time where stamps are compared. The temporary folder is shared
 * by the whole class, so tests that write there use a subfolder or file name of their own. Cards
 * built without a path serve for the checks on lists, media kinds and defaults.
 */
#include "serverfixture.h"
#include "skips.h"
#include "testfolders.h"

#include "core/clock.h"
#include "studio/experimentinfo.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>

class TestExperimentInfo : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString cardPath(const QString& folder)
    {
        return dir.filePath("Records/" + folder + "/Experiment." + ExperimentInfo::EXPERIMENT_INFO_EXT);
    }

    // A file that cannot be opened reads as empty, so a missing log shows up as a failed
    // comparison in the calling test.
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void cardFileAsAnotherReaderSeesIt()
    {
        const QString path = cardPath("2024.01.02-03.04.05.006");
        ExperimentInfo card(path);
        card.setDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)));
        card.setTitle("Resting state");
        // The semicolon separates two subjects, which is what makes hasMultipleUsers() true after
        // the reload below.
        card.setSubjectGuid("a;b");
        // The '|' belongs to the second name. Records are joined by line feeds in the file, so the
        // name must come back whole and not as two entries.
        card.setRecordsList({"Ardena-1.edf", "Belt.edf|extra"});
        card.setHasVezuVedo(true);

        // No save call comes before this, so the setters alone must have put the card on disk by
        // the time the script opens it.
        const serverfixture::Run run =
            serverfixture::run(QStringLiteral(SIGMORA_PYTHON), {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/xmlcheck.py"), path});
        const QJsonObject xml = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(xml.value("root").toString(), QString("ExperimentInfo"));
        QCOMPARE(xml.value("keys").toVariant().toStringList(),
                 (QStringList{"DateTime", "Duration", "MaxDuration", "Title", "Comment", "SubjectGuid", "Records", "Media",
                              "HasVezuVedo"}));
        const QJsonObject values = xml.value("values").toObject();
        QCOMPARE(values.value("DateTime").toString(), QString("2024-01-02T03:04:05.006"));
        QCOMPARE(values.value("MaxDuration").toString(), QString("-1"));
        QCOMPARE(values.value("HasVezuVedo").toString(), QString("true"));
        QCOMPARE(values.value("Records").toString(), QString("Ardena-1.edf\nBelt.edf|extra"));

        // A second object has none of the first one's values in memory, so what it returns after
        // reload() can only come from the file.
        ExperimentInfo again(path);
        QVERIFY(again.reload());
        QCOMPARE(again.getDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)));
        QCOMPARE(again.records(), (QStringList{"Ardena-1.edf", "Belt.edf|extra"}));
        QVERIFY(again.hasMultipleUsers());
        QCOMPARE(again.basePath(), QDir(dir.filePath("Records/2024.01.02-03.04.05.006")).absolutePath() + "/");
    }

    void defaults()
    {
        SteppedClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 250)));
        // With no path and no date set, the card takes its date from the clock passed in, down to
        // the 250 milliseconds.
        ExperimentInfo card(QString(), nullptr, &clock);
        QCOMPARE(card.getDateTime(), QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 250)));
        QCOMPARE(card.getDuration(), 0.0);
        QCOMPARE(card.getMaxDuration(), -1.0);
        QVERIFY(!card.getHasVezuVedo());
        QVERIFY(!card.hasMultipleUsers());
        QVERIFY(!card.hasRecords() && !card.hasMedia());
        QVERIFY(card.hasFilters({{"x", 1}}));
    }

    void logLines()
    {
        const QString path = cardPath("log");
        SteppedClock clock(QDateTime::fromMSecsSinceEpoch(1714550400000));
        ExperimentInfo card(path, nullptr, &clock);
        QCOMPARE(card.logPath(), dir.filePath("Records/log/Experiment.log"));
        // Building a card and asking for its log path must not create the log; the first addLog()
        // does.
        QVERIFY(!QFile::exists(card.logPath()));

        // Zero is a real time and is written as "0". Only the -1 used further down asks for the
        // clock's time.
        QVERIFY(card.addLog("Eyes closed", "by remote", 0));
        // od is the outside look at the bytes: the fields are TABs, the line ends in CR LF.
        const serverfixture::Run od = serverfixture::run("od", {"-c", card.logPath()});
        // od counts in octal: 0000031 is 25 bytes, made of 1 for the time, 11 and 9 for the two
        // texts, 2 TABs and the CR LF.
        QCOMPARE(od.out, QByteArray("0000000   0  \\t   E   y   e   s       c   l   o   s   e   d  \\t   b   y\n"
                                    "0000020       r   e   m   o   t   e  \\r  \\n\n"
                                    "0000031\n"));

        clock.advanceMs(1234);
        QVERIFY(card.addLog("Start", QString(), -1));
        // Two lines that both end in a line feed split into three parts, the last one empty. The
        // CR stays at the end of each line, and the empty second text adds no TAB.
        const QList<QByteArray> lines = readAll(card.logPath()).split('\n');
        QCOMPARE(lines.size(), 3);
        // a line without a time takes the card clock's, in milliseconds since the epoch
        QCOMPARE(lines.at(1), QByteArray("1714550401234\tStart\r"));
    }

    void logTextsCannotForgeFieldsOrLines()
    {
        ExperimentInfo card(cardPath("forged"));
        // The first text holds a real TAB, CR and LF, the second a backslash and an ESC byte.
        // Control characters are written as escapes and the backslash is doubled, so an escape in
        // the log can be told from a backslash that was in the text.
        QVERIFY(card.addLog("note\tFAKE\r\n1\tforged line", QString::fromUtf8("C:\\data\x1b[31m"), 5));
        QCOMPARE(readAll(card.logPath()),
                 QByteArray("5\tnote\\tFAKE\\r\\n1\\tforged line\tC:\\\\data\\x1b[31m\r\n"));
    }

    void logFailures()
    {
        ExperimentInfo noPath;
        QVERIFY(!noPath.addLog("x"));
        ExperimentInfo blocked(dir.filePath("blocked/Experiment.exml"));
        QVERIFY(QDir().mkpath(blocked.logPath())); // a folder where the log should be
        QVERIFY(!blocked.addLog("x"));
    }

    // On a disk that fills, the log stops while the room it leaves is what the records beside it need: it
    // never takes the last free space. A small disk of the test's own (a tmpfs in a mount namespace of this
    // process) shows it.
    void theLogLeavesItsReserveToTheRecords()
    {
        const QString disk = dir.filePath("small");
        QVERIFY(QDir().mkpath(disk));
        const QByteArray at = QFile::encodeName(disk);
        // The order matters: first a mount namespace of its own, then private propagation for the
        // whole tree, and only then the tmpfs. Without the private step the new mount could spread
        // to the namespace this process came from. If one of the three is refused, the test is
        // skipped.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("tmpfs", at.constData(), "tmpfs", 0, "size=1m") != 0)
            SIGMORA_SKIP_HERE("No small disk can be mounted here (a tmpfs needs CAP_SYS_ADMIN)");
        {
            // The inner block closes the record file before umount() runs, since a file system
            // with open files is busy and cannot be unmounted.
            ExperimentInfo card(disk + "/Experiment.exml");
            card.setLogReserve(256 * 1024);
            const QString event(200, 'x');
            int lines = 0;
            // The cap ends the loop even if the reserve never stops the log. Expected is 1048576 -
            // 262144 = 786432 bytes, and at 220 bytes a line that is about 3574 lines, inside the
            // range checked below.
            while (lines < 100000 && card.addLog(event))
                ++lines;
            // a megabyte less the reserve, in lines of some 220 bytes
            QVERIFY2(lines > 3000 && lines < 3700, qPrintable(QString::number(lines)));
            QVERIFY(!card.lastLogError().isEmpty());
            QVERIFY(!card.addLog("later"));
            // The record gets 250 KiB out of the 256 KiB held back, which leaves a little room for
            // rounding to whole blocks. The flush hands buffered bytes to the file system, where a
            // full disk would show.
            QFile record(disk + "/Cap.edf");
            QVERIFY(record.open(QIODevice::WriteOnly));
            QCOMPARE(record.write(QByteArray(250 * 1024, '\0')), 250 * 1024);
            QVERIFY(record.flush());
        }
        umount(at.constData());
    }

    void mediaKinds_data()
    {
        QTest::addColumn<QString>("media");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("images");
        QTest::newRow("upper-case MP4") << "VIDEO.MP4" << true << false;
        QTest::newRow("jpeg") << "photo.jpeg" << false << true;
        QTest::newRow("no dot") << "video" << false << false;
        QTest::newRow("both") << "a.webm\nb.png" << true << true;
        // The extension counts only in the last part of the path, so a folder called dir.mp4 does
        // not make its content a video.
        QTest::newRow("dot in the folder only") << "dir.mp4/clip" << false << false;
    }

    void mediaKinds()
    {
        QFETCH(QString, media);
        ExperimentInfo card;
        card.setMedia(media);
        // QTEST compares with the named column of the current data row, so these names must match
        // those added in mediaKinds_data().
        QTEST(card.hasVideo(), "video");
        QTEST(card.hasImages(), "images");
    }

    void listsAndToggles()
    {
        ExperimentInfo card;
        // Setting the list as one text trims each line and drops the empty ones, unlike
        // setRecordsList() at the end of this test.
        card.setRecords("  a.edf \n\n b.edf\n");
        QCOMPARE(card.records(), (QStringList{"a.edf", "b.edf"}));
        QVERIFY(card.toggleMedia("video.mp4", true));
        // The return value tells whether the list changed, so adding a name that is already there
        // gives false and no second entry.
        QVERIFY(!card.toggleMedia("video.mp4", true));
        QCOMPARE(card.medias(), (QStringList{"video.mp4"}));
        card.setMediaList({"x.jpg", "video.mp4", "x.jpg"});
        // With x.jpg in the list twice, switching it off removes only the first: x.jpg, video.mp4,
        // x.jpg becomes video.mp4, x.jpg.
        QVERIFY(card.toggleMedia("x.jpg", false));
        QCOMPARE(card.getMedia(), QString("video.mp4\nx.jpg"));
        QVERIFY(card.toggleRecord("c.edf", true));
        QCOMPARE(card.getRecords(), QString("a.edf\nb.edf\nc.edf"));
        QVERIFY(!card.toggleRecord("  ", true));
        // A whole list is stored as given.
        card.setRecordsList({" d.edf", ""});
        // The two entries are joined by one line feed, so the empty second one remains as a
        // trailing line feed and the leading space is kept.
        QCOMPARE(card.getRecords(), QString(" d.edf\n"));
    }
};

QTEST_GUILESS_MAIN(TestExperimentInfo)
#include "tst_experimentinfo.moc"
