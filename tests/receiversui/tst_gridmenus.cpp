// The grid receiver's icon, its settings menu with the node status table and the analyzer's entry, and the
// nodes' reconnect commands in a device's menu.

#include "pipelineui/viewtestmain.h"
#include "receivers/nodesimulator.h"

#include "devices/devicetimer.h"
#include "receivers/nodedevice.h"
#include "receivers/ui/gridanalyzer.h"
#include "receivers/ui/gridmenus.h"
#include "receivers/ui/receiverlooks.h"
#include "receivers/ui/vorureroupdaterwidget.h"
#include "receivers/vorureroflasher.h"
#include "receivers/vori3r6receiver.h"
#include "receivers/vorurero.h"
#include "widgets/stylehelper.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

namespace {

using Status = Vori3r6Receiver::NodeStatus;

// Builds a status by hand, so that the drawing and table tests need no node. Whatever is not
// passed here keeps the defaults of the struct, and with devices at 0 the drawn square stays
// hollow.
Status at(double temperature, int devices = 0)
{
    Status s;
    s.temperature = temperature;
    s.devices = devices;
    return s;
}

// The drawing colour handed to iconImage(). It differs from both warning colours below, so a pixel
// comparison tells a normal outline from a hot one.
const QColor main(0x12, 0x34, 0x56);
// Built from a plain RGB number, QColor ignores the alpha bits and is opaque, so it compares equal
// to a fully painted pixel.
const QColor orange(0xFF8800);
const QColor red(0xCC3300);

QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Reduces a menu to one string per action, so that order, separators and embedded widgets are
// compared in a single step. A widget action has no useful text and is shown as "[table]".
QStringList texts(const QMenu& menu)
{
    QStringList list;
    for (QAction* action : menu.actions())
        list << (action->isSeparator() ? QStringLiteral("-") : qobject_cast<QWidgetAction*>(action) ? "[table]"
                                                                                                    : action->text());
    return list;
}

} // namespace

