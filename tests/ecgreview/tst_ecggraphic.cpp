/*
 * Edits R-peaks on an ECG trace by direct calls, clicks, menu items and the wheel, checks the peak
 * list, selection, signals and settings file that result, and prints the signal to PDF. A test
 * typically writes a synthetic record into one temporary folder, loads it into an Experiment,
 * hands that to an ECGGraphic and fills its markers. Edits name peaks by sample while the list
 * holds milliseconds, so at 250 Hz one sample is 4 ms. Dialogs, the desktop opener and the menu
 * runner are replaced before the first test, and what they collect carries over between tests.
 */
#include "ecg/experiment.h"
#include "ecgreview/ecggraphic.h"
#include "ecgreview/ecgreviewpaths.h"
#include "ecgreviewtestutil.h"
#include "filesizelimit.h"
#include "pipelineui/viewtestmain.h"
#include "plots/generaldatagraphic.h"
#include "settingsgolden.h"
#include "skips.h"
#include "testfolders.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace ecgreviewtest;

// The ECG trace's peak edits, by mouse, menu and wheel, and its signal PDF.
class TestEcgGraphic : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is shared by its tests, so records stay here under
    // their names from one test to the next.
    QTemporaryDir m_dir;
    // Installed for the whole run: a test sets saveAnswer before it prints and clears the kept
    // warnings before it counts them.
    Prompts* m_prompts = nullptr;
    Opened m_opened;
    // Context menus asked for since the last reset; the replaced runMenu counts here instead of
    // showing one.
    int m_menus = 0;

    // A record at `rate` with its peaks replaced by `positions` (milliseconds).
    std::unique_ptr<Experiment> experiment(const QString& name, double rate, const QList<double>& positions)
    {
        const QString path = m_dir.filePath(name);
        // A record already written under this name is reused whatever rate is asked for, so one
        // name must stand for one rate. A failed write is removed, or the next call would take the
        // partial file for a finished record.
        if (!QFileInfo::exists(path) && !writeEcg(path, rate, beats(0.5, 0.8, 12), 10)) {
            QFile::remove(path);
            return nullptr;
        }
        auto e = std::make_unique<Experiment>(path, true);
        // Loading comes first, so that the given positions replace whatever peaks it produced.
        e->reload();
        e->setPeaks(positions);
        return e;
    }

    // The RR data of the record's settings file, as Python's XML parser reads it.
    QString storedPeaks(const QString& record)
    {
        // Only a non-zero exit fills the error. An empty result without one can mean an empty list
        // or a program that did not start or finish in time.
        QString error;
        // Splitting on white space and joining with commas makes the result independent of line
        // layout: "2000\n2500\n" becomes "2000,2500".
        const QString out = python("import sys, xml.etree.ElementTree as ET\n"
                                   "root = ET.parse(sys.argv[1]).getroot()\n"
                                   "node = root.find('.//RRData')\n"
                                   "print(','.join((node.text or '').split()))\n",
                                   {record + ".settings"}, &error);
        if (!error.isEmpty())
            qWarning() << error;
        return out;
    }

