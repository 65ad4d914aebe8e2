/*
 * Runs the copy, zip and companion lookup functions on real files in a temporary folder and checks
 * what they leave on disk. Copies are compared with cmp and archives are listed with unzip, so the
 * results are judged by tools outside the program. The test slots share one folder and run in the
 * order they are declared, so a file left by one is still there for the next.
 */
#include "reviewtestutil.h"
#include "viewer/recordfiles.h"
#include "viewer/recordpaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened reads as empty, the same as a file with no bytes.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput());
    // A crashed tool gives -1, so a comparison with 0 fails for it too.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

// Copies and archives leave a whole file or nothing, and never empty a record.
class TestRecordFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void copyIsWholeAndChecked()
    {
        const QString record = path("rec.edf");
        QVERIFY(reviewtest::writeRecord(record, {"A", "B"}, 250, 4));
        const QByteArray before = contentOf(record);
        const QString copy = path("out/copy.edf");
        QDir().mkpath(path("out"));
        QVERIFY(RecordFiles::copy(record, copy));
        // cmp exits with 0 only when both files hold the same bytes.
        QCOMPARE(run("cmp", {record, copy}), 0);

        // Onto itself, also by another spelling of the path: refused, and the record stays whole.
        QVERIFY(!RecordFiles::copy(record, record));
        // The two paths differ as text but name one file; "out" has to exist by now for ".." to
        // resolve.
        QVERIFY(!RecordFiles::copy(record, path("out/../rec.edf")));
        QCOMPARE(contentOf(record), before);

        QVERIFY(!RecordFiles::copy(path("missing.edf"), path("out/missing.edf")));
        QVERIFY(!QFileInfo::exists(path("out/missing.edf")));
        // A plain file stands where the target path needs a folder, so nothing can be created
        // below it.
        QFile blocker(path("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!RecordFiles::copy(record, path("blocker/copy.edf")));
    }

    void zipHoldsTheFolder()
    {
        const QString folder = path("2024.05.01-10.00.00");
        QDir().mkpath(folder + "/vezuvedo");
        QVERIFY(reviewtest::writeRecord(folder + "/Device-1.edf", {"A"}, 100, 2));
        QFile frame(folder + "/vezuvedo/frame.png");
        QVERIFY(frame.open(QIODevice::WriteOnly));
        frame.write("png");
        frame.close();
        const QString zip = path("experiment.zip");
        QVERIFY(RecordFiles::zipFolder(zip, folder));
        QString listing;
        QCOMPARE(run("unzip", {"-l", zip}, &listing), 0);
        QVERIFY2(listing.contains("Device-1.edf") && listing.contains("vezuvedo/frame.png"), qPrintable(listing));

        // Into the folder it packs: the archive does not hold itself.
        const QString inside = folder + "/self.zip";
        QVERIFY(RecordFiles::zipFolder(inside, folder));
        QCOMPARE(run("unzip", {"-l", inside}, &listing), 0);
        // The first line unzip prints names the archive itself, so the search for "self.zip"
        // starts at the second line.
        QVERIFY(!listing.section(QLatin1Char('\n'), 1).contains("self.zip"));

        // A failed archive leaves the older one as it was.
        const QByteArray old = contentOf(zip);
        QVERIFY(!RecordFiles::zipFolder(zip, path("no-such-folder")));
        QCOMPARE(contentOf(zip), old);
        QFile blocker(path("blocker2"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!RecordFiles::zipFolder(path("blocker2/x.zip"), folder));
    }

    void companionPaths()
    {
        const QString record = path("rec.edf");
        QVERIFY(reviewtest::writeRecord(record, {"A"}, 100, 1));
        // This has to run before any "rec-acc" file is written, as it expects no companion.
        QVERIFY(RecordPaths::motionCompanion(record).isEmpty());
        QVERIFY(reviewtest::writeRecord(path("rec-acc.edf"), {"X"}, 100, 1));
        QCOMPARE(RecordPaths::motionCompanion(record), path("rec-acc.edf"));
        // With both companions present, the BDF one is chosen over the EDF one.
        QVERIFY(reviewtest::writeRecord(path("rec-acc.bdf"), {"X"}, 100, 1));
        QCOMPARE(RecordPaths::motionCompanion(record), path("rec-acc.bdf"));
        // A companion has no companion of its own.
        QVERIFY(RecordPaths::motionCompanion(path("rec-acc.bdf")).isEmpty());
        QVERIFY(reviewtest::writeRecord(path("rec.bdf"), {"A"}, 100, 1));
        // "rec-acc.bdf" still lies beside it, yet a BDF record gets none.
        QVERIFY(RecordPaths::motionCompanion(path("rec.bdf")).isEmpty());
        QFile::copy(record, path("Up.EDF"));
        QFile::copy(record, path("Up.bdf"));
        // The upper-case "EDF" still finds its twin, and the short name below gives the extension
        // in lower case.
        QCOMPARE(RecordPaths::bdfTwin(path("Up.EDF")), path("Up.bdf"));
        QCOMPARE(RecordPaths::shortName(path("Up.EDF")), QStringLiteral("Up.edf"));
    }
};

QTEST_GUILESS_MAIN(TestRecordFiles)
#include "tst_recordfiles.moc"
