/*
 * Checks how a changed setting reaches the model and the default options of its device drivers.
 * One model loads a prepared Settings.xml, then the tests change keys on the settings object it
 * hands out and watch globalDeviceSettingsChanged and the driver copies. Processing keys raise the
 * signal at once, two driver options are copied inside the setter, and the others tested here wait
 * for the event loop. Model and settings are shared, and tests leave changed values behind, so
 * their order matters.
 */
#include "studiotestmain.h"

#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QThread>

namespace {

using L = LumbrixDeviceDefaults;

// Every driver option the binding keeps, as one comparable row.
QVariantList snapshot(const AbstractGridStudioModel& model)
{
    // The two signing keys are not part of the row, so a change of those does not show when two
    // rows are compared.
    const LumbrixDeviceDefaults l = model.lumbrixDeviceDefaults();
    return {l.DefaultLX2Frequency, l.DefaultEmgKoraFrequency, l.DefaultEcgKoraFrequency,
            int(l.EmgKora_AveragingWindowEMG), l.EmgKora_AccelerometerRange, l.EmgKora_GyroRange,
            l.EcgKora_AccelerometerRange, model.ardenaDeviceDefaults().UseLatestFirmwareOptions,
            model.bleDeviceDefaults().AskRSSI};
}

} // namespace

// Qt Test calls the private slots in declaration order, and the load test must stay ahead of the
// others because it fills m_settings for them. A slot ending in _data is no test itself; it fills
// the table for the slot of the same name.
class TestSettingsBinding : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loadAnnouncesOnceAndCopiesTheDriverOptions();
    void everyProcessingKeyTriggersOneCopy_data();
    void everyProcessingKeyTriggersOneCopy();
    void singleKeyCopiesAreImmediateAndSilent();
    void driverCopiesWaitForTheEventLoop();
    void averagingWindowReachesTheDriverClamped_data();
    void averagingWindowReachesTheDriverClamped();
    void changeFromAnotherThreadIsAnnouncedOnTheModelsThread();
    void otherKeysAreNotAnnounced();

private:
    SigmoraModel* m_model = nullptr;
    // Handed out by the model; null until the load test fetches it with sets().
    SigmoraSettings* m_settings = nullptr;
};

void TestSettingsBinding::initTestCase()
{
    m_model = new SigmoraModel();
    // The model is built first because its appFolder() tells where the file goes, and the file
    // must be complete before load() reads it.
    QFile file(m_model->appFolder() + "Settings.xml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Several values differ from the defaults, which proves that they came from the file:
    // otherwise LX2_Frequency would be 250 Hz, the gyro range pm1000 and the averaging window 100.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SigmoraSettings>"
               "<EEG_HPF>0.5</EEG_HPF><ECG_LPF>70</ECG_LPF><EnvelopedEMG>false</EnvelopedEMG>"
               "<ShowRSSI>true</ShowRSSI><ArdenaUseLatestFirmwareOptions>true</ArdenaUseLatestFirmwareOptions>"
               "<LX2_Frequency>LX2_Frequency_1000Hz</LX2_Frequency><EmgKora_GyroRange>ExG_Gyro_pm2000</EmgKora_GyroRange>"
               "<EmsKora_eEMG_AveragingWindow>40</EmsKora_eEMG_AveragingWindow>"
               "<LumbrixKey>000102030405060708090a0b0c0d0e0f</LumbrixKey><ExGKoraKey>not a key</ExGKoraKey>"
               "</SigmoraSettings>");
    file.close();
}

