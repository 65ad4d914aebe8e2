/*
 * Checks how a DeviceProcessor sets itself up from a device's channel names, channel count and
 * sampling rate together with the ProcessingDefaults it is given. A test scripts a device, builds
 * a processor on it and compares the resulting filter chains, turned into short texts by
 * describe(), along with the spectrum analyzers and the EEG, ECG and EMG flags. Changes reported
 * by the device and pushed blocks are queued, so a test calls pipetest::deliver() before it looks
 * at their effect. The last tests cover teardown: finishing, deleting the processor, and a device
 * that is deleted before its processor.
 */
#include "pipeline/deviceprocessor.h"
#include "pipeline/devicesettings.h"
#include "pipelinetestutil.h"

#include "dsp/cfirfilter.h"
#include "dsp/notchfilter2.h"
#include "dsp/savitzkygolayfilter.h"
#include "dsp/spectrumanalyzer.h"
#include "ecg/ecgprocessor.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using pipetest::ScriptedDevice;

namespace {

// A chain as text: "HP 2", "LP 40", "N 50", "ENV 100".
QStringList describe(const QList<AbstractFilter*>& chain, float fs)
{
    // The texts follow the order of the chain, so a comparison checks the sequence of the filters
    // as well as their settings.
    QStringList out;
    // qobject_cast gives null for another class, so the tests fall through from one filter type to
    // the next.
    for (AbstractFilter* f : chain) {
        // A high-pass keeps its frequency mirrored at half the sampling rate, which is why
        // describe() needs fs: at 250 Hz a stored 123 reads as 125 - 123 = "HP 2". With the wrong
        // fs the high-pass texts would be wrong while the low-pass ones still matched.
        if (auto* c = qobject_cast<CFIRFilter*>(f)) {
            if (!c->isActive())
                out << "off";
            else if (c->filterType == AbstractFilter::HighPass)
                out << "HP " + QString::number(double(fs / 2 - c->frequency), 'g', 4);
            else
                out << "LP " + QString::number(double(c->frequency), 'g', 4);
        } else if (auto* n = qobject_cast<NotchFilter2*>(f)) {
            out << "N " + QString::number(n->f0, 'g', 4);
        } else if (auto* s = qobject_cast<SavitzkyGolayFilter*>(f)) {
            // The window length is in samples, not milliseconds; the two are equal at the 1000 Hz
            // of emgChannels().
            out << QString(s->absolute ? "ENV " : "MEAN ") + QString::number(s->windowLength);
        } else {
            // A filter of an unknown type still takes a place in the list, so that it breaks a
            // comparison instead of going unnoticed.
            out << "?";
        }
    }
    return out;
}

} // namespace

