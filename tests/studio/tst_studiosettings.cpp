/*
 * Tests the settings object on its own, without a model: what a setter makes of a value, what is
 * written to Settings.xml, what is read back, and what the class info tells the editors. A
 * number's setter brings the value within its limits, compares the result with the stored one and,
 * on a change, emits signals and saves the file once. The file's path is relative, so init() gives
 * each test an empty temporary folder as current directory. The last two tests compare their
 * output with stored reference files through the SettingsGolden helpers.
 */
#include "settings/abstractmetadescription.h"
#include "settings/abstractmetadescriptor.h"
#include "settingsgolden.h"
#include "studio/sigmorasettings.h"
#include "testfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// NaN is neither below nor above a limit, so a plain pair of comparisons would let it through. The
// tests expect it to end at the minimum.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

using SettingsGolden::classInfoNumber;
using SettingsGolden::readAll;

} // namespace

// Apart from the folder there is no shared state: each test makes its own SigmoraSettings, so the
// tests do not depend on their order.
class TestStudioSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void defaultsOnFirstStart();
    void clamps_data();
    void clamps();
    void everyNumberClampsToItsDescribedLimits();
    void equalValueChangesNothing();
    void effectiveChangeSavesOnce();
    void httpPortFollowsWebSocketPort();
    void rangesCompareFuzzily();
    void resetsGoThroughTheSetter();
    void limitsAreNotComparedWithEachOther();
    void enumerationsAreStoredUnchecked();
    void fileIsReadBack();
    void fileIsCheckedByPython();
    void descriptionsForTheEditors();
    void savedFileKeepsItsBytes();
    void editorsAndCommandsSeeTheSameKeys();

private:
    QString filePath() const { return m_dir->filePath("Settings.xml"); }
    // Owns the current test's folder. Replacing it in init() deletes the previous folder together
    // with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test and also before each row of a data table, so every row of
// clamps() starts without a Settings.xml.
void TestStudioSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The settings open "Settings.xml" relative to the current directory. Without this step they
    // would read and write wherever the test was started, and filePath() would point to a
    // different file.
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestStudioSettings::defaultsOnFirstStart()
{
    SigmoraSettings s;
    QCOMPARE(s.getFilepath(), QString("Settings.xml"));
    // A missing file is no failure: reload() returns true and the defaults stay.
    QVERIFY(s.reload());
    QCOMPARE(s.getLanguage(), AbstractStudioSettings::ru_RU);
    QCOMPARE(s.getColorTheme(), AbstractStudioSettings::ColorThemeEnum::System);
    QCOMPARE(s.getVideoRecordingQuality(), AbstractStudioSettings::LowQuality);
    QCOMPARE(s.getServerPort(), 1336);
    // Derived from the port above: 1336 + 1000.
    QCOMPARE(s.getServerPort2(), 2336);
    QCOMPARE(s.getECG_HPF(), 0.1);
    QCOMPARE(s.getSpectrumWindowOverlapSeconds(), 0.2);
    QCOMPARE(s.getConcentrationChannels(), QString("F3,F4,Fp1,Fp2"));
    QCOMPARE(s.getExportRRFormat(), QString("XLSX"));
    QCOMPARE(s.getRodentUHF(), QPointF(3.5, 10));
    QCOMPARE(s.getHumanVLF(), QPointF(0.003, 0.04));
    QCOMPARE(s.getEmgKora_GyroRange(), LumbrixDeviceDefaults::ExG_Gyro_pm1000);
    QCOMPARE(s.getLX2_Frequency(), LumbrixDeviceDefaults::LX2_Frequency_250Hz);
    QCOMPARE(s.getEmsKora_eEMG_AveragingWindow(), 100);
    QCOMPARE(s.getExportFormatListName(), TarvelleCommon::ExportList_Filename);
    QVERIFY(s.getSelectedSubject().isEmpty());
    // Nothing changed, so nothing was written.
    QVERIFY(!QFileInfo::exists(filePath()));
    // The labels are collected untranslated.
    QCOMPARE(AbstractGridStudioSettings::tr_ServerPort, QString("ServerPort"));
    QCOMPARE(AbstractGridStudioSettings::tr_m_g, QString("m-g"));
    QCOMPARE(AbstractStudioSettings::tr_common, QString("1.Common"));
}

