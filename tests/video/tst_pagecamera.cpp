#include "core/apphelper.h"
#include "core/clock.h"
#include "core/fileutilities.h"
#include "core/globalconsole.h"
#include "core/texthelper.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "studio/subjectinfo.h"
#include "simulators/video/simulatedcamera.h"
#include "simulators/video/simulatedvideoinputs.h"
#include "video/ui/pagecamera.h"
#include "video/ui/videowidget.h"
#include "answeringprompt.h"
#include "filesizelimit.h"
#include "videotestutil.h"
#include "widgets/stylehelper.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMediaRecorder>
#include <QMenu>
#include <QMetaEnum>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr qint64 kFrameNs = 1000000000LL / 30;

// The card as Python's XML parser reads it: each child of the root element by its tag.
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

// What PIL makes of a picture: its format and size, or the error.
QString pictureInfo(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {"-c",
             "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n"
             "print(im.format, im.size[0], im.size[1])",
             path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

QStringList mediaOf(const QJsonObject& card)
{
    return card.value("Media").toString().split('\n', Qt::SkipEmptyParts);
}

QPushButton* buttonByTip(QWidget* page, const QString& tip)
{
    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->toolTip() == tip)
            return button;
    return nullptr;
}

// Takes the URLs the page hands to the desktop, in place of the program that would open them.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

// The camera page on a simulated camera: recordings and photos become experiments of the subject
// selected when their file is done.
class TestPageCamera : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sourcesEnableTheButtonsAndAreRemembered();
    void photoWithoutRecordingIsItsOwnExperiment();
    void recordingWithAPhotoFollowsTheSubjectAtStop();
    void aRecordingIsFiledUnderTheSubjectTheBoxShows();
    void durationIsRoundedUp_data();
    void durationIsRoundedUp();
    void recordingThatCannotStartLeavesNothing();
    void photoThatCannotBeWrittenIsNotListed();
    void closingWhileRecordingLeavesTheExperimentInRecords();
    void aCardTheDiskRefusesIsToldAndLeavesNoFolder();
    void aCardThatCannotBeSavedAtTheStopIsTold();
    void englishCatalogueNamesTheRussianTooltips();
    void settingsEnumerationsAreTheToolkits();

private:
    void pump()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; i++) {
            m_frames.advanceNs(kFrameNs);
            if (auto* camera = qobject_cast<SimulatedCamera*>(m_page->cameraView()->currentCamera()))
                camera->step();
            pump();
        }
    }
    // The model's clock moves on by a second, so every new experiment gets a name of its own.
    void tick() { m_wall.advanceMs(1000); }
    QString nextFolder() const
    {
        return m_model->recordsFolder() + TextHelper::DateTimeFileString(m_wall.now(), true);
    }
    QString subject(const QString& last)
    {
        SubjectInfo card;
        card.setGUID(SubjectInfo::NewGuid());
        card.setLastName(last);
        card.setFilepath(m_model->subjectsFolder() + card.recommendedFolderName() + QStringLiteral("/Subject.sxml"));
        const bool saved = card.save();
        m_model->database()->rebuild(true, false);
        return saved ? card.getGUID() : QString();
    }
    // Nothing for a subject the database does not know.
    QString subjectFolder(const QString& guid) const
    {
        SubjectInfo* card = m_model->database()->subjectByGuid(guid);
        return card ? FileUtilities::FolderSlash(m_model->subjectsFolder() + card->folderName()) : QString();
    }
    void select(const QString& guid) { m_model->databasedSettings()->setSelectedSubject(guid); }
    QStringList experimentFolders(const QString& folder) const
    {
        QStringList found;
        const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            if (QFileInfo::exists(folder + name + "/Experiment.exml"))
                found << name;
        return found;
    }
    void openPage()
    {
        m_page = std::make_unique<PageCamera>();
        m_page->load();
        m_page->cameraView()->setClock(&m_frames);
        m_page->cameraView()->checkSource();
        frames(1);
    }

    SigmoraModel* m_model = nullptr;
    std::unique_ptr<SimulatedVideoInputs> m_inputs;
    std::unique_ptr<PageCamera> m_page;
    // The camera paces on the frames; the model's wall time names the experiments and photos.
    SteppedClock m_frames;
    SteppedClock m_wall{QDateTime(QDate(2025, 3, 4), QTime(10, 0, 0))};
};

