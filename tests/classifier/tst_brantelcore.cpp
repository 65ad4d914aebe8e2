// The acquisition facade on the simulated Bluetooth host and the stepped generator: what a search finds, how a
// start settles rates, channels and montages, the filter chains, spectra and indexes, and the per-block
// pipeline, the filtering checked against scipy.

#include "facadetestutil.h"

#include "classifier/brantelbciprocessing.h"

#include "devices/ardenadevice.h"
#include "devices/edfvirtualdevice.h"
#include "devices/lumbrixdevice.h"
#include "simulators/simulatedheadset.h"
#include "simulators/simulatedlumbrix.h"
#include "dsp/cfirfilter.h"
#include "dsp/notchfilter.h"
#include "dsp/notchfilter2.h"
#include "dsp/spectrumanalyzer.h"
#include "pipeline/blockstages.h"
#include "pipeline/metaindex.h"
#include "records/edfwriter.h"
#include "records/montagelist.h"
#include "skips.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <numeric>

using namespace facadetest;

namespace {

// Builds a montage channel from its inputs, scale and offset alone. With the default scale of 1
// and offset of 0 the samples of the first input come through unchanged, which the arithmetic test
// relies on for its M channels.
MontageChannel plain(const QString& name, int g1, int g2 = -1, double scale = 1, double offset = 0)
{
    return MontageChannel(name, g1, g2, 0, 0, 0, scale, 1, offset);
}

// Counts by dynamic_cast, so an object of a class derived from T would count as well. The chain
// test tells NotchFilter and NotchFilter2 apart this way, which works only while neither count
// takes in the other class.
template <typename T>
int countOf(const QList<AbstractFilter*>& chain)
{
    return int(std::count_if(chain.cbegin(), chain.cend(), [](AbstractFilter* f) { return dynamic_cast<T*>(f); }));
}

// Sums the channels of each sample and keeps every vector it was handed.
class SumProcessing : public BrantelBCIProcessing
{
public:
    // One entry per sample, each holding one value per channel, in the order the samples were
    // processed.
    QList<QList<float>> seen;

protected:
    // The value returned here becomes the output for that sample: 2, 20 and 200 give 222. The copy
    // in seen lets a test check that samples were regrouped across channels before they arrived.
    float processSample(QList<float>& sample) override
    {
        seen << sample;
        return std::accumulate(sample.cbegin(), sample.cend(), 0.0f);
    }
    // The sum depends on neither channel names, rate nor earlier samples, so these overrides have
    // nothing to do.
    void updateChannelInfo(QList<QString>) override {}
    void setSamplingRate(float) override {}
    void reset() override {}
};

} // namespace

// Most tests build their own Session, which resets the generator's shared state and sets the
// stepped clock to a fixed time, so one test does not depend on what another left behind. Device
// time moves as a test calls run, which keeps sample counts and search lengths repeatable.
class TestBrantelCore : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order they are declared. A slot ending in _data is not
    // a test of its own: it supplies the rows for the test of the same name.
    void records();
    void allowedNames_data();
    void allowedNames();
    void searchFindsTheGeneratorAndTheHeadsets();
    void searchWithoutAdapterEndsAtOnce();
    void addDeviceDescribes();
    void edfPlayerIsFoundAndPlays();
    void wantedDeviceIsSearchedUntilFound();
    void bleStartSettlesRateAndNames_data();
    void bleStartSettlesRateAndNames();
    void refusedStartsLeaveTheRunningDevice();
    void createDeviceReportsTheStart();
    void generatorRunsThePipeline();
    void filterChains();
    void montageEdits();
    void montageArithmeticAndDroppedBlocks();
    void buffersKeepTheStorageTime();
    void signalQuality_data();
    void signalQuality();
    void spectraFollowTheMontage();
    void rhythmRanges();
    void readsFromAnotherThreadSeeWholeBlocks();
    void perSampleProcessor();
    void indexWithoutGoodChannelsFallsToZero();
    void channelChangeRebuildsTheMontage();
};

// Checks the plain records before any device is involved: what a default description holds, how it
// survives a trip through JSON and Python, and which values a fresh result and a fresh facade
// start with.
void TestBrantelCore::records()
{
    const QJsonObject none = DeviceInfo().toJson();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and does not
    // follow the order in which the fields were written.
    QCOMPARE(none.keys(), QStringList({"battery", "channelModes", "maxChannels", "model", "name",
                                       "preferredChannelCount", "serialNumber"}));
    QCOMPARE(none["preferredChannelCount"].toInt(), 8);
    QCOMPARE(none["battery"].toInt(), -1);
    QVERIFY(none["channelModes"].toArray().isEmpty());

    DeviceInfo info;
    // The quotes in the name have to be escaped on the way out and restored by the Python side, so
    // a broken escape shows up in the name comparison below.
    info.name = "ar8 \"x\"";
    // Given as 8 then 4, but QMap orders by key, so the JSON array starts with the 4-channel mode.
    info.channelModes = {{8, 250}, {4, 500}};
    QString skip;
    const QJsonObject parsed =
        check({{"device", QString::fromUtf8(QJsonDocument(info.toJson()).toJson())}}, &skip)["device"].toObject();
    QCOMPARE(parsed["name"].toString(), info.name);
    const QJsonArray modes = parsed["channelModes"].toArray();
    QCOMPARE(modes.size(), 2);
    QCOMPARE(modes[0].toObject()["channels"].toInt(), 4);
    QCOMPARE(modes[0].toObject()["frequency"].toDouble(), 500.0);
    QCOMPARE(modes[1].toObject()["channels"].toInt(), 8);

    const BrantelDataResult result;
    QVERIFY(!result.hasSpectrum && !result.hasRhythms && !result.hasMeditation && !result.hasConcentration);
    QCOMPARE(result.meditation.result, -1.0f);

    BrantelCore core;
    // The description is compared as a whole string, so a change to a default limit, the smoothing
    // or the wording fails here.
    QCOMPARE(core.metaIndex(BrantelCore::Meditation)->toString(),
             QString("META [Meditation]; LOW (0.00 < 0.00 < 100); TOP (0.00 < 100.00 < 100); SMOOTH 16; "
                     "LIMIT TO 100; CHANNELS: "));
    QCOMPARE(core.metaIndex(BrantelCore::Concentration)->getName(), QString("Concentration"));
    // The order counts too: the Ardena names come first and the Lumbrix names follow.
    QCOMPARE(BrantelCore::ALLOWED_DEVICES, ArdenaDevice::ValidNames() + LumbrixDevice::ValidNames());
}

