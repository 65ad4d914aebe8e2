/*
 * Checks the conversion of EDF and BDF records to TDF text tables and back through TDFConverter's
 * static functions. Each conversion test works in a temporary folder of its own: it puts a source
 * there, converts it, then checks the raw text rows or, for a new record, what independentRead
 * finds in it. Both directions turn the sign: a row holds minus the stored physical value and a
 * record stores minus the row, so a round trip gives the first values back. Several tests also
 * look at the folder's file list, hidden files included, to see that no stray file is left.
 */
#include "records/edfreaderdepo.h"
#include "records/tdfconverter.h"
#include "records/textdatafile.h"

#include "offlinetestutil.h"
#include "othercases.h"
#include "recordtestutil.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace recordtest;

namespace {
// A plain EDF of one signal: 26 records of 0.4 s with 100 samples each, 250 Hz, 10.4 s in all.
QByteArray tenPointFourSeconds(QList<double>* physical)
{
    RawFile f;
    f.reserved = "";
    f.duration = "0.4";
    RawSignal s;
    s.label = "ECG";
    s.samples = 100;
    s.physMin = "-100";
    s.physMax = "100";
    f.signalList = {s};
    for (int r = 0; r < 26; r++) {
        QByteArray bytes;
        for (int k = 0; k < 100; k++) {
            const int i = r * 100 + k;
            // A ramp in steps of 37 that wraps within -10000..9999: i = 540 gives 9980, i = 541
            // gives 20017 % 20000 - 10000 = -9983. Neighbouring samples differ, so a lost or
            // shifted sample shows up in the comparisons.
            const qint16 d = qint16((i * 37) % 20000 - 10000);
            // EDF stores 16-bit samples with the low byte first.
            bytes += char(d & 0xff);
            bytes += char((d >> 8) & 0xff);
            // The format's scaling from digital -32768..32767 to physical -100..100. The first
            // sample, d = -10000, becomes 22768 * 200 / 65535 - 100, about -30.52.
            physical->append((d + 32768) * 200.0 / 65535.0 - 100.0);
        }
        f.records.append({bytes});
    }
    return f.bytes();
}

// Returns the lines of a table without their line ends. The text ends with a line end, so the
// split leaves an empty last element, which is dropped to keep the size equal to header, channel
// line and rows.
QList<QByteArray> tdfRows(const QString& path)
{
    QList<QByteArray> lines = readFile(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& l : lines)
        l.chop(1); // the CR
    return lines;
}
} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table whose rows the
// slot of the same name is run with, one run for each row.
class TestTDFConverter : public QObject
{
    Q_OBJECT
private slots:
    void targetNames_data();
    void targetNames();
    void recordToTextKeepsOnlyRealSamples();
    void recordToTextFailures();
    void recordOnItsOneTimeAxis_data();
    void recordOnItsOneTimeAxis();
    void textBackToRecordShowsTheSame();
    void failedConversionKeepsTheOldTarget();
    void textToRecordKeepsWholeSecondsUnclipped();
    void textToRecordScalesAndChoosesBdf();
    void textToRecordRefusesFractionalRates();
};

void TestTDFConverter::targetNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("upper case") << "/d/a.EDF" << "" << ".edf" << ".tdf" << "/d/a.tdf";
    // A name that doesn't end in the "from" suffix is kept whole and gets the new suffix added, so
    // raw BDF and EDF files of one base name lead to different targets.
    QTest::newRow("bdf") << "/d/a.bdf" << "" << ".edf" << ".tdf" << "/d/a.bdf.tdf";
    // A target equal to the source would overwrite what is being read, so the suffix is added to
    // the full name instead.
    QTest::newRow("source as target") << "/d/a.edf" << "/d/a.edf" << ".edf" << ".tdf" << "/d/a.edf.tdf";
    // Only the end of the path is replaced; the same suffix inside a folder name stays.
    QTest::newRow("folder kept") << "/d/x.edf/a.edf" << "" << ".edf" << ".tdf" << "/d/x.edf/a.tdf";
    QTest::newRow("given") << "/d/a.edf" << "/e/b.txt" << ".edf" << ".tdf" << "/e/b.txt";
    QTest::newRow("back") << "/d/a.TDF" << "" << ".tdf" << ".edf" << "/d/a.edf";
}

