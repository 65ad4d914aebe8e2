/*
 * Saves small tables as XLSX and CSV files in a temporary folder and checks what really landed on
 * disk. Workbooks are read back through readWorkbook or as single XML entries from the zip, CSV
 * files as raw bytes. The tests share one folder for the whole run, so each uses file names of its
 * own. main() sets a locale with a decimal comma first, and the expected CSV bytes depend on it.
 */
#include "core/xlsxchart.h"
#include "core/xlsxdocument.h"
#include "core/xlsxhelper.h"

#include "filesizelimit.h"
#include "workbookreader.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// A file that can't be opened gives an empty array, the same as an empty file, so tests for a
// missing file ask QFile::exists instead.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A failed open is recorded as a test failure but returns from
// this helper only; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The UTF-8 byte order mark, which the expected bytes of each CSV file begin with.
const QByteArray Bom("\xEF\xBB\xBF");

} // namespace

class TestXLSXHelper : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and skips that function if the check fails.
    void init() { QVERIFY(m_dir.isValid()); }

    void workbookOfTwoTables();
    void valueTypesAndSheetNames();
    void emptyListWritesNothing();
    void failedSavesReportAndKeepTheOldFile();
    void transpose();
    void dataToCSVBytes();
    void saveXLSXtoCSV();
    void fillSheet();
    void cellRangeFromText();
    void charts();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestXLSXHelper::workbookOfTwoTables()
{
    const QString file = path("two.xlsx");
    // The rows differ in length on purpose: the 1, 2.5 row has no third cell, and Ragged goes from
    // three cells to one.
    XLSXHelper::NamedTables tables{
        {"Spectrum", {{"Hz", "Amplitude, uV", "Note"}, {1, 2.5}, {2, 0.125, "a rather longer note here"}}},
        {"Ragged", {{1, 2, 3}, {"x"}}}};
    QVERIFY(XLSXHelper::dataToXLSX(tables, file));

    const Workbook book = readWorkbook(file);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheetNames, QStringList({"Spectrum", "Ragged"}));
    QCOMPARE(book.activeTab, 0);

    const auto& spectrum = book.sheets[0];
    QCOMPARE(spectrum["A1"].type, QString("s"));
    QCOMPARE(spectrum["B1"].text, QString("Amplitude, uV"));
    // A number cell may leave out its type, since "n" is the default in the format; text cells
    // carry "s", a shared string.
    for (const char* ref : {"A2", "B2", "A3", "B3"})
        QVERIFY2(spectrum[ref].type.isEmpty() || spectrum[ref].type == "n", ref);
    QCOMPARE(spectrum["B2"].value.toDouble(), 2.5);
    QCOMPARE(spectrum["B3"].value.toDouble(), 0.125);
    // A short row leaves its missing cells out of the sheet instead of writing them empty.
    QVERIFY(!spectrum.contains("C2"));
    QCOMPARE(spectrum["C3"].text, QString("a rather longer note here"));

    // Every used column is fitted, the longest text gets the widest column.
    const auto& widths = book.widths[0];
    // Columns count from 1. Their longest texts have 2, 13 and 25 characters (Hz, Amplitude, uV
    // and the long note), so the widths must rise from left to right.
    QCOMPARE(widths.keys(), QList<int>({1, 2, 3}));
    QVERIFY(widths[3] > widths[2]);
    QVERIFY(widths[2] > widths[1]);
    QVERIFY(widths[3] >= QString("a rather longer note here").size());

    const auto& ragged = book.sheets[1];
    QCOMPARE(ragged.keys(), QStringList({"A1", "A2", "B1", "C1"}));
    QCOMPARE(ragged["A2"].text, QString("x"));

    // The one-table form names its sheet.
    QVERIFY(XLSXHelper::dataToXLSX(XLSXHelper::Rows{{1.5}}, path("one.xlsx"), "Data"));
    const Workbook one = readWorkbook(path("one.xlsx"));
    QCOMPARE(one.sheetNames, QStringList{"Data"});
    QCOMPARE(one.sheets[0]["A1"].value.toDouble(), 1.5);
}