// The rows show that a known name has to open the device name: "Bluetooth Ardena" contains one
// further on and is refused, while "ardena 12" passes in lower case. An empty name matches
// nothing.
void TestBrantelCore::allowedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("lower case") << "ardena 12" << true;
    QTest::newRow("Bluetooth first") << "Bluetooth Ardena" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("unknown") << "Zoom-7" << false;
    QTest::newRow("belt") << "lx2-16" << true;
    QTest::newRow("sensor") << "EMG-KORA 3" << true;
}

void TestBrantelCore::allowedNames()
{
    QFETCH(QString, name);
    QFETCH(bool, allowed);
    OpenCore core;
    QCOMPARE(core.isAllowedDevice(name), allowed);
}

// Mixes peripherals the facade should accept with two it should ignore, then follows one search
// from the immediate generator result through the Bluetooth finds to the stop.
void TestBrantelCore::searchFindsTheGeneratorAndTheHeadsets()
{
    // Stray spaces and empty parts are put in on purpose; three usable names remain.
    Session s(" O1 , ,O2,,Fp1 ");
    SimulatedHeadset headset("ar4-0012", 4);
    SimulatedHeadset ecg("Tarvelle-2 5", 2);
    SimulatedLumbrix belt("lx2-16", LumbrixDeviceDefaults().KEY_LUMBRIX);
    SimulatedPeripheral nomad("Nomad-7", QBluetoothAddress(quint64(0x301)));
    SimulatedPeripheral other("Bluetooth Ardena", QBluetoothAddress(quint64(0x302)));
    for (SimulatedPeripheral* p : QList<SimulatedPeripheral*>{&headset, &ecg, &belt, &nomad, &other})
        s.bt.host.addPeripheral(p);

    // The spies have to exist before the search starts, because the generator is reported during
    // the startDeviceSearch call itself.
    QSignalSpy found(s.core.get(), &BrantelCore::deviceFound);
    QSignalSpy finished(s.core.get(), &BrantelCore::deviceSearchFinished);
    QVERIFY(s.core->startDeviceSearch());
    QVERIFY(s.core->isSearchingDevices());
    QVERIFY(s.core->isBluetoothOn());
    // the generator is found at once, with the names trimmed and the empty parts dropped
    QCOMPARE(found.count(), 1);
    const DeviceInfo generator = found.first().first().value<DeviceInfo>();
    QCOMPARE(generator.name, GeneratorVirtualDevice::deviceName);
    QCOMPARE(generator.model, QString("Virtual"));
    QCOMPARE(generator.channelNames, QList<QString>({"O1", "O2", "Fp1"}));
    // The single mode pairs the three remaining names with the session's default rate of 250.
    QCOMPARE(generator.channelModes, (QMap<int, float>{{3, 250.0f}}));
    pump();
    QStringList names;
    for (const DeviceInfo& info : s.core->getFoundDevices())
        names << info.name;
    // Sorted so that the order of discovery does not matter. QString compares by character code,
    // which puts the capitals G and T before the lower-case names.
    names.sort();
    QCOMPARE(names, QStringList({"GeneratorDevice", "Tarvelle-2 5", "ar4-0012", "lx2-16"}));
    // in the order of their names
    QVERIFY(qobject_cast<ArdenaDevice*>(s.core->getDeviceList().at(1)));
    // The generator takes index 0, so index 1 is Tarvelle-2 5, index 2 is ar4-0012 and index 3 is
    // lx2-16.
    QVERIFY(qobject_cast<ArdenaDevice*>(s.core->getDeviceList().at(2)));
    QVERIFY(qobject_cast<LumbrixDevice*>(s.core->getDeviceList().at(3)));
    QCOMPARE(s.found("ar4-0012").channelModes, (QMap<int, float>{{4, 125.0f}}));
    QCOMPARE(s.found("Tarvelle-2 5").preferredChannelCount, 2);

    s.core->stopDeviceSearch();
    QVERIFY(!s.core->isSearchingDevices());
    // Stopping reports the end of the search exactly once.
    QCOMPARE(finished.count(), 1);

    // disabled settings find no virtual device
    s.settings.setIsEnabled(false);
    // The generator was found by the first search, so its absence now also shows that a new search
    // does not keep old descriptions.
    s.core->startDeviceSearch();
    pump();
    QVERIFY(s.found(GeneratorVirtualDevice::deviceName).name.isEmpty());
    s.core->stopDeviceSearch();
}

// A search that cannot use Bluetooth still returns true and still reports its end, because the
// virtual devices are looked up regardless: the one device counted here is the generator.
void TestBrantelCore::searchWithoutAdapterEndsAtOnce()
{
    Session s;
    s.bt.host.setDefaultAdapterValid(false);
    QSignalSpy finished(s.core.get(), &BrantelCore::deviceSearchFinished);
    QVERIFY(s.core->startDeviceSearch());
    QVERIFY(!s.core->isSearchingDevices());
    QVERIFY(!s.core->isBluetoothOn());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(s.core->getDeviceCount(), 1);

    s.bt.host.setDefaultAdapterValid(true);
    // This time the adapter is present but does not power on. The result is the same as with no
    // adapter, and the second end signal brings the count to 2.
    s.bt.host.setPowersOn(false);
    s.core->startDeviceSearch();
    QVERIFY(!s.core->isBluetoothOn());
    QCOMPARE(finished.count(), 2);
}