void TestTDFConverter::targetNames()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    QCOMPARE(TDFConverter::targetName(source, target, from, to), expected);
}

void TestTDFConverter::recordToTextKeepsOnlyRealSamples()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("rec.edf");
    QList<double> physical;
    QVERIFY(writeFile(source, tenPointFourSeconds(&physical)));
    QVERIFY(TDFConverter::convertEDFtoTDF(source, QString()));
    // The converter must let go of the record it opened, or the shared depot would go on listing
    // it as open.
    QVERIFY(!EDFReaderDepo::Instance()->openedFiles().contains(source));

    const QList<QByteArray> rows = tdfRows(dir.filePath("rec.tdf"));
    // 26 records of 100 samples make 2600 rows; the count is padded with zeros to eight digits.
    QCOMPARE(rows.value(0), QByteArray("Frequency;250.00;Samples;00002600"));
    QCOMPARE(rows.value(1), QByteArray("ECG"));
    QCOMPARE(rows.size(), 2 + 2600);
    // the rows carry the sign the studio shows the record with, as its other exports do: minus the stored value
    for (int i = 0; i < 2600; i++)
        QVERIFY2(qAbs(rows[i + 2].toDouble() + physical[i]) <= 0.006, qPrintable(QString::number(i)));
    // Just the source and the table: no temporary file may stay behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestTDFConverter::recordToTextFailures()
{
    QTemporaryDir dir;
    QVERIFY(!TDFConverter::convertEDFtoTDF(dir.filePath("none.edf"), QString()));
    const QString broken = dir.filePath("broken.edf");
    QVERIFY(writeFile(broken, "not a record"));
    QVERIFY(!TDFConverter::convertEDFtoTDF(broken, QString()));
    QVERIFY(!QFile::exists(dir.filePath("broken.tdf")));
    // Failed openings must not leave an entry in the depot either. This needs the earlier tests to
    // have released their records too, as the depot is shared by the whole process.
    QVERIFY(EDFReaderDepo::Instance()->openedFiles().isEmpty());

    const QString source = dir.filePath("ok.edf");
    QVERIFY(offlinetest::makeRecord(source, {}));
    QVERIFY2(!TDFConverter::convertEDFtoTDF(source, dir.filePath("no/such/folder/x.tdf")),
             "a target that cannot be created is a failure");

    const QString bdf = dir.filePath("raw.bdf");
    QVERIFY(offlinetest::makeRecord(bdf, {}));
    QVERIFY(TDFConverter::convertEDFtoTDF(bdf, QString()));
    // The source doesn't end in .edf, so the default target is raw.bdf.tdf.
    TextDataFile tdf(bdf + ".tdf");
    QVERIFY(tdf.openForRead());
    QCOMPARE(tdf.sampleCount(), 1000);
    QCOMPARE(tdf.channels(), QList<QString>({"Fp1", "Fp2"}));
}

// Signals at rates of their own, and records with gaps between them: every column on the record's one time axis,
// at the highest rate, each signal at its own times (numpy's cubic through its samples), 0 where no record is.
void TestTDFConverter::recordOnItsOneTimeAxis_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("1 Hz first, up to 512 Hz") << "mixed";
    QTest::newRow("EDF+D with gaps") << "gaps";
}