private slots:
    void initTestCase()
    {
        documents();
        m_prompts = new Prompts();
        StudioPrompts::setInstance(m_prompts);
        m_opened.install();
        // A real menu would wait for somebody to choose; counting the request lets the test go on.
        ECGGraphic::runMenu = [this](QMenu*) { ++m_menus; };
    }
    void cleanupTestCase()
    {
        // The opener captures a pointer to m_opened, so it is taken back before this object is
        // destroyed.
        m_opened.uninstall();
        StudioPrompts::setInstance(nullptr);
    }

    // Covers the three forms of moveOrAddMarker(from, to), both in samples: -1 as `from` adds, -1
    // as `to` removes, and two samples move.
    void editsReachTheSettingsFile()
    {
        auto e = experiment("edits.edf", 250, {1000, 2000, 3000});
        QVERIFY(e);
        // Declared after the experiment, so it is destroyed first and does not outlive the data it
        // points to.
        ECGGraphic trace;
        trace.setData(e.get());
        trace.refillMarkers();
        QSignalSpy changed(&trace, &ECGGraphic::changed);

        trace.moveOrAddMarker(-1, 625); // 2500 ms
        QCOMPARE(e->peaks(), QList<double>({1000, 2000, 2500, 3000}));
        // The new peak becomes the selected one: 2500 ms is third in the list, index 2.
        QCOMPARE(trace.graph()->selectedMarkerIndex(), 2);
        trace.refillMarkers();
        // Sample 500 is 2000 ms, already in the list at index 1, so the list stays as it is and
        // the selection goes there.
        trace.moveOrAddMarker(-1, 500); // onto an existing peak: no second one
        QCOMPARE(e->peaks(), QList<double>({1000, 2000, 2500, 3000}));
        QCOMPARE(trace.graph()->selectedMarkerIndex(), 1);
        trace.moveOrAddMarker(750, 800); // 3000 ms to 3200 ms
        QCOMPARE(e->peaks(), QList<double>({1000, 2000, 2500, 3200}));
        trace.moveOrAddMarker(250, -1);
        QCOMPARE(e->peaks(), QList<double>({2000, 2500, 3200}));
        // One signal for each of the four edits, including the one that left the list unchanged.
        QCOMPARE(changed.size(), 4);
        // The intervals follow at the next recalculation; the file holds the list at once.
        e->recalc(TarvelleCommon::MS);
        QCOMPARE(e->results().rrIntervals, QList<int>({500, 700}));
        if (!pythonAvailable())
            SIGMORA_SKIP_MISSING("no python3: the settings file was not read from outside");
        QCOMPARE(storedPeaks(e->edfPath()), QString("2000,2500,3200"));
    }

    // The settings file of a record whose peaks were placed, moved and removed on the trace, closed, reopened and
    // edited again: byte for byte as the studio has always written it, and unchanged by closing.
    void editedSettingsFileBytes()
    {
        const QString golden = SIGMORA_TEST_DATA_DIR + "/ecgreview/";
        const QString path = m_dir.filePath("golden.edf");
        QVERIFY(writeEcg(path, 250, beats(0.5, 0.8, 12), 10));
        const QString file = path + ".settings";
        // Compares the file as it is on disk at that moment, so it can be called both while the
        // experiment is open and after it is closed.
        auto matches = [&file, &golden](const char* name) {
            return SettingsGolden::matchesGolden(SettingsGolden::readAll(file), golden + name);
        };
        {
            Experiment e(path, true);
            ECGGraphic trace;
            trace.setData(&e);
            // Added out of time order: at 4 ms a sample these are 1000, 4004, 1332, 9996 and 5000
            // ms.
            for (qint64 sample : {250, 1001, 333, 2499, 1250})
                trace.moveOrAddMarker(-1, sample);
            trace.moveOrAddMarker(333, 340); // 1332 ms to 1360 ms
            trace.moveOrAddMarker(1001, -1);
            // Sample 5 (20 ms) has no peak, so this must leave the list of 1000, 1360, 5000 and
            // 9996 ms alone.
            trace.moveOrAddMarker(5, -1); // nothing there
            QVERIFY(matches("edited.settings"));
        }
        QVERIFY(matches("edited.settings"));

        // Stored by hand out of order, with a time twice and fractions of a millisecond: the first edit sorts them.
        QString xml = QString::fromUtf8(SettingsGolden::readAll(file));
        // The last time is 0.002 ms short of 24 hours, far beyond the 10 s record, and rounds to
        // sample 21600000.
        xml.replace(QRegularExpression("<RRData>[^<]*</RRData>"),
                    "<RRData>2999.8\n1000.4\n2000.6\n2000.6\n86399999.998</RRData>");
        QFile hand(file);
        QVERIFY(hand.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hand.write(xml.toUtf8());
        hand.close();
        {
            Experiment e(path, true);
            e.reload();
            // Adds a second segment before the edit, so the golden files cover a record with more
            // than one.
            QCOMPARE(e.addNextSegment(), 2);
            ECGGraphic trace;
            trace.setData(&e);
            // Removes nothing, yet still rewrites the list, which is what puts the hand-written
            // times in order.
            trace.moveOrAddMarker(5, -1);
            QVERIFY(matches("edited-sorted.settings"));
            // The samples the fractional times round to: 1000.4 ms is 250.1, 2000.6 is 500.15 and
            // 2999.8 is 749.95. Removing them all leaves the list empty.
            for (qint64 sample : {250, 500, 750, 21600000})
                trace.moveOrAddMarker(sample, -1);
            QVERIFY(matches("edited-emptied.settings"));
        }
        QVERIFY(matches("edited-emptied.settings"));
    }

    // A delete selects the peak that followed the deleted one, whatever was selected before.
    void selectionAfterADelete()
    {
        auto e = experiment("select.edf", 250, {1000, 2000, 3000});
        QVERIFY(e);
        ECGGraphic trace;
        trace.setData(e.get());
        trace.refillMarkers();
        trace.graph()->selectMarkerByIndex(2);
        trace.moveOrAddMarker(250, -1);
        // With 1000 ms gone, 2000 ms is first in the list, so index 2 gives way to index 0.
        QCOMPARE(trace.graph()->selectedMarkerIndex(), 0);
        trace.refillMarkers();
        trace.graph()->selectMarkerByIndex(1);
        trace.moveOrAddMarker(750, -1); // the last one: nothing after it
        // Index 1 stays selected although one peak is left in the list; this is checked before the
        // markers are refilled.
        QCOMPARE(trace.graph()->selectedMarkerIndex(), 1);
    }

    // Real clicks on a shown window: Alt adds a peak under the pointer and Control removes the one
    // there. The window must be exposed and sized before sample positions are turned into pixels.
    void clicksWithAltAndControl()
    {
        auto e = experiment("clicks.edf", 250, {1000, 3000});
        QVERIFY(e);
        ECGGraphic trace;
        trace.resize(800, 300);
        trace.show();
        QVERIFY(QTest::qWaitForWindowExposed(&trace));
        trace.setData(e.get());
        trace.refillMarkers();
        GeneralDataGraphic* graph = trace.graph();
        QSignalSpy changed(&trace, &ECGGraphic::changed);

        // Far from any marker, Control removes nothing but still rewrites the list.
        const int empty = graph->sampleToPaintedX(500);
        QTest::mouseClick(graph, Qt::LeftButton, Qt::ControlModifier, QPoint(empty, 50));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(e->peaks(), QList<double>({1000, 3000}));

        QTest::mouseClick(graph, Qt::LeftButton, Qt::AltModifier, QPoint(empty, 50));
        // A pixel is a whole number and may not map back to sample 500 exactly, so the expected
        // time comes from the sample under the clicked pixel; sample 500 itself would give 2000
        // ms.
        const long long clicked = graph->pixelXtoSample(empty);
        QCOMPARE(e->peaks().size(), 3);
        QCOMPARE(e->peaks()[1], double(std::llround(clicked * 1000.0 / 250)));
        trace.refillMarkers();

        QTest::mouseClick(graph, Qt::LeftButton, Qt::ControlModifier, QPoint(graph->sampleToPaintedX(750), 50));
        QCOMPARE(e->peaks().size(), 2);
        QVERIFY(!e->peaks().contains(3000));
        // Other modifiers do nothing.
        QTest::mouseClick(graph, Qt::LeftButton, Qt::ShiftModifier, QPoint(empty, 50));
        // Two Control clicks and one Alt click make three; the Shift click adds none.
        QCOMPARE(changed.size(), 3);
    }

    // Peaks are matched by rounded sample, not by exact time, so a time that falls between samples
    // can still be removed or moved.
    void peaksAtFractionalMillisecondsCanBeEdited()
    {
        auto e = experiment("fraction.edf", 250, {1000.4, 2000.6, 2999.8});
        QVERIFY(e);
        ECGGraphic trace;
        trace.setData(e.get());
        trace.refillMarkers();
        QCOMPARE(trace.graph()->markers().keys(), QList<int>({250, 500, 750}));
        trace.moveOrAddMarker(250, -1);
        QCOMPARE(e->peaks(), QList<double>({2000.6, 2999.8}));
        trace.moveOrAddMarker(Experiment::peakSample(2000.6, 250), 600);
        // The moved peak lands on a whole sample, 600 * 4 = 2400 ms, while the untouched one keeps
        // its fraction.
        QCOMPARE(e->peaks(), QList<double>({2400, 2999.8}));
        trace.moveOrAddMarker(750, -1);
        QCOMPARE(e->peaks(), QList<double>({2400}));
    }

    // A menu step is cut down to whole samples but is at least one. At 250 Hz, 10 ms is 2.5
    // samples and steps 2, while 1 ms is 0.25 and steps 1.
    void menuSteps_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("peak");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QList<double>>("after");
        // A second peak far away keeps the list from running empty.
        QTest::newRow("250 Hz, left 10 ms from sample 1 deletes") << 250.0 << 4.0 << "Left for 10ms" << QList<double>{8000};
        // From sample 1 a step of 2 gives -1, which moveOrAddMarker reads as a delete; from sample
        // 2 it gives 0, a valid place.
        QTest::newRow("250 Hz, left 10 ms from sample 2 to 0") << 250.0 << 8.0 << "Left for 10ms" << QList<double>{0, 8000};
        QTest::newRow("250 Hz, right 1 ms is one sample") << 250.0 << 4000.0 << "Right 1ms" << QList<double>{4004, 8000};
        QTest::newRow("250 Hz, right 5 ms truncates to one sample")
            << 250.0 << 4000.0 << "Right 5ms" << QList<double>{4004, 8000};
        // At 2000 Hz the peak goes from sample 4000 to 4002, which is 2001 ms.
        QTest::newRow("2000 Hz, right 1 ms is two samples") << 2000.0 << 2000.0 << "Right 1ms" << QList<double>{2001, 8000};
        QTest::newRow("delete") << 250.0 << 4000.0 << "Remove this R-peak" << QList<double>{8000};
    }
    void menuSteps()
    {
        QFETCH(double, rate);
        QFETCH(double, peak);
        QFETCH(QString, item);
        QFETCH(QList<double>, after);
        // The rate is part of the name, so rows of one rate share a record and 250 Hz and 2000 Hz
        // do not mix; the peaks are set anew for each row.
        auto e = experiment(QString("menu%1.edf").arg(int(rate)), rate, {peak, 8000});
        QVERIFY(e);
        ECGGraphic trace;
        trace.resize(800, 300);
        trace.setData(e.get());
        trace.refillMarkers();
        const qint64 sample = Experiment::peakSample(peak, float(rate));
        // Scrolls to the whole second at or before the peak, so that its pixel lies within the
        // view: 4000 ms starts the view at 4 s.
        trace.graph()->setOffsetSeconds(float(std::floor(peak / 1000.0)));
        GraphicMenu menu(QPoint(trace.graph()->sampleToPaintedX(sample), 20), e->getProvider(), trace.graph(), &trace);
        QAction* action = menu.findAction(item);
        QVERIFY2(action, qPrintable(item));
        action->trigger();
        QCOMPARE(e->peaks(), after);
    }

    // The menu's items depend on whether a peak lies under the point. The tactile item remembers
    // that peak, and the next right-click places it instead of opening a menu.
    void menuOfAnEmptySpotAndTheTactileMove()
    {
        auto e = experiment("tactile.edf", 250, {1000});
        QVERIFY(e);
        ECGGraphic trace;
        trace.resize(800, 300);
        trace.setData(e.get());
        trace.refillMarkers();
        GeneralDataGraphic* graph = trace.graph();
        {
            GraphicMenu menu(QPoint(graph->sampleToPaintedX(500), 20), e->getProvider(), graph, &trace);
            QVERIFY(!menu.findAction("Remove this R-peak"));
            QVERIFY(menu.findAction("Add new R-peak"));
            QVERIFY(!menu.findAction("or left click + ALT on your keyboard")->isEnabled());
            QVERIFY(menu.findAction("Signal magnitudes")); // two channels
            // The sample is read back from the pixel, as the menu is given a point and not a
            // sample.
            QVERIFY(menu.findAction("Count number: " + QString::number(graph->pixelXtoSample(graph->sampleToPaintedX(500)))));
        }
        GraphicMenu menu(QPoint(graph->sampleToPaintedX(250), 20), e->getProvider(), graph, &trace);
        menu.findAction("Tactile (right-click on the graph again)")->trigger();
        QCOMPARE(trace.pendingMove(), 250);
        // The counter is shared by the tests, so it starts from zero here.
        m_menus = 0;
        // Emitting the signal takes the place of a right-click, so the widget need not be shown.
        emit graph->customContextMenuRequested(QPoint(graph->sampleToPaintedX(400), 20));
        QCOMPARE(m_menus, 0);
        QCOMPARE(trace.pendingMove(), -1);
        QCOMPARE(e->peaks().size(), 1);
        // Still one peak, so it was moved and not copied; at 4 ms a sample, sample 400 would be
        // 1600 ms.
        QCOMPARE(e->peaks().first(), double(graph->pixelXtoSample(graph->sampleToPaintedX(400)) * 4));
        // With no move pending, the same request asks for a menu again.
        emit graph->customContextMenuRequested(QPoint(graph->sampleToPaintedX(400), 20));
        QCOMPARE(m_menus, 1);
    }

    // The trace does not change its scales itself here: it asks by signal, in wheel notches of 120
    // units.
    void wheelAsksForScales()
    {
        auto e = experiment("wheel.edf", 250, {1000});
        QVERIFY(e);
        ECGGraphic trace;
        trace.setData(e.get());
        QSignalSpy x(&trace, &ECGGraphic::updateXscale);
        QSignalSpy y(&trace, &ECGGraphic::updateYscale);
        auto wheel = [&trace](QPoint delta, Qt::KeyboardModifiers modifiers) {
            QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), delta, Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(trace.graph(), &event);
        };
        wheel(QPoint(0, 120), Qt::ControlModifier);
        // Qt can report a wheel turned with Alt on the horizontal axis, so the delta is given
        // there; -240 is two notches back.
        wheel(QPoint(-240, 0), Qt::AltModifier);
        // Both modifiers together ask for neither scale, so each count below stays at one.
        wheel(QPoint(0, 120), Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(x.size(), 1);
        QCOMPARE(x.first().first().toDouble(), 1.0);
        QCOMPARE(y.size(), 1);
        QCOMPARE(y.first().first().toDouble(), -2.0);
    }

    void signalPdfNeverOverTheRecord()
    {
        // The suffix replaces the record's extension in either case. A dot in a folder name is no
        // extension, so "/data.v2/rec" is merely added to.
        QCOMPARE(EcgReviewPaths::beside("/data/rec.edf", "-signal.pdf"), QString("/data/rec-signal.pdf"));
        QCOMPARE(EcgReviewPaths::beside("/data/REC.EDF", "-signal.pdf"), QString("/data/REC-signal.pdf"));
        QCOMPARE(EcgReviewPaths::beside("/data/rec.bdf", ".pdf"), QString("/data/rec.pdf"));
        QCOMPARE(EcgReviewPaths::beside("/data.v2/rec", ".pdf"), QString("/data.v2/rec.pdf"));

        const QString record = m_dir.filePath("SIGNAL.EDF");
        QVERIFY(writeEcg(record, 250, beats(0.5, 0.8, 40), 32));
        auto e = std::make_unique<Experiment>(record, true);
        e->reload();
        ECGGraphic trace;
        trace.setData(e.get());
        trace.refillMarkers();
        // The record's bytes before any print, compared again once both attempts at its name are
        // over.
        const QByteArray before = [&record] {
            QFile f(record);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        m_prompts->warnings.clear();
        m_opened.files.clear();
        // Answers with the record's own name; ".pdf" is appended, so the print goes to
        // SIGNAL.EDF.pdf.
        m_prompts->saveAnswer = {record, "*.pdf"};
        trace.printToPDF(record);
        // a record outside the studio's folders has its exports proposed in the documents folder
        QCOMPARE(m_prompts->lastProposed, documents() + "SIGNAL-signal.pdf");
        // The proposal is taken as a name and gets its suffix; the record itself is refused.
        QCOMPARE(m_prompts->warnings.size(), 0);
        QVERIFY(QFileInfo::exists(record + ".pdf"));
        QFile::remove(record + ".pdf");
        m_opened.files.clear();

        // A name already ending in ".pdf" gets no suffix, so here the target is the very file
        // passed as the source, which brings a warning and opens nothing.
        const QString own = m_dir.filePath("own.pdf");
        QFile::copy(record, own);
        m_prompts->saveAnswer = {own, "*.pdf"};
        trace.printToPDF(own);
        QCOMPARE(m_prompts->warnings.size(), 1);
        QVERIFY(m_opened.files.isEmpty());
        QFile check(record);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), before);

        const QString pdf = m_dir.filePath("signal");
        m_prompts->saveAnswer = {pdf, "*.pdf"};
        trace.printToPDF(record);
        // The opened file must be the one with the suffix added, not the name as answered.
        QCOMPARE(m_opened.files, QStringList{pdf + ".pdf"});
        int code = 0;
        const QString info = tool("pdfinfo", {pdf + ".pdf"}, &code);
        if (code != 0)
            SIGMORA_SKIP_MISSING("no pdfinfo: the PDF was not read from outside");
        // A4 landscape in points: 297 mm * 72 / 25.4 = 841.89 and 210 mm gives 595.276. The second
        // form allows for a rounded printout.
        QVERIFY2(info.contains("841.89 x 595.276") || info.contains("842 x 595"), qPrintable(info));
        // 32 s at 50 mm/s on landscape A4 pages.
        const int pages = info.section("Pages:", 1).trimmed().section('\n', 0, 0).toInt();
        // 32 s at 50 mm/s is 1600 mm of trace, more than five times the width of a page.
        QVERIFY2(pages >= 2, qPrintable(info));
        tool("pdftoppm", {"-r", "30", "-png", "-f", "1", "-l", "1", pdf + ".pdf", m_dir.filePath("page")}, &code);
        QImage page(m_dir.filePath("page-1.png"));
        // pdftoppm pads the page number to the width of the page count, so ten pages or more give
        // "page-01".
        if (page.isNull())
            page = QImage(m_dir.filePath("page-01.png"));
        QVERIFY(!page.isNull());
        // A blank page would count none; the trace and its text must leave more than 100 dark
        // pixels even at 30 dpi.
        int dark = 0;
        for (int yy = 0; yy < page.height(); ++yy)
            for (int xx = 0; xx < page.width(); ++xx)
                dark += qGray(page.pixel(xx, yy)) < 200;
        QVERIFY(dark > 100);
    }

    // A disk that takes no more leaves the PDF written before whole, the name not written before free, and says
    // why in the system's words; nothing is said to be saved or opened.
    void signalPdfOnAFullDisk()
    {
        const QString record = m_dir.filePath("full.edf");
        QVERIFY(writeEcg(record, 250, beats(0.5, 0.8, 40), 32));
        auto e = std::make_unique<Experiment>(record, true);
        e->reload();
        ECGGraphic trace;
        trace.setData(e.get());
        const QString earlier = m_dir.filePath("full-signal.pdf");
        m_prompts->saveAnswer = {earlier, "*.pdf"};
        trace.printToPDF(record);
        const QByteArray before = bytesOf(earlier);
        // Over twice the limit set below, so printing the same signal again is sure to run into
        // it.
        QVERIFY(before.size() > 8192);
        m_prompts->warnings.clear();
        m_opened.files.clear();
        const QString fresh = m_dir.filePath("fresh.pdf");
        {
            // Held for the two prints alone: the first aims at the existing PDF, the second at a
            // name not yet used.
            sigmoratest::FileSizeLimit full(4096);
            trace.printToPDF(record);
            m_prompts->saveAnswer = {fresh, "*.pdf"};
            trace.printToPDF(record);
        }
        QCOMPARE(bytesOf(earlier), before);
        QVERIFY(!QFileInfo::exists(fresh));
        // EFBIG is the system's error for a file grown past its size limit, worded in the current
        // locale as the warning should be.
        const QString reason = QString::fromLocal8Bit(strerror(EFBIG));
        QCOMPARE(m_prompts->warnings.size(), 2);
        for (const QString& warning : std::as_const(m_prompts->warnings))
            QVERIFY2(warning.endsWith(": " + reason), qPrintable(warning));
        QVERIFY(m_opened.files.isEmpty());
        // nothing half-made beside them either
        QCOMPARE(QDir(m_dir.path()).entryList({"*full-signal.pdf*", "*fresh.pdf*"}, QDir::Files | QDir::Hidden),
                 QStringList{"full-signal.pdf"});
        int code = 0;
        tool("pdfinfo", {earlier}, &code);
        // -1 means the tool did not run to its end, which says nothing about the PDF; any other
        // code comes from pdfinfo itself and must be 0.
        if (code == -1)
            SIGMORA_SKIP_MISSING("no pdfinfo: the earlier PDF was not read from outside");
        QCOMPARE(code, 0);
    }
};

SIGMORA_VIEW_TEST_MAIN(TestEcgGraphic)
#include "tst_ecggraphic.moc"