// Adds devices directly, without a search, to check the description the facade derives from each
// name and channel count.
void TestBrantelCore::addDeviceDescribes()
{
    Session s;
    const auto add = [&](const QString& name) {
        // Static, so that the address keeps rising over the calls and no two devices share one.
        static quint64 address = 0x700;
        auto* device = new ArdenaDevice(QBluetoothDeviceInfo(QBluetoothAddress(++address), name, 0), s.core.get());
        s.core->addDevice(device);
        return device;
    };
    // The expected rate for each channel count. A count that is not in this table is expected to
    // give a description without modes.
    const QMap<int, float> rates{{1, 1000}, {2, 500}, {4, 125}, {6, 125}, {8, 125}, {16, 250}, {19, 125}, {21, 250}};
    for (const QString& name : QStringList{"Tarvelle-2 77", "tvl-5", "Ta-9", "Ardena-8"}) {
        ArdenaDevice* device = add(name);
        const DeviceInfo info = s.core->getFoundDevices().last();
        QCOMPARE(info.name, name);
        QCOMPARE(info.channelCount, device->channelCount());
        const QMap<int, float> modes =
            rates.contains(info.channelCount) ? QMap<int, float>{{info.channelCount, rates[info.channelCount]}}
                                              : QMap<int, float>{};
        QCOMPARE(info.channelModes, modes);
        // Names starting with Tarvelle-2 prefer two channels and Ardena-8 prefers its own count,
        // while tvl-5 and Ta-9 fall back to one.
        const int preferred = name.startsWith("Tarvelle-2") ? 2 : name == "Ardena-8" ? info.channelCount : 1;
        QCOMPARE(info.preferredChannelCount, preferred);
    }
    // a second object of the same name replaces the first in the registry, both descriptions stay
    const int before = s.core->getDeviceCount();
    // Four names are registered by now. The fifth device repeats Ardena-8, so the descriptions
    // grow from 4 to 5 while the device list stays at 4 and holds the new object.
    ArdenaDevice* again = add("Ardena-8");
    QCOMPARE(s.core->getDeviceCount(), before + 1);
    QVERIFY(s.core->getDeviceList().contains(again));
    QCOMPARE(s.core->getDeviceList().size(), before);
}

// Writes a short recording, lets a search find it as a virtual device and plays it through the
// facade.
void TestBrantelCore::edfPlayerIsFoundAndPlays()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("play.edf");
    {
        // The writer lives in its own block, so it is closed and destroyed before the player opens
        // the file.
        EDFWriter writer(path, {"Cz", "Pz"}, 250, {}, {});
        Block block(2);
        // 2500 samples at 250 per second make ten seconds, more than the two seconds played below.
        // The two channels carry different ramps.
        for (int i = 0; i < 2500; ++i) {
            block[0] << float(i % 50);
            block[1] << float(-(i % 25));
        }
        writer.writeData(block);
        QVERIFY(writer.close(true));
    }
    Session s;
    // No usable name is left, so the generator is not offered and the player is the only device
    // found.
    s.settings.setGeneratorChannelNames(" , ");
    s.settings.setEDFPath(path);
    s.core->startDeviceSearch();
    QCOMPARE(s.core->getDeviceCount(), 1);
    const DeviceInfo info = s.found(EDFVirtualDevice::deviceName);
    QCOMPARE(info.channelNames, QList<QString>({"Cz", "Pz"}));
    QCOMPARE(info.channelModes, (QMap<int, float>{{2, 250.0f}}));
    QCOMPARE(info.model, QString("Virtual"));
    AbstractDevice* first = s.core->getDeviceList().first();
    // every search makes a new player
    s.core->startDeviceSearch();
    QVERIFY(s.core->getDeviceList().first() != first);
    QSignalSpy data(s.core.get(), &BrantelCore::newDataByChannel);
    // The description is looked up again after the second search, so it belongs to the player that
    // search made.
    QVERIFY(s.core->startDevice(s.found(EDFVirtualDevice::deviceName), {}, -1));
    QCOMPARE(s.core->getCurrentMontageChannelNames(), QList<QString>({"Cz", "Pz"}));
    QCOMPARE(s.core->getCurrentDeviceFrequency(), 250.0f);
    run(2000, 50);
    QVERIFY(data.count() > 10);
    s.core->stopDevice();
    s.core->stopDeviceSearch();
}

// Asking for a device by name stops the running one and keeps searching until the wanted device
// turns up; it is then started without another call.
void TestBrantelCore::wantedDeviceIsSearchedUntilFound()
{
    Session s;
    QVERIFY(s.startGenerator());
    QList<QString> order;
    connect(s.core.get(), &BrantelCore::deviceStopped, this, [&] { order << "stopped"; });
    connect(s.core.get(), &BrantelCore::deviceSearchStarted, this, [&] { order << "search"; });
    s.core->reconnectToDevice("Ardena-8");
    QVERIFY(order.isEmpty()); // queued, never inside the caller
    pump();
    // The running generator is stopped before the search begins. The reverse order would fail
    // here.
    QCOMPARE(order, QList<QString>({"stopped", "search"}));
    // each search that ends without the device starts the next
    run(41000, 500);
    // The 41 simulated seconds outlast one search but not two, so exactly one new search has
    // followed the first.
    QCOMPARE(order.count("search"), 2);
    SimulatedHeadset headset("Ardena-8", 8);
    s.bt.host.addPeripheral(&headset);
    // The headset only appears now, so the search under way or the next one has to find it, and
    // the start has to come from the facade itself.
    QSignalSpy starting(s.core.get(), &BrantelCore::deviceStarting);
    run(41000, 500);
    QCOMPARE(starting.count(), 1);
    QCOMPARE(s.core->currentDeviceInfo().name, QString("Ardena-8"));
    const int searches = int(order.count("search"));
    run(41000, 500);
    // Once the wanted device runs, another 41 seconds bring no new search.
    QCOMPARE(order.count("search"), searches);
    s.core->stopDevice();
    s.core->stopDeviceSearch();
}

