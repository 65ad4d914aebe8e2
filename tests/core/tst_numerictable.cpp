/*
 * Checks that NumericTableCSV writes its text and binary forms byte for byte as expected, reads
 * them back, and handles damaged or incomplete files. Most tests fill a table, save it into a
 * shared temporary folder and compare the raw bytes or a second table loaded from them. Others
 * record row by row into an open file, or address cells outside the table. The folder is the one
 * thing the tests share, so file names must not clash between them.
 */
#include <QtTest>

#include "core/numerictablecsv.h"
#include "filesizelimit.h"
#include "skips.h"

#include <QLocale>
#include <QTemporaryDir>

using NT = NumericTableCSV;

class TestNumericTable : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void textFormIsByteExact();
    void binaryFormIsByteExact();
    void binaryRoundTripKeepsTypes();
    void textLoadGivesTextCells();
    void shortRows();
    void textCellsWithSeparatorsReadBack();
    void saveWithoutRowsLeavesFileAlone();
    void saveReportsFailedWrites();
    void saveReplacesAtomically();
    void continuousRecordAppendsRowByRow();
    void secondRecordStartsItsOwnFile();
    void cutOffLastRowIsLeftOut();
    void loadRejects_data();
    void loadRejects();
    void binaryTypeNames();
    void cellAddressing();

private:
    static NT* example(QObject* parent);
    static QByteArray readAll(const QString& path);
    static void writeFile(const QString& path, const QByteArray& bytes);
    // Holds the files of all tests and is deleted together with the test object.
    QTemporaryDir m_dir;
};

void TestNumericTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The expected texts and the decimal comma case in textLoadGivesTextCells are written for a
    // point as separator.
    if (QLocale::system().decimalPoint() != QLatin1String("."))
        SIGMORA_SKIP_HERE("The worked examples assume '.' as the system decimal separator");
}

// Builds the two-row table whose exact size several tests count on: a change here also changes the
// byte strings and the lengths 27, 41, 48 and 13 used below. With a null parent the caller owns
// the table.
NT* TestNumericTable::example(QObject* parent)
{
    auto* t = new NT(parent);
    t->setHeaders({"Time", "Alpha", "Q"});
    t->setCellFormat(0, NT::CellNumberFormat_Int64);
    t->setCellFormat(1, NT::CellNumberFormat_Double_2precision);
    t->setCellFormat("Q", NT::CellNumberFormat_Int8);
    t->setValue(0, 0, 1000);
    t->setValue(0, 1, 0.5);
    t->setValue(0, 2, 3);
    // Cells can be set by column name as well as by index. Setting a cell in row 1 creates that
    // row.
    t->setValue(1, "Time", 1040);
    t->setValue(1, "Alpha", 0.25);
    t->setValue(1, "Q", -3);
    return t;
}

QByteArray TestNumericTable::readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a comparison with expected content fails
    // instead of stopping here.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TestNumericTable::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed QVERIFY leaves just this helper. The calling test is marked as failed but carries
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void TestNumericTable::textFormIsByteExact()
{
    QScopedPointer<NT> t(example(nullptr));
    // Neither "sub" nor "folder" exists yet, so save has to create the path.
    const QString path = m_dir.filePath("sub/folder/text.csv");
    QVERIFY(t->save(path, true));
    // Each cell is followed by a semicolon, the last one included. The two-decimal format turns
    // 0.5 into 0.50.
    QCOMPARE(readAll(path), QByteArray("Time;Alpha;Q;\n1000;0.50;3;\n1040;0.25;-3;\n"));
}

void TestNumericTable::binaryFormIsByteExact()
{
    QScopedPointer<NT> t(example(nullptr));
    const QString path = m_dir.filePath("binary.tbl");
    QVERIFY(t->save(path, false));
    QByteArray expected("[Binary]\nTime;Alpha;Q;\nint64;float;int8;\n8;4;1;\n");
    // The four head lines take 9 + 14 + 18 + 7 = 48 bytes; cutOffLastRowIsLeftOut uses the same
    // number.
    QCOMPARE(expected.size(), 48);
    // Cells follow without separators, highest byte first, 8 + 4 + 1 = 13 bytes a row: 3E8 is
    // 1000, 3F000000 is 0.5 as a float, and FD is -3 in one signed byte.
    expected += QByteArray::fromHex("00000000000003E8" "3F000000" "03"
                                    "0000000000000410" "3E800000" "FD");
    QCOMPARE(readAll(path), expected);
}

