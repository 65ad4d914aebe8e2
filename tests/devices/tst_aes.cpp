/*
 * Checks QAESEncryption against fixed key, plain and cipher vectors, against hand-written padding
 * and refusal cases, and against the openssl command line tool. A slot ending in _data fills a
 * table, and QTest runs the slot with the same base name once per row, which reads its values with
 * QFETCH. Enum values travel through the tables as int and are cast back in the test. Both the
 * static calls and the calls on an object that holds level, mode and padding are exercised. A
 * refused call is recognised by its empty result.
 */
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTest>

#include "devices/qaesencryption.h"
#include "skips.h"

namespace {

// fromHex skips characters that are not hex digits, so a typing slip in a vector shortens the
// bytes instead of raising an error.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Kept as lower-case hex because toHex gives lower case and keySchedule compares its output with
// this text directly.
const char* kSpKey = "2b7e151628aed2a6abf7158809cf4f3c";
const char* kSpIv = "000102030405060708090a0b0c0d0e0f";
// Four 16-byte blocks joined into one string. The length is a whole number of blocks, so ZERO
// padding adds nothing and the cipher text has the same 64 bytes.
const char* kSpPlain = "6bc1bee22e409f96e93d7e117393172a"
                       "ae2d8a571e03ac9c9eb76fac45af8e51"
                       "30c81c46a35ce411e5fbc1191a0a52ef"
                       "f69f2445df4f9b17ad2b417be66c3710";

} // namespace

class TestAes : public QObject
{
    Q_OBJECT
private slots:
    void fipsAppendixC_data();
    void fipsAppendixC();
    void keySchedule();
    void sp80038a_data();
    void sp80038a();
    void paddingLengths_data();
    void paddingLengths();
    void wrongIvOrKey();
    void outOfRangeEnumsAreRefused();
    void removePadding_data();
    void removePadding();
    void printArray();
    void agreesWithOpenssl();
};

void TestAes::fipsAppendixC_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("aes128") << int(QAESEncryption::AES_128) << hex("000102030405060708090a0b0c0d0e0f")
                            << hex("69c4e0d86a7b0430d8cdb78070b4c55a");
    QTest::newRow("aes192") << int(QAESEncryption::AES_192)
                            << hex("000102030405060708090a0b0c0d0e0f1011121314151617")
                            << hex("dda97ca4864cdfe06eaf70a0ec0d7191");
    QTest::newRow("aes256") << int(QAESEncryption::AES_256)
                            << hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f")
                            << hex("8ea2b7ca516745bfeafc49904b496089");
}

// The plain text is exactly one block, so ZERO appends nothing and both directions can be compared
// whole. Comparing hex rather than raw bytes keeps a failure message readable.
void TestAes::fipsAppendixC()
{
    QFETCH(int, level);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, cipher);
    const QByteArray plain = hex("00112233445566778899aabbccddeeff");
    QAESEncryption aes(QAESEncryption::Aes(level), QAESEncryption::ECB, QAESEncryption::ZERO);
    QCOMPARE(aes.encode(plain, key).toHex(), cipher.toHex());
    QCOMPARE(aes.decode(cipher, key).toHex(), plain.toHex());
}

void TestAes::keySchedule()
{
    const QByteArray schedule =
        QAESEncryption::ExpandKey(QAESEncryption::AES_128, QAESEncryption::ECB, hex(kSpKey));
    // AES-128 has 10 rounds and needs one more round key than that: 11 × 16 = 176 bytes.
    QCOMPARE(schedule.size(), 176);
    // The schedule starts with the key itself.
    QCOMPARE(schedule.left(16).toHex(), QByteArray(kSpKey));
    // Later words are built from earlier ones, so a mistake in the middle of the expansion shows
    // up in the last round key.
    QCOMPARE(schedule.right(16).toHex(), QByteArray("d014f9a8c9ee2589e13f0cc8b6630ca6"));

    // A longer key acts as its first key-length bytes.
    QCOMPARE(QAESEncryption::ExpandKey(QAESEncryption::AES_128, QAESEncryption::ECB, hex(kSpKey) + "extra"),
             schedule);
    const QByteArray schedule256 = QAESEncryption::ExpandKey(
        QAESEncryption::AES_256, QAESEncryption::ECB,
        hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"));
    // AES-256 has 14 rounds, so 15 × 16 = 240 bytes.
    QCOMPARE(schedule256.size(), 240);
    QCOMPARE(schedule256.right(16).toHex(), QByteArray("fe4890d1e6188d0b046df344706c631e"));
}

void TestAes::sp80038a_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("ecb") << int(QAESEncryption::ECB)
                         << hex("3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
                                "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4");
    QTest::newRow("cbc") << int(QAESEncryption::CBC)
                         << hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    QTest::newRow("cfb128") << int(QAESEncryption::CFB)
                            << hex("3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b"
                                   "26751f67a3cbb140b1808cf187a4f4dfc04b05357c5d1c0eeac4c66f9ff7f2e6");
    // The first 16 bytes equal those of the CFB row, since both modes XOR the first plain block
    // with the encrypted IV. The modes part from the second block on, so only the later blocks
    // tell them apart.
    QTest::newRow("ofb") << int(QAESEncryption::OFB)
                         << hex("3b3fd92eb72dad20333449f8e83cfb4a7789508d16918f03f53c52dac54ed825"
                                "9740051e9c5fecf64344f7a82260edcc304c6528f659c77866a510d9c1d6ae5e");
}

