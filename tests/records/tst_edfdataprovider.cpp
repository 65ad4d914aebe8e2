/*
 * Checks how EDFDataProvider cuts values out of a record, writes a filtered copy beside it, and
 * then saves or drops that copy. Apart from the missing-file test, the tests write a generated
 * record into a temporary folder, open a provider on it and compare its answers with the
 * generating formula, with values read earlier, with a scipy reference, or with the file as
 * independentRead parses it. Stretch size, kept bytes, wide vectors and the reader depot are
 * shared by the whole process. Tests that change the settings therefore put them back, and a
 * provider must not outlive its test.
 */
#include "core/globalconsole.h"
#include "records/edfdataprovider.h"
#include "records/edfreaderdepo.h"

#include "dsp/widevectors.h"

#include "offlinetestutil.h"
#include "recordtestutil.h"
#include "../dsp/pyreference.h"
#include "skips.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace recordtest;
using offlinetest::makeRecord;
using offlinetest::RecordPlan;

namespace {
// A ramp makes a wrong cut visible: neighbouring samples differ by 1 and the two channels by 0.25,
// both more than the digital step of 10000 / 65535, about 0.153. Sample 250 of channel 1, for
// example, is 250.25, so neither a shift by one sample nor swapped channels can pass.
RecordPlan rampSpec()
{
    RecordPlan plan;
    plan.range = 5000;
    plan.value = [](int c, int i) { return float(i) + float(c) * 0.25f; };
    return plan;
}

// The signal has a part for each filter to act on: an offset of 30 and a 0.2 Hz drift for the
// high-pass, 50 Hz for the notch, and 10 Hz that should pass. The drift grows with the channel
// number, 15 for channel 0 and 30 for channel 1, so the channels stay distinct.
RecordPlan eegSpec()
{
    RecordPlan plan;
    plan.seconds = 8;
    plan.prefilter = {{"HP", 0.1f}, {"LP", 70.0f}};
    plan.value = [](int c, int i) {
        const double t = i / 250.0;
        return float(30 + 50 * std::sin(2 * M_PI * 10 * t) + 20 * std::sin(2 * M_PI * 50 * t)
                     + (c + 1) * 15 * std::sin(2 * M_PI * 0.2 * t));
    };
    // Onsets are in milliseconds, so 1500 is read back as 1.5 s. Two marks share that onset on
    // purpose: the marker map can hold one text per time, while the copied file must keep both.
    plan.annotations = {{1500, "first"}, {1500, "second"}, {3250, "third"}};
    return plan;
}

// Compares value by value within an absolute tolerance and stops at the first difference. The text
// in why is written on failure only, so callers pass a valid pointer and print it just then.
bool close(const QList<float>& a, const QList<double>& b, double tolerance, QString* why)
{
    // The sizes must match before the loop, which indexes b by the length of a.
    if (a.size() != b.size()) {
        *why = QString("%1 values, expected %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (qsizetype i = 0; i < a.size(); i++) {
        if (std::fabs(double(a[i]) - b[i]) > tolerance) {
            *why = QString("at %1: %2, expected %3").arg(i).arg(a[i]).arg(b[i]);
            return false;
        }
    }
    return true;
}

QList<QString> allTexts(const QJsonObject& out)
{
    QList<QString> texts;
    for (const QJsonValue& record : out["tals"].toArray())
        for (const QJsonValue& signal : record.toArray())
            for (const QJsonValue& tal : signal.toArray())
                for (const QJsonValue& t : tal.toObject()["texts"].toArray())
                    if (!t.toString().isEmpty())
                        texts << QString::number(tal.toObject()["onset"].toString().toDouble()) + " " + t.toString();
    return texts;
}
} // namespace

// Qt Test runs the private slots in the order declared and calls a slot once for each row of the
// function with the same name plus _data. Within a test the folder is declared before the
// provider, so the provider is destroyed first, while its files still exist.
class TestEDFDataProvider : public QObject
{
    Q_OBJECT
private slots:
    void cutsBySamplesAndSeconds_data();
    void cutsBySamplesAndSeconds();
    void markersAndNames();
    void missingFileGivesAnEmptyProvider();
    void refilteredCopyMatchesScipyAndKeepsTheRecord_data();
    void refilteredCopyMatchesScipyAndKeepsTheRecord();
    void aBurstOfAnnotationsComesWholeIntoTheCopy();
    void keptValuesGiveTheCopyOfTwoFilterings_data();
    void keptValuesGiveTheCopyOfTwoFilterings();
    void gainIsNotClippedAndResetReturnsToTheRecord();
    void refusedCopyLeavesTheRecordShown();
    void saveReplacesTheRecordInPlace();
    void saveUnderAnotherName();
    void copyIsRemovedWithTheProvider();
};

void TestEDFDataProvider::cutsBySamplesAndSeconds_data()
{
    QTest::addColumn<double>("startSeconds");
    QTest::addColumn<double>("endSeconds");
    QTest::addColumn<int>("startSample");
    QTest::addColumn<int>("endSample");
    // The expected cut is given as first sample and count, whichever way the range was asked for.
    // At 250 Hz, 1 s to 2 s is sample 250 and 250 values, since the end is exclusive.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    // sample ranges (-1 in the seconds columns) and time ranges (-1 in the sample columns)
    QTest::newRow("100 to the end") << -1.0 << -1.0 << 100 << -1 << 100 << 900;
    QTest::newRow("end before start") << -1.0 << -1.0 << 100 << 50 << 0 << 0;
    QTest::newRow("empty range") << -1.0 << -1.0 << 100 << 100 << 0 << 0;
    QTest::newRow("end clipped") << -1.0 << -1.0 << 990 << 5000 << 990 << 10;
    QTest::newRow("start beyond") << -1.0 << -1.0 << 2000 << -1 << 0 << 0;
    QTest::newRow("1 s to 2 s") << 1.0 << 2.0 << -1 << -1 << 250 << 250;
    // An end of 0 seconds means up to the end of the record: from sample 2 * 250 = 500, the other
    // 500 of the 1000 are expected.
    QTest::newRow("from 2 s") << 2.0 << 0.0 << -1 << -1 << 500 << 500;
}

void TestEDFDataProvider::cutsBySamplesAndSeconds()
{
    QFETCH(double, startSeconds);
    QFETCH(double, endSeconds);
    QFETCH(int, startSample);
    QFETCH(int, endSample);
    QFETCH(int, first);
    QFETCH(int, count);
    QTemporaryDir dir;
    const QString path = dir.filePath("ramp.edf");
    QVERIFY(makeRecord(path, rampSpec()));
    EDFDataProvider provider(path);
    QVERIFY(provider.isValid());
    QCOMPARE(provider.getSamplingRate(), 250.0f);
    QCOMPARE(provider.getDurationSamples(), 1000);
    QCOMPARE(provider.getDurationSeconds(), 4.0f);

    // A negative start sample marks a row given in seconds. It must be sorted out before the cast,
    // because -1 as unsigned would be a huge sample number.
    const QList<QList<float>> data = startSample >= 0 ? provider.getDataSamples(unsigned(startSample), endSample)
                                                      : provider.getData(startSeconds, endSeconds);
    // Holds for the empty ranges too: they give one empty list per channel, not an empty outer
    // list.
    QCOMPARE(data.size(), 2);
    for (int c = 0; c < 2; c++) {
        QList<double> expected;
        for (int i = first; i < first + count; i++)
            expected << i + c * 0.25;
        QString why;
        QVERIFY2(close(data[c], expected, 10000.0 / 65535, &why), qPrintable(why)); // one digital step
    }
    // The one-channel call must cut exactly as the call for the whole record does, so this
    // comparison has no tolerance.
    if (startSample < 0)
        QCOMPARE(provider.getSingleChannelData(1, startSeconds, endSeconds), data[1]);
    // Channels count from 0, so 2 is the first number past the end of this two-channel record and
    // must give an empty list.
    QVERIFY(provider.getSingleChannelDataSamples(2, 0, -1).isEmpty());
}

void TestEDFDataProvider::markersAndNames()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("eeg.edf");
    QVERIFY(makeRecord(path, eegSpec()));
    EDFDataProvider provider(path);
    QCOMPARE(provider.getChannelNames(), QStringList({"Fp1", "Fp2"}));
    QCOMPARE(provider.getChannelTypes(), QStringList({"EEG", "EEG"}));
    QCOMPARE(provider.getChannelCount(), 2);
    const QMap<double, QString> markers = provider.getMarkers();
    // Three marks become two entries, since the map is keyed by onset. The later mark at 1.5 s
    // replaces the earlier one, which is why "second" is expected below.
    QCOMPARE(markers.keys(), QList<double>({1.5, 3.25}));
    QCOMPARE(markers.value(1.5), QString("second"));
    QCOMPARE(markers.value(3.25), QString("third"));
    QCOMPARE(provider.getPrefilters().value("LP"), 70.0f);
    QVERIFY(!provider.isFiltered());
}

