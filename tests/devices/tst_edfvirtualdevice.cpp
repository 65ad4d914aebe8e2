/*
 * Replays EDF and BDF recordings through EDFVirtualDevice on a stepped clock and checks the
 * samples, the block sizes and the read position. Python scripts write the small test recordings
 * and dump reference samples, while Recorder collects what the device emits through dataReady. A
 * device gets its file with setPath() before start(), and its first tick only notes the time, so
 * the tests spend 40 ms before they expect data. After that, elapsed time multiplied by the file's
 * rate decides how many samples are due.
 */
#include <QDir>
#include "testfolders.h"
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "devices/devicetimer.h"
#include "devices/edfvirtualdevice.h"
#include "fixtures.h"

using Block = QList<QList<float>>;

namespace {

struct Recorder
{
    // The lambda keeps a raw pointer to the recorder, and the connection lasts as long as the
    // device. The device must therefore emit nothing once its recorder is gone.
    explicit Recorder(AbstractDevice* device)
    {
        QObject::connect(device, &AbstractDevice::dataReady, device, [this](Block block) {
            blocks.append(block);
            // Channel 0 stands for the whole block, so a block must have at least one channel.
            sizes.append(int(block.first().size()));
            if (channels.isEmpty())
                channels.resize(block.size());
            // The first block fixes the number of channels; a later block with more would index
            // past the end of channels.
            for (int i = 0; i < block.size(); ++i)
                channels[i].append(block[i]);
        });
    }
    QList<Block> blocks;
    QList<int> sizes;
    Block channels;
};

// Runs the interpreter to its end and succeeds only if it finishes within 60 s with exit code 0.
// On failure its stderr goes to the log and out is left untouched.
bool python(const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.start(SIGMORA_PYTHON, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

QString script(const char* name)
{
    return SIGMORA_TEST_SOURCE_DIR + "/" + name;
}

} // namespace

// Tests share the temporary directory and the file counter, but each builds its own device.
class TestEDFVirtualDevice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void constructed();
    void replaysFixturesSampleExact_data();
    void replaysFixturesSampleExact();
    void perTickCountsWithCarry();
    void blockedLoopAndEndOfFile();
    void loopsKeepTheWallClock();
    void stopThenOpenCountsThePause();
    void badFiles_data();
    void badFiles();
    void closeAndReload();

private:
    QString write(int channels, int rate, int seconds);
    QTemporaryDir m_dir;
    // Raised before each use by write() and badFiles(), so the numbered names never repeat within
    // a run.
    int m_files = 0;
};

void TestEDFVirtualDevice::initTestCase()
{
    // Installed once for the whole run, before the first device is built, so that time moves only
    // when a test steps it.
    SteppedDeviceTimer::install(true);
}

void TestEDFVirtualDevice::cleanupTestCase()
{
    SteppedDeviceTimer::install(false);
}

// Has the script create a recording under the next free name and returns its path, or an empty
// string if the script failed. Samples per channel are rate times seconds: write(1, 250, 2) gives
// 500.
QString TestEDFVirtualDevice::write(int channels, int rate, int seconds)
{
    const QString path = m_dir.filePath(QString("rec%1.edf").arg(++m_files));
    if (!python({script("edf_write.py"), path, QString::number(channels), QString::number(rate),
                 QString::number(seconds)}))
        return QString();
    return path;
}

void TestEDFVirtualDevice::constructed()
{
    EDFVirtualDevice device;
    QCOMPARE(device.name(), QString("EDFVirtualDevice"));
    QCOMPARE(device.deviceType(), QString("EDFVirtualDevice"));
    QCOMPARE(device.deviceVersion(), QString("1"));
    QCOMPARE(device.connectionState(), AbstractDevice::CONNECTED);
    // The block sizes in the other tests rest on this interval: 40 ms are 10 samples at 250 Hz and
    // 4 at 100 Hz.
    QCOMPARE(device.timer()->interval(), 40);
    QVERIFY(!device.timer()->isActive());
    QVERIFY(!device.hasBattery());
    QVERIFY(!device.hasImpedance());
}

void TestEDFVirtualDevice::replaysFixturesSampleExact_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("bdf") << "test_bdf_stim_channel.bdf";
    QTest::newRow("edf+ 11 signals") << "test_utf8_annotations.edf";
    QTest::newRow("edf+ subsecond") << "subsecond_starttime.edf";
}

