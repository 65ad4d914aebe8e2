/*
 * Drives the live view of a device through a fake device and a real DeviceProcessor, then reads
 * the view's panels, labels and plots back. Blocks travel from device to processor and from
 * processor to view by queued calls, so a test runs the event loop once for each step it needs, or
 * emits the processor's signals itself to skip the first. A change of the channel set rebuilds the
 * panels one turn later, while theme and scale changes act at once. Settings and themes are shared
 * by the process, so tests put back what they change. Views usually hang on a window declared
 * after the processor, which makes them go first.
 */
#include "dsp/ui/baserhythmsviewer.h"
#include "dsp/ui/basespectrumviewerwidget.h"
#include "dsp/ui/batterywidget.h"
#include "core/clock.h"
#include "devicefakes.h"
#include "devices/datacounter.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/devicesettings.h"
#include "pipeline/ui/deviceview.h"
#include "pipeline/ui/signalscalewidget.h"
#include "plots/headeegwidget.h"
#include "plots/heartratewidget.h"
#include "plots/signalgraphic.h"
#include "plots/visualmontageselectorbutton.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"
#include "viewtestmain.h"
#include "widgets/gaugewidget.h"
#include "widgets/menubutton.h"
#include "widgets/simplegraphic.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

namespace {

// Four electrode names, enough for the view to treat the device as EEG.
const QStringList EEG4 = {"Fp1", "Fp2", "O1", "O2"};

// Builds one block with the same wave in each channel. The offset counts samples already sent, so
// consecutive blocks join without a jump: at 250 samples a second and 10 Hz a cycle takes 25
// samples, and a block of 50 holds two whole cycles.
QList<QList<float>> sine(int channels, int samples, float rate, float hz, float amplitude, int offset = 0)
{
    QList<QList<float>> block(channels);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            block[c].append(amplitude * std::sin(2 * M_PI * hz * (offset + i) / rate));
    return block;
}

} // namespace

