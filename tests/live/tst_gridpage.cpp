// The live page base and its family: receivers, processors, views, modes, annotations, identity and finish.

#include "livefakes.h"
#include "pipelineui/viewtestmain.h"
#include "skips.h"
#include "testfolders.h"

#include "core/texthelper.h"

#include "devices/blehost.h"
#include "devices/devicetimer.h"
#include "devices/generatorvirtualdevice.h"
#include "devices/virtualdevicessettings.h"
#include "simulators/simulatedblehost.h"
#include "live/ui/pagemultirizerid.h"
#include "live/ui/pagerizerid.h"
#include "live/ui/scrollablehbox.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/coherencytableview.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/gridviewwidget.h"
#include "pipeline/ui/receivermanager.h"
#include "pipeline/ui/signalscalewidget.h"
#include "pipeline/visualsetup.h"
#include "receivers/generatorreceiver.h"
#include "receivers/vori3r6receiver.h"
#include "records/edfwriter.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStackedLayout>

namespace {

// The single-subject page with its annotation hook and the recording flag open to the test.
class ProbePage : public PageRizeRiD
{
public:
    using PageRizeRiD::PageRizeRiD;
    // Flips the inherited flag directly, so the annotation test can go from idle to recording
    // without startRecord() and without any device connected.
    void setRecordingFlag(bool on) { m_recording = on; }
    // The base handler is not called, so a text that passes the page's check ends in the list and
    // goes no further; hooked then shows which calls got through, and in what order.
    void onAddAnnotation(const QString& text) override { hooked << text; }
    QStringList hooked;
};

} // namespace

// The tests share one SigmoraModel, while each builds its own pages. init() puts back only the
// page files and the virtual device switch, so a test that changes another studio setting has to
// restore it itself or the tests after it start from the changed value.
class TestGridPage : public QObject
{
    Q_OBJECT

    SigmoraModel* model = nullptr;
    // A member and not a local of initTestCase(), because BleHost is given its address and the
    // simulated host has to live through every test, until cleanupTestCase() withdraws it.
    SimulatedBleHost noBluetooth;

    // A page reads its stored view mode, limits and reconnect list from these files, so one left
    // by an earlier test or run would change where the next page starts. Removing a file that does
    // not exist only returns false, which makes the call harmless on a first run.
    void removePageFiles()
    {
        for (const char* file : {"PageRizeRiD.xml", "VisualPageRizeRiD.xml", "PageMultiRizeRiD.xml",
                                 "VisualPageMultiRizeRiD.xml"})
            QFile::remove(model->appFolder() + file);
    }

    // Callers look up processors and views as soon as this returns, so the page's reaction to the
    // new device is waited for here with settle().
    static GeneratorReceiver* connectGenerator(AbstractGridPage& page)
    {
        GeneratorReceiver* generator = page.generatorReceiver();
        generator->connectToDevices({GeneratorVirtualDevice::deviceName}, true);
        settle();
        return generator;
    }

private slots:
    void initTestCase()
    {
        // A machine without Bluetooth adapters, whatever this one has: the page binds only its own receiver.
        noBluetooth.setAdapters({});
        // Installed before the model is built, so whatever the model creates or loads already
        // meets the simulated host.
        BleHost::setInstance(&noBluetooth);
        model = new SigmoraModel();
        model->load(false);
    }

    void init()
    {
        // Qt Test calls init() before every test function. The switch has to be set again each
        // time because some tests turn it off, and a page loaded with it off has no generator
        // panel.
        removePageFiles();
        model->sets()->setEnableVirtualDevices(true);
    }

    void cleanupTestCase()
    {
        // Withdrawn here because the host is a member of the test object and is destroyed with it;
        // the pointer must not outlast it.
        BleHost::setInstance(nullptr);
        // Has to come before the model is deleted, since the file paths are built from its
        // appFolder().
        removePageFiles();
        delete model;
    }

