/*
 * Checks how a DeviceProcessor sets up its indices for a device: two MetaIndex records, reported
 * by meditation() and concentration(), and a list of custom algorithms. Construction matches the
 * device's channel names to the records, takes the starting thresholds from the device's settings
 * file and, for EEG, builds five built-in algorithms; setCustomAlgs() adds those parsed from user
 * text. No samples are pushed here, so the results seen are starting values. The tests share one
 * directory with a settings file per device name, so the test that presets levels uses a name of
 * its own.
 */
#include "pipeline/deviceprocessor.h"
#include "pipeline/devicesettings.h"
#include "pipeline/metaindex.h"
#include "pipelinetestutil.h"

#include "dsp/custombcialgorithm.h"
#include "dsp/custommathalgorithm.h"
#include "dsp/customrhythmalgorithm.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using pipetest::ScriptedDevice;

namespace {

// Keeps list order and repeated names, since the tests compare both.
QStringList names(const QList<CustomBCIAlgorithm*>& list)
{
    QStringList out;
    for (CustomBCIAlgorithm* a : list)
        out << a->name();
    return out;
}

// One JSON object per line. The first two become algorithms; the third has its low frequency 12
// above its high 8 and the fourth an unknown type, and both are left out.
const char* kUserIndices = R"({"type":"Rhythm","name":"alpha_o","color":"#123456","frequencyLow":8,"frequencyHigh":12,"channels":"O1,O2"}
{"type":"Math","name":"attention","color":"#abcdef","func":"smr*2"}
{"type":"Rhythm","name":"broken","color":"#000","frequencyLow":12,"frequencyHigh":8,"channels":"O1"}
{"type":"Other","name":"skipped"}
)";

} // namespace

