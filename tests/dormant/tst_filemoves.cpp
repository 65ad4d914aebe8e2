/*
 * Moves and renames real files in temporary folders and checks what is left on disk. The disk
 * tests build a small tree with write(), call NFileMoves, and compare both the returned outcome,
 * names and target path and the resulting tree, which mostly comes from the external find program
 * and so does not rest on the code under test. Failures are provoked without special rights:
 * nearPathLimit() makes a target where long names no longer fit, and /dev/shm serves as a second
 * file system, so that a plain rename cannot do the job.
 */
#include "dormant/nfilemoves.h"

#include "dormanttestutil.h"
#include "skips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates missing parent folders first, so a test can name a deep path directly. A failed QVERIFY2
// leaves only this helper: the test is marked as failed, but its body runs on.
void write(const QString& path, const QByteArray& bytes = "data")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// Every file and folder below the folder, relative and sorted, as find lists them.
QStringList found(const QString& folder)
{
    // The option -mindepth 1 leaves out the folder itself, and %P prints paths relative to it. The
    // doubled backslash hands find a literal \n, which find turns into the line break that the
    // split relies on.
    QStringList entries = QString::fromUtf8(dormanttest::run("find", {folder, "-mindepth", "1", "-printf", "%P\\n"}))
                              .split('\n', Qt::SkipEmptyParts);
    // The order in which find lists entries is not fixed, so the expected lists are written in
    // sorted order. Sorting goes by character code: "a/rec/x.edf" comes before "a/records" because
    // '/' is less than 'o'.
    entries.sort();
    return entries;
}

// A folder below the given one whose path is within a few bytes of the system's path limit, so that only
// short names still fit in it: a copy of a long name there fails as on a full or broken disk.
QString nearPathLimit(const QString& base, int room)
{
    QString path = base;
    // Linux allows 4096 bytes for a path including the closing zero byte, hence 4095 characters. A
    // room of 40 aims at a path of 4055.
    const int limit = 4095 - room;
    // One level adds 201 characters, the slash included, and the loop stops while the path is
    // still shorter than the limit. From a base of 100 characters and a limit of 4055 it stops at
    // 3919.
    while (path.size() + 201 < limit)
        path += '/' + QString(200, 'd');
    // The last level fills the rest: 4055 - 3919 - 1 = 135 characters after the slash. The rest is
    // at most 200, within the 255 bytes a single name may have. An empty name is impossible, so at
    // least one character is used, which may overshoot the limit by one.
    path += '/' + QString(qMax(1, limit - int(path.size()) - 1), 'e');
    if (!QDir().mkpath(path))
        return {};
    return path;
}

} // namespace

class TestFileMoves : public QObject
{
    Q_OBJECT

private slots:
    // A record moves with its settings and log; a name that does not continue with a dot stays.
    void fileWithCompanions()
    {
        QTemporaryDir dir;
        const QString from = dir.filePath("from");
        // rec-bp.csv shares the beginning "rec" but goes on with a dash, and other.edf is
        // unrelated; both must stay behind.
        for (const char* name : {"rec.edf", "rec.edf.settings", "rec.log", "rec-bp.csv", "other.edf"})
            write(from + '/' + name);
        QDir().mkpath(dir.filePath("to"));
        // The list holds bare names without the folder, and the record itself is among them.
        QCOMPARE(NFileMoves::companions(from + "/rec.edf"), (QStringList{"rec.edf", "rec.edf.settings", "rec.log"}));

        const NFileMoves::Result result = NFileMoves::moveFileWithCompanions(from + "/rec.edf", dir.filePath("to"));
        QCOMPARE(result.outcome, NFileMoves::Result::Done);
        // The target is the new path of the record, not of a companion or of the folder.
        QCOMPARE(result.target, dir.filePath("to/rec.edf"));
        QCOMPARE(found(dir.path()), (QStringList{"from", "from/other.edf", "from/rec-bp.csv", "to", "to/rec.edf",
                                                 "to/rec.edf.settings", "to/rec.log"}));
    }

    void fileOntoItsOwnFolder()
    {
        QTemporaryDir dir;
        write(dir.filePath("rec.edf"));
        write(dir.filePath("rec.log"));
        // Every name to be moved already exists in the target, since that is where the files are.
        // The move must report both as conflicts and must not overwrite or delete the files.
        const NFileMoves::Result result = NFileMoves::moveFileWithCompanions(dir.filePath("rec.edf"), dir.path());
        QCOMPARE(result.outcome, NFileMoves::Result::Conflict);
        QCOMPARE(result.names, (QStringList{"rec.edf", "rec.log"}));
        QCOMPARE(found(dir.path()), (QStringList{"rec.edf", "rec.log"}));
    }

