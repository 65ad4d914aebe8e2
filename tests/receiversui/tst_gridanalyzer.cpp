// The grid nodes' service window over simulated nodes on pseudo-terminals: one tab per node, the console, the
// device entries fed by counted packets, the rate and signal-strength histories, and the command line.

#include "pipelineui/viewtestmain.h"
#include "receivers/nodesimulator.h"

#include "core/clock.h"
#include "devices/devicetimer.h"
#include "receivers/settings3x6.h"
#include "receivers/ui/gridanalyzer.h"
#include "receivers/ui/gridsetswidget.h"
#include "receivers/vori3r6receiver.h"
#include "receivers/vorurero.h"
#include "widgets/simplegraphic.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

void step(int ms)
{
    for (int passed = 0; passed < ms; passed += 100) {
        SteppedDeviceTimer::advance(100);
        QCoreApplication::processEvents();
    }
}

bool serialsKnown(Vori3r6Receiver& receiver, int count)
{
    if (receiver.nodes().size() != count)
        return false;
    for (VoruRero* node : receiver.nodes())
        if (node->sn().isEmpty())
            return false;
    return true;
}

} // namespace

class TestGridAnalyzer : public QObject
{
    Q_OBJECT

    std::unique_ptr<NodeSimulator> sim;
    std::unique_ptr<Vori3r6Receiver> receiver;

    // The simulator's node index of a tab's node.
    int simNode(GridAnalyzer& window, int tab) const
    {
        return int(sim->ptys.indexOf("/dev/" + window.node(tab)->portName()));
    }

    void sendFrom(GridAnalyzer& window, int tab, const QString& msg)
    {
        emit window.node(tab)->onMessage(msg);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        SteppedDeviceTimer::install(true);
        // Both nodes report the same serial: each still gets a tab of its own.
        sim = std::make_unique<NodeSimulator>(QJsonArray{QJsonObject{{"serial", "777"}, {"temp", 41.25},
                                                                     {"sets", "[name=gain;min=0;max=9;def=3;v=5]"
                                                                              "[name=on;type=bool;def=1;v=1]"}},
                                                         QJsonObject{{"serial", "777"}}});
        QVERIFY(sim->ready());
        Vori3r6Receiver::setPortLister([this] { return sim->ports(); });
        receiver = std::make_unique<Vori3r6Receiver>();
        QVERIFY(NodeSimulator::waitFor([this] { return serialsKnown(*receiver, 2); }));
        // The firmware is asked at the first status tick.
        SteppedDeviceTimer::advance(VoruRero::StatusIntervalMs);
        QVERIFY(NodeSimulator::waitFor([this] { return !receiver->nodes().at(1)->version().isEmpty(); }));
    }

    void cleanupTestCase()
    {
        receiver.reset();
        sim.reset();
        Vori3r6Receiver::setPortLister({});
        SteppedDeviceTimer::install(false);
    }

    void oneTabPerNodeAndTheSettingsAsked()
    {
        const int before0 = int(sim->commands(0).count("sets"));
        GridAnalyzer window(receiver.get());
        QCOMPARE(window.tabs()->count(), 2);
        QCOMPARE(window.tabs()->tabText(0), QStringLiteral("777"));
        QCOMPARE(window.tabs()->tabText(1), QStringLiteral("777"));
        QVERIFY(window.node(0) != window.node(1));
        QVERIFY(NodeSimulator::waitFor([&] { return sim->commands(0).count("sets") == before0 + 1; }));
        QCOMPARE(window.connectList(0)->text(),
                 QStringLiteral("<span style=\"color:#999\">No devices to connect</span>"));
        const QStringList info = window.nodeInfo(simNode(window, 0) == 0 ? 0 : 1)->text().split("<br>");
        QCOMPARE(info.value(0), QStringLiteral("SN=777"));
        QCOMPARE(info.value(1), QStringLiteral("Firmware=2.1"));
        QVERIFY(info.value(3).startsWith("PORT=pts/"));
    }

    // Counted packets of the first three slots feed their entries and never reach the console; "stopped" does,
    // and clears every entry of its node.
    void packetsFeedTheEntries()
    {
        GridAnalyzer window(receiver.get());
        window.show();
        GridAnalyzer::NodeAns* ans = window.nodeAns(0);
        for (const char* ignored : {"P4abc", "Pq", "P"})
            sendFrom(window, 0, ignored);
        for (int k = 0; k < GridAnalyzer::NodeAns::Count; ++k)
            QVERIFY(!ans->at(k)->active);
        sendFrom(window, 0, QStringLiteral("P2") + QChar(0x05) + "xyz");
        QVERIFY(ans->at(1)->active);
        QVERIFY(!ans->at(0)->active && !ans->at(2)->active);
        for (const char* unseen : {"P4abc", "Pq", "P2", " P<br>"})
            QVERIFY(!window.console(0)->text().contains(unseen));

        // Shown at the next tick, titled by its number while the node names no device there.
        step(100);
        QVERIFY(ans->at(1)->info->isVisible());
        QVERIFY(!ans->at(0)->info->isVisible());
        QVERIFY(ans->at(1)->info->text().startsWith("<br><strong>Device 2</strong><br>0.0fps over 1s<br>"));

        sendFrom(window, 0, "stopped");
        QVERIFY(!ans->at(1)->active);
        QVERIFY(!ans->at(1)->info->isVisible());
        QVERIFY(window.console(0)->text().contains(" stopped<br>"));
    }

