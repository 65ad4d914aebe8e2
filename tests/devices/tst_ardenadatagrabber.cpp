/*
 * Feeds raw headset packets to ArdenaDataGrabber and checks the sample blocks, loss counts, log
 * lines and queue length that come out. Recorded streams are loaded once into m_cases and become
 * the rows of encodedStreams; the other slots build small packets by hand, with the counter in
 * byte 0. A grabber carries state from packet to packet, so the order of the addData calls matters
 * in each test.
 */
#include <QSignalSpy>
#include <QTest>

#include "bletestutil.h"
#include "devices/ardenadatagrabber.h"
#include "encodercases.h"

class TestArdenaDataGrabber : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void encodedStreams_data();
    void encodedStreams();
    void brokenGroupLogLine();
    void eightyByteLogLine();
    void otherLengthsChangeNothing();
    void resetDropsPartialGroup();
    void sixChannelHelpers();
    void readsThreeBytes();

private:
    // Must be filled before encodedStreams_data runs, which QTest ensures by calling initTestCase
    // first.
    QJsonArray m_cases;
};

void TestArdenaDataGrabber::initTestCase()
{
    QString error;
    m_cases = encoderCases("headset", &error);
    // A failure here makes QTest skip the other slots, so an empty case list cannot pass
    // unnoticed.
    QVERIFY2(!m_cases.isEmpty(), qPrintable(error));
}

void TestArdenaDataGrabber::encodedStreams_data()
{
    QTest::addColumn<QJsonObject>("testCase");
    for (const QJsonValue& c : std::as_const(m_cases))
        QTest::newRow(qPrintable(c.toObject().value("name").toString())) << c.toObject();
}

void TestArdenaDataGrabber::encodedStreams()
{
    QFETCH(QJsonObject, testCase);
    // One grabber serves all steps of a case, since later steps depend on the counter and queue
    // left by earlier ones.
    ArdenaDataGrabber grabber(testCase.value("channels").toInt(),
                              enumArdenaFrameFormat(testCase.value("format").toInt()));
    grabber.m_fillLostPackets = testCase.value("fill").toBool();
    const QJsonArray steps = testCase.value("steps").toArray();
    for (int i = 0; i < steps.size(); ++i) {
        const QJsonObject step = steps.at(i).toObject();
        // -1 marks a call that leaves the argument alone, which is told apart from a reported loss
        // of 0.
        int lost = -1;
        const QList<QList<float>> block = grabber.addData(QByteArray::fromHex(step.value("data").toString().toLatin1()), &lost);
        const QString where = QString("step %1: ").arg(i);
        const QString diff = compareBlocks(block, channelsOf(step.value("result")));
        QVERIFY2(diff.isEmpty(), qPrintable(where + diff));
        if (step.contains("lostTotal"))
            QVERIFY2(grabber.m_lostPackets == step.value("lostTotal").toInt(),
                     qPrintable(where + QString("lost total %1").arg(grabber.m_lostPackets)));
        // A step without a numeric "lost" expects the -1 to survive.
        const int expectedLost = step.value("lost").isDouble() ? step.value("lost").toInt() : -1;
        QVERIFY2(lost == expectedLost, qPrintable(where + QString("lost %1, expected %2").arg(lost).arg(expectedLost)));
    }
}

// Four 20-byte packets make a group, but these counters start at 9 and do not form one. No block
// comes out, the log lists all four counters, and three packets stay queued.
void TestArdenaDataGrabber::brokenGroupLogLine()
{
    ConsoleLog console;
    ArdenaDataGrabber grabber(8, FrameFormatDefault);
    grabber.m_name = "Ardena-8 (01)";
    for (int counter : {9, 10, 11, 12}) {
        QByteArray packet(20, 0);
        packet[0] = char(counter);
        QVERIFY(grabber.addData(packet).isEmpty());
    }
    QCOMPARE(console.entries(), QStringList({"Lost packet [8] Ardena-8 (01) 1:9 2:10 3:11 4:12"}));
    QCOMPARE(grabber.queuedPackets(), 3);
}