// A provider whose file could not be opened must still answer each call: empty lists and zeros for
// reading, false for filtering and saving.
void TestEDFDataProvider::missingFileGivesAnEmptyProvider()
{
    QTemporaryDir dir;
    EDFDataProvider provider(dir.filePath("none.edf"));
    QVERIFY(!provider.isValid());
    QVERIFY(provider.path().isEmpty());
    QVERIFY(provider.getChannelNames().isEmpty());
    QVERIFY(provider.getChannelTypes().isEmpty());
    QCOMPARE(provider.getSamplingRate(), 0.0f);
    QCOMPARE(provider.getDurationSamples(), 0);
    QVERIFY(provider.getData(0, -1).isEmpty());
    QVERIFY(provider.getMarkers().isEmpty());
    QVERIFY(!provider.applyFilters(1, 40, 50, 1));
    QVERIFY(!provider.isFiltered());
    QVERIFY(!provider.saveChanges(QString()));
    // A failed open must leave no entry behind in the shared depot. The check also relies on the
    // providers of earlier tests being gone by now.
    QVERIFY(EDFReaderDepo::Instance()->openedFiles().isEmpty());
}

void TestEDFDataProvider::refilteredCopyMatchesScipyAndKeepsTheRecord_data()
{
    QTest::addColumn<qint64>("stretchValues");
    // The record has 8 s * 250 Hz * 2 channels = 4000 values, well below the 65536 of this row, so
    // nothing is split.
    QTest::newRow("in one stretch") << (qint64(64) << 10);
    // eight stretches of a record each, filtered up to three ahead of the one written
    QTest::newRow("a record at a time") << qint64(1);
}