void TestNumericTable::binaryRoundTripKeepsTypes()
{
    QScopedPointer<NT> t(new NT);
    t->setHeaders({"a", "b", "c", "d", "e", "f"});
    t->setCellFormat(0, NT::CellNumberFormat_Int8);
    t->setCellFormat(1, NT::CellNumberFormat_Int16);
    t->setCellFormat(2, NT::CellNumberFormat_Int32);
    t->setCellFormat(3, NT::CellNumberFormat_Int64);
    t->setCellFormat(4, NT::CellNumberFormat_Double_3precision);
    t->setCellFormat(5, NT::CellNumberFormat_Double_1precision);
    // The values need their column's width: -30000 does not fit into 8 bits, nor 1 << 40 into 32.
    // One third would lose digits as a float, while 2.5 is exact in one.
    const QList<QVariant> row{-5, -30000, 123456789, qlonglong(1) << 40, 1.0 / 3.0, 2.5};
    for (int c = 0; c < row.size(); ++c)
        t->setValue(0, c, row.at(c));
    const QString path = m_dir.filePath("types.tbl");
    QVERIFY(t->save(path, false));
    // 1 + 2 + 4 + 8 + 8 (three decimals stay double) + 4 (one decimal becomes float)
    const QByteArray bytes = readAll(path);
    QVERIFY(bytes.contains("int8;int16;int32;int64;double;float;\n1;2;4;8;8;4;\n"));
    // The last column comes last in the row: 40200000 is 2.5 as a float.
    QVERIFY(bytes.endsWith(QByteArray::fromHex("40200000")));

    NT back;
    QVERIFY(back.load(path));
    QCOMPARE(back.headers(), t->headers());
    QCOMPARE(back.count(), 1);
    // valueAt takes the column first and then the row, the reverse of setValue.
    QCOMPARE(back.valueAt(0, 0).toInt(), -5);
    QCOMPARE(back.valueAt(1, 0).toInt(), -30000);
    QCOMPARE(back.valueAt(2, 0).toInt(), 123456789);
    QCOMPARE(back.valueAt(3, 0).toLongLong(), qlonglong(1) << 40);
    QCOMPARE(back.doubleValueAt(4, 0), 1.0 / 3.0);
    QCOMPARE(back.doubleValueAt(5, 0), 2.5);
    // The file stores a type but no number of decimals. A double column therefore comes back
    // without its three decimals, and a float column with two instead of one.
    QCOMPARE(back.cellFormats().value(4), NT::CellNumberFormat_Double);
    QCOMPARE(back.cellFormats().value(5), NT::CellNumberFormat_Double_2precision);
}

void TestNumericTable::textLoadGivesTextCells()
{
    const QString path = m_dir.filePath("comma.csv");
    // Covers Windows line ends, a blank line, which adds no row, and decimal commas, which are
    // turned into points on loading.
    writeFile(path, "Time;Alpha;\r\n1000;0,50;\r\n\r\n1040;1,25;\r\n");
    NT t;
    QVERIFY(t.load(path));
    QCOMPARE(t.currentFilePath(), path);
    QCOMPARE(t.headers(), (QList<QString>{"Time", "Alpha"}));
    QCOMPARE(t.count(), 2);
    // A text file carries no types, so cells stay strings and are converted when a number is asked
    // for.
    QCOMPARE(t.valueAt(1, 0).typeId(), QMetaType::QString);
    QCOMPARE(t.valueAt(1, 0).toString(), QString("0.50"));
    QCOMPARE(t.doubleValueAt("Alpha", 1), 1.25);
    QCOMPARE(t.doubleValuesAt(0), (QList<double>{1000, 1040}));
}