    void theGeneratorIsBoundOnlyWhenVirtualDevicesAreOn()
    {
        // the grid receiver is the process's, listed on every page
        AbstractReceiver* grid = Vori3r6Receiver::AvailableReceivers().value(0);
        // Turned off before the page is built, so load() itself has to leave the generator out
        // rather than remove it later.
        model->sets()->setEnableVirtualDevices(false);
        PageRizeRiD without;
        without.load();
        QCOMPARE(without.receivers(), QList<AbstractReceiver*>{grid});
        QCOMPARE(without.receiverManagers().size(), 1);

        // an open page follows the switch at once: the virtual devices get their panel, as on a page opened after
        model->sets()->setEnableVirtualDevices(true);
        // The generator stands ahead of the grid receiver although it was bound after it: the list
        // has a fixed order, not the order of binding. The second page, which binds both on
        // loading, shows the same order.
        QCOMPARE(without.receivers(), (QList<AbstractReceiver*>{without.generatorReceiver(), grid}));
        QCOMPARE(without.receiverManagers().size(), 2);
        PageRizeRiD with;
        // Attached before load(), so the count covers the whole loading: two receivers are bound,
        // yet the page announces the change once.
        QSignalSpy updated(&with, &AbstractGridPage::receiversUpdated);
        with.load();
        QCOMPARE(with.receivers(), (QList<AbstractReceiver*>{with.generatorReceiver(), grid}));
        QCOMPARE(with.generatorReceiver()->parent(), &with);
        QCOMPARE(with.receiverManagers().size(), 2);
        QCOMPARE(updated.count(), 1);
    }

    // Off, the open page lets its virtual devices go; on again, each device it connects has one processor.
    void virtualDevicesTurnedOffAndOnAgainOnAnOpenPage()
    {
        PageRizeRiD page;
        page.load();
        connectGenerator(page);
        QCOMPARE(page.processors().size(), 1);
        model->sets()->setEnableVirtualDevices(false);
        settle();
        // The processor goes with its receiver even though nothing called disconnectDevices();
        // unbinding alone has to clear it.
        QVERIFY(page.processors().isEmpty());
        QVERIFY(!page.receivers().contains(page.generatorReceiver()));
        QCOMPARE(page.receiverManagers().size(), 1);
        model->sets()->setEnableVirtualDevices(true);
        QCOMPARE(page.receiverManagers().size(), 2);
        connectGenerator(page);
        // A connection left over from the first binding would handle the device a second time, and
        // two processors would be counted here.
        QCOMPARE(page.processors().size(), 1);
    }

    void theReconnectListComesFromTheSettingsAndGoesBack()
    {
        {
            // Scoped so that the settings object is gone before the page opens the same file. The
            // setter saves at once, so the text is on disk when load() reads it.
            AbstractGridSettings stored(model->appFolder() + "PageRizeRiD.xml");
            stored.setReceiversSettings("Virtual|" + GeneratorVirtualDevice::deviceName + "\nBluetooth|Belt");
        }
        PageRizeRiD page;
        page.load();
        QCOMPARE(page.generatorReceiver()->autoConnectDevices(), QStringList{GeneratorVirtualDevice::deviceName});
        // handed over without connecting
        QVERIFY(page.processors().isEmpty());

        page.generatorReceiver()->connectToDevices({"Playback", GeneratorVirtualDevice::deviceName}, false);
        settle();
        // The page updates only the line of the receiver that changed. Belt under Bluetooth is
        // kept although this page has no such receiver bound, the lines come out in key order, and
        // the generator, already listed, stays ahead of the new Playback although the call names
        // Playback first.
        QCOMPARE(page.settings()->getReceiversSettings(),
                 QString("Bluetooth|Belt\nVirtual|" + GeneratorVirtualDevice::deviceName + ";Playback"));
    }

