// The group page: agreement of the subjects' levels, "coherency.csv", the band controls, the links between
// the tiles and where a finished group experiment is filed.

#include "answeringprompt.h"
#include "confirmanswer.h"
#include "edfread.h"
#include "livefakes.h"
#include "pipelineui/viewtestmain.h"

#include "core/clock.h"
#include "core/fileutilities.h"
#include "core/globalconsole.h"
#include "pipeline/ui/deviceconnectiondialog.h"
#include "live/ui/pagemultirizerid.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/metaindex.h"
#include "pipeline/ui/coherencytableview.h"
#include "pipeline/visualsetup.h"
#include "skips.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "studio/subjectinfo.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/receivermanager.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "widgets/confirmdialog.h"
#include "widgets/npushbutton.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The group page with its experiment card open to the test.
class ProbeGroupPage : public PageMultiRizeRiD
{
public:
    using PageMultiRizeRiD::PageMultiRizeRiD;
    // The pointer goes straight into the base class's m_experiment, so a test can call
    // onPrepareSaveRecord() on a card it built itself, without a startRecord() before it. Both
    // callers create the card with new and do not delete it.
    void setExperiment(ExperimentInfo* card) { m_experiment = card; }
};

// Plays the part of the signal processing: it writes the last result of index 0 (meditation) and
// index 1 (concentration) directly. The processor is dereferenced unchecked, so its device must
// already have been added and settled. A level of 0 counts as a result; with (-1, 12.5) index 0
// becomes invalid and index 1 holds a valid 12.5.
void setLevels(DeviceProcessor* processor, float meditation, float concentration)
{
    const float levels[] = {meditation, concentration};
    for (int i = 0; i < 2; ++i) {
        MetaIndex* index = processor->metaIndex(i);
        // A failure here leaves this helper alone: the test is marked as failed, but the calling
        // function runs on.
        QVERIFY(index);
        index->last.result = levels[i];
        // a negative level stands for an index without a result yet
        index->last.valid = levels[i] >= 0;
    }
}

// Opened without the text flag, so the "\r\n" line ends reach the comparisons unchanged on every
// platform. A file that cannot be opened and an empty one both give an empty array, so compare
// with non-empty content to prove that the file exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page's timer stops; the test runs each tick itself, as the event loop runs it.
void tick(PageMultiRizeRiD& page)
{
    // The signal is invoked by name because QTimer::timeout is private to its class. It only
    // requests the computation, which runs in a later turn of the event loop, so settle() has to
    // follow before results are read. The timer remains stopped afterwards; a test that needs it
    // running must start it again.
    page.coherencyTimer()->stop();
    QVERIFY(QMetaObject::invokeMethod(page.coherencyTimer(), "timeout"));
    settle();
}

} // namespace

// The tests share one model, loaded once, while each test gets its own temporary folder and starts
// without stored page files. Subject cards go to the database's folder, which nothing here empties
// between tests. The header menu test expects exactly g1 and g2, so a new guid passed to
// makeSubjects() elsewhere could break it.
class TestGroupPage : public QObject
{
    Q_OBJECT

    SigmoraModel* model = nullptr;
    // Owned by the class and replaced in init(). Deleting it removes the folder with its contents,
    // so paths from one test must not be used in the next.
    QTemporaryDir* dir = nullptr;

    // Subject cards "Subject <guid>" in the database, whose short names are their last names.
    void makeSubjects(const QStringList& guids)
    {
        // Each card object is gone before rebuild() runs, so the database can learn of the
        // subjects only from what the setters left on disk. Calling it again with the same guids
        // addresses the same files.
        SigmoraDatabase* database = model->database();
        const QString base = FileUtilities::FolderSlash(database->baseFolder());
        for (const QString& guid : guids) {
            // For "g1" this gives "Subject g1 [g1]/Subject.sxml" under the base folder. The filing
            // tests spell out the same folder name, so both must change together.
            SubjectInfo card(base + QString("Subject %1 [%1]/Subject.sxml").arg(guid));
            card.setGUID(guid);
            card.setLastName(QString("Subject %1").arg(guid));
        }
        // Without this the pages would look up guids in a database read before the cards existed.
        database->rebuild(true, true);
    }

    // A page stores its settings and scene in these files and the next page loads them. Left in
    // place, a view mode, a device assignment or a background picture from one test would leak
    // into another. The result of the removal is ignored because the files are often absent.
    void removePageFiles()
    {
        for (const char* file : {"PageMultiRizeRiD.xml", "VisualPageMultiRizeRiD.xml"})
            QFile::remove(model->appFolder() + file);
    }

private slots:
    void initTestCase()
    {
        // Virtual devices are switched off so that the devices on a page are just the fakes a test
        // adds. The exact processor counts and the message about turning virtual devices on both
        // depend on it.
        model = new SigmoraModel();
        model->load(false);
        model->sets()->setEnableVirtualDevices(false);
    }