void TestSettingsBinding::loadAnnouncesOnceAndCopiesTheDriverOptions()
{
    // Attached before load(), because the announcement comes during that call.
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    m_model->load(false);
    m_settings = m_model->sets();
    QVERIFY(m_settings);
    QCOMPARE(bound.count(), 1);
    QCOMPARE(m_settings->getEEG_HPF(), 0.5);
    QCOMPARE(m_model->bleDeviceDefaults().AskRSSI, true);
    QCOMPARE(m_model->ardenaDeviceDefaults().UseLatestFirmwareOptions, true);
    // The first copies at load are made at once, also the ones that later wait for the event loop.
    const LumbrixDeviceDefaults l = m_model->lumbrixDeviceDefaults();
    QCOMPARE(l.DefaultLX2Frequency, 1000);
    QCOMPARE(l.EmgKora_GyroRange, int(L::ExG_Gyro_pm2000));
    QCOMPARE(int(l.EmgKora_AveragingWindowEMG), 40);
    // Keys the file does not name reach the drivers with their own defaults.
    QCOMPARE(l.DefaultEmgKoraFrequency, 1000);
    QCOMPARE(l.EcgKora_AccelerometerRange, int(L::ExG_Accelerometer_pm2));
    // A signing key of the settings signs; one that is not a key leaves the built-in one.
    QCOMPARE(l.KEY_LUMBRIX, QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
    QCOMPARE(l.KEY_ExG_KORA, QByteArray::fromHex(L::DefaultKeyExGKora));
}

void TestSettingsBinding::everyProcessingKeyTriggersOneCopy_data()
{
    QTest::addColumn<QString>("key");
    for (const char* key :
         {"EMG_HPF", "EMG_LPF", "EMG_BSF", "EEMG_SavitskyGolay", "EnvelopedEMG", "EMGMinFilter", "EMGUseConstant",
          "ECG_HPF", "ECG_LPF", "ECG_BSF", "ECG_BSF_Sequence", "PPG_HPF", "PPG_LPF", "PPG_BSF", "GSR_HPF", "GSR_LPF",
          "GSR_BSF", "Resp_HPF", "Resp_LPF", "Resp_BSF", "ECGTemplate", "EEG_HPF", "EEG_LPF", "EEG_BSF",
          "EEG_BSF_Sequence", "SpectrumWindowOverlapSeconds", "SpectrumWindowSizeSeconds",
          "SpectrumHammingWindowPercent", "MeditationChannels", "MeditationLowThresholdHistory",
          "MeditationTopThresholdHistory", "MeditationSmoothing", "MeditationLimitTo100", "MeditationMinFrequency",
          "MeditationMaxFrequency", "ConcentrationChannels", "ConcentrationLowThresholdHistory",
          "ConcentrationTopThresholdHistory", "ConcentrationSmoothing", "ConcentrationLimitTo100",
          "ConcentrationMinFrequency", "ConcentrationMaxFrequency"})
        QTest::newRow(key) << QString(key);
}

// A change of each triggering key, set by name to something else and back, is announced once per change.
void TestSettingsBinding::everyProcessingKeyTriggersOneCopy()
{
    QFETCH(QString, key);
    const QVariant old = m_settings->getValue(key);
    QVariant other;
    // The setter ignores an equal value, so a different one is derived by type: 70 becomes 70.5
    // and "O1,O2" becomes "O1,O2,T3". Numbers step upwards, which needs a present value below the
    // key's maximum; at the maximum the step would be clamped back and nothing announced.
    switch (old.metaType().id()) {
    case QMetaType::Bool: other = !old.toBool(); break;
    case QMetaType::Int: other = old.toInt() + 1; break;
    case QMetaType::Double: other = old.toDouble() + 0.5; break;
    case QMetaType::QString: other = old.toString() + ",T3"; break;
    // An enumeration has a type id of its own and ends up here. It is set by value name, and these
    // names belong to ECGTemplate.
    default: other = old.toInt() == 0 ? "Rodent" : "Human"; break;
    }
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    QVERIFY(m_settings->setValue(key, other));
    QCOMPARE(bound.count(), 1);
    QVERIFY(m_settings->setValue(key, old));
    QCOMPARE(bound.count(), 2);
    // setValue() accepts a repeated value, but it is no change, so the count stays at 2.
    QVERIFY(m_settings->setValue(key, old));
    QCOMPARE(bound.count(), 2);
}

// The pages read these keys themselves; the two driver options follow inside the setter.
void TestSettingsBinding::singleKeyCopiesAreImmediateAndSilent()
{
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    m_settings->setEnableVirtualDevices(true);
    m_settings->setEMG_LedFeedback(true);
    m_settings->setShowRSSI(false);
    // Read straight after the setter with no pass of the event loop, so a delayed copy would fail
    // here.
    QCOMPARE(m_model->bleDeviceDefaults().AskRSSI, false);
    m_settings->setArdenaUseLatestFirmwareOptions(false);
    QCOMPARE(m_model->ardenaDeviceDefaults().UseLatestFirmwareOptions, false);
    m_settings->setShowRSSI(true);
    QCOMPARE(m_model->bleDeviceDefaults().AskRSSI, true);
    m_settings->setEnableVirtualDevices(false);
    m_settings->setEMG_LedFeedback(false);
    QCOMPARE(bound.count(), 0);
}

void TestSettingsBinding::driverCopiesWaitForTheEventLoop()
{
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    m_settings->setEmgKora_Frequency(L::EmgKora_Frequency_2000Hz);
    m_settings->setEcgKora_Frequency(L::EcgKora_Frequency_500Hz);
    m_settings->setLX2_Frequency(L::LX2_Frequency_125Hz);
    m_settings->setEmgKora_AccelerometerRange(L::ExG_Accelerometer_pm8);
    m_settings->setEcgKora_AccelerometerRange(L::ExG_Accelerometer_pm4);
    m_settings->setEmgKora_GyroRange(L::ExG_Gyro_pm125);
    // The driver still holds what the load gave it: 1000, 1000 and pm2000.
    LumbrixDeviceDefaults l = m_model->lumbrixDeviceDefaults();
    QCOMPARE(l.DefaultEmgKoraFrequency, 1000);
    QCOMPARE(l.DefaultLX2Frequency, 1000);
    QCOMPARE(l.EmgKora_GyroRange, int(L::ExG_Gyro_pm2000));

    QCoreApplication::processEvents();
    l = m_model->lumbrixDeviceDefaults();
    QCOMPARE(l.DefaultEmgKoraFrequency, 2000);
    QCOMPARE(l.DefaultEcgKoraFrequency, 500);
    QCOMPARE(l.DefaultLX2Frequency, 125);
    // The driver gets ranges as small numbers: pm8 arrives as 2, pm4 as 1 and the gyro's pm125 as
    // 0.
    QCOMPARE(l.EmgKora_AccelerometerRange, 2);
    QCOMPARE(l.EcgKora_AccelerometerRange, 1);
    QCOMPARE(l.EmgKora_GyroRange, 0);
    QCOMPARE(bound.count(), 0);

    // The file's ExGKoraKey was not a key, so the built-in one stays in use until the event loop
    // runs. The reset below takes back the LumbrixKey that the file did supply.
    m_settings->setExGKoraKey("F0E0D0C0B0A090807060504030201000");
    m_settings->resetLumbrixKey();
    QCOMPARE(m_model->lumbrixDeviceDefaults().KEY_ExG_KORA, QByteArray::fromHex(L::DefaultKeyExGKora));
    QCoreApplication::processEvents();
    QCOMPARE(m_model->lumbrixDeviceDefaults().KEY_ExG_KORA, QByteArray::fromHex("F0E0D0C0B0A090807060504030201000"));
    QCOMPARE(m_model->lumbrixDeviceDefaults().KEY_LUMBRIX, QByteArray::fromHex(L::DefaultKeyLumbrix));
    m_settings->resetExGKoraKey();
    // Carries out the copy for the reset now, so that it is not left waiting for the next test.
    QCoreApplication::processEvents();
}

void TestSettingsBinding::averagingWindowReachesTheDriverClamped_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("driver");
    QTest::newRow("lower limit") << QVariant(10) << 10;
    QTest::newRow("upper limit") << QVariant(100) << 100;
    QTest::newRow("inside") << QVariant(55) << 55;
    QTest::newRow("above") << QVariant(250) << 100;
    QTest::newRow("below") << QVariant(-3) << 10;
    QTest::newRow("not a number") << QVariant("nan") << 10;
}