    void aConnectedDeviceGetsAProcessorAndAView()
    {
        PageRizeRiD page;
        page.resize(1200, 800);
        page.load();
        // Created before the device connects, because the view is made during connectGenerator()
        // and the signal would otherwise be missed.
        QSignalSpy created(&page, &AbstractGridPage::deviceViewCreated);
        GeneratorReceiver* generator = connectGenerator(page);
        QCOMPARE(page.processors().size(), 1);
        DeviceProcessor* processor = page.deviceProcessorByName(GeneratorVirtualDevice::deviceName);
        QVERIFY(processor);
        QCOMPARE(created.count(), 1);
        DeviceView* view = page.deviceViewByName(GeneratorVirtualDevice::deviceName);
        QVERIFY(view);
        // The grid files its widgets under the device name and holds the same object that
        // deviceViewByName() returns, not a second view.
        QCOMPARE(page.grid()->widgets().value(GeneratorVirtualDevice::deviceName), view);
        QCOMPARE(view->shownViews(), QList<QString>{"Signals"});
        page.settings()->setViewMode(AbstractGridSettings::SingleDeviceSignal);
        QCOMPARE(page.deviceSelector()->count(), 1);
        QCOMPARE(page.deviceSelector()->currentText(), GeneratorVirtualDevice::deviceName);
        // The single view follows the device selector; with one device connected its view is
        // picked without any click.
        QCOMPARE(page.singleViewDevice(), view);

        generator->disconnectDevices();
        // Removal is checked only after the pending events have run; then processor, view and
        // selector entry must all be gone, with none of the three left pointing at the lost
        // device.
        settle();
        QVERIFY(page.processors().isEmpty());
        QVERIFY(page.deviceViews().isEmpty());
        QCOMPARE(page.deviceSelector()->count(), 0);
    }

    // The page's processors are built with the studio's processing keys; a change reaches every one of them and
    // rebuilds it before the setter returns, the LED switch and the page's EMG range without a rebuild.
    void processingKeysReachThePagesProcessors()
    {
        SigmoraSettings* studio = model->sets();
        // Set before the page exists, so the first check proves that a processor takes the key
        // when it is built; the later setters prove that a living one is updated.
        studio->setEEG_HPF(1.5);
        PageRizeRiD page;
        page.load();
        connectGenerator(page);
        DeviceProcessor* processor = page.deviceProcessorByName(GeneratorVirtualDevice::deviceName);
        QVERIFY(processor);
        QCOMPARE(processor->defaults().DefaultEEGHPF, 1.5);
        QCOMPARE(processor->defaults().EMG_MIN, page.processingDefaults().EMG_MIN);

        // Created after the processor, so building it is not counted and each count below stands
        // for one rebuild.
        QSignalSpy rebuilt(processor, &DeviceProcessor::deviceUpdated);
        studio->setECG_LPF(70);
        // There is deliberately no settle() between setter and check: a rebuild that waited for
        // the event loop would still count 0 here.
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(processor->defaults().DefaultECGLPF, 70.0);
        // a key that changes no default still rebuilds
        const ProcessingDefaults before = processor->defaults();
        studio->setMeditationChannels("O1");
        QCOMPARE(rebuilt.count(), 2);
        QCOMPARE(processor->defaults(), before);

        studio->setEMG_LedFeedback(true);
        QCOMPARE(processor->defaults().EMG_LED_FEEDBACK, true);
        page.settings()->setVisualEmgLowerLimit(4);
        QCOMPARE(processor->defaults().EMG_MIN, 4.0);
        // Still 2, from the ECG filter and the meditation channels; the LED switch and the lower
        // EMG limit changed the defaults in place.
        QCOMPARE(rebuilt.count(), 2);

        // The studio settings outlive this page, so each key changed here goes back to its default
        // for the tests that follow.
        studio->resetEEG_HPF();
        studio->resetECG_LPF();
        studio->resetMeditationChannels();
        studio->resetEMG_LedFeedback();
        page.finish();
    }