// Each row gives the advertised name, the peripheral's channels and the count asked for, then the
// rate, device channel count and montage expected after the start. A wanted count of -1 leaves the
// choice to the preferred count.
void TestBrantelCore::bleStartSettlesRateAndNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<float>("rate");
    QTest::addColumn<int>("deviceChannels");
    QTest::addColumn<QList<QString>>("montage");
    // Read from the device defaults, so the row follows that setting and does not repeat its
    // number.
    const float ecg = float(LumbrixDeviceDefaults().DefaultEcgKoraFrequency);
    // Asking for 4 channels narrows the device to 4, while the montage still lists all 8 names.
    QTest::newRow("8 of 8 for 4") << "Ardena-8" << 8 << 4 << 125.0f << 4 << ArdenaDevice::AR_ChanNames8;
    QTest::newRow("preferred") << "Ardena-8" << 8 << -1 << 125.0f << 8 << ArdenaDevice::AR_ChanNames8;
    // The description handed to the start says 125 for 8 channels, yet 250 is expected: the 6E in
    // the name decides the rate.
    QTest::newRow("6E anywhere") << "Ardena-6E" << 8 << -1 << 250.0f << 8 << ArdenaDevice::AR_ChanNames8;
    // This name carries both marks, and the rate of the ecg sensor is the one that holds.
    QTest::newRow("ecg wins over 6E") << "ecg-kora 6E" << 1 << -1 << ecg << 1 << QList<QString>{"EMG"};
    QTest::newRow("belt of one") << "Tarvelle-1 9" << 1 << -1 << 1000.0f << 1 << ArdenaDevice::TV_ChanNames1;
    QTest::newRow("Tarvelle-2 of two") << "Tarvelle-2 5" << 2 << -1 << 500.0f << 2 << QList<QString>{"ECG", "Omega"};
    // A count without a name list still starts; the montage is then empty.
    QTest::newRow("no names for 3") << "Ardena-3" << 3 << -1 << 125.0f << 3 << QList<QString>{};
}

void TestBrantelCore::bleStartSettlesRateAndNames()
{
    QFETCH(QString, name);
    QFETCH(int, channels);
    QFETCH(int, wanted);
    QFETCH(float, rate);
    QFETCH(int, deviceChannels);
    QFETCH(QList<QString>, montage);
    Session s;
    // Held by the base class, because the row decides which kind of peripheral is made. It is
    // created before the search so that the search can find it.
    std::unique_ptr<SimulatedPeripheral> peripheral;
    if (name.startsWith("ecg"))
        peripheral = std::make_unique<SimulatedLumbrix>(name, LumbrixDeviceDefaults().KEY_ExG_KORA);
    else
        peripheral = std::make_unique<SimulatedHeadset>(name, channels);
    s.bt.host.addPeripheral(peripheral.get());
    s.core->startDeviceSearch();
    pump();
    DeviceInfo info = s.found(name);
    QCOMPARE(info.name, name);
    // the description as the start is given it: the device's modes and preferred count
    const QMap<int, float> rates{{1, 1000}, {2, 500}, {3, 125}, {8, 125}};
    // Overwrites what the search described, so the rate is settled from known input. Every channel
    // count used in the rows has an entry in the table above; a missing one would read as 0.
    info.channelModes = {{channels, rates[channels]}};
    info.channelCount = channels;
    info.preferredChannelCount = channels;
    QSignalSpy starting(s.core.get(), &BrantelCore::deviceStarting);
    QVERIFY(s.core->startDevice(info, {}, wanted));
    QCOMPARE(starting.count(), 1);
    QCOMPARE(s.core->getCurrentDeviceFrequency(), rate);
    QCOMPARE(s.core->getDeviceChannelCount(), deviceChannels);
    QCOMPARE(s.core->getCurrentMontageChannelNames(), montage);
    if (montage == QList<QString>{"ECG", "Omega"}) {
        // The second channel of the two-channel Tarvelle-2 montage gets its own scale of 0.05.
        QCOMPARE(s.core->montageChannel(1).scale, 0.05);
        QCOMPARE(s.core->montageChannel(0).lpf, 40.0); // the rebuild puts the facade's filters on every channel
    }
    s.core->stopDevice();
    s.core->stopDeviceSearch();
}

// A start can be refused for several reasons, and none of them may disturb the device that is
// already running. The stop counter has to stay at 0 until a start is accepted.
void TestBrantelCore::refusedStartsLeaveTheRunningDevice()
{
    Session s;
    SimulatedHeadset headset("Ardena-8", 8);
    s.bt.host.addPeripheral(&headset);
    // The search inside startGenerator also finds the headset, which is why its description is
    // available further down.
    QVERIFY(s.startGenerator());
    pump();
    AbstractDevice* generator = s.core->currentDevice();
    QVERIFY(generator);
    QSignalSpy stopped(s.core.get(), &BrantelCore::deviceStopped);

    // the same device again is refused and keeps running
    QVERIFY(!s.core->startDevice(s.found(GeneratorVirtualDevice::deviceName), {}, -1));
    // a headset without channel modes is refused before anything stops, and leaves no name behind
    DeviceInfo noModes = s.found("Ardena-8");
    noModes.channelModes.clear();
    // Tried twice, because a name remembered from the first refusal could change the outcome of
    // the second.
    QVERIFY(!s.core->startDevice(noModes, {}, -1));
    QVERIFY(!s.core->startDevice(noModes, {}, -1));
    // nor does an unknown device stop it
    DeviceInfo unknown = s.found("Ardena-8");
    // The modes stay in place, so the refusal can only come from the name, which no found device
    // has.
    unknown.name = "Ardena-404";
    QVERIFY(!s.core->startDevice(unknown, {}, -1));
    QCOMPARE(stopped.count(), 0);
    QCOMPARE(s.core->currentDevice(), generator);
    QCOMPARE(s.core->getCurrentMontageChannelNames(), QList<QString>({"O1", "O2", "Fp1"}));

    // the refused headset starts once it has its modes
    QVERIFY(s.core->startDevice(s.found("Ardena-8"), {}, -1));
    // The accepted start is the first to stop the generator, and it does so once.
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(s.core->currentDeviceInfo().name, QString("Ardena-8"));
    s.core->stopDevice();
    s.core->stopDeviceSearch();
}

