// Twenty seconds of a headset and of an EMG sensor with motion, recorded through their processors and
// checked from outside: the struct reader of the record tests for the files, scipy for the filtering.

#include "pipeline/deviceprocessor.h"
#include "pipelinetestutil.h"

#include "core/clock.h"
#include "devices/devicetimer.h"
#include "devices/generatorvirtualdevice.h"
#include "skips.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

using pipetest::ScriptedDevice;

namespace {

// Widening float to double is exact, so the script gets the very sample values the devices sent
// and adds no rounding of its own to the errors it reports.
QJsonArray toJson(const QList<QList<float>>& channels)
{
    QJsonArray out;
    for (const QList<float>& c : channels) {
        QJsonArray a;
        for (float v : c)
            a.append(double(v));
        out.append(a);
    }
    return out;
}

// The first block fixes the number of channels; later blocks are appended channel by channel and
// must not have more channels than that, or the index would run past the end.
void append(QList<QList<float>>& all, const QList<QList<float>>& block)
{
    if (all.isEmpty())
        all.resize(block.size());
    for (int c = 0; c < block.size(); ++c)
        all[c] += block[c];
}

// A missing key reads as an empty array and so gives an empty list; comparing that with a
// non-empty expected list then fails as an ordinary mismatch.
QStringList strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& x : v.toArray())
        out << x.toString();
    return out;
}

QList<double> numbers(const QJsonValue& v)
{
    QList<double> out;
    for (const QJsonValue& x : v.toArray())
        out << x.toDouble();
    return out;
}

} // namespace

