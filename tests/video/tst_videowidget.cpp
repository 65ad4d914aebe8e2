/*
 * Drives VideoWidget with simulated cameras, a replaced screen grabber and a stepped clock, so
 * that sources, frames and time move when a test moves them. init() gives each test the same two
 * cameras and empties the reservations and name limits that all views share. A test then calls
 * checkSource() to let a view take its source and frames() to advance the clock, step the camera
 * and deliver the events. Results are read from signals, menu contents and the shared reservation
 * map, or, for recordings, from the finished file through ffprobe and ffmpeg. main() has to
 * describe the offscreen screens before the application object exists.
 */
#include "core/clock.h"
#include "skips.h"
#include "video/networkcameramanagersettings.h"
#include "video/screensource.h"
#include "simulators/video/simulatedcamera.h"
#include "simulators/video/simulatedvideoinputs.h"
#include "video/ui/videowidget.h"
#include "videotestutil.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Frames of the simulated cameras come one step of the clock apart.
constexpr qint64 kFrameNs = 1000000000LL / 30;

// The one format of both standing cameras. Tests lean on its being the sole choice: a view that
// asks cam-a for 1280x720 still ends up with 640x480.
QList<VideoInputFormat> vga()
{
    return {{QSize(640, 480), 5, 30, QVideoFrameFormat::Format_YUYV}};
}

// A copy of what a menu action showed, kept because the action dies with its menu.
struct Entry
{
    QString text;
    bool checked = false;
    bool enabled = true;
};

// Fills a fresh menu on each call, so the entries reflect the view's state at that moment. They
// are copied out before the menu is destroyed on return; a separator becomes "-" so that positions
// can be compared too.
QList<Entry> menuOf(VideoWidget& view)
{
    QMenu menu;
    view.populateMenu(&menu);
    QList<Entry> entries;
    for (QAction* action : menu.actions())
        entries.append({action->isSeparator() ? QStringLiteral("-") : action->text(), action->isChecked(),
                        action->isEnabled()});
    return entries;
}

QStringList textsOf(const QList<Entry>& entries)
{
    QStringList texts;
    for (const Entry& entry : entries)
        texts << entry.text;
    return texts;
}

// Fires the first entry whose text matches exactly, marks included: "Camera A" does not find
// "Camera A (640x480) [In use]". The action is triggered while the local menu that holds it is
// still alive.
void trigger(VideoWidget& view, const QString& text)
{
    QMenu menu;
    view.populateMenu(&menu);
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            action->trigger();
            return;
        }
    }
    // QFAIL records the failure and returns from this helper alone; the calling test runs on to
    // its next check.
    QFAIL(qPrintable("no menu entry " + text));
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one, and
// once per row where a slot has a _data partner. What must not leak between tests therefore
// belongs in those two.
class TestVideoWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void automaticSelectionTakesFreeCameras();
    void cameraNameMatchesIdOrDescription();
    void keepsToTheChosenCameraWhenItGoes();
    void cameraErrorTearsDownAndTheCheckRetries();
    void menuListsSourcesWithMarks();
    void choosingFromAMenuWipesEveryReservation();
    void screenNames_data();
    void screenNames();
    void cameraFormatChoice_data();
    void cameraFormatChoice();
    void requestedSizeOfZeroIsStored();
    void recordingWaitsForAFrame();
    void recordsAHiddenCameraAtTheClocksPace();
    void recordingThatFailsEndsItself();
    void recordsTheScreenAtItsRate();
    void aStallRepeatsTheFrameShownBefore();
    void transformationAndGrayscaleActAtOnce();
    void photosComeOnlyWhenAsked();
    void overlayShowsAndHides();
    void englishCatalogueNamesTheRussianTexts();

private:
    // Delivers what is queued, without a running event loop. Deferred deletions need the explicit
    // last call, because processEvents() does not carry out deleteLater() here; without it,
    // objects given up by a view would linger into later steps.
    void pump()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Delivers count frames, stepNs apart. The clock moves before the camera steps, so each frame
    // arrives at its new time. The camera is looked up afresh in each round because pump() may
    // have torn it down; without one, time still passes but no frame comes.
    void frames(VideoWidget& view, int count, qint64 stepNs = kFrameNs)
    {
        for (int i = 0; i < count; i++) {
            m_clock.advanceNs(stepNs);
            if (auto* camera = qobject_cast<SimulatedCamera*>(view.currentCamera()))
                camera->step();
            pump();
        }
    }

    // The recording views pace on it.
    SteppedClock m_clock;
    // Owned here, while VideoInputs is handed the bare pointer, so cleanup() withdraws it before
    // destroying the object.
    std::unique_ptr<SimulatedVideoInputs> m_inputs;
    QTemporaryDir m_dir;
    QString m_previousFolder;
};