void TestNumericTable::shortRows()
{
    NT t;
    t.setHeaders({"a", "b", "c"});
    t.setCellFormat(0, NT::CellNumberFormat_Int16);
    t.setCellFormat(1, NT::CellNumberFormat_Int16);
    t.setCellFormat(2, NT::CellNumberFormat_Int16);
    t.setValue(0, 0, 1);
    // The new column gets no value in the existing row, and reading it there gives 0.
    t.addHeader("d", NT::CellNumberFormat_Int8);
    QCOMPARE(t.valueAt("d", 0), QVariant(0));
    t.load(m_dir.filePath("missing")); // clears the table
    QCOMPARE(t.headerCount(), 0);

    const QString path = m_dir.filePath("short.csv");
    writeFile(path, "a;b;c;\n7;\n");
    QVERIFY(t.load(path));
    QCOMPARE(t.valueAt(2, 0), QVariant(0)); // the row has no cell there
    t.setCellFormat(0, NT::CellNumberFormat_Int16);
    t.setCellFormat(1, NT::CellNumberFormat_Int16);
    t.setCellFormat(2, NT::CellNumberFormat_Int16);
    const QString text = m_dir.filePath("short-out.csv");
    QVERIFY(t.save(text, true));
    // "7" and the empty cell after it; the missing third column writes nothing at all
    QCOMPARE(readAll(text), QByteArray("a;b;c;\n7;0;\n"));
    const QString bin = m_dir.filePath("short-out.tbl");
    QVERIFY(t.save(bin, false));
    // Rows in the binary form have a fixed width, so here the missing third cell is written as a
    // zero: three cells of two bytes each.
    QVERIFY(readAll(bin).endsWith(QByteArray::fromHex("0007" "0000" "0000")));
}

void TestNumericTable::textCellsWithSeparatorsReadBack()
{
    NT t;
    t.setHeaders({"Note", "Value"});
    t.setCellFormat(0, NT::CellNumberFormat_Text);
    // A semicolon or line break inside a cell would split the row on reading. Saving turns the
    // semicolon into a comma and each line break into one space, "\r\n" included, so the original
    // text does not come back.
    t.setValue(0, 0, QString("eyes; closed\nthen open\r\nagain"));
    t.setValue(0, 1, 1.5);
    t.setValue(1, 0, QString("plain"));
    t.setValue(1, 1, 2.0);
    const QString path = m_dir.filePath("notes.csv");
    QVERIFY(t.save(path, true));
    QCOMPARE(readAll(path), QByteArray("Note;Value;\neyes, closed then open again;1.5;\nplain;2;\n"));
    NT back;
    QVERIFY(back.load(path));
    QCOMPARE(back.count(), 2);
    // The end row is exclusive, so each call covers one row and must find one cell in the second
    // column.
    for (int r = 0; r < back.count(); ++r)
        QCOMPARE(back.valuesAt(1, r, r + 1).size(), 1);
    QCOMPARE(back.doubleValueAt(1, 0), 1.5);
    QCOMPARE(back.doubleValueAt(1, 1), 2.0);
}

void TestNumericTable::saveWithoutRowsLeavesFileAlone()
{
    const QString path = m_dir.filePath("keep.csv");
    writeFile(path, "old content\n");
    NT t;
    // Refused first without headers, then with a header but no rows; the old file survives both.
    QVERIFY(!t.save(path, true));
    t.setHeaders({"a"});
    QVERIFY(!t.save(path, true));
    QCOMPARE(readAll(path), QByteArray("old content\n"));
}

void TestNumericTable::saveReportsFailedWrites()
{
    QScopedPointer<NT> t(example(nullptr));
    writeFile(m_dir.filePath("plainfile"), "x");
    // A plain file stands where a folder is needed, so the path cannot be created.
    QVERIFY(!t->save(m_dir.filePath("plainfile/inside.csv"), true));

    // A file-size limit stands in for a full disk: writes past it fail.
    const QString path = m_dir.filePath("full.csv");
    writeFile(path, "the previous table\n");
    // Brings the table to 2000 rows, well beyond the 4096 bytes allowed below.
    for (int r = 2; r < 2000; ++r)
        t->setValue(r, 0, r);
    bool saved = false;
    bool recordStarted = false;
    bool lineFailed = false;
    {
        // Results are kept in flags and checked after the block, when the limit object is gone.
        // The short header line still fits, so the record starts and fails later, while rows are
        // added.
        sigmoratest::FileSizeLimit limit(4096);
        saved = t->save(path, true);
        recordStarted = t->startContinuousRecord(m_dir.filePath("full.ard"), true);
        for (int i = 0; i < 2000 && recordStarted && !lineFailed; ++i) {
            t->setValue(t->count(), 0, i);
            lineFailed = !t->writeLastLine();
        }
        t->stopWriting();
    }
    QVERIFY(!saved);
    // The failed save must not have touched the earlier file, not even by shortening it.
    QCOMPARE(readAll(path), QByteArray("the previous table\n"));
    QVERIFY(recordStarted);
    QVERIFY(lineFailed);
}

void TestNumericTable::saveReplacesAtomically()
{
    QScopedPointer<NT> t(example(nullptr));
    const QString path = m_dir.filePath("atomic.csv");
    writeFile(path, "previous\n");
    QVERIFY(t->save(path, true));
    QCOMPARE(readAll(path).left(5), QByteArray("Time;"));
    // No temporary file is left beside the result.
    QCOMPARE(QDir(m_dir.path()).entryList({"atomic*"}, QDir::Files), QStringList{"atomic.csv"});
}

