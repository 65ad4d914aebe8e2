// The HRV exports, read back with openpyxl and Python's own zip and XML readers.

#include "core/languagecontext.h"
#include "core/xlsxdocument.h"
#include "ecg/experiment.h"
#include "experimentaccess.h"
#include "records/edfwriter.h"

#include "answeringprompt.h"
#include "ecgtestutil.h"
#include "skips.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <random>
#include <tuple>

namespace {

// An experiment of a record that is not on disk, filled by hand.
void fill(Experiment& e, const QList<double>& peaks, const QList<float>& rhythm)
{
    // The beats, the segment and the basic results come first, and the row values last, so the
    // export sees exactly the list given here, whatever the calculation left in it. A caller that
    // passes an empty list and still wants rows has to call recalc afterwards, or set the list
    // itself.
    e.setPeaks(peaks);
    e.setSegments({{"Segment 1", 0}});
    e.calculateBasic(TarvelleCommon::MS);
    ExperimentTestAccess::results(e).rrVisualized = rhythm;
}

// The script finds each sheet's charts by following the package's own links: the sheet's
// relationship id in workbook.xml, its target in workbook.xml.rels, then the drawing named in the
// sheet's own .rels. Targets may be absolute or relative: "/xl/worksheets/sheet1.xml" and
// "worksheets/sheet1.xml" both become "xl/worksheets/sheet1.xml". A sheet without a .rels file
// counts 0 charts. An empty object means that the script gave no result, so callers check for that
// first and print the error.
QJsonObject readWorkbook(const QString& path, QString* error)
{
    // Sheet order, every cell as [row, column, type, value], and the charts each sheet's drawing holds.
    return ecgtest::numpy(
               "import openpyxl, zipfile, xml.etree.ElementTree as ET\n"
               "wb = openpyxl.load_workbook(inp['path'])\n"
               "out = {'sheets': wb.sheetnames, 'cells': {}, 'charts': {}}\n"
               "for ws in wb.worksheets:\n"
               "    out['cells'][ws.title] = [[c.row, c.column, type(c.value).__name__, c.value if not isinstance(c.value, float) else float(c.value)]\n"
               "                              for row in ws.iter_rows() for c in row if c.value is not None]\n"
               "z = zipfile.ZipFile(inp['path'])\n"
               "ns = {'r': 'http://schemas.openxmlformats.org/package/2006/relationships'}\n"
               "book = ET.fromstring(z.read('xl/workbook.xml'))\n"
               "rels = ET.fromstring(z.read('xl/_rels/workbook.xml.rels'))\n"
               "target = {r.get('Id'): r.get('Target') for r in rels}\n"
               "m = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
               "o = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'\n"
               "for s in book.iter(m + 'sheet'):\n"
               "    sheet = 'xl/' + target[s.get(o + 'id')].lstrip('/').replace('xl/', '')\n"
               "    relname = sheet.replace('worksheets/', 'worksheets/_rels/') + '.rels'\n"
               "    count = 0\n"
               "    if relname in z.namelist():\n"
               "        for r in ET.fromstring(z.read(relname)):\n"
               "            if r.get('Type').endswith('/drawing'):\n"
               "                d = 'xl/drawings/' + r.get('Target').split('/')[-1]\n"
               "                count += z.read(d).decode().count('<c:chart ')\n"
               "    out['charts'][s.get('name')] = count\n",
               QJsonObject{{"path", path}}, error)
        .toObject();
}

// Rows and columns count from 1, as openpyxl numbers them. The script leaves empty cells out, so a
// blank cell and one that was never written both give an empty array. Reading at(3) from that
// yields an undefined value, which turns into 0 or an empty string, so absence has to be tested
// with isEmpty().
QJsonArray cell(const QJsonObject& book, const QString& sheet, int row, int column)
{
    for (const QJsonValue& c : book["cells"].toObject()[sheet].toArray()) {
        const QJsonArray a = c.toArray();
        if (a[0].toInt() == row && a[1].toInt() == column)
            return a;
    }
    return {};
}

} // namespace