// Filters the same values in scipy and compares them with both the provider's answer and the
// stored copy. The row with small stretches shows that filter state is carried over their borders:
// a restart at any of them would bring back the start-up transient.
void TestEDFDataProvider::refilteredCopyMatchesScipyAndKeepsTheRecord()
{
    QFETCH(qint64, stretchValues);
    if (!pyref::available())
        SIGMORA_SKIP_MISSING("no reference python");
    EDFDataProvider::setStretchValues(stretchValues);
    // A failed check returns from the function at once, so the guard, not a last statement, puts
    // the stretch size back for later tests.
    const auto restore = qScopeGuard([] { EDFDataProvider::setStretchValues(qint64(64) << 10); });
    QTemporaryDir dir;
    const QString path = dir.filePath("eeg.edf");
    QVERIFY(makeRecord(path, eegSpec()));
    const QByteArray original = readFile(path);
    EDFDataProvider provider(path);
    // Taken before filtering, because the same call returns filtered values once a copy exists.
    // These are the values given to the reference, so the rounding done when the record was
    // written counts on both sides.
    const QList<QList<float>> raw = provider.getDataSamples(0, -1);
    QVERIFY(provider.applyFilters(0.5, 40, 50, 1));
    QVERIFY(provider.isFiltered());
    QCOMPARE(provider.temporaryPath(), path + ".temp.edf");
    QVERIFY(QFile::exists(path + ".temp.edf"));
    QCOMPARE(readFile(path), original);

    QJsonObject in;
    in["x"] = QJsonArray({pyref::toJson(raw[0]), pyref::toJson(raw[1])});
    QString error;
    // The reference applies notch, low-pass and high-pass in turn, each from a zero state. K
    // scales the notch to a gain of 1 at 0 Hz: there its numerator sums to K * (2 - 2c) and its
    // denominator to 1 + a1 + R * R. R and K are rounded to 32-bit floats, so computing them in
    // double would shift the expected values slightly.
    const QJsonValue ref = pyref::run(QStringLiteral(
        "fs = 250.0\n"
        "R = np.float32(1 - 3.0 / fs); c = np.cos(2 * np.pi * 50 / fs); a1 = -2 * R * c\n"
        "K = np.float32((1 + a1 + R * R) / (2 - 2 * c))\n"
        "notch = np.array([[K, -2 * K * c, K, 1, a1, R * R]])\n"
        "out = []\n"
        "for x in inp['x']:\n"
        "    y = signal.sosfilt(notch, np.array(x, dtype=np.float64))\n"
        "    y = signal.sosfilt(signal.butter(4, 40, fs=fs, output='sos'), y)\n"
        "    y = signal.sosfilt(signal.butter(4, 0.5, 'high', fs=fs, output='sos'), y)\n"
        "    out.append(y.tolist())"),
        in, &error);
    QVERIFY2(ref.isArray(), qPrintable(error));

    const QJsonObject copy = independentRead(path + ".temp.edf", &error);
    QVERIFY2(!copy.isEmpty(), qPrintable(error));
    // One record per second gives 8, and a remainder of 0 shows that the file ends on a record
    // border.
    QCOMPARE(copy["records_in_size"].toInt(), 8);
    QCOMPARE(copy["size_remainder"].toInt(), 0);
    for (int c = 0; c < 2; c++) {
        const QList<double> expected = pyref::toDoubles(ref.toArray()[c]);
        QString why;
        // A step of the 16-bit copy is about 4000 / 65535 = 0.061 uV, so 0.1 leaves room for the
        // rounding to digital values but not for a wrong coefficient or a lost state.
        QVERIFY2(close(provider.getSingleChannelDataSamples(unsigned(c), 0, -1), expected, 0.1, &why),
                 qPrintable(why));
        // stored negated, and in the unit and range of the record
        QList<float> stored;
        for (const QJsonValue& v : copy["physical"].toObject()[QString::number(c)].toArray())
            stored << float(-v.toDouble());
        // The sign was turned back above, so one expected list serves both the provider and the
        // file. A stored 12.5 stands for -12.5.
        QVERIFY2(close(stored, expected, 0.1, &why), qPrintable(why));
        const QJsonObject s = copy["signals"].toArray()[c].toObject();
        QCOMPARE(s["dimension"].toString().trimmed(), QString("uV"));
        QCOMPARE(s["physical_min"].toString().trimmed(), QString("-2000"));
        // The record's own HP and LP entries stay, and the new filters are added with a 2 after
        // the name, in alphabetical order. A gain of 1 leaves no trace here.
        QCOMPARE(s["prefilter"].toString().trimmed(), QString("BS2:50.0Hz HP:0.1Hz HP2:0.5Hz LP:70.0Hz LP2:40.0Hz"));
    }
    // patient, start time and annotations come along
    QVERIFY(copy["patient"].toString().contains("Jane_Roe"));
    QCOMPARE(copy["startdate"].toString(), QString("05.03.24"));
    QCOMPARE(copy["starttime"].toString(), QString("09.30.15"));
    const QList<QString> texts = allTexts(copy);
    QVERIFY2(texts.contains("1.5 first") && texts.contains("1.5 second") && texts.contains("3.25 third"),
             qPrintable(texts.join(", ")));
    // each in the record of its onset
    const QJsonArray tals = copy["tals"].toArray();
    QVERIFY(tals.size() > 3);
    // One record is wrapped in an object of its own so that allTexts can be used on it. Records
    // last a second, so record 1 covers 1 s to 2 s and must hold both marks at 1.5 s, and record 3
    // the one at 3.25 s.
    QCOMPARE(allTexts(QJsonObject{{"tals", QJsonArray{tals[1]}}}), QList<QString>({"1.5 first", "1.5 second"}));
    QCOMPARE(allTexts(QJsonObject{{"tals", QJsonArray{tals[3]}}}), QList<QString>({"3.25 third"}));
    QCOMPARE(provider.getMarkers().value(3.25), QString("third"));
}

