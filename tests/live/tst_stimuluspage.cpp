// The stimulus panel on a live page: a script played while the page records, in stepped time. The record is
// read with the independent reader, the card with Python's XML parser, the frames with Pillow, and the two
// stimulus commands are driven with curl against a real server.

#include "livefakes.h"
#include "skips.h"
#include "testfolders.h"
#include "pipelineui/viewtestmain.h"
#include "studio/serverfixture.h"

#include "core/clock.h"
#include "core/fileutilities.h"
#include "live/ui/pagerizerid.h"
#include "pipeline/abstractgridsettings.h"
#include "stimulus/ui/vezuvedoitemviewer.h"
#include "stimulus/ui/vezuvedomanagerwidget.h"
#include "stimulus/vezuvedoitemtextorimage.h"
#include "stimulus/vezuvedoscript.h"
#include "stimulus/vezuvedosettings.h"
#include "studio/experimentinfo.h"
#include "studio/htwscommand.h"
#include "studio/htwsserver.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>

#include <algorithm>
#include <memory>

namespace {

// One clock for the model, the page, the panel, its player and the record files.
SteppedClock g_clock(QDateTime::fromMSecsSinceEpoch(1'750'000'000'000));

constexpr int kRate = 100;

QByteArray runPython(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(SIGMORA_PYTHON), arguments);
    p.waitForFinished(60000);
    if (p.exitCode() != 0)
        qWarning() << p.readAllStandardError();
    return p.readAllStandardOutput();
}

QJsonObject cardFields(const QString& path)
{
    return QJsonDocument::fromJson(runPython({"-c",
                                              "import sys, json, xml.etree.ElementTree as E\n"
                                              "root = E.parse(sys.argv[1]).getroot()\n"
                                              "print(json.dumps({c.tag: (c.text or '') for c in root}))",
                                              path}))
        .object();
}

// Every annotation of a record as "onset text", in the order the independent reader finds them; the sync
// annotations of the page's own timer are left out.
QStringList annotations(const QString& path)
{
    const QJsonObject record = QJsonDocument::fromJson(
                                   runPython({SIGMORA_TEST_SOURCE_DIR + QStringLiteral("/../records/edfcheck.py"), path}))
                                   .object();
    QStringList notes;
    for (const QJsonValue& perRecord : record.value("tals").toArray())
        for (const QJsonValue& perSignal : perRecord.toArray())
            for (const QJsonValue& tal : perSignal.toArray()) {
                const QJsonObject object = tal.toObject();
                const double onset = object.value("onset").toString().toDouble();
                for (const QJsonValue& text : object.value("texts").toArray())
                    if (!text.toString().isEmpty() && !text.toString().startsWith("Sync"))
                        notes << QString::number(onset, 'f', 3) + " " + text.toString();
            }
    return notes;
}

// What Pillow makes of every frame file of a folder: name -> format.
QJsonObject pillowFormats(const QString& folder)
{
    return QJsonDocument::fromJson(runPython({"-c",
                                              "import json, sys, glob, os\n"
                                              "from PIL import Image\n"
                                              "out = {}\n"
                                              "for f in glob.glob(os.path.join(sys.argv[1], '*.jpg')):\n"
                                              "    im = Image.open(f); im.load()\n"
                                              "    out[os.path.basename(f)] = im.format\n"
                                              "print(json.dumps(out))\n",
                                              folder}))
        .object();
}

QStringList logLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

