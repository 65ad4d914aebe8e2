#include "studiotestmain.h"

#include "devices/ardenadevicedefaults.h"
#include "devices/bledevicedefaults.h"
#include "devices/lumbrixdevicedefaults.h"
#include "studio/deviceprocessordefaults.h"
#include "studio/gridpagedefaults.h"
#include "studio/sigmoramodel.h"
#include "studio/sigmorasettings.h"

#include <QFile>
#include <QSignalSpy>
#include <QThread>

namespace {

using D = DeviceProcessorDefaults;
using L = LumbrixDeviceDefaults;

// Every class-wide default the binding writes, as one comparable row.
QVariantList snapshot()
{
    return {D::DefaultEEGHPF, D::DefaultEEGLPF, D::DefaultEEGBSF, D::DefaultEEGBSFSequence, D::DefaultECGHPF,
            D::DefaultECGLPF, D::DefaultECGBSF, D::DefaultECGBSFSequence, D::DefaultPPGHPF, D::DefaultPPGLPF,
            D::DefaultPPGBSF, D::DefaultGSRHPF, D::DefaultGSRLPF, D::DefaultGSRBSF, D::DefaultRespHPF,
            D::DefaultRespLPF, D::DefaultRespBSF, D::DefaultEMGHPF, D::DefaultEMGLPF, D::DefaultEMGBSF,
            D::DefaultEEMGSmoothing, D::DefaultEMGRaw, D::DefaultSpectrumWindow, D::DefaultSpectrumStep,
            D::DefaultHanningPercent, D::DefaultEEGMeditationTopHistory, D::DefaultEEGMeditationLowHistory,
            D::DefaultEEGMeditationSmoothing, D::DefaultEEGMeditationLimitTo100, D::DefaultEEGConcentrationTopHistory,
            D::DefaultEEGConcentrationLowHistory, D::DefaultEEGConcentrationSmoothing,
            D::DefaultEEGConcentrationLimitTo100, D::ECG_SAMPLING_RATE_COEFF, D::EMG_MIN_FILTER, D::EMG_USE_CONSTANT,
            D::EMG_LED_FEEDBACK, GridPageDefaults::UseVirtualDevices, L::DefaultLX2Frequency,
            L::DefaultEmgKoraFrequency, L::DefaultEcgKoraFrequency, int(L::EmgKora_AveragingWindowEMG),
            L::EmgKora_AccelerometerRange, L::EmgKora_GyroRange, L::EcgKora_AccelerometerRange,
            ArdenaDeviceDefaults::UseLatestFirmwareOptions, BleDeviceDefaults::AskRSSI};
}

} // namespace

class TestSettingsBinding : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loadCopiesTheStoredSettings();
    void processingCopy_data();
    void processingCopy();
    void everyProcessingKeyTriggersOneCopy_data();
    void everyProcessingKeyTriggersOneCopy();
    void untranslatedKeysTriggerACopy();
    void ecgTemplateSelectsTheRateDivisor();
    void singleKeyCopiesAreImmediateAndSilent();
    void driverCopiesWaitForTheEventLoop();
    void averagingWindowReachesTheDriverClamped_data();
    void averagingWindowReachesTheDriverClamped();
    void changeFromAnotherThreadIsCopiedOnTheModelsThread();
    void otherKeysLeaveTheDefaultsAlone();

private:
    SigmoraModel* m_model = nullptr;
    SigmoraSettings* m_settings = nullptr;
};

void TestSettingsBinding::initTestCase()
{
    m_model = new SigmoraModel();
    QFile file(m_model->appFolder() + "Settings.xml");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SigmoraSettings>"
               "<EEG_HPF>0.5</EEG_HPF><ECG_LPF>70</ECG_LPF><EnvelopedEMG>false</EnvelopedEMG>"
               "<ECGTemplate>Rodent</ECGTemplate><EEMG_SavitskyGolay>250</EEMG_SavitskyGolay>"
               "<MeditationTopThresholdHistory>300</MeditationTopThresholdHistory>"
               "<EnableVirtualDevices>true</EnableVirtualDevices><EMG_LedFeedback>true</EMG_LedFeedback>"
               "<ShowRSSI>true</ShowRSSI><ArdenaUseLatestFirmwareOptions>true</ArdenaUseLatestFirmwareOptions>"
               "<LX2_Frequency>LX2_Frequency_1000Hz</LX2_Frequency><EmgKora_GyroRange>ExG_Gyro_pm2000</EmgKora_GyroRange>"
               "<EmsKora_eEMG_AveragingWindow>40</EmsKora_eEMG_AveragingWindow>"
               "</SigmoraSettings>");
    file.close();
}