    void clearingOneReceiverLeavesTheOthersDevices()
    {
        PageRizeRiD page;
        page.load();
        connectGenerator(page);
        // Declared after the page and therefore destroyed before it, as are the two devices. That
        // is why the test ends with finish(), which drops the views while the receiver and devices
        // still exist.
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        FakeDevice first("Alpha", {"Fp1"});
        FakeDevice second("Beta", {"Fp2"});
        fake.add(&first);
        fake.add(&second);
        settle();
        // The generator's device, Alpha and Beta.
        QCOMPARE(page.processors().size(), 3);

        // a name of another receiver's device leaves that device alone
        fake.announceRemoved(GeneratorVirtualDevice::deviceName);
        settle();
        QCOMPARE(page.processors().size(), 3);

        // Both spies start after the foreign name was announced, so they count only what
        // disconnectDevices() causes.
        QSignalSpy removed(&page, &AbstractGridPage::deviceRemoved);
        QSignalSpy cleared(&page, &AbstractGridPage::devicesCleared);
        fake.disconnectDevices();
        settle();
        QCOMPARE(page.processors().size(), 1);
        QVERIFY(page.deviceProcessorByName(GeneratorVirtualDevice::deviceName));
        QVERIFY(page.deviceViewByName(GeneratorVirtualDevice::deviceName));
        QVERIFY(!page.deviceViewByName("Alpha"));
        // One removal for each of the two fake devices, but a single clearing that carries the
        // receiver's id, by which a listener can tell whose devices went.
        QCOMPARE(removed.count(), 2);
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(cleared.at(0).at(0).toString(), fake.id());
        page.finish();
    }

    void aDeviceDisposedOfBeforeItsRemovalArrivesStillTakesItsProcessor()
    {
        PageRizeRiD page;
        page.load();
        FakeReceiver fake(true);
        page.addReceiver(&fake);
        // On the heap because the test destroys the device itself, before the page has dealt with
        // its removal.
        auto* device = new FakeDevice("Gamma", {"Fp1"});
        fake.add(device);
        settle();
        QCOMPARE(page.processors().size(), 1);
        fake.drop(device);
        // The order is the point of the test: the device is dropped, then deleted, and only then
        // do the pending events run. By that time any stored pointer to it dangles, so the page
        // has to find the processor and the view without reading the device.
        delete device;
        settle();
        QVERIFY(page.processors().isEmpty());
        QVERIFY(page.deviceViews().isEmpty());
    }

    void aDeviceOfAReceiverNotConnectingGetsNoProcessor()
    {
        PageRizeRiD page;
        page.load();
        // The same fake built with true gets a processor in the tests above; here the receiver
        // lists a device without connecting it, and the page must not start processing it.
        FakeReceiver browsing(false);
        page.addReceiver(&browsing);
        FakeDevice device("Delta", {"Fp1"});
        browsing.add(&device);
        settle();
        QVERIFY(page.processors().isEmpty());
    }

    void viewModesSwitchTheStackAndTheBoundWidgets()
    {
        PageRizeRiD page;
        page.load();
        QSignalSpy changed(&page, &AbstractGridPage::viewModeChanged);
        // value() gives a null pointer for a mode the page has no widget for, hence the check
        // before it is compared with the stack.
        QWidget* scene = page.modeWidgets().value(AbstractGridSettings::VisualLayout);
        QVERIFY(scene);
        QWidget* subViews = page.subViewButtons().first()->parentWidget();

        page.settings()->setViewMode(AbstractGridSettings::VisualLayout);
        QCOMPARE(page.modeStack()->currentWidget(), scene);
        QCOMPARE(changed.count(), 1);
        // isHidden() and not isVisible(), because the page is never shown: children of an unshown
        // window report isVisible() as false whatever their own state, while isHidden() tells
        // whether they themselves were hidden.
        QVERIFY(subViews->isHidden());
        QVERIFY(page.scaleWidget()->isHidden());

        page.settings()->setViewMode(AbstractGridSettings::AllDevicesSignals);
        QCOMPARE(page.modeStack()->currentWidget(), page.grid());
        QVERIFY(!subViews->isHidden());
        QVERIFY(!page.scaleWidget()->isHidden());
        // no device with motion sensors: their scales stay hidden in the signal modes
        QVERIFY(page.accScaleWidget()->isHidden());
        QVERIFY(page.gyroScaleWidget()->isHidden());
        QCOMPARE(changed.count(), 2);

        // a mode without a widget on this page changes neither stack nor mode, yet hides the bound widgets
        page.settings()->setViewMode(AbstractGridSettings::Coherency);
        QCOMPARE(page.modeStack()->currentWidget(), page.grid());
        QCOMPARE(changed.count(), 2);
        QVERIFY(subViews->isHidden());
    }