    void init()
    {
        // Qt Test runs init() before each test function and also before each data row, so the rows
        // of the filing test do not find one another's folders. On the first run dir is null, and
        // deleting null does nothing.
        removePageFiles();
        delete dir;
        dir = new QTemporaryDir();
    }

    void cleanupTestCase()
    {
        // Needs the model for the application folder, so it has to come before the model is
        // deleted.
        removePageFiles();
        delete dir;
        delete model;
    }

    // The agreement of two devices is 100 - |x - y|, taken per level: meditation 40 and 55 give
    // 85, concentration 70 and 70 give 100, and 70 and 12.5 give 42.5. If either side has no
    // result the pair is -1, which cannot be mistaken for a real agreement of 0.
    void theAgreementOfEachPairFollowsTheLevels()
    {
        PageMultiRizeRiD page;
        page.load();
        QCOMPARE(page.coherencyTimer()->interval(), 100);
        QVERIFY(page.coherencyTimer()->isActive());
        // From here only the explicit invocation may compute; a timeout of the running timer would
        // spoil the check that the names are still empty.
        page.coherencyTimer()->stop();
        // Declared after the page, as are the devices, so they are destroyed before it. That is
        // why page.finish() is called at the end of the test, while they still exist.
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice first("Head 1", {"Fp1", "O1"});
        FakeDevice second("Head 2", {"Fp1", "O1"});
        FakeDevice third("Head 3", {"Fp1", "O1"});
        FakeDevice emg("EMG arm", {"EMG1"});
        for (FakeDevice* device : {&first, &second, &third, &emg})
            fake.add(device);
        settle();
        QCOMPARE(page.processors().size(), 4);
        setLevels(page.deviceProcessorByName("Head 1"), 40, 70);
        setLevels(page.deviceProcessorByName("Head 2"), 55, 70);
        // no meditation result yet
        setLevels(page.deviceProcessorByName("Head 3"), -1, 12.5);

        // Not tick(), because that settles as well and would hide the state between the request
        // and the computation.
        QVERIFY(QMetaObject::invokeMethod(page.coherencyTimer(), "timeout"));
        // the computation waits for the next turn of the event loop
        QVERIFY(page.coherencyNames().isEmpty());
        settle();
        const QStringList names = page.coherencyNames();
        QCOMPARE(names.size(), 4);
        // Looks the cells up by device name, so the test does not depend on the order of the rows.
        // Both names must be in the list: for an unknown one indexOf() gives -1, which is no valid
        // index.
        const auto at = [&](const QList<QList<double>>& matrix, const QString& a, const QString& b) {
            return matrix[names.indexOf(a)][names.indexOf(b)];
        };
        const QList<QList<double>> a = page.meditationAgreement();
        const QList<QList<double>> b = page.concentrationAgreement();
        QCOMPARE(at(a, "Head 1", "Head 2"), 85.0);
        QCOMPARE(at(b, "Head 1", "Head 2"), 100.0);
        // The matrix is symmetric, so a reader may ask for a pair in either order.
        QCOMPARE(at(a, "Head 2", "Head 1"), 85.0);
        QCOMPARE(at(a, "Head 1", "Head 3"), -1.0);
        QCOMPARE(at(a, "Head 3", "Head 2"), -1.0);
        QCOMPARE(at(b, "Head 1", "Head 3"), 42.5);
        // the EMG device has no levels: -1 for all its pairs, and the diagonal stays 0
        for (const char* head : {"Head 1", "Head 2", "Head 3"}) {
            QCOMPARE(at(a, "EMG arm", head), -1.0);
            QCOMPARE(at(b, head, "EMG arm"), -1.0);
            QCOMPARE(at(a, head, head), 0.0);
        }
        // The table view must hold the same matrix and names as the page, since it draws and
        // records from its own copy of the table data.
        QCOMPARE(page.coherencyTable()->table().matrixA, a);
        QCOMPARE(page.coherencyTable()->table().deviceNames, QList<QString>(names));

        // a page of EMG devices only keeps zero matrices
        fake.drop(&first);
        fake.drop(&second);
        fake.drop(&third);
        settle();
        FakeDevice emg2("EMG leg", {"EMG1"});
        fake.add(&emg2);
        settle();
        tick(page);
        // With no device that has levels the cells keep their initial 0. This differs from the
        // mixed page above, where a pair with an EMG device gets -1.
        QCOMPARE(page.meditationAgreement(), (QList<QList<double>>{{0, 0}, {0, 0}}));
        // tick() has stopped the timer, so without this start the check after finish() would pass
        // even if finish() left the timer alone.
        page.coherencyTimer()->start();
        page.finish();
        QVERIFY(!page.coherencyTimer()->isActive());
    }

