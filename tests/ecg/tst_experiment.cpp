// The HRV experiment: its settings file beside the record, the RR series, the indices against numpy and the
// pulse-range file.

#include "ecg/experiment.h"
#include "experimentaccess.h"

#include "records/edfwriter.h"

#include "answeringprompt.h"
#include "ecgtestutil.h"
#include "records/othercases.h"
#include "skips.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// A record of ECG-like beats (R and T waves, microvolts) at the given R times, with a second channel of
// small noise; annotations are added at their millisecond onsets.
// From `noisyFrom` seconds on every beat sits in half a second of 15 Hz muscle-like noise.
bool writeRecord(const QString& path, double fs, const QList<double>& rTimes, double seconds,
                 const QMap<int, QString>& annotations = {}, double noisyFrom = -1)
{
    const int n = int(fs * seconds);
    QList<float> ecg(n, 0.0f);
    QList<float> other(n, 0.0f);
    std::mt19937 rng(5);
    std::normal_distribution<float> noise(0.0f, 3.0f);
    for (double r : rTimes) {
        for (int i = std::max(0, int((r - 0.2) * fs)); i < std::min(n, int((r + 0.5) * fs)); ++i) {
            const double t = i / fs - r;
            ecg[i] += float(1000 * std::exp(-0.5 * std::pow(t / 0.01, 2)) + 250 * std::exp(-0.5 * std::pow((t - 0.3) / 0.04, 2)));
            if (noisyFrom >= 0 && r >= noisyFrom && std::abs(t) < 0.25)
                ecg[i] += float(400 * std::sin(2 * M_PI * 15 * t));
        }
    }
    for (float& v : other)
        v = noise(rng);
    EDFWriter writer(path, QList<QString>{"ECG", "Other"}, int(fs));
    if (!writer.open())
        return false;
    writer.writeData(QList<QList<float>>{ecg, other});
    for (auto it = annotations.begin(); it != annotations.end(); ++it)
        writer.addAnnotation(it.value(), it.key());
    return writer.close();
}

QList<double> beatTimes(double first, double interval, int count)
{
    QList<double> t;
    for (int i = 0; i < count; ++i)
        t.append(first + i * interval + 0.02 * std::sin(i * 0.7));
    return t;
}

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString element(const QString& xml, const QString& name, QString* root = nullptr)
{
    QXmlStreamReader r(xml);
    QString value;
    bool first = true;
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement) {
            if (first && root)
                *root = r.name().toString();
            first = false;
            if (r.name() == name)
                value = r.readElementText();
        }
    }
    return value;
}

QList<double> cumulative(const QList<int>& intervals)
{
    QList<double> t = {1000.0};
    for (int v : intervals)
        t.append(t.last() + v);
    return t;
}

} // namespace

class TestExperiment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void settingsFileBesideTheRecord();
    void peakTimesReadBackExactly();
    void peakTimesText();
    void segmentLines();
    void channelChoice();
    void otherWritersRecords_data();
    void otherWritersRecords();
    void recordWithoutChannelsIsReported();
    void peakTimeIndexLimits();
    void peakEdits_data();
    void peakEdits();
    void peakBehindAMarkerOfADay();
    void annotationsOfTheRecord();
    void segmentOffsetOutOfRange();
    void rrSeries();
    void histogram_data();
    void histogram();
    void indicesAgreeWithNumpy_data();
    void indicesAgreeWithNumpy();
    void indexRows();
    void fewIntervals();
    void bandPowers();
    void textValues_data();
    void textValues();
    void pulseRangeFileName_data();
    void pulseRangeFileName();
    void pulseRangeFile();
    void pulseRangesFollowThePeaks();
    void noiseShareOfTheAnnotation();

private:
    QTemporaryDir dir;
    AnsweringPrompt prompt;
};

void TestExperiment::initTestCase()
{
    Experiment::DATA_DIMENSION = TarvelleCommon::MS;
}

void TestExperiment::settingsFileBesideTheRecord()
{
    const QString record = dir.filePath("rec.edf");
    const QList<double> beats = beatTimes(1.0, 0.8, 70);
    QVERIFY(writeRecord(record, 250, beats, 58));
    {
        Experiment e(record, true);
        e.reload();
        QCOMPARE(e.getFilepath(), record + ".settings");
        QCOMPARE(e.edfPath(), record);
        // Every beat but the last is an R peak, on its R wave.
        QCOMPARE(e.peaks().size(), beats.size() - 1);
        for (int i = 0; i < e.peaks().size(); ++i)
            QVERIFY2(std::abs(e.peaks()[i] - beats[i] * 1000) <= 8, qPrintable(QString::number(i)));
        QString root;
        const QString xml = readText(record + ".settings");
        QCOMPARE(element(xml, "RRData", &root).split('\n').size(), beats.size() - 1);
        QCOMPARE(root, QString("Experiment"));
        e.recalc(TarvelleCommon::MS);
        QCOMPARE(e.results().stats.size(), 26);
    }
    QCOMPARE(element(readText(record + ".settings"), "SegmentsData"), QString("Segment 1:0"));

    // Reopened, the stored peaks are used as they stand: no detection.
    QString xml = readText(record + ".settings");
    const QString stored = element(xml, "RRData");
    xml.replace(stored, "1000\n1800.5\n2601");
    QFile f(record + ".settings");
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml.toUtf8());
    f.close();
    {
        Experiment e(record, true);
        e.reload();
        QCOMPARE(e.peaks(), QList<double>({1000, 1800.5, 2601}));
        e.rebuild();
        QCOMPARE(e.peaks().size(), beats.size() - 1);
        QVERIFY(e.getRRData().split('\n').size() == beats.size() - 1);
    }

    // Without autosave nothing is written.
    const QString other = dir.filePath("quiet.edf");
    QVERIFY(writeRecord(other, 250, beatTimes(1.0, 1.0, 10), 12));
    {
        Experiment e(other, false);
        e.reload();
        QVERIFY(!e.peaks().isEmpty());
    }
    QVERIFY(!QFile::exists(other + ".settings"));
}

