/*
 * Checks byte for byte the messages the driver builds for belts and sensors, and the signatures
 * added to them, through static functions and without any Bluetooth. Expected bodies are written
 * as hexadecimal text, with the rates supplied through a defaults record. The signatures are
 * compared with those the openssl command line makes from the same body and key, so the driver's
 * own cryptography is not its own yardstick.
 */
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "devices/lumbrixdevice.h"
#include "skips.h"

namespace {

// What the openssl command line makes of a body: its SHA-256 digest, enciphered with AES-128-CBC under the key
// with a zero IV and no padding. Empty when openssl is missing or fails.
QByteArray opensslSignature(const QByteArray& body, const QByteArray& key)
{
    // Runs openssl once with the input on its standard input. A failed start, a timeout or a
    // nonzero exit code gives an empty array, which the size checks of the callers catch.
    auto run = [](const QStringList& args, const QByteArray& input) {
        QProcess p;
        p.start("openssl", args);
        if (!p.waitForStarted(10000))
            return QByteArray();
        p.write(input);
        // Signals the end of the input; openssl would otherwise go on waiting for more until the
        // timeout.
        p.closeWriteChannel();
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            return QByteArray();
        return p.readAllStandardOutput();
    };
    const QByteArray digest = run({"dgst", "-sha256", "-binary"}, body);
    // Keeps a failed first step from being enciphered as if it were a digest.
    if (digest.size() != 32)
        return QByteArray();
    // The 32-byte digest is exactly two AES blocks, so it can go without padding and gives 32
    // bytes; padding would add a third block. The IV is 32 hexadecimal digits, that is 16 bytes.
    return run({"enc", "-aes-128-cbc", "-K", QString::fromLatin1(key.toHex()), "-iv", QString(32, '0'), "-nopad"},
               digest);
}

// Sets the three rates and leaves ranges and keys at their start values.
LumbrixDeviceDefaults rates(int lx2, int emg, int ecg)
{
    LumbrixDeviceDefaults d;
    d.DefaultLX2Frequency = lx2;
    d.DefaultEmgKoraFrequency = emg;
    d.DefaultEcgKoraFrequency = ecg;
    return d;
}

} // namespace

class TestLumbrixMessages : public QObject
{
    Q_OBJECT
private slots:
    void beltBodies();
    void beltRateCodes_data();
    void beltRateCodes();
    void emgBodies_data();
    void emgBodies();
    void ecgBodies_data();
    void ecgBodies();
    void leadOffAndLed();
    void signaturesMatchOpenssl_data();
    void signaturesMatchOpenssl();
    void signatureDependsOnBodyAndFamily();
};

// In both belt bodies byte 1 is the mode and byte 3 the rate code. The masks differ in length: ff
// ff has 16 bits set, ff ff 1f has 21.
void TestLumbrixMessages::beltBodies()
{
    const LumbrixDeviceDefaults d = rates(250, 1000, 1000);
    QCOMPARE(LumbrixDevice::settingsBody(LumbrixSettings(), d).toHex(' '),
             QByteArray("01 00 00 01 00 ff ff 00 02 19 00 00 00 1e 00 00 00 02"));
    QCOMPARE(LumbrixDevice::settings21Body(LumbrixSettings21(), d).toHex(' '),
             QByteArray("01 00 00 01 00 ff ff 1f 00 00 02 00 00 02 00"));
    LumbrixSettings oneChannel;
    // The mask goes out with its high byte first, so 0x0300 becomes 03 00 in bytes 5 and 6.
    oneChannel.mask = 0x0300;
    QCOMPARE(LumbrixDevice::settingsBody(oneChannel).toHex(' '),
             QByteArray("01 00 00 01 00 03 00 00 02 19 00 00 00 1e 00 00 00 02"));
    LumbrixSettings impedance;
    impedance.mode = 1;
    impedance.rate = 9; // the record's rate is ignored
    QCOMPARE(LumbrixDevice::settingsBody(impedance).mid(0, 5).toHex(' '), QByteArray("01 01 00 01 00"));
    LumbrixSettings21 impedance21;
    impedance21.mode = 1;
    QCOMPARE(LumbrixDevice::settings21Body(impedance21).mid(0, 2).toHex(' '), QByteArray("01 01"));
    QCOMPARE(LumbrixDevice::stopBody(), QByteArray(1, char(0x02)));
}