void TestStudioSettings::clamps_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("input");
    // What getValue() must give afterwards, which is the limit wherever the input lies outside the
    // range.
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("VisualYScale 0") << "VisualYScale" << QVariant(0.0) << QVariant(0.1);
    QTest::newRow("VisualYScale 20000") << "VisualYScale" << QVariant(20000.0) << QVariant(10000.0);
    // NaN has no nearest limit and goes to the minimum, unlike infinity, which goes to the maximum
    // as in the "window infinite" row.
    QTest::newRow("VisualYScale NaN") << "VisualYScale" << QVariant(NaN) << QVariant(0.1);
    QTest::newRow("VisualXSeconds 1") << "VisualXSeconds" << QVariant(1.0) << QVariant(5.0);
    QTest::newRow("EEG_HPF 1500") << "EEG_HPF" << QVariant(1500.0) << QVariant(1000.0);
    QTest::newRow("EEG_HPF NaN") << "EEG_HPF" << QVariant(NaN) << QVariant(0.0);
    // The value may also come as text, as it does from a file; "nan" is then treated like the
    // number NaN.
    QTest::newRow("EEG_LPF text nan") << "EEG_LPF" << QVariant("nan") << QVariant(0.0);
    QTest::newRow("overlap 0") << "SpectrumWindowOverlapSeconds" << QVariant(0.0) << QVariant(0.1);
    QTest::newRow("window infinite") << "SpectrumWindowSizeSeconds" << QVariant(Inf) << QVariant(100.0);
    QTest::newRow("AlgsVisibleSeconds 0") << "AlgsVisibleSeconds" << QVariant(0) << QVariant(1);
    QTest::newRow("ServerPort 80") << "ServerPort" << QVariant(80) << QVariant(1024);
    // The upper limit is 48151 because the second port lies 1000 higher and so reaches 49151 at
    // most.
    QTest::newRow("ServerPort 60000") << "ServerPort" << QVariant(60000) << QVariant(48151);
    QTest::newRow("int key NaN") << "ServerPort" << QVariant(NaN) << QVariant(1024);
    QTest::newRow("int key text nan") << "MeditationSmoothing" << QVariant("nan") << QVariant(1);
    // 1e12 does not fit into a 32-bit int, whose maximum is 2147483647. The limits therefore have
    // to be applied before the conversion to int, or the result could be some unrelated number
    // instead of 48151.
    QTest::newRow("int key beyond int") << "ServerPort" << QVariant(1e12) << QVariant(48151);
    QTest::newRow("int key far below int") << "EEMG_SavitskyGolay" << QVariant(-1e12) << QVariant(1);
    // The fraction is cut off, not rounded: 20.7 gives 20, where rounding would give 21.
    QTest::newRow("int key fraction") << "MeditationSmoothing" << QVariant(20.7) << QVariant(20);
    QTest::newRow("ECGxMMPerSecond 5") << "ECGxMMPerSecond" << QVariant(5) << QVariant(10);
    QTest::newRow("ECGyUVPerMM 0") << "ECGyUVPerMM" << QVariant(0) << QVariant(1);
    QTest::newRow("PoincareMaxBpm 5000") << "PoincareMaxBpm" << QVariant(5000.0) << QVariant(2000.0);
    QTest::newRow("averaging window 250") << "EmsKora_eEMG_AveragingWindow" << QVariant(250) << QVariant(100);
    QTest::newRow("averaging window 5") << "EmsKora_eEMG_AveragingWindow" << QVariant(5) << QVariant(10);
    QTest::newRow("PPG_HPF 11") << "PPG_HPF" << QVariant(11.0) << QVariant(10.0);
    QTest::newRow("line thickness 0") << "EMGLineThickness" << QVariant(0.0) << QVariant(0.5);
}

void TestStudioSettings::clamps()
{
    QFETCH(QString, key);
    QFETCH(QVariant, input);
    QFETCH(QVariant, stored);
    SigmoraSettings s;
    // An input outside the limits is corrected, not refused, so setValue() returns true for it as
    // well.
    QVERIFY(s.setValue(key, input));
    // Comparing as double lets int and double keys share one table.
    QCOMPARE(s.getValue(key).toDouble(), stored.toDouble());
}