void TestVideoWidget::initTestCase()
{
    // Test mode points the standard locations, the movies folder among them, away from the user's
    // own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_previousFolder = QDir::currentPath();
    // Relative names, such as NetworkCameras.xml in init(), now land in the temporary folder.
    QDir::setCurrent(m_dir.path());
    // Screens yield a fixed test pattern of their own size, whatever the display really shows. A
    // test that sets another grabber has to put this one back.
    ScreenSource::setGrabber([](QScreen* screen) { return SimulatedCamera::testPattern(screen->size(), 7); });
    qRegisterMetaType<QMediaRecorder::RecorderState>();
}

void TestVideoWidget::init()
{
    // Both are static and outlive the views: a reservation or name limit left by one test would
    // change which camera the next one gets.
    VideoWidget::CameraReservations.clear();
    VideoWidget::limitedCameraNames.clear();
    m_inputs = std::make_unique<SimulatedVideoInputs>();
    // Without running by themselves, the cameras give a frame when step() is called, which ties
    // the frame count to the test's clock.
    m_inputs->setAutoRun(false);
    m_inputs->addCamera("cam-a", "Camera A", vga());
    m_inputs->addCamera("cam-b", "Camera B", vga());
    VideoInputs::setInstance(m_inputs.get());
    // A network camera added by one test, like "Door" in the menu test, must not turn up in
    // another, so both the instance in memory and the file in the working folder go.
    NetworkCameraManagerSettings::dropInstance();
    QFile::remove("NetworkCameras.xml");
}

void TestVideoWidget::cleanup()
{
    // The order matters: pending events and deletions run while the inputs still exist, then the
    // global pointer is cleared, and only then is the object it pointed to destroyed.
    pump();
    VideoInputs::setInstance(nullptr);
    m_inputs.reset();
}

// Views without a name take the first unreserved camera in the order the inputs offer them.
// cameraSelected carries the description first and the id second, and the view remembers the id.
void TestVideoWidget::automaticSelectionTakesFreeCameras()
{
    VideoWidget first;
    VideoWidget second;
    VideoWidget third;
    QSignalSpy selected(&first, &VideoWidget::cameraSelected);
    QVERIFY(!first.hasCamera());

    first.checkSource();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.at(0).at(0).toString(), QString("Camera A"));
    QCOMPARE(selected.at(0).at(1).toString(), QString("cam-a"));
    QCOMPARE(first.cameraName(), QString("cam-a"));
    QVERIFY(first.isCameraOn());
    second.checkSource();
    QCOMPARE(second.cameraName(), QString("cam-b"));
    // The map goes from camera id to the instance id of the view holding it, which is how one view
    // knows that another has the camera.
    QCOMPARE(VideoWidget::CameraReservations.value("cam-a"), first.instanceId());
    QCOMPARE(VideoWidget::CameraReservations.value("cam-b"), second.instanceId());

    // No camera is left for the third view: it keeps waiting.
    third.checkSource();
    QVERIFY(!third.hasCamera());
    QVERIFY(third.cameraName().isEmpty());
    third.checkSource();
    QVERIFY(!third.hasCamera());

    // A running camera needs nothing from the check.
    QSignalSpy changed(&first, &VideoWidget::cameraChanged);
    first.checkSource();
    QCOMPARE(changed.size(), 0);

    // Finishing gives the camera up.
    first.finish();
    QVERIFY(!VideoWidget::CameraReservations.contains("cam-a"));
    third.checkSource();
    QCOMPARE(third.cameraName(), QString("cam-a"));
}