    void theGroupPageOffersCoherency()
    {
        PageMultiRizeRiD page;
        page.load();
        QVERIFY(!page.isSingleSubject());
        QVERIFY(page.coherencyTable());
        page.settings()->setViewMode(AbstractGridSettings::Coherency);
        QCOMPARE(page.modeStack()->currentWidget(), page.coherencyTable());
        // The group page keeps a settings file of its own, so a Coherency mode stored here cannot
        // reach the single-subject page, which has no widget for it.
        QCOMPARE(page.settings()->getFilepath(), QString("PageMultiRizeRiD.xml"));
        page.settings()->setViewMode(AbstractGridSettings::AllDevicesSignals);
    }

    void annotationsWaitForARecording()
    {
        ProbePage page;
        page.load();
        // Without a recording the text is dropped, not queued: once the flag is on, only the
        // second annotation appears in the list.
        page.addAnnotation("early", true);
        QVERIFY(page.hooked.isEmpty());
        page.setRecordingFlag(true);
        // Cyrillic letters and a double space, so that a conversion to a narrow encoding or a
        // collapsing of spaces on the way to the hook would show.
        page.addAnnotation("Метка  два", true);
        QCOMPARE(page.hooked, QStringList{"Метка  два"});
        // No recording was ever started, so the flag goes back before the page is destroyed and
        // its teardown sees the idle state.
        page.setRecordingFlag(false);
    }

    void identityAndFilesOfTheFamily()
    {
        PageRizeRiD single;
        PageMultiRizeRiD group;
        // Asked through the base type, so the answer shows that the name comes from the page's
        // real class and not from the pointer's.
        PageExG* base = &single;
        QCOMPARE(base->pageType(), QString("PageRizeRiD"));
        QCOMPARE(group.pageType(), QString("PageMultiRizeRiD"));
        QVERIFY(single.isSingleSubject());
        QVERIFY(single.isSynchronousExperiment());
        QVERIFY(single.usesDevices());
        QVERIFY(single.usesCamera());
        QCOMPARE(single.viewModes(), (QList<AbstractGridSettings::GridView>{AbstractGridSettings::SingleDeviceSignal,
                                                                           AbstractGridSettings::AllDevicesSignals,
                                                                           AbstractGridSettings::VisualLayout}));
        QCOMPARE(group.viewModes().size(), 4);
        QCOMPARE(SG_PAGE_EXG, QString("PageEXG"));

        AbstractGridSettings* first = single.settings();
        // Repeated calls must return the same object; a fresh one each time would lose the changes
        // and signal connections made on the first.
        QCOMPARE(single.settings(), first);
        QCOMPARE(first->getFilepath(), QString("PageRizeRiD.xml"));
        // preload() alone makes the visual setup available; load() is not called in this test.
        single.preload();
        QCOMPARE(single.visualSetup()->getFilepath(), QString("VisualPageRizeRiD.xml"));
    }

    void theSelectedSubjectLivesInTheStudioSettings()
    {
        PageRizeRiD page;
        // Different values on the two sides, so that a write to the wrong settings or a read from
        // them would show in the comparisons below.
        page.settings()->setSelectedSubject("{page}");
        page.setSelectedSubject("{studio}");
        QCOMPARE(model->sets()->getSelectedSubject(), QString("{studio}"));
        QCOMPARE(page.settings()->getSelectedSubject(), QString("{page}"));
        QCOMPARE(page.selectedSubject(), QString("{studio}"));
        // The studio settings are shared with the other tests, so the subject is cleared again.
        page.setSelectedSubject(QString());
    }

    void finishingDropsTheViewsButNotTheDevices()
    {
        PageRizeRiD page;
        page.load();
        GeneratorReceiver* generator = connectGenerator(page);
        QSignalSpy removed(&page, &AbstractGridPage::deviceViewRemoved);
        page.finish();
        QCOMPARE(removed.count(), 1);
        QVERIFY(page.deviceViews().isEmpty());
        // finish() removes the page's view of the device but leaves the connection alone: the
        // receiver still lists its device.
        QCOMPARE(generator->devices().size(), 1);
        QVERIFY(!page.videoWidget());
    }

