/*
 * Drives the ECG analysis page under Qt Test, both as a widget made on its own and as a tab opened
 * through the shell. One model and one scripted prompt object serve the whole run, while a fresh
 * window and view are made before each test and deleted after it. Records go into one temporary
 * folder and are reused by name, so a test that edits a record takes a name of its own. The last
 * test analyses a fixture record, a generated one or both, then checks the peaks, the index table
 * and the painted views.
 */
#include "core/languagecontext.h"
#include "ecg/experiment.h"
#include "ecgreview/ecggraphic.h"
#include "ecgreview/ecgreviewtestutil.h"
#include "ecgreview/ecgviewer.h"
#include "ecgreview/multiecgviewer.h"
#include "ecgreview/rhythmogrammwidget.h"
#include "ecgreview/rrstattable.h"
#include "fixtures.h"
#include "reviewtestutil.h"
#include "shell/shelltestmain.h"
#include "shell/studiopagetypes.h"
#include "shell/tabidlist.h"
#include "shell/ui/gallerywidget.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/pagestart.h"
#include "shell/ui/sigmoraview.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "viewer/ui/pageecg.h"
#include "viewer/ui/pageviewrecord.h"
#include "viewertestutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include <cstring>

using namespace ecgreviewtest;

namespace {

// A record the synthetic ECG generator of the ECG tests makes: its samples and its true R peaks.
bool writeSynthetic(const QString& folder, const QString& name, double rate, double seconds, QList<double>* truth)
{
    // The script gets the output folder as its argument and the record's description as a JSON
    // array on standard input; its results are read back from name.f32 and name.json in that
    // folder.
    QProcess p;
    p.start(pythonPath(), {SIGMORA_TEST_SOURCE_DIR + "/../ecg/synth_ecg.py", folder});
    if (!p.waitForStarted(10000))
        return false;
    const QJsonObject record{{"name", name}, {"rate", rate}, {"bpm", 72}, {"seconds", seconds}, {"noise", 8},
                             {"wander", 40}, {"seed", 3}};
    p.write(QJsonDocument(QJsonArray{record}).toJson(QJsonDocument::Compact));
    // Closing the input marks its end; a script that reads to the end would otherwise wait until
    // the timeout below.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return false;
    QFile samples(folder + "/" + name + ".f32");
    QFile json(folder + "/" + name + ".json");
    if (!samples.open(QIODevice::ReadOnly) || !json.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = samples.readAll();
    // The file is taken as raw 32-bit floats in the machine's byte order; the division drops an
    // incomplete sample at the end.
    QList<float> ecg(bytes.size() / 4);
    std::memcpy(ecg.data(), bytes.constData(), size_t(ecg.size()) * 4);
    for (const QJsonValue& v : QJsonDocument::fromJson(json.readAll()).object().value("times").toArray())
        truth->append(v.toDouble());
    // Whole seconds only: the writer takes whole records.
    ecg.resize(qsizetype(std::floor(seconds)) * qsizetype(rate));
    // The list now has exactly the length asked for: 120 s at 500 Hz give 60,000 samples, and a
    // shorter input would have been filled up with zeros.
    EDFWriter writer(folder + "/" + name + ".edf", QList<QString>{"ECG"}, int(rate));
    if (!writer.open())
        return false;
    writer.writeData(QList<QList<float>>{ecg});
    return writer.close();
}

// Answers the open dialog from openAnswer and keeps the folder the page proposed, so a test can
// check where the dialog would have started.
class EcgPrompts : public ViewerPrompts
{
public:
    QString folder;
    QString openFileNameIn(QWidget*, const QString&, const QString& where, const QString&) override
    {
        folder = where;
        return openAnswer;
    }
};

// Every one of the six views painted something besides its background.
bool viewsDrawn(ECGViewer* viewer)
{
    for (BaseDataSequenceWidget* view : viewer->views()) {
        QImage image(view->size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels; without the fill, leftover memory could count as
        // colours.
        image.fill(Qt::transparent);
        view->render(&image);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        // A view that only filled its ground gives one colour, or two where part of the image
        // stayed transparent, so a third shows that something was drawn on it.
        if (colours.size() < 3) {
            qWarning() << view->getTitle() << "is empty";
            return false;
        }
    }
    return true;
}

} // namespace

// The ECG analysis page: its states, the open dialog, the shell's roads to it, and real and synthetic
// records analysed in it.
class TestPageEcg : public QObject
{
    Q_OBJECT

private:
    SigmoraModel* m_model = nullptr;
    MainWindow* m_window = nullptr;
    SigmoraView* m_view = nullptr;
    EcgPrompts* m_prompts = nullptr;
    // Shared by all tests of the run, so a record written by one test is still there for the next.
    QTemporaryDir m_dir;

    // The record's path, or nothing where it could not be written (a full disk, say).
    QString record(const QString& name, int channels = 2)
    {
        const QString path = m_dir.filePath(name);
        // An existing file is returned as it is, whatever channel count is asked for; a record
        // with another layout needs another name.
        if (!QFileInfo::exists(path) && !writeEcg(path, 250, beats(0.5, 0.8, 80), 65, channels)) {
            // A partly written file left here would pass the existence check on the next call and
            // be taken for a good record.
            QFile::remove(path);
            return QString();
        }
        return path;
    }
    PageECG* page(const QString& path) const
    {
        // Null when no tab holds this record or the page has another type, which the tests use as
        // the sign that nothing was opened.
        return qobject_cast<PageECG*>(m_view->pageByType(SG_PAGE_ECG, path));
    }

private slots:
    void initTestCase()
    {
        // The tests compare English texts such as "View ECG", so the language is fixed before any
        // page is made.
        LanguageContext::setLanguage("en-US");
        m_model = new SigmoraModel();
        m_model->load(false);
        m_model->sets()->setShowMaximized(false);
        m_model->sets()->setFramelessWindow(false);
        m_model->sets()->setStartupBehaviorAction(AbstractStudioSettings::Startup_ShowStartPage);
        // The view makes its pages through these factories, so they are registered before the
        // first test opens a record.
        SigmoraView::registerPageType(SG_PAGE_VIEWRECORD, [](const QString& path) { return new PageViewRecord(path); });
        SigmoraView::registerPageType(SG_PAGE_ECG, [](const QString& path) { return new PageECG(path); });
        m_prompts = new EcgPrompts();
        StudioPrompts::setInstance(m_prompts);
    }
    void init()
    {
        m_window = new MainWindow();
        m_view = new SigmoraView();
        m_view->load(m_model, m_window);
    }
    void cleanup()
    {
        delete m_view;
        delete m_window;
        // Objects given to deleteLater wait for an event loop; flushing them here keeps one test's
        // leftovers from being destroyed during the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { StudioPrompts::setInstance(nullptr); }

    void statesOfThePage()
    {
        // The title comes from the path alone: nothing is loaded here, and the viewer exists only
        // after load().
        PageECG fresh(m_dir.filePath("Rec.edf"));
        QCOMPARE(fresh.pageType(), SG_PAGE_ECG);
        QVERIFY(!fresh.isUnique());
        QVERIFY(!fresh.viewer());
        QCOMPARE(fresh.title(), QString("Rec"));

        PageECG empty;
        empty.load();
        QVERIFY(empty.viewer()->isHidden());
        QVERIFY(empty.fileLabel()->text().isEmpty());
        QCOMPARE(empty.title(), QString("View ECG"));

        // A record moved away since the session was saved: only the open row, under the old title.
        PageECG moved(m_dir.filePath("gone/Old.edf"));
        // Attached before load(), so that a title change made while loading would be counted.
        QSignalSpy titles(&moved, &AbstractPage::titleChanged);
        moved.load();
        QVERIFY(moved.viewer()->isHidden());
        QCOMPARE(moved.title(), QString("Old"));
        QCOMPARE(titles.size(), 0);

        const QString path = record("Rec.edf");

        QVERIFY(!path.isEmpty());
        PageECG shown(path);
        QSignalSpy shownTitles(&shown, &AbstractPage::titleChanged);
        shown.load();
        QVERIFY(!shown.viewer()->isHidden());
        QCOMPARE(shown.fileLabel()->text(), QString("Rec.edf"));
        QCOMPARE(shownTitles.size(), 1);
        QCOMPARE(shown.viewer()->viewer()->experiment()->edfPath(), path);
        QCOMPARE(shown.tabId(), TabIdList::tabId(SG_PAGE_ECG, path));
    }

    void openDialogReplacesTheRecord()
    {
        const QString first = record("First.edf");
        QVERIFY(!first.isEmpty());
        const QString second = record("Second.edf");
        QVERIFY(!second.isEmpty());
        PageECG page(first);
        page.load();
        // An empty answer stands for a cancelled dialog: the proposed folder is recorded, but the
        // page keeps its record.
        m_prompts->openAnswer.clear();
        page.openButton()->click();
        QCOMPARE(m_prompts->folder, PageECG::openFolder());
        QVERIFY(m_prompts->folder.endsWith("/Orvanta\\Tarvelle"));
        QVERIFY(QFileInfo(m_prompts->folder).isDir());
        QCOMPARE(page.argument(), first);
        m_prompts->openAnswer = second;
        page.openButton()->click();
        QCOMPARE(page.argument(), second);
        QCOMPARE(page.title(), QString("Second"));
        QCOMPARE(page.tabId(), TabIdList::tabId(SG_PAGE_ECG, second));
        QCOMPARE(page.viewer()->viewer()->experiment()->edfPath(), second);
    }

    void shellRoadsOpenIt()
    {
        QMenu* menu = m_window->buildPopupMenu();
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        // The menu belongs to the caller; its texts were copied out first.
        delete menu;
        QVERIFY(texts.contains("View ECG"));
        PageStart start;
        start.load();
        QCOMPARE(start.gallery()->count(), 3);

        const QString a = record("PageA.edf");

        QVERIFY(!a.isEmpty());
        const QString b = record("PageB.edf");
        QVERIFY(!b.isEmpty());
        QVERIFY(m_view->openRecordECG(a));
        QVERIFY(m_view->openRecordECG(b));
        QVERIFY(page(a) && page(b));
        // Counted with both records open, so opening the first again must find its tab instead of
        // adding one.
        const int tabs = m_view->pages().size();
        QVERIFY(m_view->openRecordECG(a));
        QCOMPARE(m_view->pages().size(), tabs);

        // The record viewer's "ECG" button opens the same page.
        const QString heart = m_dir.filePath("heart.edf");
        writeEcg(heart, 250, beats(0.5, 0.8, 10), 10, 1);
        QVERIFY(m_view->openRecord(heart));
        auto* viewer = qobject_cast<PageViewRecord*>(m_view->pageByType(SG_PAGE_VIEWRECORD, heart));
        QPushButton* ecg = nullptr;
        for (QPushButton* button : viewer->findChildren<QPushButton*>())
            if (button->text() == "ECG")
                ecg = button;
        QVERIFY(ecg);
        ecg->click();
        QVERIFY(page(heart));
    }

    void editsOnThePageReachTheSettingsFile()
    {
        const QString path = record("Edit.edf", 1);
        QVERIFY(!path.isEmpty());
        PageECG ecg(path);
        ecg.load();
        ECGViewer* viewer = ecg.viewer()->viewer();
        Experiment* e = viewer->experiment();
        QVERIFY(e && e->peaks().size() > 3);
        const int peaks = int(e->peaks().size());
        // The first call takes a sample and -1 and removes the fourth peak; the second takes -1
        // and a sample and adds a marker at 7600, which at 250 Hz is 30.4 s.
        viewer->trace()->moveOrAddMarker(Experiment::peakSample(e->peaks()[3], 250), -1);
        viewer->trace()->moveOrAddMarker(-1, 250 * 30 + 100);
        QCoreApplication::processEvents();
        // N peaks have N - 1 intervals between them, and one removal with one addition leaves N
        // unchanged.
        QCOMPARE(viewer->rhythmogram()->getVisualizedRR().size(), peaks - 1);
        if (!pythonAvailable())
            SIGMORA_SKIP_MISSING("no python3: the settings file was not read from outside");
        // Python's own XML parser reads the file, so the check covers what is on disk and not what
        // the page holds in memory. The added marker must appear there in milliseconds, as
        // 30400.0.
        const QString stored = python("import sys, xml.etree.ElementTree as ET\n"
                                      "node = ET.parse(sys.argv[1]).getroot().find('.//RRData')\n"
                                      "print(len(node.text.split()), 30400.0 in [float(v) for v in node.text.split()])\n",
                                      {path + ".settings"});
        QCOMPARE(stored, QString("%1 True").arg(peaks));
    }

    void realAndSyntheticRecords()
    {
        QStringList paths;
        const QString fixtures = sigmoratest::fixturesDir();
        if (!fixtures.isEmpty()) {
            const QString ptb = m_dir.filePath("ptb_s0010_re.edf");
            // The page keeps its settings file beside the record, so it works on a copy and the
            // fixtures folder stays unchanged.
            QFile::copy(fixtures + "/records/ptb_s0010_re.edf", ptb);
            paths << ptb;
        } else {
            // Only a note: the test can go on with the synthetic record, and it is skipped further
            // down if there is none either.
            SIGMORA_NOTE_MISSING(sigmoratest::missingFixturesLine());
        }
        QList<double> truth;
        if (!pythonAvailable())
            SIGMORA_NOTE_MISSING("no python3: no synthetic record");
        else if (writeSynthetic(m_dir.path(), "synthetic", 500, 120, &truth))
            paths << m_dir.filePath("synthetic.edf");
        if (paths.isEmpty())
            SIGMORA_SKIP_MISSING("neither the fixtures nor python3: no record to analyse");
        for (const QString& path : paths) {
            PageECG ecg(path);
            ecg.resize(1400, 1000);
            ecg.load();
            ecg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&ecg));
            ECGViewer* viewer = ecg.viewer()->viewer();
            Experiment* e = viewer->experiment();
            QVERIFY2(e && e->peaks().size() > 5, qPrintable(path));
            if (path.endsWith("synthetic.edf")) {
                // Nearly every true beat found, within 20 ms.
                int found = 0;
                for (double t : truth)
                    for (double p : e->peaks())
                        found += std::fabs(p - t) <= 20;
                // Up to three beats may be missed: with 144 true beats, 141 matches are enough.
                QVERIFY2(found >= int(truth.size()) - 3, qPrintable(QString("%1 of %2").arg(found).arg(truth.size())));
            }
            // The index table shows the experiment's own numbers.
            QTableWidget* table = viewer->statTable()->table();
            // Checked before the loop, which reads a table item for each of the experiment's
            // indices and would meet null items in a shorter table.
            QCOMPARE(table->rowCount(), e->results().stats.size());
            for (int r = 0; r < e->results().stats.size(); ++r) {
                QCOMPARE(table->item(r, 0)->text(), e->results().stats[r].name);
                QCOMPARE(table->item(r, 1)->text(), e->results().stats[r].textValue(1));
            }
            QVERIFY2(viewsDrawn(viewer), qPrintable(path));
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included below it for
// its meta-object code to be compiled.
SIGMORA_SHELL_TEST_MAIN(TestPageEcg)
#include "tst_pageecg.moc"