void TestTDFConverter::recordOnItsOneTimeAxis()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QString error;
    const QJsonObject cases = othercases::write(dir.path(), {name}, &error);
    QVERIFY2(!cases.isEmpty(), qPrintable(error));
    const QJsonObject expected = cases[name].toObject();
    const QJsonObject axis = expected["axis"].toObject();
    const QString target = dir.filePath("out.tdf");
    QVERIFY(TDFConverter::convertEDFtoTDF(dir.filePath(expected["file"].toString()), target));

    const QList<QByteArray> rows = tdfRows(target);
    const int samples = axis["samples"].toInt();
    // The header is built from the expected axis: the rate with two decimals and the row count
    // padded to eight digits.
    QCOMPARE(rows.value(0), "Frequency;" + QByteArray::number(axis["rate"].toDouble(), 'f', 2) + ";Samples;"
                                + QByteArray::number(samples).rightJustified(8, '0'));
    QStringList labels;
    for (const QJsonValue& label : expected["labels"].toArray())
        labels << label.toString();
    QCOMPARE(QString::fromUtf8(rows.value(1)), labels.join(';'));
    QCOMPARE(rows.size(), 2 + samples);
    const QJsonArray cubic = axis["cubic"].toArray();
    for (int c = 0; c < cubic.size(); ++c) {
        const QList<double> want = othercases::numbers(cubic[c]);
        // The worst deviation is collected over the whole column and checked once, so a failure
        // reports the channel and its size. A NaN in the expected values marks a time without a
        // record, where the cell must be 0; elsewhere the sign is turned, so the sum of both is
        // compared with 0.
        double worst = 0;
        for (int i = 0; i < samples; ++i) {
            const double got = rows[i + 2].split(';').value(c).toDouble();
            // as the studio shows the file: minus what the format's scaling gives
            worst = std::max(worst, std::isnan(want[i]) ? std::abs(got) : std::abs(got + want[i]));
        }
        QVERIFY2(worst <= 0.006, qPrintable(QString("%1: %2").arg(labels[c]).arg(worst)));
    }
}

// A table converted back is a record that shows what the first one showed: the same stored values, as the
// format's own reader finds them.
void TestTDFConverter::textBackToRecordShowsTheSame()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("rec.edf");
    QList<double> physical;
    QVERIFY(writeFile(source, tenPointFourSeconds(&physical)));
    QVERIFY(TDFConverter::convertEDFtoTDF(source, dir.filePath("rec.tdf")));
    QVERIFY(TDFConverter::convertTDFtoEDF(dir.filePath("rec.tdf"), dir.filePath("back.edf"), 1.0));
    QString error;
    const QJsonObject out = independentRead(dir.filePath("back.edf"), &error);
    QVERIFY2(!out.isEmpty(), qPrintable(error));
    const QJsonArray back = out["physical"].toObject()["0"].toArray();
    // A record made from a table holds whole seconds only: 2600 rows at 250 Hz are 10.4 s, of
    // which 2500 samples stay and the last 100 rows are dropped.
    QCOMPARE(back.size(), 2500);
    double worst = 0;
    for (int i = 0; i < 2500; i++)
        worst = std::max(worst, std::abs(back[i].toDouble() - physical[i]));
    // within a digital step of the new record, and the table's two decimals
    const QJsonObject signal = out["signals"].toArray()[0].toObject();
    // One digital step in physical units, from the limits in the new record's own header. The
    // table's rounding to two decimals adds up to 0.005 to the allowed error.
    const double step = (signal["physical_max"].toString().toDouble() - signal["physical_min"].toString().toDouble())
                        / (signal["digital_max"].toString().toDouble() - signal["digital_min"].toString().toDouble());
    QVERIFY2(worst <= step + 0.005, qPrintable(QString("%1 (step %2)").arg(worst).arg(step)));
}