// Every number's setter clamps to the Minimum and Maximum its class info shows the editors, and its reset
// gives the described Default.
void TestStudioSettings::everyNumberClampsToItsDescribedLimits()
{
    SigmoraSettings s;
    const QMetaObject* meta = s.metaObject();
    int numbers = 0;
    // Starts at 0, so inherited properties are visited too. A new number key is covered without a
    // change to this loop, but the expected count at the end has to grow with it.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QString name = QString::fromLatin1(p.name());
        const int type = p.metaType().id();
        // Enumerations carry type ids of their own, so they are passed over here together with
        // texts, booleans and ranges.
        if (type != QMetaType::Int && type != QMetaType::Double)
            continue;
        ++numbers;
        const double minimum = classInfoNumber(s, name + "Minimum");
        const double maximum = classInfoNumber(s, name + "Maximum");
        const double def = classInfoNumber(s, name + "Default");
        // A limit that came out as NaN would fail the comparisons below anyway, since NaN equals
        // nothing; checking here names the key whose description is at fault.
        QVERIFY2(!std::isnan(minimum) && !std::isnan(maximum) && !std::isnan(def), qPrintable(name));
        QVERIFY(s.setValue(name, -Inf));
        QVERIFY2(s.getValue(name).toDouble() == minimum, qPrintable(name));
        QVERIFY(s.setValue(name, Inf));
        QVERIFY2(s.getValue(name).toDouble() == maximum, qPrintable(name));
        // Comes after the maximum on purpose of the check: the value has to travel down to the
        // minimum, so a NaN that was merely ignored would leave the maximum and fail.
        QVERIFY(s.setValue(name, NaN));
        QVERIFY2(s.getValue(name).toDouble() == minimum, qPrintable(name));
        // reset() returns false for a property without a reset function, so this also proves that
        // each number has one.
        QVERIFY(p.reset(&s));
        QVERIFY2(s.getValue(name).toDouble() == def, qPrintable(name));
    }
    QCOMPARE(numbers, 50);
}