    void theFileKeepsThePairsOfItsStart()
    {
        PageMultiRizeRiD page;
        page.load();
        // the rows follow the ticks alone: a timeout of the running timer queued behind a settle would add one
        page.coherencyTimer()->stop();
        SteppedClock clock;
        // The clock is moved away from zero before the recording starts. The first row still reads
        // 100, which shows that the "ms" column counts from the start of the record and not from
        // the clock's origin.
        clock.advanceMs(5000);
        page.coherencyTable()->table().setClock(&clock);
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice first("D1", {"Fp1", "O1"});
        FakeDevice second("D2", {"Fp1", "O1"});
        fake.add(&first);
        fake.add(&second);
        settle();
        setLevels(page.deviceProcessorByName("D1"), 40, 70);
        setLevels(page.deviceProcessorByName("D2"), 55, 70);

        const QString folder = dir->path() + "/exp/";
        QVERIFY(QDir().mkpath(folder));
        // The header is fixed by the devices present at this call: D1 and D2 get the numbers 1 and
        // 2, and the pair columns follow from them.
        page.onStartRecord(folder);
        // The clock moves before each tick, so the rows carry 100, 200 and 300.
        for (int step = 0; step < 3; ++step) {
            clock.advanceMs(100);
            tick(page);
        }
        // Gives the row at 400: no meditation agreement, hence -1, and 100 - |70 - 80.9| = 89.1,
        // which is written as the whole number 89.
        setLevels(page.deviceProcessorByName("D2"), -1, 80.9);
        clock.advanceMs(100);
        tick(page);
        // a third device joins and leaves: the header names two, so no row follows for three
        FakeDevice third("D3", {"Fp1", "O1"});
        fake.add(&third);
        settle();
        // This tick falls at 500 with three devices on the page, and the expected file has no row
        // for it.
        clock.advanceMs(100);
        tick(page);
        fake.drop(&third);
        settle();
        // Back to two devices at 600, so rows resume under the same header, with D2's levels
        // unchanged. The tick at 700 comes after onStopRecord() and must add nothing.
        clock.advanceMs(100);
        tick(page);
        page.onStopRecord();
        clock.advanceMs(100);
        tick(page);

        // Every line but the blank one ends with a separator before "\r\n". The blank line parts
        // the numbered device names from the table.
        const QByteArray expected = ";1;D1;\r\n;2;D2;\r\n\r\nms;A 1<->2;B 1<->2;\r\n"
                                    "100;85;100;\r\n200;85;100;\r\n300;85;100;\r\n400;-1;89;\r\n600;-1;89;\r\n";
        const QString path = folder + "coherency.csv";
        QCOMPARE(readFile(path), expected);

        // as a reader of our own choosing sees it
        if (!QFile::exists("/usr/bin/python3"))
            SIGMORA_SKIP_MISSING("no /usr/bin/python3 to read the file with");
        // An independent CSV parser checks that the file is well formed and not just equal to our
        // own string. The closing ";" of a line shows up as an empty last field, and the blank
        // line as an empty row.
        QProcess python;
        python.start("/usr/bin/python3",
                     {"-c", "import csv, json, sys\n"
                            "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                            "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n",
                      path});
        QVERIFY(python.waitForFinished(10000));
        QCOMPARE(python.exitCode(), 0);
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        // Two device rows, one blank, one heading and five data rows, so rows[4] is the row at 100
        // and rows[7] the one at 400.
        QCOMPARE(rows.size(), 9);
        QCOMPARE(rows[0].toArray(), (QJsonArray{"", "1", "D1", ""}));
        QCOMPARE(rows[2].toArray(), QJsonArray());
        QCOMPARE(rows[3].toArray(), (QJsonArray{"ms", "A 1<->2", "B 1<->2", ""}));
        QCOMPARE(rows[4].toArray(), (QJsonArray{"100", "85", "100", ""}));
        QCOMPARE(rows[7].toArray(), (QJsonArray{"400", "-1", "89", ""}));
        page.finish();
    }

    void threeDevicesGiveThreePairsPerLevel()
    {
        PageMultiRizeRiD page;
        page.load();
        SteppedClock clock;
        page.coherencyTable()->table().setClock(&clock);
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice a("A", {"Fp1", "O1"}), b("B", {"Fp1", "O1"}), c("C", {"Fp1", "O1"});
        for (FakeDevice* device : {&a, &b, &c})
            fake.add(device);
        settle();
        setLevels(page.deviceProcessorByName("A"), 10, 90);
        setLevels(page.deviceProcessorByName("B"), 30, 60);
        setLevels(page.deviceProcessorByName("C"), 30.5, 0);
        // The folder is passed without a trailing slash here and with one in the other tests. The
        // page has to accept both and still put the file inside the folder.
        page.onStartRecord(dir->path());
        clock.advanceMs(100);
        tick(page);
        page.onStopRecord();
        const QList<QByteArray> lines = readFile(dir->path() + "/coherency.csv").split('\n');
        // All meditation pairs come first, then all concentration pairs, each group with the lower
        // device number in front.
        QCOMPARE(lines.value(4), QByteArray("ms;A 1<->2;A 1<->3;A 2<->3;B 1<->2;B 1<->3;B 2<->3;\r"));
        // 100 - |10 - 30|, 100 - |10 - 30.5| = 79.5 -> 79, 99.5 -> 99; then 70, 10, 40
        QCOMPARE(lines.value(5), QByteArray("100;80;79;99;70;10;40;\r"));
        page.finish();
    }