void TestXLSXHelper::valueTypesAndSheetNames()
{
    const QString file = path("types.xlsx");
    const double nan = std::nan("");
    // Four tables but three sheets. The last table's empty first row leaves row 1 of "Values" as
    // it was, and its 3 lands in A2.
    XLSXHelper::NamedTables tables{
        {"Values", {{qint64(1234567890123), true, nan, -INFINITY, QDate(2024, 3, 1), QString("x < y & \"z\"")}}},
        {"a/b:c?[d]", {{1}}},
        {"A sheet name far too long for the spreadsheet", {{2}}},
        {"values", {{}, {3}}}}; // the same sheet as "Values" to the spreadsheet
    QVERIFY(XLSXHelper::dataToXLSX(tables, file));
    const Workbook book = readWorkbook(file);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    // Characters a sheet name may not hold each become an underscore, so a/b:c?[d] turns into
    // a_b_c__d_, and a long name is cut to 31 characters.
    QCOMPARE(book.sheetNames,
             QStringList({"Values", "a_b_c__d_", QString("A sheet name far too long for the spreadsheet").left(31)}));

    const auto& cells = book.sheets[0];
    // Compared as text, so that all 13 digits must be there, with no exponent and no rounding.
    QCOMPARE(cells["A1"].value, QString("1234567890123"));
    QCOMPARE(cells["B1"].type, QString("b"));
    QCOMPARE(cells["B1"].value, QString("1"));
    // No NaN or infinity in the format: they arrive as text, not as a broken number.
    QCOMPARE(cells["C1"].type, QString("s"));
    QCOMPARE(cells["C1"].text, QString("nan"));
    QCOMPARE(cells["D1"].text, QString("-inf"));
    QCOMPARE(cells["E1"].value.toDouble(), 45352.0); // serial day of 2024-03-01
    QCOMPARE(cells["F1"].text, QString("x < y & \"z\""));
    // The later "values" table went into the existing sheet.
    QCOMPARE(cells["A2"].value, QString("3"));
}

void TestXLSXHelper::emptyListWritesNothing()
{
    const QString file = path("empty.xlsx");
    // With no tables there is no sheet to write: the call reports failure and leaves no file
    // behind.
    QVERIFY(!XLSXHelper::dataToXLSX(XLSXHelper::NamedTables{}, file));
    QVERIFY(!QFile::exists(file));
}

void TestXLSXHelper::failedSavesReportAndKeepTheOldFile()
{
    QVERIFY(!XLSXHelper::dataToXLSX(XLSXHelper::Rows{{1}}, path("no/such/folder/a.xlsx"), "Data"));
    QVERIFY(!XLSXHelper::dataToCSV(XLSXHelper::Rows{{1}}, path("no/such/folder/a.csv"), "Data", ";", "\n"));
    // A row wider than a sheet is refused rather than saved cut short.
    QVERIFY(!XLSXHelper::dataToXLSX(XLSXHelper::Rows{QList<QVariant>(XLSXDocument::MaxColumns + 1, 1)},
                                    path("wide.xlsx"), "Data"));
    QVERIFY(!QFile::exists(path("wide.xlsx")));

    const QByteArray old = "previous export, still wanted\n";
    const QString csv = path("kept.csv");
    const QString xlsx = path("kept.xlsx");
    writeFile(csv, old);
    writeFile(xlsx, old);
    // 5000 rows whose text alone is at least 38 characters each, some 190,000 bytes as CSV and so
    // far beyond the limit set below.
    XLSXHelper::Rows big;
    for (int i = 0; i < 5000; ++i)
        big.append({i, i * 0.5, QString("row %1 with some text to make it longer").arg(i)});
    {
        // The limit holds only inside this block; it has to be gone before the saves further down,
        // which need the room.
        sigmoratest::FileSizeLimit limit(4096);
        QVERIFY(!XLSXHelper::dataToCSV(big, csv, "Data", ";", "\r\n"));
        QVERIFY(!XLSXHelper::dataToXLSX(big, xlsx, "Data"));
    }
    // A failed save must leave the earlier export byte for byte, not emptied and not half
    // overwritten.
    QCOMPARE(fileBytes(csv), old);
    QCOMPARE(fileBytes(xlsx), old);

    // With room again the same calls succeed and replace the files.
    QVERIFY(XLSXHelper::dataToCSV(big, csv, "Data", ";", "\r\n"));
    QVERIFY(fileBytes(csv).startsWith(Bom + "Data\r\n0;0;row 0 with"));
    QVERIFY(XLSXHelper::dataToXLSX(big, xlsx, "Data"));
    // 5000 rows of 3 cells. value(0) gives an empty sheet if none was read, so a bad file fails
    // the comparison instead of indexing out of range.
    QCOMPARE(readWorkbook(xlsx).sheets.value(0).size(), 15000);
}

void TestXLSXHelper::transpose()
{
    const XLSXHelper::Rows rows{{1, 2, 3}, {"a"}};
    // The result has as many rows as the longest input row has cells, here 3; where the short row
    // ran out, an empty string fills the gap.
    const XLSXHelper::Rows expected{{1, "a"}, {2, ""}, {3, ""}};
    QCOMPARE(XLSXHelper::transpose(rows), expected);
    QVERIFY(XLSXHelper::transpose({}).isEmpty());
}