void TestStudioSettings::equalValueChangesNothing()
{
    SigmoraSettings s;
    // A first change, made before the spies exist, so that the file is there and EEG_HPF no longer
    // has its default.
    s.setEEG_HPF(3.0);
    const QByteArray before = readAll(filePath());
    QVERIFY(!before.isEmpty());
    QSignalSpy changed(&s, &AbstractGridStudioSettings::changedEEG_HPF);
    QSignalSpy any(&s, &AbstractSettings::propertyChanged);
    QSignalSpy saved(&s, &OTSettings::saved);
    QVERIFY(QFile::remove(filePath()));

    s.setEEG_HPF(3.0);
    s.setEEG_HPF(3000.0); // clamps to 1000, a change
    // Equal to what 3000 was clamped to, so this is no change. The comparison is made with the
    // clamped value, not with the one passed in before.
    s.setEEG_HPF(1000.0);
    // This and the next three calls pass the defaults, which a fresh object already holds, so the
    // clamped 3000 remains the single change that is counted.
    s.setMeditationChannels("O1,O2");
    s.setDimensionRR(TarvelleCommon::BPM);
    s.setHumanLF(QPointF(0.04, 0.15));
    s.setVisualXSeconds(30.0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(any.count(), 1);
    QCOMPARE(saved.count(), 1);
}

void TestStudioSettings::effectiveChangeSavesOnce()
{
    SigmoraSettings s;
    QSignalSpy saved(&s, &OTSettings::saved);
    QSignalSpy changed(&s, &AbstractGridStudioSettings::changedECG_LPF);
    s.setECG_LPF(70.0);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(changed.count(), 1);
    // The signal carries the new value as its first argument.
    QCOMPARE(changed.first().first().toDouble(), 70.0);
    QVERIFY(readAll(filePath()).contains("<ECG_LPF>70</ECG_LPF>"));
    // The file is replaced as a whole: no temporary file is left beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"Settings.xml"}));
}

void TestStudioSettings::httpPortFollowsWebSocketPort()
{
    SigmoraSettings s;
    QVERIFY(s.reload());
    s.setServerPort(80);
    // 80 is raised to 1024 first, and the second port is derived from that result: 1024 + 1000 =
    // 2024, not 1080.
    QCOMPARE(s.getServerPort(), 1024);
    QCOMPARE(s.getServerPort2(), 2024);
    s.setServerPort(60000);
    QCOMPARE(s.getServerPort(), 48151);
    QCOMPARE(s.getServerPort2(), 49151);

    // Written directly it stays until the next reload, which derives it again from the stored port.
    s.setServerPort2(3000);
    QCOMPARE(s.getServerPort2(), 3000);
    QVERIFY(s.reload());
    // The 3000 is gone because reload() takes the stored ServerPort, 48151, and adds 1000 again.
    QCOMPARE(s.getServerPort2(), 49151);
    QVERIFY(s.reload());
    QSignalSpy port2(&s, &AbstractGridStudioSettings::changedServerPort2);
    s.setServerPort(1500);
    QCOMPARE(s.getServerPort2(), 2500);
    // One change of ServerPort gives one signal for the second port, although the test never sets
    // that port here.
    QCOMPARE(port2.count(), 1);

    // A file that disagrees is corrected at load.
    QFile file(filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<SigmoraSettings><ServerPort>5000</ServerPort><ServerPort2>9999</ServerPort2></SigmoraSettings>");
    file.close();
    // A new object, so that nothing the first one holds can hide what is read from the file.
    SigmoraSettings fresh;
    QVERIFY(fresh.reload());
    QCOMPARE(fresh.getServerPort(), 5000);
    // 5000 + 1000; the 9999 in the file is overruled.
    QCOMPARE(fresh.getServerPort2(), 6000);
}

void TestStudioSettings::rangesCompareFuzzily()
{
    SigmoraSettings s;
    QSignalSpy saved(&s, &OTSettings::saved);
    QSignalSpy vlf(&s, &AbstractGridStudioSettings::changedHumanVLF);
    // The factor shifts the lower bound by one part in 10^14. Qt's fuzzy comparison of doubles
    // allows about one part in 10^12, so the range counts as equal and is neither announced nor
    // saved.
    s.setHumanVLF(QPointF(0.003 * (1 + 1e-14), 0.04));
    QCOMPARE(vlf.count(), 0);
    QCOMPARE(saved.count(), 0);

    QSignalSpy lf(&s, &AbstractGridStudioSettings::changedHumanLF);
    s.setHumanLF(QPointF(0.05, 0.2));
    QCOMPARE(lf.count(), 1);
    // The spy has watched since the start, so a count of 1 also confirms that the first range
    // caused no save.
    QCOMPARE(saved.count(), 1);
    QCOMPARE(s.getHumanLF(), QPointF(0.05, 0.2));
    // Bands are stored, not clamped.
    s.setRodentTP(QPointF(-1, 500));
    QCOMPARE(s.getRodentTP(), QPointF(-1, 500));
}

void TestStudioSettings::resetsGoThroughTheSetter()
{
    SigmoraSettings s;
    // Both keys are moved away from their defaults before the spies are attached, so that the
    // resets below are real changes and the preparation is not counted.
    s.setMeditationChannels("O1");
    s.setLastCamera("FaceTime HD");
    QSignalSpy channels(&s, &AbstractGridStudioSettings::changedMeditationChannels);
    QSignalSpy saved(&s, &OTSettings::saved);
    s.resetMeditationChannels();
    QCOMPARE(s.getMeditationChannels(), QString("O1,O2"));
    QCOMPARE(channels.count(), 1);
    s.resetLastCamera();
    QVERIFY(s.getLastCamera().isEmpty());
    // One save for each of the two resets.
    QCOMPARE(saved.count(), 2);
    QVERIFY(readAll(filePath()).contains("<LastCamera></LastCamera>"));
    // The key is already empty, so this reset changes nothing and the count stays at 2.
    s.resetLastCamera();
    QCOMPARE(saved.count(), 2);
}

void TestStudioSettings::limitsAreNotComparedWithEachOther()
{
    SigmoraSettings s;
    // 700 lies above the default maximum of 600 and is still stored. Each key is held to its own
    // limits, so code that uses the pair cannot rely on the minimum being the smaller one.
    s.setPoincareMinBpm(700);
    QCOMPARE(s.getPoincareMinBpm(), 700.0);
    QCOMPARE(s.getPoincareMaxBpm(), 600.0);
}

void TestStudioSettings::enumerationsAreStoredUnchecked()
{
    SigmoraSettings s;
    // 7 is cast into the enumeration and stored as it is, so a reader of the key may meet a number
    // without a name.
    s.setDimensionRR(TarvelleCommon::DimensionRR(7));
    QCOMPARE(int(s.getDimensionRR()), 7);
    // By name, an unknown value name is refused and the key keeps its value.
    QVERIFY(s.setValue("ECGTemplate", "Rodent"));
    QCOMPARE(s.getECGTemplate(), TarvelleCommon::Rodent);
    s.setValue("ECGTemplate", "Hamster");
    QCOMPARE(s.getECGTemplate(), TarvelleCommon::Rodent);
}

void TestStudioSettings::fileIsReadBack()
{
    QFile file(filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written by hand to show what the reader takes: enumerations by value name, a range as two
    // numbers joined by a semicolon, numbers outside their limits, and an element that is no key.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SigmoraSettings>"
               "<Language>en_US</Language><ColorTheme>Dark</ColorTheme>"
               "<VideoRecordingQuality>HighQuality</VideoRecordingQuality>"
               "<EEG_HPF>1500</EEG_HPF><EEG_LPF>nan</EEG_LPF><SpectrumWindowSizeSeconds>8.5</SpectrumWindowSizeSeconds>"
               "<HumanLF>0.05;0.2</HumanLF><ECGTemplate>Rodent</ECGTemplate>"
               "<EmgKora_GyroRange>ExG_Gyro_pm250</EmgKora_GyroRange><LX2_Frequency>LX2_Frequency_500Hz</LX2_Frequency>"
               "<MeditationChannels>O1</MeditationChannels><SelectedSubject>3f2a</SelectedSubject>"
               "<NotAKey>1</NotAKey></SigmoraSettings>");
    file.close();

    SigmoraSettings s;
    // The unknown NotAKey element does not make the load fail.
    QVERIFY(s.reload());
    QCOMPARE(s.getLanguage(), AbstractStudioSettings::en_US);
    QCOMPARE(s.getColorTheme(), AbstractStudioSettings::ColorThemeEnum::Dark);
    QCOMPARE(s.getVideoRecordingQuality(), AbstractStudioSettings::HighQuality);
    // Values from a file pass the same limits as those given to a setter: 1500 becomes 1000, and
    // the "nan" of EEG_LPF becomes 0.
    QCOMPARE(s.getEEG_HPF(), 1000.0);
    QCOMPARE(s.getEEG_LPF(), 0.0);
    QCOMPARE(s.getSpectrumWindowSizeSeconds(), 8.5);
    QCOMPARE(s.getHumanLF(), QPointF(0.05, 0.2));
    QCOMPARE(s.getECGTemplate(), TarvelleCommon::Rodent);
    QCOMPARE(s.getEmgKora_GyroRange(), LumbrixDeviceDefaults::ExG_Gyro_pm250);
    QCOMPARE(s.getLX2_Frequency(), LumbrixDeviceDefaults::LX2_Frequency_500Hz);
    QCOMPARE(s.getMeditationChannels(), QString("O1"));
    QCOMPARE(s.getSelectedSubject(), QString("3f2a"));
    // Keys the file does not name keep their defaults.
    QCOMPARE(s.getECG_HPF(), 0.1);
    QCOMPARE(s.getRodentVLF(), QPointF(0.15, 0.32));
}

void TestStudioSettings::fileIsCheckedByPython()
{
    SigmoraSettings s;
    // Nothing has changed yet, so no setter has written the file; save() writes it with the
    // defaults.
    QVERIFY(s.save());
    const QString checker = SIGMORA_TEST_SOURCE_DIR + "/settings_xml_check.py";
    // Gives an empty text on success and otherwise the script's output, so that a failed QCOMPARE
    // shows the reason.
    auto check = [&](const QStringList& overrides) {
        QProcess python;
        // The arguments go to the process as a list, not through a shell, so the "&" and "<" in an
        // override need no quoting.
        python.start(SIGMORA_PYTHON, QStringList{checker, filePath()} + overrides);
        if (!python.waitForFinished(30000))
            return QString("python did not finish");
        return python.exitCode() == 0 ? QString() : QString::fromUtf8(python.readAll());
    };
    QCOMPARE(check({}), QString());

    s.setHumanLF(QPointF(0.05, 0.2));
    s.setDimensionRR(TarvelleCommon::MS);
    s.setEmgKora_AccelerometerRange(LumbrixDeviceDefaults::ExG_Accelerometer_pm16);
    s.setColorTheme(AbstractStudioSettings::ColorThemeEnum::Dark);
    // These characters have to be escaped in XML. A parser outside Qt must get the same text back,
    // which a round trip through the class itself would not prove.
    s.setMeditationChannels("O1 & <O2>");
    s.setServerPort(80);
    // Each override names a key and the text expected in the file. ServerPort was set to 80 but is
    // expected as 1024, because the clamped value is what gets saved.
    QCOMPARE(check({"HumanLF=0.05;0.2", "DimensionRR=MS", "EmgKora_AccelerometerRange=ExG_Accelerometer_pm16",
                    "ColorTheme=Dark", "MeditationChannels=O1 & <O2>", "ServerPort=1024"}),
             QString());
}

void TestStudioSettings::descriptionsForTheEditors()
{
    SigmoraSettings s;
    const QMetaObject* meta = s.metaObject();
    // Gives an empty text for a name that has no class info, so a description that was removed
    // fails the comparison instead of reading a wrong entry.
    auto info = [meta](const char* key) {
        const int index = meta->indexOfClassInfo(key);
        return index < 0 ? QString() : QString::fromUtf8(meta->classInfo(index).value());
    };
    QCOMPARE(info("RodentLFVisibleBound"), QString("ECGTemplate:Rodent"));
    QCOMPARE(info("HumanTPSpecialType"), QString("Range"));
    QCOMPARE(info("HumanTPDescription"), QString("HumanTPDescription"));
    QCOMPARE(info("ServerPort2ReadOnly"), QString("true"));
    // A visibility rule lists pairs of key and value, joined by a semicolon when there is more
    // than one.
    QCOMPARE(info("EMGLineThicknessVisibleBound"), QString("EnvelopedEMG:true;ShowEMGFilled:false"));
    QCOMPARE(info("EEGCustomMathNotVisible"), QString("true"));
    // The suffix brings its own leading space.
    QCOMPARE(info("EEG_HPFSuffix"), QString(" Hz"));
    QCOMPARE(info("LanguageNoDefault"), QString("true"));
    QCOMPARE(info("EEG_BSFPrecision"), QString("2"));
    // The devices' signing keys are saved but never shown.
    QCOMPARE(info("LumbrixKeyNotVisible"), QString("true"));
    QCOMPARE(info("ExGKoraKeyNotVisible"), QString("true"));
    // Only the hidden keys are left out of the editors, and every key is saved.
    int editable = 0;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        if (info(qPrintable(name + "Editable")) == "true")
            ++editable;
    }
    // A new key with an Editable description raises this number, so it has to be adjusted together
    // with the settings class.
    QCOMPARE(editable, 112);
}

// A file saved with every key changed, compared byte for byte with one saved by an earlier build: sessions keep
// reading and writing the same "Settings.xml".
void TestStudioSettings::savedFileKeepsItsBytes()
{
    SigmoraSettings s;
    // Changing the keys first matters because a file of defaults would not show how a changed
    // value is written.
    QVERIFY(SettingsGolden::changeEveryKey(s));
    QVERIFY(s.save());
    QVERIFY(SettingsGolden::matchesGolden(readAll(filePath()), SIGMORA_TEST_DATA_DIR + "/studio/Settings-changed.xml"));
}

// What the property editors, the "getsettings"/"setsettings" commands and the setters make of every key, listed
// as an earlier build listed it.
void TestStudioSettings::editorsAndCommandsSeeTheSameKeys()
{
    SigmoraSettings s;
    // Both listings go into one text, so a key that is added, renamed or given other limits is
    // likely to show as a difference from the reference file.
    const QStringList lines = SettingsGolden::keyListing(s) + SettingsGolden::setterListing(s);
    QVERIFY(SettingsGolden::matchesGolden(SettingsGolden::joined(lines), SIGMORA_TEST_DATA_DIR + "/studio/settings-keys.txt"));
}

// Runs the tests with a QCoreApplication and without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestStudioSettings)
#include "tst_studiosettings.moc"