void TestNumericTable::continuousRecordAppendsRowByRow()
{
    NT t;
    t.setHeaders({"Time", "Alpha", "Q"});
    t.setCellFormat(0, NT::CellNumberFormat_Int64);
    t.setCellFormat(1, NT::CellNumberFormat_Double_2precision);
    t.setCellFormat(2, NT::CellNumberFormat_Int8);
    const QString path = m_dir.filePath("rec/index.ard");
    // Without a record in progress there is nothing to write to, and the call reports false.
    QVERIFY(!t.writeLastLine());
    QVERIFY(t.startContinuousRecord(path, true));
    QVERIFY(t.isRecording());
    QCOMPARE(readAll(path), QByteArray("Time;Alpha;Q;\n"));
    QByteArray expected = "Time;Alpha;Q;\n";
    for (int i = 0; i < 3; ++i) {
        const int row = t.count();
        t.setValue(row, "Time", 1000 + 40 * i);
        t.setValue(row, "Alpha", 0.5 * i);
        // 300 is too large for the Int8 column, but the text form writes the number as it is. The
        // binary form in secondRecordStartsItsOwnFile cuts it to one byte.
        t.setValue(row, "Q", 300);
        QVERIFY(t.writeLastLine());
        expected += QByteArray::number(1000 + 40 * i) + ';' + QByteArray::number(0.5 * i, 'f', 2) + ";300;\n";
        // Every row is on disk while the record is still open.
        QCOMPARE(readAll(path), expected);
    }
    QVERIFY(t.stopWriting());
    // The record is already closed, so a second stop reports false. The rows stay in the table.
    QVERIFY(!t.stopWriting());
    QCOMPARE(t.count(), 3);
}

void TestNumericTable::secondRecordStartsItsOwnFile()
{
    NT t;
    t.setHeaders({"v"});
    t.setCellFormat(0, NT::CellNumberFormat_Int8);
    const QString first = m_dir.filePath("first.tbl");
    const QString second = m_dir.filePath("second.tbl");
    QVERIFY(t.startContinuousRecord(first, false));
    t.setValue(0, 0, 300);
    QVERIFY(t.writeLastLine());
    // The first record is still open here. Starting another one ends it, and the rows written from
    // now on go to the second file alone.
    QVERIFY(t.startContinuousRecord(second, false));
    t.setValue(1, 0, 1);
    QVERIFY(t.writeLastLine());
    QVERIFY(t.stopWriting());
    const QByteArray head = "[Binary]\nv;\nint8;\n1;\n";
    // 300 is 12C in hexadecimal, and one byte keeps the 2C.
    QCOMPARE(readAll(first), head + QByteArray::fromHex("2C"));
    QCOMPARE(readAll(second), head + QByteArray::fromHex("01"));

    writeFile(m_dir.filePath("blocker"), "x");
    QVERIFY(!t.startContinuousRecord(m_dir.filePath("blocker/x.tbl"), true));
    QVERIFY(!t.isRecording());
    QVERIFY(!t.writeLastLine());
    QVERIFY(!t.stopWriting());
}

// A record whose writer stopped mid-row (a crash while appending) used to read its partial last
// row back as data, zeros in place of the missing cells.
void TestNumericTable::cutOffLastRowIsLeftOut()
{
    QScopedPointer<NT> t(example(nullptr));
    for (bool text : {true, false}) {
        const QString path = m_dir.filePath(text ? "cut.csv" : "cut.tbl");
        QVERIFY(t->save(path, text));
        const QByteArray whole = readAll(path);
        // Offset where the second row begins: in text 14 bytes of header plus 13 of the first row,
        // in binary the 48-byte head plus one row of 13.
        const int lastRow = text ? 27 : 48 + 13;
        QCOMPARE(whole.size(), text ? 41 : 48 + 26);
        // Tries every cut inside the second row, 28 to 40 bytes for text and 62 to 73 for binary.
        // A cut exactly at the row's start would leave no partial row.
        for (int length = lastRow + 1; length < whole.size(); ++length) {
            writeFile(path, whole.left(length));
            NT back;
            QVERIFY(back.load(path));
            // Only the text row's own line end may be missing for it to count as whole.
            const int rows = text && length == whole.size() - 1 ? 2 : 1;
            QVERIFY2(back.count() == rows, qPrintable(QStringLiteral("%1 bytes: %2 rows").arg(length).arg(back.count())));
            QCOMPARE(back.doubleValueAt(0, 0), 1000.0);
            QCOMPARE(back.doubleValueAt(1, 0), 0.5);
            QCOMPARE(back.doubleValueAt(2, 0), 3.0);
        }
    }
}