// QtTest runs the private slots in the order they are declared, with initTestCase first and each
// _data slot before the test it feeds. The tests share the temporary folder, the static
// Experiment::DATA_DIMENSION and the studio language, so a test that changes the unit or the
// language has to put it back for those after it.
class TestExperimentExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sheetNames_data();
    void sheetNames();
    void workbook();
    void allIntervals();
    void text();
    void rowTimes_data();
    void rowTimes();
    void exactIntervalsAndTimes_data();
    void exactIntervalsAndTimes();
    void noiseNoteInTheExports();
    void conventionsInBothLanguages();

private:
    // Workbooks and the one real record are written here, under a different file name in each
    // test, and the folder goes when the test object is destroyed. The "absent" subfolder used in
    // many record paths is not created, which is what keeps those records off the disk.
    QTemporaryDir dir;
    AnsweringPrompt prompt;
};

void TestExperimentExport::initTestCase()
{
    // The headers expected below, such as "T, ms" and "Label", hold only for this unit and
    // language, so both are fixed before any test runs.
    Experiment::DATA_DIMENSION = TarvelleCommon::MS;
    QCOMPARE(LanguageContext::setLanguage("en-US"), QString("en-US"));
}

void TestExperimentExport::cleanupTestCase()
{
}

// The format column is the plain number of the name format, cast back in the test: 0 gives subject
// and date, 1 the date alone, 2 the file name without its extension.
void TestExperimentExport::sheetNames_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<int>("segments");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("sheet");
    const QString stamped = "2025.03.19-12.15.39.090.edf";
    QTest::newRow("name and date") << stamped << "Doe Jane" << 1 << 0 << "Doe Jane|25.03.19 12.15";
    QTest::newRow("date") << stamped << "Doe Jane" << 1 << 1 << "25.03.19 12.15";
    QTest::newRow("file name") << stamped << "Doe Jane" << 1 << 2 << "2025.03.19-12.15.39.090";
    // 28 less the 14 characters of the date.
    QTest::newRow("long subject") << stamped << "Abcdefghijklmnopqrst" << 1 << 0 << "Abcdefghijklmn|25.03.19 12.15";
    // The characters of " S2" are taken from the subject and not from the date: 14 less 3 leaves
    // the 11 of "Abcdefghijk", and the whole name comes to 30.
    QTest::newRow("second segment") << stamped << "Abcdefghijklmnopqrst" << 2 << 0 << "Abcdefghijk|25.03.19 12.15| S2";
    QTest::newRow("no date in the name") << "rec.edf" << "" << 1 << 1 << "00.00.00 00.00";
    // Sheet names may not hold []:*?/\ nor exceed 31 characters.
    QTest::newRow("hostile subject") << stamped << "a/b:c*d?" << 1 << 0 << "a_b_c_d_|25.03.19 12.15";
    // The 26 letters and the digits 0 to 4 fill the 31 characters; the last five digits are
    // dropped.
    QTest::newRow("long file name") << "abcdefghijklmnopqrstuvwxyz0123456789.edf" << "" << 1 << 2
                                    << "abcdefghijklmnopqrstuvwxyz01234";
}

void TestExperimentExport::sheetNames()
{
    QFETCH(QString, record);
    QFETCH(QString, subject);
    QFETCH(int, segments);
    QFETCH(int, format);
    QFETCH(QString, sheet);
    Experiment e(dir.filePath("absent/" + record), false);
    e.setPatientName(subject);
    fill(e, {0, 800, 1600}, {800, 800});
    if (segments == 2) {
        // fill() has just set a list of one segment, so the second can only be added after it. The
        // index passed to setCurrentSegment counts from 0, while the number in the sheet name
        // counts from 1: index 1 reads "S2".
        e.setSegments(e.segments() + QList<Experiment::Segment>{{"Segment 2", 0}});
        e.setCurrentSegment(1);
    }
    XLSXDocument doc;
    e.onExport(&doc, TarvelleCommon::ExportListNameFormat(format));
    QCOMPARE(doc.sheetNames(), QStringList({sheet}));
}