    void aStartWithOneDeviceNamesItAndWritesNoRows()
    {
        PageMultiRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice only("Solo", {"Fp1", "O1"});
        fake.add(&only);
        settle();
        page.onStartRecord(dir->path() + "/");
        tick(page);
        tick(page);
        page.onStopRecord();
        // One device makes no pair, so the heading shrinks to "ms;" and the two ticks during the
        // recording leave no row.
        QCOMPARE(readFile(dir->path() + "/coherency.csv"), QByteArray(";1;Solo;\r\n\r\nms;\r\n"));

        // a folder that cannot take the file: nothing written, and the page goes on
        page.onStartRecord(dir->path() + "/missing/");
        tick(page);
        QVERIFY(!QFile::exists(dir->path() + "/missing/coherency.csv"));
        page.finish();
    }

    void bandsSelectTheTableAndStyleTheGroup()
    {
        PageMultiRizeRiD page;
        page.resize(1400, 900);
        page.load();
        page.settings()->setViewMode(AbstractGridSettings::VisualLayout);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QMap<QString, NPushButton*> buttons = page.bandButtons();
        // QMap returns its keys sorted, so this checks which bands exist, not the order of the
        // buttons on the page.
        QCOMPARE(buttons.keys(), (QStringList{"Alpha", "Beta", "None"}));
        QCOMPARE(page.currentBand(), QString("Alpha"));
        QVERIFY(buttons["Alpha"]->isChecked());
        QVERIFY(!buttons["Beta"]->isChecked());
        // Table 0 is meditation, shown for Alpha, and table 1 is concentration, shown for Beta.
        // These are the matrices the links take their widths from too.
        QCOMPARE(page.coherencyTable()->table().tableIndex, 0);
        QCOMPARE(page.coherencyTable()->table().color, PageMultiRizeRiD::AlphaColor);
        QVERIFY(!buttons["Alpha"]->styleSheet().contains("top-left"));

        buttons["Beta"]->click();
        QCOMPARE(page.currentBand(), QString("Beta"));
        QVERIFY(buttons["Beta"]->isChecked() && !buttons["Alpha"]->isChecked());
        QCOMPARE(page.coherencyTable()->table().tableIndex, 1);
        QCOMPARE(page.coherencyTable()->table().color, PageMultiRizeRiD::BetaColor);
        // the current band's button stays checked when clicked again
        buttons["Beta"]->click();
        QVERIFY(buttons["Beta"]->isChecked());
        // "None" still shows the meditation table
        buttons["None"]->click();
        QCOMPARE(page.coherencyTable()->table().tableIndex, 0);

        // In the coherency view there is no "None", and Alpha carries the rounded left corner.
        // Going back to the visual layout must undo both, so the styling has to be redone on each
        // change of view.
        page.settings()->setViewMode(AbstractGridSettings::Coherency);
        QVERIFY(buttons["None"]->isHidden());
        QVERIFY(!buttons["Alpha"]->isHidden());
        QVERIFY(buttons["Alpha"]->styleSheet().contains("border-top-left-radius: 8px"));
        page.settings()->setViewMode(AbstractGridSettings::VisualLayout);
        QVERIFY(!buttons["None"]->isHidden());
        QVERIFY(!buttons["Alpha"]->styleSheet().contains("top-left"));
        page.settings()->setViewMode(AbstractGridSettings::AllDevicesSignals);
        page.finish();
    }

