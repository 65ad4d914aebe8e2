/*
 * Plays scripts in the stimulus panel under a clock that moves by hand, and checks the signals,
 * labels, frame files and remote commands that come out. A test that plays first writes a .stim
 * file into a fresh temporary folder, then builds a panel on that folder, and mostly advances time
 * through step(). PageLog hears the panel's signals at once, while RecordingPage answers them
 * through the event queue, so a test with the latter must call processEvents() before it looks at
 * the recording. Written records and frames are read back by Python programs, so that the
 * application's own code does not judge its own output.
 */
#include "core/clock.h"
#include "records/edfwriter.h"
#include "records/recordtestutil.h"
#include "skips.h"
#include "testfolders.h"
#include "stimulus/ui/vezuvedoitemviewer.h"
#include "stimulus/ui/vezuvedomanagerwidget.h"
#include "stimulus/vezuvedoitemtextorimage.h"
#include "stimulus/vezuvedoscript.h"
#include "stimulus/vezuvedosettings.h"
#include "studio/htwsserver.h"
#include "studio/serverfixture.h"
#include "studio/sigmoracommand.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace {

// What the panel tells its page, in the order it tells it.
struct PageLog : QObject
{
    // Labels carry a prefix, "note " for an annotation and "log " for the others, and signals
    // stand under their bare names. An annotation "Eyes" is kept as "note Eyes".
    QStringList events;

    // The connections are direct, so an entry is there as soon as the panel call returns. They
    // have this object as context and end with it, which matters because the tests destroy the log
    // before the panel.
    explicit PageLog(VezuVedoManagerWidget& panel)
    {
        connect(&panel, &VezuVedoManagerWidget::addRecordLabel, this, [this](const QString& label, bool annotation) {
            events << (annotation ? "note " : "log ") + label;
        });
        connect(&panel, &VezuVedoManagerWidget::startRecord, this, [this] { events << "startRecord"; });
        connect(&panel, &VezuVedoManagerWidget::stimStarted, this, [this] { events << "stimStarted"; });
        connect(&panel, &VezuVedoManagerWidget::stimStopped, this, [this] { events << "stimStopped"; });
        connect(&panel, &VezuVedoManagerWidget::stopRecord, this, [this] { events << "stopRecord"; });
    }

    // Empties the log as it returns it, so each comparison covers just what happened since the
    // previous take().
    QStringList take()
    {
        const QStringList list = events;
        events.clear();
        return list;
    }

    // Only the recording and start/stop signals, without the labels.
    QStringList takeSignals()
    {
        // Labels are dropped for good here, because take() has already cleared the log.
        QStringList list;
        for (const QString& event : take())
            if (!event.startsWith("log ") && !event.startsWith("note "))
                list << event;
        return list;
    }
};

// A stand-in for the live page: queued like the page's connections, it records one channel into an
// EDF+ file while the panel asks, writes the panel's notes as annotations and hands it the frames folder.
struct RecordingPage : QObject
{
    VezuVedoManagerWidget& panel;
    const Clock& clock;
    QString folder;
    // Set from start() to stop() and null otherwise; the handlers use it as the sign that a
    // recording runs.
    std::unique_ptr<EDFWriter> writer;
    // Clock reading in ms at the start of the recording, the zero of the record's time axis. Notes
    // are timed from it and the panel gets it with the folder, so that frame names share that
    // axis.
    qint64 started = 0;
    // Number of samples already written since start(), which is also the index of the next one.
    qint64 written = 0;

    RecordingPage(VezuVedoManagerWidget& panel, const Clock& clock, QString folder)
        : panel(panel)
        , clock(clock)
        , folder(std::move(folder))
    {
        // Queued slots run when the event loop turns, not inside playScript(). The panel emits
        // startRecord before stimStarted and queued calls keep their order, so the writer exists
        // by the time the stimStarted handler below asks for it.
        connect(&panel, &VezuVedoManagerWidget::startRecord, this, &RecordingPage::start, Qt::QueuedConnection);
        connect(&panel, &VezuVedoManagerWidget::stopRecord, this, &RecordingPage::stop, Qt::QueuedConnection);
        connect(
            &panel, &VezuVedoManagerWidget::stimStarted, this,
            [this] {
                // A playback without a recording gets no folder from this page.
                if (!writer)
                    return;
                // The constructor's parameters hide the members of the same name and the lambda
                // captures only this, hence the explicit this->. The parameter folder has also
                // been moved from by now.
                this->panel.setCurrentFolder(this->folder + "/vezuvedo", started);
                this->panel.copyCurrentScript(this->folder + "/vezuvedo");
            },
            Qt::QueuedConnection);
        connect(
            &panel, &VezuVedoManagerWidget::addRecordLabel, this,
            [this](const QString& label, bool annotation) {
                // Plain log labels stay out of the file. The samples are brought up to the present
                // first, then the note gets its offset in ms from the start, 50 for an item shown
                // 50 ms into the recording.
                if (writer && annotation) {
                    catchUp();
                    writer->addAnnotation(label, int(this->clock.monotonicMs() - started));
                }
            },
            Qt::QueuedConnection);
    }