    // A page's generator goes with the page: one left ticking shares its phase with the next page's, whose
    // recorded frequencies then double.
    void aClosedPagesGeneratorStopsWithIt()
    {
        // Installed before any page is made, so the generators run on stepped time, which moves
        // only when advance() is called, and the recorded frequencies do not depend on the
        // machine's speed.
        SteppedDeviceTimer::install(true);
        GeneratorVirtualDevice::resetSharedState();
        // QVERIFY and QCOMPARE return from the function when they fail, so the real timer is
        // restored by a guard. It is declared before the second page and so runs after that page
        // is destroyed.
        const auto restore = qScopeGuard([] { SteppedDeviceTimer::install(false); });
        auto* first = new PageRizeRiD();
        first->load();
        VirtualDevicesSettings* virtualSettings = first->generatorReceiver()->settings();
        virtualSettings->setSignalType(GeneratorVirtualDevice::Sine);
        virtualSettings->setGeneratorBaseFrequency(10);
        virtualSettings->setGeneratorFrequencyIncrement(1);
        connectGenerator(*first);
        // A QPointer turns null when its object is destroyed, which lets the last check tell that
        // the first page's device really went and was not merely disconnected.
        QPointer<AbstractDevice> stale = first->generatorReceiver()->devices().value(0);
        QVERIFY(stale);
        SteppedDeviceTimer::advance(500);
        // closed as the studio closes a page: its finish, then its deletion
        first->finish();
        first->deleteLater();
        // deleteLater() only posts an event. Sending the deferred deletions here makes sure the
        // first page is gone before the second one is built; otherwise both generators could tick
        // together.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        PageRizeRiD page;
        // The recording takes its time from the same stepped clock as the generator; with wall
        // time the samples and the recorded duration would not agree.
        page.setClock(SteppedDeviceTimer::sharedClock());
        page.load();
        connectGenerator(page);
        QVERIFY(page.startRecord());
        const QString path = page.processors().value(0)->edfWriter()->path();
        SteppedDeviceTimer::advance(50); // the first tick only takes the time
        // 160 steps of 50 move the stepped clock by 8000. The short settle in each step lets the
        // samples of one tick be delivered before the next tick comes.
        for (int tick = 0; tick < 160; ++tick) {
            SteppedDeviceTimer::advance(50);
            settle(1);
        }
        QVERIFY(page.stopRecord());

        QProcess peaks;
        // The file is read only after stopRecord(), by a separate Python script that prints one
        // peak frequency per channel as a JSON object.
        peaks.start(SIGMORA_PYTHON, {SIGMORA_TEST_SOURCE_DIR + "/record_peaks.py", path});
        QVERIFY(peaks.waitForFinished(120000));
        // Tested before the comparison with 0, because this exit code stands for a missing package
        // and must skip the test instead of failing it.
        if (peaks.exitCode() == 3)
            SIGMORA_SKIP_MISSING("MNE is not installed (make deps installs it)");
        QCOMPARE(peaks.exitCode(), 0);
        const QJsonObject found = QJsonDocument::fromJson(peaks.readAllStandardOutput()).object();
        const QStringList channels =
            TextHelper::splitAndTrim(page.generatorReceiver()->settings()->getGeneratorChannelNames(), ",");
        QList<double> want, got;
        for (int i = 0; i < channels.size(); ++i) {
            // Base frequency 10 and increment 1, as set on the first page's generator, give 10,
            // 11, 12 and so on by channel. With a second generator pushing the shared phase, the
            // first channels would read 20, 22, 24.
            want << 10.0 + i;
            // A channel missing from the script's output reads as 0 and so fails the comparison.
            got << found.value(channels[i]).toDouble();
        }
        QVERIFY2(got == want, QJsonDocument(found).toJson(QJsonDocument::Compact).constData());
        QVERIFY(stale.isNull());
        page.finish();
    }