void TestExperiment::peakTimesReadBackExactly()
{
    // Times of a day-long record at any sampling rate keep every decimal they had, in fixed point.
    const QString record = dir.filePath("long.edf");
    const QList<double> times = {2.7777777777777777, 1234567.891, 16777217.0, 86399602.0, 86399999.998};
    {
        Experiment e(record, true);
        e.setPeaks(times);
        QCOMPARE(e.peaks(), times);
        QVERIFY(!e.getRRData().contains('e'));
    }
    Experiment e(record, true);
    e.reload();
    e.refillRR();
    QCOMPARE(e.peaks(), times);
    e.calculateBasic(TarvelleCommon::MS);
    QCOMPARE(e.results().rrIntervals.last(), 397);
}

void TestExperiment::peakTimesText()
{
    // Each time as Qt writes it in fixed point with the shortest decimals that read back: whole milliseconds up to
    // and past 2^53, fractions, a negative zero and negative times of a hand-written file.
    QList<double> times = {0.0, 1.0, 2.0, 10.0, 1000.0, 86399998.0, 4503599627370497.0, 9007199254740991.0,
                           9007199254740992.0, 9007199254740994.0, 1e22, 2.5, 2.7777777777777777, 0.1, -0.0, -4.0,
                           -2.5, 1e-7};
    std::mt19937_64 rng(3);
    for (int i = 0; i < 2000; ++i)
        times.append(double(rng() >> (i % 40)) * (i % 3 == 0 ? 0.001 : 1.0));
    QStringList expected;
    for (double t : times)
        expected.append(QString::number(t, 'f', QLocale::FloatingPointShortest));
    Experiment e(dir.filePath("texts.edf"), false);
    e.setPeaks(times);
    QCOMPARE(e.getRRData(), expected.join(Experiment::DATA_SEPARATOR));
}

void TestExperiment::segmentLines()
{
    const QString record = dir.filePath("segments.edf");
    QVERIFY(writeRecord(record, 250, beatTimes(1.0, 1.0, 10), 12));
    {
        Experiment e(record, true);
        e.setSegmentsData("one:0\none:0\ntwo:300\nthree\n:5\nfour:-4");
    }
    Experiment e(record, true);
    e.reload();
    QCOMPARE(e.segments().size(), 3);
    QCOMPARE(e.segments()[0].name, QString("one"));
    QCOMPARE(e.segments()[1].name, QString("two"));
    QCOMPARE(e.segments()[1].offset, 300);
    QCOMPARE(e.segments()[2].name, QString("four"));
    QCOMPARE(e.segments()[2].offset, 0);
    QCOMPARE(e.segmentIndexList(), QList<int>({0, 1, 2}));
    QCOMPARE(e.addNextSegment(), 4);
    QCOMPARE(e.segments().last().name, QString("Segment 4"));
    QVERIFY(!e.removeSegmentAt(7));
    QVERIFY(e.removeSegmentAt(0));
    QCOMPARE(element(readText(record + ".settings"), "SegmentsData"), QString("two:300\nfour:0\nSegment 4:0"));
    const Experiment::ExperimentSneakPeak peek = Experiment::SneakPeak(record);
    QCOMPARE(peek.segments, QStringList({"two:300", "four:0", "Segment 4:0"}));
    QVERIFY(Experiment::SneakPeak(dir.filePath("none.txt")).segments.isEmpty());
}

void TestExperiment::channelChoice()
{
    const QString record = dir.filePath("channels.edf");
    QVERIFY(writeRecord(record, 250, beatTimes(1.0, 0.9, 20), 20));
    Experiment e(record, true);
    e.reload();
    const QList<double> first = e.peaks();
    QVERIFY(first.size() > 10);
    e.setChannelIndex(0);
    QCOMPARE(e.getChannelIndex(), 1); // clamped
    QSignalSpy channel(&e, &Experiment::channelChanged);
    e.setChannelIndex(2); // the noise channel: no beats
    QCOMPARE(channel.size(), 1);
    QCOMPARE(channel[0][0].toInt(), 1);
    QVERIFY(e.peaks().size() < 3);
    e.setChannelIndex(50); // beyond the channels: the first one
    QCOMPARE(e.peaks(), first);
    e.setHPF(500);
    QCOMPARE(e.getHPF(), 200.0f);
    e.setScale(-1000);
    QCOMPARE(e.getScale(), -100.0f);
}

void TestExperiment::otherWritersRecords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("channel");
    // the ECG at 500 Hz behind a channel of one sample a second
    QTest::newRow("signals at 1 and 500 Hz") << "heart_rates" << 2;
    // records at 0..19 s and 30..44 s
    QTest::newRow("EDF+D with a gap") << "heart_gaps" << 1;
}

// The beats of another writer's ECG are found at their own times: on the ECG's rate, not the first signal's,
// and after a gap where they were recorded, not where the records would lie end to end.
void TestExperiment::otherWritersRecords()
{
    QFETCH(QString, name);
    QFETCH(int, channel);
    QString error;
    const QJsonObject cases = othercases::write(dir.path(), {name}, &error);
    QVERIFY2(!cases.isEmpty(), qPrintable(error));
    const QJsonObject c = cases[name].toObject();
    const QList<double> truth = ecgtest::doubles(c["beats"]);
    Experiment e(dir.filePath(c["file"].toString()), true);
    e.reload();
    e.setChannelIndex(channel);
    const QList<double> found = e.peaks();
    // every beat found is a true one; the last of each recorded stretch has no pair and is never reported
    const ecgtest::Score all = ecgtest::score(truth, found, 20, 0, 1e9);
    QVERIFY2(all.predictivity() > 0.97, qPrintable(QString("%1 of %2").arg(all.truePositives).arg(all.detected)));
    QVERIFY2(all.sensitivity() > 0.9, qPrintable(QString("%1 of %2").arg(all.truePositives).arg(all.truth)));
    // nothing where nothing was recorded
    if (name == "heart_gaps") {
        for (double t : found)
            QVERIFY2(t < 20000 || t >= 30000, qPrintable(QString::number(t)));
    }
}

