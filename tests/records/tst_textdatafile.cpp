/*
 * Checks TextDataFile, which writes and reads TDF tables: a header line with frequency and row
 * count, a line of channel names, then one row for each sample, with CR LF line ends. Cells hold
 * minus the value given to the writer and reading turns the sign again, so callers get back what
 * they wrote. The writing tests go through openForWrite, the write calls and close, and compare
 * the bytes or the reported results. The reading tests mostly craft a file by hand, open it with
 * openForRead and ask for ranges of rows.
 */
#include "records/textdatafile.h"

#include "offlinetestutil.h"
#include "recordtestutil.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using recordtest::readFile;
using recordtest::writeFile;

// Slots ending in _data supply the rows for the test of the same name; the other slots run once.
class TestTextDataFile : public QObject
{
    Q_OBJECT
private slots:
    void writesTheFormatByteForByte();
    void precisionIsKeptWithinRange_data();
    void precisionIsKeptWithinRange();
    void shortChannelsMoveLaterCellsLeft();
    void writingWithoutFileFails();
    void fullDiskIsReported();
    void readsBackWhatWasWritten();
    void headerFrequencyKeepsItsDecimals_data();
    void headerFrequencyKeepsItsDecimals();
    void unclosedFileCountsItsRows();
    void rowsAreReadTolerantly();
    void ranges();
    void tablesThatCannotFitTheirFileAreRefused_data();
    void tablesThatCannotFitTheirFileAreRefused();
};

void TestTextDataFile::writesTheFormatByteForByte()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.tdf");
    // a locale with a decimal comma must not leak into the file
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TextDataFile tdf(path);
    // The attributes are given out of order on purpose: the header must list them as Alpha, HP,
    // zeta.
    QVERIFY(tdf.openForWrite({"A", "B"}, 250, {{"zeta", 2}, {"Alpha", "x"}, {"HP", 0.5}}));
    QVERIFY(tdf.writeSamples({1.5f, -2.0f}));
    // One inner list for each channel, not for each row: these two lists of two values make two
    // rows, the first with 0.0 and 0.126.
    QVERIFY(tdf.writeMultiSamples({{0.0f, 1234.567f}, {0.126f, -0.004f}}));
    QVERIFY(tdf.close());
    QLocale::setDefault(QLocale::c());
    // The count 3 is one row from writeSamples and two from writeMultiSamples. Turning the sign
    // must not yield "-0.00": both 0.0 and -0.004 are written as "0.00".
    QCOMPARE(readFile(path), QByteArray("Frequency;250.00;Samples;00000003;Alpha;x;HP;0.5;zeta;2\r\n"
                                        "A;B\r\n"
                                        "-1.50;2.00\r\n"
                                        "0.00;-0.13\r\n"
                                        "-1234.57;0.00\r\n"));
    QCOMPARE(tdf.sampleCount(), 3);
}

void TestTextDataFile::precisionIsKeptWithinRange_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QByteArray>("row");
    // The precision is held within 0..10: -3 becomes 0 and 25 becomes 10. With no decimals, -1.75
    // is rounded to -2. The value 1.75 is exact in binary, so ten decimals show no stray digits.
    QTest::newRow("negative") << -3 << 0 << QByteArray("-2");
    QTest::newRow("zero") << 0 << 0 << QByteArray("-2");
    QTest::newRow("four") << 4 << 4 << QByteArray("-1.7500");
    QTest::newRow("too many") << 25 << 10 << QByteArray("-1.7500000000");
}

void TestTextDataFile::precisionIsKeptWithinRange()
{
    QFETCH(int, asked);
    QFETCH(int, kept);
    QFETCH(QByteArray, row);
    QTemporaryDir dir;
    TextDataFile tdf(dir.filePath("p.tdf"));
    tdf.setPrecision(asked);
    QCOMPARE(tdf.precision(), kept);
    QVERIFY(tdf.openForWrite({"A"}, 100));
    QVERIFY(tdf.writeSamples({1.75f}));
    QVERIFY(tdf.close());
    // Element 2 is the first data row, after the header and the channel line. Splitting at the
    // line feed leaves the carriage return on it.
    QCOMPARE(readFile(dir.filePath("p.tdf")).split('\n').value(2), row + "\r");
}