void TestSettingsBinding::averagingWindowReachesTheDriverClamped()
{
    QFETCH(QVariant, value);
    QFETCH(int, driver);
    // No row expects 70, so a window that was never copied shows up as 70 instead of passing by
    // chance.
    m_settings->setEmsKora_eEMG_AveragingWindow(70);
    QCoreApplication::processEvents();
    QVERIFY(m_settings->setValue("EmsKora_eEMG_AveragingWindow", value));
    QCoreApplication::processEvents();
    QCOMPARE(int(m_model->lumbrixDeviceDefaults().EmgKora_AveragingWindowEMG), driver);
}

void TestSettingsBinding::changeFromAnotherThreadIsAnnouncedOnTheModelsThread()
{
    QThread* announcedOn = nullptr;
    // A direct connection runs the lambda in the emitting thread, so it records where the signal
    // really comes from. A queued one would move the call to the model's thread and hide a wrong
    // emitter.
    auto watch = connect(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged, m_model,
                         [&] { announcedOn = QThread::currentThread(); }, Qt::DirectConnection);
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    std::unique_ptr<QThread> worker(QThread::create([this] { m_settings->setEEG_LPF(33.0); }));
    worker->start();
    QVERIFY(worker->wait(10000));
    // This thread handled no events while wait() blocked it, so a signal handed over from the
    // worker arrives only now, while QTRY_COMPARE runs the event loop.
    QTRY_COMPARE(bound.count(), 1);
    disconnect(watch);
    QCOMPARE(announcedOn, m_model->thread());
    QCOMPARE(m_settings->getEEG_LPF(), 33.0);
}

void TestSettingsBinding::otherKeysAreNotAnnounced()
{
    // Delivers driver copies that may still be waiting; they would otherwise change the options
    // between the two snapshots.
    QCoreApplication::processEvents();
    const QVariantList before = snapshot(*m_model);
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    m_settings->setShowAccData(false);
    m_settings->setShowEMGFilled(false);
    m_settings->setAlgsVisibleSeconds(20);
    m_settings->setHumanLF(QPointF(0.05, 0.2));
    m_settings->setVisualYScale(50.0);
    m_settings->setServerPort(4000);
    m_settings->setSelectedSubject("b4c1");
    // Gives a delayed copy the chance to happen before the options are compared.
    QCoreApplication::processEvents();
    QCOMPARE(bound.count(), 0);
    QCOMPARE(snapshot(*m_model), before);
}

SIGMORA_STUDIO_TEST_MAIN(TestSettingsBinding)
#include "tst_settingsbinding.moc"