void TestExperiment::recordWithoutChannelsIsReported()
{
    // An EDF+ file of annotations only opens, but holds nothing to analyse: the user is told, once.
    const QString record = dir.filePath("annotations-only.edf");
    {
        EDFWriter writer(record, QList<QString>{}, 250);
        QVERIFY(writer.open());
        writer.addAnnotation("Start", 0);
        QVERIFY(writer.close());
    }
    prompt.messages.clear();
    Experiment e(record, false);
    QCOMPARE(prompt.messages, QList<QString>{"No channels!"});
    QCOMPARE(prompt.icons.last(), UserPrompt::Warning);
    // A missing record is no such case.
    Experiment missing(dir.filePath("missing.edf"), false);
    QCOMPARE(prompt.messages.size(), 1);
}

void TestExperiment::peakTimeIndexLimits()
{
    Experiment e(dir.filePath("nothing.edf"), false);
    QCOMPARE(e.rrTimeSeconds(0), 0.0);
    e.setPeaks({500, 1300, 2100});
    QCOMPARE(e.rrTimeSeconds(-3), 0.5);
    QCOMPARE(e.rrTimeSeconds(8), 2.1);
}

void TestExperiment::peakEdits_data()
{
    QTest::addColumn<QList<double>>("before");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<qint64>("sample");
    QTest::addColumn<double>("to");
    QTest::addColumn<QList<double>>("after");
    QTest::addColumn<int>("selected");
    // At 250 Hz a sample is 4 ms. After a removal the peak before the gap is selected, the first if none is.
    const QList<double> three{1000, 2000, 3000};
    QTest::newRow("remove the middle one") << three << "remove" << qint64(500) << 0.0 << QList<double>{1000, 3000} << 0;
    QTest::newRow("remove the first one") << three << "remove" << qint64(250) << 0.0 << QList<double>{2000, 3000} << 0;
    QTest::newRow("remove the last one: nothing after it") << three << "remove" << qint64(750) << 0.0
                                                           << QList<double>{1000, 2000} << -1;
    QTest::newRow("remove where none is") << three << "remove" << qint64(5) << 0.0 << three << 0;
    QTest::newRow("remove without a place") << three << "remove" << qint64(-1) << 0.0 << three << 0;
    QTest::newRow("remove the only one") << QList<double>{1000} << "remove" << qint64(250) << 0.0 << QList<double>{} << -1;
    QTest::newRow("move") << three << "move" << qint64(750) << 3200.0 << QList<double>{1000, 2000, 3200} << 2;
    QTest::newRow("move past another") << three << "move" << qint64(250) << 2500.0 << QList<double>{2000, 2500, 3000} << 1;
    QTest::newRow("move onto another: one left") << three << "move" << qint64(250) << 2000.0
                                                 << QList<double>{2000, 3000} << 0;
    QTest::newRow("move from where none is adds") << three << "move" << qint64(600) << 2400.0
                                                  << QList<double>{1000, 2000, 2400, 3000} << 2;
    QTest::newRow("add") << three << "add" << qint64(-1) << 2500.0 << QList<double>{1000, 2000, 2500, 3000} << 2;
    QTest::newRow("add onto a peak") << three << "add" << qint64(-1) << 2000.0 << three << 1;
    // the nearer of two fractional peaks within half a sample, the earlier of two as near
    QTest::newRow("nearest within half a sample") << QList<double>{998.5, 1001} << "remove" << qint64(250) << 0.0
                                                  << QList<double>{998.5} << -1;
    QTest::newRow("the earlier of two as near") << QList<double>{998, 1002} << "remove" << qint64(250) << 0.0
                                                << QList<double>{1002} << 0;
    // a list stored by hand out of order and with a time twice is sorted first
    QTest::newRow("unsorted and doubled") << QList<double>{3000, 1000, 2000, 1000} << "remove" << qint64(5) << 0.0
                                          << three << 0;
}

void TestExperiment::peakEdits()
{
    QFETCH(QList<double>, before);
    QFETCH(QString, edit);
    QFETCH(qint64, sample);
    QFETCH(double, to);
    QFETCH(QList<double>, after);
    QFETCH(int, selected);
    Experiment e(dir.filePath("nothing.edf"), false);
    e.setPeaks(before);
    int index = -2;
    if (edit == "remove")
        index = e.removePeak(sample, 250);
    else if (edit == "move")
        index = e.movePeak(sample, to, 250);
    else
        index = e.addPeak(to);
    QCOMPARE(e.peaks(), after);
    QCOMPARE(index, selected);
    // stored at once, an emptied list as the separator alone
    QList<double> stored;
    for (const QString& part : e.getRRData().split('\n', Qt::SkipEmptyParts))
        stored.append(part.toDouble());
    QCOMPARE(stored, after);
    if (after.isEmpty())
        QCOMPARE(e.getRRData(), QString("\n"));
}