// The first three tests call the receiver's static drawing and table functions with hand-made
// statuses. Only the last one runs a receiver over a simulated node, where stepped timers and real
// waits for the node's answers alternate.
class TestGridMenus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { SteppedDeviceTimer::install(true); }
    void cleanupTestCase()
    {
        // The last test installs a lister that captures its local variables by reference. A failed
        // check returns before that test clears it, so it is cleared here as well.
        Vori3r6Receiver::setPortLister({});
        SteppedDeviceTimer::install(false);
    }

    // Nodes are 8-pixel cells centred in the icon: 1 alone, 2 stacked, 3 or 4 in two by two, more in two by
    // three, of which six are drawn.
    void layouts_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("drawn");
        // The origin is the first cell's outline corner, one pixel inside the cell. A lone 8-pixel
        // cell in 24 pixels starts at (24 - 8) / 2 = 8, hence 9; two stacked ones start at y = 4,
        // hence 5.
        QTest::newRow("one") << 1 << QPoint(9, 9) << 1 << 1;
        QTest::newRow("two") << 2 << QPoint(9, 5) << 1 << 2;
        QTest::newRow("three") << 3 << QPoint(5, 5) << 2 << 3;
        QTest::newRow("seven") << 7 << QPoint(5, 1) << 2 << 6;
    }

    void layouts()
    {
        QFETCH(int, nodes);
        QFETCH(QPoint, origin);
        QFETCH(int, columns);
        QFETCH(int, drawn);
        const QImage image = Vori3r6Receiver::iconImage(QList<Status>(nodes, at(35.0)), main);
        QCOMPARE(image.size(), QSize(24, 24));
        QCOMPARE(image.format(), QImage::Format_RGBA8888);
        int cells = 0;
        // Walks the largest grid, two by three, whatever the layout, so cells drawn where none
        // belong are found too.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) {
                // With origin (9, 9) the third row would start at y = 25, outside the image, where
                // pixelColor() yields an invalid colour and not a transparent one. Such corners
                // are skipped.
                const QPoint corner = origin + QPoint(8 * c, 8 * r);
                if (corner.x() > 23 || corner.y() > 23)
                    continue;
                // Cells fill row by row. With three nodes in two columns, row 1, column 1 has
                // index 3 and stays empty. The column test is needed too: for two stacked nodes,
                // row 0, column 1 would have index 1 and wrongly count as drawn.
                const bool expected = c < columns && r * columns + c < drawn;
                QCOMPARE(pixel(image, corner.x(), corner.y()) == main, expected);
                // No device handed to the node: the square stays hollow.
                QCOMPARE(pixel(image, corner.x() + 2, corner.y() + 2).alpha(), 0);
                cells += expected;
            }
        // Guards the loop itself: had a skipped corner hidden an expected cell, the sum would fall
        // short of the drawn count.
        QCOMPARE(cells, drawn);
        // Without nodes there is no blank icon but a null image.
        QVERIFY(Vori3r6Receiver::iconImage({}, main).isNull());
    }

    // Rounded up, 60 degrees and more get a red square in a red frame, 51 to 59 an orange one; the device dots,
    // four at most, keep the main colour.
    void temperaturesAndDots_data()
    {
        QTest::addColumn<double>("temperature");
        QTest::addColumn<int>("devices");
        QTest::addColumn<QColor>("outline");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<int>("dots");
        QTest::newRow("59.2 is 60") << 59.2 << 0 << red << true << 0;
        QTest::newRow("50.2 is 51") << 50.2 << 1 << orange << false << 1;
        QTest::newRow("50.0") << 50.0 << 3 << main << false << 3;
        QTest::newRow("six devices") << 20.0 << 6 << main << false << 4;
    }

    void temperaturesAndDots()
    {
        QFETCH(double, temperature);
        QFETCH(int, devices);
        QFETCH(QColor, outline);
        QFETCH(bool, frame);
        QFETCH(int, dots);
        const QImage image = Vori3r6Receiver::iconImage({at(temperature, devices)}, main);
        // The outline is checked at two opposite corners, (9, 9) and (14, 14), which makes the
        // square six pixels wide inside its 8-pixel cell.
        QCOMPARE(pixel(image, 9, 9), outline);
        QCOMPARE(pixel(image, 9 + 5, 9 + 5), outline);
        // Pixel (8, 8) is the cell's outermost corner, where only the frame paints. Without a
        // frame it has to be fully transparent, not merely some colour other than red.
        QCOMPARE(pixel(image, 8, 8) == red, frame);
        QCOMPARE(pixel(image, 8, 8).alpha() == 0, !frame);
        // Dots fill downwards first, then to the right: three devices paint (11, 11), (11, 12) and
        // (12, 11) and leave (12, 12) clear.
        const QList<QPoint> order{{2, 2}, {2, 3}, {3, 2}, {3, 3}};
        for (int d = 0; d < order.size(); ++d) {
            const QColor p = pixel(image, 9 + order.at(d).x(), 9 + order.at(d).y());
            QCOMPARE(p == main, d < dots);
            QCOMPARE(p.alpha() == 0, d >= dots);
        }
    }

    void statusTable()
    {
        Status a;
        a.portName = "COM5";
        a.serialNumber = "4711";
        a.version = "2.1";
        a.devices = 3;
        a.temperature = 40.5;
        a.lagTimeMs = 12;
        // The whole markup is compared, so spacing counts as well. "COM5" is shortened to 5 under
        // the COM heading, and 40.5 is rounded up to 41.
        QCOMPARE(Vori3r6Receiver::statusTable({a}),
                 QStringLiteral("<table cellspacing=\"0\" cellpadding=\"5\" border=0 style=\"width: 100%;\">"
                                "<tr style=\"color: #999\"><td>COM</td><td width=\"70\">SN</td><td>Version</td>"
                                "<td>N</td><td style=\"text-align: right\" width=\"50\">Temp</td>"
                                "<td width=\"100\" style=\"text-align: right\">Ping</td></tr>"
                                "<tr><td style=\"color: #CCC\">5</td>  <td>4711</td>  "
                                "<td style=\"color: #159\">2.1</td>  <td>3</td>  "
                                "<td style=\"text-align: right; color: #FC0\">41°C</td>"
                                "<td style=\"text-align: right; color: #C06\">12ms</td></tr></table>"));

        // Each pair holds a reading and the tail of its cell. Exactly 0 shows as "?", while 0.4
        // already rounds up to 1. The colour follows the rounded value, and 60 still shares its
        // colour with 51 here, although the icon turns red at 60.
        const QList<std::pair<double, QString>> temperatures{
            {0.4, "#159\">1°C"}, {0.0, "#159\">?°C"}, {30.2, "#3C0\">31°C"}, {50.5, "#C60\">51°C"},
            {60.0, "#C60\">60°C"}, {61.0, "#C30; font-weight: bold\">61°C"}};
        for (const auto& [t, cell] : temperatures) {
            Status s;
            s.temperature = t;
            QVERIFY2(Vori3r6Receiver::statusTable({s}).contains("color: " + cell), qPrintable(QString::number(t)));
        }

        Status b = a;
        b.portName = "tty.usbserial-B";
        b.serialNumber = "B";
        a.portName = "tty.usbserial-A";
        a.serialNumber = "A";
        // Passed in reverse to show that the rows are sorted. Port and serial order the same way
        // here, so the check does not tell which of them is the key.
        const QString table = Vori3r6Receiver::statusTable({b, a});
        QVERIFY(table.indexOf("<td>A</td>") < table.indexOf("<td>B</td>"));
    }

    // Over a simulated node: the icon in the theme's colour, the settings menu's table kept fresh while it is
    // open, the analyzer's entry only on request, and the reconnect commands of the devices the node lists.
    void overANode()
    {
        NodeSimulator sim(QJsonArray{QJsonObject{{"serial", "4711"}, {"temp", 44.2}, {"version", "3.4"}}});
        VERIFY_SIMULATOR(sim);
        Vori3r6Receiver::setPortLister([&] { return sim.ports(); });
        ReceiverLooks::install();
        // Declared after the simulator, so it is destroyed first, while the simulated ports still
        // exist.
        Vori3r6Receiver receiver;
        {
            QMenu empty;
            // This has to come before the first wait: a freshly built receiver has no node to show
            // yet, so its menu stays empty and its icon null.
            receiver.fillSettingsMenu(empty);
            QVERIFY(empty.isEmpty());
            QVERIFY(receiver.icon().isNull());
        }
        QVERIFY(NodeSimulator::waitFor([&] { return receiver.nodes().size() == 1; }));
        VoruRero* node = receiver.nodes().first();
        QVERIFY(NodeSimulator::waitFor([&] { return node->sn() == "4711"; }));
        for (const char* theme : {"dark", "light"}) {
            StyleHelper::Instance()->selectTheme(theme);
            // The icon is fetched again after each theme change. Its lone node has no temperature
            // yet, so the outline at (9, 9) carries the theme's colour; rgb() leaves alpha out of
            // the comparison.
            const QImage image = receiver.icon().pixmap(24, 24).toImage();
            QCOMPARE(image.pixelColor(9, 9).rgb(), StyleHelper::MainColor().rgb());
        }

        QMenu menu;
        GridMenus::fillSettingsMenu(&receiver, menu, false);
        QCOMPARE(texts(menu), (QStringList{"-", "[table]"}));
        auto* label = menu.findChild<QLabel*>("nodeStatus");
        QVERIFY(label);
        // No status tick has passed yet, so the temperature is still unknown.
        QVERIFY(label->text().contains(">?°C</td>"));
        // Two steps are needed: this tick makes the node report, and its answer arrives in real
        // time through the pseudo-terminal. Only then may the clock move on by a second for the
        // table's refresh, which turns 44.2 into 45.
        SteppedDeviceTimer::advance(VoruRero::StatusIntervalMs);
        QVERIFY(NodeSimulator::waitFor([&] { return node->temperature() > 0; }));
        SteppedDeviceTimer::advance(1000);
        QVERIFY(label->text().contains("<td style=\"text-align: right; color: #FC0\">45°C</td>"));
        // A guarded pointer, because the timer is deleted once the menu hides and the test still
        // has to ask about it afterwards.
        QPointer<DeviceTimer> refresh = menu.findChild<DeviceTimer*>("nodeStatusRefresh");
        QVERIFY(refresh);
        QVERIFY(refresh->isActive());
        // Emitted by hand, since the menu was never shown. The timer stops at once, whereas it and
        // the label are deleted only when events are processed, hence the wait.
        emit menu.aboutToHide();
        QVERIFY(!refresh->isActive());
        QVERIFY(NodeSimulator::waitFor([&] { return refresh.isNull() && !menu.findChild<QLabel*>("nodeStatus"); }));

        QMenu advanced;
        GridMenus::fillSettingsMenu(&receiver, advanced, true);
        QCOMPARE(texts(advanced), (QStringList{"-", "[table]", "-", "Analyzer"}));
        advanced.actions().last()->trigger();
        GridAnalyzer* window = nullptr;
        // The menu entry hands back no pointer to the window it opens, so it is looked up among
        // the top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<GridAnalyzer*>(top))
                window = candidate;
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->tabs()->tabText(0), QStringLiteral("4711"));
        window->close();

        // Queued, so the call runs from the event loop of the node's own thread and its effect has
        // to be waited for.
        QMetaObject::invokeMethod(node, [node] { node->bleConnectToDevices({"LX2-EEG16-1040", "EMG-KORA-1085[EMG]"}); },
                                  Qt::QueuedConnection);
        // Indexes count from 0, and the name matches without its "[EMG]" suffix. The same index 1
        // returns in the recon=1 and reconhard=1 commands below.
        QVERIFY(NodeSimulator::waitFor([&] { return node->deviceIndex("EMG-KORA-1085") == 1; }));
        NodeDevice listed("EMG-KORA-1085", {"EMG"}, 1000, "EMG", nullptr);
        NodeDevice unknown("Kettle", {"EMG"}, 1000, QString(), nullptr);
        QMenu deviceMenu;
        receiver.fillDeviceMenu(&listed, deviceMenu);
        QCOMPARE(texts(deviceMenu), (QStringList{"Reconnect", "Reconnect hard", "-", "@4711"}));
        // The last entry only names the node that lists the device, by its serial, and cannot be
        // chosen.
        QVERIFY(!deviceMenu.actions().last()->isEnabled());
        deviceMenu.actions().at(0)->trigger();
        deviceMenu.actions().at(1)->trigger();
        QVERIFY(NodeSimulator::waitFor([&] {
            return sim.commands(0).contains("recon=1") && sim.commands(0).contains("reconhard=1");
        }));
        QMenu none;
        // Neither a device that no node lists nor a null device adds anything, not even a
        // separator.
        receiver.fillDeviceMenu(&unknown, none);
        receiver.fillDeviceMenu(nullptr, none);
        QVERIFY(none.isEmpty());

        // The settings are the flasher's: the node's port checked with the version it reported, a port without
        // a node left unchecked.
        SteppedDeviceTimer::advance(VoruRero::StatusIntervalMs);
        QVERIFY(NodeSimulator::waitFor([&] { return node->version() == "3.4"; }));
        // Replaced only after the version is known. The list keeps the node's real port and adds
        // one without a node, which gives the flasher one box of each kind.
        Vori3r6Receiver::setPortLister([&] {
            return QList<Vori3r6Receiver::PortEntry>{{node->portName(), sim.ptys.first(), "Grid node", "Simulated"},
                                                {"ttyUSB9", "/dev/ttyUSB9", "Other", "Other"}};
        });
        // The caller owns the returned widget; here it is deleted when the test ends.
        std::unique_ptr<QWidget> settings(receiver.getSettingsWidget());
        auto* flasher = qobject_cast<VoruReroUpdaterWidget*>(settings.get());
        QVERIFY(flasher);
        QCOMPARE(flasher->portBoxes().size(), 2);
        QCOMPARE(flasher->portBoxes().at(0)->text(), node->portName());
        QVERIFY(flasher->portBoxes().at(0)->isChecked());
        QVERIFY(!flasher->portBoxes().at(1)->isChecked());
        QCOMPARE(receiver.nodeVersions(), (QMap<QString, QString>{{node->portName(), "3.4"}}));
        // The lister refers to local variables of this test and must not outlive them.
        Vori3r6Receiver::setPortLister({});
    }
};

// The test class is declared in a source file, so moc's output has to be included after it, or its
// meta-object code would be missing.
SIGMORA_VIEW_TEST_MAIN(TestGridMenus)
#include "tst_gridmenus.moc"