void TestExperimentExport::workbook()
{
    if (!ecgtest::pythonAvailable())
        SIGMORA_SKIP_MISSING("no python3 for openpyxl");
    // A record on disk with two annotations, one inside the rhythmogram rows and one before them.
    const QString record = dir.filePath("rec.edf");
    {
        // The inner block ends the writer's life, and close() is checked within it, so the file is
        // complete before the experiment below opens the same path.
        EDFWriter w(record, QList<QString>{"ECG"}, 100);
        QVERIFY(w.open());
        w.writeData(QList<QList<float>>{QList<float>(1000, 0.0f)});
        w.addAnnotation("before", 500);
        w.addAnnotation("at the end", 2034);
        QVERIFY(w.close());
    }
    Experiment e(record, false);
    e.setPatientName("Doe Jane");
    e.setPatientComment("rest");
    // The fraction shows how times become whole numbers: 1234.7 has to read 1234 in the sheet, cut
    // off and not rounded.
    QList<double> peaks = {1234.7};
    for (int i = 0; i < 30; ++i)
        peaks.append(peaks.last() + 800 + (i % 5) * 10);
    fill(e, peaks, {});
    e.recalc(TarvelleCommon::MS);
    // Set after recalc, so the export meets these values and not the calculated ones. The -500 and
    // the 0 stand between valid intervals to show that a skipped value leaves no blank row.
    ExperimentTestAccess::results(e).rrVisualized = {800, 820, -500, 0, 790};
    ExperimentTestAccess::results(e).stats[Experiment::RMSSDRow].value = std::numeric_limits<float>::infinity(); // left out, without a gap
    XLSXDocument doc;
    e.onExport(&doc, TarvelleCommon::ExportList_Filename);
    e.onExport(&doc, TarvelleCommon::ExportList_Filename); // the same record again: a sheet of its own
    const QString path = dir.filePath("hrv.xlsx");
    QVERIFY(doc.saveAs(path));

    QString error;
    const QJsonObject book = readWorkbook(path, &error);
    // An empty object means that the script failed. Without this check every lookup below would
    // fail with a less telling message.
    QVERIFY2(!book.isEmpty(), qPrintable(error));
    QCOMPARE(book["sheets"].toArray(), QJsonArray({"rec", "rec (2)"}));
    const QString s = "rec";
    // Both helpers read the first sheet only; the second export is checked by its name alone.
    auto value = [&](int r, int c) { return cell(book, s, r, c).at(3); };
    auto type = [&](int r, int c) { return cell(book, s, r, c).at(2).toString(); };
    QCOMPARE(value(1, 1).toString(), QString("T, ms"));
    QCOMPARE(value(1, 2).toString(), QString("RR, ms"));
    QCOMPARE(value(1, 3).toString(), QString("Label"));
    QCOMPARE(value(1, 4).toString(), QString("Param"));
    // Row 1 holds the block titles. The histogram and the spectrum have a second header line in
    // row 2, so their numbers begin in row 3, while the intervals and the indices already begin in
    // row 2.
    QCOMPARE(value(1, 8).toString(), QString("Deviation"));
    QCOMPARE(value(2, 9).toString(), QString("Values"));
    QCOMPARE(value(1, 11).toString(), QString("Spectrum"));
    // Rows from the segment's first R peak; non-positive values make no row.
    QCOMPARE(type(2, 1), QString("int"));
    QCOMPARE(value(2, 1).toInt(), 1234);
    QCOMPARE(value(2, 2).toInt(), 800);
    QCOMPARE(value(3, 1).toInt(), 2034);
    QCOMPARE(value(3, 2).toInt(), 820);
    // The time advances by the values shown: 1234.7 + 800 + 820 = 2854.7, cut to 2854. The third
    // peak itself lies at 2844.7, so the expected time follows the list set by hand. The skipped
    // -500 and 0 do not move it.
    QCOMPARE(value(4, 1).toInt(), 2854);
    QCOMPARE(value(4, 2).toInt(), 790);
    QVERIFY(cell(book, s, 5, 1).isEmpty());
    // The first row spans 1234 to 2034, and an annotation at 2034 belongs to the row that ends
    // there, not to the next one that starts there. The one at 500 lies before the first beat and
    // must not show up in this label.
    QCOMPARE(value(2, 3).toString(), QString("at the end")); // at exactly the row's end time
    QVERIFY(cell(book, s, 3, 3).isEmpty());
    // Index rows, the infinite RMSSD left out.
    QCOMPARE(value(2, 4).toString(), QString("HR"));
    QCOMPARE(type(2, 5), QString("float"));
    QCOMPARE(value(4, 4).toString(), QString("SDNN"));
    QCOMPARE(value(5, 4).toString(), QString("pNN3"));
    // Walks down the index names to the last row with a numeric value, so the number of indices is
    // not fixed here. It stops at a blank name or at a text value, which would already be the
    // subject's block. That block is then expected two blank rows further down.
    int last = 2;
    while (!cell(book, s, last + 1, 4).isEmpty() && cell(book, s, last + 1, 5).at(2).toString() != "str")
        ++last;
    QCOMPARE(value(last + 3, 4).toString(), QString("Subject"));
    QCOMPARE(value(last + 3, 5).toString(), QString("Doe Jane"));
    QCOMPARE(value(last + 4, 5).toString(), QString("rest"));
    // Histogram bins and counts, spectrum frequencies and values: numbers.
    QCOMPARE(type(3, 8), QString("int"));
    QCOMPARE(type(3, 9), QString("int"));
    QVERIFY(type(3, 11) == "int" || type(3, 11) == "float"); // 0 Hz is a whole number
    QCOMPARE(value(3, 11).toDouble(), 0.0);
    QVERIFY(type(4, 12) == "int" || type(4, 12) == "float");
    // Three rhythmogram rows make the interval chart; histogram and spectrum have theirs.
    QCOMPARE(book["charts"].toObject()["rec"].toInt(), 3);
}