// Over a day, where the marker of a peak is placed in single precision and may stand a sample off, the peak
// behind a marker is the one a look at every peak finds: the nearest of those whose marker is there, that
// stand at the clicked millisecond or within half a sample of it, the earliest of equals.
void TestExperiment::peakBehindAMarkerOfADay()
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> step(2000.0, 6000.0);
    QList<double> peaks{0.25};
    while (peaks.last() < 86400000.0)
        peaks.append(std::round((peaks.last() + step(rng)) * 8) / 8);
    for (const float rate : {250.0f, 1000.0f}) {
        Experiment e(dir.filePath("nothing.edf"), false);
        e.setPeaks(peaks);
        QList<double> expected = peaks;
        std::uniform_int_distribution<qsizetype> pick(0, peaks.size() - 1);
        // on the marker mostly, a sample beside it now and then
        const int offsets[] = {-1, 0, 0, 0, 1};
        std::uniform_int_distribution<int> off(0, 4);
        for (int k = 0; k < 100; ++k) {
            const double peak = expected[std::min<qsizetype>(pick(rng), expected.size() - 1)];
            const qint64 sample = Experiment::peakSample(peak, rate) + offsets[off(rng)];
            const double exact = double(sample) * 1000.0 / rate;
            const double rounded = double(qint64(std::round(exact)));
            qsizetype best = -1;
            for (qsizetype i = 0; i < expected.size(); ++i) {
                const double p = expected[i];
                const bool near = p == rounded || Experiment::peakSample(p, rate) == sample
                    || std::fabs(p - exact) <= 500.0 / rate;
                if (near && (best < 0 || std::fabs(p - exact) < std::fabs(expected[best] - exact)))
                    best = i;
            }
            const double gone = best >= 0 ? expected[best] : rounded;
            if (best >= 0)
                expected.removeAt(best);
            const auto next = std::upper_bound(expected.cbegin(), expected.cend(), gone);
            int selected = -1;
            if (next != expected.cend())
                selected = next == expected.cbegin() ? 0 : int(next - expected.cbegin()) - 1;
            QCOMPARE(e.removePeak(sample, rate), selected);
        }
        QCOMPARE(e.peaks(), expected);
        QVERIFY(expected.size() < peaks.size() - 40);
    }
}

void TestExperiment::annotationsOfTheRecord()
{
    const QString record = dir.filePath("notes.edf");
    QVERIFY(writeRecord(record, 250, beatTimes(1.0, 1.0, 8), 10,
                        {{1000, "Sync 5"}, {2000, "SYNC"}, {3000, "/hidden"}, {4000, "eyes  closed   now"}, {5000, "Rest"}}));
    Experiment e(record, false);
    const QMap<qint64, QString> a = e.edfAnnotations();
    QCOMPARE(a.values(), QStringList({"eyes closed now", "Rest"}));
    QCOMPARE(a.firstKey(), 4000);
}

void TestExperiment::segmentOffsetOutOfRange()
{
    Experiment e(dir.filePath("nothing.edf"), false);
    QSignalSpy spy(&e, &Experiment::changedSpectrumOffset);
    e.setCurrentSegment(3);
    e.setSegmentOffset(10);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(e.getSegmentOffset(), 0);
    e.setSegments({{"a", 0}});
    e.setCurrentSegment(0);
    e.setSegmentOffset(10);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(e.getSegmentOffset(), 10);
}

void TestExperiment::rrSeries()
{
    Experiment e(dir.filePath("nothing.edf"), false);
    e.setPeaks({0, 800.6, 1601.9});
    e.calculateBasic(TarvelleCommon::MS);
    QCOMPARE(e.results().rrIntervals, QList<int>({800, 801}));

    e.setPeaks(cumulative({800, 810, 2000, 790}));
    e.calculateBasic(TarvelleCommon::BPM);
    QCOMPARE(e.results().rrFiltered, QList<int>({800, 810, -2000, 790}));
    QCOMPARE(e.results().rrValid, QList<int>({800, 810, 790}));
    QCOMPARE(e.results().rrFilteredInUnit, QList<int>({75, 74, -30, 75}));
    QCOMPARE(e.results().minRR, 790.0f);
    QCOMPARE(e.results().maxRR, 810.0f);
    QCOMPARE(e.results().minRRInUnit, 60000.0f / 790.0f);

    e.calculateBasic(TarvelleCommon::MS);
    e.setRhythmogrammMode(Experiment::Original);
    e.calculateVisualizedRR();
    QCOMPARE(e.results().rrVisualized, QList<float>({800, 810, -2000, 790}));
    e.setRhythmogrammMode(Experiment::Filtered);
    e.calculateVisualizedRR();
    QCOMPARE(e.results().rrVisualized, QList<float>({800, 810, 790}));
}

void TestExperiment::histogram_data()
{
    QTest::addColumn<QList<int>>("window");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QList<int>>("bins");
    QTest::addColumn<QList<int>>("counts");
    // Counts 2, 1, 3: the tails stop at the first bin above ceil(3 / 100) = 1, so 801 stays.
    QTest::newRow("tails") << QList<int>{800, 800, 801, 805, 805, 805} << 0 << QList<int>{800, 801, 805}
                           << QList<int>{2, 1, 3};
    QTest::newRow("all distinct") << QList<int>{800, 810, 820} << 0 << QList<int>() << QList<int>();
    QTest::newRow("offset beyond") << QList<int>{800, 800} << 2 << QList<int>() << QList<int>();
}

void TestExperiment::histogram()
{
    QFETCH(QList<int>, window);
    QFETCH(int, offset);
    QFETCH(QList<int>, bins);
    QFETCH(QList<int>, counts);
    float minCount = -1;
    float maxCount = -1;
    const QMap<int, int> h = Experiment::calcDeviations(window, offset, TarvelleCommon::MS, &minCount, &maxCount);
    QCOMPARE(h.keys(), bins);
    QCOMPARE(h.values(), counts);
    if (window.size() == 6) {
        QCOMPARE(maxCount, 3.0f);
        QCOMPARE(minCount, 1.0f);
    }
}

void TestExperiment::indicesAgreeWithNumpy_data()
{
    QTest::addColumn<int>("offset");
    QTest::newRow("first segment") << 0;
    QTest::newRow("later segment") << 120;
    QTest::newRow("short last segment") << 380;
}