void TestTextDataFile::shortChannelsMoveLaterCellsLeft()
{
    QTemporaryDir dir;
    TextDataFile tdf(dir.filePath("s.tdf"));
    QVERIFY(tdf.openForWrite({"A", "B"}, 10));
    // The longest channel sets the number of rows. Where a channel has run out, its cell and
    // separator are left out rather than filled, so the second row is just "-2.00".
    QVERIFY(tdf.writeMultiSamples({{1, 2, 3}, {9}}));
    // An empty block is a success that adds no row, so the count stays 3.
    QVERIFY(tdf.writeMultiSamples({}));
    QVERIFY(tdf.close());
    QCOMPARE(readFile(dir.filePath("s.tdf")),
             QByteArray("Frequency;10.00;Samples;00000003\r\nA;B\r\n-1.00;-9.00\r\n-2.00\r\n-3.00\r\n"));
}

void TestTextDataFile::writingWithoutFileFails()
{
    QTemporaryDir dir;
    TextDataFile tdf(dir.filePath("missing/x.tdf"));
    // The folder doesn't exist, so opening fails, yet the channels and frequency are already taken
    // over.
    QVERIFY(!tdf.openForWrite({"A"}, 250));
    QCOMPARE(tdf.channels(), QList<QString>({"A"}));
    QCOMPARE(tdf.frequency(), 250.0);
    QVERIFY(!tdf.writeLn("x"));
    QVERIFY(!tdf.writeSamples({1}));
    QCOMPARE(tdf.sampleCount(), 1); // counted although not written
    QVERIFY(!tdf.writeMultiSamples({{1}}));
    // Closing reports failure too, so a caller who checks only close still learns that nothing was
    // written.
    QVERIFY(!tdf.close());
}

void TestTextDataFile::fullDiskIsReported()
{
    QTemporaryDir dir;
    TextDataFile tdf(dir.filePath("full.tdf"));
    QVERIFY(tdf.openForWrite({"A", "B"}, 250));
    // 20000 rows of "-1.25;-1.25" with their line ends take 13 bytes each, 260000 in all, far past
    // the limit of 4096.
    QList<float> a(20000, 1.25f);
    {
        sigmoratest::FileSizeLimit limit(4096);
        const bool written = tdf.writeMultiSamples({a, a});
        const bool closed = tdf.close();
        // Output may be buffered, so the error can surface in the write or only in close. Callers
        // must check both; close is called inside the block so that the limit still holds for the
        // last flush.
        QVERIFY(!(written && closed));
    }
}

void TestTextDataFile::readsBackWhatWasWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r.tdf");
    {
        TextDataFile tdf(path);
        QVERIFY(tdf.openForWrite({"Fp1", "Fp2", "O1"}, 250, {{"LP", 40}}));
        for (int i = 0; i < 600; i++)
            QVERIFY(tdf.writeSamples({float(i) * 0.5f, -float(i), 1.5f}));
        QVERIFY(tdf.close());
    }
    TextDataFile tdf(path);
    QVERIFY(tdf.openForRead());
    QCOMPARE(tdf.channels(), QList<QString>({"Fp1", "Fp2", "O1"}));
    QCOMPARE(tdf.frequency(), 250.0);
    QCOMPARE(tdf.sampleCount(), 600);
    QCOMPARE(tdf.dataRowCount(), 600);
    // The range takes in its start but not its end, and the last argument scales the values: row
    // 250 of Fp1 was written as 125, which times 2 gives 250.
    const QList<QList<float>> block = tdf.readChannelWise(250, 252, 2.0);
    QCOMPARE(block, QList<QList<float>>({{250.0f, 251.0f}, {-500.0f, -502.0f}, {3.0f, 3.0f}}));
    QCOMPARE(tdf.readChannel(2, 0, 1), QList<float>({1.5f}));
    // An end past the last row is cut: of 599..700 only row 599 exists.
    QCOMPARE(tdf.readChannel("Fp2", 599, 700), QList<float>({-599.0f}));
    // Channel names are matched with their case, and an unknown name or index gives an empty list.
    QCOMPARE(tdf.readChannel("fp2", 0, 10), QList<float>());
    QCOMPARE(tdf.readChannel(3, 0, 10), QList<float>());
    // An empty range still gives one list for each channel, each of them empty.
    QCOMPARE(tdf.readChannelWise(10, 10, 1.0), QList<QList<float>>({{}, {}, {}}));
}