void TestEDFVirtualDevice::replaysFixturesSampleExact()
{
    SIGMORA_SKIP_WITHOUT_FIXTURES();
    QFETCH(QString, file);
    const QString path = sigmoratest::fixturesDir() + "/records/" + file;
    const QString reference = m_dir.filePath(file + ".f64");
    QByteArray json;
    // One run yields both halves of the reference: the header as JSON on stdout, and the samples
    // as raw doubles in the reference file.
    QVERIFY(python({script("edf_samples.py"), path, reference}, &json));
    const QJsonObject header = QJsonDocument::fromJson(json).object();
    const int samples = header["samples"].toInt();
    const double rate = header["rate"].toDouble();
    QStringList labels;
    for (const QJsonValue& v : header["labels"].toArray())
        labels << v.toString();

    EDFVirtualDevice device;
    QVERIFY2(device.setPath(path), qPrintable(device.lastError()));
    device.setPublicName("fixture");
    QCOMPARE(device.name(), QString("fixture"));
    QCOMPARE(device.channelNames(), labels);
    QCOMPARE(device.channelCount(), int(labels.size()));
    QCOMPARE(double(device.samplingRate()), rate);
    QCOMPARE(device.samplesPerChannel(), samples);

    Recorder rec(&device);
    QVERIFY(device.start(0));
    SteppedDeviceTimer::advance(40);
    QVERIFY(rec.blocks.isEmpty()); // the first tick only takes the time
    // One whole pass and a bit: the end block is cut and the next one starts at sample 0.
    const qint64 ms = qint64(std::ceil(samples / rate * 1000.0)) + 400;
    // The pass is rounded up to whole milliseconds, and the extra 400 ms are ten more ticks, so
    // the replay is sure to go past the end of the file.
    SteppedDeviceTimer::advance(ms);

    QFile ref(reference);
    QVERIFY(ref.open(QIODevice::ReadOnly));
    const QByteArray bytes = ref.readAll();
    // The raw pointer below has no bounds of its own; this check makes every index up to labels *
    // samples - 1 valid.
    QCOMPARE(bytes.size(), qsizetype(labels.size()) * samples * qsizetype(sizeof(double)));
    // Points into bytes, which must stay alive and unchanged while it is read.
    const auto* physical = reinterpret_cast<const double*>(bytes.constData());

    QVERIFY(rec.channels[0].size() > samples);
    for (int k = 0; k < labels.size(); ++k) {
        const QList<float>& x = rec.channels[k];
        // The reference stores whole channels one after another, and the modulo folds later passes
        // onto the first. With 1000 samples, sample 1003 of channel 2 is compared with entry 2003.
        for (int j = 0; j < x.size(); ++j) {
            // The reader hands back the stored sign undone: the negated physical value.
            const double expected = -physical[qsizetype(k) * samples + (j % samples)];
            // The tolerance is relative for large values and absolute below 1: an expected 2000
            // may be off by 0.2, an expected 0.5 by 0.0001.
            if (qAbs(x[j] - expected) > 1e-4 * qMax(1.0, qAbs(expected)))
                QFAIL(qPrintable(QString("channel %1 sample %2: %3 instead of %4").arg(k).arg(j).arg(x[j]).arg(expected)));
        }
    }
    // The block that reaches the end is shorter; none runs across it.
    int position = 0;
    for (int size : rec.sizes) {
        // A block may end exactly at the end of the file, which takes the position back to 0. In a
        // file of 300 samples, 96 from position 204 pass and 97 would fail.
        QVERIFY(position + size <= samples);
        position = (position + size) % samples;
    }
}

