// Recording an experiment from a live page: the folder, the card and its log, one record file set per device
// with the subject in its header, the sync annotations, the camera's video, the scene, and the stop that
// finalises once. Cards are read with Python's XML parser and record files with the independent reader.

#include "livefakes.h"
#include "edfread.h"
#include "testfolders.h"
#include "pipelineui/viewtestmain.h"
#include "video/videotestutil.h"

#include "core/apphelper.h"
#include "core/clock.h"
#include "core/fileutilities.h"
#include "core/globalconsole.h"
#include "core/texthelper.h"
#include "devices/generatorvirtualdevice.h"
#include "live/ui/pagerizerid.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/annotationswidget.h"
#include "pipeline/ui/recorderwidget.h"
#include "receivers/generatorreceiver.h"
#include "records/edfreader.h"
#include "skips.h"

#include <QPushButton>
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "studio/subjectinfo.h"
#include "simulators/video/simulatedcamera.h"
#include "simulators/video/simulatedvideoinputs.h"
#include "video/ui/videowidget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <memory>

namespace {

// Integer division gives 33,333,333 ns, one frame at the 30 per second that the simulated camera
// offers at most.
constexpr qint64 kFrameNs = 1000000000LL / 30;

// The single-subject page with its sync tick open to the test.
class RecordingPage : public PageRizeRiD
{
public:
    using PageRizeRiD::PageRizeRiD;
    using PageExG::onSyncTick;
};

// Reads a card with a parser that shares no code with the studio and returns its top-level
// elements as tag and text. An element without text becomes an empty string, and of two with the
// same tag the last one counts. A card that is missing or not well formed yields an empty object.
QJsonObject cardFields(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {"-c",
             "import sys, json, xml.etree.ElementTree as E\n"
             "root = E.parse(sys.argv[1]).getroot()\n"
             "print(json.dumps({c.tag: (c.text or '') for c in root}))",
             path});
    p.waitForFinished(30000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Flattens the independent reader's nesting of data records, signals, time-stamped lists and texts
// into one list in file order. Empty texts are dropped because in EDF+ each data record opens with
// a list that only keeps the time and carries no annotation.
QStringList annotationTexts(const QJsonObject& record)
{
    QStringList texts;
    for (const QJsonValue& perRecord : record.value("tals").toArray())
        for (const QJsonValue& perSignal : perRecord.toArray())
            for (const QJsonValue& tal : perSignal.toArray())
                for (const QJsonValue& text : tal.toObject().value("texts").toArray())
                    if (!text.toString().isEmpty())
                        texts << text.toString();
    return texts;
}

// One second of a slow sine on every channel.
QList<QList<float>> second(int channels, int rate)
{
    // Indexed by channel first, then by sample. With 7 whole periods in each block, the next block
    // carries on the wave without a jump; at a rate of 250 a block holds 250 samples a channel.
    QList<QList<float>> block(channels);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < rate; ++i)
            block[c].append(float(20 * std::sin(2 * M_PI * 7 * i / rate)));
    return block;
}

// A line is the time in milliseconds, a tab and the text, and lines end with CR LF. A file that
// cannot be opened gives an empty list, so the callers' checks on the line count fail.
QStringList logLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

// Each test opens a page over fake or virtual devices, starts a recording, feeds samples and time
// by hand, stops, and then reads the folder that is left on disk. Two stepped clocks replace real
// time, so folder names, sync texts and video frames are predictable. init() empties the folders
// and the subject selection, since several tests count the experiments they find.
class TestRecording : public QObject
{
    Q_OBJECT

    SigmoraModel* model = nullptr;
    std::unique_ptr<SimulatedVideoInputs> inputs;
    // The model's wall time names the experiments; the page's clock paces the recording, the camera included.
    SteppedClock wall{QDateTime(QDate(2025, 6, 2), QTime(9, 30, 0))};
    SteppedClock clock;

