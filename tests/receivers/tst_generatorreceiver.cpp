/*
 * Drives GeneratorReceiver through its public calls and checks what it announces, which devices it
 * creates and what they stream. Searches are watched through deviceFound, connections through the
 * device list and the added and removed signals. Device time is stepped by hand: samples are
 * expected after a call to SteppedDeviceTimer::advance(), not after real waiting. Settings persist
 * in a file, so init() deletes it before each test to keep one test's changes out of the next.
 */
#include <QDir>
#include "testfolders.h"
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "devices/devicetimer.h"
#include "devices/edfvirtualdevice.h"
#include "devices/generatorvirtualdevice.h"
#include "devices/virtualdevicessettings.h"
#include "receivers/generatorreceiver.h"

using Block = QList<QList<float>>;

class TestGeneratorReceiver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void identity();
    void defaultSearchOffersTheGenerator();
    void settingsFileInApplicationData();
    void searchOffersPlaybackFile();
    void entryMustMatchExactly();
    void noChannelsNoGenerator();
    void connectsBothAndStreams();
    void settingsChangeReachesRunningGenerator();
    void secondConnectingSearchKeepsOneGenerator();
    void itsGeneratorsGoWithIt();
    void badPlaybackFiles_data();
    void badPlaybackFiles();

private:
    QString writeEdf(const QString& name, int channels, int rate);
    // Holds the recordings the tests write and serves as the home directory; QTemporaryDir removes
    // it all on destruction.
    QTemporaryDir m_home;
};

