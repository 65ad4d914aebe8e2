/*
 * Runs the studio's card database against real folders: the tests write subject and experiment
 * cards below a temporary folder, open a database over them and compare what it lists, selects,
 * moves and stores. init() makes the two folders, the helpers fill them, and open() ties a
 * database to the shared settings object, so the cards and the stored GUID have to be in place
 * before it is called. Cards written later are seen only after a rescan. Lists are compared as
 * titles or GUIDs, where the order counts as much as the content.
 */
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/subjectinfo.h"

#include "settings/otsettings.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The one studio key the database keeps.
class LastUserKeys : public OTSettings
{
    Q_OBJECT
    Q_PROPERTY(QString LastUserGuid READ getLastUserGuid WRITE setLastUserGuid NOTIFY changedLastUserGuid)
    Q_CLASSINFO("LastUserGuidEditable", "true")
public:
    QString getLastUserGuid() const { return value; }
    void setLastUserGuid(QString v)
    {
        // An unchanged value neither counts nor signals, so `writes` counts real changes: setting
        // "g2" twice in a row adds one.
        if (v == value)
            return;
        value = v;
        ++writes;
        emit changedLastUserGuid(v);
        changedProperty("LastUserGuid");
    }
    // Public so that tests can preset the stored GUID without the setter, which would count a
    // write and signal.
    QString value;
    int writes = 0;
signals:
    void changedLastUserGuid(QString);
};

class TestDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir* dir = nullptr;
    // Both folder paths end in a slash, because helpers and tests append names to them directly.
    QString subjectsFolder;
    QString recordsFolder;
    LastUserKeys keys;

    // Writes a subject card and returns its path. No save is called, so the tests rely on the card
    // being on disk once the helper returns. `folder` is relative to the subjects folder and may
    // have several levels, as in "deep/er/Roe [g2]".
    QString subject(const QString& folder, const QString& guid, const QString& last, const QString& first = QString())
    {
        SubjectInfo card(subjectsFolder + folder + "/Subject.sxml");
        card.setGUID(guid);
        card.setLastName(last);
        card.setFirstName(first);
        return card.getFilepath();
    }

    // Takes a full folder path, unlike subject(), since experiments are placed both below the
    // records and inside a subject's folder. The last folder name becomes the title, so
    // Records/tie1 gives "tie1". Without a valid time the card gets midnight of 1 January 2024,
    // and such cards tie when sorted by date.
    QString experiment(const QString& folder, const QString& guids, const QDateTime& time = QDateTime())
    {
        ExperimentInfo card(folder + "/Experiment.exml");
        card.setDateTime(time.isValid() ? time : QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        card.setSubjectGuid(guids);
        card.setTitle(QDir(folder).dirName());
        return card.getFilepath();
    }

    SigmoraDatabase* open()
    {
        // Parented to the test object, so the tests need not delete it.
        auto* database = new SigmoraDatabase(subjectsFolder, this);
        // The settings come before the records folder, so that the stored GUID is known while that
        // folder is scanned.
        database->setSettings(&keys);
        database->addFolder(recordsFolder, true);
        return database;
    }

    static QStringList titles(const QList<ExperimentInfo*>& cards)
    {
        QStringList list;
        for (ExperimentInfo* card : cards)
            list.append(card->getTitle());
        return list;
    }

    static QStringList guids(const QList<SubjectInfo*>& cards)
    {
        QStringList list;
        for (SubjectInfo* card : cards)
            list.append(card->getGUID());
        return list;
    }

    static bool exists(const QString& path) { return QFileInfo::exists(path); }

private slots:
    void init()
    {
        // A new folder for each test function and each data row, so no cards carry over.
        dir = new QTemporaryDir;
        // Without it the folders would be "/" and the scans would walk the whole disk.
        QVERIFY2(dir->isValid(), qPrintable(dir->errorString()));
        subjectsFolder = dir->filePath("Subjects") + "/";
        recordsFolder = dir->filePath("Records") + "/";
        QVERIFY(QDir().mkpath(subjectsFolder));
        QVERIFY(QDir().mkpath(recordsFolder));
        // Set directly rather than through the setter, which would signal and raise the count.
        keys.value.clear();
        keys.writes = 0;
    }

    // Deleting the QTemporaryDir removes its folder tree from the disk as well.
    void cleanup() { delete dir; }

    // Cards are found several levels down and experiments also inside a subject's folder, but
    // nothing below a hidden folder: g3 must not show up.
    void scanFindsCardsAtAnyDepth()
    {
        subject("Doe Jane [g1]", "g1", "Doe", "Jane");
        subject("deep/er/Roe [g2]", "g2", "Roe");
        subject(".hidden/Poe [g3]", "g3", "Poe");
        experiment(recordsFolder + "2024.01.01-00.00.00.000", "g1");
        experiment(subjectsFolder + "Doe Jane [g1]/2024.01.02-00.00.00.000", "g1");
        SigmoraDatabase* database = open();
        QCOMPARE(guids(database->subjects({}, "name", true)), (QStringList{"g1", "g2"}));
        QCOMPARE(database->experiments("*", {}, "name", true).size(), 2);
        QCOMPARE(database->folders(), (QStringList{subjectsFolder, recordsFolder}));
    }

    // Subjects a and c share a full name, so their order shows whether ties are kept: ascending
    // gives g1 before g3.
    void subjectsSortStablyByFullName()
    {
        subject("a", "g1", "Same", "Name");
        subject("b", "g2", "Alpha");
        subject("c", "g3", "Same", "Name");
        subject("d", "g4", "Zulu");
        SigmoraDatabase* database = open();
        QCOMPARE(guids(database->subjects({}, "name", true)), (QStringList{"g2", "g1", "g3", "g4"}));
        // Descending is the exact reverse of the ascending list, ties included, so g3 now comes
        // before g1. A stable sort with a reversed comparison would leave g1 first and fail here.
        QCOMPARE(guids(database->subjects({}, "name", false)), (QStringList{"g4", "g3", "g1", "g2"}));
        QCOMPARE(guids(database->subjects({}, "guid", false)), (QStringList{"g4", "g3", "g2", "g1"}));
    }

    // The selection text has three special forms: "*" takes all, "Group" takes experiments with
    // more than one GUID, and blank text takes those without a known subject. Other text is looked
    // for inside the GUIDs with letter case respected, so "1111" finds three cards and "AAAA-1111"
    // one. The check for a known subject is looser: "lower" holds a known GUID in capitals and is
    // missing from the blank selection, so letter case does not count there.
    void experimentSelection_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all") << "*" << QStringList{"none", "one", "lower", "two", "stranger"};
        QTest::newRow("group") << "Group" << QStringList{"two"};
        QTest::newRow("no known subject") << "" << QStringList{"none", "stranger"};
        QTest::newRow("blank is no known subject") << "  " << QStringList{"none", "stranger"};
        QTest::newRow("a guid") << "aaaa-1111" << QStringList{"one", "two"};
        QTest::newRow("the other guid") << "bbbb-2222" << QStringList{"two"};
        QTest::newRow("a part") << "1111" << QStringList{"one", "lower", "two"};
        QTest::newRow("letter case matters") << "AAAA-1111" << QStringList{"lower"};
    }

    void experimentSelection()
    {
        subject("A", "aaaa-1111", "A");
        subject("B", "bbbb-2222", "B");
        // The times are one second apart, so the expected titles can be listed in the order e1 to
        // e5.
        const QDateTime t(QDate(2024, 5, 1), QTime(10, 0));
        experiment(recordsFolder + "e1", "", t);
        experiment(recordsFolder + "e2", "aaaa-1111", t.addSecs(1));
        experiment(recordsFolder + "e3", "AAAA-1111", t.addSecs(2));
        experiment(recordsFolder + "e4", "aaaa-1111;bbbb-2222", t.addSecs(3));
        experiment(recordsFolder + "e5", "cccc-3333", t.addSecs(4));
        // Titles name the cases: e3 holds a known GUID in other letters, e5 a GUID no card has.
        const QStringList names{"none", "one", "lower", "two", "stranger"};
        for (int i = 0; i < names.size(); ++i) {
            ExperimentInfo card(recordsFolder + "e" + QString::number(i + 1) + "/Experiment.exml");
            // Read from disk first, so the title is set on top of the stored date and GUIDs.
            card.reload();
            card.setTitle(names.at(i));
        }
        // From here on `subject` and `titles` name the fetched columns and hide the helpers of the
        // same name. Cards must therefore be written above, and titles() needs its class name
        // below.
        QFETCH(QString, subject);
        QFETCH(QStringList, titles);
        SigmoraDatabase* database = open();
        QCOMPARE(TestDatabase::titles(database->experiments(subject, {}, "name", true)), titles);
    }

    // For experiments "name" sorts by date and time, not by title: "late" would come first by
    // title, yet it is last. Descending again turns the ties round.
    void experimentsSortByDateTimeAndKeepTies()
    {
        const QDateTime t(QDate(2024, 5, 1), QTime(10, 0));
        experiment(recordsFolder + "late", "", t.addSecs(60));
        experiment(recordsFolder + "tie1", "", t);
        experiment(recordsFolder + "tie2", "", t);
        SigmoraDatabase* database = open();
        QCOMPARE(titles(database->experiments("*", {}, "name", true)), (QStringList{"tie1", "tie2", "late"}));
        QCOMPARE(titles(database->experiments("*", {}, "name", false)), (QStringList{"late", "tie2", "tie1"}));
        // "Title" does sort by the title: descending puts both ties before "late", although "late"
        // has the newest date.
        QCOMPARE(titles(database->experiments("*", {}, "Title", false)), (QStringList{"tie2", "tie1", "late"}));
    }

    // Every text contains the empty text, so a subject card with an empty GUID makes "zzzz" count
    // as known. Only e1, which names no subject at all, is left in the blank selection.
    void anEmptyGuidMakesEverySubjectKnown()
    {
        subject("nobody", "", "Nobody");
        experiment(recordsFolder + "e1", "");
        experiment(recordsFolder + "e2", "zzzz");
        SigmoraDatabase* database = open();
        QCOMPARE(titles(database->experiments("", {}, "name", true)), (QStringList{"e1"}));
    }

    void foldersAndRebuilds()
    {
        subject("a", "g1", "A");
        experiment(recordsFolder + "e1", "g1");
        SigmoraDatabase* database = open();
        QSignalSpy rebuilt(database, &SigmoraDatabase::onRebuild);
        database->addFolder("   ", true);
        QCOMPARE(rebuilt.count(), 0);
        // Folders are compared without regard to letter case: the list stays at two entries,
        // though the call still rebuilds and signals once.
        database->addFolder(recordsFolder.toUpper(), true);
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(database->folders().size(), 2);

        experiment(recordsFolder + "e2", "g1");
        // With both flags false the signal is sent but the disk is not read, so e2 stays unseen
        // and the count remains 1.
        database->rebuild(false, false);
        QCOMPARE(rebuilt.count(), 2);
        QCOMPARE(database->experiments("*", {}, "name", true).size(), 1);
        // The first flag asks for a new scan of the experiments. rebuildExperiments() below finds
        // e3 in the same way.
        database->rebuild(true, false);
        QCOMPARE(database->experiments("*", {}, "name", true).size(), 2);
        experiment(recordsFolder + "e3", "g1");
        database->rebuildExperiments();
        QCOMPARE(database->experiments("*", {}, "name", true).size(), 3);
    }

    // Walks through the life of the current subject: taken from the stored GUID, set again,
    // changed, rescanned, edited on disk and dropped. The signal count runs on through the steps
    // as 0, 1, 2, 3, so a step added in between shifts the later numbers.
    void currentSubject()
    {
        subject("first", "dup", "First");
        subject("second", "dup", "Second");
        subject("other", "g2", "Other");
        keys.value = "dup";
        SigmoraDatabase* database = open();
        // The scan makes the last card current, the lookup answers the first.
        QVERIFY(database->currentSubject() && database->subjectByGuid("dup"));
        QCOMPARE(database->currentSubject()->getLastName(), QString("Second"));
        QCOMPARE(database->subjectByGuid("dup")->getLastName(), QString("First"));
        QCOMPARE(database->subjectByGuid("DUP"), nullptr);

        QSignalSpy changed(database, &SigmoraDatabase::currentSubjectChanged);
        // Opening may already have written the key, so the count is compared with its value here
        // and not with zero.
        const int writes = keys.writes;
        database->setCurrentSubject(database->currentSubject());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(keys.writes, writes);

        database->setCurrentSubjectByGuid("g2");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(keys.value, QString("g2"));
        // A rescan tells of the current subject again; its unchanged card keeps its object.
        SubjectInfo* before = database->currentSubject();
        QVERIFY(before);
        database->rebuild(true, true);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(database->currentSubject(), before);

        // A card changed on disk is read into a new object; the one handed out stays valid.
        {
            // A second card object on the same file stands for an edit made outside the database.
            SubjectInfo editor(before->getFilepath());
            editor.reload();
            // The new name is longer than the old, so the file differs in size even if its time
            // stamp is too coarse to tell.
            editor.setLastName("Renamed and a little longer");
        }
        database->rebuild(true, true);
        QCOMPARE(changed.count(), 3);
        QVERIFY(database->currentSubject() && database->currentSubject() != before);
        QCOMPARE(database->currentSubject()->getLastName(), QString("Renamed and a little longer"));
        QCOMPARE(before->getLastName(), QString("Other"));
        // Choosing no subject clears the stored key too, not just the pointer.
        database->setCurrentSubject(nullptr);
        QCOMPARE(keys.value, QString());
    }

    // A stored GUID whose card is not found gives no current subject, but the GUID itself is kept,
    // in the database and in the settings, until something else is chosen.
    void storedGuidWithoutCard()
    {
        subject("a", "g1", "A");
        keys.value = "gone";
        SigmoraDatabase* database = open();
        QCOMPARE(database->currentSubject(), nullptr);
        QCOMPARE(database->currentSubjectGuid(), QString("gone"));
        QCOMPARE(keys.value, QString("gone"));
        // choosing no subject drops it: what is filed next goes under none, as the subject box says
        database->setCurrentSubjectByGuid(QString());
        QCOMPARE(database->currentSubjectGuid(), QString());
        QCOMPARE(keys.value, QString());
    }

    void moveToSubjectCreatesItsFolder()
    {
        subject("Doe [g1]", "g1", "Doe");
        const QString source = recordsFolder + "2024.01.01-00.00.00.000";
        experiment(source, "g1");
        QFile media(source + "/video.mp4");
        QVERIFY(media.open(QIODevice::WriteOnly));
        media.write("frames");
        media.close();
        SigmoraDatabase* database = open();
        // Removed after the scan, so the database still knows the subject while its folder is gone
        // and the move has to make it again.
        QVERIFY(QDir(subjectsFolder + "Doe [g1]").removeRecursively());
        const QList<ExperimentInfo*> cards = database->experiments("*", {}, "name", true);
        QCOMPARE(cards.size(), 1);
        ExperimentInfo* card = cards.first();
        // The result is the subject's folder with its closing slash, not the new folder of the
        // experiment inside it.
        QCOMPARE(database->moveExperimentToSubject(card, "g1"), subjectsFolder + "Doe [g1]/");
        QVERIFY(!exists(source));
        QVERIFY(exists(subjectsFolder + "Doe [g1]/2024.01.01-00.00.00.000/video.mp4"));
        QVERIFY(exists(subjectsFolder + "Doe [g1]/2024.01.01-00.00.00.000/Experiment.exml"));
        // An unknown GUID, a null card and a missing current subject each give an empty string. No
        // subject is current because init() left the stored GUID empty.
        QCOMPARE(database->moveExperimentToSubject(card, "unknown"), QString());
        QCOMPARE(database->moveExperimentToSubject(nullptr, "g1"), QString());
        QCOMPARE(database->moveExperimentToCurrentSubject(card), QString());
    }

    // A folder of the same name that is already at the target, but empty, does not stop the move.
    // Sub-folders must come along, including a file of zero bytes two levels down.
    void moveIntoAnExistingEmptyFolderCopies()
    {
        const QString source = recordsFolder + "exp";
        experiment(source, "");
        QDir().mkpath(source + "/frames/inner");
        QFile frame(source + "/frames/inner/1.png");
        QVERIFY(frame.open(QIODevice::WriteOnly));
        frame.close();
        QDir().mkpath(dir->filePath("target/exp"));
        SigmoraDatabase* database = open();
        const QList<ExperimentInfo*> cards = database->experiments("*", {}, "name", true);
        QCOMPARE(cards.size(), 1);
        ExperimentInfo* card = cards.first();
        // Unlike the move to a subject, this returns the experiment's own new folder, without a
        // closing slash.
        QCOMPARE(database->moveExperimentToFolder(card, dir->filePath("target")), dir->filePath("target/exp"));
        QVERIFY(!exists(source));
        QVERIFY(exists(dir->filePath("target/exp/frames/inner/1.png")));
        QVERIFY(exists(dir->filePath("target/exp/Experiment.exml")));
    }

    void aFailedMoveLeavesNothingBehind()
    {
        subject("Doe [g1]", "g1", "Doe");
        const QString source = recordsFolder + "exp";
        experiment(source, "g1");
        // Two folder levels the target lacks, so undoing the move has to remove created folders as
        // well as copied files.
        QDir().mkpath(source + "/new/deeper");
        QFile extra(source + "/new/deeper/data.edf");
        QVERIFY(extra.open(QIODevice::WriteOnly));
        extra.close();
        QFile last(source + "/zz.txt");
        QVERIFY(last.open(QIODevice::WriteOnly));
        last.write("ours");
        last.close();
        // The subject already holds a folder of that name, with a file that sorts after the others:
        // the card and the data are copied first and must be taken back.
        const QString clash = subjectsFolder + "Doe [g1]/exp";
        QDir().mkpath(clash);
        for (const char* name : {"zz.txt", "keep.txt"}) {
            QFile theirs(clash + "/" + name);
            QVERIFY(theirs.open(QIODevice::WriteOnly));
            theirs.write("theirs");
        }

        SigmoraDatabase* database = open();
        ExperimentInfo* card = nullptr;
        // Picks the card by its folder; basePath() ends in a slash, so one is added for the
        // comparison.
        for (ExperimentInfo* c : database->experiments("*", {}, "name", true)) {
            if (c->basePath() == QDir(source).absolutePath() + "/")
                card = c;
        }
        QVERIFY(card);
        // The two calls report failure differently: an empty string here, the card's unchanged
        // folder from moveExperimentToFolder().
        QCOMPARE(database->moveExperimentToSubject(card, "g1"), QString());
        QCOMPARE(database->moveExperimentToFolder(card, subjectsFolder + "Doe [g1]"), card->basePath());
        QVERIFY(exists(source + "/Experiment.exml"));
        QVERIFY(exists(source + "/new/deeper/data.edf"));
        // Only what was there before stays at the target.
        QCOMPARE(QDir(clash).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"keep.txt", "zz.txt"}));
        QFile kept(clash + "/zz.txt");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("theirs"));
    }

    // A target that already holds the experiment, or that lies inside it, leaves the files alone
    // and returns the current folder. Moving a folder into its own sub-folder could not end well,
    // so "sub/exp" must not appear.
    void movingOntoOrIntoItselfDoesNothing()
    {
        const QString source = recordsFolder + "exp";
        experiment(source, "");
        SigmoraDatabase* database = open();
        const QList<ExperimentInfo*> cards = database->experiments("*", {}, "name", true);
        QCOMPARE(cards.size(), 1);
        ExperimentInfo* card = cards.first();
        QCOMPARE(database->moveExperimentToFolder(card, recordsFolder), card->basePath());
        QCOMPARE(database->moveExperimentToFolder(card, source + "/sub"), card->basePath());
        QVERIFY(exists(source + "/Experiment.exml"));
        QVERIFY(!exists(source + "/sub/exp"));
        QCOMPARE(database->moveExperimentToFolder(nullptr, recordsFolder), QString());
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
