/*
 * Drives GeneratorVirtualDevice on a stepped clock and checks its waveforms, block sizes, timing
 * and refusal of bad settings, then the MathForm curve helper on its own. A typical test calls
 * setSettings(), attaches a Recorder, calls start() and spends one 50 ms tick that only takes the
 * time; from then on elapsed time and rate fix the sample count. The generator has static state,
 * including its random sequence, so it is reset before each test and between devices whose output
 * is compared. Spectra are judged by a Python script that reads the recorded samples from a file.
 */
#include <QFile>
#include "testfolders.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "devices/datacounter.h"
#include "devices/devicetimer.h"
#include "devices/generatorvirtualdevice.h"
#include "devices/mathform.h"

using Block = QList<QList<float>>;

namespace {

// Collects every block a device emits, channel by channel.
struct Recorder
{
    explicit Recorder(AbstractDevice* device)
    {
        QObject::connect(device, &AbstractDevice::dataReady, device, [this](Block block) {
            sizes.append(int(block.first().size()));
            // Sized again whenever the list is empty, so a test can clear channels in mid-run and
            // record afresh; sizes keeps its history.
            if (channels.isEmpty())
                channels.resize(block.size());
            for (int i = 0; i < block.size(); ++i)
                channels[i].append(block[i]);
        });
    }
    QList<int> sizes;
    Block channels;
};

// The list passed to setSettings() also sets how many channels the device has, as no separate
// count is given.
QStringList names(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString("Ch%1").arg(i + 1);
    return list;
}

} // namespace

class TestGeneratorDevice : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void constructedState();
    void blockSizesFollowTheRate();
    void spectrumMatchesNumpy_data();
    void spectrumMatchesNumpy();
    void sineChannelsStartInPhase();
    void doubleSineWithoutSecondIsSine();
    void sawShortPeriod();
    void meanderHalfPeriods();
    void randomIgnoresNoiseAndHum();
    void ecgBeats();
    void ecgVariability();
    void ecgRateIsClamped();
    void pauseIsCoveredAfterStart();
    void refusesBadRate_data();
    void refusesBadRate();
    void mathForm();
};

// Qt calls this before each test function and each data row, so no test depends on how far an
// earlier one moved the shared state.
void TestGeneratorDevice::init()
{
    SteppedDeviceTimer::install(true);
    GeneratorVirtualDevice::resetSharedState();
}

// Qt also calls this after a failed test, so the stepped clock does not stay installed.
void TestGeneratorDevice::cleanup()
{
    SteppedDeviceTimer::install(false);
}

void TestGeneratorDevice::constructedState()
{
    GeneratorVirtualDevice device;
    QCOMPARE(device.name(), QString("GeneratorDevice"));
    QCOMPARE(device.deviceType(), QString("GeneratorDevice"));
    QCOMPARE(device.deviceVersion(), QString("1"));
    QCOMPARE(device.signalType(), int(GeneratorVirtualDevice::Random));
    QCOMPARE(device.amplitude(), 250.0);
    QCOMPARE(device.channelCount(), 0);
    QCOMPARE(device.samplingRate(), 0.0f);
    QVERIFY(!device.hasBattery());
    QVERIFY(!device.hasImpedance());
    QCOMPARE(device.timer()->interval(), 50);
    QVERIFY(!device.timer()->isActive());
    // The lookup goes by string, so it succeeds only if the type is registered under exactly this
    // name.
    QVERIFY(QMetaType::fromName("GeneratorType").isValid());
}