    // Rates are counted over their windows on the studio clock; the graph starts 5 s after the tab was built and
    // keeps a minute of points.
    void ratesAndTheirHistory()
    {
        GridAnalyzer window(receiver.get());
        GridAnalyzer::NodeAn* entry = window.nodeAns(0)->at(0);
        for (int i = 0; i < 40; ++i) {
            sendFrom(window, 0, "P1x");
            step(100);
        }
        // 40 packets 100 ms apart: ten per second.
        QCOMPARE(entry->rate1.getFrameRate(), 10.0);
        QCOMPARE(entry->rate10.getFrameRate(), 10.0);
        QVERIFY(entry->series60.isEmpty());
        QVERIFY(entry->info->text().startsWith("<strong>Device 1</strong><br>10.0fps over 1s<br>10.0fps over 10s<br>"));
        step(1100);
        QVERIFY(!entry->series1.isEmpty());
        QCOMPARE(entry->series1.size(), entry->series60.size());
    }

    // The signal strength of a named device goes to its entry; the last 60 stay, the range stays fixed.
    void signalStrengthHistory()
    {
        GridAnalyzer window(receiver.get());
        VoruRero* node = window.node(0);
        QMetaObject::invokeMethod(node, [node] { node->bleConnectToDevices({"A", "EMG-KORA-1085[EMG]"}); },
                                  Qt::QueuedConnection);
        QVERIFY(NodeSimulator::waitFor([&] { return window.connectList(0)->text().contains("EMG"); }));
        QCOMPARE(window.connectList(0)->text(), QStringLiteral("Should connect to:<br>A<br>EMG-KORA-1085[EMG]"));
        for (int i = 0; i < 70; ++i)
            emit node->deviceRssiUpdated("EMG-KORA-1085[EMG]", -40 - i);
        emit node->deviceRssiUpdated("Kettle", -50);
        QCoreApplication::processEvents();
        const QList<float> history = window.nodeAns(0)->at(1)->rssi;
        QCOMPARE(history.size(), GridAnalyzer::RssiHistory);
        QCOMPARE(history.first(), -50.0f);
        QCOMPARE(history.last(), -109.0f);
        QVERIFY(window.nodeAns(0)->at(0)->rssi.isEmpty());
        QMetaObject::invokeMethod(node, [node] { node->bleConnectToDevices({}); }, Qt::QueuedConnection);
        QVERIFY(NodeSimulator::waitFor([&] { return window.connectList(0)->text().contains("No devices"); }));
    }