// Covers the starts that take no found device. Empty names, a count of 0, a negative rate and an
// unmatched serial number are all turned down while nothing is running.
void TestBrantelCore::createDeviceReportsTheStart()
{
    Session s;
    QVERIFY(!s.core->createDevice(QList<QString>{}, 250));
    QVERIFY(!s.core->createDevice(0, 250));
    QVERIFY(!s.core->createDevice(QList<QString>{"A"}, -1));
    QVERIFY(!s.core->startDeviceBySerialNumber("123", {}));
    // A running generator makes it visible if one of the refused calls below were to stop it.
    QVERIFY(s.startGenerator());
    QSignalSpy stopped(s.core.get(), &BrantelCore::deviceStopped);
    // no device answers to a made-up description: the start's refusal is the answer, the generator runs on
    QVERIFY(!s.core->createDevice(QList<QString>{"A", "B", "C"}, 250));
    QVERIFY(!s.core->createDevice(2, 250));
    QCOMPARE(stopped.count(), 0);
    QCOMPARE(s.core->currentDeviceInfo().name, GeneratorVirtualDevice::deviceName);
}

// Runs six seconds of generator signal through filters, spectra, rhythms and one index, then has
// Python repeat the filtering on the recorded input and compare it with the recorded output.
void TestBrantelCore::generatorRunsThePipeline()
{
    if (!QFile::exists(QStringLiteral(SIGMORA_PYTHON)))
        SIGMORA_SKIP_MISSING("python3 with numpy and scipy is not installed");
    Session s;
    // The noise adds content across the spectrum, so the filter comparison covers more than the 10
    // Hz sine.
    s.settings.setWhiteNoiseAmplitude(4);
    QSignalSpy started(s.core.get(), &BrantelCore::deviceStarted);
    QSignalSpy info(s.core.get(), &BrantelCore::deviceStartedInfo);
    QSignalSpy results(s.core.get(), &BrantelCore::newBrantelDataResult);
    Block input, output;
    QVERIFY(s.startGenerator());
    QCOMPARE(started.count(), 1);
    QCOMPARE(info.first().first().value<DeviceInfo>().battery, -1);
    // Taps the device ahead of the filters, and the next connection taps the facade behind them.
    // Both are made before the clock moves on, so input and output start at the same sample and
    // can be compared one by one.
    connect(s.core->currentDevice(), &AbstractDevice::dataReady, this, [&](Block b) { append(input, b); });
    connect(s.core.get(), &BrantelCore::newDataByChannel, this, [&](Block b) { append(output, b); });
    QVERIFY(s.core->startSpectrumCalculation(2, 0.5, 10));
    QCOMPARE(s.core->spectrumAnalyzers().size(), 3);
    QVERIFY(s.core->startMetaIndexMetering(BrantelCore::Meditation, QStringLiteral("O1,Fp1"), 0, 100, 0, 100, 0, 100,
                                           1000, 1000, 10, 16, true));
    // The names are resolved against the montage O1, O2, Fp1, which gives indexes 0 and 2.
    QCOMPARE(s.core->metaIndex(BrantelCore::Meditation)->channels, QList<int>({0, 2}));
    run(6000, 50);
    QVERIFY(s.core->isDeviceStarted());
    QCOMPARE(input.size(), 3);
    QCOMPARE(output.first().size(), input.first().size());
    // Six seconds at 250 per second come to 1500 samples; the lower bound leaves room for a block
    // not yet delivered.
    QVERIFY(input.first().size() >= 1400);
    QVERIFY(results.count() >= 8);

    const BrantelDataResult last = results.last().first().value<BrantelDataResult>();
    QVERIFY(last.hasSpectrum && last.hasRhythms && last.hasMeditation && last.hasConcentration);
    QCOMPARE(last.spectrum.size(), 3);
    QCOMPARE(last.rhythms.size(), 3);
    QVERIFY(last.rhythms[0].contains("sum"));
    // a 10 Hz sine: the alpha band holds most of it
    QVERIFY2(last.rhythms[0].value("alpha") > 50, qPrintable(QString::number(last.rhythms[0].value("alpha"))));
    QCOMPARE(last.signalQuality.size(), 3);
    for (int q : last.signalQuality)
        QVERIFY(q >= 0 && q <= 100);
    // The result signal and the getter have to agree on the state after the last block.
    QCOMPARE(last.signalQuality, s.core->getSignalQuality());
    QCOMPARE(s.core->getLastStandardRhythms().size(), 3);
    QVERIFY(last.meditation.time > 0);

    QString skip;
    const QJsonObject answer =
        check({{"filter", QJsonObject{{"fs", 250}, {"input", toJson(input)}, {"output", toJson(output)}}}}, &skip);
    const QJsonArray errors = answer["filter"].toArray();
    // A failed checker run returns an empty object, so this size check keeps the loop below from
    // passing without a single comparison.
    QCOMPARE(errors.size(), 3);
    for (const QJsonValue& e : errors)
        QVERIFY2(e.toDouble() < 1e-5, qPrintable(QString::number(e.toDouble())));
}

