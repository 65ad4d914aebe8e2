/*
 * Feeds packets to the LumbrixDevice parsers and compares the channel blocks they return. The
 * encoded cases are loaded once by initTestCase, which Qt runs before any other test or data
 * function, and are then shared through m_cases: one test takes them as rows, another walks
 * through those of layout E. The other tests build small packets by hand to fix the limits: too
 * short, cut off, no channels, or reads past the end.
 */
#include <QTest>

#include "devices/lumbrixdevice.h"
#include "encodercases.h"

namespace {

// A missing or non-array value gives an empty list, so a case may leave out its gains or offsets.
// An entry that is not a number becomes 0.
QList<double> doubles(const QJsonValue& value)
{
    QList<double> out;
    for (const QJsonValue& v : value.toArray())
        out.append(v.toDouble());
    return out;
}

} // namespace

class TestLumbrixParsers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void encodedPackets_data();
    void encodedPackets();
    void separatesEnvelopeFromMotion();
    void shortPackets();
    void noChannels();
    void byteReaders();

private:
    QJsonArray m_cases;
};

void TestLumbrixParsers::initTestCase()
{
    QString error;
    m_cases = encoderCases("belt", &error);
    // An empty case list has to stop the run here, or the tests that loop over it would pass
    // without checking anything.
    QVERIFY2(!m_cases.isEmpty(), qPrintable(error));
}

void TestLumbrixParsers::encodedPackets_data()
{
    QTest::addColumn<QJsonObject>("testCase");
    // as_const keeps the loop from detaching, and so copying, the shared array.
    for (const QJsonValue& c : std::as_const(m_cases))
        QTest::newRow(qPrintable(c.toObject().value("name").toString())) << c.toObject();
}