    // One companion cannot be copied: every original stays and no copy is left behind.
    void fileWhoseCompanionCannotBeCopied()
    {
        QTemporaryDir dir;
        // The name has 128 characters. In a target of about 4055 it would need a path of 4184 and
        // fails, while rec.edf ends at 4063 and fits. A copy of rec.edf may therefore already
        // exist when the failure comes, and it has to be removed again.
        const QString longName = "rec.edf." + QString(120, 'x');
        write(dir.filePath("from/rec.edf"));
        write(dir.filePath("from/" + longName));
        const QString target = nearPathLimit(dir.filePath("to"), 40);
        QVERIFY(!target.isEmpty());
        const NFileMoves::Result result = NFileMoves::moveFileWithCompanions(dir.filePath("from/rec.edf"), target);
        QCOMPARE(result.outcome, NFileMoves::Result::CopyFailed);
        // Only the file that could not be copied is named, not the whole group.
        QCOMPARE(result.names, QStringList{longName});
        QCOMPARE(found(dir.filePath("from")), (QStringList{"rec.edf", longName}));
        // Hidden entries are listed too, so a leftover under a dotted name would also be noticed.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void folderMoves()
    {
        QTemporaryDir dir;
        write(dir.filePath("a/rec/x.edf"));
        write(dir.filePath("a/rec/.hidden"));
        write(dir.filePath("a/rec/sub/y.edf"));
        QDir().mkpath(dir.filePath("a/records"));
        QDir().mkpath(dir.filePath("b/rec"));

        // Into itself, onto its own parent, and beside a folder of the same name: nothing changes.
        QCOMPARE(NFileMoves::moveFolder(dir.filePath("a/rec"), dir.filePath("a/rec/sub")).outcome,
                 NFileMoves::Result::Ignored);
        // A trailing slash on the source must not make it look like a different folder from the
        // target.
        QCOMPARE(NFileMoves::moveFolder(dir.filePath("a/rec/"), dir.filePath("a/rec")).outcome,
                 NFileMoves::Result::Ignored);
        // The folder already lies in a, so its new path would be its present one. That counts as a
        // name already taken, not as a move to be ignored.
        const NFileMoves::Result parent = NFileMoves::moveFolder(dir.filePath("a/rec"), dir.filePath("a"));
        QCOMPARE(parent.outcome, NFileMoves::Result::Conflict);
        QCOMPARE(parent.names, QStringList{"rec"});
        QCOMPARE(NFileMoves::moveFolder(dir.filePath("a/rec"), dir.filePath("b")).outcome, NFileMoves::Result::Conflict);
        // Taken after all four refused moves, so one listing shows that none of them changed
        // anything.
        const QStringList before = found(dir.path());
        QCOMPARE(before, (QStringList{"a", "a/rec", "a/rec/.hidden", "a/rec/sub", "a/rec/sub/y.edf", "a/rec/x.edf",
                                      "a/records", "b", "b/rec"}));

        // A sibling whose name only begins like the folder's is no place inside it.
        const NFileMoves::Result moved = NFileMoves::moveFolder(dir.filePath("a/rec"), dir.filePath("a/records"));
        QCOMPARE(moved.outcome, NFileMoves::Result::Done);
        QCOMPARE(moved.target, dir.filePath("a/records/rec"));
        QCOMPARE(found(dir.path()), (QStringList{"a", "a/records", "a/records/rec", "a/records/rec/.hidden",
                                                 "a/records/rec/sub", "a/records/rec/sub/y.edf",
                                                 "a/records/rec/x.edf", "b", "b/rec"}));
    }

    // Between two file systems the folder is copied; the copy is compared with the original, hidden files
    // and links among it, before the original goes.
    void folderAcrossFileSystems()
    {
        QTemporaryDir memory(QStringLiteral("/dev/shm/dormant-XXXXXX"));
        if (!memory.isValid())
            SIGMORA_SKIP_HERE("no second file system at /dev/shm here");
        QTemporaryDir disk;
        // The size is checked after the move, so a copy that was cut short would show.
        write(memory.filePath("rec/x.edf"), QByteArray(70000, 'x'));
        write(memory.filePath("rec/.hidden"));
        write(memory.filePath("rec/sub/y.log"));
        // The link holds the relative name x.edf, so it points to the file beside it and still
        // resolves once the folder is elsewhere.
        QVERIFY(QFile::link("x.edf", memory.filePath("rec/link.edf")));
        const NFileMoves::Result result = NFileMoves::moveFolder(memory.filePath("rec"), disk.path());
        QCOMPARE(result.outcome, NFileMoves::Result::Done);
        QCOMPARE(found(disk.path()), (QStringList{"rec", "rec/.hidden", "rec/link.edf", "rec/sub", "rec/sub/y.log",
                                                  "rec/x.edf"}));
        QCOMPARE(QFileInfo(disk.filePath("rec/x.edf")).size(), 70000);
        // The link has to arrive as a link, not as a second copy of the file it points to.
        QVERIFY(QFileInfo(disk.filePath("rec/link.edf")).isSymLink());
        QVERIFY(!QFileInfo::exists(memory.filePath("rec")));
    }

    // A copy that cannot be whole leaves the original as it was and no half copy.
    void folderWhoseCopyPartlyFails()
    {
        QTemporaryDir memory(QStringLiteral("/dev/shm/dormant-XXXXXX"));
        if (!memory.isValid())
            SIGMORA_SKIP_HERE("no second file system at /dev/shm here");
        QTemporaryDir disk;
        // The name has 154 characters, which the source folder can hold. The target path is about
        // 4035 long: rec/short.edf ends at 4049 and fits, while the long name would reach 4194.
        // The copy thus fails with part of the folder already written.
        const QString longName = QString(150, 'n') + ".edf";
        write(memory.filePath("rec/short.edf"));
        write(memory.filePath("rec/" + longName));
        const QString target = nearPathLimit(disk.filePath("deep"), 60);
        QVERIFY(!target.isEmpty());
        const NFileMoves::Result result = NFileMoves::moveFolder(memory.filePath("rec"), target);
        QCOMPARE(result.outcome, NFileMoves::Result::CopyFailed);
        QCOMPARE(result.names, QStringList{longName});
        QCOMPARE(found(memory.filePath("rec")), (QStringList{longName, "short.edf"}));
        // The started folder has to go as a whole, including the short file that could be copied.
        QVERIFY(!QFileInfo::exists(target + "/rec"));
    }

    void renamedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("oldTitle");
        QTest::addColumn<QString>("newTitle");
        QTest::addColumn<QString>("expected");
        QTest::newRow("record") << "/d/rec.edf" << "rec" << "new" << "/d/new.edf";
        QTest::newRow("companion") << "/d/rec.edf.settings" << "rec" << "new" << "/d/new.edf.settings";
        // Only the last part of the path is changed; a folder of the same name keeps it.
        QTest::newRow("folder named like the title") << "/d/rec/rec.edf" << "rec" << "new" << "/d/rec/new.edf";
        // The title also occurs as the first letter of the extension. Only the leading e is
        // replaced, otherwise the result would be x.xdf.
        QTest::newRow("title inside the extension") << "/d/e.edf" << "e" << "x" << "/d/x.edf";
        QTest::newRow("title elsewhere in the name") << "/d/pre-rec.log" << "rec" << "new" << "/d/pre-new.log";
        QTest::newRow("with its extension") << "/d/rec.edf" << "rec.edf" << "new.bdf" << "/d/new.bdf";
        // An empty string is found at any position of a text, so an empty title needs its own
        // rule: the path comes back unchanged.
        QTest::newRow("no title") << "/d/rec.edf" << "" << "new" << "/d/rec.edf";
    }