void TestXLSXHelper::dataToCSVBytes()
{
    const QString file = path("spectrum.csv");
    // If the old file were not cut to the new length, left-over z bytes would show up in the
    // comparison.
    writeFile(file, QByteArray(1000, 'z')); // longer than what replaces it
    QVERIFY(XLSXHelper::dataToCSV(XLSXHelper::Rows{{1, 2.5}, {"a", "b"}}, file, "Spectrum", ";", "\n"));
    // Reals keep "." whatever the locale (this test runs with a decimal comma).
    QCOMPARE(fileBytes(file), Bom + "Spectrum\n1;2.5;\na;b;\n\n\n");

    // Every cell is followed by the separator, the last one too, and each table ends with two
    // extra line ends. A table without rows still writes its title.
    XLSXHelper::NamedTables tables{{"A", {{QString::fromUtf8("ёж")}}}, {"B", {}}};
    QVERIFY(XLSXHelper::dataToCSV(tables, file, ",", "\r\n"));
    QCOMPARE(fileBytes(file), Bom + "A\r\n" + QString::fromUtf8("ёж").toUtf8() + ",\r\n\r\n\r\nB\r\n\r\n\r\n");
}

void TestXLSXHelper::saveXLSXtoCSV()
{
    // A null document is refused before any file is created.
    QVERIFY(!XLSXHelper::saveXLSXtoCSV(nullptr, path("null.csv"), ";", "\n"));
    QVERIFY(!QFile::exists(path("null.csv")));

    XLSXDocument document;
    document.addSheet("First");
    // Row first, then column, both from 1. The used range ends at row 4, column 2, so each of the
    // four CSV lines gets two separators: row 3 becomes ;2,5; and row 4 t;;.
    document.write(3, 2, 2.5);
    document.write(4, 1, "t");
    document.addSheet("Second");
    document.write(1, 1, 7);
    QVERIFY(XLSXHelper::saveXLSXtoCSV(&document, path("book.csv"), ";", "\n"));
    // Rows and columns before the used range still appear as bare separators; 2.5 takes the decimal comma.
    QCOMPARE(fileBytes(path("book.csv")), Bom + "First\n\n;;\n;;\n;2,5;\nt;;\n\n\nSecond\n\n7;\n\n\n");
    // Exporting leaves the sheet added last as the current one.
    QCOMPARE(document.currentSheetName(), QString("Second"));
}

void TestXLSXHelper::fillSheet()
{
    XLSXDocument document;
    // The document has no sheet yet, so this call adds it. Each pair fills one row in list order,
    // the first text in column 1 and the second in column 2.
    XLSXHelper::fillSheet(&document, "Definitions", {{"SDNN", "Standard deviation"}, {"RMSSD", "Root mean square"}});
    QCOMPARE(document.sheetNames(), QStringList{"Definitions"});
    QCOMPARE(document.read(2, 1).toString(), QString("RMSSD"));
    QCOMPARE(document.read(1, 2).toString(), QString("Standard deviation"));
    // A null document is ignored; getting past this call without a crash is the whole check.
    XLSXHelper::fillSheet(nullptr, "x", {{"a", "b"}});
}

void TestXLSXHelper::cellRangeFromText()
{
    auto same = [](const XLSXCellRange& a, const XLSXCellRange& b) {
        return a.firstRow == b.firstRow && a.firstColumn == b.firstColumn && a.lastRow == b.lastRow
            && a.lastColumn == b.lastColumn;
    };
    QVERIFY(same(XLSXCellRange::fromText("B2:B14"), {2, 2, 14, 2}));
    // Dollar signs are skipped and a single cell is a range of one: N is the 14th letter, so both
    // corners are row 18, column 14.
    QVERIFY(same(XLSXCellRange::fromText("$N$18"), {18, 14, 18, 14}));
    // Corners may come in either order and in lower case. AA is 26 + 1 = 27, and the result is
    // sorted to rows 1 to 3, columns 1 to 27.
    QVERIFY(same(XLSXCellRange::fromText("AA3:a1"), {1, 1, 3, 27}));
    // In turn: nothing, a column without a row, row 0, a missing second corner, a third corner,
    // and digits before the letters.
    for (const char* bad : {"", "B", "A0", "B2:", "A1:B2:C3", "1A"})
        QVERIFY2(!XLSXCellRange::fromText(bad).isValid(), bad);
}