void TestLumbrixMessages::beltRateCodes_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("code");
    QTest::newRow("125") << 125 << 0;
    QTest::newRow("250") << 250 << 1;
    QTest::newRow("500") << 500 << 2;
    QTest::newRow("1000") << 1000 << 3;
    // A rate without a code of its own gets the code of 250.
    QTest::newRow("other") << 333 << 1;
}

void TestLumbrixMessages::beltRateCodes()
{
    QFETCH(int, rate);
    QFETCH(int, code);
    const LumbrixDeviceDefaults d = rates(rate, 1000, 1000);
    QCOMPARE(int(LumbrixDevice::settingsBody(LumbrixSettings(), d).at(3)), code);
    QCOMPARE(int(LumbrixDevice::settings21Body(LumbrixSettings21(), d).at(3)), code);
}

// Byte 1 is 0 for 1000 Hz and 1 for 2000 Hz; 64 00 is the window of 100, low byte first. The
// channel mask has bit 0 for EMG and bit 1 for the envelope. Motion adds 1c, so EMGXYZ is 01 + 1c
// = 1d.
void TestLumbrixMessages::emgBodies_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<bool>("gyro");
    QTest::addColumn<QByteArray>("body");
    // Window 100, accelerometer range 0, gyroscope range 3 (their start values).
    QTest::newRow("EMG") << 1000 << "EMG" << false << QByteArray("01 00 64 00 01 00 00 02 00");
    QTest::newRow("eEMG at 2000") << 2000 << "eEMG" << false << QByteArray("01 01 64 00 02 00 00 02 00");
    QTest::newRow("eEMGXYZ") << 1000 << "eEMGXYZ" << false << QByteArray("01 00 64 00 1e 00 00 02 00");
    QTest::newRow("EMGXYZ") << 1000 << "EMGXYZ" << false << QByteArray("01 00 64 00 1d 00 00 02 00");
    // The gyroscope's range, 03, comes before the mask and makes the body a byte longer. Six
    // motion channels add fc to the mask: 01 + fc = fd.
    QTest::newRow("gyro EMGXYZg") << 1000 << "EMGXYZg" << true << QByteArray("01 00 64 00 03 fd 00 00 02 00");
    QTest::newRow("gyro eEMGXYZg") << 2000 << "eEMGXYZg" << true << QByteArray("01 01 64 00 03 fe 00 00 02 00");
    QTest::newRow("gyro eEMG") << 1000 << "eEMG" << true << QByteArray("01 00 64 00 03 02 00 00 02 00");
    // A variant that names no EMG signal gets the mask of plain EMG.
    QTest::newRow("gyro ECG") << 1000 << "ECG" << true << QByteArray("01 00 64 00 03 01 00 00 02 00");
}

void TestLumbrixMessages::emgBodies()
{
    QFETCH(int, rate);
    QFETCH(QString, variant);
    QFETCH(bool, gyro);
    QFETCH(QByteArray, body);
    const LumbrixDeviceDefaults d = rates(250, rate, 1000);
    const QByteArray built = gyro ? LumbrixDevice::emgGyroBody(EmgKoraGyroSettings(), variant, d)
                                  : LumbrixDevice::emgBody(EmgKoraSettings(), variant, d);
    QCOMPARE(built.toHex(' '), body);
}

// The rate codes are not those of the EMG sensor: 500 is 0, 1000 is 1 and 2000 is 2. Motion takes
// bits 1 to 3 here, so ECGXYZ is 01 + 0e = 0f.
void TestLumbrixMessages::ecgBodies_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("1000") << 1000 << "ECG" << QByteArray("01 01 00 00 01 00 00 02 00");
    QTest::newRow("500 with motion") << 500 << "ECGXYZ" << QByteArray("01 00 00 00 0f 00 00 02 00");
    QTest::newRow("2000") << 2000 << "ECG" << QByteArray("01 02 00 00 01 00 00 02 00");
}

void TestLumbrixMessages::ecgBodies()
{
    QFETCH(int, rate);
    QFETCH(QString, variant);
    QFETCH(QByteArray, body);
    QCOMPARE(LumbrixDevice::ecgBody(EcgKoraSettings(), variant, rates(250, 1000, rate)).toHex(' '), body);
}