void TestVideoWidget::cameraNameMatchesIdOrDescription()
{
    // This view lives to the end of the test and so keeps cam-b reserved for the checks below.
    VideoWidget byDescription("Camera B", QSize(-1, -1), false, nullptr);
    byDescription.checkSource();
    QCOMPARE(byDescription.cameraDevice().id(), QByteArray("cam-b"));
    // The name stays as it was given.
    QCOMPARE(byDescription.cameraName(), QString("Camera B"));

    VideoWidget byId;
    // With automatic choice off, a reserved camera is not replaced by another: cam-a is free here,
    // and the view still stays empty until it is named.
    byId.setAutoSelectMode(false);
    byId.setFixedCameraName("cam-b");
    byId.checkSource();
    QVERIFY2(!byId.hasCamera(), "cam-b is reserved by the other view");
    byId.setFixedCameraName("cam-a");
    byId.checkSource();
    QCOMPARE(byId.cameraDevice().description(), QString("Camera A"));

    // An allowed-names list restricts automatic choice.
    VideoWidget::limitedCameraNames = {"Camera C"};
    m_inputs->addCamera("cam-c", "Camera C", vga());
    m_inputs->addCamera("cam-d", "Camera D", vga());
    // The list holds a description, "Camera C", while the view records the id of the camera it
    // took, cam-c.
    VideoWidget limited;
    limited.checkSource();
    QCOMPARE(limited.cameraName(), QString("cam-c"));
}

// Even an automatic choice binds the view: once it has taken cam-a, the id stays in cameraName()
// after the camera is gone, and later checks look for that id alone.
void TestVideoWidget::keepsToTheChosenCameraWhenItGoes()
{
    VideoWidget view;
    view.checkSource();
    QCOMPARE(view.cameraName(), QString("cam-a"));
    m_inputs->removeCamera("cam-a");
    pump();
    QVERIFY(!view.hasCamera());
    view.checkSource();
    // Camera B is free, but the view waits for its own camera.
    QVERIFY(!view.hasCamera());
    QCOMPARE(view.cameraName(), QString("cam-a"));
    m_inputs->addCamera("cam-a", "Camera A", vga());
    view.checkSource();
    QCOMPARE(view.cameraDevice().id(), QByteArray("cam-a"));
}

// An error differs from removal in that the camera stays listed. The view drops it together with
// its reservation, so the next check finds it free and takes it again.
void TestVideoWidget::cameraErrorTearsDownAndTheCheckRetries()
{
    VideoWidget view;
    view.checkSource();
    frames(view, 2);
    QCOMPARE(view.currentFrameSize(), QSize(640, 480));
    qobject_cast<SimulatedCamera*>(view.currentCamera())->raiseError("unplugged for a moment");
    pump();
    QVERIFY(!view.hasCamera());
    QVERIFY(!VideoWidget::CameraReservations.contains("cam-a"));
    view.checkSource();
    QVERIFY(view.isCameraOn());
    QCOMPARE(VideoWidget::CameraReservations.value("cam-a"), view.instanceId());
}

void TestVideoWidget::menuListsSourcesWithMarks()
{
    VideoWidget view;
    VideoWidget other;
    view.checkSource();
    other.checkSource();
    // One view gets a frame, yet both entries below show a size: other's entry does not depend on
    // other having received a picture.
    frames(view, 1);

    QList<Entry> menu = menuOf(view);
    // The positions used below follow from this list: 0 is the empty choice, 3 the heading, which
    // cannot be chosen, and 4 and 5 the cameras. Both cameras carry the mark, but only the view's
    // own is checked.
    QCOMPARE(textsOf(menu), QStringList({"Не выбрано", "-", "-", "Video cameras", "Camera A (640x480) [In use]",
                                         "Camera B (640x480) [In use]", "-", "Network camera manager"}));
    QVERIFY(!menu[0].checked);
    QVERIFY(menu[4].checked);
    QVERIFY(!menu[5].checked);
    QVERIFY(!menu[3].enabled);

    // Screens and network cameras, when offered.
    view.allowScreenCapture = true;
    auto* door = new NetworkCameraSettings();
    door->setName("Door");
    door->setAddress("http://127.0.0.1:1/door");
    NetworkCameraManagerSettings::Instance()->cameras.addItem(door);
    const QSize screen = QGuiApplication::screens().first()->size();
    const QStringList texts = textsOf(menuOf(view));
    const QString firstScreen = QString("Screen 1 (%1x%2)").arg(screen.width()).arg(screen.height());
    QVERIFY2(texts.contains("Screen capture") && texts.contains(firstScreen), qPrintable(texts.join('|')));
    const int network = int(texts.indexOf("Network cameras"));
    // indexOf() gives -1 for a missing heading, which would make the relative positions below
    // meaningless.
    QVERIFY(network > 0);
    QCOMPARE(texts.at(network + 1), QString("Door"));
    QCOMPARE(texts.at(network + 3), QString("Network camera manager"));

    // Without cameras and screens the menu says so and nothing else.
    m_inputs->removeCamera("cam-a");
    m_inputs->removeCamera("cam-b");
    // "Door" is still registered at this point and is left out all the same: with no camera and no
    // screen on offer, the menu shrinks to one disabled line.
    VideoWidget lonely;
    const QList<Entry> empty = menuOf(lonely);
    QCOMPARE(empty.size(), 1);
    QCOMPARE(empty[0].text, QString("No available cameras"));
    QVERIFY(!empty[0].enabled);
}

