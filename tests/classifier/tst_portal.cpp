// The state trainer on the acquisition facade and the stepped generator: its settings, the readiness check of
// a profile folder, recording a state, and two states recorded at two generator frequencies, trained and then
// recognised as the generator's frequency is switched.

#include "facadetestutil.h"

#include "classifier/portal.h"
#include "records/edfwriter.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

using namespace facadetest;

namespace {

// A record of the given length at 250 Hz, written by the record writer as the facade writes its own.
void writeRecord(const QString& path, int channels, int seconds, float rate = 250)
{
    QList<QString> labels;
    for (int c = 0; c < channels; ++c)
        labels << QString("C%1").arg(c);
    // The writer takes a whole-number rate, and the loop below counts with the same int(rate), so
    // the length comes out in whole seconds: 10 s at 250 Hz make 2500 samples per channel.
    EDFWriter writer(path, labels, int(rate), {}, {});
    // A failed check in this helper returns only from the helper. The calling test is marked as
    // failed but runs on with the record missing.
    QVERIFY(writer.isFileOpen());
    Block block(channels);
    for (int i = 0; i < int(rate) * seconds; ++i)
        for (int c = 0; c < channels; ++c)
            block[c] << float(10 * std::sin(2 * std::numbers::pi * 10 * i / rate));
    writer.writeData(block);
    QVERIFY(writer.close(true));
}

} // namespace

// Each slot builds its own core or session, portal and temporary folder, so no test depends on
// what another one left behind.
class TestPortal : public QObject
{
    Q_OBJECT
private slots:
    void settings();
    void readiness();
    void recordAndRemoveState();
    void trainAndRecognise();
};

// The maximum is held within 2 ... 8: asking for 1 gives 2 and asking for 9 gives 8. Only a real
// change of the maximum ends a running recognition.
void TestPortal::settings()
{
    BrantelCore core;
    Portal portal(&core);
    QCOMPARE(portal.maxStates(), 4);
    QCOMPARE(portal.recognitionState(), Portal::NotRecognizing);
    QSignalSpy stopped(&portal, &Portal::recognitionStopped);
    // Setting the state directly stands in for a finished training, so the effect of the settings
    // on a running recognition shows without any records.
    portal.setRecognitionState(Portal::Recognizing);
    QVERIFY(portal.isRecognizing());
    // the same maximum changes nothing, recognition goes on
    portal.setMaxStates(4);
    QVERIFY(portal.isRecognizing());
    QCOMPARE(stopped.count(), 0);
    // 1 is raised to 2, which differs from the 4 in force, so recognition stops and says so once.
    portal.setMaxStates(1);
    QCOMPARE(portal.maxStates(), 2);
    QCOMPARE(portal.recognitionState(), Portal::NotRecognizing);
    QCOMPARE(stopped.count(), 1);
    portal.setMaxStates(9);
    QCOMPARE(portal.maxStates(), 8);

    QTemporaryDir dir;
    // A path with backslashes must come out with forward slashes and a closing slash, and the
    // folder, which does not exist yet, is created.
    QString windows = dir.path();
    windows.replace('/', '\\');
    portal.setProfileDirectory(windows + "\\p");
    QCOMPARE(portal.folder(), dir.path() + "/p/");
    QVERIFY(QDir(dir.path() + "/p").exists());

    QSignalSpy recognized(&portal, &Portal::stateRecognized);
    // setState() publishes the state as a recognised one. The 3 must then survive the refused
    // recordings below.
    portal.setState(3);
    QCOMPARE(portal.lastState(), 3);
    QCOMPARE(recognized.count(), 1);
    QSignalSpy started(&portal, &Portal::stateRecordingStarted);
    // The maximum is 8 by now, so 0 and 9 lie just outside the valid states at either end. Both
    // are refused without a start signal.
    portal.recordState(0);
    portal.recordState(9);
    QCOMPARE(started.count(), 0);
    QCOMPARE(portal.lastState(), 3);
}

