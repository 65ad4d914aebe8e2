#include <QDir>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "core/clock.h"
#include "nodesimulator.h"
#include "receivers/vorurero.h"

namespace {

QJsonArray oneNode(QJsonObject config = {})
{
    return QJsonArray{config};
}

} // namespace

class TestVoruRero : public QObject
{
    Q_OBJECT
private slots:
    // A new node is asked "sn" at once and at every tick until it answers; the answer brings "version" and
    // "temp", the first tick after it "battery", the next ones "temp", and "battery" again after a minute.
    void pollsOnTheStudioClock()
    {
        NodeSimulator sim(oneNode());
        VERIFY_SIMULATOR(sim);
        QVERIFY(sim.silent(0, true));
        SteppedClock clock;
        NodeLinkOnThread link(sim.ptys.first(), &clock);
        QVERIFY(link.opened);
        QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0) == QStringList{"sn"}; }));
        for (int tick = 2; tick <= 3; ++tick) {
            clock.advanceMs(3000);
            QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0).size() == tick; }));
        }
        QCOMPARE(sim.commands(0), (QStringList{"sn", "sn", "sn"}));

        QVERIFY(sim.silent(0, false));
        clock.advanceMs(3000);
        QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0).size() == 6; }));
        QCOMPARE(sim.commands(0).mid(3), (QStringList{"sn", "version", "temp"}));
        QVERIFY(NodeSimulator::waitFor([&] { return link.node->temperature() == 31.5; }));
        QCOMPARE(link.node->serialNumber(), QStringLiteral("240517"));
        QCOMPARE(link.node->version(), QStringLiteral("2.1"));

        QStringList ticks;
        for (int i = 0; i < 22; ++i) {
            const qsizetype before = sim.commands(0).size();
            clock.advanceMs(3000);
            QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0).size() == before + 1; }));
            ticks << sim.commands(0).last();
        }
        // Battery at the first tick after the serial (12 s) and again once more than 60 s have passed (75 s).
        QStringList expected(22, QStringLiteral("temp"));
        expected[0] = expected[21] = QStringLiteral("battery");
        QCOMPARE(ticks, expected);
        QCOMPARE(link.commands.mid(0, 3), (QStringList{"sn", "sn", "sn"}));
    }

    // A node without a serial is given one of the current month and a number from 10 to 98, then asked again.
    void assignsSerialNumbers()
    {
        NodeSimulator sim(oneNode({{"serial", "000000"}}));
        VERIFY_SIMULATOR(sim);
        SteppedClock clock(QDateTime(QDate(2025, 3, 9), QTime(10, 0)));
        NodeLinkOnThread link(sim.ptys.first(), &clock);
        QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0).size() >= 7; }));
        const QStringList c = sim.commands(0);
        QCOMPARE(c.at(0), QStringLiteral("sn"));
        QVERIFY2(QRegularExpression("^writesn=2503(1\\d|[2-8]\\d|9[0-8])$").match(c.at(1)).hasMatch(), qPrintable(c.at(1)));
        QCOMPARE(c.mid(2, 3), (QStringList{"sn", "version", "temp"}));
        const QString assigned = c.at(1).mid(8);
        QVERIFY(NodeSimulator::waitFor([&] { return link.serials.size() == 2; }));
        QCOMPARE(link.serials, (QStringList{"000000", assigned}));
    }

    // Silence: the port is closed at the first tick more than 25 s after the last message, the link counts as
    // lost at the tick after; the pseudo-terminal's missing DTR line is no error on the way.
    void closesAfterSilence()
    {
        NodeSimulator sim(oneNode());
        VERIFY_SIMULATOR(sim);
        SteppedClock clock;
        NodeLinkOnThread link(sim.ptys.first(), &clock);
        QVERIFY(NodeSimulator::waitFor([&] { return link.node->temperature() == 31.5; }));
        QVERIFY(sim.silent(0, true));
        qint64 closedAt = -1;
        for (qint64 t = 3000; t <= 33000 && link.disconnects == 0; t += 3000) {
            const qsizetype before = sim.commands(0).size();
            clock.advanceMs(3000);
            if (closedAt < 0) {
                QVERIFY(NodeSimulator::waitFor(
                    [&] { return sim.commands(0).size() > before || link.node->lagTimeMs() < 0; }));
                if (link.node->lagTimeMs() < 0) {
                    closedAt = t;
                    QVERIFY(link.node->isConnected());
                    QCOMPARE(link.disconnects, 0);
                }
            } else {
                QVERIFY(NodeSimulator::waitFor([&] { return link.disconnects == 1; }));
                QCOMPARE(t, closedAt + 3000);
            }
        }
        QCOMPARE(closedAt, qint64(27000));
        QCOMPARE(link.disconnects, 1);
        QCOMPARE(link.connectedChanges, QList<bool>{false});
        QVERIFY(link.node->lagTimeMs() < 0);
        QVERIFY(!link.node->isConnected());
        // A lost link asks nothing more: the tick that comes due has passed once the link has drained twice.
        const qsizetype asked = sim.commands(0).size();
        const qsizetype written = link.commands.size();
        clock.advanceMs(3000);
        QVERIFY(link.drainedTwice());
        QCOMPARE(link.commands.size(), written);
        QCOMPARE(sim.commands(0).size(), asked);
    }

    // The traffic log: one file per node and period, named after the serial (only file-name characters of it),
    // the port and the time; a line is the time since the file began, the direction and the bytes.
    void logsTraffic()
    {
        QTemporaryDir folder;
        NodeSimulator sim(oneNode({{"serial", "../24 05/17"}}));
        VERIFY_SIMULATOR(sim);
        SteppedClock clock(QDateTime(QDate(2024, 5, 17), QTime(9, 30, 0)));
        NodeLinkOnThread link(sim.ptys.first(), &clock, folder.path(), true);
        QVERIFY(NodeSimulator::waitFor([&] { return link.node->temperature() == 31.5; }));
        clock.advanceMs(3000);
        QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0).contains("battery"); }));

        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString port = NodeSimulator::portName(sim.ptys.first()).replace('/', '_');
        QCOMPARE(files.first(), QStringLiteral("G-___24_05_17-%1-2024.05.17-09.30.00.000.txt").arg(port));
        QVERIFY(QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());

        QVERIFY(NodeSimulator::waitFor([&] {
            QFile f(folder.filePath(files.first()));
            return f.open(QIODevice::ReadOnly) && f.readAll().contains(">> battery");
        }));
        QFile f(folder.filePath(files.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QVERIFY(lines.last().isEmpty());
        for (const QByteArray& line : lines.mid(0, lines.size() - 1))
            QVERIFY2(QRegularExpression("^\\d+ (<<|>>) .*\\r$").match(QString::fromUtf8(line)).hasMatch(),
                     line.constData());
        // The serial is known once its answer is handled: the log begins with the next chunk.
        QVERIFY(lines.first().startsWith("0 << !!! "));
        QVERIFY(lines.contains("0 << << version=2.1\r"));
        QVERIFY(lines.contains("3000 >> battery\r"));

        // Off and on again: a new file with the new time.
        link.onNode([](VoruRero* n) {
            n->setLogOutput(false);
            n->setLogOutput(true);
        });
        clock.advanceMs(3000);
        QVERIFY(NodeSimulator::waitFor([&] { return QDir(folder.path()).entryList(QDir::Files).size() == 2; }));
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).contains(
            QStringLiteral("G-___24_05_17-%1-2024.05.17-09.30.06.000.txt").arg(port)));
    }

    void keepsTheDeviceListAndPort()
    {
        NodeSimulator sim(oneNode());
        VERIFY_SIMULATOR(sim);
        SteppedClock clock;
        NodeLinkOnThread link(sim.ptys.first(), &clock);
        QSignalSpy listed(link.node, &VoruRero::changedDevicesToConnect);
        // The handshake ends with the temperature's answer: orders sent before it would come between its commands.
        QVERIFY(NodeSimulator::waitFor([&] { return link.node->temperature() == 31.5; }));
        link.onNode([](VoruRero* n) { n->bleConnectToDevices({"LX2-EEG16-1040", "EMG-KORA-1085[EMG]"}); });
        QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0).contains("connect:LX2-EEG16-1040;EMG-KORA-1085[EMG];"); }));
        QCOMPARE(link.node->connectedDevices(), 2);
        QCOMPARE(link.node->deviceIndex("emg-kora-1085"), 1);
        link.onNode([](VoruRero* n) { n->bleConnectToDevices({}); });
        QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0).endsWith("stop"); }));
        QTRY_COMPARE(listed.count(), 2);

        QSignalSpy cleared(link.node, &VoruRero::gotPortName);
        link.onNode([](VoruRero* n) {
            n->clearPort();
            n->clearPort();
        });
        QTRY_COMPARE(cleared.count(), 1);
        QCOMPARE(link.node->portName(), QString());
        QVERIFY(link.node->lagTimeMs() <= 0);
        link.port = nullptr; // released by the link
    }

    void framedWrites()
    {
        NodeSimulator sim(oneNode());
        VERIFY_SIMULATOR(sim);
        QSerialPort port(sim.ptys.first());
        QVERIFY(port.open(QIODevice::ReadWrite));
        VoruRero::SendBytes(QByteArray(250, 'a'), &port, 10);
        VoruRero::SendBytes(QByteArray(251, 'b'), &port, 10);
        VoruRero::SendMessage(QStringLiteral("vorurero"), &port, 10);
        // 252 bytes framed, then 251 raw and without braces (ended here by the next message's), then the probe.
        QVERIFY(NodeSimulator::waitFor([&] { return sim.commands(0).size() == 3; }));
        QCOMPARE(sim.commands(0), (QStringList{QString(250, 'a'), QString(251, 'b'), "vorurero"}));
        QSerialPort closed(sim.ptys.first());
        VoruRero::SendMessage(QStringLiteral("stop"), &closed, 10);
        VoruRero::SendMessage(QStringLiteral("stop"), nullptr, 10);
    }
};

QTEST_GUILESS_MAIN(TestVoruRero)
#include "tst_vorurero.moc"