void TestExperimentExport::allIntervals()
{
    if (!ecgtest::pythonAvailable())
        SIGMORA_SKIP_MISSING("no python3 for openpyxl");
    Experiment a(dir.filePath("absent/a.edf"), false);
    // The repeated beat at 2550 makes the interval of 0 ms; the others are 800 and 750 ms.
    fill(a, {1000, 1800, 2550, 2550}, {});
    Experiment b(dir.filePath("absent/b.edf"), false);
    fill(b, {0, 500}, {});
    XLSXDocument doc;
    a.onExportAllRR(&doc);
    b.onExportAllRR(&doc);
    const QString path = dir.filePath("all.xlsx");
    QVERIFY(doc.saveAs(path));
    QString error;
    const QJsonObject book = readWorkbook(path, &error);
    QVERIFY2(!book.isEmpty(), qPrintable(error));
    // One sheet per record: the second does not write over the first.
    QCOMPARE(book["sheets"].toArray(), QJsonArray({"Data", "Data (2)"}));
    QCOMPARE(cell(book, "Data", 1, 3).at(3).toString(), QString("ЧСС, уд./мин"));
    QCOMPARE(cell(book, "Data", 2, 1).at(3).toInt(), 1000);
    // The rate is 60000 divided by the interval: 800 ms gives 75, 750 ms gives 80, and the 500 ms
    // of the second record gives 120.
    QCOMPARE(cell(book, "Data", 2, 3).at(3).toInt(), 75);
    QCOMPARE(cell(book, "Data", 3, 3).at(3).toInt(), 80);
    // An interval of 0 ms has no heart rate.
    QCOMPARE(cell(book, "Data", 4, 2).at(3).toInt(), 0);
    QVERIFY(cell(book, "Data", 4, 3).isEmpty());
    QCOMPARE(cell(book, "Data (2)", 2, 3).at(3).toInt(), 120);
}