void TestLumbrixMessages::leadOffAndLed()
{
    QCOMPARE(LumbrixDevice::leadOffMessage().toHex(' '), QByteArray("05 96 00"));
    // A zero byte comes first, then red, green and blue.
    QCOMPARE(LumbrixDevice::ledBytes(255, 0, 7).toHex(' '), QByteArray("00 ff 00 07"));
}

void TestLumbrixMessages::signaturesMatchOpenssl_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("type");
    // Length of the whole message, the body plus 32 bytes of signature: 18 + 32 = 50 for the
    // 16-channel belt.
    QTest::addColumn<int>("length");
    QTest::newRow("16-channel belt") << LumbrixDevice::settingsBody(LumbrixSettings()) << 0 << 50;
    QTest::newRow("21-channel belt") << LumbrixDevice::settings21Body(LumbrixSettings21()) << 0 << 47;
    QTest::newRow("belt stop") << LumbrixDevice::stopBody() << 0 << 33;
    QTest::newRow("EMG sensor") << LumbrixDevice::emgBody(EmgKoraSettings(), "EMG") << 1 << 41;
    QTest::newRow("EMG sensor with gyroscope") << LumbrixDevice::emgGyroBody(EmgKoraGyroSettings(), "EMGXYZg") << 1 << 42;
    QTest::newRow("ECG sensor") << LumbrixDevice::ecgBody(EcgKoraSettings(), "ECG") << 2 << 41;
    QTest::newRow("sensor stop") << LumbrixDevice::stopBody() << 2 << 33;
}

void TestLumbrixMessages::signaturesMatchOpenssl()
{
    QFETCH(QByteArray, body);
    QFETCH(int, type);
    QFETCH(int, length);
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        SIGMORA_SKIP_MISSING("openssl is not installed");
    const auto family = LumbrixDevice::LumbrixType(type);
    const LumbrixDeviceDefaults builtIn;
    // Both sensor families share one key; the belt has its own.
    const QByteArray key = family == LumbrixDevice::Belt ? builtIn.KEY_LUMBRIX : builtIn.KEY_ExG_KORA;
    const QByteArray reference = opensslSignature(body, key);
    // Reports a failed openssl run here, before its empty result is compared with a signature.
    QCOMPARE(reference.size(), 32);
    QCOMPARE(LumbrixDevice::signData(body, family).toHex(), reference.toHex());
    const QByteArray message = LumbrixDevice::signedMessageBytes(body, family);
    QCOMPARE(message.size(), length);
    // The body stays readable at the front of the message, with the signature after it.
    QCOMPARE(message.left(body.size()), body);
}

// Needs no openssl for its main checks: equal keys must give equal signatures, and another key or
// another body a different one.
void TestLumbrixMessages::signatureDependsOnBodyAndFamily()
{
    const QByteArray body = LumbrixDevice::stopBody();
    QCOMPARE(LumbrixDevice::signData(body, LumbrixDevice::EmgSensor), LumbrixDevice::signData(body, LumbrixDevice::EcgSensor));
    QVERIFY(LumbrixDevice::signData(body, LumbrixDevice::Belt) != LumbrixDevice::signData(body, LumbrixDevice::EmgSensor));
    QVERIFY(LumbrixDevice::signData(body, LumbrixDevice::Belt) != LumbrixDevice::signData("\x03", LumbrixDevice::Belt));
    // A key given by the settings signs in place of the built-in one.
    const QByteArray before = LumbrixDevice::signData(body, LumbrixDevice::Belt);
    LumbrixDeviceDefaults given;
    given.KEY_LUMBRIX = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray after = LumbrixDevice::signData(body, LumbrixDevice::Belt, given);
    QVERIFY(before != after);
    // Without openssl only this last comparison is left out, and the test still counts as passed
    // on the checks above.
    if (!QStandardPaths::findExecutable("openssl").isEmpty())
        QCOMPARE(after, opensslSignature(body, QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")));
}

QTEST_GUILESS_MAIN(TestLumbrixMessages)
#include "tst_lumbrixmessages.moc"