class TestRecordOutside : public QObject
{
    Q_OBJECT

private slots:
    void twentySeconds()
    {
        if (!QFile::exists(QStringLiteral(SIGMORA_PYTHON)))
            SIGMORA_SKIP_MISSING("python3 with numpy and scipy is not installed");
        QTemporaryDir dir;
        const QString experiment = dir.filePath("2024.05.01-10.00.00");
        constexpr qint64 start = 1714550400000;
        GeneratorVirtualDevice::resetSharedState();
        // From here until the recordings have stopped, time moves by the advance(50) calls below;
        // both processors are given the same shared clock, so their records run on one time line.
        SteppedDeviceTimer::install(true);
        SteppedDeviceTimer::setNow(start);

        GeneratorVirtualDevice headset;
        headset.setSettings(250, 10, 0, 50, {"Fp1", "Fp2", "O1", "O2"}, GeneratorVirtualDevice::Sine, 2, 0, 0);
        QList<QList<float>> eegInput;
        // Collects the blocks the headset emits, so the reference filtering starts from the
        // device's real output and not from a second calculation of the sine.
        connect(&headset, &AbstractDevice::dataReady, this,
                [&](QList<QList<float>> block) { append(eegInput, block); });
        DeviceProcessor eeg(&headset, dir.filePath("devices"));
        eeg.setClock(SteppedDeviceTimer::sharedClock());

        // a sensor at 1000 Hz: bursts of a 60 Hz tone, and a slow swing on three motion axes at 100 Hz
        // its baseline the device's constant value (0), as the reference takes it
        ScriptedDevice sensor("EMG-KORA 7", {"EMG1"}, 1000);
        sensor.accelerometer = true;
        ProcessingDefaults constantBaseline;
        constantBaseline.EMG_USE_CONSTANT = true;
        constantBaseline.EMG_MIN_FILTER = false;
        DeviceProcessor emg(&sensor, dir.filePath("devices"), constantBaseline);
        emg.setClock(SteppedDeviceTimer::sharedClock());
        QList<QList<float>> emgInput, motionInput;

        const QString eegPath = DeviceProcessor::recordFilePath(experiment, headset.name());
        const QString emgPath = DeviceProcessor::recordFilePath(experiment, sensor.name());
        // Both recordings start before the headset does and before the first sensor block is
        // pushed. The checks below compare all 5000 and all 20000 samples, so a late start would
        // fail them.
        QVERIFY2(eeg.startRecord(eegPath), qPrintable(eeg.lastRecordError()));
        QVERIFY2(emg.startRecord(emgPath), qPrintable(emg.lastRecordError()));
        QVERIFY(headset.start(0));

        // Both counters run on across ticks, which keeps the phase of the tones unbroken from one
        // block to the next.
        int sample = 0, motion = 0;
        // the generator's first tick only starts its clock: one more tick gives it the whole 20 s
        for (int tick = 1; tick <= 401; ++tick) {
            // 400 ticks of 50 ms make the 20 s; each brings 50 sensor samples at 1000 Hz and 5
            // motion samples at 100 Hz.
            SteppedDeviceTimer::advance(50);
            // The extra tick is for the headset alone. Another sensor block would make 20050
            // samples, 50 more than the 20 one-second records expected below.
            if (tick == 401) {
                pipetest::deliver();
                break;
            }
            QList<QList<float>> block(1);
            for (int i = 0; i < 50; ++i, ++sample) {
                const double t = sample / 1000.0;
                // Loud for the first second of every two and quiet for the next: t = 0.5 gives
                // 120, t = 1.5 gives 8, and t = 2.0 wraps to 0 and gives 120 again.
                const double burst = std::fmod(t, 2.0) < 1.0 ? 120.0 : 8.0;
                // The small second term advances 2.3 radians per sample, about 366 Hz at this
                // rate. It roughens the tone but is the same on every run, which random noise
                // would not be.
                block[0] << float(burst * std::sin(2 * std::numbers::pi * 60 * t) + 3 * std::sin(sample * 2.3));
            }
            append(emgInput, block);
            sensor.push(block);
            QList<QList<float>> axes(3);
            for (int i = 0; i < 5; ++i, ++motion) {
                const double t = motion / 100.0;
                // The three axes differ in kind: a swing of 1000 with a period of 2 s, a staircase
                // of seven values from -250.5 to -244.5, and a constant with a fraction.
                axes[0] << float(1000 * std::sin(2 * std::numbers::pi * 0.5 * t));
                axes[1] << float(-250.5 + motion % 7);
                axes[2] << float(981.25);
            }
            append(motionInput, axes);
            sensor.pushMotion(axes);
            pipetest::deliver();
            // These ticks fall at 5, 10 and 15 s. The last text has a letter outside ASCII, so it
            // must survive being written to and read from both the EDF and the BDF files.
            if (tick == 100 || tick == 200 || tick == 300) {
                const QString text = tick == 100 ? "eyes open" : tick == 200 ? "eyes closed" : "Ж-stimulus";
                eeg.addAnnotation(text);
                emg.addAnnotation(text);
            }
        }
        headset.stop();
        eeg.stopRecord();
        emg.stopRecord();
        SteppedDeviceTimer::install(false);
        // 20 s at 250 Hz. One tick is 12.5 samples, so the total also shows that the halves are
        // carried over between ticks and not dropped.
        QCOMPARE(eegInput[0].size(), 5000);

        QJsonObject want;
        want["eeg"] = QJsonObject{{"fs", 250}, {"input", toJson(eegInput)}, {"edf", eegPath},
                                  {"ard", experiment + "/GeneratorDevice.ard"},
                                  {"labels", QJsonArray{"Fp1", "Fp2", "O1", "O2"}}};
        const QString base = experiment + "/EMG-KORA 7";
        want["emg"] = QJsonObject{{"fs", 1000},         {"input", toJson(emgInput)}, {"constant", 0},
                                  {"edf", base + ".edf"}, {"bdf", base + ".bdf"},     {"acc", base + "-acc.bdf"},
                                  {"acc_input", toJson(motionInput)}};
        QFile wantFile(dir.filePath("want.json"));
        QVERIFY(wantFile.open(QIODevice::WriteOnly));
        wantFile.write(QJsonDocument(want).toJson(QJsonDocument::Compact));
        wantFile.close();
        QVERIFY(QFile::exists(experiment + "/GeneratorDevice.ard"));

        QString error;
        const QJsonObject r = pipetest::runScript("record_check.py", {wantFile.fileName()}, &error);
        // An empty result is taken as a failure of the script, and its error text becomes the
        // message.
        QVERIFY2(!r.isEmpty(), qPrintable(error));

        const QStringList annotations{"eyes open", "eyes closed", "Ж-stimulus"};
        const QJsonObject e = r["eeg"].toObject();
        QCOMPARE(strings(e["labels"]), (QStringList{"Fp1", "Fp2", "O1", "O2"}));
        QCOMPARE(strings(e["annotation_labels"]), (QStringList{"EDF Annotations", "EDF Annotations"}));
        // Four entries for four signals: the two annotation channels are listed separately and are
        // not counted here.
        QCOMPARE(numbers(e["samples_per_record"]), (QList<double>{250, 250, 250, 250}));
        QCOMPARE(e["records"].toInt(), 20);
        QCOMPARE(e["remainder"].toInt(), 0);
        QCOMPARE(e["duration_field"].toString(), QString("1"));
        QCOMPARE(e["reserved"].toString(), QString("EDF+C"));
        QCOMPARE(strings(e["annotations"]), annotations);
        QCOMPARE(e["physical"].toArray()[0].toArray(), (QJsonArray{-2000, 2000}));
        // With the physical range above, one digital step is 4000 / 65535, about 0.061; errors are
        // judged against steps of this size.
        QCOMPARE(e["digital"].toArray()[0].toArray(), (QJsonArray{-32768, 32767}));
        // the filtered file is scipy's filtering of the input within one quantisation step
        for (int k = 0; k < 4; ++k) {
            const double step = e["step"].toArray()[k].toDouble();
            const double err = e["max_error"].toArray()[k].toDouble();
            QVERIFY2(err <= step + 1e-4, qPrintable(QString("EEG %1: %2 (step %3)").arg(k).arg(err).arg(step)));
            // Without the count, a file cut short could pass on the small error of the samples it
            // does have.
            QCOMPARE(e["compared"].toArray()[k].toInt(), 5000);
        }

        const QJsonObject a = r["ard"].toObject();
        // The order of the columns matters: the time, six columns for each of the four electrodes,
        // then 13 for the whole device, 38 in all.
        QStringList expectedHeader{"timestamp"};
        for (const QString c : {"Fp1", "Fp2", "O1", "O2"})
            for (const QString w : {"alpha_", "beta_", "gamma_", "delta_", "theta_", "spectrum_power_"})
                expectedHeader << w + c;
        expectedHeader << "meditation" << "meditation_thr_min" << "meditation_thr_max" << "concentration"
                       << "concentration_thr_min" << "concentration_thr_max" << "spectrum_power" << "attention"
                       << "smr" << "Q_Fp1" << "Q_Fp2" << "Q_O1" << "Q_O2";
        QCOMPARE(strings(a["header"]), expectedHeader);
        // one row per spectrum step: the first full 4 s window, then every 0.2 s
        QCOMPARE(a["rows"].toInt(), 81);
        // A single entry for 81 rows means that they all have the same length, that of the header.
        QCOMPARE(numbers(a["row_lengths"]), QList<double>{double(expectedHeader.size())});
        QVERIFY(a["timestamps_increase"].toBool());
        for (double q : numbers(a["quality"]))
            QVERIFY(q >= 0 && q <= 100);
        // a 10 Hz sine lies in the alpha band
        for (double alpha : numbers(a["alpha_first"]))
            QVERIFY2(alpha > 50, qPrintable(QString::number(alpha)));

        const QJsonObject raw = r["emg_raw"].toObject();
        QCOMPARE(strings(raw["labels"]), QStringList{"EMG1"});
        QCOMPARE(strings(raw["annotation_labels"]), (QStringList{"BDF Annotations", "BDF Annotations"}));
        QVERIFY(raw["bdf"].toBool());
        QCOMPARE(raw["records"].toInt(), 20);
        QCOMPARE(raw["reserved"].toString(), QString("BDF+C"));
        QCOMPARE(strings(raw["annotations"]), annotations);
        // the raw file is the input within one quantisation step
        QVERIFY2(raw["max_error"].toArray()[0].toDouble() <= raw["step"].toArray()[0].toDouble(),
                 qPrintable(QString::number(raw["max_error"].toArray()[0].toDouble())));
        QCOMPARE(raw["compared"].toArray()[0].toInt(), 20000);

        const QJsonObject filtered = r["emg_filtered"].toObject();
        QCOMPARE(filtered["records"].toInt(), 20);
        QCOMPARE(numbers(filtered["samples_per_record"]), QList<double>{1000});
        // The raw file is held to the bare step because its samples are stored unprocessed; the
        // envelope is computed twice, here and in the script, and gets 1e-3 on top.
        const double envelopeError = filtered["max_error"].toArray()[0].toDouble();
        QVERIFY2(envelopeError <= filtered["step"].toArray()[0].toDouble() + 1e-3,
                 qPrintable(QString::number(envelopeError)));

        const QJsonObject acc = r["emg_motion"].toObject();
        QCOMPARE(strings(acc["labels"]), (QStringList{"X", "Y", "Z"}));
        QCOMPARE(strings(acc["units"]), (QStringList{"mg", "mg", "mg"}));
        // 2000 motion samples over 20 records, so the motion file keeps its own rate of 100 Hz
        // beside the 1000 Hz of the signal files.
        QCOMPARE(numbers(acc["samples_per_record"]), (QList<double>{100, 100, 100}));
        QCOMPARE(acc["records"].toInt(), 20);
        QCOMPARE(strings(acc["annotations"]), annotations);
        for (int k = 0; k < 3; ++k)
            QVERIFY2(acc["max_error"].toArray()[k].toDouble() <= acc["step"].toArray()[k].toDouble(),
                     qPrintable(QString::number(acc["max_error"].toArray()[k].toDouble())));
    }
};

QTEST_GUILESS_MAIN(TestRecordOutside)
#include "tst_recordoutside.moc"