// A choice made in a menu clears the whole reservation map, not just the chooser's own entry, and
// then records the new choice. Here {cam-a: view, cam-b: other} becomes {"": other}, with the
// empty id standing for no camera. It also ends the automatic choice, so a later check does not
// pick a camera against the user's wish.
void TestVideoWidget::choosingFromAMenuWipesEveryReservation()
{
    VideoWidget view;
    VideoWidget other;
    view.checkSource();
    other.checkSource();
    frames(view, 1);
    QSignalSpy changed(&other, &VideoWidget::cameraChanged);

    trigger(other, "Не выбрано");
    QVERIFY(!other.hasCamera());
    QVERIFY(!other.isAutoSelectMode());
    QVERIFY(changed.size() >= 1);
    QCOMPARE(VideoWidget::CameraReservations, (QMap<QString, QString>{{QString(), other.instanceId()}}));

    // The first view still runs its camera, but no menu marks it any more.
    QVERIFY(view.isCameraOn());
    // The bare text shows that the size is gone along with the mark: both depend on the
    // reservation, not on whether a camera is running.
    QVERIFY(textsOf(menuOf(view)).contains("Camera A"));
    const QList<Entry> otherMenu = menuOf(other);
    QCOMPARE(otherMenu[0].text, QString("Не выбрано [In use]"));
    QVERIFY(otherMenu[0].checked);

    // A camera chosen in a menu is taken even from another view's reservation.
    trigger(other, "Camera A");
    QCOMPARE(other.cameraDevice().id(), QByteArray("cam-a"));
    QCOMPARE(VideoWidget::CameraReservations.value("cam-a"), other.instanceId());
    QVERIFY(!other.isAutoSelectMode());
}

// Names count screens from 1 and the index from 0, so scr1 is index 0. An index of -1 means that
// no screen is taken, whether the number is zero, missing or too high.
void TestVideoWidget::screenNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("screen");
    QTest::newRow("scr0") << "scr0" << -1;
    QTest::newRow("scr alone") << "scr" << -1;
    QTest::newRow("beyond the screens") << "scr9" << -1;
    QTest::newRow("first") << "scr1" << 0;
    QTest::newRow("second") << "scr2" << 1;
}

void TestVideoWidget::screenNames()
{
    QFETCH(QString, name);
    QFETCH(int, screen);
    // A row with -1 is never skipped, as both sides are signed. The row for scr2 needs the second
    // screen that main() sets up offscreen.
    if (screen >= QGuiApplication::screens().size())
        SIGMORA_SKIP_HERE("this display has fewer screens");
    VideoWidget view(name, QSize(-1, -1), false, nullptr);
    QSignalSpy selected(&view, &VideoWidget::cameraSelected);
    view.checkSource();
    QCOMPARE(view.currentScreenIndex(), screen);
    // hasCamera() is true for a screen source as well, not just for a camera.
    QCOMPARE(view.hasCamera(), screen >= 0);
    if (screen < 0)
        return;
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.at(0).at(1).toString(), name);
    // Screen capture is allowed only now, after the view has taken its screen: a screen given by
    // name does not need the permission that puts screens in the menu.
    const QList<Entry> menu = [&]() {
        view.allowScreenCapture = true;
        return menuOf(view);
    }();
    for (const Entry& entry : menu) {
        // The "Screen capture" heading passes this filter too and has to be unchecked. The space
        // after the number keeps "Screen 1" from matching an entry such as "Screen 10".
        if (entry.text.startsWith("Screen "))
            QCOMPARE(entry.checked, entry.text.startsWith(QString("Screen %1 ").arg(screen + 1)));
    }
}