void TestExperiment::indicesAgreeWithNumpy()
{
    if (!ecgtest::pythonAvailable())
        SIGMORA_SKIP_MISSING("no python3 for the reference");
    QFETCH(int, offset);
    // 450 intervals around 800 ms with a slow swing and some jitter, a few of them far off (rejected).
    QList<int> intervals;
    std::mt19937 rng(9);
    std::normal_distribution<double> jitter(0.0, 15.0);
    for (int i = 0; i < 450; ++i)
        intervals.append(int(800 + 40 * std::sin(i / 8.0) + jitter(rng)));
    intervals[30] = 1600;
    intervals[200] = 300;
    Experiment e(dir.filePath("nothing.edf"), false);
    e.setPeaks(cumulative(intervals));
    e.setSegments({{"a", offset}});
    e.recalc(TarvelleCommon::MS);

    // The textbook definitions over the segment's intervals, with the conventions the index table uses: the
    // time-domain list leaves out the window's last interval, and pNN divides by the number of intervals.
    QJsonObject in;
    in["rr"] = ecgtest::json(e.results().rrValid);
    in["offset"] = offset;
    QString error;
    const QJsonObject ref = ecgtest::numpy(
        "rr = np.array(inp['rr'], dtype=float); o = inp['offset']; end = min(o + 300, len(rr))\n"
        "T = rr[o:end - 1]; d = np.diff(T)\n"
        "out = {'mean': T.mean(), 'hr': 60000 / T.mean(), 'sdnn': T.std(ddof=1),\n"
        "       'rmssd': np.sqrt(np.sum(d * d) / (len(T) - 1)),\n"
        "       'pnn3': 100.0 * np.sum(np.abs(d) > 3) / len(T), 'pnn5': 100.0 * np.sum(np.abs(d) > 5) / len(T),\n"
        "       'pnn10': 100.0 * np.sum(np.abs(d) > 10) / len(T), 'cv': 100 * T.std(ddof=1) / T.mean()}",
        in, &error).toObject();
    QVERIFY2(!ref.isEmpty(), qPrintable(error));
    struct Check
    {
        Experiment::CalcType type;
        const char* key;
    };
    for (const Check& c : {Check{Experiment::RRNN, "mean"}, Check{Experiment::HeartRate, "hr"},
                           Check{Experiment::SDNN, "sdnn"}, Check{Experiment::RMSSD, "rmssd"},
                           Check{Experiment::pNN3, "pnn3"}, Check{Experiment::pNN5, "pnn5"},
                           Check{Experiment::pNN10, "pnn10"}, Check{Experiment::CV, "cv"}}) {
        const double ours = e.calcedValue(c.type);
        const double theirs = ref.value(c.key).toDouble();
        QVERIFY2(std::abs(ours - theirs) <= 1e-4 * std::max(1.0, std::abs(theirs)),
                 qPrintable(QString("%1: %2 vs numpy %3").arg(c.key).arg(ours).arg(theirs)));
        // The row shows the same number.
        const int row = c.type == Experiment::HeartRate ? 0 : int(c.type);
        QVERIFY(std::abs(e.results().stats[row].value - ours) <= 1e-3 * std::max(1.0, std::abs(ours)));
    }
    QCOMPARE(e.calcedValue(Experiment::TP), -1.0); // only the time-domain values are kept by type
}

void TestExperiment::indexRows()
{
    Experiment e(dir.filePath("nothing.edf"), false);
    QList<int> intervals;
    for (int i = 0; i < 200; ++i)
        intervals.append(800 + (i % 7) * 5 + (i % 3 == 0 ? 20 : 0));
    e.setPeaks(cumulative(intervals));
    e.setSegments({{"a", 0}});
    QSignalSpy updated(&e, &Experiment::statsUpdated);
    e.recalc(TarvelleCommon::MS);
    QCOMPARE(updated.size(), 1);
    QCOMPARE(e.results().stats.size(), 26);
    QStringList names;
    for (const Stat& s : e.results().stats)
        names << s.name;
    // Untranslated, a row is named by its key.
    QCOMPARE(names, QStringList({"HeartRate", "RRNN", "SDNN", "RMSSD", "pNN3", "pNN5", "pNN10", "CV", "Mo", "AMo",
                                 "Min", "Max", "VariableRange", "TensionIndex", "VegBalanceIndex", "VegRhythmIndex",
                                 "AdaptProcRegIndex", "TP", "HF", "LF", "VLF", "HF_percent", "LF_percent",
                                 "VLF_percent", "LFtoHF", "IC"}));
    QVERIFY(e.results().stats[Experiment::HFRow].description.startsWith("HFDescription 0.15-0.4 Hz. "));
    QVERIFY(e.results().stats[Experiment::TPRow].description.startsWith("TPDescription 0.003-0.4 Hz. "));
    // The conventions come with the rows they concern: the interval filter with every time-domain and spectral
    // row, pNN's divisor, and whether the spectrum is smoothed, which takes most of HF.
    for (int r : {Experiment::HeartRateRow, Experiment::RRNNRow, Experiment::SDNNRow, Experiment::RMSSDRow,
                  Experiment::CVRow, Experiment::TPRow, Experiment::VLFRow})
        QVERIFY2(e.results().stats[r].description.contains("0.7-1.3 of the median of the 31 intervals"), qPrintable(e.results().stats[r].name));
    QVERIFY(e.results().stats[Experiment::pNN3Row].description.contains(
        "number of intervals, not by the number of differences"));
    QVERIFY(e.results().stats[Experiment::HFRow].description.contains("Spectrum smoothing is on (the default)"));
    // Histogram rows: Mo is the most frequent whole millisecond, VR the width after trimming.
    QVERIFY(e.results().stats[Experiment::MoRow].isInteger && !e.results().stats[Experiment::HeartRateRow].isInteger);
    const float mo = e.results().stats[Experiment::MoRow].value;
    const float amo = e.results().stats[Experiment::AMoRow].value;
    const float vr = e.results().stats[Experiment::VariableRangeRow].value;
    QCOMPARE(vr, e.results().stats[Experiment::MaxRow].value - e.results().stats[Experiment::MinRow].value);
    QVERIFY(std::abs(e.results().stats[Experiment::TensionIndexRow].value - 1000000.0f * amo / (2 * vr * mo)) < 1e-3f);
    QVERIFY(std::abs(e.results().stats[Experiment::VegBalanceIndexRow].value - amo / vr) < 1e-6f);
    // The shares of the bands add up with the band powers.
    const float tp = e.results().stats[Experiment::TPRow].value;
    const float hf = e.results().stats[Experiment::HFRow].value;
    const float lf = e.results().stats[Experiment::LFRow].value;
    QVERIFY(tp > 0 && hf > 0 && lf > 0);
    const float hfShare = e.results().stats[Experiment::HFPercentRow].value;
    QVERIFY(std::abs(hfShare - hf * 100 / tp) < 1e-3f * hfShare);
    const float ratio = e.results().stats[Experiment::LFtoHFRow].value;
    QVERIFY(std::abs(ratio - lf / hf) < 1e-3f * ratio);
    // 200 intervals of about 0.82 s, resampled at 4 Hz: segments of 512 values, 257 bins up to 2 Hz.
    QVERIFY(e.results().frequencies.size() == 257 && e.results().spectrum.size() == 257);
    QCOMPARE(e.results().frequencies.last(), 2.0f);

    e.setECGTemplate(TarvelleCommon::Rodent);
    QCOMPARE(e.results().stats.size(), 26);
    QCOMPARE(e.results().stats[Experiment::TensionIndexRow].name, QString("TensionIndexRodent"));
    QVERIFY(std::abs(e.results().stats[Experiment::TensionIndexRow].value - amo / (2 * vr * mo) * 6.4102564f * 1000.0f) < 1e-3f);

    // The spectrum follows the smoothing switch.
    const QList<float> smooth = e.results().spectrum;
    e.setSpectrumSmoothing(false);
    QVERIFY(e.results().spectrum != smooth);
    QVERIFY(e.results().stats[Experiment::HFRow].description.contains("Spectrum smoothing is off"));
    QCOMPARE(updated.size(), 3);
}

