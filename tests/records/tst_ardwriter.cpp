/*
 * Tests the writer of semicolon-separated records by filling rows and reading the finished file
 * back as raw bytes. The order of calls is startRecord, then setValue for a row and writeLastRow
 * to put it in the file, then stopRecord, whose result says whether a file was completed. The
 * cases cover column order, number formats, rows that start empty and records that give no file.
 * The tests share one temporary folder, so their file names must differ.
 */
#include "core/numerictablecsv.h"
#include "records/ardwriter.h"
#include "recordtestutil.h"

#include <QTemporaryDir>
#include <QTest>

using namespace recordtest;

class TestArdWriter : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void columnsAndRows()
    {
        // The test does not create the folder "sub"; the writer has to do so, or reading the file
        // back finds nothing.
        const QString p = m_dir.filePath("sub/record.ard");
        ARDWriter w;
        w.startRecord(p, {"O1", "O2"}, {"focus"}, true);
        QCOMPARE(w.count(), 0);
        for (int block = 0; block < 2; block++) {
            const int row = w.count();
            w.setValue(row, ARDWriter::HEADER_TIMESTAMP, 1000LL * (block + 1));
            w.setValue(row, "alpha_O2", 12.345);
            w.setValue(row, "Q_O1", 3);
            w.setValue(row, "focus", 0.5);
            // No column has this name, so the value must be dropped without adding or shifting a
            // column, which the exact header check proves.
            w.setValue(row, "unknown", 1);
            w.writeLastRow();
        }
        QCOMPARE(w.count(), 2);
        QVERIFY(w.stopRecord());
        const QList<QByteArray> lines = readFile(p).split('\n');
        const QList<QByteArray> head = lines[0].split(';');
        // The empty last entry comes from the semicolon that ends the line.
        const QList<QByteArray> expected = {
            "timestamp", "alpha_O1", "beta_O1", "gamma_O1", "delta_O1", "theta_O1", "spectrum_power_O1",
            "alpha_O2", "beta_O2", "gamma_O2", "delta_O2", "theta_O2", "spectrum_power_O2", "meditation",
            "meditation_thr_min", "meditation_thr_max", "concentration", "concentration_thr_min",
            "concentration_thr_max", "spectrum_power", "focus", "Q_O1", "Q_O2", ""};
        QCOMPARE(head, expected);
        const QList<QByteArray> row = lines[2].split(';');
        QCOMPARE(row[0], QByteArray("2000"));
        // Column 7 is alpha_O2, after the timestamp and six columns of O1. Its 12.345 is stored
        // with two decimals, while the quality in column 21 has none.
        QCOMPARE(row[7].toDouble(), 12.35);
        QCOMPARE(row[21], QByteArray("3"));
    }

    // A row holds only what was set for it: what the row before had in a column is not carried over, and a
    // row already written takes nothing more.
    void eachRowStartsEmpty()
    {
        const QString p = m_dir.filePath("rows.ard");
        ARDWriter w;
        QVERIFY(w.startRecord(p, {"O1", "O2"}, {}, true));
        w.setValue(0, "alpha_O2", 7.5);
        w.setValue(0, "Q_O1", 90);
        w.setValue(0, ARDWriter::HEADER_TIMESTAMP, 100LL);
        w.writeLastRow();
        w.setValue(1, ARDWriter::HEADER_TIMESTAMP, 200LL);
        w.setValue(0, "alpha_O1", 1.0);
        w.writeLastRow();
        // a row past the next one counts the rows between, as the table did
        w.setValue(4, w.column("beta_O1"), 2.25);
        // Rows 0 and 1 are written, so setting row 4 raises the count to 5, yet writeLastRow adds
        // one line, not three.
        QCOMPARE(w.count(), 5);
        w.writeLastRow();
        QVERIFY(w.stopRecord());
        const QList<QByteArray> lines = readFile(p).split('\n');
        // The header, three rows and the empty piece after the last line break.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[1], QByteArray("100;0.00;0.00;0.00;0.00;0.00;0.00;7.50;0.00;0.00;0.00;0.00;0.00;"
                                      "0.00;0.00;0.00;0.00;0.00;0.00;0.00;90;0;"));
        QCOMPARE(lines[2], QByteArray("200;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;"
                                      "0.00;0.00;0.00;0.00;0.00;0.00;0.00;0;0;"));
        QCOMPARE(lines[3], QByteArray("0;0.00;2.25;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;"
                                      "0.00;0.00;0.00;0.00;0.00;0.00;0.00;0;0;"));
        QCOMPARE(w.column("spectrum_power"), 19);
        QCOMPARE(w.column("nothing"), -1);
        // Six value columns, then the quality column: without an extra column, Q_O2 is 21 here and
        // not 22 as in columnsAndRows.
        const ARDWriter::ChannelColumns o2{7, 8, 9, 10, 11, 12, 21};
        QCOMPARE(w.channelColumns({"O1", "O2"})[1], o2);
        QCOMPARE(w.columnsOf("O3"), (ARDWriter::ChannelColumns{-1, -1, -1, -1, -1, -1, -1}));
    }

    void withoutQualityAndInMemory()
    {
        ARDWriter w;
        w.startRecord(QString(), {"O1", "O2"}, {"meditation"}, false);
        w.setValue(0, "meditation", 7);
        QCOMPARE(w.count(), 1);
        w.writeLastRow();
        // With an empty path rows are still counted, but no file is completed, so the result is
        // false.
        QVERIFY(!w.stopRecord());
    }

    void noChannels()
    {
        ARDWriter w;
        // Without channels no record starts: the calls that follow must be harmless and leave no
        // file.
        w.startRecord(m_dir.filePath("none.ard"), {}, {}, true);
        QCOMPARE(w.count(), 0);
        w.setValue(0, "timestamp", 1);
        w.writeLastRow();
        QVERIFY(!w.stopRecord());
        QVERIFY(!QFile::exists(m_dir.filePath("none.ard")));
        QCOMPARE(ARDWriter::HEADER_THR_MIN, QString("_thr_min"));
        QCOMPARE(ARDWriter::HEADER_QUALITY, QString("Q_"));
    }
};

QTEST_GUILESS_MAIN(TestArdWriter)
#include "tst_ardwriter.moc"