void TestGeneratorReceiver::initTestCase()
{
    QVERIFY(m_home.isValid());
    // On Unix, Qt's test-mode locations lie below the home directory, so this has to come before a
    // receiver asks for its settings path.
    qputenv("HOME", m_home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    SteppedDeviceTimer::install(true);
}

void TestGeneratorReceiver::init()
{
    // The result is ignored because remove() also returns false when there is no file yet, as
    // before the first test.
    QFile::remove(VirtualDevicesSettings::defaultPath());
}

void TestGeneratorReceiver::cleanupTestCase()
{
    SteppedDeviceTimer::install(false);
}

// Has a Python script write the recording and returns its path. An empty string means that the
// script did not start, took longer than 60 s or exited with an error.
QString TestGeneratorReceiver::writeEdf(const QString& name, int channels, int rate)
{
    const QString path = QDir(m_home.path()).filePath(name);
    QProcess p;
    p.start(SIGMORA_PYTHON, {SIGMORA_TEST_SOURCE_DIR + "/../devices/edf_write.py", path,
                             QString::number(channels), QString::number(rate), "2"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return path;
}

void TestGeneratorReceiver::identity()
{
    GeneratorReceiver receiver;
    QCOMPARE(receiver.receiverType(), QString("Virtual"));
    QCOMPARE(receiver.title(), QString("Virtual"));
    QCOMPARE(receiver.description(), QString("Virtual"));
    QVERIFY(receiver.available());
    QVERIFY(!receiver.isSearching());
    QVERIFY(receiver.isAutoConnecting());
    QCOMPARE(receiver.capacity(), 10);
    QVERIFY(receiver.settings());
}

void TestGeneratorReceiver::defaultSearchOffersTheGenerator()
{
    GeneratorReceiver receiver;
    QSignalSpy found(&receiver, &AbstractReceiver::deviceFound);
    QSignalSpy started(&receiver, &AbstractReceiver::searchStarted);
    QSignalSpy finished(&receiver, &AbstractReceiver::searchFinished);
    receiver.startSearch(false);
    // No event loop runs in between, so the find has to be reported within startSearch() itself.
    QCOMPARE(found.count(), 1);
    const auto info = found.at(0).at(0).value<AbstractDeviceInfo>();
    QCOMPARE(info.deviceName, QString("GeneratorDevice"));
    QCOMPARE(info.deviceType, QString("GeneratorDevice"));
    QCOMPARE(info.serialNumber, QString("GeneratorDevice"));
    QCOMPARE(info.channelCount, 6);
    QCOMPARE(info.samplingRate, 1000);
    QCOMPARE(receiver.foundDevices().size(), 1);
    // A sum of zero means that neither signal came: this search announces no start and no finish.
    QCOMPARE(started.count() + finished.count(), 0);
    // With false the search only offers the generator and creates no device.
    QVERIFY(receiver.devices().isEmpty());
}

void TestGeneratorReceiver::settingsFileInApplicationData()
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    {
        // The file is looked for after this receiver is gone, so a save made at the change or at
        // destruction passes equally.
        GeneratorReceiver receiver;
        QCOMPARE(receiver.settings()->getFilepath(), QDir(appData).filePath("GeneratorSettings.xml"));
        receiver.settings()->setGeneratorChannelNames("A,B,C");
    }
    QVERIFY(QFile::exists(QDir(appData).filePath("GeneratorSettings.xml")));
    QVERIFY(!QFile::exists(QDir::current().filePath("GeneratorSettings.xml")));
    // A new receiver reads what an earlier one saved.
    GeneratorReceiver again;
    QCOMPARE(again.settings()->getGeneratorChannelNames(), QString("A,B,C"));
}

void TestGeneratorReceiver::searchOffersPlaybackFile()
{
    // The upper-case suffix checks that the extension is matched regardless of case; the offered
    // name, "rec", comes without it.
    const QString path = writeEdf("rec.EDF", 3, 256);
    QVERIFY(!path.isEmpty());
    GeneratorReceiver receiver;
    receiver.settings()->setEDFPath(path);
    QSignalSpy found(&receiver, &AbstractReceiver::deviceFound);
    receiver.startSearch(false);
    QCOMPARE(found.count(), 2);
    // The order matters: the playback file is announced first, the generator second.
    const auto file = found.at(0).at(0).value<AbstractDeviceInfo>();
    QCOMPARE(file.deviceName, QString("rec"));
    QCOMPARE(file.deviceType, QString("edf"));
    QCOMPARE(file.serialNumber, QString("File"));
    QCOMPARE(file.channelCount, 3);
    QCOMPARE(file.samplingRate, 256);
    QCOMPARE(found.at(1).at(0).value<AbstractDeviceInfo>().deviceName, QString("GeneratorDevice"));
}

void TestGeneratorReceiver::entryMustMatchExactly()
{
    GeneratorReceiver receiver;
    QSignalSpy added(&receiver, &AbstractReceiver::deviceAdded);
    // Neither a bracketed suffix nor a different case may match the offered name.
    receiver.connectToDevices({"GeneratorDevice[x]"}, true);
    QCOMPARE(added.count(), 0);
    receiver.connectToDevices({"generatordevice"}, true);
    QCOMPARE(added.count(), 0);
}

void TestGeneratorReceiver::noChannelsNoGenerator()
{
    GeneratorReceiver receiver;
    // Only separators and blanks, so no channel name remains; the generator is then neither
    // offered nor connectable by name.
    receiver.settings()->setGeneratorChannelNames(" , ,, ");
    QSignalSpy found(&receiver, &AbstractReceiver::deviceFound);
    receiver.startSearch(false);
    QCOMPARE(found.count(), 0);
    receiver.connectToDevices({"GeneratorDevice"}, true);
    QVERIFY(receiver.devices().isEmpty());
}

void TestGeneratorReceiver::connectsBothAndStreams()
{
    const QString path = writeEdf("session.edf", 2, 250);
    GeneratorReceiver receiver;
    receiver.settings()->setEDFPath(path);
    receiver.settings()->setSignalType(GeneratorVirtualDevice::Sine);
    receiver.settings()->setGeneratorSamplingRate(500);

    QStringList states;
    connect(&receiver, &AbstractReceiver::deviceConnectionChanged, this,
            [&](QString name, AbstractDevice::ConnectionState s) { states << QString("%1 %2").arg(name).arg(int(s)); });
    receiver.connectToDevices({"session", "GeneratorDevice"}, true);
    QCOMPARE(receiver.devices().size(), 2);
    auto* playback = receiver.deviceByName("session");
    auto* generator = receiver.deviceByName("GeneratorDevice");
    QVERIFY(playback && generator);
    QCOMPARE(playback, receiver.playbackDevice());
    QCOMPARE(playback->receiverId(), receiver.id());
    QCOMPARE(generator->channelCount(), 6);
    QCOMPARE(generator->samplingRate(), 500.0f);

    int playbackFrames = 0, generatorFrames = 0;
    // Counting the first channel's samples gives frames, whatever the number of channels.
    connect(playback, &AbstractDevice::dataReady, this, [&](Block b) { playbackFrames += int(b.first().size()); });
    connect(generator, &AbstractDevice::dataReady, this, [&](Block b) { generatorFrames += int(b.first().size()); });
    SteppedDeviceTimer::advance(200);
    SteppedDeviceTimer::advance(1000);
    // The two steps make 1.2 s: 250 Hz gives 300 frames and 500 Hz gives 600, each with a
    // tolerance of 5 %, so 285 to 315 and 570 to 630 pass.
    QVERIFY(qAbs(playbackFrames - 250 * 1.2) <= 15);
    QVERIFY(qAbs(generatorFrames - 500 * 1.2) <= 30);

    // Letting them go stops both; the state reports come queued after the removal.
    QSignalSpy removed(&receiver, &AbstractReceiver::deviceRemoved);
    receiver.disconnectDevices();
    QCOMPARE(removed.count(), 2);
    // The pointer is read before the posted deletions are run below; after them it must not be
    // used.
    QVERIFY(!static_cast<EDFVirtualDevice*>(playback)->timer()->isActive());
    QCoreApplication::processEvents();
    // Outside a running event loop, processEvents() leaves deleteLater() requests pending, so they
    // are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Taken after the queued events are through, so a late block cannot be mistaken for continued
    // streaming.
    const int before = playbackFrames;
    SteppedDeviceTimer::advance(500);
    QCOMPARE(playbackFrames, before);
}

void TestGeneratorReceiver::settingsChangeReachesRunningGenerator()
{
    GeneratorReceiver receiver;
    receiver.settings()->setSignalType(GeneratorVirtualDevice::Meander);
    receiver.settings()->setGeneratorAmplitude(100);
    receiver.connectToDevices({"GeneratorDevice"}, true);
    auto* generator = receiver.deviceByName("GeneratorDevice");
    QVERIFY(generator);
    float peak = 0;
    // Collects the highest sample of the first channel; starting from 0, it ignores the negative
    // half of the signal.
    connect(generator, &AbstractDevice::dataReady, this, [&](Block b) {
        for (float v : b.first())
            peak = qMax(peak, v);
    });
    SteppedDeviceTimer::advance(50 + 500);
    // The exact comparison needs a signal type that reaches its full amplitude within the 550 ms
    // stepped.
    QCOMPARE(peak, 100.0f);
    receiver.settings()->setGeneratorAmplitude(300);
    // Cleared so that the next peak comes from blocks made after the change; the generator is not
    // reconnected in between.
    peak = 0;
    SteppedDeviceTimer::advance(50 + 500);
    QCOMPARE(peak, 300.0f);
}

void TestGeneratorReceiver::secondConnectingSearchKeepsOneGenerator()
{
    GeneratorReceiver receiver;
    receiver.connectToDevices({"GeneratorDevice"}, true);
    // QPointer turns null when the device is deleted, which is how the old generator's end is seen
    // below.
    QPointer<AbstractDevice> first = receiver.devices().value(0);
    receiver.reconnectToDevices();
    QCOMPARE(receiver.devices().size(), 1);
    // Compared before the pending deletion runs: a QPointer already null would differ from the new
    // device without proving anything.
    QVERIFY(receiver.devices().first() != first.data());
    // The generator that left is disposed of once the event loop runs, with no report pending on it.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    // With the old generator gone, a settings change still has to reach its replacement.
    receiver.settings()->setGeneratorAmplitude(123);
    QCOMPARE(static_cast<GeneratorVirtualDevice*>(receiver.devices().first())->amplitude(), 123.0);
}

// A generator left behind would tick on, advancing the phase every generator shares.
void TestGeneratorReceiver::itsGeneratorsGoWithIt()
{
    QPointer<AbstractDevice> generator;
    {
        GeneratorReceiver receiver;
        receiver.connectToDevices({"GeneratorDevice"}, true);
        generator = receiver.devices().value(0);
        // Rules out that the pointer is null at the end merely because nothing was connected.
        QVERIFY(generator);
    }
    // No events are processed after the scope, so the receiver's destruction has to delete the
    // generator at once; a deleteLater() would leave the pointer set.
    QVERIFY(generator.isNull());
}

void TestGeneratorReceiver::badPlaybackFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // Empty content stands for a file that is not written at all.
    QTest::newRow("missing") << "absent.edf" << QByteArray();
    // The suffix is right, but the 800 bytes of text are no EDF header.
    QTest::newRow("not a record") << "broken.edf" << QByteArray("garbage\n").repeated(100);
    QTest::newRow("not .edf") << "notes.txt" << QByteArray("text");
}

void TestGeneratorReceiver::badPlaybackFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = QDir(m_home.path()).filePath(name);
    if (!content.isEmpty()) {
        // The inner scope closes the file, so its content is flushed before the receiver looks at
        // it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    GeneratorReceiver receiver;
    receiver.settings()->setEDFPath(path);
    QSignalSpy found(&receiver, &AbstractReceiver::deviceFound);
    receiver.startSearch(false);
    // The unusable path costs only its own entry: the generator is still offered.
    QCOMPARE(found.count(), 1);
    QCOMPARE(found.at(0).at(0).value<AbstractDeviceInfo>().deviceName, QString("GeneratorDevice"));
    // The name a playable file would be offered under, as rec.EDF is offered as "rec"; here
    // "broken.edf" gives "broken".
    const QString device = QFileInfo(name).completeBaseName();
    // The entry that cannot be met must not keep the generator after it from connecting.
    receiver.connectToDevices({device, "GeneratorDevice"}, true);
    QCOMPARE(receiver.devices().size(), 1);
    QVERIFY(!receiver.playbackDevice());
}

QTEST_GUILESS_MAIN(TestGeneratorReceiver)
#include "tst_generatorreceiver.moc"
