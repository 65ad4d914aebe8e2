#include "pipeline/visualdeviceitem.h"
#include "pipeline/visualsetup.h"
#include "records/ardwriter.h"
#include "records/edfreaderdepo.h"
#include "reviewtestutil.h"
#include "viewer/recordpaths.h"
#include "viewer/recordreport.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

// An index table as the headset pipeline writes it: a ";" after every cell, "," as the decimal sign allowed.
QByteArray indexTable()
{
    QByteArray text = "timestamp;Fp1_alpha;meditation;concentration;\n";
    for (int i = 0; i < 12; ++i) {
        const qint64 t = 1700000000000LL + i * 1000;
        text += QByteArray::number(t) + ";" + QByteArray::number(i) + ",5;" + QByteArray::number(10 * i) + ";"
                + QByteArray::number(100 - i) + ";\n";
    }
    // A short line counts nowhere, not even for a window's end.
    text += "1700000099000;1;\n";
    return text;
}

} // namespace

// The record report: window end times, EMG means from the samples, index means from the table.
class TestRecordReport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void timeColumnReachesTheEnd()
    {
        // The last window ends with the record.
        QCOMPARE(RecordReport::timeColumn(12, 5).series, (QList<QVariant>{5, 10, 12}));
        QCOMPARE(RecordReport::timeColumn(3, 5).series, (QList<QVariant>{3}));
        QCOMPARE(RecordReport::timeColumn(10, 5).series, (QList<QVariant>{5, 10}));
        QVERIFY(RecordReport::timeColumn(0, 5).series.isEmpty());
    }

    // 12 s of EMG at 100 Hz whose sample n is -(n mod 7): windows at 0, 5 and 10 s, the last one 2 s long.
    void emgWindowsAreMeanRectifiedAmplitudes()
    {
        const QString record = path("Device-EMG.edf");
        QVERIFY(reviewtest::writeRecord(record, {"EMG"}, 100, 12, [](int, qint64 n) { return -float(n % 7); }));
        VisualSetup scene(path("Scene.xml"));
        auto* item = new VisualDeviceItem();
        item->setTitle("Device-EMG");
        item->setDesc("left biceps");
        scene.deviceItems->addItem(item);

        const RecordExportData column = RecordReport::emgColumn(record, 12, 5, &scene);
        QCOMPARE(column.title, QStringLiteral("Device-EMG"));
        QCOMPARE(column.description, QStringLiteral("left biceps"));
        QCOMPARE(column.series.size(), 3);
        // The reference: the file's samples as the independent reader decodes them.
        const QJsonArray samples = reviewtest::readPython(record).value("signals").toObject().value("EMG").toArray();
        QCOMPARE(samples.size(), 1200);
        auto mean = [&samples](qint64 from, qint64 to) {
            double sum = 0;
            for (qint64 n = from; n < to; ++n)
                sum += std::abs(samples.at(n).toDouble());
            return sum / double(to - from);
        };
        QVERIFY2(std::abs(column.series.at(0).toDouble() - mean(0, 500)) < 0.01, qPrintable(column.series.at(0).toString() + " " + QString::number(mean(0, 500))));
        QVERIFY(std::abs(column.series.at(2).toDouble() - mean(1000, 1200)) < 0.01);
        QCOMPARE(column.summary.size(), 5);
        QVERIFY(std::abs(column.summary.at(1).toDouble() - mean(0, 1200)) < 0.01);
        QVERIFY(std::abs(column.summary.at(4).toDouble() - mean(0, 1200) / 15.0) < 0.01);
        // The report keeps no reader open after its run.
        QVERIFY(!EDFReaderDepo::Instance()->openedFiles().contains(record));

        // A record shorter than the page: windows past its last sample are 0.
        const RecordExportData longer = RecordReport::emgColumn(record, 20, 5, nullptr);
        QCOMPARE(longer.series.size(), 4);
        QCOMPARE(longer.series.at(3).toDouble(), 0.0);
    }

    void indexColumnsPutTheLevelsFirst()
    {
        const QString record = path("Headset.edf");
        QVERIFY(reviewtest::writeRecord(record, {"Fp1"}, 100, 12));
        writeText(path("Headset.ard"), indexTable());
        const QList<RecordExportData> columns = RecordReport::indexColumns(record, 5, 12);
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns.at(0).summary.at(0).toString(), QStringLiteral("meditation"));
        QCOMPARE(columns.at(0).summary.at(1).toString(), QStringLiteral("Average, %"));
        QCOMPARE(columns.at(1).summary.at(0).toString(), QStringLiteral("concentration"));
        QCOMPARE(columns.at(2).summary.at(1).toString(), QStringLiteral("Average"));
        // Lines 0..5 reach the first boundary (5 s after the first line), lines 6..10 the second; line 11 is the
        // last, shorter window.
        QCOMPARE(columns.at(0).series.size(), 3);
        QVERIFY(std::abs(columns.at(0).series.at(0).toDouble() - 25.0) < 1e-4);
        QVERIFY(std::abs(columns.at(0).series.at(1).toDouble() - 80.0) < 1e-4);
        QVERIFY(std::abs(columns.at(0).series.at(2).toDouble() - 110.0) < 1e-4);
        // A page shorter than the table: no window past its end.
        QCOMPARE(RecordReport::indexColumns(record, 5, 10).at(0).series.size(), 2);
        QVERIFY(std::abs(columns.at(0).summary.at(2).toDouble() - 55.0) < 1e-4);
        QVERIFY(std::abs(columns.at(2).series.at(0).toDouble() - 3.0) < 1e-4);
    }

    // A BDF record whose table path would be the record itself is never read as a table.
    void bdfRecordUsesItsOwnTable()
    {
        const QString record = path("Raw.bdf");
        QVERIFY(reviewtest::writeRecord(record, {"Fp1"}, 100, 12));
        QCOMPARE(RecordPaths::indexTable(record), path("Raw.ard"));
        QVERIFY(RecordReport::indexColumns(record, 5, 12).isEmpty());
        writeText(path("Raw.ard"), indexTable());
        QCOMPARE(RecordReport::indexColumns(record, 5, 12).size(), 3);
    }

    // The workbook as openpyxl reads it: one sheet "Data", the header block, numbers as numbers.
    void workbookAsOpenpyxlReadsIt()
    {
        const QString emg = path("Arm-EMG.edf");
        QVERIFY(reviewtest::writeRecord(emg, {"EMG"}, 100, 12, [](int, qint64 n) { return float(n % 3); }));
        const QString headset = path("Headset.edf");
        const QString target = path("report.xlsx");
        QVERIFY(RecordReport::write({emg, headset}, 12, 5, nullptr, target));
        const QString code = QStringLiteral(
            "import json, sys, openpyxl\n"
            "wb = openpyxl.load_workbook(sys.argv[1])\n"
            "ws = wb['Data']\n"
            "rows = [[c.value for c in r] for r in ws.iter_rows()]\n"
            "print(json.dumps({'sheets': wb.sheetnames, 'rows': rows, 'types': [type(v).__name__ for v in rows[10]]}))\n");
        const QJsonObject book = QJsonDocument::fromJson(reviewtest::python({"-c", code, target}).toUtf8()).object();
        QCOMPARE(book.value("sheets").toArray().toVariantList(), QVariantList{"Data"});
        const QJsonArray rows = book.value("rows").toArray();
        QCOMPARE(rows.at(0).toArray().at(0).toString(), QStringLiteral("Device"));
        QCOMPARE(rows.at(0).toArray().at(1).toString(), QStringLiteral("Arm-EMG"));
        QCOMPARE(rows.at(0).toArray().at(2).toString(), QStringLiteral("Headset"));
        QCOMPARE(rows.at(3).toArray().at(1).toString(), QStringLiteral("Average, uV"));
        // h = 5: the marker row is row 9, the windows follow.
        QCOMPARE(rows.at(8).toArray().at(0).toString(), QStringLiteral("T, s"));
        QCOMPARE(rows.at(9).toArray().at(0).toInt(), 5);
        QCOMPARE(rows.at(11).toArray().at(0).toInt(), 12);
        QCOMPARE(book.value("types").toArray().at(0).toString(), QStringLiteral("int"));
        QCOMPARE(book.value("types").toArray().at(1).toString(), QStringLiteral("float"));
        double sum = 0;
        const QJsonArray samples = reviewtest::readPython(emg).value("signals").toObject().value("EMG").toArray();
        for (const QJsonValue& v : samples)
            sum += std::abs(v.toDouble());
        QVERIFY(std::abs(rows.at(4).toArray().at(1).toDouble() - sum / double(samples.size())) < 1e-4);
        QCOMPARE(rows.at(3).toArray().at(2).toString(), QStringLiteral("meditation"));
        QCOMPARE(rows.at(4).toArray().at(2).toString(), QStringLiteral("Average, %"));

        writeText(path("plain"), "a file, not a folder");
        QVERIFY(!RecordReport::write({emg}, 12, 5, nullptr, path("plain") + "/report.xlsx"));
    }

    // A 64 s headset record with the table the pipeline writes beside it, four rows a second of values with two
    // decimals: every window of the workbook is the mean of the table's rows, as numpy computes it from the
    // table itself, the last one ending with the record at 64 s.
    void indexWindowsHoldTheTable()
    {
        const QString record = path("Day.edf");
        QVERIFY(reviewtest::writeRecord(record, {"O1", "O2"}, 100, 64));
        {
            ARDWriter ard;
            QVERIFY(ard.startRecord(path("Day.ard"), {"O1", "O2"}, {"smr"}, false));
            for (int k = 0; k < 256; ++k) {
                const int row = ard.count();
                ard.setValue(row, ARDWriter::HEADER_TIMESTAMP, 1700000000123LL + 250LL * k);
                ard.setValue(row, ARDWriter::HEADER_MEDITATION, 10.0 + (k * 37 % 101) / 100.0 * 7.3);
                ard.setValue(row, ARDWriter::HEADER_CONCENTRATION, 33.33 + (k % 7) * 1.01);
                ard.setValue(row, QStringLiteral("smr"), 0.01 * (k % 13));
                ard.writeLastRow();
            }
            QVERIFY(ard.stopRecord());
        }
        const QString target = path("day.xlsx");
        QVERIFY(RecordReport::write({record}, 64, 5, nullptr, target));
        const QString code = QStringLiteral(
            "import json, sys, numpy as np, openpyxl\n"
            "lines = [l.split(';') for l in open(sys.argv[2], encoding='utf-8').read().split('\\n')]\n"
            "names = [n.strip() for n in lines[0]]\n"
            "rows = [l for l in lines[1:] if len(l) >= len(names)]\n"
            "t = np.array([int(r[0]) for r in rows], dtype=np.int64)\n"
            "t -= t[0]\n"
            "expected = {}\n"
            "for name in ('meditation', 'concentration', 'smr'):\n"
            "    v = np.array([float(r[names.index(name)].replace(',', '.')) for r in rows])\n"
            "    # a window closes with the first row at or past its end; the rest make the last window\n"
            "    ends = []\n"
            "    boundary = 5000\n"
            "    for i, ti in enumerate(t):\n"
            "        if ti >= boundary:\n"
            "            ends.append(i + 1)\n"
            "            boundary += 5000\n"
            "    if not ends or ends[-1] < len(t):\n"
            "        ends.append(len(t))\n"
            "    starts = [0] + ends[:-1]\n"
            "    expected[name] = [float(np.mean(v[a:b])) for a, b in zip(starts, ends)]\n"
            "ws = openpyxl.load_workbook(sys.argv[1])['Data']\n"
            "cells = [[c.value for c in r] for r in ws.iter_rows()]\n"
            "titles = [c for c in cells[3]]\n"
            "marker = [r[0] for r in cells].index('T, s')\n"
            "found = {n: [r[titles.index(n)] for r in cells[marker + 1:] if r[titles.index(n)] not in (None, '')] for n in expected}\n"
            "times = [r[0] for r in cells[marker + 1:] if r[0] not in (None, '')]\n"
            "off = {n: max([abs(a - b) / max(1.0, abs(b)) for a, b in zip(found[n], expected[n])] + [0.0]) for n in expected}\n"
            "print(json.dumps({'times': times, 'counts': {n: [len(found[n]), len(expected[n])] for n in expected}, 'off': off}))\n");
        const QJsonObject book = QJsonDocument::fromJson(reviewtest::python({"-c", code, target, path("Day.ard")}).toUtf8()).object();
        QVERIFY2(!book.isEmpty(), "openpyxl and numpy gave no answer");
        QJsonArray times;
        for (int t = 5; t <= 60; t += 5)
            times.append(t);
        times.append(64);
        QCOMPARE(book.value("times").toArray(), times);
        const QJsonObject counts = book.value("counts").toObject();
        const QJsonObject off = book.value("off").toObject();
        for (const QString& name : {QStringLiteral("meditation"), QStringLiteral("concentration"), QStringLiteral("smr")}) {
            QCOMPARE(counts.value(name).toArray().at(0).toInt(), 13);
            QCOMPARE(counts.value(name).toArray().at(1).toInt(), 13);
            QVERIFY2(off.value(name).toDouble() < 1e-12, qPrintable(name + ": " + QString::number(off.value(name).toDouble())));
        }
    }
};

QTEST_GUILESS_MAIN(TestRecordReport)
#include "tst_recordreport.moc"