// 200 marks at one onset are more than a record's annotation signal holds: those that do not fit go into the
// records after it with their own onset, as the record itself has them, and the marks of those records are kept
// beside them.
void TestEDFDataProvider::aBurstOfAnnotationsComesWholeIntoTheCopy()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("burst.edf");
    RecordPlan plan;
    plan.seconds = 10;
    QList<QString> expected;
    for (int i = 0; i < 200; i++) {
        plan.annotations.append({3000, QStringLiteral("stimulus %1").arg(i)});
        expected << QStringLiteral("3 stimulus %1").arg(i);
    }
    for (int s = 0; s < 10; s++) {
        // A mark in the middle of each second gives the records after the burst marks of their
        // own, which compete for space with those carried over from 3 s.
        plan.annotations.append({s * 1000 + 500, QStringLiteral("second %1").arg(s)});
        expected << QStringLiteral("%1 second %2").arg(s + 0.5).arg(s);
    }
    QVERIFY(makeRecord(path, plan));
    QString error;
    const QJsonObject source = independentRead(path, &error, false);
    QVERIFY2(!source.isEmpty(), qPrintable(error));
    QList<QString> inSource = allTexts(source);
    QList<QString> sorted = expected;
    std::sort(inSource.begin(), inSource.end());
    std::sort(sorted.begin(), sorted.end());
    // The source is checked first, so that a mark missing from the copy can only have been lost
    // while copying. Both lists are sorted because marks carried over mix with those of later
    // records; comparing sorted lists still finds a lost or a doubled mark.
    QCOMPARE(inSource, sorted);

    EDFDataProvider provider(path);
    QVERIFY(provider.applyFilters(0.5, 40, 50, 1));
    const QJsonObject copy = independentRead(provider.temporaryPath(), &error, false);
    QVERIFY2(!copy.isEmpty(), qPrintable(error));
    QCOMPARE(copy["records_in_size"].toInt(), 10);
    QList<QString> inCopy = allTexts(copy);
    std::sort(inCopy.begin(), inCopy.end());
    QCOMPARE(inCopy, sorted);
    // the burst starts in the record of its onset; no mark is in a record before its own
    const QJsonArray tals = copy["tals"].toArray();
    QVERIFY(allTexts(QJsonObject{{"tals", QJsonArray{tals[3]}}}).contains("3 stimulus 0"));
    for (int r = 0; r < tals.size(); r++) {
        // Record r ends at r + 1 seconds. A mark at 3 s may thus stand in record 3 or later, as 3
        // < 4, but not in record 2, as 3 < 3 is false.
        for (const QString& text : allTexts(QJsonObject{{"tals", QJsonArray{tals[r]}}}))
            QVERIFY2(text.section(' ', 0, 0).toDouble() < r + 1, qPrintable(QString("record %1: %2").arg(r).arg(text)));
    }
}