// Checks rates that do and do not give whole samples per tick; the fraction left over has to be
// carried to the next tick.
void TestEDFVirtualDevice::perTickCountsWithCarry()
{
    const QString path250 = write(2, 250, 2);
    EDFVirtualDevice at250;
    QVERIFY(at250.setPath(path250));
    Recorder r250(&at250);
    at250.start(0);
    SteppedDeviceTimer::advance(40 + 400);
    // With parentheses this is a list of ten entries, each 10; braces would make it two entries.
    QCOMPARE(r250.sizes, QList<int>(10, 10));
    // advance() names no device, so the first one is stopped before time moves on for the second.
    at250.stop();

    const QString path256 = write(3, 256, 4);
    EDFVirtualDevice at256;
    QVERIFY(at256.setPath(path256));
    Recorder r256(&at256);
    at256.start(0);
    SteppedDeviceTimer::advance(40 + 200);
    // A tick is worth 10.24 samples. The running totals 10.24, 20.48, 30.72, 40.96 and 51.2 are
    // cut to 10, 20, 30, 40 and 51, so the fifth block has 11.
    QCOMPARE(r256.sizes, QList<int>({10, 10, 10, 10, 11}));
    SteppedDeviceTimer::advance(2800);
    // Over 3 s, exactly the file's rate, in blocks of unequal size.
    int total = 0;
    for (int s : r256.sizes)
        total += s;
    // 200 ms and 2800 ms make 3 s, and 3 * 256 = 768. The file holds 4 s, so no wrap takes part in
    // the count.
    QCOMPARE(total, 768);
    // Channel 0 opens at 10000 in blockedLoopAndEndOfFile(), so 8000 here would also expose
    // swapped channels.
    QCOMPARE(r256.channels[2].mid(0, 3), QList<float>({8000, 7993, 7986}));
}

// block() lets time pass without a tick, and advance(0) then delivers the overdue one, which has
// to cover the whole gap.
void TestEDFVirtualDevice::blockedLoopAndEndOfFile()
{
    const QString path = write(2, 100, 3); // 300 samples
    EDFVirtualDevice device;
    QVERIFY(device.setPath(path));
    Recorder rec(&device);
    device.start(0);
    SteppedDeviceTimer::advance(40);
    SteppedDeviceTimer::advance(40);
    QCOMPARE(rec.sizes, QList<int>({4}));
    // Two seconds without a tick: one block of two seconds.
    SteppedDeviceTimer::block(2000);
    SteppedDeviceTimer::advance(0);
    QCOMPARE(rec.sizes.last(), 200);
    // 4 samples from the first data tick and 200 from the gap.
    QCOMPARE(device.readPosition(), 204);
    // Another two seconds: the file's last 96 samples end a block, and the other 104 go on from sample 0.
    SteppedDeviceTimer::block(2000);
    SteppedDeviceTimer::advance(0);
    QCOMPARE(rec.sizes.mid(rec.sizes.size() - 2), QList<int>({96, 104}));
    QCOMPARE(rec.blocks.last()[0].first(), 10000.0f); // sample 0 of channel 0, negated
    QCOMPARE(device.readPosition(), 104);
    SteppedDeviceTimer::advance(40);
    QCOMPARE(rec.sizes.last(), 4);
    // Ten seconds at once run through the file three times and a third.
    SteppedDeviceTimer::block(10000);
    SteppedDeviceTimer::advance(0);
    // 1000 samples are due from position 108: 192 reach the end, two full passes take 600, and 208
    // remain.
    QCOMPARE(rec.sizes.mid(rec.sizes.size() - 4), QList<int>({192, 300, 300, 208}));
    QCOMPARE(device.readPosition(), 208);
}

// A file looped for a minute on a timer that fires 41 to 49 ms apart, as a busy event loop fires it, keeps the
// wall clock: every millisecond's samples, the file's own in order.
void TestEDFVirtualDevice::loopsKeepTheWallClock()
{
    const QString path = write(1, 250, 2); // 500 samples
    const QString reference = m_dir.filePath("loop.f64");
    QVERIFY(python({script("edf_samples.py"), path, reference}));
    QFile ref(reference);
    QVERIFY(ref.open(QIODevice::ReadOnly));
    const QByteArray bytes = ref.readAll();
    QCOMPARE(bytes.size(), qsizetype(500 * sizeof(double)));
    const auto* physical = reinterpret_cast<const double*>(bytes.constData());

    EDFVirtualDevice device;
    QVERIFY(device.setPath(path));
    Recorder rec(&device);
    device.start(0);
    SteppedDeviceTimer::advance(40); // the first tick only takes the time
    qint64 elapsed = 0;
    for (int tick = 0; elapsed < 60000; ++tick) {
        // 41, 43, 45, 47, 49 ms, and what is left of the minute in the last one
        const qint64 left = 60000 - elapsed;
        // Taking the whole rest below 90 ms keeps the last gap from getting shorter than 41 ms,
        // since 90 - 49 = 41. Here 266 rounds of 225 ms leave 150 ms, which go as 41, 43 and 66.
        const qint64 gap = left < 90 ? left : 41 + 2 * (tick % 5);
        SteppedDeviceTimer::block(gap);
        SteppedDeviceTimer::advance(0);
        elapsed += gap;
    }
    const QList<float>& x = rec.channels[0];
    // Thirty passes of the file. A 41 ms gap is worth 10.25 samples, so dropping the fraction at
    // each tick would leave the total short.
    QCOMPARE(x.size(), 60 * 250);
    for (qsizetype j = 0; j < x.size(); ++j) {
        // Compared exactly, without the tolerance of the fixture test.
        if (x[j] != float(-physical[j % 500]))
            QFAIL(qPrintable(QString("sample %1: %2 instead of %3").arg(j).arg(x[j]).arg(-physical[j % 500])));
    }
}