// Follows the filter chain through changes of cut-off and order. The chain is counted by filter
// class, and the setters are checked for the limits they apply.
void TestBrantelCore::filterChains()
{
    Session s;
    QVERIFY(s.startGenerator());
    const QList<AbstractFilter*> chain = s.core->getFilters(0);
    // By default the chain has three CFIRFilter stages and one NotchFilter2. Index 3 lies past the
    // three channels and gives an empty chain.
    QCOMPARE(chain.size(), 4);
    QCOMPARE(countOf<CFIRFilter>(chain), 3);
    QCOMPARE(countOf<NotchFilter2>(chain), 1);
    QCOMPARE(countOf<NotchFilter>(chain), 0);
    QVERIFY(s.core->getFilters(3).isEmpty());

    // A second band stop at 50 adds no NotchFilter to the chain, while 60 adds one, seen here on
    // the last channel.
    s.core->setBSF2(50, true);
    QCOMPARE(countOf<NotchFilter>(s.core->getFilters(0)), 0);
    s.core->setBSF2(60, true);
    QCOMPARE(countOf<NotchFilter>(s.core->getFilters(2)), 1);
    // Zero switches the low-pass off: one of the three CFIRFilter stages goes and two remain.
    s.core->setLPF(0, true);
    QCOMPARE(countOf<CFIRFilter>(s.core->getFilters(1)), 2);
    // A negative cut-off is stored as 0.
    s.core->setHPF(-3, false);
    QCOMPARE(s.core->getHPF(), 0.0f);
    // Orders are held within limits: 12 becomes 8 and 0 becomes 1. The FIR order stops at 2, and a
    // permitted value such as 1 is kept.
    s.core->setLPFOrder(12, false);
    QCOMPARE(s.core->getLPFOrder(), 8);
    s.core->setHPFOrder(0, false);
    QCOMPARE(s.core->getHPFOrder(), 1);
    s.core->setLPFOrderFIR(5, false);
    QCOMPARE(s.core->getLPFOrderFIR(), 2);
    s.core->setLPFOrderFIR(1, false);
    QCOMPARE(s.core->getLPFOrderFIR(), 1);
    // With every cut-off at zero the chain is empty. The arithmetic test uses this to get
    // unfiltered values.
    s.core->setFilters(0, 0, 0, 0);
    QVERIFY(s.core->getFilters(0).isEmpty());

    s.core->setFilters(40, 2, 50, 0);
    // A cut-off set on a single channel lasts until the next rebuild, which puts the facade's own
    // 40 back. Channel 7 does not exist and reads as 0.
    s.core->setFilter(BrantelCore::LPF, 0, 30, false);
    QCOMPARE(s.core->getFilter(BrantelCore::LPF, 0), 30.0f);
    s.core->recreateDataAndFilters();
    QCOMPARE(s.core->getFilter(BrantelCore::LPF, 0), 40.0f);
    QCOMPARE(s.core->getFilter(BrantelCore::LPF, 7), 0.0f);
}

void TestBrantelCore::montageEdits()
{
    Session s;
    QVERIFY(s.startGenerator());
    QSignalSpy recreated(s.core.get(), &BrantelCore::dataRecreated);
    QSignalSpy changed(s.core.get(), &BrantelCore::montageChanged);
    // Two names for three channels are refused as a whole, with neither signal sent.
    QVERIFY(!s.core->setMontageChannelNames({"A", "B"}));
    QCOMPARE(recreated.count(), 0);
    QCOMPARE(changed.count(), 0);
    QVERIFY(s.core->setMontageChannelNames({"A", "B", "C"}));
    QCOMPARE(recreated.count(), 1);
    QCOMPARE(changed.count(), 1);
    // Lookup ignores case, and the list form also trims spaces and keeps the order of the text:
    // "C, a" gives 2, then 0.
    QCOMPARE(s.core->getMontageChannelIndex("c"), 2);
    QCOMPARE(s.core->getMontageChannelIndex("D"), -1);
    QCOMPARE(s.core->channelIndexesFromNameString("C, a"), QList<int>({2, 0}));
    QCOMPARE(s.core->montageChannel(0).name, QString("A"));
    // An index outside the montage gives an empty channel, and scale and offset fall back to 1 and
    // 0, which leave a sample unchanged.
    QVERIFY(s.core->montageChannel(-1).name.isEmpty());
    QVERIFY(s.core->montageChannel(3).name.isEmpty());
    QCOMPARE(s.core->getChannelScale(99), 1.0);
    QCOMPARE(s.core->getChannelOffset(99), 0.0);
    QSignalSpy visual(s.core.get(), &BrantelCore::channelVisualScaleChanged);
    s.core->setChannelVisualScale(1, 0.5, false);
    QCOMPARE(visual.count(), 1);
    QCOMPARE(s.core->getChannelVisualScale(1), 0.5);

    DeviceInfo info;
    // The montage expected below takes 250, the rate of the two-channel mode, which matches the
    // two names.
    info.channelModes = {{4, 500}, {2, 250}};
    info.channelNames = {"X", "Y"};
    const QList<MontageList*> lists = BrantelCore::defaultMontages(info, 40, 2, 50);
    QCOMPARE(lists.size(), 1);
    QCOMPARE(lists.first()->frequency(), 250.0f);
    QCOMPARE(lists.first()->channels().size(), 2);
    QCOMPARE(lists.first()->channels().at(1).g1, 1);
    // The lists come back as plain pointers and are deleted here by the caller.
    qDeleteAll(lists);
}