void TestExperimentExport::text()
{
    Experiment e(dir.filePath("absent/rec.edf"), false);
    fill(e, {1234.7, 2034.7, 2854.7, 3660, 4470}, {800, 820});
    // The lists are replaced whole, so each expected line can be spelled out. The infinite RMSSD
    // and the NaN at 0.5 Hz must vanish without a gap, which moves "Mo" and the 1.0000 Hz line up
    // by one.
    ExperimentTestAccess::results(e).stats = {Stat("HR", "", 75.126f, "bpm", false), Stat("RMSSD", "", std::numeric_limits<float>::infinity(), "ms", false),
               Stat("Mo", "", 800, "ms", true)};
    ExperimentTestAccess::results(e).deviations = {{800, 2}, {810, 1}};
    ExperimentTestAccess::results(e).frequencies = {0, 0.5f, 1.0f};
    ExperimentTestAccess::results(e).spectrum = {10.004f, std::numeric_limits<float>::quiet_NaN(), 3.5f};
    const QString text = e.exportCSV(";", "\r\n");
    const QStringList lines = text.split("\r\n");
    QCOMPARE(lines[0], QString("rec"));
    // Rows: the largest list (3) plus 4, and a last empty piece after the final line end.
    QCOMPARE(lines.size(), 1 + 7 + 1);
    // Each line keeps all 13 columns, even when every field is empty, so the columns stay aligned
    // after the shorter lists have run out.
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(lines[i].count(';'), 12);
    QCOMPARE(lines[1], QString("T, ms;RR, ms;;Param;;;;Deviation;;;Spectrum;;"));
    const QString ms = QCoreApplication::translate("DimensionRR", "MS");
    // Times in the text count from the first beat, so 1234.7 reads 0 here, where the workbook
    // would show 1234. Indices and spectrum values take two decimals (75.126 becomes 75.13),
    // frequencies four.
    QCOMPARE(lines[2], QString("0;800;;HR;75.13;bpm;;%1;Values;;Frequency;Values;").arg(ms));
    QCOMPARE(lines[3], QString("800;820;;Mo;800.00;ms;;800;2;;0.0000;10.00;"));
    QCOMPARE(lines[4], QString(";;;;;;;810;1;;1.0000;3.50;"));
    QCOMPARE(lines[7], QString(";;;;;;;;;;;;"));

    // With a second segment the name carries its number; a record not named .edf keeps its whole name.
    e.setSegments(e.segments() + QList<Experiment::Segment>{{"Segment 2", 0}});
    e.setCurrentSegment(1);
    QCOMPARE(e.exportCSV(";", "\n").section('\n', 0, 0), QString("rec S2"));
    Experiment bdf(dir.filePath("absent/rec.bdf"), false);
    bdf.setSegments({{"a", 0}, {"b", 0}});
    // There are two segments here, but none is selected by the test, and the expected name carries
    // no segment number.
    QCOMPARE(bdf.exportCSV(";", "\n").section('\n', 0, 0), QString("rec.bdf.settings"));
}

void TestExperimentExport::rowTimes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("unit");
    QTest::newRow("original, ms") << int(Experiment::Original) << int(TarvelleCommon::MS);
    QTest::newRow("filtered, bpm") << int(Experiment::Filtered) << int(TarvelleCommon::BPM);
    QTest::newRow("smoothened, ms") << int(Experiment::Smoothened) << int(TarvelleCommon::MS);
}

