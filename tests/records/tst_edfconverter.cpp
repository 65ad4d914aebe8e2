/*
 * Tests the conversions that turn a record, or a folder of text files, into a new EDF or BDF file:
 * picking and renaming channels, cutting periods, adding annotations, importing text and saving
 * again. A test builds its source in its own temporary folder, runs the conversion and reads the
 * result mostly through the independent Python reader, so that an error shared by the studio's
 * reader and writer cannot cancel out. The helpers at the top flatten that reader's JSON into
 * plain lists. Failed runs are judged by the disk as well: an existing destination keeps its bytes
 * and no partial or temporary file stays.
 */
#include "records/edfconverter.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"

#include "offlinetestutil.h"
#include "recordtestutil.h"

#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace recordtest;
using offlinetest::makeRecord;
using offlinetest::RecordPlan;

using Periods = QList<QPair<double, double>>;

namespace {
// The reader's JSON keys the samples by signal index written as text. An index it does not have
// gives an empty list, so a missing signal shows up as a size or value mismatch.
QList<double> physical(const QJsonObject& out, int signal)
{
    QList<double> values;
    for (const QJsonValue& v : out["physical"].toObject()[QString::number(signal)].toArray())
        values << v.toDouble();
    return values;
}

// Header labels are padded with spaces, hence the trimming. The annotation signal is listed too,
// so expected lists end with "EDF Annotations" for EDF+ output.
QList<QString> labels(const QJsonObject& out)
{
    QList<QString> names;
    for (const QJsonValue& s : out["signals"].toArray())
        names << s.toObject()["label"].toString().trimmed();
    return names;
}

// Flattens records, signals, TALs and texts into "onset/duration/text" strings in file order. The
// time-keeping TAL of a record has an empty text and is skipped, so a record without annotations
// gives an empty list. Callers split on the slash, so test texts must not contain one.
QList<QString> tals(const QJsonObject& out)
{
    QList<QString> list;
    for (const QJsonValue& record : out["tals"].toArray())
        for (const QJsonValue& signal : record.toArray())
            for (const QJsonValue& tal : signal.toArray())
                for (const QJsonValue& t : tal.toObject()["texts"].toArray())
                    if (!t.toString().isEmpty())
                        list << tal.toObject()["onset"].toString() + "/" + tal.toObject()["duration"].toString()
                                    + "/" + t.toString();
    return list;
}

// Hidden files are included so that a leftover temporary file with a leading dot is caught as
// well. Subfolders are not listed.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// 10 s, 250 Hz, channels A and B with values that say where they came from.
RecordPlan tenSeconds()
{
    RecordPlan plan;
    // The second label is a path on purpose: a buffer file named after it would land outside its
    // folder, which cropRemovesPeriods looks for.
    plan.labels = {"A", "../evil"};
    plan.seconds = 10;
    plan.range = 5000;
    // Channel 0 holds the sample index and channel 1 its negative, up to 2499 in size, which fits
    // the range of 5000. A sample that moved or changed channel is therefore visible from its
    // value.
    plan.value = [](int c, int i) { return float(i) * (c ? -1.0f : 1.0f); };
    return plan;
}

// A plain BDF file of one signal with the full 24-bit range, 3 records of 10 samples.
QByteArray plainBdf()
{
    RawFile f;
    // The literal is split because a hex escape takes in all hex digits that follow, and the B of
    // BIOSEMI would be one of them.
    f.version = QByteArray("\xff") + "BIOSEMI";
    f.reserved = "";
    RawSignal s;
    s.label = "Fp1";
    s.physMin = "-262144";
    s.physMax = "262143";
    s.digMin = "-8388608";
    s.digMax = "8388607";
    f.signalList = {s};
    for (int r = 0; r < 3; r++) {
        QByteArray bytes;
        for (int k = 0; k < 10; k++) {
            // Values run from -40000 to 29 * 3001 - 40000 = 47029, past both ends of the 16-bit
            // range, so the third byte of a sample matters. Bytes are stored lowest first.
            const qint32 d = (r * 10 + k) * 3001 - 40000;
            bytes += char(d & 0xff);
            bytes += char((d >> 8) & 0xff);
            bytes += char((d >> 16) & 0xff);
        }
        f.records.append({bytes});
    }
    return f.bytes();
}
} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// of its own: it fills the table whose rows the slot of the same name is run with, once per row.
class TestEDFConverter : public QObject
{
    Q_OBJECT
private slots:
    void reformatSelectsDuplicatesAndRenames();
    void reformatKeepsBdfResolutionWhereItFits();
    void missingAndBusySources();
    void cropRemovesPeriods_data();
    void cropRemovesPeriods();
    void cropRefusesAnExistingDestination();
    void cropFailureLeavesNothingBehind();
    void newAnnotationsAreWritten();
    void fromTextFiles_data();
    void fromTextFiles();
    void fromTextFailures();
    void cropEDFRangesAndChannels();
    void cropEDFClampsItsRange_data();
    void cropEDFClampsItsRange();
    void cropEDFReplacesOnlyWhenComplete();
    void resaveReportsAWriterThatDidNotOpen();
};