void TestExperiment::bandPowers()
{
    if (!ecgtest::pythonAvailable())
        SIGMORA_SKIP_MISSING("no python3 with numpy and scipy for the reference spectrum");
    // Five minutes of a heart at 75 beats per minute breathing at 0.25 Hz (HF), with a 0.1 Hz wave (LF), a slow
    // 0.02 Hz drift (VLF) and beat-to-beat noise; then three more minutes for a second segment.
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0.0, 6.0);
    QList<int> intervals;
    double t = 0;
    for (int i = 0; i < 600; ++i) {
        const double rr = 800 + 35 * std::sin(2 * M_PI * 0.1 * t) + 25 * std::sin(2 * M_PI * 0.25 * t)
            + 20 * std::sin(2 * M_PI * 0.02 * t) + noise(rng);
        intervals.append(int(rr));
        t += rr / 1000.0;
    }
    Experiment e(dir.filePath("nothing.edf"), false);
    e.setPeaks(cumulative(intervals));
    e.setSegments({{"a", 0}, {"b", 170}});
    const char* const reference =
        "from scipy.signal import welch, detrend\n"
        "rr = np.array(inp['rr'], dtype=float)\n"
        "if inp['smooth']:\n"
        "    m = [np.trunc(rr[i:i + 5].mean()) for i in range(len(rr) - 4)]\n"
        "    rr = np.array(m + [m[-1]] * 4)\n"
        "t = np.cumsum(rr) / 1000.0\n"
        "x = detrend(np.interp(np.arange(t[0], t[-1] + 1e-9, 0.25), t, rr))\n"
        "n = min(512, len(x)); nfft = 1 << int(np.ceil(np.log2(n)))\n"
        "f, p = welch(x, fs=4.0, window='hann', nperseg=n, noverlap=n // 2, nfft=nfft, detrend='constant')\n"
        "band = lambda lo, hi: float(p[(f >= lo) & (f <= hi)].sum() * (f[1] - f[0]))\n"
        "out = {'var': float(np.var(x)), 'TP': band(0.003, 0.4), 'VLF': band(0.003, 0.04),\n"
        "       'LF': band(0.04, 0.15), 'HF': band(0.15, 0.4)}";
    QMap<bool, double> hf;
    for (int segment : {0, 1}) {
        for (bool smooth : {false, true}) {
            e.setCurrentSegment(segment);
            e.setSpectrumSmoothing(smooth);
            e.recalc(TarvelleCommon::MS);
            QJsonObject in;
            in["rr"] = ecgtest::json(Experiment::segmentWindow(e.results().rrValid, e.getSegmentOffset()));
            in["smooth"] = smooth;
            QString error;
            const QJsonObject ref = ecgtest::numpy(reference, in, &error).toObject();
            QVERIFY2(!ref.isEmpty(), qPrintable(error));
            const QString where = QString("segment %1, smoothing %2").arg(segment).arg(smooth);
            // Parseval: the total power is the variance of the detrended series, less what lies above 0.4 Hz.
            const double tp = e.results().stats[Experiment::TPRow].value;
            QVERIFY2(std::abs(tp - ref["var"].toDouble()) <= 0.1 * ref["var"].toDouble(),
                     qPrintable(QString("%1: TP %2 ms², variance %3 ms²").arg(where).arg(tp).arg(ref["var"].toDouble())));
            for (const auto& [row, key] : {std::pair{Experiment::TPRow, "TP"}, {Experiment::HFRow, "HF"},
                                           {Experiment::LFRow, "LF"}, {Experiment::VLFRow, "VLF"}}) {
                const double ours = e.results().stats[row].value;
                const double theirs = ref[key].toDouble();
                if (qEnvironmentVariableIsSet("SIGMORA_ECG_REPORT"))
                    qInfo().noquote() << where << key << ours << "ms², scipy" << theirs << "ms², variance" << ref["var"].toDouble();
                QVERIFY2(std::abs(ours - theirs) <= 0.02 * theirs,
                         qPrintable(QString("%1: %2 %3 ms², scipy %4 ms²").arg(where, key).arg(ours).arg(theirs)));
            }
            QCOMPARE(e.results().stats[Experiment::TPRow].unit, QString("ms2"));
            // The ratios keep their definitions.
            const double hfPower = e.results().stats[Experiment::HFRow].value;
            const double ratio = e.results().stats[Experiment::LFtoHFRow].value;
            QVERIFY(std::abs(ratio - e.results().stats[Experiment::LFRow].value / hfPower) <= 1e-3 * ratio);
            const double hfShare = e.results().stats[Experiment::HFPercentRow].value;
            QVERIFY(std::abs(hfShare - 100 * hfPower / tp) <= 1e-3 * hfShare);
            if (segment == 0)
                hf[smooth] = e.results().stats[Experiment::HFRow].value;
        }
    }
    // Breathing at 0.25 Hz is 25 ms of amplitude, about 312 ms² of power (less what the window spreads beyond the
    // band); the five-beat smoothing removes most of it.
    QVERIFY2(hf[false] > 200 && hf[false] < 400, qPrintable(QString::number(hf[false])));
    QVERIFY2(hf[true] < 0.1 * hf[false], qPrintable(QString::number(hf[true])));
}