void TestExperimentExport::rowTimes()
{
    if (!ecgtest::pythonAvailable())
        SIGMORA_SKIP_MISSING("no python3 for openpyxl");
    QFETCH(int, mode);
    QFETCH(int, unit);
    // Thirty minutes of beats with fractional times; every 40th interval is split by a false beat, so both its
    // halves are rejected. Each row carries the time of the beat its interval starts at.
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> jitter(-40.0, 40.0);
    QList<double> peaks = {512.3};
    QList<double> expected;
    while (peaks.last() < 30 * 60 * 1000.0) {
        const double rr = 800.0 + jitter(rng) + 0.37;
        // Whenever the list holds a multiple of 40 beats, one interval of about 800 ms is cut into
        // two of about 400. No time is expected for either half. Times made by adding up the
        // visible rows would lag by some 800 ms after each cut, so only times taken from the beats
        // themselves can match.
        if (peaks.size() % 40 == 0) {
            peaks.append(peaks.last() + rr / 2);
            peaks.append(peaks.last() + rr / 2);
        } else {
            // Taken before the next beat is appended, so it is the start of the interval, cut to
            // whole milliseconds as the sheet shows it.
            expected.append(std::trunc(peaks.last()));
            peaks.append(peaks.last() + rr);
        }
    }
    Experiment e(dir.filePath("absent/times.edf"), false);
    e.setPeaks(peaks);
    e.setSegments({{"Segment 1", 0}});
    e.setRhythmogrammMode(Experiment::RhythmogrammMode(mode));
    const TarvelleCommon::DimensionRR dimension = TarvelleCommon::DimensionRR(unit);
    const TarvelleCommon::DimensionRR before = Experiment::DATA_DIMENSION;
    // The unit is static and shared with the other tests. It must be in place for both the
    // calculation and the exports, and it is restored before the first check, because a failing
    // QVERIFY leaves the function at once and would hand the changed unit on to later tests.
    Experiment::DATA_DIMENSION = dimension;
    e.recalc(dimension);
    XLSXDocument doc;
    e.onExport(&doc, TarvelleCommon::ExportList_Filename);
    const QString text = e.exportCSV(";", "\n");
    Experiment::DATA_DIMENSION = before;
    const QString path = dir.filePath("times.xlsx");
    QVERIFY(doc.saveAs(path));
    QString error;
    const QJsonValue times = ecgtest::numpy("import openpyxl\n"
                                            "ws = openpyxl.load_workbook(inp['path']).active\n"
                                            "out = [ws.cell(r, 1).value for r in range(2, ws.max_row + 1)]\n"
                                            "out = [v for v in out if v is not None]",
                                            QJsonObject{{"path", path}}, &error);
    QVERIFY2(times.isArray(), qPrintable(error));
    const QList<double> sheet = ecgtest::doubles(times);
    QCOMPARE(sheet.size(), expected.size());
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QVERIFY2(sheet[i] == expected[i], qPrintable(QString("row %1: %2, beat at %3").arg(i + 2).arg(sheet[i]).arg(expected[i])));
        // The text counts from the first row's beat.
        const double relative = lines[i + 2].section(';', 0, 0).toDouble();
        QVERIFY2(std::abs(relative - (expected[i] - expected[0])) <= 1.0,
                 qPrintable(QString("line %1: %2").arg(i + 2).arg(relative)));
    }
}

void TestExperimentExport::exactIntervalsAndTimes_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("rate");
    // The reference does not depend on the unit, so with bpm chosen the exports still have to give
    // whole milliseconds that agree with the sample positions.
    QTest::newRow("bpm, 250 Hz") << int(TarvelleCommon::BPM) << 250;
    QTest::newRow("ms, 250 Hz") << int(TarvelleCommon::MS) << 250;
    QTest::newRow("bpm, 360 Hz") << int(TarvelleCommon::BPM) << 360;
}