void TestEDFDataProvider::keptValuesGiveTheCopyOfTwoFilterings_data()
{
    // 64 channels at 250 Hz go a stretch of 16,250 samples (65 records) at a time, 4,160,000 bytes of floats
    QTest::addColumn<qint64>("keptBytes");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<qint64>("stretchValues"); // of the pass that writes the copy as it filters
    const qint64 stretch = qint64(64) << 10;
    // One byte less than the 16,250 * 64 * 4 bytes of a stretch, so this row and the next lie on
    // either side of the bound.
    QTest::newRow("just short of one stretch") << qint64(4159999) << true << stretch;
    QTest::newRow("one stretch") << qint64(4160000) << true << stretch;
    // The 5 bytes over make the bound fall inside a value. Two stretches are 130 of the 140
    // records, so the last 10 do not fit within it.
    QTest::newRow("two stretches") << qint64(2 * 4160000 + 5) << true << stretch;
    // The record has 140 * 250 * 64 floats, 8,960,000 bytes, so the 64 MB of this row hold them
    // with room to spare.
    QTest::newRow("the whole record") << qint64(64) * 1024 * 1024 << true << stretch;
    // the ranges and the samples worked out as on any x86-64
    QTest::newRow("the whole record, any processor") << qint64(64) * 1024 * 1024 << false << stretch;
    // the first value past the range in the third record, with the records after it filtered ahead
    QTest::newRow("the whole record, found a record at a time") << qint64(64) * 1024 * 1024 << true << qint64(1);
}

