/*
 * Checks both layers that turn a node's serial bytes into messages, and the text that goes back.
 * BracketedMessage cuts the stream at braces and keeps an unfinished tail for the next call; the
 * NodeProtocol functions then take one whole message and find its kind, decode a device packet or
 * read its status values. Because braces end messages, packet bytes that look like braces travel
 * escaped, and the round-trip test ties the two layers together. Everything runs on plain byte
 * arrays, without a port or a clock.
 */
#include <QSignalSpy>
#include <QTest>

#include "receivers/bracketedmessage.h"
#include "receivers/nodeframing.h"
#include "receivers/nodeprotocol.h"

using NodeProtocol::MessageKind;

class TestNodeProtocol : public QObject
{
    Q_OBJECT
private slots:
    void splitsAcrossFeeds()
    {
        BracketedMessage splitter;
        QSignalSpy spy(&splitter, &BracketedMessage::messageReceived);
        // No brace has ended the text yet, so nothing comes out, but the splitter has to keep it:
        // the next call completes "sn=1" with "234" and in turn holds back "t=3".
        QVERIFY(splitter.fetchMessage("{sn=1").isEmpty());
        QCOMPARE(splitter.fetchMessage("234}{t=3"), QList<QByteArray>{"sn=1234"});
        QCOMPARE(splitter.fetchMessage("1.5}"), QList<QByteArray>{"t=31.5"});
        // Each message is delivered twice, in the returned list and by the signal, in the same
        // order.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("sn=1234"));
        QCOMPARE(spy.at(1).at(0).toByteArray(), QByteArray("t=31.5"));
    }