    void pump()
    {
        // A handler may post further events, so the queue is emptied in several rounds. Deferred
        // deletions need the explicit call after the loop: processEvents() does not carry out a
        // deleteLater() made outside a running event loop.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString nextFolder() const
    {
        // The name comes from the wall clock's present time, so this has to be called before
        // startRecord() with no change of that clock in between. The result ends with a slash, and
        // file names are appended to it directly.
        return FileUtilities::FolderSlash(model->recordsFolder() + TextHelper::DateTimeFileString(wall.now(), true));
    }
    QString subject(const QString& last, const QString& first)
    {
        SubjectInfo card;
        card.setGUID(SubjectInfo::NewGuid());
        card.setLastName(last);
        card.setFirstName(first);
        card.setGender(SubjectInfo::Male);
        card.setDOB(QDateTime(QDate(1985, 3, 19), QTime(0, 0)));
        // The recommended folder name is asked for after the card's fields are set. The rebuild
        // after the save is what lets the database find the new subject by its GUID.
        card.setFilepath(model->subjectsFolder() + card.recommendedFolderName() + QStringLiteral("/Subject.sxml"));
        card.save();
        model->database()->rebuild(true, false);
        return card.getGUID();
    }
    // Plays frames one by one: the clock moves first, so that the camera's step happens at the new
    // time, and the events are handled after each. Without a simulated camera only time passes.
    // Twelve frames are 0.4 s.
    void frames(RecordingPage& page, int count)
    {
        for (int i = 0; i < count; i++) {
            clock.advanceNs(kFrameNs);
            if (auto* camera = qobject_cast<SimulatedCamera*>(page.videoWidget()->currentCamera()))
                camera->step();
            pump();
        }
    }
    // A page with two devices of a fake receiver, named so that their names are no file names.
    std::unique_ptr<RecordingPage> openPage(FakeReceiver& receiver, QList<FakeDevice*> devices)
    {
        // The clock is set before load(), so that what the page makes while loading already
        // follows it. Receiver and devices are only borrowed: the tests declare them before the
        // page, so that the page is destroyed first.
        auto page = std::make_unique<RecordingPage>();
        page->setClock(&clock);
        page->load();
        page->addReceiver(&receiver);
        for (FakeDevice* device : devices)
            receiver.add(device);
        pump();
        return page;
    }

private slots:
    void initTestCase()
    {
        model = new SigmoraModel();
        model->load(false);
        model->setClock(&wall);
        model->sets()->setEnableVirtualDevices(false);
    }

    void init()
    {
        // The reservations are static and outlive a page; one left by an earlier test could keep
        // the camera from the next.
        VideoWidget::CameraReservations.clear();
        inputs = std::make_unique<SimulatedVideoInputs>();
        // Without its own run the camera delivers a frame only when frames() steps it.
        inputs->setAutoRun(false);
        inputs->addCamera("cam-a", "Camera A", {{QSize(320, 240), 5, 30, QVideoFrameFormat::Format_YUYV}});
        VideoInputs::setInstance(inputs.get());
        QDir(model->subjectsFolder()).removeRecursively();
        QDir(model->recordsFolder()).removeRecursively();
        QDir().mkpath(model->subjectsFolder());
        QDir().mkpath(model->recordsFolder());
        QFile::remove(model->appFolder() + "PageRizeRiD.xml");
        QFile::remove(model->appFolder() + "VisualPageRizeRiD.xml");
        model->databasedSettings()->setSelectedSubject(QString());
        // Rebuilt after the folders were emptied, so that no subject or experiment of the previous
        // test stays in the database.
        model->database()->rebuild(true, true);
        // The wall clock is not reset between tests; the extra second gives each test's first
        // experiment a folder name of its own.
        wall.advanceMs(1000);
    }

    void cleanup()
    {
        pump();
        // The instance is withdrawn before the object behind it is destroyed, so that no stale
        // pointer stays registered. Pending deletions have run by then.
        VideoInputs::setInstance(nullptr);
        inputs.reset();
    }

    void aPageWithoutDevicesRecordsNothing()
    {
        RecordingPage page;
        page.load();
        // The start is refused before anything reaches the disk: no experiment folder may be left
        // behind.
        QVERIFY(!page.startRecord());
        QVERIFY(!page.stopRecord());
        QVERIFY(QDir(model->recordsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        page.finish();
    }

    void anExperimentHoldsItsCardLogRecordsAndScene()
    {
        FakeReceiver receiver(true);
        // Both separators and a step to the parent folder are in the names. Used as they are, they
        // would put the record outside the experiment's folder.
        FakeDevice cap("Cap/../Left", {"Fp1", "Fp2"}, 250);
        FakeDevice belt("Belt\\2", {"Fp1"}, 250);
        auto page = openPage(receiver, {&cap, &belt});
        QCOMPARE(page->processors().size(), 2);

        const QString folder = nextFolder();
        QSignalSpy tab(page.get(), &AbstractPage::tabExtraWidgetChange);
        QVERIFY(page->startRecord());
        QVERIFY(page->isRecording());
        QVERIFY(page->recorder()->isRecording());
        QCOMPARE(tab.count(), 1);
        QVERIFY(tab.at(0).at(0).value<QWidget*>());
        // a second start leaves the running card alone
        wall.advanceMs(1000);
        QVERIFY(!page->startRecord());
        // The wall clock moved on before the refused start, so a folder made by it would have a
        // new name and be counted here.
        QCOMPARE(QDir(model->recordsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

        // the names become plain file names inside the folder, listed in processor order
        const QString capFile = "Cap_.._Left.edf";
        const QString beltFile = "Belt_2.edf";
        QVERIFY(QFileInfo::exists(folder + capFile));
        QVERIFY(QFileInfo::exists(folder + beltFile));
        // A file directly in the records folder would mean that the ".." in the device's name had
        // taken effect.
        QCOMPARE(QDir(model->recordsFolder()).entryList(QDir::Files).size(), 0);
        QCOMPARE(cardFields(folder + "Experiment.exml").value("Records").toString(), capFile + "\n" + beltFile);

        cap.emitSample(second(2, 250));
        belt.emitSample(second(1, 250));
        page->addAnnotation("Метка  два   три", true);
        // The sync text gives the time since the start in seconds with one decimal, so 12,340 ms
        // becomes "Sync12.3".
        clock.advanceMs(12'340);
        page->onSyncTick();
        cap.emitSample(second(2, 250));
        belt.emitSample(second(1, 250));
        // The title is typed while the recording runs and has to reach the card at the stop, which
        // also clears the field.
        page->experimentTitle()->setText("Rest");

        QVERIFY(page->stopRecord());
        QVERIFY(!page->stopRecord());
        QVERIFY(!page->isRecording());
        QVERIFY(!page->experiment());
        QCOMPARE(tab.count(), 2);
        QVERIFY(!tab.at(1).at(0).value<QWidget*>());
        QVERIFY(page->experimentTitle()->text().isEmpty());
        pump();

        const QJsonObject card = cardFields(folder + "Experiment.exml");
        QCOMPARE(card.value("Title").toString(), QString("Rest"));
        QVERIFY(card.value("Media").toString().isEmpty());
        QVERIFY(QFileInfo::exists(folder + "Scene.xml"));
        // the old path of the card was not written again after it was forgotten
        QCOMPARE(QDir(model->recordsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

        const QStringList log = logLines(folder + "Experiment.log");
        QCOMPARE(log.size(), 2);
        // The log keeps this annotation as it was typed, with its Cyrillic letters and repeated
        // blanks. The record file holds it transliterated and with single blanks, as "Metka dva
        // tri".
        QVERIFY(log.at(0).endsWith("\tМетка  два   три"));
        QVERIFY(log.at(1).endsWith("\tSync12.3"));

        const QJsonObject record = edfCheck(folder + capFile);
        QVERIFY2(!record.isEmpty(), "the independent reader could not read the record");
        // The header carries the device's name unchanged; only the file name had its separators
        // replaced.
        QVERIFY(record.value("recording").toString().contains("Cap/../Left"));
        QVERIFY(record.value("recording").toString().contains(qAppName()));
        QVERIFY(record.value("patient").toString().contains("RizeRiD"));
        QVERIFY(!record.value("patient").toString().contains("PageRizeRiD"));
        const QStringList notes = annotationTexts(record);
        QVERIFY2(notes.contains("Metka dva tri"), qPrintable(notes.join('|')));
        QVERIFY2(notes.contains("Sync12.3"), qPrintable(notes.join('|')));
        QVERIFY(annotationTexts(edfCheck(folder + beltFile)).contains("Sync12.3"));
        page->finish();

        // the next recording gets a folder of its own
        FakeDevice solo("Solo", {"Fp1"}, 250);
        auto again = openPage(receiver, {&solo});
        wall.advanceMs(1000);
        QVERIFY(again->startRecord());
        QVERIFY(again->stopRecord());
        QCOMPARE(QDir(model->recordsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
        again->finish();
    }

    // A recording that starts 242 ms into a second: the header holds the second and the first record's time stamp
    // the rest, so that MNE's measurement date and the part of a second that stamp gives (MNE 1.3 leaves it out of
    // its date), plus each annotation's onset, is the experiment log's time of that annotation; MNE and the
    // studio's reader count the onsets from the first sample alike.
    void theRecordStartsAtItsMillisecond()
    {
        SteppedClock started{QDateTime(QDate(2025, 6, 2), QTime(5, 56, 53, 242))};
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, 250);
        auto page = openPage(receiver, {&cap});
        // Replaces the clock that openPage() set, while nothing is being recorded yet.
        page->setClock(&started);
        const QString folder = nextFolder();
        QVERIFY(page->startRecord());
        for (int s = 0; s < 6; ++s) {
            cap.emitSample(second(1, 250));
            // The steps grow from 700 to 925 ms, so the marks fall at 700, 1445, 2235, 3070, 3950
            // and 4875 ms, off the whole seconds. With the block after the loop there are seven
            // seconds of signal, enough to cover the last mark.
            started.advanceMs(700 + 45 * s);
            QVERIFY(page->addAnnotation(QString("mark %1").arg(s), true));
        }
        cap.emitSample(second(1, 250));
        QVERIFY(page->stopRecord());
        pump();
        page->finish();

        const QString path = folder + "Cap.edf";
        const QJsonObject outside = edfCheck(path);
        QCOMPARE(outside.value("starttime").toString(), QString("05.56.53"));
        // The first list of the first data record keeps the time; its onset is the part of a
        // second by which the recording started after the header's time, here 0.242.
        const QJsonObject keeper = outside.value("tals").toArray()[0].toArray()[0].toArray()[0].toObject();
        const double fraction = keeper.value("onset").toString().toDouble();
        QProcess p;
        p.start(SIGMORA_PYTHON, {SIGMORA_TEST_SOURCE_DIR + "/../records/mnecheck.py", path});
        QVERIFY(p.waitForFinished(120000));
        // The script's exit code 3 means that MNE is missing, which skips the test; other failures
        // show up as a missing date below.
        if (p.exitCode() == 3)
            SIGMORA_SKIP_MISSING("MNE is not installed (make deps installs it)");
        const QJsonObject mne = QJsonDocument::fromJson(p.readAllStandardOutput()).object().value(path).toObject();
        QVERIFY2(mne.contains("meas_date"), qPrintable(QJsonDocument(mne).toJson()));
        // the header's local time as MNE gives it, to the whole second
        const QDateTime measured = QDateTime::fromString(mne.value("meas_date").toString(), Qt::ISODate);
        // The local date and time are taken as if they were UTC, here and for the log's times
        // below. Both sides are shifted alike, so the machine's time zone drops out of the
        // difference.
        const qint64 second0 = QDateTime(measured.date(), QTime(measured.time().hour(), measured.time().minute(),
                                                                measured.time().second()), Qt::UTC)
                                   .toMSecsSinceEpoch();
        const QJsonArray annotations = mne.value("annotations").toArray();
        const QStringList log = logLines(folder + "Experiment.log");
        QCOMPARE(annotations.size(), 6);
        QCOMPARE(log.size(), 6);
        EDFReader reader(path);
        QVERIFY(reader.open());
        const QMap<long long, QString> ours = reader.getAnnotations();
        QCOMPARE(ours.size(), 6);
        for (int i = 0; i < 6; ++i) {
            const QJsonArray a = annotations[i].toArray();
            QCOMPARE(a[2].toString(), QString("mark %1").arg(i));
            QCOMPARE(log[i].section('\t', 1), QString("mark %1").arg(i));
            const QDateTime logged = QDateTime::fromMSecsSinceEpoch(log[i].section('\t', 0, 0).toLongLong());
            const qint64 wall = QDateTime(logged.date(), logged.time(), Qt::UTC).toMSecsSinceEpoch();
            // For the first mark this is 05:56:53 plus 0.242 s plus an onset of 0.7 s, so
            // 05:56:53.942, which is what the log has to say. One sample at 250 per second, 4 ms,
            // is allowed as error.
            const double placed = double(second0) + (fraction + a[0].toDouble()) * 1000.0;
            QVERIFY2(std::fabs(placed - double(wall)) <= 1000.0 / 250,
                     qPrintable(QString("%1 placed %2 ms from the log").arg(a[2].toString()).arg(placed - double(wall))));
            // The map is sorted by onset in milliseconds and the marks were set in rising order,
            // so the key at i belongs to mark i.
            QVERIFY(std::abs(double(ours.keys().at(i)) - a[0].toDouble() * 1000.0) <= 1.0);
        }
        QCOMPARE(reader.startDateTime, QDateTime(QDate(2025, 6, 2), QTime(5, 56, 53, 242)));
    }

    // A quick annotation that the record files refuse (only a blank once transliterated, as "Ъ Ь" is, or longer
    // than they take) went into the experiment log all the same: the log and the records agree now, and the
    // console gives the files' reason.
    void aQuickAnnotationTheFilesRefuseIsNotLogged()
    {
        QTemporaryDir here;
        const QString before = QDir::currentPath();
        // The widget's list is found through the current folder, so the file has to lie there
        // while the page is made. The old folder is restored right after that, before the
        // temporary one is removed.
        QVERIFY(QDir::setCurrent(here.path()));
        QFile list(AnnotationsWidget::FileName);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(QStringLiteral("Начало\nЪ Ь\n%1\nEnd").arg(QString(300, 'a')).toUtf8());
        list.close();
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, 250);
        auto page = openPage(receiver, {&cap});
        QDir::setCurrent(before);
        auto* annotations = qobject_cast<AnnotationsWidget*>(page->toolsPanel()->widget(1));
        QVERIFY(annotations);
        // The texts that will be refused get their buttons too; the refusal comes only at the
        // click.
        QCOMPARE(annotations->buttons().size(), 4);

        const QString folder = nextFolder();
        QVERIFY(page->startRecord());
        cap.emitSample(second(1, 250));
        for (QPushButton* button : annotations->buttons())
            button->click();
        cap.emitSample(second(1, 250));
        QVERIFY(page->stopRecord());
        pump();

        const QStringList log = logLines(folder + "Experiment.log");
        QCOMPARE(log.size(), 2);
        // Both stored texts have to appear in the log and in the record in the same form, here
        // "Nachalo" for the Cyrillic original.
        QVERIFY2(log.at(0).endsWith("\tNachalo") && log.at(1).endsWith("\tEnd"), qPrintable(log.join('|')));
        const QStringList notes = annotationTexts(edfCheck(folder + "Cap.edf"));
        QCOMPARE(notes, QStringList({"Nachalo", "End"}));
        const QString console = GlobalConsole::currentText();
        QVERIFY2(console.contains("The annotation was not stored: it is empty or only blanks"), qPrintable(console));
        QVERIFY2(console.contains("The annotation of 300 bytes was not stored: at most 256 bytes fit"),
                 qPrintable(console));
        page->finish();
    }

    void aSubjectsRecordingEndsInTheSubjectsFolderWithTheSubjectInTheHeader()
    {
        const QString guid = subject("Иванов", "Пётр");
        model->databasedSettings()->setSelectedSubject(guid);
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, 250);
        auto page = openPage(receiver, {&cap});
        const QString folder = nextFolder();
        QVERIFY(page->startRecord());
        // During the recording the experiment lies in the records folder, with the subject already
        // on its card. The move to the subject's folder comes with the stop.
        QCOMPARE(cardFields(folder + "Experiment.exml").value("SubjectGuid").toString(), guid);
        cap.emitSample(second(1, 250));
        cap.emitSample(second(1, 250));
        QVERIFY(page->stopRecord());
        pump();

        QVERIFY(!QFileInfo::exists(folder));
        const QString moved = FileUtilities::FolderSlash(model->subjectsFolder()
                                                         + model->database()->subjectByGuid(guid)->folderName())
                              + QDir(folder).dirName() + "/";
        QVERIFY(QFileInfo::exists(moved + "Experiment.exml"));
        QVERIFY(QFileInfo::exists(moved + "Scene.xml"));
        const QString patient = edfCheck(moved + "Cap.edf").value("patient").toString();
        // EDF+ patient field: code, sex, birth date, name with blanks as "_", then the page
        const QStringList fields = patient.simplified().split(' ');
        QVERIFY2(fields.size() >= 4, qPrintable(patient));
        QCOMPARE(fields.at(0), guid);
        QCOMPARE(fields.at(1), QString("M"));
        QCOMPARE(fields.at(2), QString("19-MAR-1985"));
        QVERIFY2(fields.at(3).startsWith("Ivanov"), qPrintable(patient));
        QVERIFY(patient.contains("RizeRiD"));

        // The stop says where the experiment went: the console names the folder, the page links to it.
        const QString shown = QDir::toNativeSeparators(QDir::cleanPath(moved));
        QVERIFY2(GlobalConsole::currentText().contains(shown), qPrintable(GlobalConsole::currentText().left(400)));
        QLabel* saved = page->savedLabel();
        QVERIFY(saved && !saved->isHidden());
        QVERIFY(saved->text().contains(QDir(folder).dirName()));
        QCOMPARE(saved->toolTip(), shown);
        QList<QUrl> opened;
        AppHelper::setDesktopOpener([&opened](const QUrl& url) {
            opened << url;
            return true;
        });
        emit saved->linkActivated(QUrl::fromLocalFile(moved).toString());
        // The opener captures the local list by reference, so it is taken back before a comparison
        // can leave the function and destroy that list.
        AppHelper::setDesktopOpener({});
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(moved)});
        // the next recording hides it until it ends
        QVERIFY(page->startRecord());
        QVERIFY(saved->isHidden());
        QVERIFY(page->stopRecord());
        QVERIFY(!saved->isHidden());
        page->finish();
    }

    void anUnknownSubjectLeavesTheExperimentInRecords()
    {
        // A GUID without a card does not stop the recording. The experiment stays where it was
        // made, and the patient field gets an X for each unknown part, as EDF+ asks.
        model->databasedSettings()->setSelectedSubject("{no-such-subject}");
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, 250);
        auto page = openPage(receiver, {&cap});
        const QString folder = nextFolder();
        QVERIFY(page->startRecord());
        QVERIFY(page->stopRecord());
        QVERIFY(QFileInfo::exists(folder + "Scene.xml"));
        const QString patient = edfCheck(folder + "Cap.edf").value("patient").toString();
        QVERIFY(patient.startsWith("X X X X"));
        page->finish();
    }

    void theVideoIsListedOnlyWhenItRecordsAndTheStopWaitsForIt()
    {
        VIDEO_REQUIRE_FFMPEG();
        {
            // Written to the page's own settings file before the page exists. The block closes
            // this object first, so that two objects do not hold the same file.
            AbstractGridSettings stored(model->appFolder() + "PageRizeRiD.xml");
            stored.setLastCamera("cam-a");
            stored.setRecordFromCamera(true);
        }
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, 250);
        auto page = openPage(receiver, {&cap});
        page->videoWidget()->checkSource();
        frames(*page, 2);
        QVERIFY(page->videoWidget()->isCameraOn());

        const QString folder = nextFolder();
        QVERIFY(page->startRecord());
        frames(*page, 3);
        const bool writing = page->videoWidget()->isRecording();
        QVERIFY(writing);
        // The card lists the video because the camera really is recording, not just because the
        // setting asks for it.
        QCOMPARE(cardFields(folder + "Experiment.exml").value("Media").toString(),
                 writing ? QString("video.mp4") : QString());

        frames(*page, 12);
        // The rebuild of the database marks the finished stop: none may come while the video is
        // still being closed, and exactly one after it.
        QSignalSpy rebuilt(model->database(), &SigmoraDatabase::onRebuild);
        QVERIFY(page->stopRecord());
        if (writing) {
            // the view ends its file a turn of the event loop later: until then a stop is refused
            QVERIFY(page->isStopping());
            QVERIFY(!page->stopRecord());
            QVERIFY(page->experiment());
            QVERIFY(!QFileInfo::exists(folder + "Scene.xml"));
            QCOMPARE(rebuilt.count(), 0);
        }
        // The stop ends only when the video's file is closed, so frames and events go on until
        // then. The limit of 200 turns keeps a stop that never ends from hanging the test.
        for (int i = 0; i < 200 && page->isRecording(); ++i)
            frames(*page, 1);
        QVERIFY(!page->isRecording());
        QCOMPARE(rebuilt.count(), 1);
        QVERIFY(QFileInfo::exists(folder + "Scene.xml"));
        if (writing) {
            const videotest::Probe probe = videotest::probe(folder + "video.mp4");
            QVERIFY2(probe.ok, qPrintable(probe.error));
            QCOMPARE(probe.width, 320);
        }

        // a camera that stops by itself ends its video, not the experiment
        wall.advanceMs(1000);
        const QString second = nextFolder();
        QVERIFY(page->startRecord());
        frames(*page, 3);
        page->videoWidget()->stopRecord();
        frames(*page, 3);
        QVERIFY(page->isRecording());
        QVERIFY(page->experiment());
        QVERIFY(!QFileInfo::exists(second + "Scene.xml"));
        // The video has already ended, so this stop has nothing to wait for and is complete on
        // return, unlike the first one.
        QVERIFY(page->stopRecord());
        QVERIFY(!page->isRecording());
        QVERIFY(QFileInfo::exists(second + "Scene.xml"));
        page->finish();
    }

    void withoutTheCameraSettingNoVideoIsMade()
    {
        {
            AbstractGridSettings stored(model->appFolder() + "PageRizeRiD.xml");
            // A camera is chosen but recording from it is not switched on: the picture may be
            // shown, yet neither a file nor an entry on the card may appear.
            stored.setLastCamera("cam-a");
        }
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, 250);
        auto page = openPage(receiver, {&cap});
        page->videoWidget()->checkSource();
        frames(*page, 2);
        const QString folder = nextFolder();
        QVERIFY(page->startRecord());
        frames(*page, 3);
        QVERIFY(!page->videoWidget()->isRecording());
        QVERIFY(page->stopRecord());
        QVERIFY(!QFileInfo::exists(folder + "video.mp4"));
        QVERIFY(cardFields(folder + "Experiment.exml").value("Media").toString().isEmpty());
        page->finish();
    }

    void closingThePageWhileRecordingFinalisesTheExperiment()
    {
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, 250);
        auto page = openPage(receiver, {&cap});
        const QString folder = nextFolder();
        QVERIFY(page->startRecord());
        cap.emitSample(second(1, 250));
        // finish() without a stop before it has to do the stop's work, so the scene is written and
        // the processor's record is closed.
        page->finish();
        QVERIFY(!page->isRecording());
        QVERIFY(QFileInfo::exists(folder + "Scene.xml"));
        QVERIFY(!page->processors().first()->isRecording());
    }

    // The virtual devices turned off while they record go on recording; the page lets them go with its end.
    void virtualDevicesTurnedOffWhileRecordingGoWithItsEnd()
    {
        model->sets()->setEnableVirtualDevices(true);
        RecordingPage page;
        page.setClock(&clock);
        page.load();
        GeneratorReceiver* generator = page.generatorReceiver();
        generator->connectToDevices({GeneratorVirtualDevice::deviceName}, true);
        pump();
        QCOMPARE(page.processors().size(), 1);
        QVERIFY(page.startRecord());
        // The page would normally drop the receiver on this change. While it records, receiver and
        // processor have to stay, or the record would lose its source; stopRecord() then carries
        // out the removal that was put off.
        model->sets()->setEnableVirtualDevices(false);
        pump();
        QVERIFY(page.receivers().contains(generator));
        QCOMPARE(page.processors().size(), 1);
        QVERIFY(page.processors().first()->isRecording());
        QVERIFY(page.stopRecord());
        pump();
        QVERIFY(!page.isRecording());
        QVERIFY(!page.receivers().contains(generator));
        QVERIFY(page.processors().isEmpty());
        page.finish();
    }

    void theRecordButtonFollowsThePage()
    {
        RecordingPage empty;
        empty.load();
        QVERIFY(!empty.recorder()->button()->isEnabled());
        empty.finish();

        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, 250);
        auto page = openPage(receiver, {&cap});
        QVERIFY(page->recorder()->button()->isEnabled());
        page->recorder()->button()->click();
        QVERIFY(page->isRecording());
        QVERIFY(page->recorder()->isRecording());
        // The same button starts and stops, going by the page's state, which is why a start from
        // elsewhere has to reach it too.
        page->recorder()->button()->click();
        QVERIFY(!page->isRecording());
        QVERIFY(!page->recorder()->isRecording());
        // started from elsewhere, the button shows it too
        QVERIFY(page->startRecord());
        QVERIFY(page->recorder()->isRecording());
        QVERIFY(page->stopRecord());
        QVERIFY(!page->recorder()->isRecording());
        page->finish();
    }