void TestEDFConverter::reformatSelectsDuplicatesAndRenames()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src.edf");
    RecordPlan plan;
    plan.labels = {"Fp1", "Fp2", "O1"};
    // The channels hold 0 to 76, 100 to 176 and 200 to 276, so swapped channels cannot pass as
    // equal.
    plan.value = [](int c, int i) { return float(c * 100 + i % 77); };
    QVERIFY(makeRecord(source, plan));
    const QString destination = dir.filePath("out/dst.edf");
    QVERIFY(QDir().mkpath(dir.filePath("out")));
    // reformatChannels replaces an existing destination, unlike crop, which refuses it.
    QVERIFY(writeFile(destination, "old"));

    EDFConverter converter;
    QSignalSpy started(&converter, &EDFConverter::started);
    QSignalSpy order(&converter, &EDFConverter::finished);
    QList<QString> ends;
    connect(&converter, &EDFConverter::finishedFile, this, [&](const QString& f) { ends << "file " + f; });
    connect(&converter, &EDFConverter::finished, this, [&] { ends << "finished"; });
    QList<EDFConverter::ChannelInfo> entries(6);
    // Fp1 is taken twice under two names, X and Y are not in the source, and O1 comes before Fp2,
    // against the source's order. Output must follow the order of this list.
    const char* pairs[][2] = {{"Fp1", "Fp1-A"}, {"X", ""}, {"Y", ""}, {"Fp1", "Fp1-B"}, {"O1", "A-very-long-name-20"},
                              {"Fp2", "Fp2"}};
    for (int i = 0; i < 6; i++) {
        entries[i].name = pairs[i][0];
        entries[i].newName = pairs[i][1];
    }
    QVERIFY(converter.reformatChannels(source, destination, entries));
    // Unknown channels do not fail the run: they are left out and reported, with the messages
    // joined without a separator.
    QCOMPARE(converter.getErrorStr(), QString("Channel [X] not foundChannel [Y] not found"));
    QCOMPARE(started.value(0), QVariantList({"ReformatChannels", "Channel reformat"}));
    QCOMPARE(ends, QList<QString>({"file " + destination, "finished"}));

    const QJsonObject in = independentRead(source);
    QString error;
    const QJsonObject out = independentRead(destination, &error);
    QVERIFY2(!out.isEmpty(), qPrintable(error));
    // The long name is cut to 15 characters, one less than the header field holds.
    QCOMPARE(labels(out), QList<QString>({"Fp1-A", "Fp1-B", "A-very-long-nam", "Fp2", "EDF Annotations"}));
    QCOMPARE(out["records_in_size"].toInt(), 4);
    // Exact equality is meant: the samples must pass through without being rounded to a new scale.
    QCOMPARE(physical(out, 0), physical(in, 0));
    QCOMPARE(physical(out, 1), physical(in, 0));
    QCOMPARE(physical(out, 2), physical(in, 2));
    QCOMPARE(physical(out, 3), physical(in, 1));
    // The conversion must not leave a temporary file beside the destination.
    QCOMPARE(filesIn(dir.filePath("out")), QStringList({"dst.edf"}));
}