void TestPageCamera::initTestCase()
{
    qRegisterMetaType<QMediaRecorder::RecorderState>();
    m_model = new SigmoraModel();
    m_model->load(false);
    m_model->setClock(&m_wall);
}

void TestPageCamera::init()
{
    VideoWidget::CameraReservations.clear();
    m_inputs = std::make_unique<SimulatedVideoInputs>();
    m_inputs->setAutoRun(false);
    m_inputs->addCamera("cam-a", "Camera A", {{QSize(640, 480), 5, 30, QVideoFrameFormat::Format_YUYV}});
    VideoInputs::setInstance(m_inputs.get());
    QDir(m_model->subjectsFolder()).removeRecursively();
    QDir(m_model->recordsFolder()).removeRecursively();
    QDir().mkpath(m_model->subjectsFolder());
    QDir().mkpath(m_model->recordsFolder());
    select(QString());
    m_model->database()->rebuild(true, true);
    m_model->sets()->setLastCamera(QString());
    tick();
}

void TestPageCamera::cleanup()
{
    m_page.reset();
    pump();
    VideoInputs::setInstance(nullptr);
    m_inputs.reset();
}

void TestPageCamera::sourcesEnableTheButtonsAndAreRemembered()
{
    m_inputs = std::make_unique<SimulatedVideoInputs>();
    m_inputs->setAutoRun(false);
    VideoInputs::setInstance(m_inputs.get());
    m_page = std::make_unique<PageCamera>();
    QMenu none;
    QVERIFY(!m_page->populateMenu(&none));
    m_page->load();
    m_page->cameraView()->checkSource();
    QPushButton* record = buttonByTip(m_page.get(), "Запись");
    QPushButton* photo = buttonByTip(m_page.get(), "Capture photo");
    QVERIFY(record && photo);
    QVERIFY(!record->isEnabled());
    QVERIFY(!photo->isEnabled());

    // A camera appears and is chosen from the page menu, which also offers the screens.
    m_inputs->addCamera("cam-z", "Camera Z", {{QSize(640, 480), 5, 30, QVideoFrameFormat::Format_YUYV}});
    QMenu menu;
    QVERIFY(m_page->populateMenu(&menu));
    QAction* camera = nullptr;
    bool screens = false;
    for (QAction* action : menu.actions()) {
        if (action->text().startsWith("Camera Z"))
            camera = action;
        screens = screens || action->text() == "Screen capture";
    }
    QVERIFY(camera);
    QVERIFY(screens);
    camera->trigger();
    QVERIFY(record->isEnabled());
    QVERIFY(photo->isEnabled());
    QCOMPARE(m_model->sets()->getLastCamera(), QString("cam-z"));

    // The next page opens with the remembered camera, though another comes first.
    m_page.reset();
    pump();
    auto inputs = std::make_unique<SimulatedVideoInputs>();
    inputs->setAutoRun(false);
    inputs->addCamera("cam-y", "Camera Y", {{QSize(640, 480), 5, 30, QVideoFrameFormat::Format_YUYV}});
    inputs->addCamera("cam-z", "Camera Z", {{QSize(640, 480), 5, 30, QVideoFrameFormat::Format_YUYV}});
    VideoInputs::setInstance(inputs.get());
    m_inputs = std::move(inputs);
    m_page = std::make_unique<PageCamera>();
    m_page->load();
    m_page->cameraView()->checkSource();
    QCOMPARE(m_page->cameraView()->cameraName(), QString("cam-z"));
}