// The steps build on each other: records pile up in one folder, and canBeTrained() has to notice
// the new files at each call.
void TestPortal::readiness()
{
    QTemporaryDir dir;
    BrantelCore core;
    Portal portal(&core);
    portal.setDeviceProperties(250, 3);
    portal.setProfileDirectory(dir.path());
    QVERIFY(!portal.canTrain());
    QCOMPARE(portal.lastErrors(), QList<QString>({"At least 2 states are required for recognition",
                                                  "Press on a state circle to start recording"}));

    // Only a file named by a state number within the maximum of 4 counts as a state. 9.edf and
    // notes.edf are passed over, which leaves state 1 alone, one short of the two required.
    writeRecord(dir.filePath("1.edf"), 3, 10);
    writeRecord(dir.filePath("9.edf"), 3, 10);
    writeRecord(dir.filePath("notes.edf"), 3, 10);
    QVERIFY(!portal.canBeTrained());
    QCOMPARE(portal.existingStates(), QList<int>({1}));
    QCOMPARE(portal.lastErrors().size(), 2);

    // The spy starts while the answer is still no, so its single signal is the change to yes
    // brought by the second record.
    QSignalSpy can(&portal, &Portal::canTrainChanged);
    writeRecord(dir.filePath("2.edf"), 3, 10);
    QVERIFY(portal.canBeTrained());
    QCOMPARE(can.count(), 1);
    QCOMPARE(portal.validStates(), QList<int>({1, 2}));
    QCOMPARE(portal.trainingFiles().size(), 2);

    // State 3 is one second short. State 4 breaks two rules at once, channel count and sampling
    // rate, and so yields two messages. The expected list is in state order.
    writeRecord(dir.filePath("3.edf"), 3, 9);
    writeRecord(dir.filePath("4.edf"), 2, 10, 500);
    QVERIFY(!portal.canBeTrained());
    QCOMPARE(portal.existingStates(), QList<int>({1, 2, 3, 4}));
    QCOMPARE(portal.validStates(), QList<int>({1, 2}));
    // States 1 and 2 remain valid, yet no training files are offered as long as another existing
    // state has an error.
    QVERIFY(portal.trainingFiles().isEmpty());
    QCOMPARE(portal.lastErrors(), QList<QString>({"Duration should be at least 10 seconds: '3.edf' -> 9s",
                                                  "Channel amount doesn't match other files: '4.edf' -> 2ch",
                                                  "Sampling rate should be the same as in current device: '4.edf' "
                                                  "-> 500Hz"}));
    // any error blocks the training
    QVERIFY(!portal.startRecognition());
}

