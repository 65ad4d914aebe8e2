/*
 * Checks SubjectInfo from outside, through its public calls, its signals and the file it writes.
 * Each test builds its own card, so the shared state is one temporary folder, in which the two
 * tests that set a path use different subfolders. The name cases are a table: Qt Test runs
 * namesAndFolderNames() once per row of namesAndFolderNames_data(), and the columns are fetched
 * there by name and type.
 */
#include "serverfixture.h"
#include "testfolders.h"

#include "studio/subjectinfo.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSubjectInfo : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Parses the captured output of xmlcheck.py as one JSON object. Output that is not a JSON
    // object gives an empty one, so the caller's first comparison then sees an empty root name and
    // fails.
    static QJsonObject readWithPython(const QString& path)
    {
        const serverfixture::Run run =
            serverfixture::run(QStringLiteral(SIGMORA_PYTHON), {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/xmlcheck.py"), path});
        return QJsonDocument::fromJson(run.out).object();
    }

private slots:
    // Nothing here calls save(), so the file Python reads was written by setFilepath() and the
    // setters themselves.
    void cardFileAsAnotherReaderSeesIt()
    {
        SubjectInfo card;
        card.setGUID("0b7c6a52-1f0e-4c55-9d38-5b2f7a0d4e11");
        card.setLastName("Doe");
        card.setFirstName("Jane");
        card.setMiddleName("Ann");
        // The name is built from the GUID and the three names, so those are set before the folder
        // is asked for.
        const QString folder = dir.filePath("Subjects/" + card.recommendedFolderName());
        QCOMPARE(folder, dir.filePath("Subjects/Doe Jane Ann [0b7c6a52-1f0e-4c55-9d38-5b2f7a0d4e11]"));
        const QString path = folder + "/Subject." + SubjectInfo::SUBJECT_INFO_EXT;
        card.setFilepath(path);
        card.setGender(SubjectInfo::Female);
        card.setDOB(QDateTime(QDate(1991, 5, 17), QTime(0, 0)));
        card.setTags("eeg\npilot");

        const QJsonObject xml = readWithPython(path);
        QCOMPARE(xml.value("root").toString(), QString("SubjectInfo"));
        const QStringList keys = xml.value("keys").toVariant().toStringList();
        // Comparing whole lists pins the order of the elements as well as their names. Comment,
        // Categories and CustomFields were not set above and must be in the file all the same.
        QCOMPARE(keys, (QStringList{"GUID", "LastName", "FirstName", "MiddleName", "DOB", "Gender", "Comment", "Tags",
                                    "Categories", "CustomFields"}));
        const QJsonObject values = xml.value("values").toObject();
        QCOMPARE(values.value("Gender").toString(), QString("Female"));
        // The first ten characters hold the date, so the way the time is written stays open.
        QCOMPARE(values.value("DOB").toString().left(10), QString("1991-05-17"));
        QCOMPARE(values.value("Tags").toString(), QString("eeg\npilot"));

        // A second object on the same path has none of the first one's memory, so what it returns
        // after reload() came from the file.
        SubjectInfo again(path);
        QVERIFY(again.reload());
        QCOMPARE(again.fullName(), QString("Doe Jane Ann"));
        QCOMPARE(again.getGender(), SubjectInfo::Female);
        QCOMPARE(again.getDOB().date(), QDate(1991, 5, 17));
        QCOMPARE(again.tags(), (QStringList{"eeg", "pilot"}));
    }

    void namesAndFolderNames_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("folder");
        QTest::newRow("all") << "Doe" << "Jane" << "Ann" << "g" << "Doe Jane Ann" << "Doe J. A." << "Doe Jane Ann [g]";
        // Blanks around a name are dropped, and the empty middle name leaves no blank before the
        // bracket.
        QTest::newRow("blanks around") << "  Doe " << " Jane" << "" << "g" << "Doe Jane" << "Doe J." << "Doe Jane [g]";
        // The two blanks inside the name survive, so names are trimmed but not simplified. An
        // empty GUID leaves out the brackets too.
        QTest::newRow("inner blanks kept") << "van  Dam" << "Jo" << "" << "" << "van  Dam Jo" << "van  Dam J." << "van  Dam Jo";
        QTest::newRow("no last name") << "" << "Jane" << "Ann" << "" << "Jane Ann" << "J. A." << "Jane Ann";
        QTest::newRow("no names") << "" << "" << "" << "g" << "" << "" << "[g]";
        QTest::newRow("nothing") << "" << "" << "" << "" << "" << "" << "";
        // Typed names never lead out of "Subjects" nor hide the folder from the scan.
        QTest::newRow("separators") << "../../etc" << "a/b" << "c\\d" << "" << "../../etc a/b c\\d" << "../../etc a. c."
                                    << "___.._etc a_b c_d";
        // Each leading dot becomes an underscore. In the row above, "../../etc" gives "___.._etc":
        // two dots and a slash are replaced, the next two dots stay because they no longer lead,
        // and the second slash is replaced.
        QTest::newRow("dot dot") << ".." << "" << "" << "" << ".." << ".." << "__";
        QTest::newRow("hidden") << ".Doe" << "" << "" << "" << ".Doe" << ".Doe" << "_Doe";
        // Only the folder name is cleaned; the full and short names keep the line break.
        QTest::newRow("line break") << "Doe\nX" << "" << "" << "" << "Doe\nX" << "Doe\nX" << "Doe_X";
        // The dots of this GUID stand inside the folder name, not at its start, so just the slash
        // is replaced.
        QTest::newRow("separator in the GUID") << "Doe" << "" << "" << "../x" << "Doe" << "Doe" << "Doe [.._x]";
    }

    void namesAndFolderNames()
    {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, middle);
        QFETCH(QString, guid);
        SubjectInfo card;
        card.setLastName(last);
        card.setFirstName(first);
        card.setMiddleName(middle);
        card.setGUID(guid);
        QTEST(card.fullName(), "fullName");
        QTEST(card.shortName(), "shortName");
        QTEST(card.recommendedFolderName(), "folder");
        const QString folder = card.recommendedFolderName();
        // Holds for each row whatever its expected value says. The empty name of the "nothing" row
        // passes as well.
        QVERIFY(!folder.contains('/') && folder != "." && folder != "..");
    }

    // Once folderName() has answered, a new last name does not change it, while
    // recommendedFolderName() follows the names of the moment.
    void folderNameIsKeptAcrossRenames()
    {
        SubjectInfo card;
        card.setLastName("Doe");
        card.setGUID("g");
        QCOMPARE(card.folderName(), QString("Doe [g]"));
        card.setLastName("Smith");
        QCOMPARE(card.folderName(), QString("Doe [g]"));
        QCOMPARE(card.recommendedFolderName(), QString("Smith [g]"));
    }

    void listsAndToggles()
    {
        SubjectInfo card;
        // Tags are held one per line; reading them as a list trims each line and drops the blank
        // ones.
        card.setTags("\n  eeg \n\n pilot\n   \n");
        QCOMPARE(card.tags(), (QStringList{"eeg", "pilot"}));
        QVERIFY(card.toggleTag("eeg", false));
        QCOMPARE(card.getTags(), QString("pilot"));
        // The return value tells whether the list changed. From "pilot", adding "  night " stores
        // "night", adding "night" again returns false, and "Night" is a new tag because case
        // counts.
        QVERIFY(card.toggleTag("  night ", true));
        QVERIFY(!card.toggleTag("night", true));
        QVERIFY(card.toggleTag("Night", true));
        QCOMPARE(card.getTags(), QString("pilot\nnight\nNight"));
        QVERIFY(!card.toggleTag("   ", true));
        QVERIFY(!card.toggleTag("absent", false));

        QVERIFY(card.toggleCategory("group A", true));
        QVERIFY(card.toggleCategory("group B", true));
        QVERIFY(card.toggleCategory("group A", false));
        QCOMPARE(card.categories(), (QStringList{"group B"}));
    }

    void equalValuesNeitherSignalNorSave()
    {
        SubjectInfo card(dir.filePath("equal/Subject.sxml"));
        card.setLastName("Doe");
        // The spies are attached after the first setLastName(), so their counts start at zero with
        // "Doe" already in place.
        QSignalSpy changed(&card, &SubjectInfo::changedLastName);
        QSignalSpy saved(&card, &OTSettings::saved);
        card.setLastName("Doe");
        QCOMPARE(changed.count(), 0);
        QCOMPARE(saved.count(), 0);
        card.setLastName("Roe");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(saved.count(), 1);
    }

    void resetsGiveTheDefaults()
    {
        SubjectInfo card;
        QCOMPARE(card.getDOB(), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
        QCOMPARE(card.getGender(), SubjectInfo::Unspecified);
        card.setDOB(QDateTime(QDate(2000, 2, 3), QTime(4, 5)));
        card.setGender(SubjectInfo::Male);
        card.resetDOB();
        card.resetGender();
        QCOMPARE(card.getDOB(), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
        // Pins the number behind Unspecified, so that reordering the enum does not go unnoticed.
        QCOMPARE(int(card.getGender()), -1);
    }

    void newGuids()
    {
        // Lower-case hex digits in groups of 8-4-4-4-12, without the braces that QUuid::toString()
        // adds by default.
        const QRegularExpression form("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
        QSet<QString> seen;
        for (int i = 0; i < 100; ++i) {
            const QString guid = SubjectInfo::NewGuid();
            QVERIFY2(form.match(guid).hasMatch(), qPrintable(guid));
            seen.insert(guid);
        }
        // A set drops duplicates, so it reaches 100 only if all the GUIDs differ.
        QCOMPARE(seen.size(), 100);
        QCOMPARE(SubjectInfo::DefaultSort(), QString("LastName"));
        QVERIFY(SubjectInfo().hasFilter({{"anything", 1}}));
    }
};

QTEST_GUILESS_MAIN(TestSubjectInfo)
#include "tst_subjectinfo.moc"
