/*
 * Drives a whole DeviceProcessor with scripted sample blocks and checks what comes out: filtered
 * data, spectra, signal quality, indices, learned thresholds, EMG baselines, LED commands and
 * heart rate. A test pushes a block into a ScriptedDevice, and pipetest::deliver() then lets the
 * processor handle it and emit its signals. Where time matters, setClock() gives the processor the
 * test's stepped clock before the first block, and the test moves it between blocks. Most
 * processors share one directory, so device names or a separate directory keep their settings
 * files apart.
 */
#include "pipeline/blockstages.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/devicesettings.h"
#include "pipeline/metaindex.h"
#include "pipelinetestutil.h"

#include "core/clock.h"
#include "devices/devicetimer.h"
#include "devices/generatorvirtualdevice.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

using pipetest::ScriptedDevice;

namespace {

// Milliseconds since the epoch. A fixed start makes the results independent of when the tests run;
// the device timer of the heart rate test begins here too.
constexpr qint64 kStart = 1700000000000;

// A stepped clock shared by a test and its processor.
struct StepClock : SteppedClock
{
    StepClock() : SteppedClock(QDateTime::fromMSecsSinceEpoch(kStart)) {}
};

// An EMG channel left as it comes (no filter, no envelope) and answered with LED feedback.
ProcessingDefaults rawEmgWithLed()
{
    ProcessingDefaults d;
    // With these two settings the channel's filter chain is empty, which lets the tests state
    // exact output numbers for the samples they push.
    d.DefaultEMGHPF = 0;
    d.DefaultEMGRaw = true;
    d.EMG_LED_FEEDBACK = true;
    return d;
}

// n samples of a sine on every channel, continuing from sample offset.
QList<QList<float>> sineBlock(int channels, int n, float fs, double amplitude, double hz, int offset)
{
    QList<QList<float>> block(channels);
    for (int c = 0; c < channels; ++c) {
        block[c].resize(n);
        // The phase comes from the position in the whole signal, so a block starts where the one
        // before it ended; a jump at the seam would add frequencies the sine does not have.
        for (int i = 0; i < n; ++i)
            block[c][i] = float(amplitude * std::sin(2 * std::numbers::pi * hz * (offset + i) / fs));
    }
    return block;
}

// Feeds seconds of a sine in 0.2 s blocks, moving the clock with them.
void feedSine(ScriptedDevice& d, StepClock& clock, double seconds, double amplitude, int& offset)
{
    const float fs = d.samplingRate();
    // 0.2 s of samples, 50 at 250 Hz. The time is cut to whole blocks: 3.8 s gives 19 blocks, or
    // 950 samples.
    const int n = int(fs / 5);
    for (int b = 0; b < int(seconds * 5); ++b) {
        d.push(sineBlock(d.channelCount(), n, fs, amplitude, 10, offset));
        offset += n;
        // The clock moves before delivery, so a block is processed at the time of its end and the
        // results carry the time a test reads afterwards. Swapped, they would be 200 ms behind.
        clock.advanceMs(200);
        pipetest::deliver();
    }
}

} // namespace