void TestGeneratorDevice::blockSizesFollowTheRate()
{
    GeneratorVirtualDevice device;
    // The arguments are rate, base frequency, frequency step per channel, amplitude, channel
    // names, signal type, second frequency, noise and hum.
    device.setSettings(125, 10, 0, 100, names(2), GeneratorVirtualDevice::Sine, 0, 0, 0);
    Recorder rec(&device);
    QSignalSpy connected(&device, &AbstractDevice::connected);
    QVERIFY(device.start(0));
    QCOMPARE(device.connectionState(), AbstractDevice::CONNECTED);
    QCOMPARE(connected.count(), 1);

    SteppedDeviceTimer::advance(50); // the first tick only takes the time
    QVERIFY(rec.sizes.isEmpty());
    SteppedDeviceTimer::advance(1000);
    // A tick is worth 6.25 samples. The running totals 6.25, 12.5, 18.75 and 25 are cut to 6, 12,
    // 18 and 25, which gives 6, 6, 6, 7 and then repeats.
    QCOMPARE(rec.sizes, QList<int>({6, 6, 6, 7, 6, 6, 6, 7, 6, 6, 6, 7, 6, 6, 6, 7, 6, 6, 6, 7}));
    QCOMPARE(rec.channels[0].size(), 125);
    // The counter counts samples per channel: neither the 20 blocks nor the 250 values of both
    // channels together.
    QCOMPARE(device.dataCounter()->packets(), 125);

    device.stop();
    SteppedDeviceTimer::advance(1000);
    QCOMPARE(rec.channels[0].size(), 125);
    // stop() ends the data but leaves the connection state as it was.
    QCOMPARE(device.connectionState(), AbstractDevice::CONNECTED);
}

void TestGeneratorDevice::spectrumMatchesNumpy_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("increment");
    QTest::addColumn<double>("second");
    QTest::addColumn<double>("hum");
    // Handed to the script as its peak threshold. The modulated sine needs a low one, because each
    // sideband has only a third of the carrier's amplitude.
    QTest::addColumn<double>("share");
    QTest::addColumn<QList<QList<double>>>("peaks"); // per channel
    QTest::newRow("sine 10/11/12") << int(GeneratorVirtualDevice::Sine) << 10.0 << 1.0 << 0.0 << 0.0 << 0.5
                                   << QList<QList<double>>{{10}, {11}, {12}};
    // The step applies to both frequencies: channel 1 has 10 + 5 and 25 + 5, channel 2 has 10 + 10
    // and 25 + 10.
    QTest::newRow("double sine") << int(GeneratorVirtualDevice::DoubleSine) << 10.0 << 5.0 << 25.0 << 0.0 << 0.5
                                 << QList<QList<double>>{{10, 25}, {15, 30}, {20, 35}};
    // |cos 2πmt| has its lines at 0, 2m, 4m, …: the carrier and the sidebands at f ± 2m.
    QTest::newRow("modulated sine") << int(GeneratorVirtualDevice::ModulatedSine) << 40.0 << 0.0 << 5.0 << 0.0
                                    << 0.3 << QList<QList<double>>{{30, 40, 50}, {30, 40, 50}, {30, 40, 50}};
    // The second harmonic of a saw is about half as strong as the fundamental, so a share of 0.6
    // leaves out the line at 20 Hz.
    QTest::newRow("saw 10 Hz") << int(GeneratorVirtualDevice::Saw) << 10.0 << 0.0 << 0.0 << 0.0 << 0.6
                               << QList<QList<double>>{{10}, {10}, {10}};
    // The signal holds each level for a full period of the base frequency. At 10 Hz that is 100 ms
    // low and 100 ms high, a 200 ms cycle or 5 Hz.
    QTest::newRow("meander at half the base") << int(GeneratorVirtualDevice::Meander) << 10.0 << 0.0 << 0.0 << 0.0
                                              << 0.5 << QList<QList<double>>{{5}, {5}, {5}};
    // The hum is a 50 Hz line, here as strong as the sine itself.
    QTest::newRow("sine with hum") << int(GeneratorVirtualDevice::Sine) << 10.0 << 0.0 << 0.0 << 100.0 << 0.5
                                   << QList<QList<double>>{{10, 50}, {10, 50}, {10, 50}};
}