    // The console line of a node message and of a command, on the studio clock; the console keeps a bounded
    // history, newest first.
    void consoleLines()
    {
        GridAnalyzer window(receiver.get());
        SteppedDeviceTimer::setNow(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 89)).toMSecsSinceEpoch());
        QCOMPARE(window.wrap("t=31.5", ""),
                 QStringLiteral("<span style=\"color:#C09\">2025.03.04-05.06.07.089</span> t=31.5<br>"));
        QCOMPARE(window.wrap("sn", "#777"),
                 QStringLiteral("<span style=\"color:#777\"><span style=\"color:#906\">2025.03.04-05.06.07.089</span>"
                                " &gt;&gt;  sn</span><br>"));
        QCOMPARE(window.wrap("<b>", ""), QStringLiteral("<span style=\"color:#C09\">2025.03.04-05.06.07.089</span> "
                                                        "&lt;b&gt;<br>"));
        for (int i = 0; i < GridAnalyzer::ConsoleLines + 100; ++i)
            emit window.node(1)->onMessage(QStringLiteral("line %1").arg(i));
        QCoreApplication::processEvents();
        const QString text = window.console(1)->text();
        QCOMPARE(text.count("<br>"), GridAnalyzer::ConsoleLines);
        QVERIFY(text.contains(QStringLiteral(" line %1<br>").arg(GridAnalyzer::ConsoleLines + 99)));
        QVERIFY(text.indexOf(" line 599<br>") < text.indexOf(" line 598<br>"));
        QVERIFY(!text.contains(" line 99<br>"));
    }

    // The node's description fills the editor, its value reports move the rows; the editor's and the two
    // buttons' commands go to this node or to all.
    void nodeSettings()
    {
        GridAnalyzer window(receiver.get());
        const int tab = simNode(window, 0) == 0 ? 0 : 1;
        const int other = 1 - tab;
        GridSetsWidget* editor = window.settingsEditor(tab);
        QVERIFY(NodeSimulator::waitFor([&] { return editor->sets().size() == 2; }));
        QCOMPARE(editor->sets().at(0).name, QStringLiteral("gain"));
        QCOMPARE(editor->sets().at(0).v, 5);
        sendFrom(window, tab, "set:gain=3");
        QCOMPARE(editor->sets().at(0).v, 3);
        QVERIFY(window.settingsEditor(other)->sets().isEmpty());

        emit editor->send("gain", 7, false);
        emit editor->send("on", 0, true);
        window.tabs()->widget(tab)->findChild<QPushButton*>("defaultSettings")->click();
        window.tabs()->widget(tab)->findChild<QPushButton*>("readSettings")->click();
        // The node logs its commands in the order they came; the window's own ask may be logged later than its
        // answer filled the editor, so the one ask of "Read settings" is counted after the defaults.
        QVERIFY(NodeSimulator::waitFor([&] {
            const QStringList commands = sim->commands(0);
            const qsizetype defaults = commands.lastIndexOf("defSets");
            return commands.contains("set:gain=7") && commands.contains("set:on=0")
                   && sim->commands(1).contains("set:on=0") && defaults >= 0
                   && commands.mid(defaults).count("sets") == 1;
        }));
        QVERIFY(!sim->commands(1).contains("set:gain=7"));
        QVERIFY(!sim->commands(1).contains("defSets"));
    }

    void commandLine()
    {
        GridAnalyzer window(receiver.get());
        const int first = simNode(window, 0);
        const int second = 1 - first;
        QLineEdit* line = window.commandLine(0);
        auto* sendOne = window.tabs()->widget(0)->findChild<QPushButton*>("send");
        auto* sendAll = window.tabs()->widget(0)->findChild<QPushButton*>("sendAll");
        QVERIFY(sendOne && sendAll);

        line->setText(" {{ x }} ");
        sendOne->click();
        QVERIFY(NodeSimulator::waitFor([&] { return sim->commands(first).contains("x"); }));
        QCOMPARE(line->text(), QStringLiteral(" {{ x }} "));
        const int before = int(sim->commands(first).size());
        line->setText("{{ }} ");
        sendOne->click();
        line->setText("writesn=912");
        sendAll->click();
        QVERIFY(NodeSimulator::waitFor([&] {
            return sim->commands(first).contains("writesn=912") && sim->commands(second).contains("writesn=912");
        }));
        QCOMPARE(sim->commands(second).count("x"), 0);
        // Only braces and blanks: nothing went out before the next command.
        QCOMPARE(sim->commands(first).at(before), QStringLiteral("writesn=912"));
        // What was written shows in the console in the commands' colour.
        QVERIFY(NodeSimulator::waitFor([&] { return window.console(0)->text().contains("&gt;&gt;  writesn=912"); }));
        QVERIFY(window.console(0)->text().contains("&gt;&gt;  x</span>"));
    }

    // A node that has not told its serial yet gets no tab, not even once it has; the next window shows it.
    void aNodeWithoutItsSerial()
    {
        NodeSimulator late(QJsonArray{QJsonObject{{"ignore", QJsonArray{"sn"}}}});
        VERIFY_SIMULATOR(late);
        Vori3r6Receiver::setPortLister([&] { return late.ports(); });
        Vori3r6Receiver lateReceiver;
        QVERIFY(NodeSimulator::waitFor([&] { return lateReceiver.nodes().size() == 1; }));
        QVERIFY(NodeSimulator::waitFor([&] { return late.commands(0).contains("sn"); }));
        GridAnalyzer before(&lateReceiver);
        QCOMPARE(before.tabs()->count(), 0);
        late.say(0, "sn=31337");
        QVERIFY(NodeSimulator::waitFor([&] { return lateReceiver.nodes().first()->sn() == "31337"; }));
        QCOMPARE(before.tabs()->count(), 0);
        GridAnalyzer after(&lateReceiver);
        QCOMPARE(after.tabs()->count(), 1);
        QCOMPARE(after.tabs()->tabText(0), QStringLiteral("31337"));
        Vori3r6Receiver::setPortLister([this] { return sim->ports(); });
    }

    // Last: a minute and more on the studio clock leaves the nodes silent for the links.
    void aMinuteOfRatePoints()
    {
        GridAnalyzer window(receiver.get());
        GridAnalyzer::NodeAn* entry = window.nodeAns(1)->at(2);
        sendFrom(window, 1, "P3x");
        step(70000);
        QCOMPARE(entry->series60.size(), GridAnalyzer::RateHistory + 1);
        QCOMPARE(entry->series10.size(), entry->series60.size());
    }
};

SIGMORA_VIEW_TEST_MAIN(TestGridAnalyzer)
#include "tst_gridanalyzer.moc"