void TestExperiment::fewIntervals()
{
    Experiment e(dir.filePath("nothing.edf"), false);
    e.setSegments({{"a", 0}});
    QSignalSpy updated(&e, &Experiment::statsUpdated);
    // No accepted interval: nothing changes.
    e.setPeaks({1000});
    e.recalc(TarvelleCommon::MS);
    QCOMPARE(updated.size(), 0);
    QVERIFY(e.results().stats.isEmpty());

    // One interval: no mean, so the heart rate is shown as "-", not as 600000000; no spectrum either.
    e.setPeaks({1000, 1800});
    e.recalc(TarvelleCommon::MS);
    QCOMPARE(updated.size(), 1);
    QCOMPARE(e.results().stats[Experiment::HeartRateRow].textValue(2), QString("-"));
    QCOMPARE(e.results().stats[Experiment::RRNNRow].textValue(2), QString("-"));
    QCOMPARE(e.results().stats[Experiment::TPRow].value, 0.0f);
    QCOMPARE(e.results().stats[Experiment::HFPercentRow].textValue(2), QString("-"));
    QCOMPARE(e.results().stats[Experiment::LFtoHFRow].textValue(2), QString("-"));
    QCOMPARE(e.results().stats[Experiment::ICRow].textValue(2), QString("0.00"));
    QCOMPARE(e.results().stats[Experiment::MoRow].value, 0.0f);

    // Two intervals: one in the time-domain list, so no deviation.
    e.setPeaks({1000, 1800, 2610});
    e.recalc(TarvelleCommon::MS);
    QCOMPARE(e.results().stats[Experiment::HeartRateRow].textValue(2), QString("75.00"));
    QCOMPARE(e.results().stats[Experiment::SDNNRow].textValue(2), QString("-"));
    QCOMPARE(e.results().stats[Experiment::RMSSDRow].textValue(2), QString("-"));

    QCOMPARE(pNN({800, 810, 790, 805}, 5), 75.0);
    QCOMPARE(pNN({800}, 5), 0.0);
    QCOMPARE(pNN({}, 5), 0.0);

    // The first of two bins with the largest count is the mode.
    e.setPeaks(cumulative({800, 800, 810, 810, 810, 805, 805, 790, 790, 790, 820, 820, 820}));
    e.recalc(TarvelleCommon::MS);
    QCOMPARE(e.results().stats[Experiment::MoRow].value, 790.0f);
    QCOMPARE(e.results().stats[Experiment::AMoRow].value, 3.0f);
}

void TestExperiment::textValues_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("integer");
    QTest::addColumn<QString>("text");
    QTest::newRow("rounds up to 1000.00") << 999.996f << false << QString("1000.00");
    QTest::newRow("above 1000: floor") << 1000.4f << false << QString("1000");
    QTest::newRow("1234.9") << 1234.9f << false << QString("1234");
    QTest::newRow("negative") << -0.5f << false << QString("-");
    QTest::newRow("negative zero") << -0.0f << false << QString("0.00");
    QTest::newRow("integer halves up") << 2.5f << true << QString("3");
    QTest::newRow("too large") << 3e9f << false << QString("-");
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << false << QString("-");
    QTest::newRow("nan") << std::numeric_limits<float>::quiet_NaN() << true << QString("-");
}

void TestExperiment::textValues()
{
    QFETCH(float, value);
    QFETCH(bool, integer);
    QFETCH(QString, text);
    QCOMPARE(Stat("x", "", value, "", integer).textValue(2), text);
}

void TestExperiment::pulseRangeFileName_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("pulse");
    QTest::newRow("edf") << "/data/rec.edf" << "/data/rec-bp.csv.settings";
    QTest::newRow("upper case") << "/data/REC.EDF" << "/data/REC-bp.csv.settings";
    QTest::newRow("bdf") << "/data/rec.bdf" << "/data/rec.bdf-bp.csv.settings";
    QTest::newRow("folder named .edf") << "/data/x.edf/rec.edf" << "/data/x.edf/rec-bp.csv.settings";
    QTest::newRow("no extension") << "/data/rec" << "/data/rec-bp.csv.settings";
}

void TestExperiment::pulseRangeFileName()
{
    QFETCH(QString, record);
    QFETCH(QString, pulse);
    Experiment e(record, false);
    QCOMPARE(e.edfPath(), record);
    QCOMPARE(e.pulseRangeFilePath(), pulse);
    QVERIFY(e.pulseRangeFilePath() != e.getFilepath());
}