void TestVideoWidget::cameraFormatChoice_data()
{
    using F = QVideoFrameFormat;
    QTest::addColumn<QList<VideoInputFormat>>("formats");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("rate");
    QTest::addColumn<int>("pixelFormat");
    // The index into the list of formats, or -1 when none fits.
    QTest::addColumn<int>("expected");
    const QList<VideoInputFormat> offered = {{QSize(320, 240), 5, 60, F::Format_YUYV},
                                             {QSize(2560, 1440), 5, 60, F::Format_YUYV},
                                             {QSize(1280, 720), 5, 30, F::Format_YUYV},
                                             {QSize(1280, 720), 5, 60, F::Format_NV12},
                                             {QSize(1280, 720), 5, 60, F::Format_YUYV}};
    // Index 2 has the size but stops at 30 per second. Indexes 3 and 4 both reach 60, and the
    // earlier NV12 wins although 4 is the exact pixel format: order in the list decides, not
    // closeness.
    QTest::newRow("NV12 of the size is taken for YUYV") << offered << QSize(1280, 720) << 60.0f << int(F::Format_YUYV) << 3;
    QTest::newRow("too slow formats are passed over") << offered << QSize(1280, 720) << 60.0f << int(F::Format_YUV420P) << 3;
    // Index 0 matches the size and the rate exactly, so the width limit alone turns it down. The
    // next row does the same at the upper end with index 1.
    QTest::newRow("narrower than 640") << offered << QSize(320, 240) << 30.0f << int(F::Format_YUYV) << -1;
    QTest::newRow("wider than 1920") << offered << QSize(2560, 1440) << 30.0f << int(F::Format_YUYV) << -1;
    QTest::newRow("unset size means 1920x1080")
        << QList<VideoInputFormat>{{QSize(1920, 1080), 5, 30, F::Format_YUV420P}} << QSize(-1, -1) << 30.0f
        << int(F::Format_YUV420P) << 0;
}

void TestVideoWidget::cameraFormatChoice()
{
    QFETCH(QList<VideoInputFormat>, formats);
    QFETCH(QSize, size);
    QFETCH(float, rate);
    QFETCH(int, pixelFormat);
    QFETCH(int, expected);
    QCOMPARE(VideoWidget::findCameraFormat(formats, size, rate, QVideoFrameFormat::PixelFormat(pixelFormat)), expected);
}

// A zero in the requested size replaces the whole size, so the 720 of 0x720 is lost and 1920x1080
// is what the view reports. An unset size (-1x-1) is kept as it is, although the search treats it
// like 1920x1080 and reaches the same format.
void TestVideoWidget::requestedSizeOfZeroIsStored()
{
    using F = QVideoFrameFormat;
    m_inputs->addCamera("cam-hd", "HD",
                        {{QSize(640, 480), 5, 30, F::Format_YUYV}, {QSize(1920, 1080), 5, 30, F::Format_NV12}});
    VideoWidget zero("cam-hd", QSize(0, 720), false, nullptr);
    zero.checkSource();
    QCOMPARE(zero.requestedResolution(), QSize(1920, 1080));
    // The fifth try (1920x1080, 30 per second) found the HD format.
    QCOMPARE(zero.currentCamera()->cameraFormat().resolution, QSize(1920, 1080));
    // Gives up cam-hd, which the next view asks for by name and could not take while it was
    // reserved.
    zero.finish();

    VideoWidget unset("cam-hd", QSize(-1, -1), false, nullptr);
    unset.checkSource();
    QCOMPARE(unset.requestedResolution(), QSize(-1, -1));
    QCOMPARE(unset.currentCamera()->cameraFormat().resolution, QSize(1920, 1080));

    // A camera with no fitting format keeps its own.
    VideoWidget plain("cam-a", QSize(1280, 720), false, nullptr);
    plain.checkSource();
    QCOMPARE(plain.currentCamera()->cameraFormat().resolution, QSize(640, 480));
}

void TestVideoWidget::recordingWaitsForAFrame()
{
    VideoWidget view;
    view.setClock(&m_clock);
    QSignalSpy started(&view, &VideoWidget::recordStarted);
    QSignalSpy stopped(&view, &VideoWidget::recordStopped);
    // Stopping an idle view must emit nothing: the single recordStopped counted at the end belongs
    // to the real recording.
    view.stopRecord();
    view.startRecord();
    QVERIFY(!view.isRecording());
    QCOMPARE(started.size(), 0);
    // An empty path names a file in the movies folder after the time.
    const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // The path is set even though the recording did not start, so lastRecordPath() alone does not
    // show that a file exists.
    QVERIFY(view.lastRecordPath().startsWith(movies + "/"));
    static const QRegularExpression name("/\\d{4}\\.\\d{2}\\.\\d{2}-\\d{2}\\.\\d{2}\\.\\d{2}\\.\\d{3}\\.mp4$");
    QVERIFY2(name.match(view.lastRecordPath()).hasMatch(), qPrintable(view.lastRecordPath()));

    view.checkSource();
    // The camera is on but has not delivered a picture yet, which is still too early to record.
    view.startRecord(m_dir.filePath("early.mp4"));
    QVERIFY(!view.isRecording());
    frames(view, 1);
    view.startRecord(m_dir.filePath("ontime.mp4"));
    QVERIFY(view.isRecording());
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.at(0).at(0).toString(), m_dir.filePath("ontime.mp4"));
    // A start during a recording is ignored: no second signal, and the path stays that of the
    // running one.
    view.startRecord(m_dir.filePath("second.mp4"));
    QCOMPARE(started.size(), 1);
    QCOMPARE(view.lastRecordPath(), m_dir.filePath("ontime.mp4"));
    view.stopRecord();
    QVERIFY(!view.isRecording());
    pump();
    QCOMPARE(stopped.size(), 1);
    QCOMPARE(stopped.at(0).at(0).toString(), m_dir.filePath("ontime.mp4"));
}

