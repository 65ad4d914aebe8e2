// The processing defaults a live page builds from the studio settings: which key lands where, the conversions,
// and that a processor made without a page starts where an untouched studio does.

#include "live/studioprocessingdefaults.h"
#include "studio/sigmorasettings.h"

#include <QTest>

namespace {

// Every default the studio feeds, as one comparable row.
QVariantList snapshot(const ProcessingDefaults& d)
{
    // The order is a contract with processingCopy_data(), whose targets are positions in this
    // list, from 0 for DefaultEEGHPF to 36 for EMG_LED_FEEDBACK. A field put in the middle shifts
    // the targets after it; one added at the end does not. EMG_MIN, EMG_MAX and
    // DefaultRecordRawBDF are left out because no studio key feeds them; the last test covers
    // those.
    return {d.DefaultEEGHPF, d.DefaultEEGLPF, d.DefaultEEGBSF, d.DefaultEEGBSFSequence, d.DefaultECGHPF,
            d.DefaultECGLPF, d.DefaultECGBSF, d.DefaultECGBSFSequence, d.DefaultPPGHPF, d.DefaultPPGLPF,
            d.DefaultPPGBSF, d.DefaultGSRHPF, d.DefaultGSRLPF, d.DefaultGSRBSF, d.DefaultRespHPF,
            d.DefaultRespLPF, d.DefaultRespBSF, d.DefaultEMGHPF, d.DefaultEMGLPF, d.DefaultEMGBSF,
            d.DefaultEEMGSmoothing, d.DefaultEMGRaw, d.DefaultSpectrumWindow, d.DefaultSpectrumStep,
            d.DefaultHanningPercent, d.DefaultEEGMeditationTopHistory, d.DefaultEEGMeditationLowHistory,
            d.DefaultEEGMeditationSmoothing, d.DefaultEEGMeditationLimitTo100, d.DefaultEEGConcentrationTopHistory,
            d.DefaultEEGConcentrationLowHistory, d.DefaultEEGConcentrationSmoothing,
            d.DefaultEEGConcentrationLimitTo100, d.ECG_SAMPLING_RATE_COEFF, d.EMG_MIN_FILTER, d.EMG_USE_CONSTANT,
            d.EMG_LED_FEEDBACK};
}

} // namespace

// Each test builds settings of its own, turns them into ProcessingDefaults with
// studioProcessingDefaults() and compares the result, either whole, as a snapshot() row or field
// by field. No page, device or model takes part.
class TestProcessingDefaults : public QObject
{
    Q_OBJECT
private slots:
    void startValuesAreTheStudioDefaults();
    void processingCopy_data();
    void processingCopy();
    void ecgTemplateSelectsTheRateDivisor();
    void keysTheStudioDoesNotHoldKeepTheBase();
};

// One source: the studio settings' defaults are the processor's own.
void TestProcessingDefaults::startValuesAreTheStudioDefaults()
{
    SigmoraSettings s;
    QVERIFY(studioProcessingDefaults(s) == ProcessingDefaults());
    const ProcessingDefaults d;
    QCOMPARE(d.DefaultECGHPF, 0.1);
    QCOMPARE(d.DefaultECGLPF, 0.0);
    QCOMPARE(d.EMG_LED_FEEDBACK, false);
    QCOMPARE(d.EMG_USE_CONSTANT, false);
    QCOMPARE(d.EMG_MIN_FILTER, true);
}