void TestPageCamera::photoWithoutRecordingIsItsOwnExperiment()
{
    const QString anna = subject("Anna");
    QVERIFY(!anna.isEmpty());
    select(anna);
    openPage();
    QPushButton* photo = buttonByTip(m_page.get(), "Capture photo");
    QWidget* fileBox = buttonByTip(m_page.get(), "Show in explorer")->parentWidget();
    QVERIFY(!fileBox->isVisibleTo(m_page.get()));

    QVERIFY(m_page->lastFile().isEmpty());
    QStringList folders;
    for (int shot = 0; shot < 2; shot++) {
        folders << QDir(nextFolder()).dirName();
        photo->click();
        // Nothing is made before the next frame comes.
        QVERIFY(!QFileInfo::exists(nextFolder()));
        frames(1);
        QVERIFY(!m_page->currentExperiment());
        const QString moved = subjectFolder(anna) + folders.last();
        QCOMPARE(m_page->lastFile(), moved + "/image.jpg");
        QVERIFY(fileBox->isVisibleTo(m_page.get()));
        // The tooltip keeps the name the file was made under.
        QCOMPARE(buttonByTip(m_page.get(), "Open: image.jpg") != nullptr, true);
        QCOMPARE(pictureInfo(m_page->lastFile()), QString("JPEG 640 480"));
        const QJsonObject card = cardFields(moved + "/Experiment.exml");
        QCOMPARE(mediaOf(card), QStringList{"image.jpg"});
        QCOMPARE(card.value("Duration").toString().toDouble(), 0.0);
        QCOMPARE(card.value("SubjectGuid").toString(), anna);
        tick();
    }
    QCOMPARE(experimentFolders(subjectFolder(anna)), folders);
    QVERIFY(experimentFolders(m_model->recordsFolder()).isEmpty());
    // Open file opens the moved file.
    UrlCatcher catcher;
    AppHelper::setDesktopOpener([&catcher](const QUrl& url) {
        catcher.open(url);
        return true;
    });
    buttonByTip(m_page.get(), "Open: image.jpg")->click();
    AppHelper::setDesktopOpener({});
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(subjectFolder(anna) + folders.last() + "/image.jpg")});
    // Another frame without a request takes no photo.
    frames(2);
    QCOMPARE(experimentFolders(subjectFolder(anna)).size(), 2);
}

void TestPageCamera::recordingWithAPhotoFollowsTheSubjectAtStop()
{
    VIDEO_REQUIRE_FFMPEG();
    const QString boris = subject("Boris");
    QVERIFY(!boris.isEmpty());
    openPage();
    QPushButton* record = buttonByTip(m_page.get(), "Запись");
    QPushButton* stop = buttonByTip(m_page.get(), "Стоп");
    QVERIFY(record->isVisibleTo(m_page.get()));
    QVERIFY(!stop->isVisibleTo(m_page.get()));

    const QString folder = nextFolder();
    record->click();
    QVERIFY(m_page->cameraView()->isRecording());
    QVERIFY(!record->isVisibleTo(m_page.get()));
    QVERIFY(stop->isVisibleTo(m_page.get()));
    QCOMPARE(mediaOf(cardFields(folder + "/Experiment.exml")), QStringList{"video.mp4"});
    frames(15);
    // A photo during the recording goes into its folder under the time of the capture.
    tick();
    const QString photoName = TextHelper::DateTimeFileString(m_wall.now(), true) + ".jpg";
    buttonByTip(m_page.get(), "Capture photo")->click();
    frames(21);
    QCOMPARE(pictureInfo(folder + "/" + photoName), QString("JPEG 640 480"));
    QVERIFY(m_page->currentExperiment());

    // The subject chosen while it runs is the one it ends with.
    select(boris);
    stop->click();
    pump();
    QVERIFY(!m_page->cameraView()->isRecording());
    QVERIFY(record->isVisibleTo(m_page.get()));
    QVERIFY(!stop->isVisibleTo(m_page.get()));
    QVERIFY(!m_page->currentExperiment());
    QVERIFY(!QFileInfo::exists(folder));
    const QString moved = subjectFolder(boris) + QDir(folder).dirName();
    QCOMPARE(m_page->lastFile(), moved + "/video.mp4");
    const QJsonObject card = cardFields(moved + "/Experiment.exml");
    QCOMPARE(mediaOf(card), (QStringList{"video.mp4", photoName}));
    QCOMPARE(card.value("SubjectGuid").toString(), boris);
    // 36 frames at 30 per second: the duration the view reported, rounded up to whole seconds.
    QVERIFY(m_page->recordingDuration() > 1000);
    QCOMPARE(card.value("Duration").toString().toDouble(), 2.0);

    const videotest::Probe probe = videotest::probe(moved + "/video.mp4");
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(QSize(probe.width, probe.height), QSize(640, 480));
    QVERIFY(probe.duration > 1.0 && probe.duration < 1.4);
}

