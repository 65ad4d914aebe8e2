/*
 * Checks what LumbrixDevice derives from a device's advertised name: whether it is accepted, which
 * variants it offers, its replacement name and its channels, rate and type. The lookups are
 * static, so no device is created. Most tests come in pairs: Qt runs the _data function first to
 * fill a table, then calls the test of the same name once per row, and QFETCH picks the columns by
 * name. The remaining tests pin constants, channel orders and key parsing that are read directly.
 */
#include <QTest>

#include "devices/lumbrixdevice.h"

class TestLumbrixModels : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void variants_data();
    void variants();
    void subNames_data();
    void subNames();
    void capabilities_data();
    void capabilities();
    void channelLists();
    void identifiers();
    void keys();
};

void TestLumbrixModels::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("lower-case belt") << "lx2-eeg16-1040" << true;
    QTest::newRow("EMG sensor") << "EMG-KORA-1086" << true;
    QTest::newRow("ECG sensor, case ignored") << "ecg-kora-7" << true;
    QTest::newRow("AR16") << "AR16-Cap (0001)" << true;
    // The shortest accepted form must contain the full LX2, so a bare LX is refused.
    QTest::newRow("LX alone") << "LX" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("headset") << "Ardena-8 (01)" << false;
}

void TestLumbrixModels::names()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(LumbrixDevice::isLumbrixName(name), accepted);
    // The list is compared in order, so moving an entry fails this as much as dropping one.
    QCOMPARE(LumbrixDevice::ValidNames(), QStringList({"LX2", "EMG-KORA", "ECG-KORA", "AR16"}));
}

void TestLumbrixModels::variants_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("variants");
    QTest::newRow("TVL") << "TVL-1086" << QStringList({"ECG"});
    // The same serial gives another list under its belt name than under its TVL name: 1086 offers
    // EEGx16 and ECGx1 here, but only ECG in the row above.
    QTest::newRow("listed unit by its belt name") << "LX2-EEG16-1086" << QStringList({"EEGx16", "ECGx1"});
    // Serials 1085 and 1086 sit on either side of a limit: up to here the motion variants end in
    // XYZ, from the next row on in XYZg.
    QTest::newRow("EMG 1085") << "EMG-KORA-1085" << QStringList({"eEMG", "EMG", "ECG", "eEMGXYZ", "EMGXYZ"});
    QTest::newRow("EMG 1086") << "EMG-KORA-1086" << QStringList({"eEMG", "EMG", "ECG", "eEMGXYZg", "EMGXYZg"});
    // An EMG name whose serial is not a usable number gets no variants at all. That covers
    // letters, nothing after the hyphen, and 99999999999, which is beyond the 2147483647 a 32-bit
    // int can hold.
    QTest::newRow("EMG x1") << "EMG-KORA-x1" << QStringList();
    QTest::newRow("EMG nothing after hyphen") << "EMG-KORA-" << QStringList();
    QTest::newRow("EMG serial too big") << "EMG-KORA-99999999999" << QStringList();
    // Variant lookup minds the case although name acceptance does not: the lower-case name misses
    // the EMG branch and gets the general ECG and EEG pair.
    QTest::newRow("lower-case EMG") << "emg-kora-1086" << QStringList({"ECG", "EEG"});
    QTest::newRow("ECG sensor") << "ECG-KORA-0007" << QStringList({"ECG", "ECGXYZ"});
    QTest::newRow("21 channels") << "LX2-EEG21-1200" << QStringList({"Vexamo", "Mini"});
    QTest::newRow("AR16") << "AR16-Cap (0001)" << QStringList({"ECG", "EEG"});
}

void TestLumbrixModels::variants()
{
    QFETCH(QString, name);
    QFETCH(QStringList, variants);
    QCOMPARE(LumbrixDevice::DeviceVariants(name), variants);
}

void TestLumbrixModels::subNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sub");
    QTest::newRow("listed") << "LX2-EEG16-1110" << "TVL-1110";
    QTest::newRow("last of the run") << "LX2-EEG16-1171" << "TVL-1171";
    // A belt name in lower case comes back exactly as it was given, not as a TVL name.
    QTest::newRow("lower case: listed, text kept") << "lx2-eeg16-1086" << "lx2-eeg16-1086";
    // The whole name has to match; a listed name with more text after it is returned unchanged.
    QTest::newRow("only starts like one") << "LX2-EEG16-1110-A" << "LX2-EEG16-1110-A";
    QTest::newRow("not listed") << "LX2-EEG16-1161" << "LX2-EEG16-1161";
}

void TestLumbrixModels::subNames()
{
    QFETCH(QString, name);
    QFETCH(QString, sub);
    QCOMPARE(LumbrixDevice::subName(name), sub);
}