void TestEDFConverter::reformatKeepsBdfResolutionWhereItFits()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("raw.bdf");
    QVERIFY(writeFile(source, plainBdf()));
    const QJsonObject in = independentRead(source);
    EDFConverter converter;
    EDFConverter::ChannelInfo entry;
    entry.name = "Fp1";
    entry.newName = "Fp1";

    // The source and the entry are the same in both runs; the destination's extension decides
    // between BDF and EDF.
    QVERIFY(converter.reformatChannels(source, dir.filePath("same.bdf"), {entry}));
    const QJsonObject bdf = independentRead(dir.filePath("same.bdf"));
    QCOMPARE(bdf["bdf"].toBool(), true);
    QCOMPARE(bdf["signals"].toArray()[0].toObject()["digital_max"].toString().trimmed(), QString("8388607"));
    QCOMPARE(physical(bdf, 0), physical(in, 0));

    // a 16-bit file cannot take the 24-bit span: the same physical range in coarser steps
    QVERIFY(converter.reformatChannels(source, dir.filePath("coarse.edf"), {entry}));
    const QJsonObject edf = independentRead(dir.filePath("coarse.edf"));
    QCOMPARE(edf["bdf"].toBool(), false);
    QCOMPARE(edf["signals"].toArray()[0].toObject()["digital_max"].toString().trimmed(), QString("32767"));
    const QList<double> a = physical(in, 0);
    const QList<double> b = physical(edf, 0);
    QCOMPARE(b.size(), a.size());
    // The allowed error is one 16-bit step: a span of about 524288 over 65535 steps is about 8
    // units. In the 24-bit file a step is about 0.03, and there the values had to match exactly.
    for (int i = 0; i < a.size(); i++)
        QVERIFY2(qAbs(a[i] - b[i]) <= 524288.0 / 65535, qPrintable(QString::number(i)));
}

void TestEDFConverter::missingAndBusySources()
{
    QTemporaryDir dir;
    EDFConverter converter;
    QSignalSpy finished(&converter, &EDFConverter::finished);
    QVERIFY(!converter.reformatChannels(dir.filePath("none.edf"), dir.filePath("x.edf"), {}));
    QCOMPARE(converter.getErrorStr(), QString("Source file not exists"));
    // finished is emitted on failure too, so a caller waiting for it is released.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!converter.crop(dir.filePath("none.edf"), dir.filePath("x.edf"), {}));
    QVERIFY(!converter.isPathExist(dir.filePath("none.edf")));

    const QString source = dir.filePath("busy.edf");
    QVERIFY(makeRecord(source, {}));
    // The reader keeps the source open for the rest of the test, so the converter must report it
    // as busy and create no destination.
    EDFReader reader(source);
    QVERIFY(reader.open());
    QVERIFY(!converter.cropNewAnnotation(source, dir.filePath("x.edf"), {}));
    QCOMPARE(converter.getErrorStr(), QString("file has already been opened"));
    QVERIFY(!QFile::exists(dir.filePath("x.edf")));
}

// Periods are the seconds to remove. kept counts the samples left per channel, records the
// one-second records of the output, and dropFrom to dropTo is the removed sample range, with
// dropTo excluded.
void TestEDFConverter::cropRemovesPeriods_data()
{
    QTest::addColumn<Periods>("periods");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("dropFrom");
    QTest::addColumn<int>("dropTo");
    QTest::newRow("2 to 4") << Periods({{2, 4}}) << 2000 << 8 << 500 << 1000;
    // The end is limited to the 10 s of the record: 9.5 * 250 = 2375 samples stay, and they need
    // 10 records, the last one half filled.
    QTest::newRow("past the end") << Periods({{9.5, 20}}) << 2375 << 10 << 2375 << 2500;
    // A period that ends before it starts removes nothing, and the crop still succeeds.
    QTest::newRow("reversed") << Periods({{5, 3}}) << 2500 << 10 << 0 << 0;
}