void TestLumbrixParsers::encodedPackets()
{
    QFETCH(QJsonObject, testCase);
    const QByteArray data = QByteArray::fromHex(testCase.value("data").toString().toLatin1());
    const QString layout = testCase.value("layout").toString();
    // A recognisable start value shows whether a parser wrote to the counter.
    unsigned short counter = 0xABCD;
    ChannelBlock block;
    if (layout == "A") {
        block = LumbrixDevice::ParseData(data, testCase.value("channels").toInt(), testCase.value("ref").toInt(),
                                         testCase.value("drop").toInt(), doubles(testCase.value("gains")),
                                         doubles(testCase.value("offsets")), &counter);
        // The belt layout has no counter.
        QCOMPARE(counter, quint16(0xABCD));
    } else if (layout == "B") {
        // Both sensors use layout B, so the case itself has to say which parser applies.
        block = testCase.value("sensor").toString() == "EMG" ? LumbrixDevice::ParseEMGData(data, &counter)
                                                             : LumbrixDevice::ParseECGData(data, &counter);
    } else if (layout == "C") {
        block = LumbrixDevice::ParseXYZData(data, &counter, testCase.value("gyro").toBool(),
                                            testCase.value("bitOffset").toInt(), testCase.value("accScale").toDouble(),
                                            testCase.value("gyroScale").toDouble());
    } else if (layout == "D") {
        block = LumbrixDevice::ParseEEMGData(data, &counter);
    } else {
        block = LumbrixDevice::ParseEEMG_XYZData(data, &counter, testCase.value("gyro").toBool(),
                                                 testCase.value("accScale").toDouble(),
                                                 testCase.value("gyroScale").toDouble());
    }
    // Only cases that carry a counter check it; elsewhere the key is absent and toInt() would give
    // a misleading 0.
    if (testCase.contains("counter"))
        QCOMPARE(int(counter), testCase.value("counter").toInt());
    // compareBlocks returns a description of the first mismatch it reports, and an empty text when
    // the blocks agree.
    const QString diff = compareBlocks(block, channelsOf(testCase.value("result")));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestLumbrixParsers::separatesEnvelopeFromMotion()
{
    for (const QJsonValue& value : std::as_const(m_cases)) {
        const QJsonObject c = value.toObject();
        if (c.value("layout").toString() != "E")
            continue;
        const QByteArray data = QByteArray::fromHex(c.value("data").toString().toLatin1());
        const auto pair = LumbrixDevice::ParseEEMG_XYZData_Separate(data, nullptr, c.value("gyro").toBool(),
                                                                   c.value("accScale").toDouble(),
                                                                   c.value("gyroScale").toDouble());
        // The expected block is the combined one: row 0 is the envelope and the rows after it are
        // motion, so it is cut at index 1 to match the pair.
        const QList<QList<double>> want = channelsOf(c.value("result"));
        QVERIFY(compareBlocks(pair.first, want.mid(0, 1)).isEmpty());
        QVERIFY(compareBlocks(pair.second, want.mid(1)).isEmpty());
    }
    // Ten bytes are too few, yet the shape stays: one envelope channel and six motion channels,
    // all empty. Callers can index channels without checking the packet length first.
    const auto empty = LumbrixDevice::ParseEEMG_XYZData_Separate(QByteArray(10, 1), nullptr, true, 1.0, 1.0);
    QCOMPARE(empty.first.size(), 1);
    QCOMPARE(empty.second.size(), 6);
    QVERIFY(empty.first.first().isEmpty() && empty.second.last().isEmpty());
}

void TestLumbrixParsers::shortPackets()
{
    unsigned short counter = 7;
    // With 30 bytes the packet is refused before the counter is stored, so it keeps its 7.
    ChannelBlock b = LumbrixDevice::ParseEMGData(QByteArray(30, 1), &counter);
    QCOMPARE(b.size(), 1);
    QVERIFY(b.first().isEmpty());
    QCOMPARE(counter, quint16(7));
    // 31 bytes: 25 differences fit, the rest repeat the last sample; a set bit past the end reads 0.
    QByteArray packet = QByteArray::fromHex("0200") + QByteArray::fromHex("00000080") + QByteArray(25, 2);
    b = LumbrixDevice::ParseEMGData(packet, &counter);
    QCOMPARE(counter, quint16(2));
    QCOMPARE(b.first().size(), 32);
    // Differences add up: 25 of them at 2 each make 50 at index 24, and index 30 still holds that
    // sum.
    QCOMPARE(b.first().at(24), float(50 * LumbrixDevice::EMGResolution));
    QCOMPARE(b.first().at(30), float(50 * LumbrixDevice::EMGResolution));
    QCOMPARE(b.first().at(31), 0.0f);
    // value(2) also returns an empty list if the channel is missing, so this line checks only that
    // no samples appear. Eleven bytes, one more, are enough for eight samples.
    QCOMPARE(LumbrixDevice::ParseXYZData(QByteArray(10, 1), nullptr, false, 0, 1, 1).value(2).size(), 0);
    QCOMPARE(LumbrixDevice::ParseXYZData(QByteArray(11, 0), nullptr, false, 0, 1, 1).value(2).size(), 8);
    QCOMPARE(LumbrixDevice::ParseEEMGData(QByteArray(10, 1)).value(0).size(), 0);
    // A belt packet cut inside frame 0 still yields four samples per channel.
    QCOMPARE(LumbrixDevice::ParseData(QByteArray(5, 1), 16, -1, -1, {}, {}).value(15).size(), 4);
}

void TestLumbrixParsers::noChannels()
{
    // No channels, or a negative count, gives an empty block rather than a block of empty
    // channels.
    QVERIFY(LumbrixDevice::ParseData(QByteArray(64, 1), 0, -1, -1, {}, {}).isEmpty());
    QVERIFY(LumbrixDevice::ParseData(QByteArray(64, 1), -3, -1, -1, {}, {}).isEmpty());
    QCOMPARE(LumbrixDevice::ParseData16to1(QByteArray(24, 0)).size(), 1);
}

void TestLumbrixParsers::byteReaders()
{
    const QByteArray d = QByteArray::fromHex("0102030480ff7f0a");
    // The arguments are offset and length, low byte first: 80 ff 7f 0a from offset 4 reads as
    // 0x0a7fff80.
    QCOMPARE(readBytesToUInt32(d, 4, 4), quint32(0x0a7fff80));
    QCOMPARE(readBytesToUInt32(d, 4, 0), quint32(0));
    // Offset 5 plus 4 bytes ends at 9, past the 8 available, and the result is 0 rather than a
    // partial number.
    QCOMPARE(readBytesToUInt32(d, 5, 4), quint32(0));
    QCOMPARE(readBytesToUInt32(d, -1, 2), quint32(0));
    QCOMPARE(readBytesToUInt64(d, 0, 8), quint64(0x0a7fff8004030201ull));
    // Bytes 80 ff are 0xff80, which is -128 as a signed value. The next two readers take the same
    // bytes: one also gives -128, the other 65408.
    QCOMPARE(readBytesToInt16(d, 4), int(qint16(0xff80)));
    QCOMPARE(readBytesToUnsignedInt16(d, 4), -128);
    QCOMPARE(readBytesToUInt16(d, 4), 0xff80);
    QCOMPARE(readBytesToInt16Inv(d, 4), int(qint16(0x80ff)));
    QCOMPARE(readBytesToInt8(d, 5), -1);
    QCOMPARE(readBytesToUInt8(d, 5), -1);
    QCOMPARE(readBytesToInt8(d, 8), 0);
    // Three-byte values are high byte first and signed: 0x80ff7f is 8454015, and taking off 2^24
    // gives -8323201.
    QCOMPARE(LumbrixDevice::read3BytesToInt(d, 4), 0x80ff7f - (1 << 24));
    QCOMPARE(LumbrixDevice::read3BytesToInt(QByteArray::fromHex("800000"), 0), -8388608);
    QCOMPARE(LumbrixDevice::read3BytesToInt(d, 6), 0);
}

QTEST_GUILESS_MAIN(TestLumbrixParsers)
#include "tst_lumbrixparsers.moc"