    // Either brace ends a run, whatever began it. In "{a{b}" the second open brace completes a,
    // and text ahead of the first brace counts as a message too. Empty runs between braces give
    // nothing, and a run without a brace after it stays in the buffer.
    void splitsOnEitherBrace_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("messages");
        QTest::newRow("close then open") << QByteArray("{a}{b}") << QList<QByteArray>{"a", "b"};
        QTest::newRow("two opens") << QByteArray("{a{b}") << QList<QByteArray>{"a", "b"};
        QTest::newRow("no open brace") << QByteArray("abc{def}") << QList<QByteArray>{"abc", "def"};
        QTest::newRow("braces only") << QByteArray("{}{}}{{") << QList<QByteArray>{};
        QTest::newRow("no close brace") << QByteArray("{a}{b") << QList<QByteArray>{"a"};
    }

    void splitsOnEitherBrace()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, messages);
        BracketedMessage whole;
        QCOMPARE(whole.fetchMessage(stream), messages);
        // Byte by byte gives the same messages.
        BracketedMessage bytewise;
        QList<QByteArray> got;
        for (char c : stream)
            got += bytewise.fetchMessage(QByteArray(1, c));
        QCOMPARE(got, messages);
    }

    void clearDropsHalfMessage()
    {
        BracketedMessage splitter;
        splitter.fetchMessage("{half");
        splitter.clear();
        // Had the buffer survived clear, this would give "halfrest".
        QCOMPARE(splitter.fetchMessage("rest}"), QList<QByteArray>{"rest"});
    }

    // A stream that never closes its brace must not grow the buffer without end; the next message still comes.
    void boundsAnUnclosedRun()
    {
        BracketedMessage splitter;
        const QByteArray junk(4096, 'x');
        splitter.fetchMessage("{");
        // 64 blocks of 4096 bytes are 262144 bytes without a single brace, and the limit is
        // checked after each block.
        for (int i = 0; i < 64; ++i) {
            QVERIFY(splitter.fetchMessage(junk).isEmpty());
            QVERIFY(splitter.bufferedBytes() <= BracketedMessage::MaxMessageBytes);
        }
        QVERIFY(splitter.droppedBytes() > 0);
        // "tail" still belongs to the overlong run and is dropped with it; only the message after
        // the brace comes through.
        QCOMPARE(splitter.fetchMessage("tail}{sn=7}"), QList<QByteArray>{"sn=7"});
        // A message exactly at the limit still passes.
        BracketedMessage limit;
        // The limit is inclusive and does not count the braces.
        const QByteArray longest(BracketedMessage::MaxMessageBytes, 'y');
        QCOMPARE(limit.fetchMessage("{" + longest + "}"), QList<QByteArray>{longest});
    }

    void decodesPackets_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("counted");
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("second");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QByteArray>("payload");
        // A backslash marks an escaped byte, and the byte after it differs from the real one by
        // 0x20: 5B stands for 7B, the open brace. In the next row ] stands for the close brace and
        // | for the backslash itself. The symbol 1 means slot 0.
        QTest::newRow("escaped brace") << QByteArray("1\x5C\x5B\x41") << false << 0 << false << -1
                                       << QByteArray("\x7B\x41");
        QTest::newRow("escaped close and escape") << QByteArray("2\\]\\|") << false << 1 << false << -1
                                                  << QByteArray("}\\");
        // A leading P says that a counter byte follows the slot symbol, here 5 for slot 2. Packets
        // without P report -1 as their counter.
        QTest::newRow("counted main") << QByteArray("P3\x05\xAA\xBB") << true << 2 << false << 5
                                      << QByteArray("\xAA\xBB");
        // Letters address the second stream of a slot: x is slot 0, z slot 2 and q slot 8, where
        // the digits 1, 3 and 9 give the main stream.
        QTest::newRow("counted second") << QByteArray("Pz\x06\x01") << true << 2 << true << 6 << QByteArray("\x01");
        // The counter can be escaped as well: the pair \[ is the one value 0x7B. Nothing is left
        // for the payload, and the packet is still valid.
        QTest::newRow("escaped counter") << QByteArray("Px\\[") << true << 0 << true << 0x7B << QByteArray();
        QTest::newRow("last slot") << QByteArray("q\x01") << false << 8 << true << -1 << QByteArray("\x01");
        // A backslash with no byte after it is dropped and the payload before it kept.
        QTest::newRow("trailing escape") << QByteArray("9ab\\") << false << 8 << false << -1 << QByteArray("ab");
    }

    void decodesPackets()
    {
        QFETCH(QByteArray, message);
        const auto packet = NodeProtocol::decodeDevicePacket(message);
        // Stops the test before the checks below dereference an empty result.
        QVERIFY(packet);
        QTEST(packet->counted, "counted");
        QTEST(packet->slot, "slot");
        QTEST(packet->secondStream, "second");
        QTEST(packet->counter, "counter");
        QTEST(packet->payload, "payload");
    }

    void refusesMalformedPackets()
    {
        // Refused are a P without a symbol, a counted packet without a counter or with only half
        // an escape pair for it, a letter that is no slot symbol, with or without P, and an empty
        // message.
        for (const QByteArray& m : {QByteArray("P"), QByteArray("P1"), QByteArray("P1\\"), QByteArray("Pa\x01"),
                                    QByteArray("a"), QByteArray()})
            QVERIFY2(!NodeProtocol::decodeDevicePacket(m), m.constData());
    }

    void escapeRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QByteArray escaped = NodeProtocol::escape(all);
        // An unescaped brace would make the splitter cut the packet in two.
        QVERIFY(!escaped.contains('{') && !escaped.contains('}'));
        // The length is passed along because the data contains a zero byte, which would end a C
        // string at once.
        QCOMPARE(NodeProtocol::unescape(escaped.constData(), escaped.size()), all);
    }

    void classifiesInOrder_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<MessageKind>("kind");
        QTest::newRow("sn") << QByteArray("sn=") << MessageKind::SerialNumber;
        QTest::newRow("battery") << QByteArray("battery=1,2") << MessageKind::Battery;
        QTest::newRow("rssi") << QByteArray("rssi=-50") << MessageKind::Rssi;
        QTest::newRow("version") << QByteArray("version=2.1") << MessageKind::Version;
        QTest::newRow("heap") << QByteArray("HEAP=1000") << MessageKind::Heap;
        QTest::newRow("temp") << QByteArray("t=31.5") << MessageKind::Temperature;
        // A letter symbol followed by "=" is the short version before it can be a packet.
        QTest::newRow("v= before packet") << QByteArray("v=1.0") << MessageKind::VersionShort;
        // With P in front the same text is a packet again: v is the symbol and "=" the counter
        // byte.
        QTest::newRow("counted v=") << QByteArray("Pv=1") << MessageKind::DevicePacket;
        QTest::newRow("scanstarted") << QByteArray("scanstarted") << MessageKind::ScanStarted;
        QTest::newRow("scanstopped") << QByteArray("scanstopped") << MessageKind::ScanStopped;
        QTest::newRow("restart") << QByteArray("VoruRero") << MessageKind::Restarted;
        QTest::newRow("restart is exact") << QByteArray("VoruRero!") << MessageKind::Other;
        QTest::newRow("lost") << QByteArray("lost= X") << MessageKind::Lost;
        QTest::newRow("format") << QByteArray("format1:6x3") << MessageKind::Format;
        QTest::newRow("firmware") << QByteArray("firmware1:3.2") << MessageKind::Firmware;
        QTest::newRow("model") << QByteArray("model1:A") << MessageKind::Model;
        QTest::newRow("found") << QByteArray("f=LX2") << MessageKind::FoundOrConnected;
        QTest::newRow("c=") << QByteArray("c=LX2") << MessageKind::FoundOrConnected;
        QTest::newRow("connected=") << QByteArray("connected=LX2") << MessageKind::FoundOrConnected;
        QTest::newRow("digit packet") << QByteArray("1abc") << MessageKind::DevicePacket;
        QTest::newRow("case matters") << QByteArray("SN=1") << MessageKind::Other;
        QTest::newRow("sets") << QByteArray("sets=[name=a]") << MessageKind::Other;
    }

    void classifiesInOrder()
    {
        QFETCH(QByteArray, message);
        QTEST(NodeProtocol::classify(message), "kind");
    }

    // An empty part disappears, while a part that is no number stays as 0 and keeps its place.
    // 99999999999 does not fit an int and so reads as 0 too. Everything from the open bracket on
    // is ignored.
    void readsStatusValues_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("empty value and tail") << QByteArray("battery=87,,90[55,66]") << QByteArray("battery=")
                                              << QList<int>{87, 90};
        QTest::newRow("no numbers") << QByteArray("rssi=-61,x,99999999999") << QByteArray("rssi=")
                                    << QList<int>{-61, 0, 0};
        QTest::newRow("nothing") << QByteArray("battery=") << QByteArray("battery=") << QList<int>{};
        // A copy of the prefix further on belongs to a value: it is no number, and its digits are not another's.
        QTest::newRow("prefix inside a value") << QByteArray("battery=8battery=7,90") << QByteArray("battery=")
                                               << QList<int>{0, 90};
        QTest::newRow("prefix as a value") << QByteArray("battery=87,battery=,90") << QByteArray("battery=")
                                           << QList<int>{87, 0, 90};
        // Only the prefix at the head is cut; the remaining "rssi=-61" is no number and gives 0.
        QTest::newRow("prefix twice at the head") << QByteArray("rssi=rssi=-61,-70") << QByteArray("rssi=")
                                                  << QList<int>{0, -70};
    }

    void readsStatusValues()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, prefix);
        QTEST(NodeProtocol::statusValues(message, prefix), "values");
    }

    void unassignedSerials()
    {
        QVERIFY(NodeProtocol::isUnassignedSerial("sn=000000"));
        QVERIFY(NodeProtocol::isUnassignedSerial("sn=00000000"));
        QVERIFY(NodeProtocol::isUnassignedSerial("sn=yy1234"));
        // Seven zeros count as an assigned serial, although six or eight do not, so the length
        // matters and not just the digits.
        QVERIFY(!NodeProtocol::isUnassignedSerial("sn=0000000"));
        QVERIFY(!NodeProtocol::isUnassignedSerial("sn=2405 17"));
    }

    // Braces and blanks are stripped from both ends until neither is left: "{{ x }}" comes down to
    // x. Braces further inside belong to the command, so "{a{b}c}" loses only the outer pair.
    void typedCommands_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("double braces") << "{{ x }}" << "x";
        QTest::newRow("only braces") << " { } } " << "";
        QTest::newRow("inner braces stay") << "{a{b}c}" << "a{b}c";
        QTest::newRow("plain") << "  sets " << "sets";
    }

    void typedCommands()
    {
        QFETCH(QString, typed);
        QTEST(NodeProtocol::typedCommand(typed), "sent");
    }

    void writesCommands()
    {
        // Each entry ends with a semicolon, the last one too, and keeps its variant in brackets.
        QCOMPARE(NodeProtocol::connectCommand({"LX2-EEG16-1040[ECG]", "EMG-KORA-1085"}),
                 QStringLiteral("connect:LX2-EEG16-1040[ECG];EMG-KORA-1085;"));
        QCOMPARE(NodeProtocol::frame("sn"), QByteArray("{sn}"));
    }
};

QTEST_GUILESS_MAIN(TestNodeProtocol)
#include "tst_nodeprotocol.moc"