void TestAes::sp80038a()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, cipher);
    const auto m = QAESEncryption::Mode(mode);
    // ECB chains nothing and gets an empty IV. The other modes need the full 16 bytes, as
    // wrongIvOrKey shows.
    const QByteArray iv = m == QAESEncryption::ECB ? QByteArray() : hex(kSpIv);
    QCOMPARE(QAESEncryption::Crypt(QAESEncryption::AES_128, m, hex(kSpPlain), hex(kSpKey), iv, QAESEncryption::ZERO)
                 .toHex(),
             cipher.toHex());
    QCOMPARE(QAESEncryption::Decrypt(QAESEncryption::AES_128, m, cipher, hex(kSpKey), iv, QAESEncryption::ZERO)
                 .toHex(),
             QByteArray(kSpPlain));
}

// Each row gives the bytes that encoding must append to a text of the given length. On a length
// that is already whole, ZERO and ISO append nothing, while PKCS7 appends a full block.
void TestAes::paddingLengths_data()
{
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("padding");
    QTest::addColumn<QByteArray>("tail"); // the padded plain text after the original bytes
    QTest::newRow("32 zero") << 32 << int(QAESEncryption::ZERO) << QByteArray();
    // A full block of sixteen bytes, each holding the pad length 16 (0x10), so 32 bytes become 48.
    QTest::newRow("32 pkcs7") << 32 << int(QAESEncryption::PKCS7) << QByteArray(16, char(0x10));
    QTest::newRow("32 iso") << 32 << int(QAESEncryption::ISO) << QByteArray();
    // 20 bytes need 12 more to reach 32: one 0x80 marker and eleven zeros.
    QTest::newRow("20 iso") << 20 << int(QAESEncryption::ISO) << QByteArray(1, char(0x80)) + QByteArray(11, '\0');
    QTest::newRow("20 zero") << 20 << int(QAESEncryption::ZERO) << QByteArray(12, '\0');
    QTest::newRow("20 pkcs7") << 20 << int(QAESEncryption::PKCS7) << QByteArray(12, char(12));
    // An empty text stays empty with ZERO and ISO; no block is made up for it.
    QTest::newRow("0 zero") << 0 << int(QAESEncryption::ZERO) << QByteArray();
    QTest::newRow("0 iso") << 0 << int(QAESEncryption::ISO) << QByteArray();
}

void TestAes::paddingLengths()
{
    QFETCH(int, textLength);
    QFETCH(int, padding);
    QFETCH(QByteArray, tail);
    QByteArray text(textLength, Qt::Uninitialized);
    // The pattern must not end in a byte that looks like padding, or removePadding would cut real
    // text. The last byte is 19 * 7 + 1 = 134 (0x86) for 20 bytes and 31 * 7 + 1 = 218 (0xda) for
    // 32, neither zero nor 0x80.
    for (int i = 0; i < textLength; ++i)
        text[i] = char(i * 7 + 1);
    QAESEncryption aes(QAESEncryption::AES_128, QAESEncryption::CBC, QAESEncryption::Padding(padding));
    const QByteArray encoded = aes.encode(text, hex(kSpKey), hex(kSpIv));
    QCOMPARE(encoded.size(), textLength + tail.size());
    // Decoding keeps the padding, which shows exactly which bytes were appended.
    QCOMPARE(aes.decode(encoded, hex(kSpKey), hex(kSpIv)).toHex(), (text + tail).toHex());
    // The member removePadding works by the padding the object was built with, so it must bring
    // back the bare text in every row.
    QCOMPARE(aes.removePadding(aes.decode(encoded, hex(kSpKey), hex(kSpIv))).toHex(), text.toHex());
}