// Another page made a subject current while this page's box says "Incognito": the video stays with no subject,
// as the box said, instead of going under the other page's choice.
void TestPageCamera::aRecordingIsFiledUnderTheSubjectTheBoxShows()
{
    VIDEO_REQUIRE_FFMPEG();
    const QString boris = subject("Boris");
    QVERIFY(!boris.isEmpty());
    select(QString());
    openPage();
    m_model->database()->setCurrentSubject(m_model->database()->subjectByGuid(boris));
    QCOMPARE(m_model->database()->currentSubjectGuid(), boris);
    const QString folder = nextFolder();
    buttonByTip(m_page.get(), "Запись")->click();
    QVERIFY(m_page->cameraView()->isRecording());
    frames(15);
    buttonByTip(m_page.get(), "Стоп")->click();
    pump();
    QVERIFY(QFileInfo::exists(folder + "/Experiment.exml"));
    QVERIFY(!QFileInfo::exists(subjectFolder(boris) + QDir(folder).dirName()));
    QCOMPARE(cardFields(folder + "/Experiment.exml").value("SubjectGuid").toString(), QString());
}

void TestPageCamera::durationIsRoundedUp_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("label");
    QTest::newRow("1200 ms") << qint64(1200) << 2.0 << "00:01";
    QTest::newRow("exactly 2000 ms") << qint64(2000) << 2.0 << "00:02";
    QTest::newRow("an hour and a bit") << qint64(3600001) << 3601.0 << "01:00:00";
}

void TestPageCamera::durationIsRoundedUp()
{
    QFETCH(qint64, ms);
    QFETCH(double, seconds);
    QFETCH(QString, label);
    openPage();
    const QString folder = nextFolder();
    m_page->record();
    QVERIFY(m_page->cameraView()->isRecording());
    frames(3);
    // The view's last report and its end, as it would send them.
    VideoWidget* view = m_page->cameraView();
    emit view->recordDurationChanged(ms);
    bool shown = false;
    for (QLabel* text : m_page->findChildren<QLabel*>())
        shown = shown || text->text() == label;
    QVERIFY2(shown, qPrintable(label));
    emit view->recordStopped(folder + "/video.mp4");
    QVERIFY(!m_page->currentExperiment());
    QCOMPARE(cardFields(folder + "/Experiment.exml").value("Duration").toString().toDouble(), seconds);
}