// The tests share one temporary folder, and the settings path is made of that folder and the
// device name, so each test names its device differently. On the stack the device is declared
// before its processor and therefore outlives it.
class TestChannelConfig : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void classification_data()
    {
        QTest::addColumn<QString>("name");
        // The enum travels as an int, which QFETCH and QCOMPARE handle without registering a type.
        QTest::addColumn<int>("kind");
        QTest::newRow("ECG") << "ECG" << int(DeviceProcessor::ECGChannel);
        QTest::newRow("ecg1") << "ecg1" << int(DeviceProcessor::ECGChannel);
        QTest::newRow("R") << "R" << int(DeviceProcessor::ECGChannel);
        // Case matters for some names and not for others: "ecg1" is still ECG, but "r", "ppg" and
        // "resp" fall back to EEG, the kind of a name that matches nothing else.
        QTest::newRow("r") << "r" << int(DeviceProcessor::EEGChannel);
        QTest::newRow("emg2") << "emg2" << int(DeviceProcessor::EMGChannel);
        QTest::newRow("eEMG1") << "eEMG1" << int(DeviceProcessor::EEMGChannel);
        QTest::newRow("PPG") << "PPG" << int(DeviceProcessor::PPGChannel);
        QTest::newRow("ppg") << "ppg" << int(DeviceProcessor::EEGChannel);
        QTest::newRow("GSR") << "GSR" << int(DeviceProcessor::GSRChannel);
        QTest::newRow("Resp") << "Resp" << int(DeviceProcessor::RespChannel);
        QTest::newRow("resp") << "resp" << int(DeviceProcessor::EEGChannel);
        QTest::newRow("AccX") << "AccX" << int(DeviceProcessor::MotionChannel);
        QTest::newRow("gZ") << "gZ" << int(DeviceProcessor::MotionChannel);
        QTest::newRow("A1") << "A1" << int(DeviceProcessor::AuxChannel);
        QTest::newRow("EP") << "EP" << int(DeviceProcessor::ServiceChannel);
        QTest::newRow("VI") << "VI" << int(DeviceProcessor::ServiceChannel);
        QTest::newRow("Fp1") << "Fp1" << int(DeviceProcessor::EEGChannel);
        // Ends in the letters of the motion channel "gZ", case aside, and must still count as ECG.
        QTest::newRow("ECGZ") << "ECGZ" << int(DeviceProcessor::ECGChannel);
    }

    void classification()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(DeviceProcessor::channelKind(name)), kind);
    }

    void eegHeadsetWithDefaults()
    {
        ScriptedDevice d("Ardena-1", {"Fp1", "Fp2", "O1", "O2"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        QVERIFY(p.isEEG());
        QVERIFY(!p.isEMG() && !p.isECG());
        for (int c = 0; c < 4; ++c)
            QCOMPARE(describe(p.filterChain(c), 250), (QStringList{"HP 2", "HP 2", "LP 40", "N 50"}));
        // One analyzer per channel; 4 s at 250 Hz make the 1000 samples checked below.
        QCOMPARE(p.spectrumAnalyzers().size(), 4);
        for (SpectrumAnalyzer* a : p.spectrumAnalyzers()) {
            QCOMPARE(a->getDataFrequency(), 250.0f);
            QCOMPARE(a->getWindowSize(), 4.0f);
            QCOMPARE(a->getWindowStep(), 0.2f);
            QCOMPARE(a->getSmoothingWindowPercent(), 20.0f);
            QCOMPARE(a->getWindowSamples(), 1000);
        }
        QCOMPARE(p.spectrumAnalyzers()[2]->channelName(), QString("O1"));
        QCOMPARE(p.signalQuality(), (QList<int>{0, 0, 0, 0}));
        QCOMPARE(p.getSpectrumWindowSeconds(), 4.0);
        QCOMPARE(p.getSpectrumHanningPercent(), 20.0);
        // The step is the rate over 1024, the next power of two above the 1000 samples: about
        // 0.2441 Hz. The tolerance is tight enough to tell it from 250 / 1000 = 0.25.
        QVERIFY(qAbs(p.getSpectrumStepHz() - 250.0 / 1024) < 1e-3);
        QVERIFY(p.deviceSettings());
        QCOMPARE(p.deviceSettings()->getFilepath(), m_dir.path() + "/Ardena-1.xml");
    }

    // The sequence holds the multiples of 50 Hz below half the rate: 50 and 100 under 125 Hz, 50
    // to 200 under 250 Hz. The multiple that falls on half the rate itself, 250 at 500 Hz, is left
    // out.
    void notchSequence_data()
    {
        QTest::addColumn<float>("fs");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("250 Hz") << 250.0f << QStringList{"HP 2", "HP 2", "LP 40", "N 50", "N 100"};
        QTest::newRow("500 Hz") << 500.0f << QStringList{"HP 2", "HP 2", "LP 40", "N 50", "N 100", "N 150", "N 200"};
    }

    void notchSequence()
    {
        QFETCH(float, fs);
        QFETCH(QStringList, chain);
        ProcessingDefaults defaults;
        defaults.DefaultEEGBSFSequence = true;
        ScriptedDevice d("Seq", {"O1"}, fs);
        DeviceProcessor p(&d, m_dir.path(), defaults);
        QCOMPARE(describe(p.filterChain(0), fs), chain);
    }

    void zeroLeavesFilterOut()
    {
        ProcessingDefaults defaults;
        defaults.DefaultEEGHPF = 0;
        ScriptedDevice d("Z", {"O1"}, 250);
        {
            // The inner block ends this processor before the next one is built on the same device.
            DeviceProcessor p(&d, m_dir.path(), defaults);
            QCOMPARE(describe(p.filterChain(0), 250), (QStringList{"LP 40", "N 50"}));
        }
        defaults.DefaultEEGHPF = 1;
        defaults.DefaultEEGLPF = 0;
        defaults.DefaultEEGBSF = 0;
        DeviceProcessor p(&d, m_dir.path(), defaults);
        // The high-pass stands in the chain twice, so a zero frequency removes two entries and a
        // nonzero one brings both back.
        QCOMPARE(describe(p.filterChain(0), 250), (QStringList{"HP 1", "HP 1"}));
    }

    // A processor builds with the defaults it is given; new ones take effect at the next configuration, and
    // another processor keeps its own.
    void givenDefaultsReachTheProcessor()
    {
        ProcessingDefaults defaults;
        defaults.DefaultEEGLPF = 30;
        defaults.DefaultSpectrumWindow = 2;
        ScriptedDevice d("S", {"O1"}, 250);
        DeviceProcessor p(&d, m_dir.path(), defaults);
        // On the same device as p, to show that setDefaults() and updateDevice() on one processor
        // leave the other alone.
        DeviceProcessor other(&d, m_dir.path());
        QCOMPARE(describe(p.filterChain(0), 250), (QStringList{"HP 2", "HP 2", "LP 30", "N 50"}));
        QCOMPARE(p.getSpectrumWindowSeconds(), 2.0);

        defaults.DefaultEEGHPF = 1;
        defaults.DefaultSpectrumWindow = 8;
        // Stores the values without rebuilding: the window stays at 2 s until updateDevice() runs.
        p.setDefaults(defaults);
        QCOMPARE(p.defaults(), defaults);
        QCOMPARE(p.getSpectrumWindowSeconds(), 2.0);
        p.updateDevice();
        QCOMPARE(describe(p.filterChain(0), 250), (QStringList{"HP 1", "HP 1", "LP 30", "N 50"}));
        QCOMPARE(p.getSpectrumWindowSeconds(), 8.0);
        QCOMPARE(describe(other.filterChain(0), 250), (QStringList{"HP 2", "HP 2", "LP 40", "N 50"}));
        QCOMPARE(other.getSpectrumWindowSeconds(), 4.0);
    }

    void everyKindGetsItsChain()
    {
        ScriptedDevice d("Belt", {"ECG", "PPG", "GSR", "Resp", "A1", "EP", "AccX", "AccY", "AccZ"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        // ECG: 0.1 Hz high-pass, no low-pass.
        QCOMPARE(describe(p.filterChain(0), 250), (QStringList{"HP 0.1", "HP 0.1", "N 50"}));
        // PPG, GSR and Resp share one chain.
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(describe(p.filterChain(c), 250), (QStringList{"HP 0.05", "HP 0.05", "LP 15", "N 50"}));
        QCOMPARE(describe(p.filterChain(4), 250), (QStringList{"HP 0.1", "HP 0.1", "LP 40", "N 50"}));
        // Service and motion channels, EP and the three Acc axes, pass unfiltered, yet they are
        // counted among the nine analyzers below.
        for (int c = 5; c <= 8; ++c)
            QVERIFY(p.filterChain(c).isEmpty());
        QVERIFY(!p.isEEG());
        QVERIFY(p.isECG());
        QCOMPARE(p.ecgChannel(), 0);
        QVERIFY(p.ecgProcessor());
        // -1 stands for no heart rate yet, as no data has arrived.
        QCOMPARE(p.lastBPM(), -1.0);
        // a device that is not EEG has no rhythm bands and no indices
        QCOMPARE(p.spectrumAnalyzers().size(), 9);
        QVERIFY(p.getCustomAlgoritms().isEmpty());
    }

    void lastEcgChannelCounts()
    {
        ScriptedDevice d("Two", {"ECG1", "R"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        // "ECG1" and "R" are both ECG channels; the later index wins.
        QCOMPARE(p.ecgChannel(), 1);
    }

    void emgChannels()
    {
        ScriptedDevice d("EMG-KORA 1", {"EMG1", "eEMG1"}, 1000);
        DeviceProcessor p(&d, m_dir.path());
        // EMG1 ends in an envelope over 100 samples and has no notch by default, while eEMG1 is
        // left without filters.
        QCOMPARE(describe(p.filterChain(0), 1000), (QStringList{"HP 2", "HP 2", "ENV 100"}));
        QVERIFY(p.filterChain(1).isEmpty());
        QVERIFY(p.isEMG());
        QVERIFY(!p.isEEG());

        ProcessingDefaults defaults;
        // Raw EMG drops the envelope; the notch comes from its own default, set on the next line.
        defaults.DefaultEMGRaw = true;
        defaults.DefaultEMGBSF = 50;
        DeviceProcessor q(&d, m_dir.path(), defaults);
        QCOMPARE(describe(q.filterChain(0), 1000), (QStringList{"HP 2", "HP 2", "N 50"}));
        defaults.DefaultEEGBSFSequence = true;
        DeviceProcessor r(&d, m_dir.path(), defaults);
        // The EEG sequence flag works on EMG too: two high-pass entries and the notches 50 to 450
        // Hz, nine of them below 500 Hz.
        QCOMPARE(describe(r.filterChain(0), 1000).size(), 2 + 9);
    }

    void onlyPhysiologyCountsAsEeg()
    {
        ScriptedDevice d("Phys", {"PPG", "GSR", "Resp"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        // None of the three names is of the EEG kind, yet the device counts as EEG and gets
        // rhythms and indices, unlike the belt with an ECG channel above.
        QVERIFY(p.isEEG());
        QVERIFY(!p.getCustomAlgoritms().isEmpty());
        // 1000 samples at 250 Hz fill the 4 s window once, enough for a first set of rhythms.
        d.push(pipetest::constantBlock(3, 1000, 1));
        pipetest::deliver();
        QCOMPARE(p.getLastRhythms().size(), 3);
        QCOMPARE(p.getLastRhythms()[0].keys(), (QList<QString>{"alpha", "beta", "delta", "gamma", "sum", "theta"}));
    }

    void namesAndCountDisagree()
    {
        ScriptedDevice d("Broken", {"O1", "O2"}, 250);
        // Three channels against two names: the processor builds no chains or analyzers and drops
        // the blocks, and asking for a chain gives an empty one.
        d.setChannelCount(3);
        DeviceProcessor p(&d, m_dir.path());
        QSignalSpy data(&p, &DeviceProcessor::dataReady);
        QVERIFY(p.filterChain(0).isEmpty());
        QVERIFY(p.spectrumAnalyzers().isEmpty());
        d.push(pipetest::constantBlock(3, 10, 1));
        pipetest::deliver();
        QCOMPARE(data.count(), 0);
    }

    void nullDeviceIsInert()
    {
        DeviceProcessor p(nullptr, m_dir.path());
        QVERIFY(!p.deviceSettings());
        QVERIFY(p.grabFilteredData().isEmpty());
        // The start is refused before a file is created, as the next check shows.
        QVERIFY(!p.startRecord(m_dir.filePath("x.edf")));
        QVERIFY(!QFile::exists(m_dir.filePath("x.edf")));
        p.updateDevice();
        p.finish();
        QCOMPARE(p.meditation().result, -1.0f);
    }

    // A configuration runs again, queued, when the device reports new channels.
    void channelChangeReconfigures()
    {
        ScriptedDevice d("Morph", {"O1", "O2"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        QSignalSpy updated(&p, &DeviceProcessor::deviceUpdated);
        QSignalSpy math(&p, &DeviceProcessor::deviceMathUpdated);
        // Changes the device silently; the processor learns of it from the signal emitted next.
        d.setChannels({"ECG"}, 500);
        emit d.channelsChanged();
        // Still zero because the configuration is queued; deliver() runs it.
        QCOMPARE(updated.count(), 0);
        pipetest::deliver();
        QCOMPARE(updated.count(), 1);
        QCOMPARE(math.count(), 1);
        QCOMPARE(p.getSamplingRateHz(), 500.0);
        QCOMPARE(p.channelNames(), QList<QString>{"ECG"});
        QCOMPARE(describe(p.filterChain(0), 500), (QStringList{"HP 0.1", "HP 0.1", "N 50"}));
        QVERIFY(p.isECG());

        // an ECG channel gone leaves no heart rate on the channel now in its place
        d.setChannels({"O1", "O2"}, 250);
        emit d.channelsChanged();
        pipetest::deliver();
        QCOMPARE(p.ecgChannel(), -1);
        QVERIFY(p.isEEG());
    }

    void userData()
    {
        ScriptedDevice d("U", {"O1"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        QSignalSpy spy(&p, &DeviceProcessor::userDataChanged);
        p.setUserName("Ivanov I.");
        p.setUserCode("guid");
        p.setUserCode("guid");
        // Three calls, three signals: setting the same code again is announced as well.
        QCOMPARE(spy.count(), 3);
        QCOMPARE(p.userName(), QString("Ivanov I."));
    }

    // Going away: the device's data no longer arrives and aboutToBeDestroyed() is said once.
    void finishAndDestroy()
    {
        ScriptedDevice d("F", {"O1"}, 250);
        // On the heap, so that the test chooses the moment of destruction and can count the signal
        // afterwards.
        auto* p = new DeviceProcessor(&d, m_dir.path());
        QSignalSpy data(p, &DeviceProcessor::dataReady);
        p->finish();
        d.push(pipetest::constantBlock(1, 10, 1));
        pipetest::deliver();
        QCOMPARE(data.count(), 0);
        // Created after finish(), so the one signal counted comes from the delete.
        QSignalSpy gone(p, &DeviceProcessor::aboutToBeDestroyed);
        delete p;
        QCOMPARE(gone.count(), 1);
    }

    void deviceGoesFirst()
    {
        auto* d = new ScriptedDevice("Gone", {"O1"}, 250);
        DeviceProcessor p(d, m_dir.path());
        // The test does not create the folder "gone" itself; the start has to succeed all the
        // same.
        QVERIFY(p.startRecord(m_dir.filePath("gone/Gone.edf")));
        delete d;
        QVERIFY(!p.device());
        // Stopping has to work with the device already deleted and device() null.
        p.stopRecord();
        QVERIFY(!p.isRecording());
    }
};

// Runs under a QCoreApplication without a GUI; deliver() needs that application for its posted
// events.
QTEST_GUILESS_MAIN(TestChannelConfig)
#include "tst_channelconfig.moc"