void TestProcessingDefaults::processingCopy_data()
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
        {"EnvelopedEMG", false, 21, true}, {"SpectrumWindowSizeSeconds", 2.5, 22, 2.5},
        {"SpectrumWindowOverlapSeconds", 0.5, 23, 0.5}, {"SpectrumHammingWindowPercent", 35.0, 24, 35.0},
        {"MeditationTopThresholdHistory", 150, 25, 150}, {"MeditationLowThresholdHistory", 1500, 26, 1500},
        {"MeditationSmoothing", 20, 27, 20}, {"MeditationLimitTo100", false, 28, false},
        {"ConcentrationTopThresholdHistory", 160, 29, 160}, {"ConcentrationLowThresholdHistory", 1600, 30, 1600},
        {"ConcentrationSmoothing", 21, 31, 21}, {"ConcentrationLimitTo100", false, 32, false},
        {"ECGTemplate", "Rodent", 33, 4.0}, {"EMGMinFilter", false, 34, false}, {"EMGUseConstant", true, 35, true},
        {"EMG_LedFeedback", true, 36, true},
    };
    // The key doubles as the row's name. Expected differs from value where the copy converts:
    // EnvelopedEMG false gives DefaultEMGRaw true, and the template "Rodent" gives the coefficient
    // 4.0.
    for (const auto& row : rows)
        QTest::newRow(row.key) << QString(row.key) << row.value << row.target << row.expected;
}

void TestProcessingDefaults::processingCopy()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, target);
    QFETCH(QVariant, expected);

    SigmoraSettings s;
    // Without autosave a changed value stays in this object, so the next row starts from the
    // defaults again.
    s.setAutoSave(false);
    QVariantList before = snapshot(studioProcessingDefaults(s));
    // A key the settings refuse fails here, where the cause is plain, and not later as a value
    // that did not move.
    QVERIFY(s.setValue(key, value));
    const QVariantList after = snapshot(studioProcessingDefaults(s));
    QCOMPARE(after.at(target), expected);
    // Only the key's own target moved.
    before[target] = expected;
    // The old row with its one target replaced has to equal the new row. For EEG_BSF = 60,
    // position 2 becomes 60 and the other 36 must be as before, so a key that also reaches a
    // second field is caught.
    QCOMPARE(after, before);
}

void TestProcessingDefaults::ecgTemplateSelectsTheRateDivisor()
{
    SigmoraSettings s;
    s.setAutoSave(false);
    s.setECGTemplate(TarvelleCommon::Rodent);
    // The template is turned into a number: 4 for the rodent one, 1 for the human one.
    QCOMPARE(studioProcessingDefaults(s).ECG_SAMPLING_RATE_COEFF, 4.0);
    s.setECGTemplate(TarvelleCommon::Human);
    QCOMPARE(studioProcessingDefaults(s).ECG_SAMPLING_RATE_COEFF, 1.0);
    // Any template other than the human one counts as rodent.
    s.setECGTemplate(TarvelleCommon::ECGProcessingTemplate(5));
    QCOMPARE(studioProcessingDefaults(s).ECG_SAMPLING_RATE_COEFF, 4.0);
}

// The EMG range is the EMG page's and the raw-file switch no setting's: the copy leaves them as they were.
void TestProcessingDefaults::keysTheStudioDoesNotHoldKeepTheBase()
{
    SigmoraSettings s;
    s.setAutoSave(false);
    ProcessingDefaults base;
    // These values differ from the defaults on purpose, so that a field reset by the copy can be
    // told from one left alone.
    base.EMG_MIN = 7;
    base.EMG_MAX = 70;
    base.DefaultRecordRawBDF = true;
    base.DefaultEEGHPF = 9;
    const ProcessingDefaults d = studioProcessingDefaults(s, base);
    QCOMPARE(d.EMG_MIN, 7.0);
    QCOMPARE(d.EMG_MAX, 70.0);
    QCOMPARE(d.DefaultRecordRawBDF, true);
    // This is the counter-check: the studio does hold EEG_HPF, so the base's 9 gives way to the
    // setting's default of 2, which shows that the copy ran at all.
    QCOMPARE(d.DefaultEEGHPF, 2.0);
}

// No widget is made here, so the test runs on a plain core application and needs no display.
QTEST_GUILESS_MAIN(TestProcessingDefaults)
#include "tst_processingdefaults.moc"