void TestEDFVirtualDevice::stopThenOpenCountsThePause()
{
    const QString path = write(1, 100, 10);
    EDFVirtualDevice device;
    QVERIFY(device.setPath(path));
    Recorder rec(&device);
    device.start(0);
    SteppedDeviceTimer::advance(40 + 400);
    QCOMPARE(device.readPosition(), 40);
    device.stop();
    SteppedDeviceTimer::advance(1500);
    // Still the ten blocks from before stop(): the 1500 ms that passed since have emitted nothing.
    QCOMPARE(rec.sizes.size(), 10);
    device.open();
    SteppedDeviceTimer::advance(40);
    // The pause counts as elapsed time: 1.5 s plus the tick.
    QCOMPARE(rec.sizes.last(), 154);
    // open() goes on from where stop() left the file: 40 + 154.
    QCOMPARE(device.readPosition(), 194);
}

void TestEDFVirtualDevice::badFiles_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << "does not exist";
    // 26 bytes repeated 40 times are 1040, more than the 256 bytes of an EDF main header, so the
    // file is refused for its content and not for being too short.
    QTest::newRow("not a record") << QByteArray("this is not a record file\n").repeated(40) << "cannot be read";
    QByteArray truncated(256, ' ');
    // Eight bytes replace eight, so the size stays 256: a correct version field with all other
    // header fields blank.
    truncated.replace(0, 8, "0       ");
    QTest::newRow("header only") << truncated << "cannot be read";
}

void TestEDFVirtualDevice::badFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // The missing row also takes a fresh number, so its path cannot match a file left by another
    // row.
    const QString path = m_dir.filePath(QString("bad%1.edf").arg(++m_files));
    if (!content.isEmpty()) {
        // The file object ends with this block, which flushes and closes it before the device
        // reads the path.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    EDFVirtualDevice device;
    QSignalSpy data(&device, &AbstractDevice::dataReady);
    QVERIFY(!device.setPath(path));
    QVERIFY2(device.lastError().contains(reason), qPrintable(device.lastError()));
    QVERIFY(!device.isLoaded());
    // Both ways of starting are tried, and neither may set the timer going without a loaded file.
    device.open();
    QVERIFY(!device.timer()->isActive());
    QVERIFY(!device.start(0));
    QVERIFY(!device.timer()->isActive());
    SteppedDeviceTimer::advance(500);
    QCOMPARE(data.count(), 0);
}

// close() drops the file as well as stopping the timer, so start() fails until setPath() has
// loaded it again.
void TestEDFVirtualDevice::closeAndReload()
{
    const QString path = write(4, 200, 1);
    EDFVirtualDevice device;
    QVERIFY(device.setPath(path));
    device.start(0);
    device.close();
    QVERIFY(!device.isLoaded());
    QVERIFY(!device.timer()->isActive());
    QVERIFY(!device.start(0));

    QVERIFY(device.setPath(path));
    QCOMPARE(device.channelNames(), QStringList({"Ch1", "Ch2", "Ch3", "Ch4"}));
    Recorder rec(&device);
    QVERIFY(device.start(0));
    // The first 40 ms take the time and the second are worth 200 * 0.04 = 8 samples.
    SteppedDeviceTimer::advance(80);
    QCOMPARE(rec.sizes, QList<int>({8}));
}

// Runs on a core application without a GUI. The moc output is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestEDFVirtualDevice)
#include "tst_edfvirtualdevice.moc"