    void renamedPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, oldTitle);
        QFETCH(QString, newTitle);
        QFETCH(QString, expected);
        QCOMPARE(NFileMoves::renamedPath(path, oldTitle, newTitle), expected);
    }

    void renames()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("rec");
        write(folder + "/rec.edf");
        write(folder + "/rec.edf.settings");
        write(folder + "/new.edf.settings");
        // A target that exists: nothing is renamed.
        NFileMoves::Result result =
            NFileMoves::renameFiles({folder + "/rec.edf", folder + "/rec.edf.settings"}, "rec", "new");
        QCOMPARE(result.outcome, NFileMoves::Result::Conflict);
        // The name given is that of the target already taken, not that of the source file that
        // would have become it.
        QCOMPARE(result.names, QStringList{"new.edf.settings"});
        QCOMPARE(found(folder), (QStringList{"new.edf.settings", "rec.edf", "rec.edf.settings"}));

        QFile::remove(folder + "/new.edf.settings");
        // rec.gone does not exist, so its rename fails. The two others keep their new names:
        // unlike a failed copy, a failed rename does not undo what has already succeeded.
        result = NFileMoves::renameFiles({folder + "/rec.edf", folder + "/rec.edf.settings", folder + "/rec.gone"},
                                         "rec", "new");
        QCOMPARE(result.outcome, NFileMoves::Result::RenameFailed);
        QCOMPARE(result.names, QStringList{"rec.gone"});
        QCOMPARE(result.target, folder + "/new.edf");
        QCOMPARE(found(dir.path()), (QStringList{"rec", "rec/new.edf", "rec/new.edf.settings"}));
    }

    void acceptableNames()
    {
        // Refused are blank names, the two folder references, both slashes and other characters
        // that Windows reserves in file names. A leading dot by itself is allowed, as the list
        // below shows. The second argument of QVERIFY2 prints the name that failed.
        for (const char* bad : {"", "  ", ".", "..", "a/b", "a\\b", "a:b", "a*", "a?", "<a>", "a\"b"})
            QVERIFY2(!NFileMoves::acceptableName(bad), bad);
        for (const char* good : {"new", "Запись 1", "a.b", ".hidden"})
            QVERIFY2(NFileMoves::acceptableName(good), good);
    }
};

QTEST_GUILESS_MAIN(TestFileMoves)
#include "tst_filemoves.moc"