// Beats at sample positions of a record, shown in either unit: the rhythmogram sheet's "RR, ms" column and the
// all-RR sheet's "T, ms" column hold the record's intervals and beat times to the millisecond. The reference
// is numpy's integer arithmetic on the sample positions.
void TestExperimentExport::exactIntervalsAndTimes()
{
    if (!ecgtest::pythonAvailable())
        SIGMORA_SKIP_MISSING("no python3 for openpyxl");
    QFETCH(int, unit);
    QFETCH(int, rate);
    std::mt19937 rng(11);
    // Steps of 76 to 84 hundredths of a second: 190 to 210 samples at 250 Hz, which is 760 to 840
    // ms, and 273 to 302 samples at 360 Hz.
    std::uniform_int_distribution<int> step(rate * 76 / 100, rate * 84 / 100);
    QList<qint64> samples{qint64(rate) / 3};
    while (samples.size() < 2300)
        samples.append(samples.last() + step(rng));
    QList<double> peaks;
    // At 250 Hz a sample lasts exactly 4 ms, but at 360 Hz it lasts 2.777... ms, which has no
    // exact binary form. A beat that falls on a whole millisecond may therefore come out a hair
    // below it, and simply cutting off the fraction would then read 1 ms too low.
    for (qint64 s : samples)
        peaks.append(double(s) * (1000.0 / double(rate))); // as the detector places them
    Experiment e(dir.filePath("absent/exact.edf"), false);
    e.setPeaks(peaks);
    e.setSegments({{"Segment 1", 0}});
    const TarvelleCommon::DimensionRR dimension = TarvelleCommon::DimensionRR(unit);
    const TarvelleCommon::DimensionRR before = Experiment::DATA_DIMENSION;
    Experiment::DATA_DIMENSION = dimension;
    e.recalc(dimension);
    XLSXDocument rhythm, all;
    e.onExport(&rhythm, TarvelleCommon::ExportList_Filename);
    e.onExportAllRR(&all);
    Experiment::DATA_DIMENSION = before;
    const QString rhythmPath = dir.filePath("exact-rr.xlsx");
    const QString allPath = dir.filePath("exact-all.xlsx");
    QVERIFY(rhythm.saveAs(rhythmPath));
    QVERIFY(all.saveAs(allPath));

    QJsonArray positions;
    for (qint64 s : samples)
        positions.append(s);
    QString error;
    // Intervals are worked out from the sample differences and not from the cut times: samples 122
    // and 396 at 360 Hz lie at 338 and 1100 ms, 762 apart, while the interval of 274 samples is
    // 761 ms. The last beat starts no interval, hence t[:-1]. off() counts the differing entries
    // and gives -1 for unequal lengths, so 0 means that both lists agree in full.
    const QJsonObject found = ecgtest::numpy(
        "import openpyxl\n"
        "s = np.array(inp['samples'], dtype=np.int64)\n"
        "t = s * 1000 // inp['rate']\n"
        "rr = np.diff(s) * 1000 // inp['rate']\n"
        "def column(path, c):\n"
        "    ws = openpyxl.load_workbook(path).active\n"
        "    return [ws.cell(r, c).value for r in range(2, ws.max_row + 1) if ws.cell(r, c).value is not None]\n"
        "sheet_rr = column(inp['rhythm'], 2)\n"
        "sheet_t = column(inp['rhythm'], 1)\n"
        "all_t = column(inp['all'], 1)\n"
        "all_rr = column(inp['all'], 2)\n"
        "def off(a, b):\n"
        "    return int(np.sum(np.array(a) != np.array(b))) if len(a) == len(b) else -1\n"
        "out = {'rows': len(sheet_rr), 'beats': len(rr), 'rr': off(sheet_rr, rr), 'times': off(sheet_t, t[:-1]),\n"
        "       'all_times': off(all_t, t[:-1]), 'all_rr': off(all_rr, rr), 'first': [sheet_rr[0], int(rr[0])]}\n",
        QJsonObject{{"samples", positions}, {"rate", rate}, {"rhythm", rhythmPath}, {"all", allPath}}, &error)
                                  .toObject();
    QVERIFY2(!found.isEmpty(), qPrintable(error));
    QCOMPARE(found["rows"].toInt(), found["beats"].toInt());
    QVERIFY2(found["rr"].toInt() == 0, qPrintable(QString("%1 intervals off, the first reads %2 for %3")
                                                      .arg(found["rr"].toInt())
                                                      .arg(found["first"].toArray().at(0).toInt())
                                                      .arg(found["first"].toArray().at(1).toInt())));
    QCOMPARE(found["times"].toInt(), 0);
    QCOMPARE(found["all_times"].toInt(), 0);
    QCOMPARE(found["all_rr"].toInt(), 0);
}

