/*
 * Exercises VirtualDevicesSettings from its defaults through clamping, change signals and saving
 * to XML, up to a generator device that reads it. initTestCase must come first, because it moves
 * the application data folder into a temporary home before any default path is asked for. Tests
 * that save build their own folder and path, and the round trips write with one object and read
 * with a second, so the values can only have come from the file. Property names are used as text
 * in several places, since editors and the generic signal find settings that way.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "devices/devicetimer.h"
#include "devices/generatorvirtualdevice.h"
#include "devices/virtualdevicessettings.h"

class TestVirtualDevicesSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void defaults();
    void clamps_data();
    void clamps();
    void unchangedValueIsNotSaved();
    void savedAndReloaded();
    void fileWithoutPath();
    void fileLivesInApplicationData();
    void describedForEditors();
    void appliedToGenerator();

private:
    // A member, so the folder outlives every test and is deleted with the test object.
    QTemporaryDir m_home;
};

void TestVirtualDevicesSettings::initTestCase()
{
    // Test mode keeps application data under $HOME/.qttest; HOME points at a temporary folder.
    QVERIFY(m_home.isValid());
    // The variable has to be set before the first path lookup in this process, otherwise files
    // could land in the real home folder.
    qputenv("HOME", m_home.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
}

void TestVirtualDevicesSettings::defaults()
{
    VirtualDevicesSettings s;
    QCOMPARE(s.getIsEnabled(), false);
    QCOMPARE(s.getSignalType(), GeneratorVirtualDevice::Random);
    QCOMPARE(s.getGeneratorECGbpm(), 60.0);
    QCOMPARE(s.getGeneratorECGHRV(), 1.1);
    QCOMPARE(s.getGeneratorSamplingRate(), 125);
    QCOMPARE(s.getGeneratorBaseFrequency(), 10.0);
    QCOMPARE(s.getGeneratorSecondFrequency(), 2.0);
    QCOMPARE(s.getGeneratorAmplitude(), 250.0);
    QCOMPARE(s.getGeneratorFrequencyIncrement(), 0.0);
    QCOMPARE(s.getWhiteNoiseAmplitude(), 0.0);
    QCOMPARE(s.getAmplitude50Hz(), 0.0);
    // All channel names are kept as one comma-separated text; splitting them is left to the
    // device.
    QCOMPARE(s.getGeneratorChannelNames(), QString("O1,T3,Fp1,Fp2,T4,O2"));
    QVERIFY(s.getEDFPath().isEmpty());
    QCOMPARE(VirtualDevicesSettings::tr_GeneratorECGbpmFrequency, QString("GeneratorECGbpm"));
    QCOMPARE(VirtualDevicesSettings::tr_bpm, QString("bpm"));
}

void TestVirtualDevicesSettings::clamps_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");
    // Out-of-range values are moved to the nearest limit, not refused: a rate of 5000 becomes 2000
    // and a rate of 0 becomes 10.
    QTest::newRow("rate high") << "GeneratorSamplingRate" << QVariant(5000) << QVariant(2000);
    QTest::newRow("rate zero") << "GeneratorSamplingRate" << QVariant(0) << QVariant(10);
    // The lower limit here is 1.0, not 0, so 0.5 is raised.
    QTest::newRow("hrv low") << "GeneratorECGHRV" << QVariant(0.5) << QVariant(1.0);
    QTest::newRow("bpm high") << "GeneratorECGbpm" << QVariant(5000.0) << QVariant(800.0);
    QTest::newRow("amplitude low") << "GeneratorAmplitude" << QVariant(0.0) << QVariant(1.0);
    QTest::newRow("amplitude high") << "GeneratorAmplitude" << QVariant(1e6) << QVariant(10000.0);
    QTest::newRow("noise negative") << "WhiteNoiseAmplitude" << QVariant(-3.0) << QVariant(0.0);
    QTest::newRow("hum high") << "Amplitude50Hz" << QVariant(2000.0) << QVariant(1000.0);
    QTest::newRow("base high") << "GeneratorBaseFrequency" << QVariant(150.0) << QVariant(100.0);
}

void TestVirtualDevicesSettings::clamps()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    VirtualDevicesSettings s;
    // setProperty returns true only for a declared property, so a misspelt name in a row fails
    // here instead of creating a dynamic property.
    QVERIFY(s.setProperty(property.toLatin1(), value));
    // Both sides are compared as doubles, which lets the whole-number rate rows share the code
    // with the others.
    QCOMPARE(s.property(property.toLatin1()).toDouble(), stored.toDouble());
}

void TestVirtualDevicesSettings::unchangedValueIsNotSaved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("GeneratorSettings.xml");
    VirtualDevicesSettings s(path);
    QSignalSpy changed(&s, &VirtualDevicesSettings::changedGeneratorAmplitude);
    QSignalSpy property(&s, &AbstractSettings::propertyChanged);
    // 250 is the default already, so nothing changes: no signal is sent and no file appears.
    s.setGeneratorAmplitude(250.0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(property.count(), 0);
    QVERIFY(!QFile::exists(path));

    // A real change sends each signal once and saves at once, without a separate save call.
    s.setGeneratorAmplitude(300.0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toDouble(), 300.0);
    QCOMPARE(property.count(), 1);
    // The general signal names the property as text, which lets one listener serve all settings.
    QCOMPARE(property.at(0).at(0).toString(), QString("GeneratorAmplitude"));
    QVERIFY(QFile::exists(path));
}

void TestVirtualDevicesSettings::savedAndReloaded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("GeneratorSettings.xml");
    {
        // The inner scope destroys the writing object before the second one reads the same file.
        VirtualDevicesSettings s(path);
        s.setSignalType(GeneratorVirtualDevice::ModulatedSine);
        s.setGeneratorSamplingRate(500);
        // The space after the comma must survive; the setting keeps the text exactly as typed.
        s.setGeneratorChannelNames("A, B");
        s.setEDFPath("/data/rec.edf");
        s.setIsEnabled(true);
    }
    VirtualDevicesSettings again(path);
    QVERIFY(again.reload());
    QCOMPARE(again.getSignalType(), GeneratorVirtualDevice::ModulatedSine);
    QCOMPARE(again.getGeneratorSamplingRate(), 500);
    QCOMPARE(again.getGeneratorChannelNames(), QString("A, B"));
    QCOMPARE(again.getEDFPath(), QString("/data/rec.edf"));
    QCOMPARE(again.getIsEnabled(), true);
}

// Shows that a file lacking one element still loads: the missing setting stays at its default and
// the others are read.
void TestVirtualDevicesSettings::fileWithoutPath()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("GeneratorSettings.xml");
    {
        VirtualDevicesSettings s(path);
        s.setGeneratorAmplitude(42.0);
        s.setEDFPath("/data/rec.edf");
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const qsizetype start = text.indexOf("<EDFPath");
    QVERIFY2(start >= 0, qPrintable(text));
    // The element is taken to end on its own line, so cutting from its tag up to the line feed
    // removes all of it. The check below fails if a closing tag were left on a later line.
    const qsizetype end = text.indexOf("\n", start);
    text.remove(start, end - start);
    QVERIFY(!text.contains("EDFPath"));
    // The text is now shorter than the file, so the old content is truncated; leftover bytes would
    // spoil the XML.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    // Closing flushes the buffered text, which has to be on disk before reload() opens the file.
    file.close();

    VirtualDevicesSettings again(path);
    QVERIFY(again.reload());
    QVERIFY(again.getEDFPath().isEmpty());
    QCOMPARE(again.getGeneratorAmplitude(), 42.0);
}

void TestVirtualDevicesSettings::fileLivesInApplicationData()
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Stops the test before it writes anything if the data folder is not inside the temporary
    // home.
    QVERIFY(appData.startsWith(m_home.path()));
    const QString path = VirtualDevicesSettings::defaultPath();
    QCOMPARE(QFileInfo(path).fileName(), QString("GeneratorSettings.xml"));
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(appData).absolutePath());
    {
        VirtualDevicesSettings s(path);
        s.setGeneratorBaseFrequency(12.5);
    }
    QVERIFY(QFile::exists(path));
    // A bare file name would resolve against the working folder, so that place is checked as well.
    QVERIFY(!QFile::exists(QDir::current().filePath("GeneratorSettings.xml")));
    // The default path is common to the whole process, so the file must not stay behind for later
    // tests.
    QFile::remove(path);
}

void TestVirtualDevicesSettings::describedForEditors()
{
    VirtualDevicesSettings s;
    const QMetaObject* mo = s.metaObject();
    // A missing key gives an empty text, which then fails the comparison, instead of asking for
    // class info at index -1. The UTF-8 decoding matters for the ± in the amplitude prefix.
    const auto info = [mo](const char* key) {
        const int i = mo->indexOfClassInfo(key);
        return i < 0 ? QString() : QString::fromUtf8(mo->classInfo(i).value());
    };
    // Keys are a property name followed by a suffix. The value names the property it depends on,
    // then the accepted values separated by bars.
    QCOMPARE(info("GeneratorSecondFrequencyVisibleBound"), QString("SignalType:DoubleSine|ModulatedSine"));
    QCOMPARE(info("EDFPathSpecialType"), QString("PickFile:*.edf"));
    QCOMPARE(info("IsEnabledNotVisible"), QString("true"));
    // The quotes are part of the stored default, not just of the literal here.
    QCOMPARE(info("GeneratorChannelNamesDefault"), QString("\"O1,T3,Fp1,Fp2,T4,O2\""));
    QCOMPARE(info("GeneratorAmplitudePrefix"), QString("!-±"));
    const QStringList names = s.getPropertiesNames();
    for (const char* name : {"IsEnabled", "SignalType", "GeneratorECGbpm", "GeneratorAmplitude", "EDFPath"})
        QVERIFY2(names.contains(name), name);
}

void TestVirtualDevicesSettings::appliedToGenerator()
{
    // Switched on before the device is created and off again at the end, since the static call is
    // not tied to this one device.
    SteppedDeviceTimer::install(true);
    VirtualDevicesSettings s;
    // Splitting at the commas gives five pieces; trimming them and dropping the blank ones leaves
    // O1 and T3, so the channel count is 2.
    s.setGeneratorChannelNames(" O1, ,T3 ,,");
    s.setGeneratorSamplingRate(250);
    s.setSignalType(GeneratorVirtualDevice::Sine);
    s.setGeneratorAmplitude(77);
    GeneratorVirtualDevice device;
    // Null settings are accepted and leave the device without channels.
    device.setSettings(nullptr);
    QCOMPARE(device.channelCount(), 0);
    device.setSettings(&s);
    QCOMPARE(device.channelNames(), QStringList({"O1", "T3"}));
    QCOMPARE(device.channelCount(), 2);
    QCOMPARE(device.samplingRate(), 250.0f);
    QCOMPARE(device.signalType(), int(GeneratorVirtualDevice::Sine));
    QCOMPARE(device.amplitude(), 77.0);
    SteppedDeviceTimer::install(false);
}

QTEST_GUILESS_MAIN(TestVirtualDevicesSettings)
#include "tst_virtualdevicessettings.moc"