void TestNumericTable::loadRejects_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("under 8 bytes") << QByteArray("a;b;\n");
    QTest::newRow("header without line end") << QByteArray("Time;Alpha;Beta;");
    // Three names and three sizes, but two types.
    QTest::newRow("names and types differ") << QByteArray("[Binary]\na;b;c;\nint8;int8;\n1;1;1;\n");
    // The size and the data agree with each other, so the type name alone causes the rejection.
    QTest::newRow("unknown type") << QByteArray("[Binary]\na;\nint24;\n3;\n\x01\x02\x03");
}

void TestNumericTable::loadRejects()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath("bad");
    writeFile(path, bytes);
    NT t;
    t.setHeaders({"x"});
    // The table starts with a row, so the zero count below shows that a failed load also drops the
    // old data.
    t.setValue(0, 0, 1);
    QVERIFY(!t.load(path));
    QCOMPARE(t.count(), 0);
}

void TestNumericTable::binaryTypeNames()
{
    const QString path = m_dir.filePath("int.tbl");
    QByteArray bytes("[Binary]\nn;f;\nint;float;\n4;4;\n");
    // One row: FFFFFFFE is -2 as a signed 32-bit number, 3FC00000 is 1.5 as a float.
    bytes += QByteArray::fromHex("FFFFFFFE" "3FC00000");
    bytes += QByteArray::fromHex("0000"); // a cut last row is left out
    writeFile(path, bytes);
    NT t;
    QVERIFY(t.load(path));
    QCOMPARE(t.cellFormats().value(0), NT::CellNumberFormat_Int32);
    QCOMPARE(t.cellFormats().value(1), NT::CellNumberFormat_Double_2precision);
    QCOMPARE(t.count(), 1);
    QCOMPARE(t.valueAt(0, 0).toInt(), -2);
    QCOMPARE(t.doubleValueAt(1, 0), 1.5);
    const QString out = m_dir.filePath("int-out.tbl");
    QVERIFY(t.save(out, false));
    // "int" is accepted on reading, but the column is written back as "int32".
    QVERIFY(readAll(out).startsWith("[Binary]\nn;f;\nint32;float;\n4;4;\n"));
}

void TestNumericTable::cellAddressing()
{
    NT t;
    t.setHeaders({"a", "b"});
    // Setting row 5 of an empty table creates rows 0 to 5, and the untouched cells read as 0.
    t.setValue(5, 0, 7);
    QCOMPARE(t.count(), 6);
    QCOMPARE(t.valueAt(1, 0), QVariant(0.0));
    QCOMPARE(t.valueAt(0, 5), QVariant(7));
    t.setValue(0, 2, 9); // no third column
    t.setValue(-1, 0, 9);
    // Reads outside the table give 0 rather than an error, and the two writes above added neither
    // a column nor a row.
    QCOMPARE(t.valueAt(2, 0), QVariant(0));
    QCOMPARE(t.valueAt(0, 6), QVariant(0));
    QCOMPARE(t.valueAt(-1, 0), QVariant(0));
    // Negative bounds select the whole column. An end beyond the last row is cut, so 4 to 100
    // yields rows 4 and 5.
    QCOMPARE(t.valuesAt(0, -4, -1).size(), 6);
    QCOMPARE(t.valuesAt(0, 4, 100).size(), 2);
    QVERIFY(t.valuesAt(3).isEmpty());
    t.setColumnValue("b", 4.5);
    QCOMPARE(t.doubleValuesAt(1), QList<double>(6, 4.5));
    // The name already exists, so no column is added. Names are compared with their case, which is
    // why "A" is not found.
    t.addHeader("a", NT::CellNumberFormat_Int8);
    QCOMPARE(t.headerCount(), 2);
    QCOMPARE(t.columnIndex("A"), -1);
    t.resetValues();
    QCOMPARE(t.count(), 0);
    // Fills existing rows and creates none, unlike setValue, so the emptied table stays empty.
    t.setColumnValue(0, 1);
    QCOMPARE(t.count(), 0);
}

QTEST_GUILESS_MAIN(TestNumericTable)
#include "tst_numerictable.moc"