void TestSettingsBinding::loadCopiesTheStoredSettings()
{
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    m_model->load(false);
    m_settings = m_model->sets();
    QVERIFY(m_settings);
    QCOMPARE(bound.count(), 1);
    QCOMPARE(D::DefaultEEGHPF, 0.5);
    QCOMPARE(D::DefaultECGLPF, 70.0);
    QCOMPARE(D::DefaultEMGRaw, true);
    QCOMPARE(D::ECG_SAMPLING_RATE_COEFF, 4.0);
    QCOMPARE(D::DefaultEEMGSmoothing, 250.0);
    QCOMPARE(D::DefaultEEGMeditationTopHistory, 300);
    QCOMPARE(GridPageDefaults::UseVirtualDevices, true);
    QCOMPARE(D::EMG_LED_FEEDBACK, true);
    QCOMPARE(BleDeviceDefaults::AskRSSI, true);
    QCOMPARE(ArdenaDeviceDefaults::UseLatestFirmwareOptions, true);
    // The first copies at load are made at once, also the ones that later wait for the event loop.
    QCOMPARE(L::DefaultLX2Frequency, 1000);
    QCOMPARE(L::EmgKora_GyroRange, int(L::ExG_Gyro_pm2000));
    QCOMPARE(int(L::EmgKora_AveragingWindowEMG), 40);
    // Keys the file does not name reach the defaults with their own defaults.
    QCOMPARE(D::DefaultECGHPF, 0.1);
    QCOMPARE(D::DefaultSpectrumStep, 0.2);
}

void TestSettingsBinding::processingCopy_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("target");
    QTest::addColumn<QVariant>("expected");

    // The target is the index in snapshot().
    const struct { const char* key; QVariant value; int target; QVariant expected; } rows[] = {
        {"EEG_HPF", 1.5, 0, 1.5}, {"EEG_LPF", 45.0, 1, 45.0}, {"EEG_BSF", 60.0, 2, 60.0},
        {"EEG_BSF_Sequence", true, 3, true}, {"ECG_HPF", 0.3, 4, 0.3}, {"ECG_LPF", 100.0, 5, 100.0},
        {"ECG_BSF", 60.0, 6, 60.0}, {"ECG_BSF_Sequence", true, 7, true}, {"PPG_HPF", 0.07, 8, 0.07},
        {"PPG_LPF", 12.0, 9, 12.0}, {"PPG_BSF", 61.0, 10, 61.0}, {"GSR_HPF", 0.08, 11, 0.08},
        {"GSR_LPF", 13.0, 12, 13.0}, {"GSR_BSF", 62.0, 13, 62.0}, {"Resp_HPF", 0.09, 14, 0.09},
        {"Resp_LPF", 14.0, 15, 14.0}, {"Resp_BSF", 63.0, 16, 63.0}, {"EMG_HPF", 3.0, 17, 3.0},
        {"EMG_LPF", 400.0, 18, 400.0}, {"EMG_BSF", 50.0, 19, 50.0}, {"EEMG_SavitskyGolay", 33, 20, 33.0},
        {"EnvelopedEMG", true, 21, false}, {"SpectrumWindowSizeSeconds", 2.5, 22, 2.5},
        {"SpectrumWindowOverlapSeconds", 0.5, 23, 0.5}, {"SpectrumHammingWindowPercent", 35.0, 24, 35.0},
        {"MeditationTopThresholdHistory", 150, 25, 150}, {"MeditationLowThresholdHistory", 1500, 26, 1500},
        {"MeditationSmoothing", 20, 27, 20}, {"MeditationLimitTo100", false, 28, false},
        {"ConcentrationTopThresholdHistory", 160, 29, 160}, {"ConcentrationLowThresholdHistory", 1600, 30, 1600},
        {"ConcentrationSmoothing", 21, 31, 21}, {"ConcentrationLimitTo100", false, 32, false},
        {"ECGTemplate", "Human", 33, 1.0}, {"EMGMinFilter", false, 34, false}, {"EMGUseConstant", true, 35, true},
    };
    for (const auto& row : rows)
        QTest::newRow(row.key) << QString(row.key) << row.value << row.target << row.expected;
}

void TestSettingsBinding::processingCopy()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, target);
    QFETCH(QVariant, expected);

    QVariantList before = snapshot();
    QVariantList seenInsideTheSignal;
    auto seen = connect(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged, this,
                        [&] { seenInsideTheSignal = snapshot(); });
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    QVERIFY(m_settings->setValue(key, value));
    disconnect(seen);

    QCOMPARE(bound.count(), 1);
    QVariantList after = snapshot();
    QCOMPARE(after, seenInsideTheSignal);
    QCOMPARE(after.at(target), expected);
    // Only the key's own target moved.
    before[target] = expected;
    QCOMPARE(after, before);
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

// A change of each triggering key, set by name to something else and back, copies once per change.
void TestSettingsBinding::everyProcessingKeyTriggersOneCopy()
{
    QFETCH(QString, key);
    const QVariant old = m_settings->getValue(key);
    QVariant other;
    switch (old.metaType().id()) {
    case QMetaType::Bool: other = !old.toBool(); break;
    case QMetaType::Int: other = old.toInt() + 1; break;
    case QMetaType::Double: other = old.toDouble() + 0.5; break;
    case QMetaType::QString: other = old.toString() + ",T3"; break;
    default: other = old.toInt() == 0 ? "Rodent" : "Human"; break;
    }
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    QVERIFY(m_settings->setValue(key, other));
    QCOMPARE(bound.count(), 1);
    QVERIFY(m_settings->setValue(key, old));
    QCOMPARE(bound.count(), 2);
    QVERIFY(m_settings->setValue(key, old));
    QCOMPARE(bound.count(), 2);
}