// A record the annotation left mostly without beats carries the saying beside its indices in the workbook,
// in the text export and in the all-RR sheet; a clean one carries none.
void TestExperimentExport::noiseNoteInTheExports()
{
    if (!ecgtest::pythonAvailable())
        SIGMORA_SKIP_MISSING("no python3 for openpyxl");
    QList<double> peaks = {600};
    for (int i = 0; i < 40; ++i)
        peaks.append(peaks.last() + 800 + (i % 4) * 10);
    Experiment e(dir.filePath("absent/noisy.edf"), false);
    fill(e, peaks, {});
    e.recalc(TarvelleCommon::MS);
    e.setNoiseShare(0.89f);
    // The wording is taken from the experiment, so the exports are compared with the note itself
    // and only the percentage is spelled out here.
    const QString note = e.noiseNote();
    QVERIFY(note.contains(QStringLiteral("89%")));
    XLSXDocument rhythm, all;
    // onExport returns the number of the last row it filled, which is the note's row when there is
    // one, with the comment right above it.
    const int last = e.onExport(&rhythm, TarvelleCommon::ExportList_Filename);
    e.onExportAllRR(&all);
    QVERIFY(rhythm.saveAs(dir.filePath("noisy-rr.xlsx")));
    QVERIFY(all.saveAs(dir.filePath("noisy-all.xlsx")));
    QString error;
    const QJsonObject book = readWorkbook(dir.filePath("noisy-rr.xlsx"), &error);
    QVERIFY2(!book.isEmpty(), qPrintable(error));
    const QString sheet = book["sheets"].toArray().at(0).toString();
    QCOMPARE(cell(book, sheet, last, 4).at(3).toString(), QStringLiteral("Note"));
    QCOMPARE(cell(book, sheet, last, 5).at(3).toString(), note);
    QCOMPARE(cell(book, sheet, last - 1, 4).at(3).toString(), QStringLiteral("Comment"));
    const QJsonObject allBook = readWorkbook(dir.filePath("noisy-all.xlsx"), &error);
    QCOMPARE(cell(allBook, "Data", 1, 6).at(3).toString(), QStringLiteral("Note"));
    QCOMPARE(cell(allBook, "Data", 2, 6).at(3).toString(), note);
    // Semicolons within the note become commas, since the separator would otherwise split it over
    // several columns.
    QVERIFY(e.exportCSV(";", "\n").contains(QStringLiteral(";Note;") + QString(note).replace(';', ',')));

    e.setNoiseShare(0.1f);
    XLSXDocument clean;
    // The same experiment with a low noise share ends one row earlier: only the note's row is
    // gone.
    QCOMPARE(e.onExport(&clean, TarvelleCommon::ExportList_Filename), last - 1);
    QVERIFY(!e.exportCSV(";", "\n").contains(QStringLiteral("Note")));
}

void TestExperimentExport::conventionsInBothLanguages()
{
    // The conventions follow the descriptions of the index rows, which the index table and the definitions of an
    // export show, in the language of the studio.
    QList<double> peaks = {0};
    for (int i = 0; i < 120; ++i)
        peaks.append(peaks.last() + 800 + (i % 4) * 15);
    Experiment e(dir.filePath("absent/conventions.edf"), false);
    fill(e, peaks, {});
    for (const auto& [language, filter, smoothing] :
         {std::tuple{"en-US", "within 0.7-1.3 of the median of the 31 intervals", "Spectrum smoothing is on (the default)"},
          {"ru-RU", "в пределах 0,7-1,3 медианы 31 окружающего интервала", "Сглаживание спектра включено (по умолчанию)"}}) {
        // The language is switched before recalc, because the descriptions checked below are read
        // from the results that recalc leaves. The Russian text also expects decimal commas,
        // "0,7-1,3" where English has "0.7-1.3".
        QCOMPARE(LanguageContext::setLanguage(language), QString(language));
        e.recalc(TarvelleCommon::MS);
        const QString rrnn = e.results().stats[Experiment::RRNNRow].description;
        QVERIFY2(rrnn.contains(QString::fromUtf8(filter)), qPrintable(rrnn));
        const QString hf = e.results().stats[Experiment::HFRow].description;
        QVERIFY2(hf.contains(QString::fromUtf8(smoothing)), qPrintable(hf));
    }
    // Back to the language that initTestCase set, which any test placed after this one relies on.
    QCOMPARE(LanguageContext::setLanguage("en-US"), QString("en-US"));
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestExperimentExport)
#include "tst_experimentexport.moc"