void TestLumbrixModels::capabilities_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("type");
    // The envelope variant runs at 100 although the configured EMG rate is 2000, so that setting
    // does not reach it.
    QTest::newRow("envelope with motion") << "EMG-KORA-1090" << "eEMGXYZg" << false << QStringList({"eEMG"}) << 100
                                          << "EMG-KORA";
    QTest::newRow("EMG fixed") << "EMG-KORA-1090" << "" << true << QStringList({"EMG"}) << 1000 << "EMG-KORA";
    QTest::newRow("EMG as ECG") << "EMG-KORA-1090" << "ECG" << false << QStringList({"ECG"}) << 2000 << "EMG-KORA";
    QTest::newRow("ECG sensor") << "ECG-KORA-7" << "ECGXYZ" << false << QStringList({"ECG"}) << 500 << "ECG-KORA";
    QTest::newRow("21 fixed") << "LX2-EEG21-1200" << "" << true << LumbrixDevice::LX_ChanNames21Opt << 250 << "Lumbrix";
    QTest::newRow("21 configured") << "LX2-EEG21-1200" << "" << false << LumbrixDevice::LX_ChanNames21Opt << 500
                                   << "Lumbrix";
    // Asking for the ECG variant changes neither the channel list nor the type of a listed unit.
    QTest::newRow("listed ECG unit") << "LX2-EEG16-1086" << "ECG" << true << LumbrixDevice::LX_ChanNames16 << 250
                                     << "Lumbrix16";
    // AR16 is an accepted name but has no capability of its own: no channels, rate 0 and an empty
    // type. Callers have to cope with a rate of zero.
    QTest::newRow("AR16") << "AR16-Cap (0001)" << "" << true << QStringList() << 0 << "";
}

void TestLumbrixModels::capabilities()
{
    QFETCH(QString, name);
    QFETCH(QString, variant);
    QFETCH(bool, fixed);
    QFETCH(QStringList, channels);
    QFETCH(int, rate);
    QFETCH(QString, type);
    LumbrixDeviceDefaults configured;
    // These rates differ from the built-in 250 for LX2 and 1000 for EMG, so the expected rate in a
    // row shows which source was used: fixed rows must ignore the values set here.
    configured.DefaultLX2Frequency = 500;
    configured.DefaultEmgKoraFrequency = 2000;
    configured.DefaultEcgKoraFrequency = 500;
    const DeviceCapability c = LumbrixDevice::capabilityByDeviceName(name, variant, fixed, configured);
    QCOMPARE(c.channelNames, channels);
    QCOMPARE(c.samplingRate, rate);
    QCOMPARE(c.typeName, type);
}

void TestLumbrixModels::channelLists()
{
    // The list holds 15 names, not 16, so take the channel count from its size.
    QCOMPARE(LumbrixDevice::LX_ChanNames16.size(), 15);
    QCOMPARE(LumbrixDevice::LX_ChanNames21.size(), 21);
    // Both Opt lists hold 19 names, with A1 and A2 left out. Their order differs and is part of
    // the check, because a name labels the data at the same index.
    QCOMPARE(LumbrixDevice::LX_ChanNames21Opt,
             QStringList({"Fp1", "Fp2", "F3", "F4", "C3", "C4", "P3", "P4", "O1", "O2", "F7", "F8", "T3", "T4", "T5",
                          "T6", "Fz", "Cz", "Pz"}));
    QCOMPARE(LumbrixDevice::LX_ChanNames21MiniOpt,
             QStringList({"C4", "F8", "P8", "F4", "P4", "Fp2", "O2", "Cz", "Pz", "Fz", "O1", "Fp1", "P3", "F3", "P7",
                          "F7", "C3", "T3", "T4"}));
    QCOMPARE(LumbrixDevice::LX_ChanNames21.indexOf("A1"), 16);
    QCOMPARE(LumbrixDevice::LX_ChanNames21Mini.indexOf("A2"), 1);
}

void TestLumbrixModels::identifiers()
{
    QCOMPARE(LUMBRIX_CONTROL_SERVICE.toString(), QString("{a183c5a7-1e93-8deb-a113-e8d5bb5581db}"));
    QCOMPARE(ECGKORA_X_Y_Z_NOTIFY.toString(), QString("{aae8a15e-db13-53fd-9efc-1fab1717aee5}"));
    QCOMPARE(EMGKORA_VAR_eEMGXYZg, QString("eEMGXYZg"));
    // QCOMPARE on doubles allows a relative difference of about one part in 10^12, so these need
    // not match to the last bit.
    QCOMPARE(LumbrixDevice::EMGResolution, 0.11911881609679141);
    QCOMPARE(LumbrixDevice::EcgResolution, 0.36561220782183507);
    QCOMPARE(LumbrixDevice::AccResolution, 0.061036087586785685);
}

void TestLumbrixModels::keys()
{
    const LumbrixDeviceDefaults builtIn;
    QCOMPARE(builtIn.KEY_LUMBRIX.size(), 16);
    QCOMPARE(builtIn.KEY_ExG_KORA.size(), 16);
    QVERIFY(builtIn.KEY_LUMBRIX != builtIn.KEY_ExG_KORA);
    // Upper and lower case digits may be mixed; 32 digits make the 16 bytes of a key.
    QCOMPARE(LumbrixDevice::keyFromHex("000102030405060708090a0B0c0D0e0F"), QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
    // Empty, too short, one digit short (31) and a non-hex last character all give an empty key.
    // QByteArray::fromHex alone would skip the g instead of refusing the text.
    for (const char* bad : {"", "0001", "000102030405060708090a0b0c0d0e0", "000102030405060708090a0b0c0d0e0g"})
        QVERIFY2(LumbrixDevice::keyFromHex(bad).isEmpty(), bad);
}

QTEST_GUILESS_MAIN(TestLumbrixModels)
#include "tst_lumbrixmodels.moc"