// An 80-byte notification holds four packets, so its counter normally advances by 4, as from 8 to
// 12. From 12 to 24 the step is 12, which the log prints; less the regular 4, that leaves 8 lost
// packets for the signal.
void TestArdenaDataGrabber::eightyByteLogLine()
{
    ConsoleLog console;
    ArdenaDataGrabber grabber(8, FrameFormatDefault);
    grabber.m_name = "AR8";
    QSignalSpy spy(&grabber, &ArdenaDataGrabber::lostPackets);
    for (int counter : {8, 12, 24, 28}) {
        QByteArray notification(80, 0);
        notification[0] = char(counter);
        // Each notification is complete in itself, so a block with eight channels comes out even
        // right after the gap.
        QCOMPARE(grabber.addData(notification).size(), 8);
    }
    QCOMPARE(console.entries(), QStringList({"Packets (80 bytes) lost [12] AR8 before:12 now:24"}));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), 8);
}

void TestArdenaDataGrabber::otherLengthsChangeNothing()
{
    ArdenaDataGrabber grabber(8, FrameFormatDefault);
    grabber.addData(QByteArray(20, 0));
    for (int size : {0, 19, 21, 40, 79, 81}) {
        // The fill value makes the counter byte 1, the natural successor of the queued packet 0,
        // so only the length can be the reason for ignoring it.
        QVERIFY(grabber.addData(QByteArray(size, 1)).isEmpty());
        QCOMPARE(grabber.queuedPackets(), 1);
        QCOMPARE(grabber.m_lostPackets, 0);
    }
}

void TestArdenaDataGrabber::resetDropsPartialGroup()
{
    ArdenaDataGrabber grabber(4, FrameFormatDefault);
    for (int counter : {0, 1})
        grabber.addData(QByteArray(1, char(counter)) + QByteArray(19, 0));
    grabber.m_lostPackets = 5;
    // Changing the format must clear both the two queued packets and the loss total set by hand
    // above.
    grabber.setFormat(2, FrameFormatDefault);
    QCOMPARE(grabber.queuedPackets(), 0);
    QCOMPARE(grabber.m_lostPackets, 0);
    QCOMPARE(grabber.channelCount(), 2);
    // Had packets 0 and 1 stayed queued, counter 5 would already have been the fourth packet.
    for (int counter : {4, 5, 6})
        QVERIFY(grabber.addData(QByteArray(1, char(counter)) + QByteArray(19, 0)).isEmpty());
    QCOMPARE(grabber.addData(QByteArray(1, char(7)) + QByteArray(19, 0)).value(0).size(), 12);
}

void TestArdenaDataGrabber::sixChannelHelpers()
{
    ArdenaDataGrabber grabber(6, FrameFormat6x3);
    QCOMPARE(grabber.addLostPackets(0).size(), 0);
    // Three lost samples become three zeros in each of the six channels.
    const QList<QList<float>> zeros = grabber.addLostPackets(3);
    QCOMPARE(zeros.size(), 6);
    QCOMPARE(zeros.at(5), QList<float>({0.0f, 0.0f, 0.0f}));
    // The grouped six-channel decoding fills channels only for six of them.
    QCOMPARE(grabber.doFrameAs6x3().value(5).size(), 3);
    ArdenaDataGrabber four(4, FrameFormat6x3);
    const QList<QList<float>> none = four.doFrameAs6x3();
    QCOMPARE(none.size(), 4);
    QVERIFY(none.at(0).isEmpty());
}

void TestArdenaDataGrabber::readsThreeBytes()
{
    const QByteArray bytes = QByteArray::fromHex("800000000001ff");
    // The three bytes fill the top of a 32-bit value and the low byte is zero, so the highest bit
    // of the first byte becomes the sign.
    QCOMPARE(ar_read3BytesToInt(bytes, 0), int(0x80000000));
    QCOMPARE(ar_read3BytesToInt(bytes, 3), 0x00000100);
    QCOMPARE(ar_read3BytesToInt(bytes, 4), 0x0001ff00);
    // Only two bytes remain from index 5, and index -1 lies before the data; both read as 0.
    QCOMPARE(ar_read3BytesToInt(bytes, 5), 0);
    QCOMPARE(ar_read3BytesToInt(bytes, -1), 0);
    // The quotient is about 0.000186, where neighbouring doubles lie 2^-65 apart, so the expected
    // value is the next double below it.
    QCOMPARE(ArdenaDataGrabber::m_microVoltsInBit, 800000.0 / 4294967296.0 - 0x1p-65);
}

QTEST_GUILESS_MAIN(TestArdenaDataGrabber)
#include "tst_ardenadatagrabber.moc"