// A copy whose filtered values pass the record's range, scaled, gets a range that holds them: values kept from
// the pass that finds it, wholly or up to the bound, write the same copy to the byte as filtering the record a
// second time from its start.
void TestEDFDataProvider::keptValuesGiveTheCopyOfTwoFilterings()
{
    QFETCH(qint64, keptBytes);
    QFETCH(bool, wide);
    // Folder and reference are static, so the large record is written and filtered twice in the
    // first row run and reused by the others. This also makes every row compare with the same
    // bytes.
    static QTemporaryDir dir;
    const QString path = dir.filePath("wide.edf");
    static QByteArray twice;
    if (twice.isEmpty()) {
        RecordPlan plan = eegSpec();
        plan.labels.clear();
        for (int c = 0; c < 64; c++)
            plan.labels << QString("E%1").arg(c);
        plan.seconds = 140; // three stretches, the last 2,500 samples
        // the first channel steps between +-1500 uV every 2.5 s: the high-pass answers each step with about
        // twice its height, past the 2000 uV of the record, scaled by 1.5
        const auto eeg = plan.value;
        plan.value = [eeg](int c, int i) { return eeg(c, i) + (c == 0 ? ((i / 625) % 2 ? 1500.0f : -1500.0f) : 0.0f); };
        QVERIFY(makeRecord(path, plan));
        // With no bytes to keep values in, the copy must come from a second filtering, which makes
        // it the reference for the rows.
        EDFDataProvider::setKeptValuesBytes(0);
        EDFDataProvider provider(path);
        QVERIFY(provider.applyFilters(0.5, 40, 50, 1.5));
        twice = readFile(provider.temporaryPath());
        // A lower bound from the samples alone: 64 channels * 140 records * 250 samples * 2 bytes.
        // Header and annotations come on top.
        QVERIFY(twice.size() > 64 * 140 * 500);
        const QList<float> first = provider.getSingleChannelDataSamples(0, 0, -1);
        const auto [least, most] = std::minmax_element(first.cbegin(), first.cend());
        // 3000 is the record's 2000 uV times the gain of 1.5. Unless values pass it on both sides,
        // the range need not grow and the rows would not test what they are for.
        QVERIFY2(*most > 3000 && *least < -3000, qPrintable(QString("%1 to %2").arg(*least).arg(*most)));
        QString error;
        const QJsonObject copy = independentRead(provider.temporaryPath(), &error);
        QVERIFY2(!copy.isEmpty(), qPrintable(error));
        const QJsonObject s = copy["signals"].toArray()[0].toObject();
        // The file holds negated values, so the greatest value sets the lower limit and the least
        // the upper: 4500 is stored as -4500 and needs a physical_min of -4500 or less.
        QVERIFY(s["physical_min"].toString().toDouble() <= -*most && s["physical_max"].toString().toDouble() >= -*least);
    }
    QFETCH(qint64, stretchValues);
    EDFDataProvider::setKeptValuesBytes(keptBytes);
    EDFDataProvider::setStretchValues(stretchValues);
    WideVectors::allow(wide);
    // These settings outlive the row, so they are put back even when a check below returns early.
    const auto restore = qScopeGuard([] {
        EDFDataProvider::setKeptValuesBytes(qint64(64) << 20);
        EDFDataProvider::setStretchValues(qint64(64) << 10);
        WideVectors::allow(true);
    });
    EDFDataProvider provider(path);
    QVERIFY(provider.applyFilters(0.5, 40, 50, 1.5));
    const QByteArray copy = readFile(provider.temporaryPath());
    QCOMPARE(copy.size(), twice.size());
    QVERIFY(copy == twice);
}

