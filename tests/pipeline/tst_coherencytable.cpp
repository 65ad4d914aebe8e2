/*
 * Checks CoherencyTable, which holds two matrices, A and B, of values between pairs of devices,
 * records them as CSV and computes the layout of the painted table. The record tests set names and
 * matrices, start a record, send updates and compare the bytes of the file. The remaining tests
 * cover the static cell helpers and the geometry, which need no window.
 */
#include "pipeline/coherencytable.h"
#include "core/clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened reads as empty, which fails the comparisons. Without the Text flag
// the \r\n line ends arrive unchanged.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows are taken as given, so a test can also build a matrix that does not fit the device names.
QList<QList<double>> matrix(std::initializer_list<std::initializer_list<double>> rows)
{
    QList<QList<double>> m;
    for (const auto& r : rows)
        m << QList<double>(r);
    return m;
}

} // namespace

class TestCoherencyTable : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void recordOfTwoDevices()
    {
        SteppedClock clock;
        // Starts the clock away from zero, to show that the ms column counts from the start of the
        // record: 100 and 250, not 1100 and 1250.
        clock.advanceMs(1000);
        CoherencyTable t;
        t.setClock(&clock);
        const auto a = matrix({{100, 37.9}, {37.9, 100}});
        const auto b = matrix({{100, 12.5}, {-0.5, 100}});
        // Set before the start, so it supplies the names and sizes but no line of values.
        t.setCoherency({"Ардена 1", "Belt"}, a, b);
        const QString path = m_dir.filePath("coherency.csv");
        QVERIFY(t.startRecord(path));
        clock.advanceMs(100);
        t.setCoherency(a, b);
        clock.advanceMs(150);
        // Values lose their fraction instead of being rounded, 99.99 giving 99, and are read from
        // above the diagonal.
        t.setCoherency({"Ардена 1", "Belt"}, a, matrix({{0, 99.99}, {0, 0}}));
        t.stopRecord();
        QCOMPARE(readFile(path), QByteArray(";1;Ардена 1;\r\n;2;Belt;\r\n\r\nms;A 1<->2;B 1<->2;\r\n"
                                            "100;37;12;\r\n250;37;99;\r\n"));
        // later updates go nowhere
        t.setCoherency(a, b);
        // Two devices, an empty line, the header and two lines of values make six.
        QCOMPARE(readFile(path).count('\n'), 6);
    }

    void headerOfThree()
    {
        CoherencyTable t;
        // Three devices give the pairs 1-2, 1-3 and 2-3, first for A and then for B.
        QList<QList<double>> m = matrix({{0, 1, 2}, {1, 0, 3}, {2, 3, 0}});
        t.setCoherency({"a", "b", "c"}, m, m);
        const QString path = m_dir.filePath("three.csv");
        QVERIFY(t.startRecord(path));
        t.stopRecord();
        QVERIFY(readFile(path).endsWith("\r\nms;A 1<->2;A 1<->3;A 2<->3;B 1<->2;B 1<->3;B 2<->3;\r\n"));
    }

    void refusedStarts()
    {
        CoherencyTable t;
        t.setDeviceNames({"only"});
        t.matrixA = matrix({{0}});
        const QString one = m_dir.filePath("one.csv");
        QVERIFY(!t.startRecord(one));
        QVERIFY(!t.isRecording());
        // the file says which device there was and that it has no pairs
        QCOMPARE(readFile(one), QByteArray(";1;only;\r\n\r\nms;\r\n"));
        // rows that do not match the names
        t.setDeviceNames({"a", "b"});
        // matrixA still has its single row from above, against two names now.
        QVERIFY(!t.startRecord(m_dir.filePath("rows.csv")));
        QVERIFY(!t.startRecord(m_dir.filePath("missing/folder/c.csv")));
        // The path of the last attempt is kept even though that start failed.
        QCOMPARE(t.recordPath(), m_dir.filePath("missing/folder/c.csv"));
        // a matching start records, and updates that do not fit are skipped
        t.matrixA = matrix({{0, 50}, {50, 0}});
        const QString ok = m_dir.filePath("ok.csv");
        QVERIFY(t.startRecord(ok));
        t.setCoherency(t.matrixA, matrix({{1}}));
        // a device joining or leaving would shift the columns under the header: no line for it
        const auto three = matrix({{0, 1, 2}, {1, 0, 3}, {2, 3, 0}});
        t.setCoherency({"a", "b", "c"}, three, three);
        // The same devices in another order are refused too, since the columns are bound to the
        // order in the header.
        t.setCoherency({"b", "a"}, t.matrixA, t.matrixA);
        t.setCoherency({"a"}, matrix({{0}}), matrix({{0}}));
        t.setCoherency({"a", "b"}, matrix({{0, 50}, {50, 0}}), matrix({{0, 7}, {7, 0}}));
        t.stopRecord();
        // Two devices, an empty line, the header and the one update that fitted.
        QCOMPARE(readFile(ok).count('\n'), 5);
        // No stepped clock is set here, so the time in front of the values is left unchecked.
        QVERIFY(readFile(ok).endsWith(";50;7;\r\n"));
    }

    void cells()
    {
        QCOMPARE(CoherencyTable::cellAlpha(100), 255);
        // 50 of 100 gives 127.5, cut to 127; values outside 0 to 100 are clamped.
        QCOMPARE(CoherencyTable::cellAlpha(50), 127);
        QCOMPARE(CoherencyTable::cellAlpha(0), 0);
        QCOMPARE(CoherencyTable::cellAlpha(150), 255);
        QCOMPARE(CoherencyTable::cellAlpha(-20), 0);
        QCOMPARE(CoherencyTable::cellText(37.9), QString("37"));
        QCOMPARE(CoherencyTable::cellText(-0.5), QString("0"));
        QCOMPARE(CoherencyTable::cellText(qQNaN()), QString("0"));
    }

    // The table stays square and centred; cells leave 2 pixels between them.
    void geometry()
    {
        CoherencyTable t;
        t.setDeviceNames({"a", "b"});
        const QSize wide(900, 300);
        // The side is the smaller dimension, 300, and the rest is split evenly: (900 - 300) / 2 =
        // 300.
        QCOMPARE(t.tableRect(wide), QRect(300, 0, 300, 300));
        // Two devices make a grid of three by three, one row and column being extra, so a cell is
        // 300 / 3 = 100 wide, less 1 pixel on each side. The row comes first, then the column.
        QCOMPARE(t.cellRect(0, 1, wide), QRect(301 + 100, 1, 98, 98));
        QCOMPARE(t.cellRect(2, 2, wide), QRect(301 + 200, 201, 98, 98));
        // An odd remainder is cut: (401 - 200) / 2 gives 100.
        QCOMPARE(t.tableRect(QSize(200, 401)), QRect(0, 100, 200, 200));
        t.setTableIndex(1);
        // Differs from matrixA, so that the comparison shows which of the two is painted.
        t.matrixB = matrix({{7}});
        QCOMPARE(t.paintedMatrix(), t.matrixB);
        t.setTableIndex(0);
        QCOMPARE(t.paintedMatrix(), t.matrixA);
    }
};

QTEST_GUILESS_MAIN(TestCoherencyTable)
#include "tst_coherencytable.moc"