void TestTextDataFile::headerFrequencyKeepsItsDecimals_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<double>("frequency");
    QTest::newRow("62.5") << QByteArray("Frequency;62.50;Samples;00000001") << true << 62.5;
    QTest::newRow("0.5") << QByteArray("Frequency;0.50;Samples;00000001") << true << 0.5;
    // Blanks around the key are ignored, but its case counts, as the next row shows.
    QTest::newRow("spaced key") << QByteArray(" Frequency ;250.00;Samples;00000001") << true << 250.0;
    QTest::newRow("lower case") << QByteArray("frequency;250.00;Samples;00000001") << false << 0.0;
    // A frequency of 0 or one that can't be parsed makes opening fail, so no reader gets to work
    // with a zero rate.
    QTest::newRow("zero") << QByteArray("Frequency;0;Samples;00000001") << false << 0.0;
    QTest::newRow("not a number") << QByteArray("Frequency;abc;Samples;00000001") << false << 0.0;
}

void TestTextDataFile::headerFrequencyKeepsItsDecimals()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, opens);
    QFETCH(double, frequency);
    QTemporaryDir dir;
    const QString path = dir.filePath("h.tdf");
    QVERIFY(writeFile(path, head + "\r\nA\r\n-1.00\r\n"));
    TextDataFile tdf(path);
    QCOMPARE(tdf.openForRead(), opens);
    if (opens)
        QCOMPARE(tdf.frequency(), frequency);
}

void TestTextDataFile::unclosedFileCountsItsRows()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("u.tdf");
    {
        TextDataFile tdf(path);
        QVERIFY(tdf.openForWrite({"A"}, 250));
        QVERIFY(tdf.writeMultiSamples({{1, 2, 3}}));
        // destroyed without close: the header keeps its placeholder
    }
    // The row count is filled in by close; until then the header holds zeros, and a reader has to
    // count the rows itself.
    QVERIFY(readFile(path).startsWith("Frequency;250.00;Samples;00000000\r\n"));
    TextDataFile tdf(path);
    QVERIFY(tdf.openForRead());
    // the text after the last line end is no row: no zero sample is invented
    QCOMPARE(tdf.sampleCount(), 3);
    QCOMPARE(tdf.readChannel(0, 0, 100), QList<float>({1, 2, 3}));
}

void TestTextDataFile::rowsAreReadTolerantly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.tdf");
    // The blank name between A and B is dropped, which leaves three channels. In the third data
    // row "x" reads as 0, the blank cell drops out and "+3" moves up to channel C, where it
    // becomes -3.
    QVERIFY(writeFile(path, "Frequency;100.00;Samples;00000004\r\n A ; ;B;C\r\n"
                            "-1.00;-2.00;-3.00;-4.00\r\n"
                            "-1.00\r\n"
                            "x;-2.5; ;+3\r\n"
                            "-1;-2;-3\r\n"));
    TextDataFile tdf(path);
    QVERIFY(tdf.openForRead());
    QCOMPARE(tdf.channels(), QList<QString>({"A", "B", "C"}));
    const QList<QList<float>> all = tdf.readChannelWise(0, 100, 1.0);
    // cells beyond the channels are ignored, missing ones read 0, text reads 0, empty cells drop out
    QCOMPARE(all[0], QList<float>({1, 1, 0, 1}));
    QCOMPARE(all[1], QList<float>({2, 0, 2.5f, 2}));
    QCOMPARE(all[2], QList<float>({3, 0, -3, 3}));

    // The same object opens the rewritten file again, so each attempt must judge the new content
    // and not the table held from before.
    QVERIFY(writeFile(path, "Frequency;100.00;Samples;00000001\nA\n-1.00\n"));
    QVERIFY2(!tdf.openForRead(), "lines end with CR LF");
    QVERIFY(writeFile(path, "Frequency;100.00;Samples;00000001\r\n ; \r\n-1.00\r\n"));
    QVERIFY2(!tdf.openForRead(), "no channel name");
    QVERIFY(writeFile(path, "Frequency;100.00;Samples;00000000\r\nA\r\n"));
    QVERIFY2(!tdf.openForRead(), "no row");
    QVERIFY(!TextDataFile(dir.filePath("none.tdf")).openForRead());
}