// Records ten seconds, passes them to the script as raw floats and compares the peak frequencies
// it reports with the row's list.
void TestGeneratorDevice::spectrumMatchesNumpy()
{
    QFETCH(int, type);
    QFETCH(double, base);
    QFETCH(double, increment);
    QFETCH(double, second);
    QFETCH(double, hum);
    QFETCH(double, share);
    QFETCH(QList<QList<double>>, peaks);

    const int rate = 250;
    GeneratorVirtualDevice device;
    device.setSettings(rate, base, increment, 100, names(3), type, second, 0, hum);
    Recorder rec(&device);
    QVERIFY(device.start(0));
    SteppedDeviceTimer::advance(50);
    // Ten seconds hold a whole number of cycles of every listed frequency, which keeps the
    // spectral lines sharp enough for an exact comparison.
    SteppedDeviceTimer::advance(10000);
    // Exactly the sample count per second that the rate gives.
    QCOMPARE(rec.channels.size(), 3);
    for (const QList<float>& channel : rec.channels)
        QCOMPARE(channel.size(), 10 * rate);

    // The directory is deleted at the end of the function, so it has to outlive the script's run.
    QTemporaryDir dir;
    QFile file(dir.filePath("samples.f32"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Channels are written one after another without a header; the script learns the layout from
    // the channel count and rate in its arguments.
    for (const QList<float>& channel : rec.channels)
        file.write(reinterpret_cast<const char*>(channel.constData()), channel.size() * qsizetype(sizeof(float)));
    // Closing flushes the buffered samples, without which the script could read a short file.
    file.close();

    QProcess python;
    python.start(SIGMORA_PYTHON, {SIGMORA_TEST_SOURCE_DIR + "/spectrum_peaks.py", file.fileName(), "3",
                                  QString::number(rate), QString::number(share)});
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QJsonArray result = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    QCOMPARE(result.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QList<double> found;
        for (const QJsonValue& v : result[i].toObject()["peaks"].toArray())
            found << v.toDouble();
        // Both the values and their order must match, so the rows list their peaks in ascending
        // order.
        QCOMPARE(found, peaks[i]);
        // The count reported by the script shows that it split the file into channels of the right
        // length.
        QCOMPARE(result[i].toObject()["count"].toInt(), 10 * rate);
    }
}

void TestGeneratorDevice::sineChannelsStartInPhase()
{
    GeneratorVirtualDevice device;
    device.setSettings(1000, 10, 1, 200, names(3), GeneratorVirtualDevice::Sine, 0, 0, 0);
    Recorder rec(&device);
    device.start(0);
    SteppedDeviceTimer::advance(1050);
    for (int i = 0; i < 3; ++i) {
        const double f = 10 + i;
        QCOMPARE(rec.channels[i].first(), 200.0f);
        // Steps of 37 samples do not divide the 100-sample cycle of channel 0, so the checks fall
        // on many different phases.
        for (int j = 0; j < rec.channels[i].size(); j += 37)
            QVERIFY(qAbs(rec.channels[i][j] - 200.0 * std::cos(2 * M_PI * f * j / 1000.0)) < 1e-2);
    }
}

// A second frequency of 0 must add nothing, not even a constant, so both signal types have to give
// identical samples.
void TestGeneratorDevice::doubleSineWithoutSecondIsSine()
{
    GeneratorVirtualDevice a;
    a.setSettings(250, 10, 1, 100, names(2), GeneratorVirtualDevice::DoubleSine, 0, 0, 0);
    Recorder ra(&a);
    a.start(0);
    SteppedDeviceTimer::advance(550);
    a.stop();

    // Puts the shared state back so that the second device starts under the same conditions as the
    // first.
    GeneratorVirtualDevice::resetSharedState();
    GeneratorVirtualDevice b;
    b.setSettings(250, 10, 1, 100, names(2), GeneratorVirtualDevice::Sine, 0, 0, 0);
    Recorder rb(&b);
    b.start(0);
    SteppedDeviceTimer::advance(550);
    QCOMPARE(ra.channels, rb.channels);
}

void TestGeneratorDevice::sawShortPeriod()
{
    GeneratorVirtualDevice device;
    // At 125 samples per second a 100 Hz period is only 1.25 samples long. The device uses a
    // period of two samples instead, which gives 0 and then half the amplitude.
    device.setSettings(125, 100, 0, 100, names(1), GeneratorVirtualDevice::Saw, 0, 0, 0);
    Recorder rec(&device);
    device.start(0);
    SteppedDeviceTimer::advance(250);
    // The 200 ms after the first tick are worth 25 samples; the lower bound only makes sure that
    // the loop below has something to check.
    QVERIFY(rec.channels[0].size() >= 12);
    for (int j = 0; j < rec.channels[0].size(); ++j)
        QCOMPARE(rec.channels[0][j], j % 2 ? 50.0f : 0.0f);

    // A zero frequency has no period and falls to the shortest one instead of dividing by zero.
    GeneratorVirtualDevice::resetSharedState();
    GeneratorVirtualDevice zero;
    zero.setSettings(125, 0, 0, 100, names(1), GeneratorVirtualDevice::Saw, 0, 0, 0);
    Recorder rz(&zero);
    zero.start(0);
    SteppedDeviceTimer::advance(250);
    QCOMPARE(rz.channels[0].mid(0, 4), QList<float>({0, 50, 0, 50}));
}

void TestGeneratorDevice::meanderHalfPeriods()
{
    GeneratorVirtualDevice device;
    device.setSettings(100, 10, 0, 80, names(2), GeneratorVirtualDevice::Meander, 0, 0, 0);
    Recorder rec(&device);
    device.start(0);
    // One tick to take the time, then 400 ms at 100 samples per second for 40 samples.
    SteppedDeviceTimer::advance(50 + 400);
    QCOMPARE(rec.channels[0].size(), 40);
    // A 10 Hz period is 10 samples long, so samples 0 to 9 are low, 10 to 19 are at 80, and so on.
    // The second channel is checked because it has to follow the same levels.
    for (int j = 0; j < 40; ++j)
        QCOMPARE(rec.channels[1][j], (j / 10) % 2 ? 80.0f : 0.0f);
}

void TestGeneratorDevice::randomIgnoresNoiseAndHum()
{
    GeneratorVirtualDevice device;
    // Noise and hum of 500 would push values far beyond an amplitude of 30, so the range check
    // below shows that neither is added.
    device.setSettings(500, 10, 0, 30, names(2), GeneratorVirtualDevice::Random, 0, 500, 500);
    Recorder rec(&device);
    device.start(0);
    SteppedDeviceTimer::advance(2050);
    QCOMPARE(rec.channels[0].size(), 1000);
    double sum = 0;
    for (const QList<float>& channel : rec.channels)
        for (float v : channel) {
            QVERIFY(v >= -30.0f && v < 30.0f);
            sum += v;
        }
    // Values spread evenly over -30 to 30 deviate by about 17.3, and the mean of 2000 of them by
    // about 0.39, so a limit of 2 leaves ample room.
    QVERIFY(qAbs(sum / 2000.0) < 2.0);

    // The same seed gives the same sequence.
    QList<float> first = rec.channels[0].mid(0, 5);
    GeneratorVirtualDevice::resetSharedState();
    QList<float> again;
    for (int i = 0; i < 5; ++i)
        again << float(GeneratorVirtualDevice::randomdouble(-30, 30));
    // This holds only while the device draws a whole block for channel 0 before it draws for
    // channel 1. Drawing in turns would give channel 0 every second number.
    QCOMPARE(first, again);
}

void TestGeneratorDevice::ecgBeats()
{
    GeneratorVirtualDevice device;
    device.setSettings(125, 10, 0, 500, names(2), GeneratorVirtualDevice::ECG, 0, 0, 0);
    // 60 beats per minute at 125 samples per second make each beat 125 samples long; a variability
    // of 1 keeps all beats equal.
    device.setECG(60, 1.0);
    Recorder rec(&device);
    device.start(0);
    SteppedDeviceTimer::advance(50 + 5000);
    const QList<float>& x = rec.channels[0];
    QCOMPARE(x.size(), 625);
    QCOMPARE(rec.channels[1], x);
    // Every beat lasts 125 samples and peaks at the amplitude.
    for (int beat = 0; beat < 5; ++beat) {
        const QList<float> one = x.mid(beat * 125, 125);
        QCOMPARE(*std::max_element(one.begin(), one.end()), 500.0f);
        // max_element returns the first of equal maxima, so this is where the peak is first
        // reached, 36 samples into the beat.
        QCOMPARE(std::max_element(one.begin(), one.end()) - one.begin(), 36);
        QCOMPARE(one, x.mid(0, 125));
    }

    // A new heart rate rebuilds the buffer and starts again at its first beat.
    device.setECG(120, 1.0);
    rec.channels.clear();
    SteppedDeviceTimer::advance(1000);
    // All of the 1000 ms yield samples: unlike setSettings(), setECG() does not restart the
    // timing, so no tick is lost.
    QCOMPARE(rec.channels[0].size(), 125);
    // At twice the heart rate the peak comes after half as many samples, 18 instead of 36. The
    // later beat does not matter, as the first maximum is taken.
    QCOMPARE(std::max_element(rec.channels[0].begin(), rec.channels[0].end()) - rec.channels[0].begin(), 18);
}

void TestGeneratorDevice::ecgVariability()
{
    GeneratorVirtualDevice device;
    device.setSettings(200, 10, 0, 100, names(1), GeneratorVirtualDevice::ECG, 0, 0, 0);
    // With a variability of 2 the beats shrink from a full second to half a second, which is 200
    // down to 100 samples.
    device.setECG(60, 2.0);
    Recorder rec(&device);
    device.start(0);
    SteppedDeviceTimer::advance(50 + 60000);
    const QList<float>& x = rec.channels[0];
    // R peaks: the sample just after each rise to the maximum.
    QList<int> peaks;
    for (int j = 1; j < x.size(); ++j)
        if (x[j] == 100.0f)
            peaks << j;
    // No beat is longer than a second, so a minute holds about 60 or more; the checks below need
    // an index of at least 31.
    QVERIFY(peaks.size() > 40);
    QCOMPARE(peaks[1] - peaks[0], 200); // beat 0 lasts the full second
    QCOMPARE(peaks[31] - peaks[30], 100); // beat 30 the shortest half second
    // The 40 samples around the peak are the same in a long and a short beat, so variability
    // changes the spacing but not the shape there.
    QCOMPARE(x.mid(peaks[0] - 20, 40), x.mid(peaks[30] - 20, 40));
}

// A heart rate of 0.001 bpm used to allocate until memory ran out: rates and variability are
// held to the settings' limits (1 to 800 bpm, 1 to 2), a NaN to the lowest.
void TestGeneratorDevice::ecgRateIsClamped()
{
    // Each run resets the shared state and builds a new device, so two results differ only through
    // the heart rate and variability given.
    auto run = [](double bpm, double variability) {
        GeneratorVirtualDevice::resetSharedState();
        GeneratorVirtualDevice device;
        device.setSettings(125, 10, 0, 100, names(1), GeneratorVirtualDevice::ECG, 0, 0, 0);
        device.setECG(bpm, variability);
        Recorder rec(&device);
        device.start(0);
        SteppedDeviceTimer::advance(50 + 3000);
        device.stop();
        // value(0) returns an empty list if nothing was recorded, where operator[] would be out of
        // range.
        return rec.channels.value(0);
    };
    const QList<float> slowest = run(1, 1);
    // 3 s at 125 samples per second. At 1 bpm a beat lasts a minute, so these samples cover only
    // its beginning.
    QCOMPARE(slowest.size(), 375);
    QCOMPARE(run(0.001, 1), slowest);
    QCOMPARE(run(-60, 1), slowest);
    QCOMPARE(run(std::nan(""), 1), slowest);
    const QList<float> fastest = run(800, 2);
    QCOMPARE(run(1e9, 2), fastest);
    QCOMPARE(run(800, 50), fastest);
    // A variability below 1 is raised to 1, the case of equal beats.
    QCOMPARE(run(60, 0.5), run(60, 1));
}

void TestGeneratorDevice::pauseIsCoveredAfterStart()
{
    GeneratorVirtualDevice device;
    device.setSettings(100, 10, 0, 100, names(1), GeneratorVirtualDevice::Sine, 0, 0, 0);
    Recorder rec(&device);
    device.start(0);
    SteppedDeviceTimer::advance(50 + 500);
    QCOMPARE(rec.channels[0].size(), 50);
    device.stop();
    SteppedDeviceTimer::advance(2000);
    device.start(0);
    SteppedDeviceTimer::advance(50);
    // start() keeps the time of the last tick, so the pause is made up in one block: 2000 + 50 ms
    // at 100 samples per second are 205 samples.
    QCOMPARE(rec.sizes.last(), 205);

    // New settings restart the timing: the next tick only takes the time.
    device.setSettings(100, 10, 0, 100, names(1), GeneratorVirtualDevice::Sine, 0, 0, 0);
    const int before = int(rec.sizes.size());
    SteppedDeviceTimer::advance(50);
    QCOMPARE(rec.sizes.size(), before);
    SteppedDeviceTimer::advance(50);
    // The skipped time is not made up later: this block holds just its own 50 ms.
    QCOMPARE(rec.sizes.last(), 5);
}

void TestGeneratorDevice::refusesBadRate_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no rate") << 0.0 << 250.0 << QString("sampling rate");
    QTest::newRow("negative rate") << -5.0 << 250.0 << QString("sampling rate");
    QTest::newRow("absurd rate") << 1e9 << 250.0 << QString("sampling rate");
    // Every ordered comparison with NaN is false, so a check such as rate <= 0 alone would let it
    // through.
    QTest::newRow("nan rate") << qQNaN() << 250.0 << QString("sampling rate");
    QTest::newRow("amplitude 0") << 250.0 << 0.0 << QString("amplitude");
    QTest::newRow("amplitude huge") << 250.0 << 1e7 << QString("amplitude");
    QTest::newRow("amplitude inf") << 250.0 << qInf() << QString("amplitude");
}

// setSettings() reports nothing here; the refusal comes from start(), which returns false, names
// the setting in lastError() and leaves the device unconnected with its timer idle.
void TestGeneratorDevice::refusesBadRate()
{
    QFETCH(double, rate);
    QFETCH(double, amplitude);
    QFETCH(QString, reason);
    GeneratorVirtualDevice device;
    device.setSettings(rate, 10, 0, amplitude, names(2), GeneratorVirtualDevice::Sine, 0, 0, 0);
    QSignalSpy data(&device, &AbstractDevice::dataReady);
    QVERIFY(!device.start(0));
    // Only a fragment is matched, so the message can be reworded as long as it still names the
    // setting.
    QVERIFY2(device.lastError().contains(reason), qPrintable(device.lastError()));
    QCOMPARE(device.connectionState(), AbstractDevice::NOT_CONNECTED);
    QVERIFY(!device.timer()->isActive());
    SteppedDeviceTimer::advance(500);
    QCOMPARE(data.count(), 0);
}

void TestGeneratorDevice::mathForm()
{
    // A count of zero or less gives an empty list.
    QVERIFY(MathForm(1, 1, 1, 1, 1, 1).gen(0).isEmpty());
    QVERIFY(MathForm(1, 1, 1, 1, 1, 1).gen(-3).isEmpty());
    const QList<double> rise = MathForm(0, 1.1, -0.1, 0, 0, 0, 27, 29).gen(4);
    QCOMPARE(rise.size(), 4);
    QCOMPARE(rise[0], -0.1);
    // Positions run as index / count, so index 2 of 4 lies at 0.5 and 1.1 * 0.5 - 0.1 = 0.45. The
    // end point at 1 is not among the values.
    QVERIFY(qAbs(rise[2] - 0.45) < 1e-12);
    const QList<double> p = MathForm(0, 0, 0, 0.05, 2 * M_PI, -M_PI / 2, 0, 15).gen(4);
    QVERIFY(qAbs(p[0]) < 1e-12);
    // Both checks fit 0.05 * (1 + sin(2πt - π/2)): the sine is -1 at t = 0, which gives 0, and 1
    // at t = 0.5, which gives 0.1.
    QVERIFY(qAbs(p[2] - 0.1) < 1e-12);
}

QTEST_GUILESS_MAIN(TestGeneratorDevice)
#include "tst_generatordevice.moc"