    void linksJoinConnectedDevicesWithTheBandsWidth()
    {
        PageMultiRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice first("D1", {"Fp1", "O1"}), second("D2", {"Fp1", "O1"}), third("D3", {"Fp1", "O1"});
        for (FakeDevice* device : {&first, &second, &third}) {
            fake.add(device);
            // linked() depends on the connection state, so the devices are set to connected
            // explicitly after being added.
            device->setConnectedState(AbstractDevice::CONNECTED);
        }
        settle();
        setLevels(page.deviceProcessorByName("D1"), 40, 70);
        setLevels(page.deviceProcessorByName("D2"), 55, 70);
        setLevels(page.deviceProcessorByName("D3"), -1, 70);

        // Recognises the pen of a pair without a value: half-transparent grey, dashed 5 on and 5
        // off. Setting a dash pattern on a QPen turns its style into CustomDashLine.
        const auto isNoLink = [](const QPen& pen) {
            return pen.style() == Qt::CustomDashLine && pen.dashPattern() == QList<qreal>{5, 5}
                   && pen.color() == QColor(128, 128, 128, 127);
        };
        // before any computation every link carries no value
        QVERIFY(isNoLink(page.linkPen("D1", "D2")));
        tick(page);
        QPen alpha = page.linkPen("D1", "D2");
        QCOMPARE(alpha.style(), Qt::SolidLine);
        QCOMPARE(alpha.color(), PageMultiRizeRiD::AlphaColor);
        // The agreement 0 to 100 is mapped to a width of 1 to 20: 85 gives 85 * 19 / 100 + 1 =
        // 17.15. The lowest agreement would still leave a line of width 1.
        QCOMPARE(alpha.widthF(), 85 * 19.0 / 100 + 1);
        QVERIFY(isNoLink(page.linkPen("D1", "D3")));
        QVERIFY(isNoLink(page.linkPen("D1", "unknown")));
        // No tick is needed after the change, because both matrices were computed together and the
        // band only picks one. The concentration of both devices is 70, so the agreement is 100
        // and the width 20, whichever device is named first.
        page.selectBand("Beta");
        QCOMPARE(page.linkPen("D2", "D1").widthF(), 20.0);
        QCOMPARE(page.linkPen("D2", "D1").color(), PageMultiRizeRiD::BetaColor);
        page.selectBand("None");
        QVERIFY(isNoLink(page.linkPen("D1", "D2")));

        QVERIFY(page.linked("D1", "D2"));
        // A link needs both ends connected. The change takes effect on the next call, without a
        // tick, and an unknown name simply counts as not linked.
        third.setConnectedState(AbstractDevice::NOT_CONNECTED);
        QVERIFY(!page.linked("D1", "D3"));
        QVERIFY(!page.linked("D1", "nowhere"));
        page.finish();
    }

    void theSceneDefaultsToTheClassroomAndKeepsItsOwn()
    {
        {
            // The inner scope ends the first page completely before the second one loads, so the
            // picture can reach the second page only through the stored scene.
            PageMultiRizeRiD page;
            page.load();
            QCOMPARE(page.visualSetup()->getBackgroundImage(), QString(":/resources/images/grid-eeg-class-proto.png"));
            QVERIFY(!QImage(page.visualSetup()->getBackgroundImage()).isNull());
            // Only the path is kept and compared; no picture has to exist there.
            page.visualSetup()->setBackgroundImage(dir->filePath("room.png"));
            page.finish();
        }
        PageMultiRizeRiD again;
        again.load();
        QCOMPARE(again.visualSetup()->getBackgroundImage(), dir->filePath("room.png"));
        again.finish();
    }

    void storedAssignmentsNameTheViewsAndTheProcessors()
    {
        makeSubjects({"g1", "g2"});
        PageMultiRizeRiD page;
        // preload() comes first so that the settings can be given their assignments before load()
        // uses them. The value is a list of "device->guid" entries separated by ";".
        page.preload();
        // B has no subject, C's subject has no card, D is not connected
        page.settings()->setDeviceNameToUserGuid("A->g1;B->;C->gone;D->g2");
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice a("A", {"Fp1"}), b("B", {"Fp1"}), c("C", {"Fp1"});
        for (FakeDevice* device : {&a, &b, &c})
            fake.add(device);
        settle();
        QCOMPARE(page.deviceViews().size(), 3);
        QCOMPARE(page.deviceViewByName("A")->headerLabel()->text(), QString("Subject g1"));
        QCOMPARE(page.deviceViewByName("B")->headerLabel()->text(), QString());
        QCOMPARE(page.deviceViewByName("C")->headerLabel()->text(), QString());
        QCOMPARE(page.deviceProcessorByName("A")->userName(), QString("Subject g1"));
        QCOMPARE(page.deviceProcessorByName("A")->userCode(), QString("g1"));
        QCOMPARE(page.deviceProcessorByName("C")->userCode(), QString());
        // Of the four entries, B (empty guid) and C (no card) drop out. D stays although no such
        // device is connected, so an assignment outlives the absence of its device.
        const QMap<QString, QString> guids{{"A", "g1"}, {"D", "g2"}};
        QCOMPARE(page.deviceSubjectGuids(), guids);
        QCOMPARE(page.deviceSubjectNames().value("D"), QString("Subject g2"));

        // a second assignment of A replaces the first; the invalid entries leave the setting
        page.assignDeviceToUser("C", "g2");
        page.assignDeviceToUser("A", "g2");
        // The setting is written back ordered by device name: C was assigned before A, yet A
        // stands first.
        QCOMPARE(page.settings()->getDeviceNameToUserGuid(), QString("A->g2;C->g2;D->g2"));
        QCOMPARE(page.deviceViewByName("A")->headerLabel()->text(), QString("Subject g2"));
        QCOMPARE(page.deviceProcessorByName("C")->userCode(), QString("g2"));

        // the scene's tile menu assigns too
        page.visualSetupWidget()->onAssignUser("B", "g1");
        QCOMPARE(page.deviceProcessorByName("B")->userName(), QString("Subject g1"));
        page.finish();
    }

