/*
 * Runs the RR exports of MultiECGViewer end to end and compares the written files with
 * independently built expectations. A test puts a path and filter into m_prompts, calls exportRR()
 * or exportAllRR(), and then checks the file, the warnings and the list in m_opened. CSV files are
 * compared as text, while workbooks go through a Python script that returns cell values and types
 * as JSON. The prompt and open hooks are installed once for the whole class, and their warnings
 * and opened files are cleared before each test.
 */
#include "ecg/experiment.h"
#include "ecgreview/multiecgviewer.h"
#include "ecgreviewtestutil.h"
#include "pipelineui/viewtestmain.h"
#include "skips.h"
#include "studio/abstractgridstudiosettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace ecgreviewtest;

namespace {

// What openpyxl reads of a workbook: sheet names, the active sheet, and the listed cells with their types.
QJsonObject readWorkbook(const QString& path, const QStringList& cells)
{
    QString error;
    // An address is "sheet!cell", where a sheet of digits is an index: "1!A2" reads A2 of the
    // second sheet, and "Overall!B1" goes by name. The result stays keyed by the address as
    // passed. Each cell comes back as [value, type name], which lets the tests tell a real number
    // from text that looks like one.
    const QString out = python("import sys, json, openpyxl\n"
                               "wb = openpyxl.load_workbook(sys.argv[1])\n"
                               "cells = {}\n"
                               "for address in sys.argv[2:]:\n"
                               "    sheet, ref = address.split('!')\n"
                               "    sheet = wb.sheetnames[int(sheet)] if sheet.isdigit() else sheet\n"
                               "    v = wb[sheet][ref].value\n"
                               "    cells[address] = [v, type(v).__name__]\n"
                               "print(json.dumps({'sheets': wb.sheetnames, 'active': wb.index(wb.active), 'cells': cells}))\n",
                               QStringList{path} + cells, &error);
    // A failed script leaves output that does not parse, and the function then returns an empty
    // object. The warning keeps the Python message, since the caller's comparison would show only
    // missing values.
    if (!error.isEmpty())
        qWarning().noquote() << error;
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

QByteArray readAll(const QString& path)
{
    // An unreadable file gives an empty array, so a check that something is absent would pass on
    // it. Check for expected content first.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The RR exports: CSV text with its byte-order mark, workbooks read by openpyxl, the proposed names and
// the remembered file type.
class TestRrExport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Stands in for the save dialog: saveAnswer is the path and filter it returns, the last*
    // fields are what it was asked. saveAnswer is not reset between tests, so set it before each
    // export.
    Prompts* m_prompts = nullptr;
    // Collects the files handed over for opening after an export; it stays empty when an export is
    // cancelled or fails.
    Opened m_opened;

    Experiment* experiment(const QString& name, int segments)
    {
        const QString path = m_dir.filePath(name);
        // Records are cached by name as files, while segments and results belong to the new
        // object. Segments start 20 intervals apart.
        if (!QFileInfo::exists(path))
            writeEcg(path, 250, beats(0.5, 0.8, 120), 97);
        auto* e = new Experiment(path, false);
        e->reload();
        QList<Experiment::Segment> list;
        for (int i = 0; i < segments; ++i)
            list.append(Experiment::Segment{QString("Segment %1").arg(i + 1), 20 * i});
        e->setSegments(list);
        e->recalc(TarvelleCommon::BPM);
        return e;
    }

    // The definitions block as the format describes it, built here from the bands and the index list.
    QString definitions(Experiment* e)
    {
        // Reads results().stats, so recalc() must have run or the index lines are missing. The
        // layout is an empty line, one line per band, two empty lines, one line per index and a
        // closing empty line. The first band begins "[VLFmin];0.003;Hz;[VLFmax];0.04;Hz;", and the
        // 'g' format keeps 0.04 from becoming 0.040.
        QString text = "\r\n";
        for (const SpectrumFrequencyRange& b : TarvelleCommon::Instance()->getFrequencyRanges(e->getECGTemplate()))
            text += QStringList{"[" + b.name + "min]", QString::number(b.low, 'g', 6), "Hz", "[" + b.name + "max]",
                                QString::number(b.high, 'g', 6), "Hz",
                                QCoreApplication::translate("Generic", ("Human" + b.name + "Description").toUtf8())}
                        .join(";")
                + "\r\n";
        text += "\r\n\r\n";
        for (const Stat& s : e->results().stats)
            text += s.name + ";" + s.description + "\r\n";
        return text + "\r\n";
    }

private slots:
    void initTestCase()
    {
        documents();
        m_prompts = new Prompts();
        // Must be in place before the first export, because the exports get their file name
        // through this instance.
        StudioPrompts::setInstance(m_prompts);
        m_opened.install();
    }
    void cleanupTestCase()
    {
        m_opened.uninstall();
        StudioPrompts::setInstance(nullptr);
    }
    void init()
    {
        // Both lists grow with each export, and the tests compare them whole, so leftovers from an
        // earlier test would break them.
        m_prompts->warnings.clear();
        m_opened.files.clear();
    }

    void oneSegmentToCsv()
    {
        MultiECGViewer multi;
        Experiment* e = experiment("rec.edf", 1);
        multi.setExperiments({e}, {});
        const QString path = m_dir.filePath("one.csv");
        m_prompts->saveAnswer = {path, "CSV (*.csv)"};
        multi.exportRR();
        // The proposal ends in .xlsx although the answer picks CSV: the name is proposed before
        // the filter is chosen.
        QCOMPARE(m_prompts->lastProposed, documents() + "rec-RR.xlsx");
        QCOMPARE(m_prompts->lastCaption, QString("Save RR-intervals"));
        QCOMPARE(m_opened.files, QStringList{path});
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // The expected text is built from the experiment's current results, so the segment is
        // selected and recalculated first.
        e->setCurrentSegment(0);
        e->recalc(TarvelleCommon::BPM);
        const QString expected = e->exportCSV(";", "\r\n") + "\r\n" + definitions(e);
        // The three bytes of the byte-order mark were checked above and are cut off here.
        QCOMPARE(QString::fromUtf8(bytes.mid(3)), expected);
        QVERIFY(!bytes.contains("Overall"));
        // The conventions of the indices are in the definitions.
        QVERIFY(bytes.contains("0.7-1.3 of the median"));
    }

    void threeSegmentsToCsv()
    {
        MultiECGViewer multi;
        Experiment* e = experiment("three.edf", 3);
        multi.setExperiments({e}, {});
        const QString path = m_dir.filePath("three.csv");
        m_prompts->saveAnswer = {path, "CSV (*.csv)"};
        multi.exportRR();
        const QString text = QString::fromUtf8(readAll(path).mid(3));
        // The semicolon right after the title is the empty header cell above the row labels.
        QVERIFY(text.startsWith("Overall\r\n;"));
        const qsizetype definitionsAt = text.indexOf("[VLFmin];0.003;Hz;[VLFmax];0.04;Hz;");
        const qsizetype s1 = text.indexOf("three S1\r\n");
        const qsizetype s3 = text.indexOf("three S3\r\n");
        // indexOf() gives -1 for text not found, which this chain rejects along with a wrong
        // order: summary, definitions, then the segments.
        QVERIFY(definitionsAt > 0 && s1 > definitionsAt && s3 > s1);
        QCOMPARE(text.count("[VLFmin];0.003"), 1);
        // Rows of the summary table use the form "three [S2]", while the blocks with the intervals
        // are titled "three S1".
        QVERIFY(text.contains("\r\nthree [S2];"));
    }

    void workbooksReadFromOutside()
    {
        // The availability test comes first, so the import probe runs only when there is an
        // interpreter.
        if (!pythonAvailable() || python("import openpyxl; print('ok')") != "ok")
            SIGMORA_SKIP_MISSING("no python3 with openpyxl: the workbooks were not read from outside");
        // Sheets named by file, the studio's default.
        AbstractGridStudioSettings settings(m_dir.filePath("BookSettings.xml"));
        MultiECGViewer multi;
        // The settings are declared before the viewer, so they outlive the pointer it holds. Their
        // own file name keeps the file type remembered here away from the other tests.
        multi.setSettings(&settings);
        Experiment* e = experiment("book.edf", 3);
        multi.setExperiments({e}, {});
        const int tableRows = multi.table()->rowCount();
        const QString path = m_dir.filePath("three.xlsx");
        m_prompts->saveAnswer = {path, "Spreadsheet (*.xlsx)"};
        multi.exportRR();
        QCOMPARE(m_opened.files, QStringList{path});
        // Spreadsheet rows count from 1 and row 1 is the header. Three segments give 3 + 4 = 7
        // table rows in rows 2 to 8; row 9 is skipped and the bands start in row 10, which is 7 +
        // 1 + 2.
        const int band = tableRows + 1 + 2;
        QJsonObject book = readWorkbook(path, {"Overall!B1", "Overall!A2", "Overall!B2", QString("Overall!A%1").arg(band),
                                               QString("Overall!B%1").arg(band), "Definitions!A1", "Definitions!B1",
                                               "1!A2", "1!B2", "1!D2", "1!E2"});
        // Overall, three segment sheets and Definitions.
        QCOMPARE(book.value("sheets").toArray().size(), 5);
        QCOMPARE(book.value("sheets").toArray().first().toString(), QString("Overall"));
        QCOMPARE(book.value("sheets").toArray().last().toString(), QString("Definitions"));
        // Excel does not allow square brackets in sheet names, so the sheet is "book| S1" where
        // the table row says "book [S1]".
        QCOMPARE(book.value("sheets").toArray().at(1).toString(), QString("book| S1"));
        QCOMPARE(book.value("active").toInt(), 0);
        const QJsonObject cells = book.value("cells").toObject();
        // An address that was not read yields an empty array, whose at(0) is undefined and turns
        // into an empty string or 0, so the comparison fails instead of crashing.
        auto cell = [&cells](const QString& ref) { return cells.value(ref).toArray(); };
        QCOMPARE(cell("Overall!B1").at(0).toString(), QString("HR"));
        QCOMPARE(cell("Overall!A2").at(0).toString(), QString("book [S1]"));
        // openpyxl returns float only for a number stored with a decimal point or exponent, and
        // str for text, so this shows that the value was written as a number with a fraction.
        QCOMPARE(cell("Overall!B2").at(1).toString(), QString("float"));
        QCOMPARE(cell(QString("Overall!A%1").arg(band)).at(0).toString(), QString("[VLFmin]"));
        QCOMPARE(cell(QString("Overall!B%1").arg(band)).at(0).toDouble(), 0.003);
        QCOMPARE(cell("Definitions!A1").at(0).toString(), QString("HR"));
        QVERIFY(cell("Definitions!B1").at(0).toString().contains("0.7-1.3"));
        QCOMPARE(cell("1!A2").at(1).toString(), QString("int"));
        QCOMPARE(cell("1!D2").at(0).toString(), QString("HR"));
        QCOMPARE(cell("1!E2").at(1).toString(), QString("float"));

        // One segment: its sheet and the definitions, the band block in row 34 under the index list.
        Experiment* one = experiment("book1.edf", 1);
        multi.setExperiments({one}, {});
        const QString single = m_dir.filePath("one.xlsx");
        m_prompts->saveAnswer = {single, "Spreadsheet (*.xlsx)"};
        multi.exportRR();
        book = readWorkbook(single, {"0!D34", "0!E34", "0!F34", "0!D35"});
        // With one segment there is no Overall sheet, and index 0 in the addresses above is the
        // segment's own sheet. Here the lower and upper limits of a band take separate rows, D34
        // and D35.
        QCOMPARE(book.value("sheets").toArray(), QJsonArray({"book1", "Definitions"}));
        const QJsonObject c = book.value("cells").toObject();
        QCOMPARE(c.value("0!D34").toArray().at(0).toString(), QString("[VLFmin]"));
        QCOMPARE(c.value("0!E34").toArray().at(1).toString(), QString("float"));
        QCOMPARE(c.value("0!F34").toArray().at(0).toString(), QString("Hz"));
        QCOMPARE(c.value("0!D35").toArray().at(0).toString(), QString("[VLFmax]"));

        // The whole series: one sheet "Data" with numbers under its headers.
        const QString all = m_dir.filePath("all.xlsx");
        m_prompts->saveAnswer = {all, "Spreadsheet (*.xlsx)"};
        multi.exportAllRR();
        QCOMPARE(m_prompts->lastProposed, documents() + "book1-RR-ALL.xlsx");
        book = readWorkbook(all, {"Data!A1", "Data!B1", "Data!A2", "Data!B2", "Data!C2"});
        QCOMPARE(book.value("sheets").toArray(), QJsonArray({"Data"}));
        const QJsonObject d = book.value("cells").toObject();
        QCOMPARE(d.value("Data!A1").toArray().at(0).toString(), QString("T, ms"));
        QCOMPARE(d.value("Data!A2").toArray().at(1).toString(), QString("int"));
        // The only segment starts at interval 0, so the first interval of its results is also the
        // first of the whole series.
        QCOMPARE(d.value("Data!B2").toArray().at(0).toInt(), one->results().rrIntervals.first());
        // Integer division drops the fraction: 800 ms gives 75, and 810 ms gives 74. toInt()
        // returns 0 for a number with a fraction, so the cell itself must hold a whole number.
        QCOMPARE(d.value("Data!C2").toArray().at(0).toInt(), 60000 / one->results().rrIntervals.first());
    }

    void fileTypeIsRemembered()
    {
        AbstractGridStudioSettings settings(m_dir.filePath("Settings.xml"));
        MultiECGViewer multi;
        multi.setSettings(&settings);
        Experiment* e = experiment("remember.edf", 1);
        multi.setExperiments({e}, {});
        // Cancelled: nothing written, the filter still stored.
        m_prompts->saveAnswer = {};
        multi.exportRR();
        // This is the filter the dialog was opened with, not the one it returned, which is empty
        // after cancelling.
        QCOMPARE(m_prompts->lastSelectedFilter, QString("Spreadsheet (*.xlsx)"));
        QCOMPARE(settings.getExportRRFormat(), QString("Spreadsheet (*.xlsx)"));
        QVERIFY(m_opened.files.isEmpty());
        m_prompts->saveAnswer = {m_dir.filePath("remember.csv"), "CSV (*.csv)"};
        multi.exportRR();
        QCOMPARE(settings.getExportRRFormat(), QString("CSV (*.csv)"));
        // This export is cancelled too; it serves only to see which filter the dialog is offered
        // after a CSV export.
        m_prompts->saveAnswer = {};
        multi.exportRR();
        QCOMPARE(m_prompts->lastSelectedFilter, QString("CSV (*.csv)"));
    }

    void csvThatCannotBeWrittenSaysSo()
    {
        MultiECGViewer multi;
        Experiment* e = experiment("fail.edf", 1);
        multi.setExperiments({e}, {});
        // A plain file takes the place of a folder, so nothing can be created below it. Unlike
        // removed write permissions, this also stops a privileged user.
        QFile blocker(m_dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = m_dir.filePath("blocker/rr.csv");
        m_prompts->saveAnswer = {path, "CSV (*.csv)"};
        multi.exportRR();
        QCOMPARE(m_prompts->warnings, QStringList{"Cannot save file '" + path + "'"});
        QVERIFY(m_opened.files.isEmpty());
        m_prompts->saveAnswer = {m_dir.filePath("blocker/rr.xlsx"), "Spreadsheet (*.xlsx)"};
        multi.exportRR();
        // Warnings add up within a test: one from the CSV export and one from the workbook, and
        // neither file may be handed over for opening.
        QCOMPARE(m_prompts->warnings.size(), 2);
        QVERIFY(m_opened.files.isEmpty());
    }

    // A name without an extension, as the dialog gives back one typed so, is written as the file its filter
    // shows: a workbook openpyxl opens, or the CSV text.
    void namesWithoutExtensionGetTheFilters()
    {
        if (!pythonAvailable() || python("import openpyxl; print('ok')") != "ok")
            SIGMORA_SKIP_MISSING("no python3 with openpyxl: the workbooks were not read from outside");
        MultiECGViewer multi;
        Experiment* e = experiment("2024.05.01-10.00.00.edf", 1);
        multi.setExperiments({e}, {});
        // The dots in the name matter. To a check that looks only for the last dot, ".00-RR" would
        // pass as an extension and nothing would be appended.
        const QString bare = m_dir.filePath("2024.05.01-10.00.00-RR");
        m_prompts->saveAnswer = {bare, "Spreadsheet (*.xlsx)"};
        multi.exportRR();
        QCOMPARE(m_opened.files, QStringList{bare + ".xlsx"});
        // The file must carry the completed name only, with no second one left under the name as
        // typed.
        QVERIFY(!QFileInfo::exists(bare));
        QCOMPARE(readWorkbook(bare + ".xlsx", {}).value("sheets").toArray().last().toString(), QString("Definitions"));

        m_prompts->saveAnswer = {bare + "-ALL", "Spreadsheet (*.xlsx)"};
        multi.exportAllRR();
        // The list already holds the first export, hence last().
        QCOMPARE(m_opened.files.last(), bare + "-ALL.xlsx");
        QCOMPARE(readWorkbook(bare + "-ALL.xlsx", {}).value("sheets").toArray(), QJsonArray({"Data"}));

        // The same bare name again, now with the CSV filter: the filter alone decides the ending.
        m_prompts->saveAnswer = {bare, "CSV (*.csv)"};
        multi.exportRR();
        QCOMPARE(m_opened.files.last(), bare + ".csv");
        QVERIFY(readAll(bare + ".csv").startsWith("\xEF\xBB\xBF"));
    }

    void recordsWithoutDataAreNamed()
    {
        MultiECGViewer multi;
        Experiment* good = experiment("good.edf", 1);
        auto* missing = new Experiment(m_dir.filePath("missing.edf"), false);
        // This record is never written or reloaded, so it has no data. The segment is set by hand
        // to give it an entry in the export.
        missing->setSegments({Experiment::Segment{"Segment 1", 0}});
        multi.setExperiments({good, missing}, {});
        const QString path = m_dir.filePath("two.csv");
        m_prompts->saveAnswer = {path, "CSV (*.csv)"};
        multi.exportRR();
        QCOMPARE(m_prompts->warnings, QStringList{"Something wrong with:\n\"" + m_dir.filePath("missing.edf") + "\""});
        // One record without data does not stop the export: the file is still written and opened,
        // with the block of the good one in it.
        QCOMPARE(m_opened.files, QStringList{path});
        QVERIFY(readAll(path).contains("good\r\n"));
    }
};

SIGMORA_VIEW_TEST_MAIN(TestRrExport)
#include "tst_rrexport.moc"