void TestVideoWidget::recordsAHiddenCameraAtTheClocksPace()
{
    VIDEO_REQUIRE_FFMPEG();
    const QString path = m_dir.filePath("hidden.mp4");
    VideoWidget view;
    view.setClock(&m_clock);
    QVERIFY(!view.isVisible());
    QSignalSpy stopped(&view, &VideoWidget::recordStopped);
    QSignalSpy durations(&view, &VideoWidget::recordDurationChanged);
    view.checkSource();
    // startRecord() is refused until a first frame has come. It arrives before the time is
    // measured, so it does not count towards wall.
    frames(view, 1);
    QCOMPARE(view.currentFrameSize(), QSize(640, 480));
    view.startRecord(path);
    QVERIFY(view.isRecording());
    const qint64 start = m_clock.monotonicNs();
    // One second of frames on time, then the camera stalls for half a second, then another second
    // of frames at twice the rate.
    frames(view, 30);
    m_clock.advanceMs(500);
    frames(view, 60, kFrameNs / 2);
    // About 2.5 s: 30 frames of 1/30 s, the stall of 0.5 s and 60 frames of 1/60 s.
    const double wall = (m_clock.monotonicNs() - start) / 1e9;
    view.stopRecord();
    pump();
    QCOMPARE(stopped.size(), 1);
    QVERIFY(durations.size() > 0);

    const videotest::Probe probe = videotest::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(QSize(probe.width, probe.height), QSize(640, 480));
    QCOMPARE(videotest::rateOf(probe.frameRate), 30.0);
    QVERIFY2(std::abs(probe.duration - wall) <= 0.1 * wall,
             qPrintable(QString("%1 s recorded for %2 s").arg(probe.duration).arg(wall)));
    // 90 frames go in, but the file keeps 30 a second for 2.5 s, about 75: 30 from the first
    // second, 15 that fill the stall and 30 from the second at double rate, where half of them are
    // dropped.
    QVERIFY(std::abs(probe.frames - 30 * wall) <= 2);
}