QStringList folders(const QString& path)
{
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestStimulusPage : public QObject
{
    Q_OBJECT

    SigmoraModel* model = nullptr;

    QString scripts() const { return FileUtilities::FolderSlash(model->appFolder()) + "VezuVedo"; }

    void pump()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // A script of text cards with these labels, each shown for the given seconds.
    void makeScript(const QString& title, const QStringList& labels, double duration)
    {
        QDir().mkpath(scripts());
        VezuVedoScript script(scripts() + "/" + title + ".stim");
        for (const QString& label : labels) {
            auto* card = new VezuVedoItemTextOrImage();
            card->setLabel(label);
            card->setText("Look at " + label);
            card->setDuration(duration);
            script.addItem(card);
        }
        QVERIFY(script.save());
    }

    std::unique_ptr<PageRizeRiD> openPage(FakeReceiver& receiver, FakeDevice* device, bool recordOnPlay)
    {
        auto page = std::make_unique<PageRizeRiD>();
        page->setClock(&g_clock);
        page->load();
        if (device) {
            page->addReceiver(&receiver);
            receiver.add(device);
        }
        pump();
        VezuVedoManagerWidget* panel = page->stimulusPanel();
        if (panel) {
            panel->settings()->setStartRecordOnPlay(recordOnPlay);
            panel->reload();
            panel->selectScript("a");
        }
        return page;
    }

    // Time moves on by 50 ms: the device delivers its samples, the panel and the player tick, the player
    // repaints (which saves its frame), and the page handles what the panel told it.
    void step(PageRizeRiD& page, FakeDevice* device)
    {
        g_clock.advanceMs(50);
        if (device && page.isRecording())
            device->emitSample(QList<QList<float>>(1, QList<float>(kRate / 20, 3.0f)));
        VezuVedoManagerWidget* panel = page.stimulusPanel();
        panel->tick();
        if (panel->playerWindow()) {
            panel->playerWindow()->onTimer(false);
            if (panel->playerWindow()->isVisible())
                panel->playerWindow()->grab();
        }
        pump();
    }

private slots:
    void initTestCase()
    {
        model = new SigmoraModel();
        model->load(false);
        model->setClock(&g_clock);
        model->sets()->setEnableVirtualDevices(false);
    }

    void cleanupTestCase()
    {
        delete model;
    }

    void init()
    {
        QDir(model->recordsFolder()).removeRecursively();
        QDir().mkpath(model->recordsFolder());
        QDir(scripts()).removeRecursively();
        QFile::remove(model->appFolder() + "PageRizeRiD.xml");
        QFile::remove(model->appFolder() + "VisualPageRizeRiD.xml");
        model->databasedSettings()->setSelectedSubject(QString());
        g_clock.advanceMs(60'000);
    }

    void thePanelIsTheThirdToolsTab()
    {
        PageRizeRiD page;
        page.load();
        QVERIFY(page.stimulusPanel());
        QTabWidget* tools = page.toolsPanel();
        QCOMPARE(tools->count(), 3);
        QCOMPARE(tools->widget(2), page.stimulusPanel());
        QCOMPARE(tools->tabToolTip(2), QString("Stimulation package"));
        QVERIFY(!tools->tabIcon(2).isNull());
        tools->setCurrentIndex(2);
        QCOMPARE(page.settings()->getLastRightTab(), QString("VezuVedo"));
        // without devices the panel knows that Play starts no recording
        QVERIFY(!page.stimulusPanel()->devicesActive());

        QStringList names;
        for (HTWSCommand* command : page.commands())
            names << command->name();
        QVERIFY(names.contains("startrecord"));
        QVERIFY(names.indexOf("startstimpack") > names.indexOf("startrecord"));
        QVERIFY(names.contains("stopstimpack"));
        page.finish();
    }

    // The panel starts the recording, every slide lands at the moment it was shown, the frames and the
    // script copy go into the experiment's "vezuvedo" folder, and the natural end stops the recording.
    void aPlayedScriptIsRecorded()
    {
        makeScript("a", {"Rest", "Task", "Rest2"}, 2);
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, kRate);
        auto page = openPage(receiver, &cap, true);
        VezuVedoManagerWidget* panel = page->stimulusPanel();
        QVERIFY(panel->devicesActive());

        QVERIFY(panel->playScript(true, -1));
        pump();
        QVERIFY(page->isRecording());
        const QString folder = folders(model->recordsFolder()).value(0);
        QVERIFY(!folder.isEmpty());
        const QString experiment = FileUtilities::FolderSlash(model->recordsFolder() + folder);
        QCOMPARE(panel->currentFolder(), experiment + "vezuvedo/Play1/");
        QVERIFY(page->experiment()->getHasVezuVedo());

        for (int i = 0; i < 200 && (panel->isPlaying() || page->isRecording()); ++i)
            step(*page, &cap);
        QVERIFY(!panel->isPlaying());
        // the second stop of the natural end found no recording and did nothing
        QVERIFY(!page->isRecording());
        pump();

        QCOMPARE(cardFields(experiment + "Experiment.exml").value("HasVezuVedo").toString(), QString("true"));
        // shown at the panel's first tick 50 ms after the start, then every 2 s. The log-only slide numbers stay
        // out of the record.
        const QStringList onsets = annotations(experiment + "Cap.edf");
        QCOMPARE(onsets.size(), 3);
        const QStringList labels{"Rest", "Task", "Rest2"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(onsets[i].section(' ', 1), labels[i]);
            const double onset = onsets[i].section(' ', 0, 0).toDouble();
            QVERIFY2(qAbs(onset - (2.0 * i + 0.050)) < 1e-6, qPrintable(onsets.join(", ")));
        }
        const QStringList log = logLines(experiment + "Experiment.log");
        for (const char* text : {"Slide 0", "Rest", "Slide 1", "Task", "Slide 2", "Rest2"})
            QVERIFY2(std::any_of(log.begin(), log.end(), [text](const QString& line) { return line.endsWith(QString("\t") + text); }),
                     text);

        const QString stimulus = experiment + "vezuvedo/";
        QFile source(scripts() + "/a.stim");
        QFile copy(stimulus + "a.stim");
        QVERIFY(source.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), source.readAll());
        const QJsonObject frames = pillowFormats(stimulus + "Play1");
        for (const char* name : {"0.050.jpg", "2.050.jpg", "4.050.jpg"})
            QCOMPARE(frames.value(name).toString(), QString("JPEG"));
        page->finish();
    }

    // Without its own recording the panel touches no card; a recording the user runs gets the folder.
    void aPlayFollowsTheUsersRecording()
    {
        makeScript("a", {"One"}, 1);
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, kRate);
        auto page = openPage(receiver, &cap, false);
        VezuVedoManagerWidget* panel = page->stimulusPanel();

        QVERIFY(panel->playScript(true, -1));
        for (int i = 0; i < 10; ++i)
            step(*page, &cap);
        QVERIFY(!page->isRecording());
        QVERIFY(panel->currentFolder().isEmpty());
        QVERIFY(panel->playScript(false, -1));
        pump();
        QVERIFY(folders(model->recordsFolder()).isEmpty());

        QVERIFY(page->startRecord());
        const QString experiment =
            FileUtilities::FolderSlash(model->recordsFolder() + folders(model->recordsFolder()).value(0));
        QVERIFY(panel->playScript(true, -1));
        for (int i = 0; i < 30 && panel->isPlaying(); ++i)
            step(*page, &cap);
        QVERIFY(!panel->isPlaying());
        // the panel did not start this recording, so its end leaves it running
        QVERIFY(page->isRecording());
        QVERIFY(QFileInfo::exists(experiment + "vezuvedo/a.stim"));
        QVERIFY(page->experiment()->getHasVezuVedo());
        QVERIFY(page->stopRecord());
        page->finish();
    }

    // With "start the recording on play" on, a script played into a recording the user started by hand ends
    // without ending that recording; one it started itself it stops.
    void theEndStopsOnlyARecordingThePanelStarted()
    {
        makeScript("a", {"One"}, 1);
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, kRate);
        auto page = openPage(receiver, &cap, true);
        VezuVedoManagerWidget* panel = page->stimulusPanel();
        QVERIFY(page->startRecord());
        QVERIFY(panel->playScript(true, -1));
        pump();
        for (int i = 0; i < 60 && panel->isPlaying(); ++i)
            step(*page, &cap);
        QVERIFY(!panel->isPlaying());
        pump();
        QVERIFY(page->isRecording());
        QVERIFY(page->stopRecord());
        pump();

        QVERIFY(panel->playScript(true, -1));
        pump();
        QVERIFY(page->isRecording());
        for (int i = 0; i < 60 && (panel->isPlaying() || page->isRecording()); ++i)
            step(*page, &cap);
        QVERIFY(!page->isRecording());
        page->finish();
    }

    // Both commands through a real server; a start without a script answers false and ends no recording.
    void theStimulusCommandsOverTheServer()
    {
        if (QStandardPaths::findExecutable("curl").isEmpty())
            SIGMORA_SKIP_MISSING("curl is not installed (make deps installs it)");
        FakeReceiver receiver(true);
        FakeDevice cap("Cap", {"Fp1"}, kRate);
        auto page = openPage(receiver, &cap, false);
        VezuVedoManagerWidget* panel = page->stimulusPanel();

        const int port = serverfixture::freePortPair();
        QVERIFY(port > 0);
        HTWSServer server(port + 1000, port, model->httpFolder(), "test");
        server.commands = page->commands();
        server.updateCommandReference();
        QVERIFY(server.start());
        const auto call = [port](const QString& name) {
            const serverfixture::Run run = serverfixture::run(
                serverfixture::curl(),
                {"-s", "--max-time", "10", QString("http://127.0.0.1:%1/%2").arg(port + 1000).arg(name)});
            return QJsonDocument::fromJson(run.out).object().value("result");
        };

        QVERIFY(page->startRecord());
        QVERIFY(!panel->currentScript());
        QCOMPARE(call("startstimpack"), QJsonValue(false));
        pump();
        QVERIFY(page->isRecording());
        QVERIFY(!panel->isPlaying());

        makeScript("a", {"One"}, 5);
        panel->reload();
        panel->selectScript("a");
        QCOMPARE(call("startstimpack"), QJsonValue(true));
        QVERIFY(panel->isPlaying());
        pump();
        QVERIFY(page->experiment()->getHasVezuVedo());
        QCOMPARE(call("stopstimpack"), QJsonValue(true));
        QVERIFY(!panel->isPlaying());
        QCOMPARE(call("stopstimpack"), QJsonValue(true));
        pump();
        QVERIFY(page->isRecording());
        QVERIFY(page->stopRecord());
        server.stop();
        page->finish();
    }
};

SIGMORA_VIEW_TEST_MAIN(TestStimulusPage)
#include "moc_devicefakes.cpp"
#include "tst_stimuluspage.moc"