// Values up to 3000 doubled reach 6000, past the record's range of 5000, so the copy needs a wider
// range to hold them unclipped.
void TestEDFDataProvider::gainIsNotClippedAndResetReturnsToTheRecord()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.edf");
    RecordPlan plan;
    plan.range = 5000;
    plan.unit = "mV";
    plan.value = [](int, int i) { return float(3000 * std::sin(i / 40.0)); };
    QVERIFY(makeRecord(path, plan));
    EDFDataProvider provider(path);
    const QList<float> raw = provider.getSingleChannelDataSamples(0, 0, -1);
    // A cutoff of 0 leaves that filter out, so this call changes the gain alone, and that is
    // enough to make a copy.
    QVERIFY(provider.applyFilters(0, 0, 0, 2));
    QVERIFY(provider.isFiltered());
    QList<double> doubled;
    for (float v : raw)
        doubled << 2.0 * v;
    QString why;
    // The range doubles to +-10000, which makes a step 20000 / 65535, about 0.305. One and a half
    // steps allow for the rounding of the copy.
    QVERIFY2(close(provider.getSingleChannelDataSamples(0, 0, -1), doubled, 1.5 * 20000.0 / 65535, &why), qPrintable(why));
    const QJsonObject copy = independentRead(provider.temporaryPath());
    const QJsonObject s = copy["signals"].toArray()[0].toObject();
    QCOMPARE(s["dimension"].toString().trimmed(), QString("mV"));
    QVERIFY(s["prefilter"].toString().trimmed() == "0");

    const QString temporary = provider.temporaryPath();
    // No filters and a gain of 1 ask for the record as it is: the copy is deleted and reading goes
    // back to the file, whose values must match exactly. The old name was taken beforehand so that
    // its removal can be checked.
    QVERIFY(provider.applyFilters(0, 0, 0, 1));
    QVERIFY(!provider.isFiltered());
    QVERIFY(!QFile::exists(temporary));
    QCOMPARE(provider.getSingleChannelDataSamples(0, 0, -1), raw);
}

void TestEDFDataProvider::refusedCopyLeavesTheRecordShown()
{
    QTemporaryDir dir;
    // two signals at different rates: one-second chunks of the first rate would corrupt the second
    RawFile f = plusFile(3);
    RawSignal slow;
    slow.label = "Resp";
    slow.samples = 5;
    f.signalList.insert(1, slow);
    // The signal goes in at the same place in the header list and in each record, or the data
    // would no longer line up with the signals. Its 5 samples take 10 bytes.
    for (auto& record : f.records)
        record.insert(1, QByteArray(10, '\x01'));
    const QString path = dir.filePath("mixed.edf");
    QVERIFY(writeFile(path, f.bytes()));
    EDFDataProvider provider(path);
    QVERIFY(provider.isValid());
    const QList<float> raw = provider.getSingleChannelDataSamples(0, 0, -1);
    // Emptied first, so that the message found below must come from this call.
    GlobalConsole::ClearText();
    QVERIFY(!provider.applyFilters(1, 3, 0, 1));
    QVERIFY(!provider.isFiltered());
    // the user is told why, not only the debug log
    QVERIFY(GlobalConsole::currentText().contains("a filtered copy needs one rate for all its signals"));
    QCOMPARE(provider.getSingleChannelDataSamples(0, 0, -1), raw);
    // Hidden files are listed too, so a half-written copy left under any name would show up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"mixed.edf"}));

    // a BDF+ record keeps its kind: the copy's name ends in ".bdf" too
    const QString bdf = dir.filePath("raw.bdf");
    QVERIFY(makeRecord(bdf, {}));
    EDFDataProvider bdfProvider(bdf);
    QVERIFY(bdfProvider.applyFilters(0, 0, 0, 2));
    QCOMPARE(bdfProvider.temporaryPath(), bdf + ".temp.bdf");
    QCOMPARE(independentRead(bdfProvider.temporaryPath())["bdf"].toBool(), true);

    const QString bare = dir.filePath("rec");
    QVERIFY(makeRecord(bare, {}));
    EDFDataProvider noSuffix(bare);
    QVERIFY(noSuffix.applyFilters(0, 0, 0, 0.5));
    // The name is the record's path, ".temp." and the record's suffix. Without a suffix nothing
    // follows the last dot.
    QCOMPARE(noSuffix.temporaryPath(), bare + ".temp.");
    QVERIFY(QFile::exists(bare + ".temp."));
}