void TestBrantelCore::montageArithmeticAndDroppedBlocks()
{
    Session s("C0,C1,C2,C3,C4,C5");
    // Filters are off so that the output is the montage arithmetic alone and can be compared with
    // exact numbers.
    s.core->setFilters(0, 0, 0, 0);
    // The first channel is a scaled difference plus an offset. The second has no input at all, and
    // its scale and offset are set to show that they do not count then.
    QList<MontageChannel> montage{plain("D", 2, 5, 2, 10), plain("Z", -1, -1, 2, 10)};
    for (int i = 2; i < 6; ++i)
        montage << plain(QString("M%1").arg(i), i);
    QVERIFY(s.startGenerator(montage));
    // Closed so that no generator blocks mix with the ones handed in by the test.
    s.core->currentDevice()->close();
    Block block(6);
    for (int c = 0; c < 6; ++c)
        for (int k = 0; k < 5; ++k)
            block[c] << float(10 * c + k);
    // Channel c holds 10c + k at sample k, so D is 2 * ((20 + k) - (50 + k)) + 10 = -50
    // throughout. Z stays at 0 despite its offset of 10.
    const BrantelDataResult result = s.core->addDataChannelWise(block);
    QCOMPARE(result.data.size(), 6);
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(result.data[0][k], 2.0f * (block[2][k] - block[5][k]) + 10.0f);
        QCOMPARE(result.data[1][k], 0.0f);
    }
    // The raw buffer holds values after the montage, so with the filters off it equals the result.
    QCOMPARE(s.core->getRawData()[0], result.data[0]);

    ConsoleLog console;
    QSignalSpy data(s.core.get(), &BrantelCore::newDataByChannel);
    // Four channels cannot serve a montage of six. The block is dropped whole: empty result, no
    // data signal, and a console message with both counts.
    const BrantelDataResult dropped = s.core->addDataChannelWise(block.mid(0, 4));
    QVERIFY(dropped.data.isEmpty());
    QCOMPARE(data.count(), 0);
    QVERIFY2(console.has("Montage 6 vs 4"), qPrintable(console.entries().join('|')));

    // a flat block of 13 values for 6 channels: 2 samples each, the last value ignored
    QList<float> flat;
    for (int i = 0; i < 13; ++i)
        flat << float(i);
    // The flat list is grouped by channel: 13 / 6 gives 2 samples each, so channel 2 starts at
    // position 4 and holds 4 and 5. The value 12 is left over.
    const BrantelDataResult split = s.core->addData(flat);
    QCOMPARE(split.data[2], QList<float>({4, 5}));
}

// Twelve seconds are produced, or about 3000 samples per channel, but the buffers stop at 2500,
// the last ten seconds at 250 per second.
void TestBrantelCore::buffersKeepTheStorageTime()
{
    Session s;
    QVERIFY(s.startGenerator());
    s.core->enableDataGrabMode(true);
    run(12000, 100);
    QCOMPARE(s.core->getFilteredData()[0].size(), 2500);
    QCOMPARE(s.core->getRawDeviceData()[1].size(), 2500);
    QCOMPARE(s.core->getRawData()[2].size(), 2500);
    // Grabbing hands the samples over and empties the store, so the second grab still has three
    // channels but nothing in them.
    QCOMPARE(s.core->grabFilteredData()[0].size(), 2500);
    const Block again = s.core->grabFilteredData();
    QCOMPARE(again.size(), 3);
    QVERIFY(again[0].isEmpty());
    // With a storage time of 0 the buffers stay empty even while new blocks arrive; the channel
    // lists themselves remain.
    s.core->setStorageTimeSeconds(0);
    run(500, 100);
    QVERIFY(s.core->getFilteredData()[0].isEmpty());
    QVERIFY(s.core->grabOriginalData()[0].isEmpty());
}

// Quality peaks in the middle of the power range: 20 scores 100, 5 and 29 score 50, and both no
// power at all and 31 score 0.
void TestBrantelCore::signalQuality_data()
{
    QTest::addColumn<float>("power");
    QTest::addColumn<int>("quality");
    QTest::newRow("5") << 5.0f << 50;
    QTest::newRow("20") << 20.0f << 100;
    QTest::newRow("29") << 29.0f << 50;
    QTest::newRow("31") << 31.0f << 0;
    QTest::newRow("0") << 0.0f << 0;
}

void TestBrantelCore::signalQuality()
{
    QFETCH(float, power);
    QFETCH(int, quality);
    QCOMPARE(BlockStages::facadeSignalQuality(power), quality);
}

void TestBrantelCore::spectraFollowTheMontage()
{
    Session s("C0,C1,C2,C3,C4,C5");
    // Before any start the frequency list holds the single value 1 and there is no spectrum, so
    // callers get a usable answer without a device.
    QCOMPARE(s.core->getCurrentSpectrumFrequencies(), QList<float>({1.0f}));
    QVERIFY(s.core->getLastSpectrum().isEmpty());
    QVERIFY(s.startGenerator());
    QVERIFY(s.core->startSpectrumCalculation(4, 0.5, 10));
    QCOMPARE(s.core->spectrumAnalyzers().size(), 6);
    QCOMPARE(s.core->spectrumAnalyzers().at(4)->channelName(), QString("C4"));
    QCOMPARE(s.core->getSpectrumWindowSeconds(), 4.0f);
    // The device has to stop first, because starting the one that is already running is refused.
    s.core->stopDevice();

    // a montage shorter than the device bounds the analysers: one per montage channel, none beyond it
    QVERIFY(s.startGenerator({plain("A", 0), plain("B", 1)}));
    QVERIFY(s.core->startSpectrumCalculation(1, 0.5, 10));
    QCOMPARE(s.core->spectrumAnalyzers().size(), 2);
}

void TestBrantelCore::rhythmRanges()
{
    BrantelCore core;
    // The lower limit is raised from 0.2 to 0.5, and the changed range counts as custom.
    core.setMeditationRange(0.2f, 12);
    QCOMPARE(core.meditationRange(), qMakePair(0.5, 12.0));
    QVERIFY(core.isCustomMeditationRange());
    // Limits a few hundredths away from the standard ones are still treated as the standard range.
    core.setMeditationRange(8.03f, 13.98f);
    QVERIFY(!core.isCustomMeditationRange());
    // When the limits are reversed, the upper one is raised to the lower, which leaves 20 to 20.
    core.setConcentrationRange(20, 10);
    QCOMPARE(core.concentrationRange(), qMakePair(20.0, 20.0));
    QVERIFY(core.isCustomConcentrationRange());
    // Index numbers outside the known ones do not fail: level 0, a result of -1 and no data come
    // back.
    QCOMPARE(core.getCurrentMetaIndexLevel(5), 0.0f);
    QCOMPARE(core.getLastMetaIndexResult(-1).result, -1.0f);
    QVERIFY(core.grabMetaIndexData(2).isEmpty());
    QVERIFY(core.startMetaIndexMetering(7, QList<int>{0}, 0, 100, 0, 100, 0, 100, 10, 10, 10, 4, true));
}