// Writes to /dev/full fail as on a full disk, while opening it works. The recording therefore
// starts normally, and the error has to end it later without a call to stopRecord().
void TestVideoWidget::recordingThatFailsEndsItself()
{
    if (!QFile::exists("/dev/full"))
        SIGMORA_SKIP_HERE("no /dev/full here");
    VideoWidget view;
    view.setClock(&m_clock);
    QSignalSpy stopped(&view, &VideoWidget::recordStopped);
    view.checkSource();
    frames(view, 1);
    view.startRecord("/dev/full");
    QVERIFY(view.isRecording());
    // Output may be buffered before it is written, so frames are fed until the failure shows, 400
    // at most.
    for (int i = 0; i < 400 && view.isRecording(); i++)
        frames(view, 1);
    // The failure may be noticed after the last frame, so events keep running for up to 30 s.
    // recordStopped must come exactly once.
    QTRY_VERIFY_WITH_TIMEOUT(!view.isRecording(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(stopped.size(), 1, 30000);
}

void TestVideoWidget::recordsTheScreenAtItsRate()
{
    VIDEO_REQUIRE_FFMPEG();
    const QString path = m_dir.filePath("screen.mp4");
    VideoWidget view("scr1", QSize(-1, -1), false, nullptr);
    view.setClock(&m_clock);
    view.checkSource();
    ScreenSource* screen = view.currentScreenSource();
    QVERIFY(screen && screen->isActive());
    QCOMPARE(screen->frameRate(), 12.0);
    // Moves the clock by one picture of the 12 per second and then grabs by hand. QVERIFY inside
    // the lambda returns from the lambda only, so the test itself goes on after a failed grab.
    const auto grab = [&](int count) {
        for (int i = 0; i < count; i++) {
            m_clock.advanceNs(1000000000LL / 12);
            QVERIFY(screen->grabFrame());
            pump();
        }
    };
    grab(1);
    const QSize size = QGuiApplication::screens().first()->size();
    QCOMPARE(view.currentFrameSize(), size);
    view.startRecord(path);
    QVERIFY(view.isRecording());
    grab(24);
    view.stopRecord();
    // The file is read straight after stopRecord(), with no events processed in between, so it has
    // to be complete when that call returns.
    const videotest::Probe probe = videotest::probe(path);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QCOMPARE(QSize(probe.width, probe.height), size);
    QCOMPARE(videotest::rateOf(probe.frameRate), 12.0);
    // Two seconds of grabs: the grab at 2000 ms opens the 25th picture, the one after the second second.
    QCOMPARE(probe.frames, 25);
}

// The studio freezes for 1.5 s while recording the screen; the screen changes meanwhile, and the first grab after
// the freeze, 1.7 s into the recording, shows it. The freeze holds the picture from before it, and the change
// comes in with the 12 fps frame of 1.7 s (frame 20, from 1.667 s), not at the start of the freeze.
void TestVideoWidget::aStallRepeatsTheFrameShownBefore()
{
    VIDEO_REQUIRE_FFMPEG();
    const QString path = m_dir.filePath("stall.mp4");
    int grey = 0x40;
    // Captures grey by reference, so the assignment further down changes what the next grab sees.
    ScreenSource::setGrabber([&grey](QScreen*) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(qRgb(grey, grey, grey));
        return image;
    });
    VideoWidget view("scr1", QSize(-1, -1), false, nullptr);
    view.setClock(&m_clock);
    view.checkSource();
    ScreenSource* screen = view.currentScreenSource();
    QVERIFY(screen);
    const auto grab = [&](int count) {
        for (int i = 0; i < count; i++) {
            m_clock.advanceNs(1000000000LL / 12);
            QVERIFY(screen->grabFrame());
            pump();
        }
    };
    grab(1);
    view.startRecord(path);
    QVERIFY(view.isRecording());
    const qint64 start = m_clock.monotonicNs();
    grab(2);
    // Goes to exactly 1.7 s after the start, whatever the two grabs have used: they took about
    // 0.167 s, which leaves about 1.533 s with no grab at all.
    m_clock.advanceNs(start + 1700000000LL - m_clock.monotonicNs());
    grey = 0xC0;
    QVERIFY(screen->grabFrame());
    pump();
    // Six more grabs add 0.5 s and bring the recording to 2.2 s. At 12 per second that is 26.4
    // pictures, hence the 26 required below.
    grab(6);
    view.stopRecord();
    // The grabber is global and refers to the local grey, so the usual pattern goes back before
    // the variable ends.
    ScreenSource::setGrabber([](QScreen* s) { return SimulatedCamera::testPattern(s->size(), 7); });

    const QList<int> greys = videotest::centreGreys(path);
    QVERIFY2(greys.size() >= 26, qPrintable(QString::number(greys.size())));
    qsizetype firstChange = -1;
    // Stops at the first picture with the new grey. Each one before it must still show the old
    // grey, so a blend of the two fails as well. The margin of 4 allows for loss in the encoding.
    for (qsizetype i = 0; i < greys.size() && firstChange < 0; ++i) {
        if (std::abs(greys[i] - 0xC0) <= 4)
            firstChange = i;
        else
            QVERIFY2(std::abs(greys[i] - 0x40) <= 4, qPrintable(QString("frame %1: grey %2").arg(i).arg(greys[i])));
    }
    QCOMPARE(firstChange, qsizetype(20));
}

void TestVideoWidget::transformationAndGrayscaleActAtOnce()
{
    VideoWidget view;
    view.resize(320, 240);
    view.show();
    // The window has to be on screen because grayscale reaches the fetched picture only while the
    // view is shown; the photo test checks the hidden case.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.checkSource();
    QSignalSpy fetched(&view, &VideoWidget::fetchFrame);
    view.enableFetchFrame(true);
    frames(view, 1);
    QCOMPARE(fetched.size(), 1);
    // Frames are numbered from 0, so the latest one is the count delivered less one. The next
    // frame is then number + 1, from which the mirrored picture expected below is built.
    const int number = qobject_cast<SimulatedCamera*>(view.currentCamera())->framesDelivered() - 1;
    QCOMPARE(SimulatedCamera::frameNumberOf(fetched.last().at(0).value<QImage>()), number);

    view.setVideoTransformation(MyVideoSink::MirrorX);
    frames(view, 1);
    const QImage mirrored = fetched.last().at(0).value<QImage>();
    const QImage expected = SimulatedCamera::testPattern(QSize(640, 480), number + 1).mirrored(true, false);
    // QImage compares formats as well as pixels, so both sides are brought to one format first.
    QCOMPARE(mirrored.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));

    view.setGrayscaleMode(true);
    frames(view, 1);
    QCOMPARE(fetched.last().at(0).value<QImage>().format(), QImage::Format_Grayscale8);
}