// The live view of one device and its five panels, fed by a real processor.
class TestDeviceView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_model = new SigmoraModel();
        m_model->load(false);
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        m_folder = QDir::tempPath() + "/views-" + QString::number(QCoreApplication::applicationPid());
    }

    void cleanupTestCase()
    {
        // The tests' files go first, then the model is closed down before it is deleted.
        QDir(m_folder).removeRecursively();
        m_model->finish();
        delete m_model;
    }

    void detachedViewsAreEmptyAndHarmless()
    {
        // Without a processor the view builds no splitter and no refresh timer, so each of its
        // calls has to manage without them.
        DeviceView none(nullptr);
        QCOMPARE(none.deviceName(), QString());
        QCOMPARE(none.receiverId(), QString());
        QVERIFY(!none.splitter() && !none.refreshTimer());
        // A detached view has a fixed background: it reads the same under the dark theme.
        QCOMPARE(none.background(), QColor(0x222222));
        StyleHelper::Instance()->selectTheme("dark");
        QCOMPARE(none.background(), QColor(0x222222));
        StyleHelper::Instance()->selectTheme("light");
        // These setters normally reach panels; here they must simply do nothing.
        none.setMmPerUv(5);
        none.setShownViews({"Signals"});
        none.setSelfHostedVerticalScale(true);
        QCOMPARE(none.splitterSizesString(), QString());

        // A processor that has no device is treated like no processor at all.
        DeviceProcessor deviceless(nullptr, m_folder);
        DeviceView empty(&deviceless);
        QCOMPARE(empty.deviceName(), QString());
        QVERIFY(!empty.splitter());
    }

    void nameCarriesTheTitleAsItIsNow()
    {
        FakeDevice device("D1", EEG4);
        device.setReceiverId("virtual");
        DeviceProcessor processor(&device, m_folder);
        DeviceView view(&processor);
        QCOMPARE(view.deviceName(), QStringLiteral("D1"));
        QCOMPARE(view.receiverId(), QStringLiteral("virtual"));
        // The title is read from the settings at each deviceName() call, so no event turn is
        // needed.
        processor.deviceSettings()->setTitle("Left arm");
        QCOMPARE(view.deviceName(), QStringLiteral("D1 [Left arm]"));
        // Renaming the device reaches the menu text through a queued update, whereas deviceName()
        // does not take the new name.
        device.rename("D2");
        QCOMPARE(view.deviceName(), QStringLiteral("D1 [Left arm]"));
        QCoreApplication::processEvents();
        QCOMPARE(view.deviceMenu()->text(), QStringLiteral("D2 [Left arm]"));
        processor.deviceSettings()->setTitle("");
        // An empty title drops the brackets as well. The name is still D1 although the menu has
        // already shown D2.
        QCOMPARE(view.deviceName(), QStringLiteral("D1"));
    }

    void backgroundFollowsTheTheme()
    {
        FakeDevice device("D1", EEG4);
        DeviceProcessor processor(&device, m_folder);
        DeviceView view(&processor);
        // The second argument is the fallback used when the theme does not define the colour.
        QCOMPARE(view.background(), StyleHelper::ThemeColor("--n-idle-bg", QColor(0x222222)));
        StyleHelper::Instance()->selectTheme("dark");
        QCOMPARE(view.background(), StyleHelper::ThemeColor("--n-idle-bg", QColor(0x222222)));
        QVERIFY(view.background() != QColor(0xDDDDDD));
        StyleHelper::Instance()->selectTheme("light");
        QCOMPARE(view.background(), QColor(0xDDDDDD));
    }

    void aGoneProcessorLeavesAHarmlessView()
    {
        FakeDevice device("D1", EEG4);
        // On the heap so that it can be deleted while the view is still there.
        auto* processor = new DeviceProcessor(&device, m_folder);
        processor->deviceSettings()->setTitle("T");
        DeviceView view(processor);
        QSignalSpy created(&view, &DeviceView::viewCreated);
        delete processor;
        // The name is remembered by the view, but the title belonged to the processor's settings
        // and goes with them.
        QCOMPARE(view.deviceName(), QStringLiteral("D1"));
        QVERIFY(view.panels().isEmpty());
        QVERIFY(!view.refreshTimer()->isActive());
        // A refresh after the processor has gone must neither reach for it nor write a rate.
        view.refreshConnection();
        QCOMPARE(view.rateLabel()->text(), QString());
        // Losing the processor empties the panels without counting as a newly built view.
        QCOMPARE(created.count(), 0);
    }

    void newViewShowsFourPanelsInTheirOrder()
    {
        FakeDevice device("D1", EEG4);
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        // The window owns the view and is declared after the processor and the device, so leaving
        // the test destroys the view first, then the processor, then the device.
        auto* view = new DeviceView(&processor, &window);
        // The map sorts its keys by name, so the order on screen is checked through the splitter
        // instead.
        QCOMPARE(view->panels().keys(), (QStringList{"Algs", "Quality", "Rhythms", "Signals", "Spectrum"}));
        const QStringList order = {"Signals", "Spectrum", "Rhythms", "Quality", "Algs"};
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(view->splitter()->widget(i), view->panel(order.at(i)));
        for (const char* name : {"Signals", "Spectrum", "Rhythms", "Quality"})
            QVERIFY(!view->panel(name)->isHidden());
        // The index curves exist from the start but are shown only on request.
        QVERIFY(view->panel("Algs")->isHidden());

        // Names are compared with their case, so "signals" matches no panel and all of them are
        // hidden.
        view->setShownViews({"signals"});
        for (QWidget* panel : view->panels())
            QVERIFY(panel->isHidden());
        // An unknown name is passed over and does not spoil the valid one beside it.
        view->setShownViews({"Algs", "Nonsense"});
        QVERIFY(!view->panel("Algs")->isHidden());
    }

    void splitterSizesFollowTheWidth()
    {
        FakeDevice device("D1", EEG4);
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        // Width 0 stands for a view that has not been laid out, for which fixed sizes are
        // requested instead of shares.
        view->resize(0, 300);
        QSignalSpy created(view, &DeviceView::viewCreated);
        view->setShownViews({"Signals", "Spectrum", "Algs"});
        // A different channel set makes the view rebuild its panels in the next event turn and
        // report viewCreated.
        device.setChannels({"Fp1", "Fp2", "O1", "O2", "C3"});
        QCoreApplication::processEvents();
        QCOMPARE(created.count(), 1);
        // One size per panel, hidden ones included, with the signals twice as wide as each of the
        // rest.
        QCOMPARE(view->requestedSplitterSizes(), (QList<int>{100, 50, 50, 50, 50}));

        window.resize(800, 400);
        view->resize(600, 300);
        window.show();
        device.setChannels(EEG4);
        QCoreApplication::processEvents();
        QCOMPARE(created.count(), 2);
        // The 600 pixels are cut into six shares of 100: two for the signals and one for each of
        // the other four panels.
        QCOMPARE(view->requestedSplitterSizes(), (QList<int>{200, 100, 100, 100, 100}));
        // The choice of panels survives the rebuild, although the panels themselves are new.
        QCOMPARE(view->shownViews(), (QStringList{"Signals", "Spectrum", "Algs"}));
        QVERIFY(view->panel("Rhythms")->isHidden());
        QVERIFY(!view->panel("Algs")->isHidden());
        // Requested sizes alone do not fill the text form.
        QCOMPARE(view->splitterSizesString(), QString());
        QCOMPARE(view->splitter()->size(), QSize(600, 300));
    }

    void rateTextAndBattery()
    {
        FakeDevice device("D1", EEG4);
        device.setBattery(true, 64);
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        QCOMPARE(view->refreshTimer()->interval(), 5000);
        QVERIFY(view->refreshTimer()->isActive());
        QCOMPARE(view->rateLabel()->text(), QString());
        // The level is unknown until the first refresh reads it from the device, but the indicator
        // already has its place because the device reports a battery.
        QCOMPARE(view->battery()->batteryLevel(), -1);
        QVERIFY(!view->battery()->isHidden());

        SigmoraModel::Instance()->sets()->setValue("ShowLostPackets", false);
        // Counted while the display of losses is off, so the number must stay out of the text
        // until the setting is on.
        device.dataCounter()->lostPackets = 3;
        // No block has come yet: no rate is known, and none is shown.
        SteppedClock clock;
        device.dataCounter()->setClock(&clock);
        // Firing the timeout by hand stands in for the five-second wait.
        QMetaObject::invokeMethod(view->refreshTimer(), "timeout");
        QCOMPARE(view->rateLabel()->text(), QString());
        QCOMPARE(view->battery()->batteryLevel(), 64);
        // 11 blocks of 50 frames 200 ms apart: 550 frames over the 2000 ms since the first.
        for (int i = 0; i <= 10; ++i) {
            if (i > 0)
                clock.advanceMs(200);
            // Sent at 0, 200 and so on to 2000 ms. The first block's frames count but it adds no
            // time, hence 275 and not the sine's 250.
            device.emitSample(sine(4, 50, 250, 10, 20));
        }
        QMetaObject::invokeMethod(view->refreshTimer(), "timeout");
        QCOMPARE(view->rateLabel()->text(), QStringLiteral("<span style=\"color: #0CF\">275 Hz</span>"));
        // A device that had a rate and went silent reads 0.
        clock.advanceMs(4000);
        // Four seconds without a block are enough for the old blocks to stop counting.
        QMetaObject::invokeMethod(view->refreshTimer(), "timeout");
        QCOMPARE(view->rateLabel()->text(), QStringLiteral("<span style=\"color: #0CF\">0 Hz</span>"));

        SigmoraModel::Instance()->sets()->setValue("ShowLostPackets", true);
        QMetaObject::invokeMethod(view->refreshTimer(), "timeout");
        QCOMPARE(view->rateLabel()->text(), QStringLiteral("<span style=\"color: #0CF\">0 Hz</span>"
                                                           " <span style=\"color: red\">-3p</span>"));
        device.dataCounter()->badPackets = 2;
        QMetaObject::invokeMethod(view->refreshTimer(), "timeout");
        // Bad packets come after the lost ones and have their own letter and colour.
        QVERIFY(view->rateLabel()->text().endsWith(" <span style=\"color: orange\">-2m</span>"));
        SigmoraModel::Instance()->sets()->setValue("ShowLostPackets", false);

        view->finish();
        // Cleared by hand so that a refresh still getting through after finish() would show as new
        // text.
        view->rateLabel()->clear();
        QMetaObject::invokeMethod(view->refreshTimer(), "timeout");
        QCOMPARE(view->rateLabel()->text(), QString());
        QVERIFY(!view->refreshTimer()->isActive());
    }

    // Annotation labels start under the header that floats over the plot, so none covers the rate text or
    // the title, wherever the sweep stands.
    void annotationsStayClearOfTheHeader()
    {
        FakeDevice device("D1", EEG4);
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        view->setShownViews({"Signals"});
        view->setHeaderText("Subject A");
        window.resize(900, 500);
        // Window and view are both sized, since no layout carries the window's size over to the
        // view.
        view->resize(900, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SigmoraModel::Instance()->sets()->setValue("ShowLostPackets", false);
        QMetaObject::invokeMethod(view->refreshTimer(), "timeout");
        QCoreApplication::processEvents();
        SignalGraphic* plot = view->signalGraphic();
        // Two annotations follow each other directly, so they have to be placed side by side or
        // below one another near the same sweep position.
        view->addAnnotation("Beginning");
        view->addAnnotation("Eyes closed");
        const QList<QRect> labels = plot->placedAnnotationLabels();
        QCOMPARE(labels.size(), 2);
        for (QLabel* header : {view->rateLabel(), view->headerLabel()}) {
            // The header labels and the plot measure from different origins, so the label's corner
            // goes through global coordinates into the plot's own.
            const QRect area(plot->mapFromGlobal(header->mapToGlobal(QPoint(0, 0))), header->size());
            for (const QRect& label : labels)
                QVERIFY2(label.top() > area.bottom(), qPrintable(QStringLiteral("label at %1, header to %2")
                                                                     .arg(label.top())
                                                                     .arg(area.bottom())));
        }
    }

    // The header floats over the right end of the panels: the spectrum or rhythm panel under it draws its
    // first row below it, and a panel the header does not reach keeps its whole height.
    void panelsUnderTheHeaderStartBelowIt_data()
    {
        // The column "under" names the panel that ends up beneath the header and "clear" one the
        // header must not affect; a row may leave either of them out.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("under");
        QTest::addColumn<QString>("clear");
        QTest::newRow("rhythms last") << QStringList{"Signals", "Spectrum", "Rhythms"} << "Rhythms" << "Spectrum";
        QTest::newRow("spectrum last") << QStringList{"Signals", "Spectrum"} << "Spectrum" << "";
        // The head map is last and takes the place under the header, so the rhythms beside it keep
        // a margin of 0. The head map's own margin is not tested.
        QTest::newRow("head map last") << QStringList{"Signals", "Spectrum", "Rhythms", "Quality"} << ""
                                       << "Rhythms";
    }

    void panelsUnderTheHeaderStartBelowIt()
    {
        QFETCH(QStringList, shown);
        QFETCH(QString, under);
        QFETCH(QString, clear);
        FakeDevice device("GeneratorDevice", EEG4);
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        window.resize(1300, 500);
        auto* view = new DeviceView(&processor, &window);
        view->resize(1300, 500);
        view->setShownViews(shown);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SigmoraModel::Instance()->sets()->setValue("ShowLostPackets", false);
        // No block arrives in this test, so the rate text is set by hand.
        view->rateLabel()->setText("126 Hz");
        QCoreApplication::processEvents();
        // The lower edge of the menu, in the view's coordinates, is taken as the header's end.
        const int headerBottom = view->deviceMenu()->mapTo(view, QPoint(0, view->deviceMenu()->height())).y();
        // Reads topMargin from whichever of two unrelated panel classes the name leads to. It must
        // be called with "Spectrum" or "Rhythms" only, because the second cast is used without a
        // check.
        auto top = [view](const QString& name) {
            QWidget* panel = view->panel(name);
            if (auto* spectrum = qobject_cast<BaseSpectrumViewerWidget*>(panel))
                return spectrum->topMargin;
            return qobject_cast<BaseRhythmsViewer*>(panel)->topMargin;
        };
        if (!under.isEmpty())
            QVERIFY2(top(under) >= headerBottom, qPrintable(QString("%1 starts at %2, the header ends at %3")
                                                                 .arg(under).arg(top(under)).arg(headerBottom)));
        if (!clear.isEmpty())
            QCOMPARE(top(clear), 0);
    }

    void aViewWithoutParentStaysInvisible()
    {
        FakeDevice device("D1", EEG4);
        DeviceProcessor processor(&device, m_folder);
        DeviceView view(&processor);
        // Without a parent, show() would open a window of its own; the view must stay hidden even
        // when asked.
        view.show();
        QVERIFY(!view.isVisible());
    }

    void selfHostedScaleAppliesTheDeviceScale()
    {
        FakeDevice device("D1", EEG4);
        DeviceProcessor processor(&device, m_folder);
        // Set before the view exists, so the plot has to fetch the scale when self-hosting is
        // turned on instead of waiting for a change.
        processor.deviceSettings()->setVisualYScale(20);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        view->setSelfHostedVerticalScale(true);
        SignalScaleWidget* editor = view->verticalScaleEditor();
        QVERIFY(editor);
        // The editor inside the view is for the vertical scale alone and has no time part.
        QVERIFY(!editor->xEditor());
        QCOMPARE(view->signalGraphic()->pixelsPerMicrovolt(), pxPerUv(view->signalGraphic(), 20));
        // Switching off hides the editor but keeps it for the next time.
        view->setSelfHostedVerticalScale(false);
        QVERIFY(editor->isHidden());
        // Changed while self-hosting is off; the plot takes it over when it is switched on again.
        processor.deviceSettings()->setVisualYScale(50);
        view->setSelfHostedVerticalScale(true);
        QCOMPARE(view->verticalScaleEditor(), editor);
        QVERIFY(!editor->isHidden());
        QCOMPARE(view->signalGraphic()->pixelsPerMicrovolt(), pxPerUv(view->signalGraphic(), 50));
        // With self-hosting on, a change of the device's setting reaches the plot at once.
        processor.deviceSettings()->setVisualYScale(100);
        QCOMPARE(view->signalGraphic()->pixelsPerMicrovolt(), pxPerUv(view->signalGraphic(), 100));
    }

    // Signal panel.

    void emgViewFlagAndHeaders()
    {
        FakeDevice emg("EMG-KORA 12", {"EMG"});
        DeviceProcessor emgProcessor(&emg, m_folder);
        QWidget window;
        auto* view = new DeviceView(&emgProcessor, &window);
        QVERIFY(view->isEMGView());
        // A single muscle channel leaves nothing to choose a montage from, so the button is either
        // missing or hidden.
        QVERIFY(view->montageButton() == nullptr || view->montageButton()->isHidden());
        view->setShowEMGFilled(true, 2.5f, false);
        QCOMPARE(view->signalGraphic()->channel("EMG")->drawingStyle, SignalGraphicChannel::DrawingStyle(1));

        // The name has the same prefix as the first device but the channel is ECG, so it is the
        // channel that makes an EMG view, not the name.
        FakeDevice ecg("EMG-KORA 13", {"ECG"});
        DeviceProcessor ecgProcessor(&ecg, m_folder);
        auto* other = new DeviceView(&ecgProcessor, &window);
        QVERIFY(!other->isEMGView());
        // The style is noted first, since the call below must leave it as it was on a view that is
        // not EMG.
        const auto before = other->signalGraphic()->channel("ECG")->drawingStyle;
        other->setShowEMGFilled(true, 2.5f, false);
        QCOMPARE(other->signalGraphic()->channel("ECG")->drawingStyle, before);
        QVERIFY(other->heartRateIndicator());
    }

    void montageButtonFollowsTheChannels()
    {
        // One channel only, so the montage button is missing or hidden until more channels arrive.
        FakeDevice device("Headband", {"Fp1"});
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        QVERIFY(!view->montageButton() || view->montageButton()->isHidden());
        device.setChannels({"Fp1", "Fp2", "C3", "C4", "P3", "P4", "O1", "O2"});
        // The rebuild is queued; the button and the plot's eight channels are there after this
        // turn.
        QCoreApplication::processEvents();
        QVERIFY(view->montageButton());
        QVERIFY(!view->montageButton()->isHidden());
        QCOMPARE(view->signalGraphic()->channels().size(), 8);
    }

    void hiddenSignalsDropTheirBlocks()
    {
        FakeDevice device("D1", EEG4);
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        view->setShownViews({"Spectrum"});
        // Emitted on the processor directly, so a single event turn is enough to bring the block
        // to the view.
        emit processor.dataReady(sine(4, 50, 250, 10, 20));
        QCoreApplication::processEvents();
        QCOMPARE(view->signalGraphic()->bufferedSamples(0), 0);
        view->setShownViews({"Signals"});
        emit processor.dataReady(sine(4, 50, 250, 10, 20));
        QCoreApplication::processEvents();
        // 50 and not 100: the block sent while the panel was hidden was dropped, not kept for
        // later.
        QCOMPARE(view->signalGraphic()->bufferedSamples(0), 50);
    }

    // Blocks still on their way when the view goes reach nobody: its plots outlive it until the event loop
    // deletes them, and a block that reached them would be handed on by a view that is gone.
    void blocksQueuedForAGoneViewAreDropped()
    {
        FakeDevice device("D1", EEG4);
        device.acc = true;
        DeviceProcessor processor(&device, m_folder);
        // On the heap, because the view has to go in the middle of the test while the processor
        // lives on.
        auto* window = new QWidget;
        auto* view = new DeviceView(&processor, window);
        // QPointer turns null when its object is deleted, which lets the test tell a living plot
        // from a deleted one.
        QPointer<SignalGraphic> plot = view->signalGraphic();
        QPointer<SignalGraphic> acc = view->accSignalGraphic();
        QVERIFY(plot && acc);
        // Both blocks are only queued at this point, as no event has been run since.
        emit processor.dataReady(sine(4, 50, 250, 10, 20));
        emit processor.accDataReady(sine(3, 20, 100, 1, 20));
        delete window;
        // The plots are still there after their view, so a late block could in fact reach them.
        QVERIFY(plot && acc);
        // Delivers the queued calls alone and leaves the pending deletions in the queue, so the
        // plots can still be asked what they received.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCOMPARE(plot->bufferedSamples(0), 0);
        QCOMPARE(acc->bufferedSamples(0), 0);
        // Now the pending deletions run and both plots must disappear.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!plot && !acc);
    }

    // Blocks that wait together for the view all reach its plot, and the spectra and rhythms the last of them.
    void blocksWaitingTogetherAllArrive()
    {
        FakeDevice device("D1", EEG4);
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        view->setShownViews({"Signals", "Spectrum", "Rhythms"});
        auto* spectrum = qobject_cast<BaseSpectrumViewerWidget*>(view->panel("Spectrum"));
        auto* rhythms = qobject_cast<BaseRhythmsViewer*>(view->panel("Rhythms"));
        // 25 blocks of 50 samples are five seconds at 250 samples a second, sent without one event
        // turn in between.
        for (int s = 0; s < 25; ++s)
            device.emitSample(sine(4, 50, 250, 10, 20, s * 50));
        // the device's blocks reach the processor queued: one turn runs them, the next the view
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(view->signalGraphic()->bufferedSamples(0), 25 * 50);
        // Spectra and rhythms are replaced by each newer result, so the panels are compared with
        // the processor's last one, while the plot must hold the samples of all the blocks.
        QCOMPARE(spectrum->data(), processor.getLastSpectrum());
        QCOMPARE(rhythms->rhythms(), processor.getLastRhythms());
        // Guards against two empty results that would compare as equal.
        QVERIFY(!spectrum->data().isEmpty() && !rhythms->rhythms().isEmpty());
    }

    void scalesReachBothPlots()
    {
        FakeDevice device("D1", EEG4);
        device.acc = true;
        device.gyros = true;
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        SignalGraphic* acc = view->accSignalGraphic();
        QVERIFY(acc);
        // With both sensors present one plot carries six channels, acceleration first and rotation
        // after it.
        QCOMPARE(acc->channels(), (QStringList{"X", "Y", "Z", "gX", "gY", "gZ"}));
        // Mouse events pass through this plot to what lies behind it.
        QVERIFY(acc->testAttribute(Qt::WA_TransparentForMouseEvents));
        SignalGraphic* signal = view->signalGraphic();
        acc->resize(400, 200);
        signal->resize(400, 200);
        // Six channels of 50 equal samples, matching the six channel names above.
        emit processor.accDataReady(QList<QList<float>>(6, QList<float>(50, 1.0f)));
        emit processor.dataReady(sine(4, 50, 250, 10, 20));
        QCoreApplication::processEvents();
        QCOMPARE(acc->bufferedSamples(0), 50);
        QCOMPARE(signal->bufferedSamples(0), 50);
        // Painting is what moves the sweep on, so each plot is rendered once to get away from 0.
        sweep(acc);
        sweep(signal);
        QVERIFY(acc->sweepPosition() > 0 && signal->sweepPosition() > 0);
        // a new vertical scale starts the other plot afresh
        view->setMmPerUv(7);
        // The microvolt scale belongs to the signal plot, yet it is the motion plot that is sent
        // back to the start.
        QCOMPARE(acc->sweepPosition(), 0.0);
        // The signal plot gets new samples and moves off 0 again, so the 0 checked after
        // setMmPerAcc can only come from that call.
        emit processor.dataReady(sine(4, 50, 250, 10, 20));
        QCoreApplication::processEvents();
        sweep(signal);
        QVERIFY(signal->sweepPosition() > 0);
        view->setMmPerAcc(3);
        QCOMPARE(signal->sweepPosition(), 0.0);
    }

    void plotsFollowTheTheme()
    {
        FakeDevice device("D1", EEG4);
        device.acc = true;
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        QCOMPARE(view->signalGraphic()->colorValue(SignalGraphic::Background), QColor(Qt::white));
        // No event turn follows the change: the plots must have taken the new colours by the time
        // selectTheme returns.
        StyleHelper::Instance()->selectTheme("dark");
        const QColor dark = StyleHelper::ThemeColor("--n-bg");
        QCOMPARE(view->signalGraphic()->colorValue(SignalGraphic::Background), dark);
        QCOMPARE(view->accSignalGraphic()->colorValue(SignalGraphic::Background), dark);
        StyleHelper::Instance()->selectTheme("light");

        // a theme without the time-grid colour falls back to #B9B9B9
        StyleHelper::Instance()->addThemeFile(writeTheme(":root { --n-bg: #123456; }"), "bare");
        StyleHelper::Instance()->selectTheme("bare");
        // The theme written above defines the background alone, so this colour comes from the
        // fallback while the background comes from the theme.
        QCOMPARE(view->signalGraphic()->colorValue(SignalGraphic::GridTime), QColor(0xB9B9B9));
        QCOMPARE(view->signalGraphic()->colorValue(SignalGraphic::Background), QColor(0x123456));
        StyleHelper::Instance()->selectTheme("light");
    }

    // Spectrum, rhythm and quality panels.

    void spectrumRanges_data()
    {
        // EMG gets half its rate, 250 / 2 = 125. Motion data does not follow that rule at its
        // ends: 1000 gives 250 instead of 500, and 10 gives 10 instead of 5. EEG stays at 62.5
        // even at a rate of 1000.
        QTest::addColumn<QStringList>("channels");
        QTest::addColumn<float>("rate");
        QTest::addColumn<float>("range");
        QTest::newRow("EMG 250") << QStringList{"EMG"} << 250.0f << 125.0f;
        QTest::newRow("motion 1000") << QStringList{"AccX"} << 1000.0f << 250.0f;
        QTest::newRow("motion 10") << QStringList{"AccX"} << 10.0f << 10.0f;
        QTest::newRow("EEG 1000") << EEG4 << 1000.0f << 62.5f;
    }

    void spectrumRanges()
    {
        QFETCH(QStringList, channels);
        QFETCH(float, rate);
        QFETCH(float, range);
        FakeDevice device("D", channels, rate);
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        auto* spectrum = qobject_cast<BaseSpectrumViewerWidget*>(view->panel("Spectrum"));
        QCOMPARE(spectrum->maxHorizontalRange(), range);
        QCOMPARE(spectrum->deviceFrequency(), rate);
        // A floor that keeps the panel readable in a narrow splitter.
        QCOMPARE(spectrum->minimumWidth(), 100);
    }

    void hiddenSpectraAndRhythmsWait()
    {
        FakeDevice device("D1", EEG4);
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        auto* spectrum = qobject_cast<BaseSpectrumViewerWidget*>(view->panel("Spectrum"));
        auto* rhythms = qobject_cast<BaseRhythmsViewer*>(view->panel("Rhythms"));
        view->setShownViews({"Signals"});
        // Five seconds are enough for the processor to have a spectrum, which proves that the
        // panels are empty because they are hidden and not for want of data.
        feed(device, 5);
        QVERIFY(!processor.getLastSpectrum().isEmpty());
        QVERIFY(spectrum->isDataEmpty());
        QVERIFY(rhythms->isRhythmsEmpty());
        view->setShownViews({"Signals", "Spectrum", "Rhythms"});
        // One more second, starting at second 5 so that the wave continues. The panels fill from
        // results that arrive after they are shown.
        feed(device, 1, 5);
        // One entry for each of the four channels.
        QCOMPARE(spectrum->data().size(), 4);
        QCOMPARE(rhythms->rhythms().size(), 4);
        QVERIFY(rhythms->rhythms().first().contains("alpha"));
    }

    void headMapsFollowTheDeviceKind()
    {
        QWidget window;
        // Six head electrodes give the band picture with its two gauges; the single ECG channel
        // below gives the heart picture with none.
        FakeDevice band("Band", {"Fp1", "Fp2", "F3", "F4", "O1", "O2"});
        DeviceProcessor bandProcessor(&band, m_folder);
        auto* bandView = new DeviceView(&bandProcessor, &window);
        auto* head = qobject_cast<HeadEEGWidget*>(bandView->panel("Quality"));
        QCOMPARE(head->headView(), HeadEEGWidget::Band);
        QCOMPARE(head->findChildren<GaugeWidget*>().size(), 2);

        FakeDevice ecg("Belt", {"ECG"});
        DeviceProcessor ecgProcessor(&ecg, m_folder);
        auto* ecgView = new DeviceView(&ecgProcessor, &window);
        auto* heart = qobject_cast<HeadEEGWidget*>(ecgView->panel("Quality"));
        QCOMPARE(heart->headView(), HeadEEGWidget::Heart);
        QVERIFY(heart->findChildren<GaugeWidget*>().isEmpty());
        emit ecgProcessor.heartRateUpdated(72.9f);
        QCoreApplication::processEvents();
        // 72.9 is shown as 72: the fraction is cut off, not rounded.
        QVERIFY(ecgView->heartRateIndicator()->textLabel()->text().startsWith("72 "));
    }

    void qualityAndGaugesFollowTheProcessor()
    {
        FakeDevice device("D1", EEG4);
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        auto* head = qobject_cast<HeadEEGWidget*>(view->panel("Quality"));
        const QList<GaugeWidget*> gauges = head->findChildren<GaugeWidget*>();
        // One value per channel, in channel order; these arrive with the event turn below.
        emit processor.newSignalQuality({10, 20, 30, 40});
        emit processor.newMetaIndexReady();
        QCoreApplication::processEvents();
        QCOMPARE(head->values(), (QList<double>{10, 20, 30, 40}));
        // no value yet: both records report their marker, and the gauges show no number for it
        QCOMPARE(processor.meditation().result, -1.0f);
        for (GaugeWidget* gauge : gauges) {
            // Red text on a white ground can be found by colour: white has equal red and green, a
            // difference of 0, while pure red gives 255. A pixel at 100 or more would belong to a
            // drawn number.
            gauge->setTextColor(Qt::red);
            gauge->resize(100, 100);
            QImage picture(gauge->size(), QImage::Format_ARGB32);
            picture.fill(Qt::white);
            gauge->render(&picture);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    QVERIFY2(picture.pixelColor(x, y).red() - picture.pixelColor(x, y).green() < 100,
                             "a number is drawn for an index without value");
        }

        // the tile's map of the same processor, meditation on top, shows the same quality
        ConnectionHelper bag;
        QWidget host;
        // Builds the same kind of map outside a view. Its connections are gathered in the bag, so
        // the caller decides when they end.
        HeadEEGWidget* tileHead = DeviceView::createHeadWithGauges(&processor, bag, false, &host, nullptr, true);
        // The second map was made after the first values had gone out, so new ones are sent for
        // both to receive.
        emit processor.newSignalQuality({50, 60, 70, 80});
        QCoreApplication::processEvents();
        QCOMPARE(tileHead->values(), head->values());
        // Ends the map's connections before the map and its host are destroyed.
        bag.clear();
        // Without a processor there is nothing to follow, and the call returns null.
        QVERIFY(!DeviceView::createHeadWithGauges(nullptr, bag, true, &host, nullptr, false));
    }

    // Index curves.

    void algsOptionsAreClamped_data()
    {
        // Both options are held between 1 and 1000, and the history limit is their product after
        // clamping: 0 and 0.2 become 1 x 1 = 1, 5000 twice becomes 1000 x 1000 = 1000000, and 10 x
        // 2.5 gives 25.
        QTest::addColumn<int>("seconds");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("storedSeconds");
        QTest::addColumn<double>("storedPoints");
        QTest::addColumn<int>("limit");
        QTest::newRow("too small") << 0 << 0.2 << 1 << 1.0 << 1;
        QTest::newRow("too large") << 5000 << 5000.0 << 1000 << 1000.0 << 1000000;
        QTest::newRow("ordinary") << 10 << 2.5 << 10 << 2.5 << 25;
    }

    void algsOptionsAreClamped()
    {
        QFETCH(int, seconds);
        QFETCH(double, points);
        QFETCH(int, storedSeconds);
        QFETCH(double, storedPoints);
        QFETCH(int, limit);
        // The options are plain values of the view, so they can be set without a processor.
        DeviceView view(nullptr);
        view.setAlgsOptions(seconds, points);
        QCOMPARE(view.algsSeconds(), storedSeconds);
        QCOMPARE(view.algsPointsPerSecond(), storedPoints);
        QCOMPARE(view.algsPointLimit(), limit);
    }

    void legendFontSizes()
    {
        QCOMPARE(DeviceView::legendFontSize(300, 150, 4), 14);
        QCOMPARE(DeviceView::legendFontSize(60, 60, 4), 7);
        // A last argument of 0 is valid input and still gives a usable size.
        QCOMPARE(DeviceView::legendFontSize(100, 100, 0), 10);
    }

    void curvesFollowTheVisibleIndices()
    {
        FakeDevice device("D1", EEG4);
        DeviceProcessor processor(&device, m_folder);
        QWidget window;
        auto* view = new DeviceView(&processor, &window);
        view->resize(800, 300);
        view->setShownViews({"Algs"});
        // Two seconds at two points a second limit each curve to four points, which the history
        // checks below rely on.
        view->setAlgsOptions(2, 2);
        // Clears what the processor brought along, so that the curves come from these two entries
        // alone.
        processor.customColors.clear();
        processor.customColors.insert("smr", "#d2810d");
        processor.customColors.insert("ratio1", "#123456");
        processor.customResults.clear();
        // ratio1 has a colour but no result, which is the case of a configured index that has no
        // value yet.
        processor.customResults.insert("smr", 150);
        emit processor.newCustomAlgsReady();
        // The two built-in indices come first, so below curve 2 is smr and curve 3 is ratio1. The
        // signal was handled at once, without an event turn.
        QCOMPARE(view->algsCurveNames(), (QStringList{"meditation", "concentration", "smr", "ratio1"}));
        const QString legend = view->algsLegend()->text();
        // a swatch in the curve's colour, name and value in the text colour on the theme's ground
        QVERIFY2(legend.contains("<tr><td style=\"color: #d2810d\">&#9632;</td><td>SMR</td>"
                                 "<td style=\"text-align: right\">150</td></tr>"), qPrintable(legend));
        // no level yet: a dash, not the -1 that stands for it, and nothing drawn below the graph's floor
        QVERIFY(legend.contains(QString("<td>Meditation</td><td style=\"text-align: right\">\u2013</td>")));
        QVERIFY(!legend.contains("-1"));
        QVERIFY(!legend.contains("rgba(0,0,0"));
        // A missing level is stored as 0, so the curve still gets its point and keeps in step with
        // the others.
        QCOMPARE(view->algsCurves().at(0), QList<float>{0});
        // An index without a result is left out of the legend altogether, while its curve still
        // exists with a 0 in it.
        QVERIFY(!legend.contains("ratio1"));
        QCOMPARE(view->algsCurves().at(3), QList<float>{0});
        QCOMPARE(view->algsGraphic()->graphicColors().value(2), QColor(0xd2810d));
        // the legend keeps clear of the graph's top value
        window.resize(800, 300);
        window.show();
        // Forces the layout to place the legend now, since no events are run before its position
        // is read.
        view->algsLegend()->parentWidget()->layout()->activate();
        // The graph writes its top value in the first line of text, so the legend starts at least
        // one line height lower.
        QVERIFY(view->algsLegend()->y() >= view->algsGraphic()->y() + view->algsGraphic()->fontMetrics().height());

        // a value above 100 widens the range until it drops out of the history
        processor.customResults.insert("smr", 50);
        for (int i = 0; i < 3; ++i)
            emit processor.newCustomAlgsReady();
        // The first 150 and three times 50 make exactly the four points allowed.
        QCOMPARE(view->algsCurves().at(2), (QList<float>{150, 50, 50, 50}));
        // The fifth value pushes out the oldest, the 150.
        emit processor.newCustomAlgsReady();
        QCOMPARE(view->algsCurves().at(2), (QList<float>{50, 50, 50, 50}));

        // a renamed index empties the curves at once and rebuilds them at the next values
        processor.customColors.clear();
        processor.customColors.insert("smr", "#d2810d");
        processor.customColors.insert("ratio2", "#123456");
        emit processor.deviceMathUpdated();
        // Curves of the old names must not stay up under the new set, so they are gone before any
        // new value comes.
        QVERIFY(view->algsCurveNames().isEmpty());
        emit processor.newCustomAlgsReady();
        QCOMPARE(view->algsCurveNames().last(), QStringLiteral("ratio2"));

        // hidden, the panel appends nothing
        view->setShownViews({"Signals"});
        emit processor.newCustomAlgsReady();
        // One point from the rebuild; the signal sent while the panel was hidden added none.
        QCOMPARE(view->algsCurves().at(2).size(), 1);
    }

private:
    // Paints the plot into a throwaway pixmap, which runs its paint code and moves the sweep
    // without a window on screen.
    static void sweep(SignalGraphic* graphic)
    {
        QPixmap target(graphic->size());
        graphic->render(&target);
    }

    // The scale is in microvolts per millimetre, so pixels per microvolt are pixels per millimetre
    // divided by it: a scale of 20 draws one microvolt a twentieth of a millimetre high.
    static double pxPerUv(SignalGraphic* graphic, double scale)
    {
        return graphic->pixelsPerMillimetre() / scale;
    }

    // Whole seconds of a 10 Hz sine through the device, as its driver would hand them over.
    static void feed(FakeDevice& device, int seconds, int from = 0)
    {
        // Five blocks of 50 samples make one second at 250 samples a second.
        for (int s = 0; s < seconds * 5; ++s) {
            // The offset counts from the start of the whole signal: from = 5 and s = 0 give 25 x
            // 50 = 1250 samples already sent.
            device.emitSample(sine(4, 50, 250, 10, 20, (from * 5 + s) * 50));
            QCoreApplication::processEvents();
        }
        // A block takes two queued steps, device to processor and processor to view, so the last
        // one needs this extra turn.
        QCoreApplication::processEvents();
    }

    QString writeTheme(const QByteArray& text)
    {
        const QString path = m_folder + "/bare.css";
        // The folder may not exist yet when no earlier test has written to it.
        QDir().mkpath(m_folder);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        // The file is closed as the function returns, so its text is on disk before the caller
        // registers the theme.
        return path;
    }

    // Shared by all tests here and deleted in cleanupTestCase.
    SigmoraModel* m_model = nullptr;
    // Handed to each processor as its folder, used for the test theme too, and removed with its
    // contents at the end.
    QString m_folder;
};

SIGMORA_VIEW_TEST_MAIN(TestDeviceView)
#include "tst_deviceview.moc"
#include "moc_devicefakes.cpp"