void TestAes::wrongIvOrKey()
{
    for (int mode : {QAESEncryption::CBC, QAESEncryption::CFB, QAESEncryption::OFB}) {
        QAESEncryption aes(QAESEncryption::AES_128, QAESEncryption::Mode(mode), QAESEncryption::ZERO);
        // Key and text are valid here, so the IV length is the only reason for refusal: one byte
        // short, missing, and one byte too long.
        QVERIFY(aes.encode(hex(kSpPlain), hex(kSpKey), QByteArray(15, 'x')).isEmpty());
        QVERIFY(aes.encode(hex(kSpPlain), hex(kSpKey), QByteArray()).isEmpty());
        QVERIFY(aes.decode(hex(kSpPlain), hex(kSpKey), QByteArray(17, 'x')).isEmpty());
    }
    // A short key or a partial cipher block gives an empty answer rather than reading past the data.
    QAESEncryption ecb(QAESEncryption::AES_256, QAESEncryption::ECB, QAESEncryption::ZERO);
    // The key has 16 bytes where AES-256 needs 32. ECB takes no IV, so nothing else is wrong with
    // the call.
    QVERIFY(ecb.encode(hex(kSpPlain), hex(kSpKey)).isEmpty());
    QVERIFY(ecb.expandKey(hex(kSpKey)).isEmpty());
    QAESEncryption cbc(QAESEncryption::AES_128, QAESEncryption::CBC, QAESEncryption::ZERO);
    // 20 bytes are one block and four bytes over, which no block cipher text in CBC can be.
    QVERIFY(cbc.decode(hex(kSpPlain).left(20), hex(kSpKey), hex(kSpIv)).isEmpty());
}

// An unknown padding used to leave a partial last block that the cipher ran past (a heap
// overflow), and an unknown level silently became AES-128.
void TestAes::outOfRangeEnumsAreRefused()
{
    // 32 bytes are enough for the largest key size, so a short key cannot be what empties the
    // results below.
    const QByteArray key(32, 'k');
    const QByteArray iv = hex(kSpIv);
    // 20 bytes leave a partial block, so encoding really depends on the padding setting.
    const QByteArray text = hex(kSpPlain).left(20);
    struct Config
    {
        int level, mode, padding;
    };
    // The first four rows spoil only the padding, the next three only the level, the next two only
    // the mode, and the last one both mode and padding.
    const Config configs[] = {{0, 0, 3}, {0, 1, 7}, {0, 2, -1}, {0, 3, 255}, {3, 1, 0}, {-1, 0, 0}, {7, 2, 1},
                              {0, 4, 0}, {0, -1, 2}, {2, 9, 9}};
    for (const Config& c : configs) {
        // All rows share one test function, so the message must carry the numbers of the row that
        // failed.
        const QString tag = QStringLiteral("level %1 mode %2 padding %3").arg(c.level).arg(c.mode).arg(c.padding);
        QAESEncryption aes(QAESEncryption::Aes(c.level), QAESEncryption::Mode(c.mode), QAESEncryption::Padding(c.padding));
        QVERIFY2(aes.encode(text, key, iv).isEmpty(), qPrintable(tag));
        QVERIFY2(aes.decode(QByteArray(32, 'c'), key, iv).isEmpty(), qPrintable(tag));
        // Expanding a key uses no padding, yet an object with a bad padding must refuse this too:
        // one bad setting blocks the whole object.
        QVERIFY2(aes.expandKey(key).isEmpty(), qPrintable(tag));
        QVERIFY2(QAESEncryption::Crypt(QAESEncryption::Aes(c.level), QAESEncryption::Mode(c.mode), text, key, iv,
                                       QAESEncryption::Padding(c.padding)).isEmpty(), qPrintable(tag));
    }
    for (int padding : {3, -1, 200}) {
        // The bytes end in a proper ISO marker, and still an unknown padding gives an empty result
        // instead of the text. The explicit length 4 keeps the final zero byte.
        QVERIFY(QAESEncryption::RemovePadding(QByteArray("ab\x80\0", 4), QAESEncryption::Padding(padding)).isEmpty());
        QAESEncryption aes(QAESEncryption::AES_128, QAESEncryption::CBC, QAESEncryption::Padding(padding));
        QVERIFY(aes.removePadding(QByteArray("ab", 2)).isEmpty());
    }
    // In range, the same calls still work.
    QAESEncryption fine(QAESEncryption::AES_256, QAESEncryption::CBC, QAESEncryption::ISO);
    // 20 bytes padded up to the next whole block give 32.
    QCOMPARE(fine.encode(text, key, iv).size(), 32);
    QCOMPARE(fine.expandKey(key).size(), 16 * 15);
}