// Two conditions gate fetchFrame: it has to be enabled, and the view must not be self-contained. A
// frame that comes while either blocks it is dropped, not held back: after the gate opens, two
// frames give exactly two signals.
void TestVideoWidget::photosComeOnlyWhenAsked()
{
    VideoWidget view;
    view.checkSource();
    QSignalSpy fetched(&view, &VideoWidget::fetchFrame);
    frames(view, 2);
    QCOMPARE(fetched.size(), 0);
    view.enableFetchFrame(true);
    view.setSelfContained(true);
    frames(view, 2);
    QCOMPARE(fetched.size(), 0);
    view.setSelfContained(false);
    frames(view, 2);
    QCOMPARE(fetched.size(), 2);
    // Hidden, the picture stays in colour: only the shown picture is made grey.
    view.setGrayscaleMode(true);
    frames(view, 1);
    QCOMPARE(fetched.last().at(0).value<QImage>().format(), QImage::Format_RGB32);
}

void TestVideoWidget::overlayShowsAndHides()
{
    VideoWidget view;
    view.resize(320, 240);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QList<QLabel*> labels = view.findChildren<QLabel*>();
    // The labels are told apart by position among the children: 1 is the underlay and 2 the
    // overlay. Creating them in another order would break the checks below.
    QCOMPARE(labels.size(), 3);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    view.drawOverlay(picture);
    QVERIFY(labels[2]->isVisible());
    // The 40x30 picture is scaled up to fill the 320x240 view.
    QCOMPARE(labels[2]->pixmap().size(), QSize(320, 240));
    QImage none;
    // A null image is the way to hide the layer again.
    view.drawOverlay(none);
    QVERIFY(!labels[2]->isVisible());
    view.drawUnderlay(picture);
    QVERIFY(labels[1]->isVisible());

    // Without label mode there are no layers to draw into.
    VideoWidget plain(false, QString(), QSize(-1, -1), false, nullptr);
    QCOMPARE(plain.findChildren<QLabel*>().size(), 1);
    // Drawing with no layer present has to be harmless, so the call itself is the check.
    plain.drawOverlay(picture);
}

// The menu texts are translated when the menu is filled, so the translator has to be installed
// before menuOf() runs.
void TestVideoWidget::englishCatalogueNamesTheRussianTexts()
{
    QTranslator english;
    QVERIFY(english.load(":/resources/translations/Sigmora_en-US.qm"));
    QCoreApplication::installTranslator(&english);
    VideoWidget view;
    const QStringList texts = textsOf(menuOf(view));
    // Removed before the comparison, which returns on failure: other tests look for the
    // untranslated "Не выбрано".
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(texts.first(), QString("Not selected"));
}

// Two offscreen screens side by side, so that the second screen can be chosen.
int main(int argc, char** argv)
{
    QTemporaryDir screens;
    // Just the plain offscreen setting is extended. Another platform, or one that already names a
    // configuration, keeps its own screens, and the tests skip what those lack.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QByteArray json = R"({"screens": [
                {"name": "left", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96},
                {"name": "right", "x": 800, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}]})";
        // A cut file (a full disk, say) would stop the offscreen platform on an assertion.
        QFile config(screens.filePath("screens.json"));
        // flush() pushes the buffered bytes out, so a write error shows here and not unnoticed at
        // close().
        if (!config.open(QIODevice::WriteOnly) || config.write(json) != json.size() || !config.flush()) {
            std::fprintf(stderr, "The screens cannot be configured: %s\n", qPrintable(config.errorString()));
            return 1;
        }
        config.close();
        // The platform plugin reads this variable while QApplication is constructed, so setting it
        // any later would have no effect.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
    }
    QApplication app(argc, argv);
    TestVideoWidget test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_videowidget.moc"