    // What does not fit folds into further rows; only a widget wider than the whole strip makes it scroll.
    void theToolbarStripFoldsAndScrollsOnlyWhenItMust()
    {
        ScrollableHBox strip;
        strip.resize(200, 40);
        QList<QLabel*> labels;
        for (int i = 0; i < 10; ++i) {
            labels << new QLabel(QString("Tool %1").arg(i));
            labels.last()->setFixedWidth(80);
            strip.addWidget(labels.last());
        }
        strip.show();
        // Folding depends on the real width, so the strip has to be on screen and settled before
        // positions are read.
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        settle();
        QScrollBar* bar = strip.scrollArea()->horizontalScrollBar();
        // A scroll bar whose maximum is 0 has nowhere to go: everything fits the width.
        QCOMPARE(bar->maximum(), 0);
        QVERIFY(!strip.leftButton()->isVisible());
        // two of 80 pixels and a gap of 2 to a row of 200: five rows, each label whole inside the strip
        QSet<int> rows;
        for (QLabel* label : labels) {
            // The labels sit inside an inner widget, so their positions are mapped to the strip
            // before they are compared with its rectangle.
            const QRect box(label->mapTo(&strip, QPoint(0, 0)), label->size());
            QVERIFY(strip.rect().contains(box));
            // Labels in one row share a top edge, so the set holds one entry per row. Two labels
            // take 80 + 2 + 80 = 162 of the 200 pixels; a third would need 244 and folds.
            rows << box.top();
        }
        QCOMPARE(rows.size(), 5);

        auto* wide = new QLabel("wide");
        // Wider than the strip, so no folding can make it fit and scrolling has to start.
        wide->setFixedWidth(300);
        strip.addWidget(wide);
        settle();
        QVERIFY(bar->maximum() > 0);
        QVERIFY(strip.leftButton()->isVisible());
        QVERIFY(!strip.leftButton()->isEnabled());
        QVERIFY(strip.rightButton()->isEnabled());
        strip.rightButton()->click();
        // A click moves by 50 pixels, or to the end when less than that remains.
        QCOMPARE(bar->value(), qMin(50, bar->maximum()));
        bar->setValue(bar->maximum());
        QVERIFY(!strip.rightButton()->isEnabled());
        QVERIFY(strip.leftButton()->isEnabled());

        // Ten labels of 80, the wide one of 300 and ten gaps of 2 need 1120 pixels, so all of them
        // fit into one row again.
        strip.resize(2000, 40);
        settle();
        QCOMPARE(bar->maximum(), 0);
        QVERIFY(!strip.leftButton()->isVisible());
        QVERIFY(!strip.rightButton()->isVisible());
        for (QLabel* label : labels)
            QCOMPARE(label->y(), labels.first()->y());
    }

    // Folded, the group after the last stretch stays at the right edge, where one row puts it.
    void aFoldedStripKeepsItsTrailingGroupRight()
    {
        ScrollableHBox strip;
        auto* left = new QLabel("left");
        auto* middle = new QLabel("middle");
        auto* right = new QLabel("right");
        for (QLabel* label : {left, middle, right})
            label->setFixedSize(100, 20);
        strip.addWidget(left);
        strip.addStretch(100);
        strip.addWidget(middle);
        strip.addStretch(100);
        strip.addWidget(right);
        // Two labels and a gap take 202 of the 250 pixels, the third would need 304, so the right
        // one folds into a second row.
        strip.resize(250, 40);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        settle();
        QCOMPARE(left->x(), 0);
        // One row down is the label height of 20 plus the gap of 2.
        QCOMPARE(right->y(), left->y() + 22);
        QCOMPARE(right->mapTo(&strip, QPoint(right->width(), 0)).x(), 250);
        // Now the 304 pixels fit, and the stretches take effect in a single row: 400 less three
        // labels of 100 and two gaps of 2 leaves 96.
        strip.resize(400, 40);
        settle();
        QCOMPARE(right->y(), left->y());
        QCOMPARE(right->mapTo(&strip, QPoint(right->width(), 0)).x(), 400);
        // the two stretches share the 96 pixels left free: the middle stands halfway
        QCOMPARE(middle->x(), 100 + 48 + 2);
    }
};

SIGMORA_VIEW_TEST_MAIN(TestGridPage)
#include "moc_devicefakes.cpp"
#include "tst_gridpage.moc"