void TestTDFConverter::failedConversionKeepsTheOldTarget()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("long.edf");
    offlinetest::RecordPlan plan;
    // Long enough for the table to outgrow the 8192 bytes allowed below, so that writing breaks
    // off midway.
    plan.seconds = 20;
    QVERIFY(offlinetest::makeRecord(source, plan));
    const QString target = dir.filePath("long.tdf");
    QVERIFY(writeFile(target, "keep me"));
    {
        // The limit holds only for this block; it has to end before the target is read and
        // checked.
        sigmoratest::FileSizeLimit limit(8192);
        QVERIFY(!TDFConverter::convertEDFtoTDF(source, target));
    }
    QCOMPARE(readFile(target), QByteArray("keep me"));
    // The record and the old table; the broken-off output must be gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestTDFConverter::textToRecordKeepsWholeSecondsUnclipped()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("in.tdf");
    QByteArray text = "Frequency;250.00;Samples;00002600\r\nA;B\r\n";
    // Column A falls by 1 with each row, so a shifted sample is seen. Column B jumps between -5000
    // in even rows and 5000 in odd ones, which needs a wide physical range.
    for (int i = 0; i < 2600; i++)
        text += QByteArray::number(-double(i), 'f', 2) + ";" + (i % 2 ? "5000.00" : "-5000.00") + "\r\n";
    QVERIFY(writeFile(source, text));
    QVERIFY(TDFConverter::convertTDFtoEDF(source, QString(), 1.0));

    QString error;
    const QJsonObject out = independentRead(dir.filePath("in.edf"), &error);
    QVERIFY2(!out.isEmpty(), qPrintable(error));
    QCOMPARE(out["bdf"].toBool(), false);
    // 2600 rows give ten full records of one second, and the file must end exactly at the end of
    // the tenth.
    QCOMPARE(out["records_in_size"].toInt(), 10);
    QCOMPARE(out["size_remainder"].toInt(), 0);
    const QJsonArray a = out["physical"].toObject()["0"].toArray();
    const QJsonArray b = out["physical"].toObject()["1"].toArray();
    QCOMPARE(a.size(), 2500);
    // the record shows the rows as they stand, and so stores minus them; 5000 uV is kept, not clipped at 2000
    for (int i = 0; i < 2500; i += 7) {
        QVERIFY2(qAbs(a[i].toDouble() - i) < 0.1, qPrintable(QString::number(i)));
        // Row 0 holds -5000, so the record stores 5000 and the sum is 0. A 16-bit signal that
        // spans -5000..5000 has steps of at least 10000 / 65535, about 0.15, hence the wider
        // tolerance. The stride of 7 is odd, so both signs are visited.
        QVERIFY2(qAbs(b[i].toDouble() + (i % 2 ? 5000 : -5000)) < 0.2, qPrintable(QString::number(i)));
    }
}

void TestTDFConverter::textToRecordScalesAndChoosesBdf()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("s.tdf");
    QByteArray text = "Frequency;250.00;Samples;00000250\r\nX\r\n";
    for (int i = 0; i < 250; i++)
        text += "-1500.00\r\n";
    QVERIFY(writeFile(source, text));
    QVERIFY(TDFConverter::convertTDFtoEDF(source, QString(), 0.001));
    const QJsonObject out = independentRead(dir.filePath("s.edf"));
    QCOMPARE(out["records_in_size"].toInt(), 1);
    const QJsonArray x = out["physical"].toObject()["0"].toArray();
    QCOMPARE(x.size(), 250);
    // The factor applies to the rows before they are stored: -1500 * 0.001 = -1.5, and with the
    // sign turned 1.5.
    QVERIFY(qAbs(x[100].toDouble() - 1.5) < 0.05);

    const QString bdf = dir.filePath("s.bdf");
    // The target's suffix alone chooses the format here: the source and factor are the same as for
    // the EDF above.
    QVERIFY(TDFConverter::convertTDFtoEDF(source, bdf, 0.001));
    const QJsonObject outBdf = independentRead(bdf);
    QCOMPARE(outBdf["bdf"].toBool(), true);
    QCOMPARE(outBdf["records_in_size"].toInt(), 1);
    QVERIFY(!TDFConverter::convertTDFtoEDF(dir.filePath("none.tdf"), QString(), 1.0));
}

void TestTDFConverter::textToRecordRefusesFractionalRates()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("f.tdf");
    // 125 rows at 62.5 Hz are exactly two seconds, so the length is no obstacle. The rate is: a
    // record of one second would need 62.5 samples.
    QByteArray text = "Frequency;62.50;Samples;00000125\r\nX\r\n";
    for (int i = 0; i < 125; i++)
        text += "-1.00\r\n";
    QVERIFY(writeFile(source, text));
    QVERIFY(!TDFConverter::convertTDFtoEDF(source, QString(), 1.0));
    // The refusal must leave no target behind, not even an empty one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"f.tdf"}));
}

// Runs without a GUI application. The .moc include has to stay, since the class with Q_OBJECT is
// defined in this source file.
QTEST_GUILESS_MAIN(TestTDFConverter)
#include "tst_tdfconverter.moc"