class TestIndices : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void recordsAndBuiltIns()
    {
        ScriptedDevice d("Head", {"O1", "O2", "Fp1", "Fp2", "F3", "F4"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        QVERIFY(p.metaIndex(0) && p.metaIndex(1));
        QCOMPARE(p.metaIndex(0)->getName(), QString("meditation"));
        // Channels are kept as positions in the device's list: O1 and O2 are 0 and 1, while the Fp
        // and F channels at 2 to 5 go to the second record.
        QCOMPARE(p.metaIndex(0)->channels, (QList<int>{0, 1}));
        QCOMPARE(p.metaIndex(1)->channels, (QList<int>{2, 3, 4, 5}));
        QCOMPARE(p.metaIndex(0)->noValueTimeout, 1000);
        QCOMPARE(p.metaIndex(0)->getHistorySize(), 2000);
        // The first three are inputs of the last two: attention divides a_beta1 by a_theta_f, and
        // smr scales smr1. They stand before the formulas that read them, and they get no colour.
        QCOMPARE(names(p.getCustomAlgoritms()), (QStringList{"smr1", "a_beta1", "a_theta_f", "attention", "smr"}));
        QCOMPARE(p.customColors.keys(), (QList<QString>{"attention", "smr"}));
        QCOMPARE(p.customColors.values(), (QList<QString>{"#811fe3", "#d2810d"}));
        const QList<CustomBCIAlgorithm*> all = p.getCustomAlgoritms();
        for (int i = 0; i < 3; ++i)
            QVERIFY(!all[i]->visibleToControl());
        QVERIFY(all[3]->visibleToControl());
        auto* beta = qobject_cast<CustomRhythmAlgorithm*>(all[1]);
        QVERIFY(beta);
        QCOMPARE(beta->freqLow(), 13.0);
        QCOMPARE(beta->freqHi(), 20.0);
        QCOMPARE(beta->mode(), CustomRhythmAlgorithm::Calculate_Average);
        // resolved against the device: F3, F4, Fp1, Fp2
        QCOMPARE(beta->channelIndexes().size(), 4);
        auto* smr = qobject_cast<CustomMathAlgorithm*>(all[4]);
        QVERIFY(smr);
        QCOMPARE(smr->getFunc(), QString("10*smr1"));
        QCOMPARE(smr->maximum(), 100.0);
        // With a_beta1 at 3 and a_theta_f at 4 this gives 75; at 3 and 2 it would be 150 and is
        // held at 100.
        QCOMPARE(qobject_cast<CustomMathAlgorithm*>(all[3])->getFunc(), QString("Math.min(100, 100*a_beta1/a_theta_f)"));
    }

    void userIndices()
    {
        ScriptedDevice d("Head", {"O1", "O2"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        QSignalSpy rebuilt(&p, &DeviceProcessor::deviceMathUpdated);
        // With false as the last argument the text causes no rebuild: the five built-ins stay and
        // no signal comes until the call with true.
        p.setCustomAlgs("EEG", kUserIndices, false);
        QCOMPARE(rebuilt.count(), 0);
        QCOMPARE(p.getCustomAlgoritms().size(), 5);
        p.setCustomAlgs("EEG", kUserIndices, true);
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(names(p.getCustomAlgoritms()),
                 (QStringList{"smr1", "a_beta1", "a_theta_f", "attention", "smr", "alpha_o", "attention"}));
        // one legend entry per name: the later index took the colour
        QCOMPARE(p.customColors.keys(), (QList<QString>{"attention", "smr", "alpha_o"}));
        // The keys above follow insertion, not the alphabet: attention keeps its first place while
        // its colour is replaced.
        QCOMPARE(p.customColors["attention"], QString("#abcdef"));
        auto* alpha = qobject_cast<CustomRhythmAlgorithm*>(p.getCustomAlgoritms()[5]);
        QCOMPARE(alpha->channelIndexes(), (QList<int>{0, 1}));

        // the next configuration uses the stored text too
        p.updateDevice();
        QCOMPARE(p.getCustomAlgoritms().size(), 7);
    }

    void learnedThresholdsStartTheIndices()
    {
        const QString file = DeviceSettings::filePathFor(m_dir.path(), "Known");
        {
            // These writes have to come before the processor is constructed, because it takes its
            // starting levels from the file at that point.
            DeviceSettings s(file);
            s.setMeditationLowThreshold(2);
            s.setMeditationTopThreshold(12);
            s.setConcentrationLowThreshold(7);
        }
        ScriptedDevice d("Known", {"O1", "O2", "Fp1"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        QCOMPARE(p.metaIndex(0)->getLow(), 2.0f);
        QCOMPARE(p.metaIndex(0)->getTop(), 12.0f);
        QCOMPARE(p.metaIndex(1)->getLow(), 7.0f);
        // the top level may not start below the lowest allowed one (5)
        {
            DeviceSettings s(file);
            // A save writes every value, so without this reload the new object would put its
            // defaults over the stored 2 and 7.
            s.reload();
            s.setMeditationTopThreshold(1);
        }
        DeviceProcessor q(&d, m_dir.path());
        // The settings accept 1, as their range begins at 0; it is the index that raises it to its
        // own minimum.
        QCOMPARE(q.metaIndex(0)->getTop(), 5.0f);
        QCOMPARE(q.meditation().result, -1.0f);
    }

    void deviceWithoutEeg()
    {
        ScriptedDevice d("EMG-KORA", {"EMG1"}, 1000);
        DeviceProcessor p(&d, m_dir.path());
        p.setCustomAlgs("EEG", kUserIndices, true);
        QVERIFY(p.getCustomAlgoritms().isEmpty());
        QVERIFY(!p.metaIndex(0));
        // Without a record the accessor still returns a result, with -1 for the levels and time 0,
        // so a caller needs no null check.
        const MetaIndexResult m = p.meditation();
        QCOMPARE(m.input, -1.0f);
        QCOMPARE(m.low, -1.0f);
        QCOMPARE(m.top, -1.0f);
        QCOMPARE(m.result, -1.0f);
        QVERIFY(!m.valid);
        QCOMPARE(m.time, 0);
        QCOMPARE(p.concentration().result, -1.0f);
    }

    void recordWithoutMatchingChannels()
    {
        ScriptedDevice d("T", {"T3", "T4"}, 250);
        DeviceProcessor p(&d, m_dir.path());
        // An EEG device gets its records even when no channel matches; they are then empty, not
        // null as for a device without EEG.
        QVERIFY(p.metaIndex(0)->channels.isEmpty());
        QVERIFY(p.metaIndex(1)->channels.isEmpty());
    }

    void metaIndexText()
    {
        MetaIndex m;
        m.setName("Meditation");
        // Each bracket reads lowest allowed, current, highest allowed. The last argument of init()
        // switches the LIMIT part, which a new record has on.
        QCOMPARE(m.toString(), QString("META [Meditation]; LOW (0.00 < 0.00 < 100); TOP (0.00 < 100.00 < 100); "
                                       "SMOOTH 16; LIMIT TO 100; CHANNELS: "));
        m.init(0, 100, 0, 100, 1000, 0, 100, 10, 1000, 16, false);
        m.channels = {0, 2};
        QCOMPARE(m.toString(), QString("META [Meditation]; LOW (0.00 < 0.00 < 100); TOP (0.00 < 100.00 < 100); "
                                       "SMOOTH 16; CHANNELS: 0, 2"));
        m.init(1.5, 20, 0.25, 45, 10, 5, 80, 10, 20, 300, true);
        // The smoothing argument 300 comes back as 44, which is 300 - 256: it is held modulo 256.
        QVERIFY(m.toString().contains("LOW (0.25 < 1.50 < 45); TOP (5.00 < 20.00 < 80); SMOOTH 44;"));
    }
};

QTEST_GUILESS_MAIN(TestIndices)
#include "tst_indices.moc"