void TestAes::removePadding_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("padding");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << int(QAESEncryption::PKCS7) << QByteArray();
    // With ZERO, text and padding cannot be told apart, so a text of zeros is stripped to nothing.
    QTest::newRow("zero all") << QByteArray(16, '\0') << int(QAESEncryption::ZERO) << QByteArray();
    // The length is passed because the constructor would otherwise stop at the first zero byte.
    QTest::newRow("zero tail") << QByteArray("ab\0\0", 4) << int(QAESEncryption::ZERO) << QByteArray("ab");
    // ISO needs a 0x80 before the zeros. None is found, so the text comes back whole.
    QTest::newRow("iso all zero") << QByteArray(16, '\0') << int(QAESEncryption::ISO) << QByteArray(16, '\0');
    QTest::newRow("iso marker") << QByteArray("ab\x80\0\0", 5) << int(QAESEncryption::ISO) << QByteArray("ab");
    // The byte before the zeros is 0x7f, one off the marker, so the zeros count as data and stay.
    QTest::newRow("iso other") << QByteArray("ab\x7f\0", 4) << int(QAESEncryption::ISO)
                               << QByteArray("ab\x7f\0", 4);
    QTest::newRow("pkcs7") << QByteArray("abc\x02\x02") << int(QAESEncryption::PKCS7) << QByteArray("abc");
    // The last byte asks for 5 bytes to be removed from a text of 2, so nothing is removed.
    QTest::newRow("pkcs7 too long") << QByteArray("a\x05") << int(QAESEncryption::PKCS7) << QByteArray("a\x05");
    // 0xf0 is -16 as a signed char and 240 as an unsigned one; neither is a usable pad length
    // here, so the text stays as it is.
    QTest::newRow("pkcs7 negative") << QByteArray("a\xf0") << int(QAESEncryption::PKCS7) << QByteArray("a\xf0");
}

void TestAes::removePadding()
{
    QFETCH(QByteArray, text);
    QFETCH(int, padding);
    QFETCH(QByteArray, expected);
    QCOMPARE(QAESEncryption::RemovePadding(text, QAESEncryption::Padding(padding)), expected);
}

// Each byte must give two digits, so the leading zero of 0x00 is kept, and a length of zero gives
// an empty text.
void TestAes::printArray()
{
    QAESEncryption aes(QAESEncryption::AES_128, QAESEncryption::ECB, QAESEncryption::ZERO);
    uchar bytes[] = {0x00, 0xab, 0x10};
    QCOMPARE(aes.printArray(bytes, 3), QByteArray("00ab10"));
    QVERIFY(aes.printArray(bytes, 0).isEmpty());
}

void TestAes::agreesWithOpenssl()
{
    // A fixed seed repeats the same keys and texts on each run, so a mismatch can be reproduced.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 8; ++round) {
        QByteArray key(16, Qt::Uninitialized), iv(16, Qt::Uninitialized);
        // Whole blocks only, growing from 16 bytes in round 0 to 16 * 22 = 352 in round 7.
        QByteArray plain(16 * (1 + round * 3), Qt::Uninitialized);
        for (QByteArray* bytes : {&key, &iv, &plain})
            for (char& c : *bytes)
                c = char(random.bounded(256));

        QTemporaryFile input;
        QVERIFY(input.open());
        input.write(plain);
        // The bytes must leave the write buffer before another process opens the file by name.
        input.flush();

        QProcess openssl;
        // -nopad matches ZERO on whole blocks; with its default padding openssl would append an
        // extra block. Without an output file the result goes to standard output.
        openssl.start("openssl", {"enc", "-aes-128-cbc", "-nopad", "-K", QString::fromLatin1(key.toHex()), "-iv",
                                  QString::fromLatin1(iv.toHex()), "-in", input.fileName()});
        // A tool that cannot be started says nothing about the cipher, so this is kept apart from
        // the checks that follow.
        if (!openssl.waitForStarted())
            SIGMORA_SKIP_MISSING("openssl is not installed");
        QVERIFY(openssl.waitForFinished());
        QCOMPARE(openssl.exitCode(), 0);
        const QByteArray reference = openssl.readAllStandardOutput();

        const QByteArray ours =
            QAESEncryption::Crypt(QAESEncryption::AES_128, QAESEncryption::CBC, plain, key, iv, QAESEncryption::ZERO);
        QCOMPARE(ours.toHex(), reference.toHex());
        QCOMPARE(QAESEncryption::Decrypt(QAESEncryption::AES_128, QAESEncryption::CBC, ours, key, iv,
                                         QAESEncryption::ZERO)
                     .toHex(),
                 plain.toHex());
    }
}

// Runs the slots under a QCoreApplication, so no display is needed. The class is declared in a
// source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestAes)
#include "tst_aes.moc"