void TestExperiment::pulseRangeFile()
{
    Experiment::DATA_DIMENSION = TarvelleCommon::MS;
    Experiment e(dir.filePath("pulse.edf"), false);
    QSignalSpy done(&e, &Experiment::pulseRangeCalculated);
    ExperimentTestAccess::results(e).rrVisualized = QList<float>(61, 1000.0f);
    e.recalcPulseRange();
    QCOMPARE(readText(e.pulseRangeFilePath()), QString("61;60;60\r\n"));
    QCOMPARE(done.size(), 1);

    QList<float> series(90, 1000.0f);
    series[10] = -500.0f; // a rejected interval adds no time
    ExperimentTestAccess::results(e).rrVisualized = series;
    e.recalcPulseRange();
    QCOMPARE(readText(e.pulseRangeFilePath()), QString("61;60;60\r\n89;60;60\r\n"));

    // In beats per minute: 70 is 857.142... ms, the running sums drop the fractions.
    Experiment::DATA_DIMENSION = TarvelleCommon::BPM;
    ExperimentTestAccess::results(e).rrVisualized = {70, 70, 70, 60, 100};
    e.recalcPulseRange();
    QCOMPARE(readText(e.pulseRangeFilePath()), QString("4;100;60\r\n"));
    Experiment::DATA_DIMENSION = TarvelleCommon::MS;

    ExperimentTestAccess::results(e).rrVisualized.clear();
    e.recalcPulseRange();
    QVERIFY(QFile::exists(e.pulseRangeFilePath()));
    QVERIFY(e.pulseRange().isEmpty());

    QFile f(e.pulseRangeFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("12;90\r\n12;90;60;x\r\n70;abc;55\r\n");
    f.close();
    const QList<PulseRange> ranges = e.pulseRange();
    QCOMPARE(ranges.size(), 2);
    QCOMPARE(ranges[0].high, 90);
    QCOMPARE(ranges[0].low, 60);
    QVERIFY(ranges[0].time.isNull());
    QCOMPARE(ranges[1].high, 0);
    QCOMPARE(ranges[1].low, 55);

    // A missing file is computed first.
    QFile::remove(e.pulseRangeFilePath());
    ExperimentTestAccess::results(e).rrVisualized = QList<float>(10, 800.0f);
    QCOMPARE(e.pulseRange().size(), 1);
}

// The ranges beside the record are those of its peaks now: every recalculation after an edit or a new
// detection rewrites them, with no "Recalc" of the chart.
void TestExperiment::pulseRangesFollowThePeaks()
{
    Experiment::DATA_DIMENSION = TarvelleCommon::BPM;
    Experiment e(dir.filePath("follow.edf"), false);
    // 76 intervals of 800 ms (75 bpm) close the first minute at 60.8 s; 30 of 1000 ms (60 bpm) end at 90.8 s.
    QList<double> peaks{1000.0};
    for (int i = 0; i < 76; ++i)
        peaks.append(peaks.last() + 800);
    for (int i = 0; i < 30; ++i)
        peaks.append(peaks.last() + 1000);
    e.setPeaks(peaks);
    e.recalc(TarvelleCommon::BPM);
    QList<PulseRange> ranges = e.pulseRange();
    QCOMPARE(ranges.size(), 2);
    QCOMPARE(QList<int>({ranges[0].high, ranges[0].low, ranges[1].high, ranges[1].low}), QList<int>({75, 75, 60, 60}));
    QCOMPARE(readText(e.pulseRangeFilePath()), QString("60;75;75\r\n90;60;60\r\n"));

    // Cut to the first 40 peaks: 39 intervals of 800 ms, 31.2 s in one range.
    QSignalSpy done(&e, &Experiment::pulseRangeCalculated);
    e.setPeaks(peaks.mid(0, 40));
    e.recalc(TarvelleCommon::BPM);
    QCOMPARE(readText(e.pulseRangeFilePath()), QString("31;75;75\r\n"));
    QCOMPARE(done.size(), 1);
    ranges = e.pulseRange();
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges[0].high, 75);

    // A peak taken out in the trace: the interval of 1600 ms is left out by the RR filter and adds no time.
    e.removePeak(Experiment::peakSample(peaks[20], 250), 250);
    e.recalc(TarvelleCommon::BPM);
    QCOMPARE(readText(e.pulseRangeFilePath()), QString("29;75;75\r\n"));

    // Shown in milliseconds, the same ranges; a recalculation that changes nothing leaves the file alone.
    e.recalc(TarvelleCommon::MS);
    QCOMPARE(readText(e.pulseRangeFilePath()), QString("29;75;75\r\n"));
    QCOMPARE(done.size(), 2);
    Experiment::DATA_DIMENSION = TarvelleCommon::MS;
}

// A record whose second half is noise around every beat: the wavelet annotation gives intervals only in the
// first half, so about half of the record is said to have no usable beats, and that is kept with the peaks.
// A clean record says nothing; neither does the peak detector, which has no such annotation.
void TestExperiment::noiseShareOfTheAnnotation()
{
    const QString noisy = dir.filePath("noisy-half.edf");
    QVERIFY(writeRecord(noisy, 250, beatTimes(0.6, 0.85, 140), 120, {}, 60.0));
    {
        Experiment e(noisy, true);
        e.reload();
        QVERIFY2(e.getNoiseShare() > 0.4f && e.getNoiseShare() < 0.6f, qPrintable(QString::number(e.getNoiseShare())));
        const QString note = e.noiseNote();
        QVERIFY(note.contains(QString::number(qRound(e.getNoiseShare() * 100)) + QLatin1Char('%')));
        QVERIFY(note.contains(QStringLiteral("\"Peak detector\"")));
    }
    {
        // Read back with the peaks, without finding them again.
        Experiment e(noisy, true);
        e.reload();
        QVERIFY(e.getNoiseShare() > 0.4f);
        QVERIFY(readText(noisy + ".settings").contains(QStringLiteral("NoiseShare")));
        e.setRRDetector(Experiment::PeakDetector);
        QCOMPARE(e.getNoiseShare(), -1.0f);
        QVERIFY(e.noiseNote().isEmpty());
    }
    const QString clean = dir.filePath("clean-noise.edf");
    QVERIFY(writeRecord(clean, 250, beatTimes(0.6, 0.85, 140), 120));
    Experiment e(clean, false);
    e.reload();
    QVERIFY2(e.getNoiseShare() >= 0.0f && e.getNoiseShare() < 0.05f, qPrintable(QString::number(e.getNoiseShare())));
    QVERIFY(e.noiseNote().isEmpty());
}

QTEST_GUILESS_MAIN(TestExperiment)
#include "tst_experiment.moc"

