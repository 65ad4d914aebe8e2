#include "core/languagecontext.h"
#include "ecg/experiment.h"
#include "ecgreview/deviationchart.h"
#include "ecgreview/ecggraphic.h"
#include "ecgreview/ecgviewer.h"
#include "ecgreview/poincareplot.h"
#include "ecgreview/pulserangestatsviewer.h"
#include "ecgreview/rhythmogrammwidget.h"
#include "ecgreview/rrstattable.h"
#include "ecgreviewtestutil.h"
#include "filesizelimit.h"
#include "fixtures.h"
#include "leadsrecord.h"
#include "pipelineui/viewtestmain.h"
#include "plots/generaldatagraphic.h"
#include "skips.h"
#include "studio/abstractgridstudiosettings.h"
#include "settings/ui/basepropertyview.h"
#include "settings/ui/propertylistcontrol.h"
#include "widgets/menubutton.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace ecgreviewtest;

// The single-experiment viewer: scales, unit, window start and settings, the recalculation after an edit, and
// the report PDF and TDF exports.
class TestEcgViewer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Prompts* m_prompts = nullptr;
    Opened m_opened;

    std::unique_ptr<Experiment> experiment(const QString& name, int channels = 2, int beatCount = 40)
    {
        const QString path = m_dir.filePath(name);
        if (!QFileInfo::exists(path)
            && !writeEcg(path, 250, beats(0.5, 0.8, beatCount), 0.8 * beatCount + 1, channels)) {
            QFile::remove(path);
            return nullptr;
        }
        auto e = std::make_unique<Experiment>(path, true);
        e->reload();
        e->recalc(TarvelleCommon::BPM);
        return e;
    }

    void wheel(ECGViewer& viewer, QPoint delta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), delta, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewer.trace()->graph(), &event);
    }