// m_dir lives as long as the test object, so a level saved by one test is there for a later
// processor with the same device name.
class TestPipeline : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void wrongChannelCountIsDropped()
    {
        ScriptedDevice d("Head", {"Fp1", "Fp2", "O1", "O2"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        QSignalSpy data(&p, &DeviceProcessor::dataReady);
        QSignalSpy spectrum(&p, &DeviceProcessor::newSpectrumData);
        // One channel too few, then one too many for a device with four.
        d.push(pipetest::constantBlock(3, 1000, 1));
        d.push(pipetest::constantBlock(5, 1000, 1));
        pipetest::deliver();
        QCOMPARE(data.count(), 0);
        QCOMPARE(spectrum.count(), 0);
        // The buffer has a list per channel from the start, so at(0) is valid before any data.
        QVERIFY(p.grabFilteredData().at(0).isEmpty());
    }

    // The block reaches the views filtered; the input stays as the device gave it.
    void filteredBlockAndBuffers()
    {
        ScriptedDevice d("Head", {"O1", "O2"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        QSignalSpy data(&p, &DeviceProcessor::dataReady);
        const QList<QList<float>> block = sineBlock(2, 700, 250, 50, 10, 0);
        // 700 samples are 28 whole periods of 10 Hz at 250 Hz, so pushing the same block again
        // continues the sine without a jump.
        d.push(block);
        d.push(block);
        pipetest::deliver();
        QCOMPARE(data.count(), 2);
        const auto out = data.first().first().value<QList<QList<float>>>();
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].size(), 700);
        QVERIFY(out[0] != block[0]);
        // both channels had one design and one input
        QCOMPARE(out[0], out[1]);
        // the 2 Hz high-pass leaves a 10 Hz sine nearly whole
        float peak = 0;
        // The filters need time to settle after the start, so the first 400 samples, 1.6 s, are
        // left out of the peak.
        for (int i = 400; i < 700; ++i)
            peak = std::max(peak, std::fabs(out[0][i]));
        QVERIFY2(peak > 40 && peak < 56, qPrintable(QString::number(peak)));

        const auto grabbed = p.grabFilteredData();
        QCOMPARE(grabbed.size(), 2);
        // 1400 samples went in and the buffer keeps the newest 1000. Grabbing takes them out,
        // which is why the second grab below is empty.
        QCOMPARE(grabbed[0].size(), 1000);
        const auto second = data.last().first().value<QList<QList<float>>>();
        QCOMPARE(grabbed[0].last(), second[0].last());
        QVERIFY(p.grabFilteredData().at(0).isEmpty());
    }

    void appendAndCrop()
    {
        QList<float> target{1, 2, 3};
        QList<float> source{4, 5};
        // Five values against a limit of four: the oldest goes, and the new length is returned.
        // The second call stays under its limit, so 4 + 2 = 6 values remain.
        QCOMPARE(DeviceProcessor::appendAndCropDataVector(target, source, 4), 4);
        QCOMPARE(target, (QList<float>{2, 3, 4, 5}));
        QCOMPARE(DeviceProcessor::appendAndCropDataVector(target, source, 10), 6);
    }

    void quality_data()
    {
        QTest::addColumn<float>("amplitude");
        QTest::addColumn<int>("quality");
        // The rows follow a score that climbs by 10 per unit up to 10, stays at 100 up to 30 and
        // falls by 5 per unit to 0 at 50; 40 gives (50 - 40) * 5 = 50. Fractions are cut, so 9.99
        // gives 99.
        QTest::newRow("0") << 0.0f << 0;
        QTest::newRow("5") << 5.0f << 50;
        QTest::newRow("9.99") << 9.99f << 99;
        QTest::newRow("10") << 10.0f << 100;
        QTest::newRow("20") << 20.0f << 100;
        QTest::newRow("30") << 30.0f << 100;
        QTest::newRow("40") << 40.0f << 50;
        QTest::newRow("50") << 50.0f << 0;
        QTest::newRow("60") << 60.0f << 0;
        QTest::newRow("nan") << float(qQNaN()) << 0;
    }

    void quality()
    {
        QFETCH(float, amplitude);
        QFETCH(int, quality);
        QCOMPARE(BlockStages::liveSignalQuality(amplitude), quality);
    }

    // One spectrum step: quality and rhythms once per channel, then the indices and the user indices.
    void spectrumStepOnEeg()
    {
        StepClock clock;
        ScriptedDevice d("Head", {"O1", "O2", "Fp1"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        p.setClock(&clock);
        QSignalSpy quality(&p, &DeviceProcessor::newSignalQuality);
        QSignalSpy rhythms(&p, &DeviceProcessor::newRhythmsData);
        QSignalSpy meta(&p, &DeviceProcessor::newMetaIndexReady);
        QSignalSpy spectrum(&p, &DeviceProcessor::newSpectrumData);
        QSignalSpy custom(&p, &DeviceProcessor::newCustomAlgsReady);
        int offset = 0;
        // The first spectrum needs 4 s, here 1000 samples: 19 blocks make 950 and give none, and
        // the twentieth completes the window.
        feedSine(d, clock, 3.8, 100, offset);
        QCOMPARE(spectrum.count(), 0);
        feedSine(d, clock, 0.2, 100, offset);
        QCOMPARE(spectrum.count(), 1);
        // Quality and rhythms are signalled once per channel, the indices once per step. The last
        // quality signal already holds the values of all three channels.
        QCOMPARE(quality.count(), 3);
        QCOMPARE(rhythms.count(), 3);
        QCOMPARE(meta.count(), 1);
        QCOMPARE(custom.count(), 1);
        QCOMPARE(quality.last().first().value<QList<int>>(), (QList<int>{100, 100, 100}));
        QCOMPARE(p.getLastRhythms().size(), 3);
        // 10 Hz lies in the alpha band, so alpha has to dominate.
        QVERIFY(p.getLastRhythms()[0].value("alpha") > 50);
        QCOMPARE(p.getLastSpectrum().size(), 3);
        // the shares of each spectrum as the analysers give them; a list held from an earlier one keeps its own
        const QList<QMap<QString, float>> held = p.getLastRhythms();
        // Copying the list or its maps would only share their data, and a change made in place
        // would then show on both sides. Inserting value by value gives the copy storage of its
        // own.
        const QList<QMap<QString, float>> heldValues = [&held] {
            QList<QMap<QString, float>> copy;
            for (const auto& map : held) {
                QMap<QString, float> own;
                for (auto it = map.cbegin(); it != map.cend(); ++it)
                    own.insert(it.key(), it.value());
                copy << own;
            }
            return copy;
        }();
        for (int step = 0; step < 3; ++step) {
            feedSine(d, clock, 0.2, 100 + 40 * step, offset);
            // Once the window is full, each block of 0.2 s brings a spectrum, so the count runs 2,
            // 3, 4.
            QCOMPARE(spectrum.count(), 2 + step);
            const QList<QMap<QString, float>> now = p.getLastRhythms();
            QCOMPARE(now.size(), 3);
            for (int c = 0; c < 3; ++c)
                QCOMPARE(now[c], p.spectrumAnalyzers()[c]->getLastRhythms());
            QCOMPARE(held, heldValues);
        }
        const MetaIndexResult m = p.meditation();
        QVERIFY(m.valid);
        QCOMPARE(m.time, clock.wallMs());
        QVERIFY(m.result >= 0 && m.result <= 100);
        // The hidden inputs are published along with the visible indices.
        for (const char* name : {"smr1", "a_beta1", "a_theta_f", "attention", "smr"})
            QVERIFY2(p.customResults.contains(name), name);
    }

    // Channels of poor quality feed no index: it keeps its last value, not fresh, and drops to 0 once no
    // value has come for more than a second.
    void poorQualityFeedsNothing()
    {
        StepClock clock;
        ScriptedDevice d("Weak", {"O1", "O2"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        p.setClock(&clock);
        int offset = 0;
        feedSine(d, clock, 4, 100, offset);
        QVERIFY(p.meditation().valid);
        float level = p.meditation().result;
        // the window fills with a weak signal until the quality falls
        int steps = 0;
        // The quality falls gradually as weak samples displace strong ones in the window. level is
        // read before each block, so after the loop it holds the last result made from good
        // channels; 25 steps, or 5 s, bound the wait.
        while (p.signalQuality()[0] >= 81 && steps++ < 25) {
            level = p.meditation().result;
            feedSine(d, clock, 0.2, 2, offset);
        }
        QVERIFY(p.signalQuality()[0] < 81);
        QVERIFY(!p.meditation().valid);
        QCOMPARE(p.meditation().result, level);
        // The time moves on although the value is old, so valid is what tells a fresh result from
        // a kept one.
        QCOMPARE(p.meditation().time, clock.wallMs());
        // The pause counts from the first step without a value, which the loop has already taken.
        // One second later it is exactly 1000 ms, not more than the timeout, and the level stays;
        // the next block makes it 1200 ms and the result falls to 0.
        feedSine(d, clock, 1.0, 2, offset);
        QCOMPARE(p.meditation().result, level);
        feedSine(d, clock, 0.2, 2, offset);
        QCOMPARE(p.meditation().result, 0.0f);
    }

    void recordWithoutChannelsIsLeftAlone()
    {
        StepClock clock;
        ScriptedDevice d("Temporal", {"T3", "T4"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        p.setClock(&clock);
        int offset = 0;
        feedSine(d, clock, 6, 100, offset);
        // A record without channels is not stepped at all: result and time keep their starting
        // values, whereas poor channels still let the time advance. The custom algorithms run
        // regardless.
        QCOMPARE(p.meditation().result, -1.0f);
        QCOMPARE(p.meditation().time, 0);
        QVERIFY(p.customResults.contains("smr1"));
    }

    // The learned levels go to the device file in one write at most every 5 s, and never the -1 of "no value yet".
    void thresholdsAreSaved()
    {
        const QString file = DeviceSettings::filePathFor(m_dir.path(), "Learner");
        {
            DeviceSettings s(file);
            s.setMeditationLowThreshold(2);
            s.setMeditationTopThreshold(12);
            s.setConcentrationLowThreshold(6);
            s.setConcentrationTopThreshold(40);
        }
        StepClock clock;
        // O1 and O2 serve meditation only, so the preset concentration levels 6 and 40 have to
        // come through every write unchanged.
        ScriptedDevice d("Learner", {"O1", "O2"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        p.setClock(&clock);
        DeviceSettings* learned = p.deviceSettings();
        // This counts writes by the processor's own settings object; disk is a second object on
        // the same path, so the comparisons really go through the file.
        QSignalSpy saved(learned, &OTSettings::saved);
        DeviceSettings disk(file);
        // a reload waits for the writes asked for; their saved() comes with the next turn of the event loop
        const auto settle = [&disk] {
            QVERIFY(disk.reload());
            pipetest::deliver();
        };
        int offset = 0;
        feedSine(d, clock, 4.2, 100, offset);
        settle();
        // the first spectrum came before any value: the learned levels stay
        QCOMPARE(disk.getMeditationLowThreshold(), 2.0f);
        QCOMPARE(disk.getMeditationTopThreshold(), 12.0f);
        // a concentration record without channels never has levels to save
        QCOMPARE(disk.getConcentrationLowThreshold(), 6.0f);
        QCOMPARE(saved.count(), 0);

        // That makes 9.2 s of signal. The first spectrum came at 4.0 s, so just over 5 s of
        // spectra have passed, enough for one write.
        feedSine(d, clock, 5, 100, offset);
        settle();
        QCOMPARE(saved.count(), 1);
        QCOMPARE(disk.getMeditationLowThreshold(), learned->getMeditationLowThreshold());
        QCOMPARE(disk.getMeditationTopThreshold(), learned->getMeditationTopThreshold());
        feedSine(d, clock, 4.6, 100, offset);
        settle();
        // 4.6 s is shorter than the pause between writes, so at most one more can have been added.
        QVERIFY(saved.count() <= 2);
        QCOMPARE(disk.getMeditationTopThreshold(), learned->getMeditationTopThreshold());
        QCOMPARE(disk.getConcentrationTopThreshold(), 40.0f);
    }

    // Levels of both indices that moved together reach the file in one write, with every level of the device.
    void thresholdsGoOutInOneWrite()
    {
        const QString file = DeviceSettings::filePathFor(m_dir.path(), "Pair");
        StepClock clock;
        ScriptedDevice d("Pair", {"O1", "O2", "F3", "F4"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        p.setClock(&clock);
        DeviceSettings* learned = p.deviceSettings();
        QSignalSpy saved(learned, &OTSettings::saved);
        int offset = 0;
        // The spectra start at 4.0 s, so 9.2 s takes them just past the 5 s pause and allows a
        // single write.
        feedSine(d, clock, 9.2, 100, offset);
        DeviceSettings disk(file);
        QVERIFY(disk.reload());
        pipetest::deliver();
        // the sine lifts the meditation's top level and lowers the concentration's low one
        QVERIFY(learned->getMeditationTopThreshold() != 10.0f);
        QVERIFY(learned->getConcentrationLowThreshold() != 3.0f);
        // Two levels of different indices have changed, and calling the setters one by one would
        // have saved once for each change.
        QCOMPARE(saved.count(), 1);
        // The two inequalities above give these comparisons their worth: levels left at their
        // defaults would match without any write.
        QCOMPARE(disk.getMeditationLowThreshold(), learned->getMeditationLowThreshold());
        QCOMPARE(disk.getMeditationTopThreshold(), learned->getMeditationTopThreshold());
        QCOMPARE(disk.getConcentrationLowThreshold(), learned->getConcentrationLowThreshold());
        QCOMPARE(disk.getConcentrationTopThreshold(), learned->getConcentrationTopThreshold());
    }

    void nonEegAdvancesSpectraOnly()
    {
        StepClock clock;
        ScriptedDevice d("Belt", {"ECG", "AccX"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        p.setClock(&clock);
        QSignalSpy quality(&p, &DeviceProcessor::newSignalQuality);
        QSignalSpy rhythms(&p, &DeviceProcessor::newRhythmsData);
        QSignalSpy meta(&p, &DeviceProcessor::newMetaIndexReady);
        QSignalSpy spectrum(&p, &DeviceProcessor::newSpectrumData);
        int offset = 0;
        feedSine(d, clock, 4.4, 100, offset);
        // The spectra fall at 4.0, 4.2 and 4.4 s.
        QCOMPARE(spectrum.count(), 3);
        QCOMPARE(quality.count(), 0);
        QCOMPARE(rhythms.count(), 0);
        QCOMPARE(meta.count(), 0);
        QVERIFY(!p.getLastSpectrum()[0].isEmpty());
        QVERIFY(p.customResults.isEmpty());
    }

    // EMG device, constant offset on: every filtered sample is the offset lower than the chain's output.
    void emgConstantOffset()
    {
        // The offset is saved under a device name that other tests use as well; a separate
        // directory keeps it away from them.
        QTemporaryDir devices;
        ProcessingDefaults constant;
        constant.EMG_USE_CONSTANT = true;
        constant.EMG_MIN_FILTER = false;
        ScriptedDevice d("EMG-KORA", {"EMG1"}, 1000);
        DeviceProcessor shifted(&d, devices.path(), constant);
        shifted.deviceSettings()->setConstantValue(5);
        // The twin needs another name: with the same one it would share the settings file, where
        // the offset 5 has just been saved.
        ScriptedDevice twin("EMG-KORA twin", {"EMG1"}, 1000);
        DeviceProcessor plain(&twin, devices.path(), constant);
        QSignalSpy a(&shifted, &DeviceProcessor::dataReady);
        QSignalSpy b(&plain, &DeviceProcessor::dataReady);
        const auto block = sineBlock(1, 500, 1000, 80, 60, 0);
        d.push(block);
        twin.push(block);
        pipetest::deliver();
        const auto x = a.first().first().value<QList<QList<float>>>()[0];
        const auto y = b.first().first().value<QList<QList<float>>>()[0];
        // Single precision rounds the shifted samples, hence a small margin instead of equality.
        for (int i = 0; i < x.size(); ++i)
            QVERIFY(std::fabs(x[i] - (y[i] - 5)) < 1e-4);
    }

    // EMG device, baseline learned from the signal: nothing until 5 s are gathered, then the smallest positive
    // value below 2250 of the last 5 s, over a history cut to 4.5 s each time.
    void emgLearnedBaseline()
    {
        ProcessingDefaults learned = rawEmgWithLed();
        learned.EMG_MIN_FILTER = true;
        learned.EMG_USE_CONSTANT = false;
        ScriptedDevice d("EMG-KORA", {"EMG1"}, 1000);
        DeviceProcessor p(&d, m_dir.path(), learned);
        QVERIFY(p.filterChain(0).isEmpty());
        QSignalSpy data(&p, &DeviceProcessor::dataReady);
        const auto block = [](int index) {
            QList<float> x(500, 10.0f);
            // Of these four values only 0.5 can become the baseline: 0 and -3 are not positive,
            // and 3000 is not below 2250.
            if (index == 0) {
                x[3] = 0.5f;
                x[4] = 0;
                x[5] = -3;
                x[6] = 3000;
            }
            if (index == 4)
                x[0] = 2300;
            return QList<QList<float>>{x};
        };
        // Nine blocks of 500 are 4500 samples, or 4.5 s: too few, so the baseline stays 0 and
        // samples pass unshifted.
        for (int i = 0; i < 9; ++i) {
            d.push(block(i));
            pipetest::deliver();
            QCOMPARE(p.learnedEMGBaseline(), 0.0);
        }
        QCOMPARE(data.last().first().value<QList<QList<float>>>()[0][10], 10.0f);
        // The tenth block completes 5000 samples. The baseline is found before the block goes out,
        // so its 10 already leaves as 9.5. The cut to 4500 then drops the oldest 500 samples, and
        // the 0.5 with them.
        d.push(block(9));
        pipetest::deliver();
        QCOMPARE(p.learnedEMGBaseline(), 0.5);
        QCOMPARE(data.last().first().value<QList<QList<float>>>()[0][10], 9.5f);
        // the first block has left the history
        d.push(block(10));
        pipetest::deliver();
        QCOMPARE(p.learnedEMGBaseline(), 10.0);
    }

    void ledFeedback_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<float>("last");
        QTest::addColumn<QString>("command");
        QTest::newRow("below") << 3.0 << 15.0 << 2.0f << "led=0,0,10,0";
        // Inside the range the third number runs from 10 to 255 and is cut to a whole number: 10 +
        // 245 * (9 - 3) / 12 = 132.5 gives 132, and 14.99 gives 254.
        QTest::newRow("inside") << 3.0 << 15.0 << 9.0f << "led=0,0,132,0";
        QTest::newRow("near top") << 3.0 << 15.0 << 14.99f << "led=0,0,254,0";
        QTest::newRow("above") << 3.0 << 15.0 << 20.0f << "led=0,0,255,0";
        // An empty range has no width to divide by; values outside it get the end values 10 and
        // 255 directly.
        QTest::newRow("empty range below") << 5.0 << 5.0 << 4.0f << "led=0,0,10,0";
        QTest::newRow("empty range above") << 5.0 << 5.0 << 6.0f << "led=0,0,255,0";
        // 9 lies below the minimum 15 and also above the maximum 3; the lower bound decides.
        QTest::newRow("reversed range") << 15.0 << 3.0 << 9.0f << "led=0,0,10,0";
        QTest::newRow("not a number") << 3.0 << 15.0 << float(qQNaN()) << "";
    }

    void ledFeedback()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(float, last);
        QFETCH(QString, command);
        ProcessingDefaults range = rawEmgWithLed();
        range.EMG_MIN = minimum;
        range.EMG_MAX = maximum;
        StepClock clock;
        QTemporaryDir devices;
        ScriptedDevice d("EMG-KORA", {"EMG1"}, 1000);
        DeviceProcessor p(&d, devices.path(), range);
        p.setClock(&clock);
        // The last sample of the block decides. 1 and 2 lie below every minimum in the table and
        // would give 10 if they counted.
        d.push({{1, 2, last}});
        pipetest::deliver();
        QCOMPARE(d.commands, command.isEmpty() ? QStringList() : QStringList{command});
    }

    void ledPace()
    {
        StepClock clock;
        ScriptedDevice d("EMG-KORA", {"EMG1"}, 1000);
        DeviceProcessor p(&d, m_dir.path(), rawEmgWithLed());
        p.setClock(&clock);
        d.push({{9}});
        pipetest::deliver();
        // 150 ms after the first command is too early; 51 more make 201, just past the pause of
        // 200 ms. Blocks in between are skipped and not made up for later.
        clock.advanceMs(150);
        d.push({{9}});
        d.push({{}});
        pipetest::deliver();
        QCOMPARE(d.commands.size(), 1);
        clock.advanceMs(51);
        d.push({{9}});
        pipetest::deliver();
        QCOMPARE(d.commands.size(), 2);
        // setting the system time back holds no pace up
        clock.setNow(clock.now().addSecs(-3600));
        // The pace runs on a time that setNow() does not turn back; measured on the wall time, the
        // next command would wait for an hour.
        clock.advanceMs(201);
        d.push({{9}});
        pipetest::deliver();
        QCOMPARE(d.commands.size(), 3);
        // switched off, it holds from the next block on without a rebuild
        ProcessingDefaults off = p.defaults();
        off.EMG_LED_FEEDBACK = false;
        p.setDefaults(off);
        clock.advanceMs(1000);
        d.push({{9}});
        pipetest::deliver();
        QCOMPARE(d.commands.size(), 3);
    }

    // Heart rate at 250 Hz: nothing until the buffer holds more than 10 s, then one result per second.
    void heartRate()
    {
        GeneratorVirtualDevice::resetSharedState();
        // The stepped timer is installed through a static call and outlives this function unless
        // removed, so it goes in before the generator starts and is taken out below.
        SteppedDeviceTimer::install(true);
        SteppedDeviceTimer::setNow(kStart);
        GeneratorVirtualDevice g;
        g.setSettings(250, 10, 0, 1000, {"ECG"}, GeneratorVirtualDevice::ECG, 2, 0, 0);
        g.setECG(72, 1.0);
        DeviceProcessor p(&g, m_dir.path());
        QSignalSpy rate(&p, &DeviceProcessor::heartRateUpdated);
        QVERIFY(g.start(0));
        for (int t = 0; t < 10000; t += 50) {
            SteppedDeviceTimer::advance(50);
            pipetest::deliver();
        }
        // 200 steps of 50 ms are exactly 10 s, and more than 10 s is needed, so lastBPM() still
        // gives its starting -1.
        QCOMPARE(rate.count(), 0);
        QCOMPARE(p.lastBPM(), -1.0);
        for (int t = 0; t < 5000; t += 50) {
            SteppedDeviceTimer::advance(50);
            pipetest::deliver();
        }
        g.stop();
        // Removed before the checks, because a failing QVERIFY leaves the function at once and the
        // stepped timer would stay installed for the next test.
        SteppedDeviceTimer::install(false);
        // Five more seconds give about five results; one either way allows for where the seconds
        // fall.
        QVERIFY2(rate.count() >= 4 && rate.count() <= 6, qPrintable(QString::number(rate.count())));
        QVERIFY2(std::fabs(p.lastBPM() - 72) < 4, qPrintable(QString::number(p.lastBPM())));
        QCOMPARE(double(rate.last().first().toFloat()), p.lastBPM());
    }

    void motionPassesThrough()
    {
        ScriptedDevice d("Belt", {"ECG"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        QSignalSpy acc(&p, &DeviceProcessor::accDataReady);
        const QList<QList<float>> block{{1, 2}, {3, 4}, {5, 6}};
        // Three rows on a device with one channel: the channel count that sample blocks must match
        // does not apply to motion data.
        d.pushMotion(block);
        pipetest::deliver();
        QCOMPARE(acc.count(), 1);
        QCOMPARE(acc.first().first().value<QList<QList<float>>>(), block);
    }
};

// Delivery needs an event loop, which the QCoreApplication made by this macro provides without a
// GUI.
QTEST_GUILESS_MAIN(TestPipeline)
#include "tst_pipeline.moc"