void TestEDFConverter::cropRemovesPeriods()
{
    QFETCH(Periods, periods);
    QFETCH(int, kept);
    QFETCH(int, records);
    QFETCH(int, dropFrom);
    QFETCH(int, dropTo);
    QTemporaryDir dir;
    const QString source = dir.filePath("src.edf");
    QVERIFY(makeRecord(source, tenSeconds()));
    QVERIFY(QDir().mkpath(dir.filePath("tmp")));
    EDFConverter converter;
    converter.setTempPath(dir.filePath("tmp"));
    QList<QString> ends;
    connect(&converter, &EDFConverter::finishedFile, this, [&](const QString&) { ends << "file"; });
    connect(&converter, &EDFConverter::finished, this, [&] { ends << "finished"; });
    const QString destination = dir.filePath("cut.edf");
    QVERIFY(converter.crop(source, destination, periods));
    // crop emits finished before finishedFile, the reverse of reformatChannels and fromText. Code
    // that listens to both signals cannot rely on one order for all conversions.
    QCOMPARE(ends, QList<QString>({"finished", "file"}));

    const QJsonObject in = independentRead(source);
    const QJsonObject out = independentRead(destination);
    QCOMPARE(out["records_in_size"].toInt(), records);
    QCOMPARE(labels(out), QList<QString>({"A", "../evil", "EDF Annotations"}));
    for (int c = 0; c < 2; c++) {
        QList<double> expected = physical(in, c);
        // The expected samples are the source's own with the removed range taken out, so the two
        // sides around a cut must join without a lost or repeated sample.
        expected.remove(dropFrom, dropTo - dropFrom);
        QCOMPARE(expected.size(), kept);
        const QList<double> got = physical(out, c);
        QCOMPARE(got.size(), records * 250);
        QCOMPARE(got.mid(0, kept), expected);
        // the last record is completed with zeros (one digital step of the signal's range)
        for (qsizetype i = kept; i < got.size(); i++)
            QVERIFY(qAbs(got[i]) <= 10000.0 / 65535);
    }
    // generated buffer names: nothing named after a label, nothing left behind
    QCOMPARE(filesIn(dir.path()), QStringList({"cut.edf", "src.edf"}));
    QVERIFY(QDir(dir.filePath("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // Joined to the tmp folder, the label would give a file in dir.path(), which the listing above
    // would show. Joined to dir.path() it would land one level higher, which is looked up here.
    QVERIFY(!QFile::exists(QDir(dir.path()).absoluteFilePath("../evil.temp")));
}

void TestEDFConverter::cropRefusesAnExistingDestination()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src.edf");
    QVERIFY(makeRecord(source, tenSeconds()));
    const QString destination = dir.filePath("cut.edf");
    QVERIFY(writeFile(destination, "keep"));
    EDFConverter converter;
    QSignalSpy files(&converter, &EDFConverter::finishedFile);
    // Both the source and the period are valid, so the existing file is the one reason to fail.
    // Its bytes must survive and no finishedFile may announce it.
    QVERIFY(!converter.crop(source, destination, {{1, 2}}));
    QVERIFY(!converter.getErrorStr().isEmpty());
    QCOMPARE(files.size(), 0);
    QCOMPARE(readFile(destination), QByteArray("keep"));
}

void TestEDFConverter::cropFailureLeavesNothingBehind()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src.edf");
    QVERIFY(makeRecord(source, tenSeconds()));
    QVERIFY(QDir().mkpath(dir.filePath("tmp")));
    EDFConverter converter;
    converter.setTempPath(dir.filePath("tmp"));
    QSignalSpy files(&converter, &EDFConverter::finishedFile);
    {
        // The source is made before the limit applies. The 9 s that remain need 2250 samples * 2
        // channels * 2 bytes = 9000 bytes, so the output cannot fit in 6000. The block ends the
        // limit's lifetime before the checks.
        sigmoratest::FileSizeLimit limit(6000);
        QVERIFY(!converter.crop(source, dir.filePath("cut.edf"), {{1, 2}}));
    }
    QCOMPARE(files.size(), 0);
    QCOMPARE(filesIn(dir.path()), QStringList({"src.edf"}));
    // The buffers in the temporary folder must be removed on the failure path as well, not just
    // after a successful crop.
    QVERIFY(QDir(dir.filePath("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void TestEDFConverter::newAnnotationsAreWritten()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src.edf");
    QVERIFY(makeRecord(source, tenSeconds()));
    const QString destination = dir.filePath("annotated.edf");
    QVERIFY(writeFile(destination, "replaced"));
    edf_annotation_struct a {};
    // The onset counts in units of 100 ns, so 25000000 is 2.5 s. The braces above set the
    // remaining fields to zero.
    a.onset = 25000000;
    qstrcpy(a.text, "stimulus");
    EDFConverter converter;
    QVERIFY(converter.cropNewAnnotation(source, destination, {a}));
    const QJsonObject in = independentRead(source);
    const QJsonObject out = independentRead(destination);
    QCOMPARE(out["records_in_size"].toInt(), 10);
    QCOMPARE(physical(out, 0), physical(in, 0));
    const QList<QString> written = tals(out);
    // The source has no annotations of its own and tals skips the time-keeping entries, so exactly
    // the new one is left.
    QCOMPARE(written.size(), 1);
    const QList<QString> parts = written[0].split('/');
    QCOMPARE(parts[0].toDouble(), 2.5);
    // No duration was set, and it is written as 0.0001 s rather than as zero.
    QCOMPARE(parts[1].toDouble(), 0.0001);
    QCOMPARE(parts[2], QString("stimulus"));
}

// The first file sets the length, rounded up to whole records of 250 samples: 1000 and 900 samples
// both need 4 records, and 1001 need 5.
void TestEDFConverter::fromTextFiles_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("records");
    QTest::newRow("1000 and 900") << 1000 << 900 << 4;
    QTest::newRow("900 and 1000") << 900 << 1000 << 4;
    QTest::newRow("1001 and 900") << 1001 << 900 << 5;
}

void TestEDFConverter::fromTextFiles()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, records);
    QTemporaryDir dir;
    const QString folder = dir.filePath("text");
    QVERIFY(QDir().mkpath(folder));
    // Builds n numbers i * scale. They need at most six significant digits, which is what
    // QByteArray::number writes by default, so the text itself adds no error.
    auto column = [](int n, double scale) {
        QByteArray text;
        // two values per line, tab-separated, and blank lines: all numbers form one channel
        for (int i = 0; i < n; i++)
            text += QByteArray::number(i * scale) + (i % 2 ? "\n\n" : "\t");
        return text;
    };
    QVERIFY(writeFile(folder + "/ch1_raw.txt", column(first, 1.5)));
    QVERIFY(writeFile(folder + "/ch2_raw.txt", column(second, -0.25)));
    QVERIFY(writeFile(folder + "/notes.csv", "ignored"));
    const QString destination = dir.filePath("text.edf");
    EDFConverter converter;
    QList<QString> ends;
    connect(&converter, &EDFConverter::finishedFile, this, [&](const QString&) { ends << "file"; });
    connect(&converter, &EDFConverter::finished, this, [&] { ends << "finished"; });
    // The suffix "_raw" is removed from the file names to give the labels ch1 and ch2; notes.csv
    // must not become a channel.
    QVERIFY(converter.fromText(folder, destination, 250, "_raw"));
    QCOMPARE(ends, QList<QString>({"file", "finished"}));

    const QJsonObject out = independentRead(destination);
    QCOMPARE(labels(out), QList<QString>({"ch1", "ch2", "EDF Annotations"}));
    QCOMPARE(out["records_in_size"].toInt(), records);
    QCOMPARE(out["signals"].toArray()[0].toObject()["dimension"].toString().trimmed(), QString("uV"));
    const QList<double> a = physical(out, 0);
    const QList<double> b = physical(out, 1);
    QCOMPARE(a.size(), records * 250);
    // the first file sets the length; values above 1000 uV are kept, not clipped
    const double step = 2.0 * qMax(1000.0, first * 1.5) / 65535.0;
    for (int i = 0; i < records * 250; i++) {
        const double ea = i < first ? i * 1.5 : 0.0;
        // A shorter second file is filled up with zeros. A longer one keeps its samples up to the
        // end of the last record: with 900 and 1000, all 1000 fit into the 4 records.
        const double eb = i < second ? i * -0.25 : 0.0;
        QVERIFY2(qAbs(a[i] - ea) <= step && qAbs(b[i] - eb) <= 2000.0 / 65535.0,
                 qPrintable(QString("%1: %2 %3").arg(i).arg(a[i]).arg(b[i])));
    }
}