    void aGroupExperimentOfOneAssignedSubjectIsFiledWithTheSubject()
    {
        makeSubjects({"g1"});
        PageMultiRizeRiD page;
        page.setGroupFolder(dir->filePath("group"));
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice a("A", {"Fp1"}), b("B", {"Fp1"});
        fake.add(&a);
        fake.add(&b);
        settle();
        // Both devices go to the same subject, which makes the experiment belong to one person and
        // sends it to that subject's folder instead of the group folder.
        page.assignDeviceToUser("A", "g1");
        page.assignDeviceToUser("B", "g1");

        QVERIFY(page.startRecord());
        // Read before stopRecord(), because filing moves the experiment. The last part of the path
        // is kept in the move, so it finds the folder again at its new place.
        const QString name = QDir(page.experiment()->basePath()).dirName();
        QVERIFY(page.stopRecord());
        settle();
        const QString filed = FileUtilities::FolderSlash(model->database()->baseFolder()) + "Subject g1 [g1]/" + name
                              + "/";
        ExperimentInfo card(filed + "Experiment.exml");
        QVERIFY2(card.reload(), qPrintable(filed));
        QCOMPARE(card.getSubjectGuid(), QString("g1"));
        if (!QFile::exists(QStringLiteral(SIGMORA_PYTHON)))
            SIGMORA_SKIP_MISSING("python3 is not installed");
        // Each device has its own EDF file, named after it, and each must carry the patient data
        // of the subject assigned to that device.
        for (const char* file : {"A.edf", "B.edf"}) {
            const QJsonObject record = edfCheck(filed + file);
            QVERIFY2(!record.isEmpty(), file);
            // the subject's code and name in the patient field, its spaces as "_"
            const QString patient = record.value("patient").toString();
            QVERIFY2(patient.startsWith("g1 ") && patient.contains("Subject_g1"), qPrintable(patient));
        }
        page.finish();
    }

    void theHeaderMenuListsTheSubjectsByName()
    {
        // Created in reverse order, so the expected order in the menu must come from sorting by
        // name.
        makeSubjects({"g2", "g1"});
        PageMultiRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice a("A", {"Fp1"});
        fake.add(&a);
        settle();
        // The click returns while the menu is still open, which lets the test pick it up as the
        // active popup.
        page.deviceViewByName("A")->findChild<QPushButton*>("subjectButton")->click();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        QCOMPARE(texts, (QStringList{"Subject g1", "Subject g2"}));
        QVERIFY(!menu->actions().at(1)->icon().isNull());
        // Triggering an action from code does not close its menu, hence the explicit close().
        menu->actions().at(1)->trigger();
        menu->close();
        QCOMPARE(page.settings()->getDeviceNameToUserGuid(), QString("A->g2"));
        QCOMPARE(page.deviceViewByName("A")->headerLabel()->text(), QString("Subject g2"));
        page.finish();
    }