private slots:
    void initTestCase()
    {
        documents();
        m_prompts = new Prompts();
        StudioPrompts::setInstance(m_prompts);
        m_opened.install();
    }
    void cleanupTestCase()
    {
        m_opened.uninstall();
        StudioPrompts::setInstance(nullptr);
    }

    void defaultsWithoutSettings()
    {
        Experiment::DATA_DIMENSION = TarvelleCommon::MS;
        ECGViewer viewer;
        QCOMPARE(viewer.dimension(), TarvelleCommon::BPM);
        QCOMPARE(Experiment::DATA_DIMENSION, TarvelleCommon::BPM);
        QCOMPARE(viewer.xScaleField()->value(), 50);
        QCOMPARE(viewer.yScaleField()->value(), 50);
        QVERIFY(viewer.topRowInset());
        QVERIFY(!viewer.processingButton()->isEnabled());
        QVERIFY(viewer.headerLabel()->text().isEmpty());
        QCOMPARE(viewer.views().size(), 6);
        QCOMPARE(viewer.poincare()->dimension(), TarvelleCommon::BPM);
        QCOMPARE(viewer.unitBox()->currentText(), QString("bpm"));
        QCOMPARE(ECGViewer::proport(100, {1, 1, 2}), QList<int>({25, 25, 50}));
        // Without an experiment the exports do nothing.
        const int saves = m_prompts->saves;
        viewer.exportReportPDF();
        viewer.exportTDF();
        QCOMPARE(m_prompts->saves, saves);
    }

    void windowStartFollowsTheIntervals()
    {
        auto e = experiment("start.edf");
        QVERIFY(e);
        ECGViewer viewer;
        viewer.setExperiment(e.get());
        viewer.recalc();
        QVERIFY(e->results().rrValid.size() <= 300);
        QCOMPARE(viewer.startField()->maximum(), 1);

        QList<double> many;
        for (int i = 0; i <= 1000; ++i)
            many.append(500 + 800.0 * i + (i % 3) * 10);
        e->setPeaks(many);
        viewer.recalc();
        QCOMPARE(e->results().rrValid.size(), 1000);
        QCOMPARE(viewer.startField()->maximum(), 701);
        viewer.startField()->setValue(5);
        QCOMPARE(e->getSegmentOffset(), 4);
        viewer.setExperiment(nullptr);
        QCOMPARE(viewer.startField()->value(), 1);
        viewer.setExperiment(e.get());
        QCOMPARE(viewer.startField()->value(), 5);
        viewer.setExperiment(nullptr);
    }

    void scalesUnitAndPoincareRangeLiveInTheSettings()
    {
        AbstractGridStudioSettings settings(m_dir.filePath("Settings.xml"));
        settings.setECGyUVPerMM(1);
        settings.setPoincareAutoscale(false);
        ECGViewer viewer;
        viewer.setSettings(&settings);
        QCOMPARE(viewer.yScaleField()->value(), 1);
        QCOMPARE(viewer.xScaleField()->value(), 50);
        QVERIFY(!viewer.poincare()->autoScaleOn());
        QCOMPARE(viewer.poincare()->maxBpm(), 600.0);

        // Alt and a forward step ask for 0 uV/mm: ignored.
        wheel(viewer, QPoint(0, 120), Qt::AltModifier);
        QCOMPARE(viewer.yScaleField()->value(), 1);
        wheel(viewer, QPoint(0, -120), Qt::AltModifier);
        QCOMPARE(viewer.yScaleField()->value(), 2);
        QCOMPARE(settings.getECGyUVPerMM(), 2);
        // Control and a forward step lower the horizontal scale by 10 mm/s.
        wheel(viewer, QPoint(0, 120), Qt::ControlModifier);
        QCOMPARE(viewer.xScaleField()->value(), 40);
        QCOMPARE(settings.getECGxMMPerSecond(), 40);
        settings.setECGxMMPerSecond(120);
        QCOMPARE(viewer.xScaleField()->value(), 120);

        viewer.unitBox()->setCurrentIndex(1);
        QCOMPARE(settings.getDimensionRR(), TarvelleCommon::MS);
        QCOMPARE(viewer.poincare()->dimension(), TarvelleCommon::MS);
        settings.setDimensionRR(TarvelleCommon::BPM);
        QCOMPARE(viewer.dimension(), TarvelleCommon::BPM);

        viewer.poincare()->setBpmMinMax(45, 195);
        QCOMPARE(settings.getPoincareMinBpm(), 40.0);
        QCOMPARE(settings.getPoincareMaxBpm(), 200.0);
        settings.setPoincareMaxBpm(300);
        QCOMPARE(viewer.poincare()->maxBpm(), 300.0);
        viewer.poincare()->setAutoScaleOn(true);
        QVERIFY(settings.getPoincareAutoscale());
    }

    // A twelve-lead record gives every lead room for its name and trace, and the viewer, once shown, lets the
    // trace have it rather than the third of its height the leads shared.
    void twelveLeadsHaveRoomToBeRead()
    {
        auto twelve = experiment("twelve.edf", 12);
        QVERIFY(twelve);
        ECGViewer viewer;
        viewer.setExperiment(twelve.get());
        GeneralDataGraphic* graph = viewer.trace()->graph();
        const int lead = 2 * graph->fontMetrics().height();
        QVERIFY2(graph->minimumHeight() >= 12 * lead, qPrintable(QString::number(graph->minimumHeight())));
        viewer.resize(1600, 1000);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QTRY_VERIFY(graph->height() >= 12 * lead);
        QVERIFY(viewer.rhythmogram()->height() > 0);

        auto one = experiment("one-lead.edf", 1);
        QVERIFY(one);
        viewer.setExperiment(one.get());
        QCOMPARE(graph->minimumHeight(), 160);
    }

    // On a page of 800 px or less the index table shows heart rate to pNN10 whole, the charts beside it share its
    // height, and the many leads of the record scroll in the trace instead: the table showed three rows in 70 px
    // and the charts were about 50 px high. The page's least height is the same for every record: the twelve
    // written leads' noise note stood in a line of its own under the trace and raised it by its lines, which put
    // the window 14 px past a 1920x1080 screen at 2x.
    void lowPageKeepsTheIndicesReadable_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("noted");
        QTest::newRow("fifteen leads") << "fifteen.edf" << false;
        QTest::newRow("twelve written leads with a noise note") << "leads12.bdf" << true;
        QTest::newRow("twelve leads of PTB") << "ptb_s0010_re.edf" << false;
    }
    void lowPageKeepsTheIndicesReadable()
    {
        QFETCH(QString, record);
        QFETCH(bool, noted);
        std::unique_ptr<Experiment> e;
        if (record == "fifteen.edf") {
            e = experiment(record, 15);
        } else {
            const QString path = m_dir.filePath(record);
            if (record.startsWith("ptb")) {
                SIGMORA_SKIP_WITHOUT_FIXTURES();
                QVERIFY(QFile::copy(sigmoratest::fixturesDir() + "/records/" + record, path));
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            } else {
                QVERIFY(sigmoratest::writeLeadsRecord(path, 12));
            }
            e = std::make_unique<Experiment>(path, true);
            e->reload();
            e->recalc(TarvelleCommon::BPM);
        }
        QVERIFY(e && e->peaks().size() > 5);
        ECGViewer viewer;
        viewer.setExperiment(e.get());
        QCOMPARE(!viewer.noiseLabel()->isHidden(), noted);
        // As low as a viewer with no record, at the page's width: a word-wrapped line beside the splitter would
        // also grow as the page narrows.
        ECGViewer empty;
        auto least = [](const ECGViewer& v) {
            const int hint = v.minimumSizeHint().height();
            return v.layout()->hasHeightForWidth() ? std::max(hint, v.layout()->minimumHeightForWidth(960)) : hint;
        };
        QCOMPARE(least(viewer), least(empty));

        viewer.resize(1280, 620);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QTableWidget* table = viewer.statTable()->table();
        const int leading = 7; // heart rate to pNN10
        QVERIFY(table->rowCount() > leading);
        const QTableWidgetItem* last = table->item(leading - 1, 0);
        QTRY_VERIFY2(table->visualItemRect(last).bottom() < table->viewport()->height(),
                     qPrintable(QString("%1 of %2").arg(table->visualItemRect(last).bottom()).arg(table->viewport()->height())));
        QCOMPARE(last->text(), QString("pNN10"));
        QCOMPARE(viewer.histogram()->height(), viewer.statTable()->height());
        QCOMPARE(viewer.poincare()->height(), viewer.statTable()->height());
        QVERIFY(viewer.trace()->graph()->height() > viewer.trace()->height());
        // The note is read whole above the leads, which scroll under it.
        if (noted) {
            QLabel* note = viewer.noiseLabel();
            const QRect shown(note->mapTo(viewer.trace(), QPoint(0, 0)), note->size());
            QVERIFY2(viewer.trace()->rect().contains(shown), qPrintable(QString("%1 px high from %2 in %3 px")
                                                                            .arg(shown.height())
                                                                            .arg(shown.top())
                                                                            .arg(viewer.trace()->height())));
            QVERIFY(note->height() >= note->heightForWidth(note->width()));
        }
    }

    // On a page 960 px wide each view's title stands whole beside its controls, in both languages: the splitter
    // cut the pulse-range chart's "Изменение пульса" to "Изменение пуль".
    void viewsKeepTheirTitlesWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("pulseRange");
        QTest::newRow("English") << "en-US" << "Pulse range";
        QTest::newRow("Russian") << "ru-RU" << "Изменение пульса";
    }
    void viewsKeepTheirTitlesWhole()
    {
        QFETCH(QString, language);
        QFETCH(QString, pulseRange);
        LanguageContext::setLanguage(language);
        const auto english = qScopeGuard([] { LanguageContext::setLanguage("en-US"); });
        auto e = experiment("titles.edf");
        QVERIFY(e);
        ECGViewer viewer;
        viewer.useInsetTopRow(false);
        // as the studio's settings start it; the range fields shown on request share the plot's title row
        viewer.poincare()->setAutoScaleOn(true);
        viewer.setExperiment(e.get());
        viewer.resize(938, 410);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QCoreApplication::processEvents();
        QCOMPARE(viewer.pulseRange()->titleLabel()->text(), pulseRange);
        QStringList cut;
        for (BaseDataSequenceWidget* view : viewer.views()) {
            const QLabel* title = view->titleLabel();
            if (title->width() < title->sizeHint().width())
                cut << QString("%1 in %2 of %3 px").arg(title->text()).arg(title->width()).arg(title->sizeHint().width());
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    }

    // The subject and comment are typed into fields wide enough for a name, not 50 px that grow with each key.
    void subjectAndCommentFieldsAreWide()
    {
        auto single = experiment("fields.edf", 1);
        QVERIFY(single);
        ECGViewer viewer;
        viewer.setExperiment(single.get());
        PropertyListControl* panel = viewer.propertyPanel();
        panel->adjustSize();
        const int name = panel->fontMetrics().horizontalAdvance(QStringLiteral("Ivanova Anna"));
        for (const char* field : {"PatientName", "PatientComment"})
            QVERIFY2(panel->getWidgetInfo(field).view->getEditor()->sizeHint().width() >= name, field);
    }

    void propertiesHeaderAndEdits()
    {
        auto single = experiment("single.edf", 1);
        QVERIFY(single);
        ECGViewer viewer;
        viewer.setExperiment(single.get());
        QVERIFY(viewer.processingButton()->isEnabled());
        QPointer<PropertyListControl> panel = viewer.propertyPanel();
        QVERIFY(panel);
        for (const char* hidden : {"ChannelIndex", "LPF"}) {
            const auto info = panel->getWidgetInfo(hidden);
            QVERIFY2(!info.view || info.view->isHidden(), hidden);
        }
        // The detector is in reach, for records the annotation leaves mostly without beats.
        QVERIFY(panel->getWidgetInfo("RRDetector").view);
        QVERIFY(!panel->getWidgetInfo("RRDetector").view->isHidden());
        QVERIFY(!panel->getWidgetInfo("PatientName").view->isHidden());
        QCOMPARE(viewer.headerLabel()->text(), QString("single"));
        QSignalSpy names(&viewer, &ECGViewer::patientNameChanged);
        single->setPatientName(" Ann <b> ");
        QCOMPARE(names.size(), 1);
        QCOMPARE(viewer.headerLabel()->text(),
                 QString("single<span style=\"color: #999\">, </span><span style=\"color: #999\">Subject: </span>Ann &lt;b&gt;"));

        auto two = experiment("two.edf", 2);
        QVERIFY(two);
        viewer.setExperiment(two.get());
        QVERIFY(!panel);
        QVERIFY(viewer.propertyPanel()->getWidgetInfo("ChannelIndex").view);
        QVERIFY(!viewer.propertyPanel()->getWidgetInfo("ChannelIndex").view->isHidden());
        single->setPatientName("Other");
        QCOMPARE(names.size(), 1);

        // An edit in the trace reaches every view on a later turn of the event loop.
        viewer.recalc();
        const qsizetype bars = viewer.rhythmogram()->getVisualizedRR().size();
        const qint64 last = Experiment::peakSample(two->peaks().last(), 250);
        viewer.trace()->moveOrAddMarker(last, -1);
        QCOMPARE(viewer.rhythmogram()->getVisualizedRR().size(), bars);
        QCoreApplication::processEvents();
        QCOMPARE(viewer.rhythmogram()->getVisualizedRR().size(), bars - 1);
        QCOMPARE(viewer.trace()->graph()->markers().size(), two->peaks().size());

        // Detecting again asks first; declined, nothing changes.
        const QList<double> edited = two->peaks();
        m_prompts->confirmAnswer = false;
        viewer.recalcFromTheGround();
        QCOMPARE(two->peaks(), edited);
        m_prompts->confirmAnswer = true;
        viewer.recalcFromTheGround();
        QCOMPARE(two->peaks().size(), edited.size() + 1);
        QCOMPARE(m_prompts->questions.size(), 2);
        viewer.setExperiment(nullptr);
        QVERIFY(!viewer.propertyPanel());
    }

    // A record the annotation left mostly without beats says so above the trace's leads, with the share; the peak
    // detector, found again on a later turn, says nothing.
    void noiseNoteOnThePage()
    {
        auto e = experiment("noise-note.edf");
        QVERIFY(e);
        ECGViewer viewer;
        viewer.setExperiment(e.get());
        viewer.recalc();
        QVERIFY(!viewer.noiseLabel()->isVisibleTo(&viewer));
        e->setNoiseShare(0.87f);
        viewer.recalc();
        QVERIFY(viewer.noiseLabel()->isVisibleTo(&viewer));
        QVERIFY(viewer.noiseLabel()->text().contains(QStringLiteral("87%")));
        QVERIFY(viewer.noiseLabel()->text().contains(QStringLiteral("\"Peak detector\"")));
        e->setRRDetector(Experiment::PeakDetector);
        QCoreApplication::processEvents();
        QVERIFY(!viewer.noiseLabel()->isVisibleTo(&viewer));
        QVERIFY(!e->peaks().isEmpty());
        viewer.setExperiment(nullptr);
        QVERIFY(!viewer.noiseLabel()->isVisibleTo(&viewer));
    }

    // After the switch the noise note recommends, the pulse-range chart shows the ranges of the new peaks, the
    // ones the same peaks give afresh in another experiment, with no "Recalc".
    void pulseRangesFollowADetectorSwitch()
    {
        const QString path = m_dir.filePath("switch.edf");
        QVERIFY(writeEcg(path, 250, beats(0.5, 0.8, 300), 241, 2, 120.0));
        auto e = std::make_unique<Experiment>(path, true);
        e->reload();
        ECGViewer viewer;
        viewer.setExperiment(e.get());
        viewer.recalc();
        QVERIFY(!e->noiseNote().isEmpty());
        auto rates = [](const QList<PulseRange>& ranges) {
            QList<int> out;
            for (const PulseRange& r : ranges)
                out << r.high << r.low;
            return out;
        };
        const QList<int> before = rates(viewer.pulseRange()->ranges());
        e->setRRDetector(Experiment::PeakDetector);
        QCoreApplication::processEvents(); // the viewer's recalculation
        const QList<int> after = rates(viewer.pulseRange()->ranges());
        QVERIFY(after != before);

        Experiment fresh(path, false);
        fresh.reload();
        QCOMPARE(fresh.peaks(), e->peaks());
        QFile::remove(fresh.pulseRangeFilePath());
        fresh.recalc(TarvelleCommon::BPM);
        QCOMPARE(after, rates(fresh.pulseRange()));
        viewer.setExperiment(nullptr);
    }

    // Deleting every peak leaves a list that stays empty: in the views, in the settings file and when the
    // record is opened again; only an explicit new detection brings peaks back.
    void deletingTheLastPeakKeepsTheListEmpty()
    {
        auto e = experiment("emptied.edf", 1);
        QVERIFY(e);
        QVERIFY(e->peaks().size() > 30);
        const QString settings = e->getFilepath();
        // RRData as Python's XML parser reads it, in JSON
        const auto stored = [&] {
            QString error;
            const QString out = python("import sys, json, xml.etree.ElementTree as ET\n"
                                       "print(json.dumps(ET.parse(sys.argv[1]).getroot().find('RRData').text))\n",
                                       {settings}, &error);
            if (!error.isEmpty())
                qWarning().noquote() << error;
            return out;
        };
        e->setPeaks({1000, 1800});
        ECGViewer viewer;
        viewer.resize(1400, 900);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.setExperiment(e.get());
        viewer.recalc();
        GeneralDataGraphic* graph = viewer.trace()->graph();
        QCOMPARE(graph->markers().size(), 2);
        for (double peak : {1800.0, 1000.0}) {
            const int x = graph->sampleToPaintedX(Experiment::peakSample(peak, 250));
            QTest::mouseClick(graph, Qt::LeftButton, Qt::ControlModifier, QPoint(x, 50));
            QCoreApplication::processEvents(); // the viewer's recalculation
        }
        QVERIFY(e->peaks().isEmpty());
        QVERIFY(graph->markers().isEmpty());
        QVERIFY(e->results().rrIntervals.isEmpty());
        if (!pythonAvailable())
            SIGMORA_SKIP_MISSING("no python3: the settings file was not read from outside");
        QCOMPARE(stored(), QString("\"\\n\""));

        viewer.setExperiment(nullptr);
        e.reset();
        QCOMPARE(stored(), QString("\"\\n\""));
        e = std::make_unique<Experiment>(m_dir.filePath("emptied.edf"), true);
        e->reload();
        e->recalc(TarvelleCommon::BPM);
        QVERIFY(e->peaks().isEmpty());
        viewer.setExperiment(e.get());
        viewer.recalc();
        QVERIFY(graph->markers().isEmpty());
        m_prompts->confirmAnswer = true;
        viewer.recalcFromTheGround();
        QVERIFY(e->peaks().size() > 30);
        viewer.setExperiment(nullptr);
        e.reset();

        // An empty RRData, as files of earlier versions hold for a list emptied by hand, still detects.
        QFile file(settings);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString xml = QString::fromUtf8(file.readAll());
        file.close();
        xml.replace(QRegularExpression("<RRData>[^<]*</RRData>"), "<RRData></RRData>");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(xml.toUtf8());
        file.close();
        QCOMPARE(stored(), QString("null"));
        e = std::make_unique<Experiment>(m_dir.filePath("emptied.edf"), true);
        e->reload();
        QVERIFY(e->peaks().size() > 30);
    }

    void reportPdfOnePortraitPage()
    {
        auto e = experiment("report.edf", 2, 120);
        QVERIFY(e);
        e->setPatientName("Subject One");
        ECGViewer viewer;
        viewer.resize(1200, 900);
        viewer.setExperiment(e.get());
        viewer.recalc();
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QString pdf = m_dir.filePath("report-out.pdf");
        m_prompts->saveAnswer = {pdf, "*.pdf"};
        m_opened.files.clear();
        viewer.exportReportPDF();
        // a record outside the studio's folders has its exports proposed in the documents folder
        QCOMPARE(m_prompts->lastProposed, documents() + "report.pdf");
        QCOMPARE(m_opened.files, QStringList{pdf});
        // The record itself is never the target: its name gets the suffix.
        const qint64 size = QFileInfo(e->edfPath()).size();
        m_prompts->saveAnswer = {e->edfPath(), "*.pdf"};
        viewer.exportReportPDF();
        QVERIFY(QFileInfo::exists(e->edfPath() + ".pdf"));
        QCOMPARE(QFileInfo(e->edfPath()).size(), size);

        int code = 0;
        const QString info = tool("pdfinfo", {pdf}, &code);
        if (code != 0)
            SIGMORA_SKIP_MISSING("no pdfinfo: the report was not read from outside");
        QVERIFY2(info.contains("595.276 x 841.89") || info.contains("595 x 842"), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        const QString text = tool("pdftotext", {pdf, "-"}, &code);
        if (code == 0) {
            QVERIFY2(text.contains("report.edf"), qPrintable(text));
            QVERIFY2(text.contains("Subject One"), qPrintable(text));
            QVERIFY2(text.contains("Scatterogram"), qPrintable(text));
            QVERIFY2(!text.contains("usable beats"), qPrintable(text));
        }
        tool("pdftoppm", {"-r", "20", "-png", pdf, m_dir.filePath("report")}, &code);
        QImage page(m_dir.filePath("report-1.png"));
        QVERIFY(!page.isNull());
        int marks = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                marks += qGray(page.pixel(x, y)) < 200;
        QVERIFY(marks > 200);

        // A record the annotation left mostly without beats says so in the page's foot: every word of the
        // note, as pdftotext finds the words, below everything else and within the page.
        e->setNoiseShare(0.6f);
        const QString noisy = m_dir.filePath("report-noisy.pdf");
        m_prompts->saveAnswer = {noisy, "*.pdf"};
        viewer.exportReportPDF();
        const QString boxes = tool("pdftotext", {"-bbox", noisy, "-"}, &code);
        QCOMPARE(code, 0);
        struct Word
        {
            QString text;
            double top, bottom;
        };
        QList<Word> words;
        QString joined;
        QList<int> owner; // the word of each character of `joined`
        static const QRegularExpression word("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" "
                                             "yMax=\"([\\d.]+)\">([^<]*)</word>");
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QString text = m.captured(3);
            for (const auto& [entity, character] : {std::pair{"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"},
                                                    {"&gt;", ">"}, {"&amp;", "&"}})
                text.replace(entity, character);
            words.append({text, m.captured(1).toDouble(), m.captured(2).toDouble()});
            joined += text;
            owner += QList<int>(text.size(), int(words.size()) - 1);
        }
        const QString note = QString(e->noiseNote()).remove(' ');
        const qsizetype at = joined.indexOf(note);
        QVERIFY2(at >= 0, qPrintable(joined));
        const int first = owner[at];
        const int last = owner[at + note.size() - 1];
        double noteTop = 1e9;
        for (int i = first; i <= last; ++i) {
            noteTop = std::min(noteTop, words[i].top);
            QVERIFY2(words[i].bottom <= 841.89, qPrintable(words[i].text));
        }
        for (int i = 0; i < words.size(); ++i) {
            if (i < first || i > last)
                QVERIFY2(words[i].bottom <= noteTop, qPrintable(words[i].text));
        }
        viewer.setExperiment(nullptr);
    }

    // A disk that takes no more leaves the report written before whole and the new name free, says why in the
    // system's words, and opens nothing.
    void reportPdfOnAFullDisk()
    {
        auto e = experiment("fullreport.edf", 2, 120);
        QVERIFY(e);
        ECGViewer viewer;
        viewer.resize(1200, 900);
        viewer.setExperiment(e.get());
        viewer.recalc();
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QString earlier = m_dir.filePath("fullreport.pdf");
        m_prompts->saveAnswer = {earlier, "*.pdf"};
        viewer.exportReportPDF();
        const QByteArray before = bytesOf(earlier);
        QVERIFY(before.size() > 8192);
        m_prompts->warnings.clear();
        m_opened.files.clear();
        const QString fresh = m_dir.filePath("freshreport.pdf");
        {
            sigmoratest::FileSizeLimit full(4096);
            viewer.exportReportPDF();
            m_prompts->saveAnswer = {fresh, "*.pdf"};
            viewer.exportReportPDF();
        }
        QCOMPARE(bytesOf(earlier), before);
        QVERIFY(!QFileInfo::exists(fresh));
        const QString reason = QString::fromLocal8Bit(strerror(EFBIG));
        QCOMPARE(m_prompts->warnings.size(), 2);
        for (const QString& warning : std::as_const(m_prompts->warnings))
            QVERIFY2(warning.endsWith(": " + reason), qPrintable(warning));
        QVERIFY(m_opened.files.isEmpty());
        // nothing half-made beside them either
        QCOMPARE(QDir(m_dir.path()).entryList({"*fullreport.pdf*", "*freshreport.pdf*"}, QDir::Files | QDir::Hidden),
                 QStringList{"fullreport.pdf"});
        int code = 0;
        tool("pdfinfo", {earlier}, &code);
        if (code == -1)
            SIGMORA_SKIP_MISSING("no pdfinfo: the earlier report was not read from outside");
        QCOMPARE(code, 0);
        viewer.setExperiment(nullptr);
    }

    void tdfBesideTheRecord()
    {
        auto e = experiment("tdf.edf", 1);
        QVERIFY(e);
        ECGViewer viewer;
        viewer.setExperiment(e.get());
        m_prompts->warnings.clear();
        m_prompts->saveAnswer = {e->edfPath(), "TDF"};
        const qint64 size = QFileInfo(e->edfPath()).size();
        viewer.exportTDF();
        QCOMPARE(m_prompts->lastProposed, documents() + "tdf.tdf");
        QCOMPARE(m_prompts->warnings.size(), 1);
        QCOMPARE(QFileInfo(e->edfPath()).size(), size);
        m_prompts->saveAnswer = {m_dir.filePath("out.tdf"), "TDF"};
        viewer.exportTDF();
        QCOMPARE(m_prompts->warnings.size(), 1);
        QVERIFY(QFileInfo(m_dir.filePath("out.tdf")).size() > 0);
        viewer.setExperiment(nullptr);
    }
};

SIGMORA_VIEW_TEST_MAIN(TestEcgViewer)
#include "tst_ecgviewer.moc"