void TestSettingsBinding::untranslatedKeysTriggerACopy()
{
    const QVariantList before = snapshot();
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    m_settings->setMeditationChannels("O1");
    m_settings->setConcentrationMaxFrequency(40.0);
    QCOMPARE(bound.count(), 2);
    QCOMPARE(snapshot(), before);
}

void TestSettingsBinding::ecgTemplateSelectsTheRateDivisor()
{
    m_settings->setECGTemplate(TarvelleCommon::Rodent);
    QCOMPARE(D::ECG_SAMPLING_RATE_COEFF, 4.0);
    m_settings->setECGTemplate(TarvelleCommon::Human);
    QCOMPARE(D::ECG_SAMPLING_RATE_COEFF, 1.0);
    // Any template other than the human one counts as rodent.
    m_settings->setECGTemplate(TarvelleCommon::ECGProcessingTemplate(5));
    QCOMPARE(D::ECG_SAMPLING_RATE_COEFF, 4.0);
    m_settings->setECGTemplate(TarvelleCommon::Human);
}

void TestSettingsBinding::singleKeyCopiesAreImmediateAndSilent()
{
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    m_settings->setEnableVirtualDevices(false);
    QCOMPARE(GridPageDefaults::UseVirtualDevices, false);
    m_settings->setEMG_LedFeedback(false);
    QCOMPARE(D::EMG_LED_FEEDBACK, false);
    m_settings->setShowRSSI(false);
    QCOMPARE(BleDeviceDefaults::AskRSSI, false);
    m_settings->setArdenaUseLatestFirmwareOptions(false);
    QCOMPARE(ArdenaDeviceDefaults::UseLatestFirmwareOptions, false);
    m_settings->setEnableVirtualDevices(true);
    QCOMPARE(GridPageDefaults::UseVirtualDevices, true);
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
    QCOMPARE(L::DefaultEmgKoraFrequency, 1000);
    QCOMPARE(L::DefaultLX2Frequency, 1000);
    QCOMPARE(L::EmgKora_GyroRange, int(L::ExG_Gyro_pm2000));

    QCoreApplication::processEvents();
    QCOMPARE(L::DefaultEmgKoraFrequency, 2000);
    QCOMPARE(L::DefaultEcgKoraFrequency, 500);
    QCOMPARE(L::DefaultLX2Frequency, 125);
    QCOMPARE(L::EmgKora_AccelerometerRange, 2);
    QCOMPARE(L::EcgKora_AccelerometerRange, 1);
    QCOMPARE(L::EmgKora_GyroRange, 0);
    QCOMPARE(bound.count(), 0);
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
    m_settings->setEmsKora_eEMG_AveragingWindow(70);
    QCoreApplication::processEvents();
    QVERIFY(m_settings->setValue("EmsKora_eEMG_AveragingWindow", value));
    QCoreApplication::processEvents();
    QCOMPARE(int(L::EmgKora_AveragingWindowEMG), driver);
}

void TestSettingsBinding::changeFromAnotherThreadIsCopiedOnTheModelsThread()
{
    QThread* copiedOn = nullptr;
    auto watch = connect(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged, m_model,
                         [&] { copiedOn = QThread::currentThread(); }, Qt::DirectConnection);
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    std::unique_ptr<QThread> worker(QThread::create([this] { m_settings->setEEG_LPF(33.0); }));
    worker->start();
    QVERIFY(worker->wait(10000));
    QTRY_COMPARE(bound.count(), 1);
    disconnect(watch);
    QCOMPARE(copiedOn, m_model->thread());
    QCOMPARE(D::DefaultEEGLPF, 33.0);
}

void TestSettingsBinding::otherKeysLeaveTheDefaultsAlone()
{
    QCoreApplication::processEvents();
    const QVariantList before = snapshot();
    QSignalSpy bound(m_model, &AbstractGridStudioModel::globalDeviceSettingsChanged);
    m_settings->setShowAccData(false);
    m_settings->setShowEMGFilled(false);
    m_settings->setAlgsVisibleSeconds(20);
    m_settings->setHumanLF(QPointF(0.05, 0.2));
    m_settings->setVisualYScale(50.0);
    m_settings->setServerPort(4000);
    m_settings->setSelectedSubject("b4c1");
    QCoreApplication::processEvents();
    QCOMPARE(bound.count(), 0);
    QCOMPARE(snapshot(), before);
}

SIGMORA_STUDIO_TEST_MAIN(TestSettingsBinding)
#include "tst_settingsbinding.moc"