    void start()
    {
        // A second request while recording keeps the running file and its time axis.
        if (writer)
            return;
        writer = std::make_unique<EDFWriter>(folder + "/record.edf", QList<QString>{"Fp1"}, 10);
        QVERIFY(writer->open());
        started = clock.monotonicMs();
        written = 0;
    }

    // One sample every 100 ms up to now.
    void catchUp()
    {
        // Whole periods only: at 250 ms with one sample written, due is 2 and one sample goes out.
        // The other 50 ms are not lost, since the next call counts from the start again.
        const qint64 due = (clock.monotonicMs() - started) / 100;
        QList<float> samples;
        // The values climb from 0 to 6 and start over, following the sample index and not the
        // call, so the signal is the same however often this runs.
        for (; written < due; ++written)
            samples << float(written % 7);
        // A second call at the same clock reading has nothing to add and leaves the writer alone.
        if (!samples.isEmpty())
            writer->writeData(QList<QList<float>>{samples});
    }

    void stop()
    {
        // The panel emits stopRecord twice when a script that started the recording runs to its
        // end; the second one must find nothing to do.
        if (!writer)
            return;
        // Samples due since the last call have to go in before the file is closed.
        catchUp();
        writer->close();
        writer.reset();
    }
};

// Runs the program for at most 60 s and parses its standard output as one JSON object. A timeout,
// a non-zero exit or output that is no JSON object gives an empty object, so the failure shows up
// in the caller's comparison, with the program's errors in the log for the first two.
QJsonObject runPython(const QStringList& arguments)
{
    QProcess p;
    p.start(SIGMORA_PYTHON, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// What Pillow, a decoder we did not write, makes of a frame file.
QJsonObject pillow(const QString& path)
{
    // Image.open() reads little more than the header; load() forces the whole picture to be
    // decoded, so a file cut short fails here. The path goes in as an argument and needs no
    // quoting inside the program text.
    return runPython({"-c",
                      "import json, sys\n"
                      "from PIL import Image\n"
                      "im = Image.open(sys.argv[1]); im.load()\n"
                      "print(json.dumps({'format': im.format, 'size': list(im.size)}))\n",
                      path});
}

} // namespace

// Playing the current script: the signals to the page, the labels, the frames and the remote commands.
class TestPlayback : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Shared by all tests and not reset by init(), unlike the folder. Expected times must
    // therefore be counted from the start of a playback or recording, never from zero.
    SteppedClock clock;

    // The scripts' folder. It does not exist until makeScript() creates it, so a test that skips
    // makeScript() gives the panel no scripts.
    QString folder() const { return dir->path() + "/VezuVedo"; }

    // A script of text cards with these labels, each with the given duration.
    bool makeScript(const QString& title, const QStringList& labels, double duration = 5)
    {
        QDir().mkpath(folder());
        VezuVedoScript script(folder() + "/" + title + ".stim");
        for (const QString& label : labels) {
            auto* card = new VezuVedoItemTextOrImage();
            card->setLabel(label);
            card->setText("Look at " + label);
            card->setDuration(duration);
            script.addItem(card);
        }
        return script.save();
    }

    // Call makeScript() first: the tests play right away, without selecting a script. recordOnPlay
    // decides whether playing also emits startRecord and stopRecord. The stepped clock goes in
    // before anything plays, so durations pass only when a test moves it.
    std::unique_ptr<VezuVedoManagerWidget> panel(bool recordOnPlay = true)
    {
        auto p = std::make_unique<VezuVedoManagerWidget>(folder());
        p->settings()->setStartRecordOnPlay(recordOnPlay);
        p->setClock(&clock);
        return p;
    }

    // Time moves on and the timers of panel and player run once.
    void step(VezuVedoManagerWidget& p, int ms)
    {
        // The clock must move before the timers run, or they would still see the old time. The
        // jump is made in one go: a step of 3450 ms is one run of each timer, not many. The check
        // below allows for a panel that has no player window yet.
        clock.advanceMs(ms);
        p.tick();
        if (p.playerWindow())
            p.playerWindow()->onTimer(false);
    }

private slots:
    // Qt Test calls this before each test function and each data row. Replacing the pointer
    // deletes the previous folder with its files.
    void init() { dir = std::make_unique<QTemporaryDir>(); }

    void startsRecordingThenShowsTheFirstItem()
    {
        QVERIFY(makeScript("a", {"Eyes", "", "Last"}));
        auto p = panel();
        p->setDevicesActive(true);
        PageLog page(*p);
        QVERIFY(p->playScript(true, -1));
        // The order matters to the page: the recording has to be asked for before it hears that
        // the stimulus runs.
        QCOMPARE(page.take(), QStringList({"startRecord", "stimStarted"}));
        QVERIFY(p->isPlaying());
        QVERIFY(p->playButton()->isHidden());
        QVERIFY(!p->stopButton()->isHidden());
        VezuVedoItemViewer* player = p->playerWindow();
        QVERIFY(player);
        // playScript() opens the window but shows nothing yet; the item and its labels wait for
        // the timers.
        QVERIFY(!player->item());
        QVERIFY(player->isVisible());
        QCOMPARE(player->geometry(), QGuiApplication::screens().first()->geometry());

        // The first item comes with the first tick.
        step(*p, 50);
        QCOMPARE(page.take(), QStringList({"log Slide 0", "note Eyes"}));
        QCOMPARE(player->item(), p->currentScript()->items().at(0));
        QCOMPARE(p->currentItemIndex(), 0);

        // The window says when the item is over; an empty label becomes "Next".
        step(*p, 4990);
        // The item was shown at 50 ms and lasts 5 s. 4990 ms later it still has 10 ms to go, and
        // the next step completes them.
        QCOMPARE(page.take(), QStringList());
        step(*p, 10);
        QCOMPARE(page.take(), QStringList({"log Slide 1", "note Next"}));
        step(*p, 2000);
        // The status text is HTML, so a document strips the markup before the comparison.
        QTextDocument status;
        status.setHtml(p->statusLabel()->text());
        // 50 + 4990 + 10 + 2000 ms make 7.05 s since the start, shown as whole seconds, with the
        // second of three items on screen.
        QCOMPARE(status.toPlainText(), QString("00:07 [2/3]"));
        QVERIFY(p->statusLabel()->text().contains("color:"));
    }

    void playFromAnItem()
    {
        QVERIFY(makeScript("a", {"one", "two", "three"}));
        auto p = panel(false);
        PageLog page(*p);
        // The index names the item before the one to show: 1 begins with "three", item 2, just as
        // -1 begins with item 0.
        QVERIFY(p->playScript(true, 1));
        QCOMPARE(page.take(), QStringList({"stimStarted"}));
        step(*p, 50);
        QCOMPARE(page.take(), QStringList({"log Slide 2", "note three"}));
        QCOMPARE(p->playerWindow()->item(), p->currentScript()->items().at(2));
    }

    void stopBeforeTheFirstItem()
    {
        QVERIFY(makeScript("a", {"one"}));
        auto p = panel();
        PageLog page(*p);
        p->playScript(true, -1);
        // The clock moves without step(), so no timer runs and the first item is still waiting
        // when the stop comes. The later step must not bring it up after all.
        clock.advanceMs(20);
        p->playScript(false, -1);
        step(*p, 100);
        QCOMPARE(page.take(), QStringList({"startRecord", "stimStarted", "stopRecord", "stimStopped"}));
        QVERIFY(!p->playerWindow()->item());
        QVERIFY(!p->playerWindow()->isVisible());
        QVERIFY(!p->playButton()->isHidden());
        QVERIFY(p->stopButton()->isHidden());
    }

    // Supplies the rows for naturalEnd(), which runs once for each.
    void naturalEnd_data()
    {
        QTest::addColumn<bool>("recordOnPlay");
        QTest::addColumn<QStringList>("end");
        // With the recording tied to the play, stopRecord arrives twice at the end, so a page has
        // to bear a repeated stop. A recording that the panel did not start gets no stop at all.
        QTest::newRow("records") << true
                                 << QStringList({"log EndVezuVedo", "stopRecord", "stopRecord", "stimStopped"});
        QTest::newRow("leaves the recording") << false << QStringList({"log EndVezuVedo", "stimStopped"});
    }

    void naturalEnd()
    {
        QFETCH(bool, recordOnPlay);
        QFETCH(QStringList, end);
        QVERIFY(makeScript("a", {"one", "two"}, 1));
        auto p = panel(recordOnPlay);
        PageLog page(*p);
        p->playScript(true, -1);
        // "one" appears at 50 ms, "two" at 1050 ms, and the script is over at 2050 ms. The log is
        // emptied before the last step so that only the signals of the end remain.
        step(*p, 50);
        step(*p, 1000);
        page.take();
        step(*p, 1000);
        QCOMPARE(page.take(), end);
        QVERIFY(!p->isPlaying());
        QVERIFY(!p->playButton()->isHidden());
        QVERIFY(p->stopButton()->isHidden());
        QVERIFY(!p->playerWindow()->item());
        // The status line keeps its last text.
        QVERIFY(p->statusLabel()->text().contains("[2/2]"));
    }

    void repeatedRequestsDoNothing()
    {
        QVERIFY(makeScript("a", {"one"}));
        auto p = panel();
        PageLog page(*p);
        // Stopping a stopped panel is silent, and so are the second start and the second stop
        // below. Otherwise a repeated click or command would reach the page as a new request.
        p->playScript(false, -1);
        QCOMPARE(page.take(), QStringList());
        p->playScript(true, -1);
        p->playScript(true, -1);
        QCOMPARE(page.take(), QStringList({"startRecord", "stimStarted"}));
        p->playScript(false, -1);
        p->playScript(false, -1);
        QCOMPARE(page.take(), QStringList({"stopRecord", "stimStopped"}));
    }

    void startWithoutAScriptLeavesTheRecording()
    {
        auto p = panel();
        PageLog page(*p);
        QVERIFY(!p->currentScript());
        // The refusal has to come before startRecord is emitted, or the page would record with
        // nothing playing.
        QVERIFY(!p->playScript(true, -1));
        QCOMPARE(page.take(), QStringList());
        QVERIFY(!p->isPlaying());
    }

    void selectingAScriptStopsPlayback()
    {
        QVERIFY(makeScript("a", {"one"}));
        QVERIFY(makeScript("b", {"two"}));
        auto p = panel();
        PageLog page(*p);
        p->playScript(true, -1);
        page.take();
        // The running playback is ended, with its signals, before this call returns; the caller
        // need not stop it first.
        p->selectScript("b");
        QCOMPARE(page.take(), QStringList({"stopRecord", "stimStopped"}));
        QCOMPARE(p->currentScript()->title(), QString("b"));
    }

    void escapeStopsPlayback()
    {
        QVERIFY(makeScript("a", {"one"}));
        auto p = panel();
        PageLog page(*p);
        p->playScript(true, -1);
        step(*p, 50);
        page.take();
        // The player reacts to the release of the key. sendEvent() delivers it at once, so the log
        // can be read on the next line.
        QKeyEvent escape(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(p->playerWindow(), &escape);
        QCOMPARE(page.take(), QStringList({"stopRecord", "stimStopped"}));
        QVERIFY(!p->isPlaying());
    }

    void screenOutOfRangeFillsTheFirst()
    {
        QVERIFY(makeScript("a", {"one"}));
        auto p = panel();
        // An index past the last screen, as when a monitor was unplugged after the setting was
        // saved.
        p->settings()->setScreenIndex(5);
        p->playScript(true, -1);
        QCOMPARE(p->playerWindow()->geometry(), QGuiApplication::screens().first()->geometry());
        QVERIFY(p->playerWindow()->windowFlags() & Qt::FramelessWindowHint);
    }

    void framesWaitForTheFolder()
    {
        QVERIFY(makeScript("a", {"one"}));
        auto p = panel();
        const QString frames = dir->path() + "/experiment/vezuvedo";
        p->playScript(true, -1);
        // 50 + 3450 ms give the 3.5 s that the frame's name shows below.
        step(*p, 50);
        step(*p, 3450);
        // A repaint 3.5 s after the start, before the page has named the folder.
        p->playerWindow()->grab();
        // With no folder named yet the frame is held in memory instead of being dropped.
        QCOMPARE(p->pendingFrameCount(), 1);
        // The spaces around the path are trimmed and a subfolder for this play is added. Naming
        // the folder also writes out the waiting frames. No start time is passed here, so the
        // names count from the start of the playback.
        p->setCurrentFolder("  " + frames + "  ");
        QCOMPARE(p->currentFolder(), frames + "/Play1/");
        QCOMPARE(p->pendingFrameCount(), 0);
        const QString first = frames + "/Play1/3.500.jpg";
        QVERIFY(QFile::exists(first));
        const QJsonObject decoded = pillow(first);
        QCOMPARE(decoded.value("format").toString(), QString("JPEG"));
        const QSize size = p->playerWindow()->size();
        QCOMPARE(decoded.value("size").toArray(), QJsonArray({size.width(), size.height()}));

        // Once the folder is known a frame goes straight into it.
        step(*p, 1234);
        // 3500 + 1234 ms make 4734, hence 4.734.jpg.
        p->playerWindow()->grab();
        QVERIFY(QFile::exists(frames + "/Play1/4.734.jpg"));

        // Nothing is written while stopped, and the folder is forgotten at the stop.
        p->playScript(false, -1);
        QCOMPARE(p->currentFolder(), QString());
        // Called directly, past the player, to show that saveImage() itself ignores a frame while
        // nothing plays; the folder keeps its two files.
        p->saveImage("9.000", QImage(8, 8, QImage::Format_RGB32));
        QCOMPARE(QDir(frames + "/Play1").entryList(QDir::Files).size(), 2);

        // A playback that never gets a folder drops its frames at the stop.
        p->playScript(true, -1);
        step(*p, 50);
        p->playerWindow()->grab();
        QVERIFY(p->pendingFrameCount() > 0);
        p->playScript(false, -1);
        QCOMPARE(p->pendingFrameCount(), 0);
        // No Play2 appears, since the second playback never learned its folder.
        QCOMPARE(QDir(frames).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Play1"});
        QCOMPARE(QDir(frames + "/Play1").entryList(QDir::Files).size(), 2);
    }

    void copyOfTheScript()
    {
        QVERIFY(makeScript("a", {"one"}));
        auto p = panel();
        const QString target = dir->path() + "/experiment";
        QDir().mkpath(target);
        // An empty target is refused and not taken as the current directory.
        QVERIFY(!p->copyCurrentScript(""));
        QVERIFY(p->copyCurrentScript(target));
        QFile source(folder() + "/a.stim");
        QVERIFY(source.open(QIODevice::ReadOnly));
        QFile copy(target + "/a.stim");
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), source.readAll());
        copy.close();

        // A file of that name already there stays as it was.
        QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Content that differs from the script, so that an overwrite could not go unnoticed.
        copy.write("older");
        copy.close();
        QVERIFY(!p->copyCurrentScript(target + "/"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("older"));
    }

    // A recording made while the script plays holds every item at the moment it was shown.
    void recordHoldsEverySlide()
    {
        QVERIFY(makeScript("a", {"Rest", "Task", "Rest2"}, 2));
        auto p = panel();
        const QString experiment = dir->path() + "/experiment";
        QDir().mkpath(experiment);
        RecordingPage page(*p, clock, experiment);
        p->playScript(true, -1);
        // Lets the page handle the queued startRecord and stimStarted. The clock has not moved
        // since playScript(), so playback and record share the same zero.
        QCoreApplication::processEvents();
        QVERIFY(page.writer);
        // The three items need 50 ms + 3 * 2 s = 6.05 s, which is 121 steps of 50 ms. The bound of
        // 130 ends the loop should the playback never finish.
        for (int i = 0; i < 130 && p->isPlaying(); ++i) {
            step(*p, 50);
            p->playerWindow()->grab();
            // The note of a new item is still queued and is timed when it is delivered. Delivered
            // after the next step it would land 50 ms late.
            QCoreApplication::processEvents();
            // In the last round the playback ends and the queued stop has already closed the
            // writer.
            if (page.writer)
                page.catchUp();
        }
        QVERIFY(!p->isPlaying());
        QCoreApplication::processEvents();
        QVERIFY(!page.writer);

        QProcess reader;
        reader.start(SIGMORA_PYTHON, {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/edfcheck.py"), experiment + "/record.edf"});
        QVERIFY(reader.waitForFinished(60000));
        QCOMPARE(reader.exitCode(), 0);
        const QJsonObject record = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
        QStringList notes;
        // onsets run from the header's second; the first record's time stamp says where in it the record starts
        const QJsonArray tals = record.value("tals").toArray();
        // tals is nested by data record, then by signal, then by entry, so this takes the very
        // first entry of the file.
        const double start = tals.first().toArray().first().toArray().first().toObject().value("onset").toString().toDouble();
        for (const QJsonValue& perRecord : tals)
            for (const QJsonValue& perSignal : perRecord.toArray())
                for (const QJsonValue& tal : perSignal.toArray()) {
                    const QJsonObject object = tal.toObject();
                    const double onset = object.value("onset").toString().toDouble() - start;
                    // The entries that only carry a record's time stamp have an empty text and are
                    // left out.
                    for (const QJsonValue& text : object.value("texts").toArray())
                        if (!text.toString().isEmpty())
                            notes << QString::number(onset, 'f', 3) + " " + text.toString();
                }
        // Shown 50 ms after the start, then every 2 s.
        QCOMPARE(notes, QStringList({"0.050 Rest", "2.050 Task", "4.050 Rest2"}));

        QVERIFY(QFile::exists(experiment + "/vezuvedo/a.stim"));
        const QStringList files = QDir(experiment + "/vezuvedo/Play1").entryList(QDir::Files, QDir::Name);
        QVERIFY(files.contains("0.050.jpg"));
        // The last step before the end at 6.050 s, so frames kept coming to the end of the script.
        QVERIFY(files.contains("6.000.jpg"));
        QCOMPARE(pillow(experiment + "/vezuvedo/Play1/2.050.jpg").value("format").toString(), QString("JPEG"));
    }

    // Two plays of one script in a recording the user runs: each play's frames are in a folder of their own, named
    // on the record's time axis, so that the first frame of an item has the name of the item's label's onset as
    // a reader of the record file finds it from the first sample, and every frame of a play lies within that play.
    void twoPlaysInOneRecordingKeepTheirFramesApart()
    {
        QVERIFY(makeScript("a", {"One", "Two"}, 1));
        auto p = panel(false);
        const QString experiment = dir->path() + "/experiment";
        QDir().mkpath(experiment);
        RecordingPage page(*p, clock, experiment);
        // Started by hand, as a user would; the panel is set not to ask for a recording.
        page.start();
        for (int play = 0; play < 2; ++play) {
            // On the record's axis the plays begin at 1.000 s and 3.750 s. The first shows its
            // items at 1.050 and 2.050 and ends at 3.050; the second shows them at 3.800 and
            // 4.800. Names counted from the start of each play would begin at 0.050 both times and
            // fail below.
            clock.advanceMs(play == 0 ? 1000 : 700);
            page.catchUp();
            QVERIFY(p->playScript(true, -1));
            QCoreApplication::processEvents();
            for (int i = 0; i < 100 && p->isPlaying(); ++i) {
                step(*p, 50);
                p->playerWindow()->grab();
                QCoreApplication::processEvents();
                // The writer stays open through both plays, the gap included, so no check is
                // needed here.
                page.catchUp();
            }
            QVERIFY(!p->isPlaying());
        }
        // The panel leaves this recording running at the end of a script, so the test has to close
        // the file before reading it.
        page.stop();

        const QJsonObject record = runPython(
            {SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/edfcheck.py"), experiment + "/record.edf"});
        QList<double> onsets;
        for (const QJsonValue& perRecord : record.value("tals").toArray())
            for (const QJsonValue& perSignal : perRecord.toArray())
                for (const QJsonValue& tal : perSignal.toArray())
                    for (const QJsonValue& text : tal.toObject().value("texts").toArray())
                        if (text.toString() == "One" || text.toString() == "Two")
                            onsets << double(recordtest::onsetFromStartUs(record, tal.toObject())) / 1e6;
        // Two labels for each play, in the order One, Two, One, Two. The index 2 * play below
        // relies on this.
        QCOMPARE(onsets.size(), 4);

        const QString frames = experiment + "/vezuvedo/";
        QCOMPARE(QDir(frames).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{"Play1", "Play2"}));
        for (int play = 0; play < 2; ++play) {
            QList<double> times;
            // Cuts off ".jpg", so that "1.050.jpg" becomes 1.05.
            for (const QString& name : QDir(frames + "Play" + QString::number(play + 1)).entryList({"*.jpg"}))
                times << name.chopped(4).toDouble();
            // The folder listing is sorted as text, which would put 10.000 before 9.000.
            std::sort(times.begin(), times.end());
            // A play takes some 40 steps with a repaint in each; a handful of files would let the
            // range checks pass without proving much.
            QVERIFY(times.size() > 10);
            const double first = onsets[2 * play];
            // The second item's onset plus its duration of 1 s.
            const double end = onsets[2 * play + 1] + 1.0;
            QCOMPARE(times.first(), first);
            // contains() compares exactly. That works because an onset in whole microseconds
            // divided by 1e6 rounds to the same double as the text of the name.
            QVERIFY(times.contains(onsets[2 * play + 1]));
            // One step of 50 ms is allowed past the end.
            QVERIFY2(times.last() <= end + 0.05, qPrintable(QString("%1 after %2").arg(times.last()).arg(end)));
        }
    }

    void remoteCommands()
    {
        if (QStandardPaths::findExecutable("curl").isEmpty())
            SIGMORA_SKIP_MISSING("curl is not installed (make deps installs it)");
        QVERIFY(makeScript("a", {"one"}));
        auto p = panel();
        PageLog page(*p);
        // The order of the list is part of the check: start first, then stop.
        const QList<SigmoraCommand*> commands = p->createCommands(this);
        QCOMPARE(commands.size(), 2);
        QCOMPARE(commands.at(0)->name(), QString("startstimpack"));
        QCOMPARE(commands.at(1)->name(), QString("stopstimpack"));

        // The number returned is the lower one of the pair; the requests below go to port + 1000.
        const int port = serverfixture::freePortPair();
        QVERIFY(port > 0);
        HTWSServer server(port + 1000, port, dir->path() + "/web/", "test");
        QDir().mkpath(dir->path() + "/web");
        // The commands are registered before the reference is updated and the server starts, so
        // both know them.
        for (SigmoraCommand* command : commands)
            server.commands << command;
        server.updateCommandReference();
        QVERIFY(server.start());
        // Returns the "result" of the JSON reply. A failed request or a reply without that key
        // gives an undefined value, which equals neither true nor false, so it cannot pass for a
        // refusal.
        const auto call = [port](const QString& name) {
            const serverfixture::Run run = serverfixture::run(
                serverfixture::curl(), {"-s", "--max-time", "10", QString("http://127.0.0.1:%1/%2").arg(port + 1000).arg(name)});
            return QJsonDocument::fromJson(run.out).object().value("result");
        };
        QCOMPARE(call("startstimpack"), QJsonValue(true));
        QVERIFY(p->isPlaying());
        // Labels are left out because a timer that runs during a request may add them.
        QCOMPARE(page.takeSignals(), QStringList({"startRecord", "stimStarted"}));
        QCOMPARE(call("stopstimpack"), QJsonValue(true));
        QVERIFY(!p->isPlaying());
        // A stop with nothing playing still answers true but adds no signal, as the comparison
        // after it shows.
        QCOMPARE(call("stopstimpack"), QJsonValue(true));
        QCOMPARE(page.takeSignals(), QStringList({"stopRecord", "stimStopped"}));

        // No current script: the start is refused and the page's recording is left alone.
        QVERIFY(QFile::remove(folder() + "/a.stim"));
        p->reload();
        p->selectScript("");
        // Drops whatever the reload and the selection caused, so that the log speaks for the
        // refused start alone.
        page.take();
        QCOMPARE(call("startstimpack"), QJsonValue(false));
        QCOMPARE(page.take(), QStringList());
        server.stop();
    }
};

// The .moc include after this line holds the meta-object code of the class above. It is needed
// because a Q_OBJECT class declared in a .cpp file has no header for moc to work from.
QTEST_MAIN(TestPlayback)
#include "tst_playback.moc"