void TestEDFConverter::fromTextFailures()
{
    QTemporaryDir dir;
    EDFConverter converter;
    QSignalSpy finished(&converter, &EDFConverter::finished);
    // The folder has no text files yet, which is an error and not an empty record.
    QVERIFY(!converter.fromText(dir.path(), dir.filePath("out.edf"), 250, QString()));
    QVERIFY(!converter.getErrorStr().isEmpty());
    QCOMPARE(finished.size(), 1);
    QVERIFY(!QFile::exists(dir.filePath("out.edf")));

    QVERIFY(writeFile(dir.filePath("a.txt"), "1\n2\n"));
    // The folder now has a usable file, so the rate of 0 is what makes this call fail.
    QVERIFY(!converter.fromText(dir.path(), dir.filePath("out.edf"), 0, QString()));
    QVERIFY(writeFile(dir.filePath("out.edf"), "keep"));
    // fromText does not overwrite: with a valid rate and input, the existing destination alone
    // stops it.
    QVERIFY(!converter.fromText(dir.path(), dir.filePath("out.edf"), 250, QString()));
    QCOMPARE(readFile(dir.filePath("out.edf")), QByteArray("keep"));
}

void TestEDFConverter::cropEDFRangesAndChannels()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("long.edf");
    RecordPlan plan;
    plan.labels = {"Fp1", "Fp2", "O1"};
    plan.rate = 100;
    plan.seconds = 60;
    plan.range = 5000;
    plan.unit = "mV";
    plan.value = [](int c, int i) { return float(c * 1000 + i % 3000) - 1500.0f; };
    plan.annotations = {{5000, "before"}, {15250, "inside"}, {20000, "after"}};
    QVERIFY(makeRecord(source, plan));

    const QString destination = dir.filePath("cut.edf");
    // Here 10 to 20 is the part to keep, the opposite of crop's periods, and the list names the
    // channels to leave out.
    QVERIFY(EDFConverter::cropEDF(source, destination, 10, 20, {"Fp1"}));
    EDFReader in(source);
    QVERIFY(in.open());
    EDFReader out(destination);
    QVERIFY(out.open());
    QCOMPARE(out.getChannelNames(), QList<QString>({"Fp2", "O1"}));
    QCOMPARE(out.durationSeconds, 10.0);
    QCOMPARE(out.startDateTime, in.startDateTime.addSecs(10));
    QCOMPARE(out.physicalDimension, QString("mV"));
    // Onsets are in ms and move with the start: 15250 - 10000 = 5250. The annotation at 20000 is
    // dropped, so the end of the range is excluded.
    QCOMPARE(out.getAnnotations(), (QMap<long long, QString>({{5250, "inside"}})));
    // values up to 2499 mV are kept whole: the source's range comes along
    const QList<float> a = in.getChannelDataFloat(2, 1000, 1000);
    const QList<float> b = out.getChannelDataFloat(1, 0, 1000);
    for (int i = 0; i < 1000; i++)
        QVERIFY2(qAbs(a[i] - b[i]) < 0.2, qPrintable(QString("%1: %2 %3").arg(i).arg(a[i]).arg(b[i])));
    // Both readers are closed before the files are read from outside and the source is cropped
    // again; missingAndBusySources shows a conversion refusing a source that a reader still holds.
    out.close();
    in.close();
    // read from outside: whole records, the scaling of the source's range, the annotation moved
    const QJsonObject raw = independentRead(destination);
    QCOMPARE(raw["records_in_size"].toInt(), 10);
    QCOMPARE(raw["size_remainder"].toInt(), 0);
    QCOMPARE(raw["signals"].toArray()[0].toObject()["physical_max"].toString().trimmed(), QString("5000"));
    const QList<double> stored = physical(raw, 1);
    for (int i = 0; i < 1000; i += 37)
        QVERIFY(qAbs(stored[i] + a[i]) < 0.2); // stored negated
    QVERIFY(tals(raw).join(" ").contains("/inside"));
    QCOMPARE(tals(raw).first().split('/').first().toDouble(), 5.25);
    QVERIFY(EDFConverter::cropEDF(source, dir.filePath("cut.bdf"), 10, 20, {"Fp1"}));
    QCOMPARE(independentRead(dir.filePath("cut.bdf"))["bdf"].toBool(), true);
    QCOMPARE(filesIn(dir.path()), QStringList({"cut.bdf", "cut.edf", "long.edf"}));

    // The cut starts exactly at sample 1050, not at a whole second. The 9.5 s left are completed
    // to 10 records, which gives the duration of 10 s. The empty list leaves no channel out.
    QVERIFY(EDFConverter::cropEDF(source, dir.filePath("half.edf"), 10.5, 20, {}));
    EDFReader half(dir.filePath("half.edf"));
    QVERIFY(half.open());
    QCOMPARE(half.durationSeconds, 10.0);
    QVERIFY(qAbs(half.getChannelDataFloat(0, 0, 1).value(0) - (1050.0f - 1500.0f)) < 0.2f);
    half.close();

    // Four requests with nothing to write: all channels left out, a reversed range, an empty range
    // and a missing source. Each must fail without creating the destination.
    QVERIFY(!EDFConverter::cropEDF(source, dir.filePath("none.edf"), 0, -1, {"Fp1", "Fp2", "O1"}));
    QVERIFY(!EDFConverter::cropEDF(source, dir.filePath("none.edf"), 30, 20, {}));
    QVERIFY(!EDFConverter::cropEDF(source, dir.filePath("none.edf"), 20, 20, {}));
    QVERIFY(!EDFConverter::cropEDF(dir.filePath("missing.edf"), dir.filePath("none.edf"), 0, -1, {}));
    QVERIFY(!QFile::exists(dir.filePath("none.edf")));
}