namespace {
struct ChartXml
{
    QString barDirection;
    QString title;
    QStringList values, names, categories; // range formulas
};

// Collects the chart parts the tests compare. The list of open elements tells what a formula
// belongs to: an f inside val is a value range, inside tx a series name, inside cat a category
// range. Empty input gives an empty result.
ChartXml readChart(const QByteArray& bytes)
{
    ChartXml chart;
    QXmlStreamReader xml(bytes);
    QStringList open;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement())
            open.removeLast();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        if (name == "barDir")
            chart.barDirection = xml.attributes().value("val").toString();
        // readElementText() also consumes the closing tag, so these elements must not go on the
        // open list; nothing would take them off again. Title text is appended because it may be
        // split over several t elements.
        if (name == "t" && open.contains("title"))
            chart.title += xml.readElementText();
        else if (name == "f" && open.contains("val"))
            chart.values << xml.readElementText();
        else if (name == "f" && open.contains("tx"))
            chart.names << xml.readElementText();
        else if (name == "f" && open.contains("cat"))
            chart.categories << xml.readElementText();
        else
            open << name;
    }
    return chart;
}
} // namespace

void TestXLSXHelper::charts()
{
    XLSXDocument document;
    document.addSheet("RR data");
    for (int r = 2; r <= 5; ++r)
        document.write(r, 2, 800 + r);
    for (int r = 3; r <= 5; ++r) {
        document.write(r, 8, r * 10);
        document.write(r, 9, r);
    }
    XLSXChart* intervals = document.insertChart(0, 13, QSize(700, 300));
    intervals->setChartType(XLSXChart::BarChart);
    intervals->addSeries(XLSXCellRange::fromText("B2:B5"), QString(), false, false, false);
    intervals->setChartTitle("Intervals, ms");
    XLSXChart* histogram = document.insertChart(17, 13, QSize(700, 300));
    histogram->addSeries(XLSXCellRange{3, 8, 5, 9}, QString(), false, true, true);
    // It still counts in charts(), but the saved file gets neither a chart3.xml nor an anchor for
    // it.
    document.insertChart(34, 13, QSize(700, 300)); // no series: not drawn
    QCOMPARE(document.charts().size(), 3);
    QVERIFY2(document.saveAs(path("charts.xlsx")), qPrintable(document.errorString()));

    const QString file = path("charts.xlsx");
    QVERIFY(readWorkbook(file).error.isEmpty());
    QVERIFY(unzipEntry(file, "xl/charts/chart3.xml").isEmpty());

    const ChartXml first = readChart(unzipEntry(file, "xl/charts/chart1.xml"));
    QCOMPARE(first.barDirection, QString("col"));
    QCOMPARE(first.title, QString("Intervals, ms"));
    // The sheet name is quoted because it contains a space, and the references are absolute. The
    // empty series name given above leaves no name formula.
    QCOMPARE(first.values, QStringList{"'RR data'!$B$2:$B$5"});
    QVERIFY(first.names.isEmpty());

    // Swapped axes with row labels: one series per row, named by its first cell.
    const ChartXml second = readChart(unzipEntry(file, "xl/charts/chart2.xml"));
    QCOMPARE(second.values, QStringList({"'RR data'!$I$3", "'RR data'!$I$4", "'RR data'!$I$5"}));
    QCOMPARE(second.names, QStringList({"'RR data'!$H$3", "'RR data'!$H$4", "'RR data'!$H$5"}));

    // Anchored at the zero-based cells asked for.
    QXmlStreamReader drawing(unzipEntry(file, "xl/drawings/drawing1.xml"));
    // Pairs of row and column, in drawing order. The inner loop reads up to the closing from tag,
    // so the cell where a chart ends is not picked up; -1 would show a missing number.
    QList<QPair<int, int>> anchors;
    while (!drawing.atEnd()) {
        drawing.readNext();
        if (drawing.isStartElement() && drawing.name() == u"from") {
            int col = -1, row = -1;
            while (!(drawing.isEndElement() && drawing.name() == u"from")) {
                drawing.readNext();
                if (drawing.isStartElement() && drawing.name() == u"col")
                    col = drawing.readElementText().toInt();
                else if (drawing.isStartElement() && drawing.name() == u"row")
                    row = drawing.readElementText().toInt();
            }
            anchors.append({row, col});
        }
    }
    QCOMPARE(anchors, (QList<QPair<int, int>>{{0, 13}, {17, 13}}));
}

int main(int argc, char** argv)
{
    // A decimal comma, chosen before anything reads the system locale.
    qputenv("LC_ALL", "de_DE.UTF-8");
    // LC_ALL takes precedence over the other two variables where the system locale is read from
    // the environment.
    qputenv("LC_NUMERIC", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    QGuiApplication app(argc, argv);
    TestXLSXHelper test;
    // The number of failed tests becomes the exit code, so 0 means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_xlsxhelper.moc"