// First goes through the refusals, each of which must leave the copy and the filtered view usable
// for another try, then saves over the record itself.
void TestEDFDataProvider::saveReplacesTheRecordInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("eeg.edf");
    QVERIFY(makeRecord(path, eegSpec()));
    EDFDataProvider provider(path);
    QVERIFY(!provider.saveChanges(QString())); // no copy yet
    QVERIFY(provider.applyFilters(1, 30, 0, 1));
    const QList<float> filtered = provider.getSingleChannelDataSamples(0, 0, -1);
    const QString temporary = provider.temporaryPath();

    const QString existing = dir.filePath("taken.edf");
    QVERIFY(writeFile(existing, "someone's file"));
    // A save under a name already taken is refused rather than written over that file.
    QVERIFY(!provider.saveChanges(existing));
    QCOMPARE(readFile(existing), QByteArray("someone's file"));
    QVERIFY(QFile::exists(temporary));
    QVERIFY(provider.isFiltered());
    QCOMPARE(provider.getSingleChannelDataSamples(0, 0, -1), filtered);
    QVERIFY(!provider.saveChanges(dir.filePath("no/such/folder/x.edf")));
    QVERIFY(QFile::exists(temporary));

    // Without a name the copy takes the place of the record. The values then count as the record's
    // own, so isFiltered turns false although they are the filtered ones.
    QVERIFY(provider.saveChanges(QString()));
    QVERIFY(!QFile::exists(temporary));
    QVERIFY(provider.temporaryPath().isEmpty());
    QVERIFY(!provider.isFiltered());
    QCOMPARE(provider.path(), path);
    QVERIFY(provider.isValid());
    QCOMPARE(provider.getSingleChannelDataSamples(0, 0, -1), filtered);
    QCOMPARE(provider.getMarkers().value(1.5), QString("second"));
    const QJsonObject saved = independentRead(path);
    QVERIFY(saved["signals"].toArray()[0].toObject()["prefilter"].toString().contains("LP2:30.0Hz"));
    // The folder list shows that neither the temporary copy nor a leftover of the refused saves
    // remains.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"eeg.edf", "taken.edf"}));
}

// Saving under a new name moves the provider over to that file and leaves the first record byte
// for byte as it was.
void TestEDFDataProvider::saveUnderAnotherName()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("eeg.edf");
    QVERIFY(makeRecord(path, eegSpec()));
    const QByteArray original = readFile(path);
    const QString other = dir.filePath("filtered.edf");
    {
        EDFDataProvider provider(path);
        QVERIFY(provider.applyFilters(0, 0, 50, 1));
        const QList<float> filtered = provider.getSingleChannelDataSamples(1, 0, -1);
        QVERIFY(provider.saveChanges(other));
        QCOMPARE(provider.path(), other);
        QCOMPARE(provider.getSingleChannelDataSamples(1, 0, -1), filtered);
    }
    QCOMPARE(readFile(path), original);
    QVERIFY(QFile::exists(other));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    QVERIFY(EDFReaderDepo::Instance()->openedFiles().isEmpty());
}

// A copy that was never saved belongs to its provider: the destructor deletes it and releases the
// reader, while the record stays.
void TestEDFDataProvider::copyIsRemovedWithTheProvider()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("eeg.edf");
    QVERIFY(makeRecord(path, eegSpec()));
    {
        EDFDataProvider provider(path);
        QVERIFY(provider.applyFilters(0.5, 0, 0, 1));
        QVERIFY(QFile::exists(path + ".temp.edf"));
    }
    QVERIFY(!QFile::exists(path + ".temp.edf"));
    QVERIFY(QFile::exists(path));
    QVERIFY(EDFReaderDepo::Instance()->openedFiles().isEmpty());
}

// The guiless form runs the tests under QCoreApplication, so no display is needed. The moc output
// is included below because the class with Q_OBJECT is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestEDFDataProvider)
#include "tst_edfdataprovider.moc"