    void deviceActionsAskBeforeTheyEndARecording()
    {
        PageMultiRizeRiD page;
        page.setGroupFolder(dir->filePath("group"));
        page.load();
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice a("A", {"Fp1"});
        fake.add(&a);
        settle();
        // Builds the receiver panels for the receivers added so far; value(0) would give null if
        // there were none.
        page.rebuildReceivers();
        ReceiverManager* panel = page.receiverManagers().value(0);
        QVERIFY(panel);

        // outside a recording nothing is asked
        QVERIFY(panel->allows(ReceiverManager::Search));
        QVERIFY(!QApplication::activeModalWidget());

        QVERIFY(page.startRecord());
        QString asked;
        // each question is asked over the active page
        const auto answer = [&](bool accept) {
            // Must be called before the action that asks, since the question holds up its caller
            // until it is answered. The text then lands in asked, which outlives each call.
            page.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&page));
            answerNextQuestion(accept, &asked);
        };
        answer(false);
        // A refusal must leave everything as it was: the recording runs on, and after settling the
        // device still has its processor.
        page.disconnectAll();
        QCOMPARE(asked, QString("Disconnect will abort record.\r\n\r\nAbort record?"));
        QVERIFY(page.isRecording());
        settle();
        QCOMPARE(page.processors().size(), 1);

        answer(false);
        fake.connectToDevices({"A"}, false);
        page.reconnectAll();
        QCOMPARE(asked, QString("Reconnection will abort record.\r\n\r\nAbort record?"));
        QVERIFY(page.isRecording());

        const QList<std::pair<QString, ReceiverManager::DeviceAction>> prompts{
            {"Search", ReceiverManager::Search},
            {"Reconnection", ReceiverManager::Reconnect},
            {"Disconnect", ReceiverManager::Disconnect}};
        for (const auto& [word, action] : prompts) {
            // Cleared so that the text of the previous round cannot satisfy this one if no
            // question appears.
            asked.clear();
            answer(false);
            QVERIFY2(!panel->allows(action), qPrintable(word));
            QCOMPARE(asked, word + " will abort record.\r\n\r\nAbort record?");
            QVERIFY(page.isRecording());
        }

        // accepted: the recording ends first, then the devices go
        answer(true);
        // The recording has already ended when the call returns, while the processors are checked
        // only after the event loop has run.
        page.disconnectAll();
        QVERIFY(!page.isRecording());
        settle();
        QVERIFY(page.processors().isEmpty());
        page.finish();
    }

    // "Connect to all devices" on a fresh page, where no device was chosen yet, opens the device search; with
    // no source of devices at all it says where to turn one on.
    void connectingToAllOnAFreshPageSearchesOrSaysWhy()
    {
        PageMultiRizeRiD page;
        page.setGroupFolder(dir->filePath("group"));
        page.load();
        // Only the grid receiver, with no node to search through.
        for (AbstractReceiver* receiver : page.receivers())
            QVERIFY(!receiver->available());
        // Empties the console first, so a message from an earlier test cannot make the check pass.
        GlobalConsole::ClearText();
        page.reconnectAll();
        QVERIFY(GlobalConsole::currentText().contains("The virtual devices are turned on in the settings"));

        FakeReceiver fake(true);
        page.addReceiver(&fake);
        page.rebuildReceivers();
        bool searched = false;
        // Queued before the call, because the search dialog is modal and blocks reconnectAll().
        // The callback runs inside the dialog's own event loop and rejects it. If no dialog opens,
        // the callback has not run by the time of the check and searched is still false.
        QTimer::singleShot(0, &page, [&searched] {
            if (auto* dialog = qobject_cast<DeviceConnectionDialog*>(QApplication::activeModalWidget())) {
                searched = true;
                dialog->reject();
            }
        });
        page.reconnectAll();
        QVERIFY(searched);
        page.finish();
    }

    void aDeviceClickInTheReceiverPanelShowsThatDeviceAlone()
    {
        PageMultiRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice a("A", {"Fp1"}), b("B", {"Fp1"});
        fake.add(&a);
        fake.add(&b);
        settle();
        page.rebuildReceivers();
        ReceiverManager* panel = page.receiverManagers().value(0);
        QVERIFY(panel);
        const AbstractGridSettings::GridView before = page.settings()->getViewMode();
        // If the page already showed a single device, the later change of view would prove
        // nothing.
        QVERIFY(before != AbstractGridSettings::SingleDeviceSignal);
        // A name that belongs to no device must leave the view alone.
        emit panel->deviceClicked("missing");
        QCOMPARE(page.settings()->getViewMode(), before);
        emit panel->deviceClicked("B");
        QCOMPARE(page.settings()->getViewMode(), AbstractGridSettings::SingleDeviceSignal);
        QCOMPARE(page.singleViewDevice(), page.deviceViewByName("B"));
        QCOMPARE(page.deviceSelector()->currentText(), QString("B"));
        page.finish();
    }

    void aFinishedGroupExperimentIsFiled_data()
    {
        // "subjects" holds one user code per device, "guids" is what the filed card must name, and
        // "where" tells the place: the subject's folder, the group folder, or the folder of the
        // recording itself.
        QTest::addColumn<QStringList>("subjects");
        QTest::addColumn<QString>("guids");
        QTest::addColumn<QString>("where");
        // The same subject on two devices is named once on the card: g1 and g1 give "g1", not
        // "g1;g1".
        QTest::newRow("two devices of one subject") << QStringList{"g1", "g1"} << "g1" << "subject";
        QTest::newRow("two subjects") << QStringList{"g1", "g2"} << "g1;g2" << "group";
        QTest::newRow("one device without subject") << QStringList{""} << "" << "group";
        QTest::newRow("a subject without card stays") << QStringList{"nobody"} << "nobody" << "records";
    }

    void aFinishedGroupExperimentIsFiled()
    {
        QFETCH(QStringList, subjects);
        QFETCH(QString, guids);
        QFETCH(QString, where);
        makeSubjects({"g1", "g2"});
        SigmoraDatabase* database = model->database();
        const QString base = FileUtilities::FolderSlash(database->baseFolder());

        ProbeGroupPage page;
        page.setGroupFolder(dir->filePath("group"));
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        // The number of devices depends on the data row, so they live on the heap and are deleted
        // after page.finish().
        QList<FakeDevice*> devices;
        for (int i = 0; i < subjects.size(); ++i) {
            devices.append(new FakeDevice(QString("D%1").arg(i + 1), {"Fp1"}));
            fake.add(devices.last());
        }
        settle();
        // The codes are set on the processors directly, past the page's stored assignments, so a
        // code without a card can be tested as well. The processors exist only after the settle
        // above.
        for (int i = 0; i < subjects.size(); ++i)
            page.deviceProcessorByName(devices[i]->name())->setUserCode(subjects[i]);

        const QString folder = dir->filePath("records/2024.05.06-07.08.09.000") + "/";
        auto* card = new ExperimentInfo(folder + "Experiment.exml");
        // Setting the title writes the card to disk, as the next check confirms; filing needs a
        // real file to move.
        card->setTitle("group");
        QVERIFY(QFile::exists(folder + "Experiment.exml"));
        page.setExperiment(card);
        QString moved = folder;
        // The argument is passed by reference and comes back as the folder the experiment ended up
        // in, unchanged if it was not moved.
        page.onPrepareSaveRecord(moved);

        const QString expected = where == "subject" ? base + "Subject g1 [g1]/2024.05.06-07.08.09.000/"
                                 : where == "group" ? dir->filePath("group/2024.05.06-07.08.09.000/")
                                                    : folder;
        QCOMPARE(moved, expected);
        // The experiment is moved and not copied: the old card may remain only in the row where it
        // stays in place.
        QCOMPARE(QFile::exists(folder + "Experiment.exml"), where == "records");
        ExperimentInfo filed(expected + "Experiment.exml");
        QVERIFY(filed.reload());
        QCOMPARE(filed.getSubjectGuid(), guids);
        page.finish();
        qDeleteAll(devices);
    }

    // The card that cannot take the group's subjects when it is filed (a folder stands where it is written) is
    // told of with the reason, in the console and a message, where the page filed it without a word.
    void aCardThatCannotBeFiledIsTold()
    {
        makeSubjects({"g1", "g2"});
        ProbeGroupPage page;
        page.setGroupFolder(dir->filePath("group"));
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice first("D1", {"Fp1"}), second("D2", {"Fp1"});
        fake.add(&first);
        fake.add(&second);
        settle();
        page.deviceProcessorByName("D1")->setUserCode("g1");
        page.deviceProcessorByName("D2")->setUserCode("g2");
        const QString folder = dir->filePath("records/2024.05.06-07.08.09.000") + "/";
        auto* card = new ExperimentInfo(folder + "Experiment.exml");
        card->setTitle("group");
        // Setting the title has just created the card as a file. It is replaced by a folder of the
        // same name, so that writing the card fails for a reason that does not depend on file
        // permissions.
        QVERIFY(QFile::remove(folder + "Experiment.exml"));
        QVERIFY(QDir().mkpath(folder + "Experiment.exml"));
        page.setExperiment(card);
        // Has to exist before the page reports the failure, as it collects the messages; the
        // message is read after the event loop has run.
        AnsweringPrompt prompt;
        QString moved = folder;
        page.onPrepareSaveRecord(moved);
        settle();
        QCOMPARE(prompt.messages.size(), 1);
        const QString said = prompt.messages.first();
        // The fixed text is 40 characters long, so a size above 42 demands at least three
        // characters of an actual reason behind it.
        QVERIFY2(said.startsWith("The experiment card could not be saved: ") && said.size() > 42, qPrintable(said));
        QVERIFY(GlobalConsole::currentText().contains(said));
        page.finish();
    }

    void aGroupRecordingEndsInTheGroupFolderWithItsTableAndScene()
    {
        PageMultiRizeRiD page;
        page.setGroupFolder(dir->filePath("group"));
        page.load();
        SteppedClock clock;
        page.coherencyTable()->table().setClock(&clock);
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice first("D1", {"Fp1", "O1"}), second("D2", {"Fp1", "O1"});
        fake.add(&first);
        fake.add(&second);
        settle();
        // Neither code has a subject card, yet the experiment is filed. Two different subjects
        // lead to the group folder, unlike the single subject without a card in the filing test,
        // whose record stays where it is.
        page.deviceProcessorByName("D1")->setUserCode("s1");
        page.deviceProcessorByName("D2")->setUserCode("s2");
        setLevels(page.deviceProcessorByName("D1"), 40, 70);
        setLevels(page.deviceProcessorByName("D2"), 55, 70);

        QVERIFY(page.startRecord());
        // Taken while the experiment is still in its recording folder; the name stays the same in
        // the group folder.
        const QString name = QDir(page.experiment()->basePath()).dirName();
        clock.advanceMs(100);
        tick(page);
        QVERIFY(page.stopRecord());
        settle();
        const QString filed = dir->filePath("group/" + name) + "/";
        // One tick at 100 gives one row, so the table was started by startRecord() itself and
        // moved along with the recording.
        QCOMPARE(readFile(filed + "coherency.csv"),
                 QByteArray(";1;D1;\r\n;2;D2;\r\n\r\nms;A 1<->2;B 1<->2;\r\n100;85;100;\r\n"));
        QVERIFY(QFile::exists(filed + "Scene.xml"));
        ExperimentInfo card(filed + "Experiment.exml");
        QVERIFY(card.reload());
        QCOMPARE(card.getSubjectGuid(), QString("s1;s2"));
        page.finish();
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated
// code has to be included below, after the class is complete.
SIGMORA_VIEW_TEST_MAIN(TestGroupPage)
#include "moc_devicefakes.cpp"
#include "tst_grouppage.moc"