// Each row comes to 10 s of a 60 s record: a negative start counts as 0, and an end of -1 or past
// the record means its last second.
void TestEDFConverter::cropEDFClampsItsRange_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("seconds");
    QTest::newRow("negative start") << -5.0 << 10.0 << 10.0;
    QTest::newRow("end -1") << 50.0 << -1.0 << 10.0;
    QTest::newRow("end beyond") << 50.0 << 100.0 << 10.0;
}

void TestEDFConverter::cropEDFClampsItsRange()
{
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(double, seconds);
    QTemporaryDir dir;
    const QString source = dir.filePath("long.edf");
    RecordPlan plan;
    plan.rate = 50;
    plan.seconds = 60;
    QVERIFY(makeRecord(source, plan));
    QVERIFY(EDFConverter::cropEDF(source, dir.filePath("cut.edf"), start, end, {}));
    EDFReader out(dir.filePath("cut.edf"));
    QVERIFY(out.open());
    QCOMPARE(out.durationSeconds, seconds);
}

void TestEDFConverter::cropEDFReplacesOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("long.edf");
    RecordPlan plan;
    plan.seconds = 30;
    QVERIFY(makeRecord(source, plan));
    const QString destination = dir.filePath("cut.edf");
    QVERIFY(writeFile(destination, "previous"));
    {
        // The full copy needs 30 s * 250 samples * 2 channels * 2 bytes = 30000 bytes, well over
        // the limit, so writing breaks off partway.
        sigmoratest::FileSizeLimit limit(8192);
        QVERIFY(!EDFConverter::cropEDF(source, destination, 0, -1, {}));
    }
    // The old content must still be there, so the new file may take the destination's place only
    // once it is complete. The listing shows that the partial file is gone too.
    QCOMPARE(readFile(destination), QByteArray("previous"));
    QCOMPARE(filesIn(dir.path()), QStringList({"cut.edf", "long.edf"}));
    // Without the limit the same call replaces the old file, so it was the failed write, not the
    // existing destination, that stopped the first one.
    QVERIFY(EDFConverter::cropEDF(source, destination, 0, 5, {}));
    EDFReader out(destination);
    QVERIFY(out.open());
    QCOMPARE(out.durationSeconds, 5.0);
}

void TestEDFConverter::resaveReportsAWriterThatDidNotOpen()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src.edf");
    QVERIFY(makeRecord(source, {}));
    // a folder where the file should go: the writer cannot open it
    QVERIFY(QDir().mkpath(dir.filePath("taken.edf")));
    QVERIFY(!EDFReaderDepo::resave(source, dir.filePath("taken.edf")));
    // The same source saves to a free name, which ties the failure above to the folder in the way.
    // The default plan lasts 4 s and gives 4 records.
    QVERIFY(EDFReaderDepo::resave(source, dir.filePath("copy.edf")));
    QCOMPARE(independentRead(dir.filePath("copy.edf"))["records_in_size"].toInt(), 4);
}

QTEST_GUILESS_MAIN(TestEDFConverter)
#include "tst_edfconverter.moc"