    void aFolderThatCannotBeMadeRefusesTheStartAndTheButtonSaysSo()
    {
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, 250);
        auto page = openPage(receiver, {&cap});
        // a file where the records folder should be: no experiment folder can be made in it
        const QString records = QDir::cleanPath(model->recordsFolder());
        QVERIFY(QDir(records).removeRecursively());
        {
            QFile blocker(records);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        page->recorder()->button()->click();
        QVERIFY(!page->isRecording());
        QVERIFY(!page->experiment());
        QVERIFY(!page->recorder()->isRecording());
        // A refused start leaves nothing half begun: no experiment, no processor recording and a
        // button that shows the idle state.
        QVERIFY(!page->processors().first()->isRecording());
        QVERIFY(QFile::remove(records));
        // The folder is put back because the model is shared with the tests that follow.
        QVERIFY(QDir().mkpath(records));
        page->finish();
    }

    void syncTicksAreOffOutsideARecordingAndWhenTheStudioSaysSo()
    {
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, 250);
        auto page = openPage(receiver, {&cap});
        QVERIFY(page->syncTimer());
        QVERIFY(page->syncTimer()->isActive());
        QCOMPARE(page->syncTimer()->interval(), 5000);
        // The timer also runs while nothing is recorded, so a tick has to cope with there being no
        // experiment.
        page->onSyncTick();
        // The running page follows the setting at once, without being loaded again. Switching it
        // back on also restores the shared model for later tests.
        model->sets()->setSyncAnnotation(false);
        QVERIFY(!page->syncTimer()->isActive());
        model->sets()->setSyncAnnotation(true);
        QVERIFY(page->syncTimer()->isActive());
        page->finish();
    }
};

SIGMORA_VIEW_TEST_MAIN(TestRecording)
#include "moc_devicefakes.cpp"
#include "tst_recording.moc"