void TestTextDataFile::ranges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("n.tdf");
    QVERIFY(writeFile(path, "Frequency;100.00;Samples;00000003\r\nA\r\n-1\r\n-2\r\n-3\r\n"));
    TextDataFile tdf(path);
    QVERIFY(tdf.openForRead());
    // A start below 0 is cut to the first row, so -5..2 gives rows 0 and 1.
    QCOMPARE(tdf.readChannelWise(-5, 2, 1.0), QList<QList<float>>({{1, 2}}));
    // A reversed range counts as empty; it isn't swapped.
    QCOMPARE(tdf.readChannelWise(2, 1, 1.0), QList<QList<float>>({{}}));
    QCOMPARE(tdf.readChannelWise(1, 1000, 0.001), QList<QList<float>>({{0.002f, 0.003f}}));
}

// Small files whose channel line and rows, or whose header, make a table far larger than the file: each
// missing cell would be held as a zero. Refused with the reason, before the table is built.
void TestTextDataFile::tablesThatCannotFitTheirFileAreRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("reason");
    // About half of the bytes name channels, the other half are empty rows.
    auto hostile = [](int bytes) {
        // Two bytes for each name use half the size, and the other half becomes empty rows of two
        // bytes. For 110 KB that is 28160 channels and 28142 rows, some 792 million cells from
        // 112640 bytes.
        const int channels = bytes / 4;
        QByteArray text = "Frequency;250.00;Samples;00000000\r\n";
        text += QByteArray("a;").repeated(channels - 1) + "a\r\n";
        text += QByteArray("\r\n").repeated((bytes - int(text.size())) / 2);
        return text;
    };
    QTest::newRow("110 KB") << hostile(110 * 1024) << false << "28160 channels of ";
    QTest::newRow("140 KB") << hostile(140 * 1024) << false << "35840 channels of ";
    // Here the header's count is what makes the table too large: the file holds only two rows, and
    // the claimed 99999999 must be refused before memory is set aside for it.
    QTest::newRow("header count past the file")
        << QByteArray("Frequency;250.00;Samples;99999999\r\nA;B\r\n-1;-2\r\n-3;-4\r\n") << false
        << "2 channels of 99999999 rows cannot fit";
    // Rows of one cell for three channels still fit: a file cut short reads its missing cells as 0.
    QTest::newRow("short rows that fit")
        << (QByteArray("Frequency;250.00;Samples;00000000\r\nA;B;C\r\n") + QByteArray("-1\r\n").repeated(1000)) << true
        << QString();
}

void TestTextDataFile::tablesThatCannotFitTheirFileAreRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, opens);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.tdf");
    QVERIFY(writeFile(path, text));
    TextDataFile tdf(path);
    QCOMPARE(tdf.openForRead(), opens);
    if (!opens) {
        QVERIFY2(tdf.errorString().contains(reason), qPrintable(tdf.errorString()));
        QVERIFY(tdf.errorString().contains("hostile.tdf"));
        // A refused file leaves no values to read; value(0) gives an empty list even if there are
        // no channel lists at all.
        QCOMPARE(tdf.readChannelWise(0, 10, 1.0).value(0), QList<float>());
        return;
    }
    QVERIFY(tdf.errorString().isEmpty());
    QCOMPARE(tdf.dataRowCount(), 1000);
    // The last two of the 1000 rows: the only cell goes to A, while B and C are filled with 0.
    const QList<QList<float>> all = tdf.readChannelWise(998, 1000, 1.0);
    QCOMPARE(all, QList<QList<float>>({{1, 1}, {0, 0}, {0, 0}}));
}

QTEST_GUILESS_MAIN(TestTextDataFile)
#include "tst_textdatafile.moc"