// Nothing here stops the recording: it has to end by itself within the run, return the portal to
// idle and leave a record long enough to be valid.
void TestPortal::recordAndRemoveState()
{
    QTemporaryDir dir;
    Session s;
    Portal portal(s.core.get());
    QVERIFY(s.startGenerator());
    pump();
    portal.setProfileDirectory(dir.path());
    QSignalSpy started(&portal, &Portal::stateRecordingStarted);
    QSignalSpy ended(&portal, &Portal::stateRecordingEnded);
    QSignalSpy progress(&portal, &Portal::recordProgress);
    portal.recordState(2);
    QCOMPARE(started.count(), 1);
    QCOMPARE(portal.recognitionState(), Portal::Recording);
    run(12000, 50);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toInt(), 2);
    QCOMPARE(portal.recognitionState(), Portal::NotRecognizing);
    QVERIFY(!s.core->isRecording());
    // The same percentage may be signalled many times in a row, so runs are folded: 0, 0, 10, 10,
    // 20 becomes 0, 10, 20. 100 is not among the steps; the end has its own signal.
    QList<int> percents;
    for (const QVariantList& args : progress)
        if (percents.isEmpty() || percents.last() != args.first().toInt())
            percents << args.first().toInt();
    QCOMPARE(percents, QList<int>({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    QCOMPARE(portal.existingStates(), QList<int>({2}));
    QCOMPARE(portal.validStates(), QList<int>({2}));

    QVERIFY(QFile::exists(dir.filePath("2.log")));
    // An empty file with the state's number but another ending. Removing the state must delete the
    // record and its log and leave this one alone.
    QFile other(dir.filePath("2.tdf"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    // State 3 has no record, so there is nothing to remove and the call answers false.
    QVERIFY(!portal.removeState(3));
    QVERIFY(portal.removeState(2));
    QVERIFY(!QFile::exists(dir.filePath("2.edf")));
    QVERIFY(!QFile::exists(dir.filePath("2.log")));
    QVERIFY(QFile::exists(dir.filePath("2.tdf")));
    QVERIFY(portal.existingStates().isEmpty());
}

void TestPortal::trainAndRecognise()
{
    QTemporaryDir dir;
    Session s("O1,O2,P3,P4");
    s.settings.setWhiteNoiseAmplitude(6);
    Portal portal(s.core.get());
    QVERIFY(s.startGenerator());
    pump();
    portal.setProfileDirectory(dir.path());
    // The frequency is switched ahead of the recording, with a run in between, so that the record
    // holds the new frequency only. The second run outlasts the 10 s a valid record needs.
    const auto recordAt = [&](int state, double hz) {
        s.settings.setGeneratorBaseFrequency(hz);
        run(1000, 50);
        portal.recordState(state);
        run(11000, 50);
    };
    recordAt(1, 9);
    recordAt(2, 21);
    QCOMPARE(portal.validStates(), QList<int>({1, 2}));
    QVERIFY2(portal.canTrain(), qPrintable(portal.lastErrors().join('|')));

    QSignalSpy finished(&portal, &Portal::trainingFinished);
    QSignalSpy recognized(&portal, &Portal::stateRecognized);
    QVERIFY(portal.startRecognition());
    QCOMPARE(portal.recognitionState(), Portal::Training);
    // the training runs on its worker thread; the generator stands still meanwhile
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY(finished.first().first().toBool());
    QCOMPARE(portal.recognitionState(), Portal::Recognizing);

    // the votes of the windows after the old frequency has left them
    const auto statesAt = [&](double hz) {
        s.settings.setGeneratorBaseFrequency(hz);
        run(3000, 50);
        // On a timeout the map is empty, both votes then read 0, and the strict comparison in the
        // caller fails.
        if (!QTest::qWaitFor([&] { return recognized.count() > 0; }, 10000))
            return QMap<int, int>{};
        // Answers up to here may come from windows that still hold the old frequency. They are
        // dropped before the votes are counted.
        recognized.clear();
        run(3000, 50);
        if (!QTest::qWaitFor([&] { return recognized.count() >= 4; }, 10000))
            return QMap<int, int>{};
        QMap<int, int> votes;
        for (const QVariantList& args : recognized)
            ++votes[args.first().toInt()];
        recognized.clear();
        return votes;
    };
    // The generator still runs at 21 from the second recording, so this call checks a steady
    // state. The call at 9 is the actual switch.
    const QMap<int, int> high = statesAt(21);
    QVERIFY2(high.value(2) > high.value(1), qPrintable(QString("%1 / %2").arg(high.value(2)).arg(high.value(1))));
    const QMap<int, int> low = statesAt(9);
    QVERIFY2(low.value(1) > low.value(2), qPrintable(QString("%1 / %2").arg(low.value(1)).arg(low.value(2))));
    // Stricter than the majority above: the very last window must have been named 1 as well.
    QCOMPARE(portal.lastState(), 1);

    // Stopping also forgets the last state, which goes back to -1.
    portal.stopRecognition();
    QCOMPARE(portal.recognitionState(), Portal::NotRecognizing);
    QCOMPARE(portal.lastState(), -1);
}

QTEST_GUILESS_MAIN(TestPortal)
#include "tst_portal.moc"