void TestPageCamera::recordingThatCannotStartLeavesNothing()
{
    m_page = std::make_unique<PageCamera>();
    m_page->load();
    m_page->cameraView()->checkSource();
    // No frame has come yet, so the view cannot record.
    m_page->record();
    QVERIFY(!m_page->cameraView()->isRecording());
    QVERIFY(!m_page->currentExperiment());
    QVERIFY(QDir(m_model->recordsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(buttonByTip(m_page.get(), "Запись")->isVisibleTo(m_page.get()));

    // A photo then makes an experiment of its own, finished at once.
    tick();
    const QString folder = nextFolder();
    m_page->capturePhoto();
    frames(1);
    QVERIFY(!m_page->currentExperiment());
    QCOMPARE(mediaOf(cardFields(folder + "/Experiment.exml")), QStringList{"image.jpg"});
}

void TestPageCamera::photoThatCannotBeWrittenIsNotListed()
{
    openPage();
    // A folder where the picture should go: the JPEG cannot be written.
    const QString blocked = nextFolder();
    QVERIFY(QDir().mkpath(blocked + "/image.jpg"));
    m_page->capturePhoto();
    frames(1);
    QVERIFY(!m_page->currentExperiment());
    QVERIFY(m_page->lastFile().isEmpty());
    QVERIFY(!QFileInfo::exists(blocked + "/Experiment.exml"));
    QVERIFY(QFileInfo(blocked + "/image.jpg").isDir());

    // The same during a recording: the video stays listed, the photo is not.
    tick();
    const QString folder = nextFolder();
    m_page->record();
    QVERIFY(m_page->cameraView()->isRecording());
    tick();
    QVERIFY(QDir().mkpath(folder + "/" + TextHelper::DateTimeFileString(m_wall.now(), true) + ".jpg"));
    m_page->capturePhoto();
    frames(2);
    m_page->stop();
    pump();
    QCOMPARE(mediaOf(cardFields(folder + "/Experiment.exml")), QStringList{"video.mp4"});
}

void TestPageCamera::closingWhileRecordingLeavesTheExperimentInRecords()
{
    const QString anna = subject("Anna");
    QVERIFY(!anna.isEmpty());
    select(anna);
    openPage();
    const QString folder = nextFolder();
    m_page->record();
    QVERIFY(m_page->cameraView()->isRecording());
    frames(5);
    m_page.reset();
    pump();
    QCOMPARE(experimentFolders(m_model->recordsFolder()), QStringList{QDir(folder).dirName()});
    QVERIFY(experimentFolders(subjectFolder(anna)).isEmpty());
    QVERIFY(QFileInfo(folder + "/video.mp4").size() > 0);
}

// A disk that takes no card (no file may grow past 10 bytes) refuses a recording and a photo with the system's
// reason, in the console and a message, and leaves no folder; the card's save was not looked at, and an empty
// experiment folder stayed behind.
void TestPageCamera::aCardTheDiskRefusesIsToldAndLeavesNoFolder()
{
    openPage();
    AnsweringPrompt prompt;
    {
        sigmoratest::FileSizeLimit full(10);
        m_page->record();
        tick();
        m_page->capturePhoto();
        frames(1);
    }
    pump();
    QVERIFY(!m_page->cameraView()->isRecording());
    QVERIFY(!m_page->currentExperiment());
    QVERIFY(m_page->lastFile().isEmpty());
    QVERIFY(QDir(m_model->recordsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QCOMPARE(prompt.messages.size(), 2);
    for (const QString& message : std::as_const(prompt.messages)) {
        QVERIFY2(message == "The experiment card could not be saved: " + QString::fromLocal8Bit(strerror(EFBIG)),
                 qPrintable(message));
    }
    QVERIFY(GlobalConsole::currentText().contains(prompt.messages.first()));
}

// The card that cannot take the finished recording (a folder stands where it is written) is told of with the
// reason; the video stays in its folder.
void TestPageCamera::aCardThatCannotBeSavedAtTheStopIsTold()
{
    openPage();
    const QString folder = nextFolder();
    m_page->record();
    QVERIFY(m_page->cameraView()->isRecording());
    frames(3);
    // the recorder's thread makes the video file in its own time
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folder + "/video.mp4"), 30000);
    QVERIFY(QFile::remove(folder + "/Experiment.exml"));
    QVERIFY(QDir().mkpath(folder + "/Experiment.exml"));
    AnsweringPrompt prompt;
    emit m_page->cameraView()->recordStopped(folder + "/video.mp4");
    pump();
    QVERIFY(!m_page->currentExperiment());
    QCOMPARE(prompt.messages.size(), 1);
    const QString said = prompt.messages.first();
    QVERIFY2(said.startsWith("The experiment card could not be saved: ") && said.size() > 42, qPrintable(said));
    QVERIFY(QFileInfo::exists(folder + "/video.mp4"));
}

void TestPageCamera::englishCatalogueNamesTheRussianTooltips()
{
    QTranslator english;
    QVERIFY(english.load(":/resources/translations/Sigmora_en-US.qm"));
    QCoreApplication::installTranslator(&english);
    openPage();
    QCoreApplication::removeTranslator(&english);
    QVERIFY(buttonByTip(m_page.get(), "Record"));
    QVERIFY(buttonByTip(m_page.get(), "Stop"));
}

// The studio settings keep the video quality and the theme in enumerations of their own: the same names (stored in
// the file, translated in the enumeration's context) and the same numbers as Qt Multimedia's and the widget
// toolkit's, so a value passes from one to the other as it is.
void TestPageCamera::settingsEnumerationsAreTheToolkits()
{
    const auto keys = [](const QMetaEnum& e) {
        QStringList list{QString::fromLatin1(e.name())};
        for (int i = 0; i < e.keyCount(); ++i)
            list << QString("%1=%2").arg(e.key(i)).arg(e.value(i));
        return list;
    };
    QCOMPARE(keys(QMetaEnum::fromType<AbstractStudioSettings::Quality>()),
             keys(QMetaEnum::fromType<QMediaRecorder::Quality>()));
    QCOMPARE(keys(QMetaEnum::fromType<AbstractStudioSettings::ColorThemeEnum>()),
             keys(QMetaEnum::fromType<StyleHelper::ColorThemeEnum>()));
}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "No temporary home: %s\n", qPrintable(home.errorString()));
        return 1;
    }
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/share")).toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("SigmoraTest"));
    QApplication::setApplicationName(QStringLiteral("TestPageCamera"));
    TestPageCamera test;
    const int result = QTest::qExec(&test, argc, argv);
    QDir::setCurrent(QDir::tempPath());
    return result;
}

#include "tst_pagecamera.moc"