// One thread keeps reading results while the main thread produces blocks. Each read has to fit the
// three-channel montage, whatever moment it falls on.
void TestBrantelCore::readsFromAnotherThreadSeeWholeBlocks()
{
    Session s;
    QVERIFY(s.startGenerator());
    s.core->enableDataGrabMode(true);
    QVERIFY(s.core->startSpectrumCalculation(0.5, 0.1, 10));
    // Both flags are shared by the two threads, so they are atomic.
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    BrantelCore* core = s.core.get();
    QThread* reader = QThread::create([&] {
        while (!done) {
            const QList<int> q = core->getSignalQuality();
            const QList<StandardRhythmSample> r = core->getLastStandardRhythms();
            const QList<QList<float>> spectra = core->getLastSpectrum();
            const QList<TimestampedData> history = core->getSpectrumData();
            // On a bad read the thread returns without counting it. The count then stays short of
            // 200 and the check at the end fails in the main thread, where QVERIFY can report it.
            if (!(q.size() <= 3 && r.size() <= 3 && spectra.size() <= 3 && history.size() < 1000))
                return;
            ++reads;
        }
    });
    reader->start();
    // blocks keep coming until the reader has seen a good many of them
    for (int i = 0; i < 5000 && reads < 200; ++i)
        run(20, 20);
    // The flag has to be set before wait, or the reader would loop on and wait would not return.
    // The thread has ended before it is deleted and before the final check can leave the test.
    done = true;
    reader->wait();
    delete reader;
    QVERIFY(reads >= 200);
}

// Tests the processor first on its own with known numbers, then attached to a running facade.
void TestBrantelCore::perSampleProcessor()
{
    // Declared before the session, so it outlives the facade that holds a pointer to it.
    SumProcessing processing;
    QList<QList<float>> none;
    QVERIFY(processing.processSamples(none, {}).isEmpty());
    // Three channels of five samples each are regrouped by sample: the second call receives 2, 20
    // and 200.
    QList<QList<float>> data{{1, 2, 3, 4, 5}, {10, 20, 30, 40, 50}, {100, 200, 300, 400, 500}};
    QCOMPARE(processing.processSamples(data, {}), QList<float>({111, 222, 333, 444, 555}));
    QCOMPARE(processing.seen.size(), 5);
    QCOMPARE(processing.seen[1], QList<float>({2, 20, 200}));
    QCOMPARE(processing.lastResult(), 555.0f);

    // the facade hands every raw block to its processors
    Session s;
    QVERIFY(s.startGenerator());
    s.core->addBCIProcessing(&processing);
    run(500, 50);
    // The five samples from the direct call are already in the list, so only more than five prove
    // that the facade delivered any.
    QVERIFY(processing.seen.size() > 5);
    QCOMPARE(processing.seen.last().size(), 3);
    s.core->removeBCIProcessing(&processing);
}

void TestBrantelCore::indexWithoutGoodChannelsFallsToZero()
{
    Session s;
    // far beyond the power of a good contact: quality 0 on every channel
    s.settings.setGeneratorAmplitude(2000);
    QVERIFY(s.startGenerator());
    // A one-second window decides when the index can first be worked out, and the two runs below
    // fall on either side of it.
    QVERIFY(s.core->startSpectrumCalculation(1, 0.25, 10));
    QVERIFY(s.core->startMetaIndexMetering(BrantelCore::Concentration, QList<int>{0, 1}, 0, 100, 0, 100, 0, 100, 1000,
                                           1000, 10, 16, true));
    run(800, 50);
    QCOMPARE(s.core->getSignalQuality(), QList<int>({0, 0, 0}));
    // After 0.8 seconds no window is full, so the index has not yet been set to 0, although the
    // quality is already 0 on every channel.
    QVERIFY(s.core->getLastMetaIndexResult(BrantelCore::Concentration).result != 0.0f);
    run(1500, 50);
    const MetaIndexResult last = s.core->getLastMetaIndexResult(BrantelCore::Concentration);
    // After 2.3 seconds windows have been completed, and with no good channel to use the index
    // becomes 0.
    QCOMPARE(last.result, 0.0f);
    // stamped by the last block that completed a window
    QVERIFY(SteppedDeviceTimer::sharedClock()->wallMs() - last.time <= 250);
    // the index not metered keeps its default
    QCOMPARE(s.core->getLastMetaIndexResult(BrantelCore::Meditation).result, -1.0f);
}

void TestBrantelCore::channelChangeRebuildsTheMontage()
{
    Session s;
    SimulatedHeadset headset("Ardena-8", 8);
    s.bt.host.addPeripheral(&headset);
    s.core->startDeviceSearch();
    pump();
    DeviceInfo info = s.found("Ardena-8");
    // Starts the 8-channel headset with a montage of one channel, so a rebuild from the device's
    // own names is easy to tell apart.
    QVERIFY(s.core->startDevice(info, {plain("Only", 0)}, -1));
    QCOMPARE(s.core->getCurrentMontageChannelNames(), QList<QString>({"Only"}));
    QSignalSpy recreated(s.core.get(), &BrantelCore::dataRecreated);
    // The device's signal is sent by hand. The facade has to rebuild its data once and replace the
    // given montage with the device's channel names.
    emit s.core->currentDevice()->channelsChanged();
    QCOMPARE(recreated.count(), 1);
    QCOMPARE(s.core->getCurrentMontageChannelNames(), s.core->currentDevice()->channelNames());
    s.core->stopDevice();
    s.core->stopDeviceSearch();
}

// Supplies a main function with a QCoreApplication, which gives the tests an event loop without
// needing a display. The moc include after it is required because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestBrantelCore)
#include "tst_brantelcore.moc"
