/*
 * Checks the conversions between RR interval, heart rate and frequency, the band limits for human
 * and rodent, and the enum names that settings depend on. The conversions are static and are
 * compared by value, and where rounding matters by bit pattern. The band tests share the one
 * object that Instance() returns, so the test that edits bands puts the old limits back for those
 * that run after it. Edits are followed through templateChanged, which fires once for an accepted
 * change and not for a refused one.
 */
#include "ecg/tarvellecommon.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Copies the bytes with memcpy, since reading a float through a quint32 pointer would break the
// aliasing rules. Comparing the patterns shows a difference of one unit in the last place, which
// QCOMPARE on floats, being a fuzzy comparison, lets through.
quint32 bitsOf(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

class TestTarvelleCommon : public QObject
{
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void conversionKeepsOperationOrder();
    void notANumberPassesThrough();
    void templates();
    void enumerations();
    void setValueChangesOnlyTheSingletonsCopy();
    void setValueRefusesUnknownNames();
};

void TestTarvelleCommon::conversions_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<float>("expected");

    using T = TarvelleCommon;
    // 60000 / 800 = 75. The from column is read for the convert rows alone, so the other rows
    // leave it at 0.
    QTest::newRow("ms 800 to bpm") << "ms" << 800.0f << 0 << int(T::BPM) << 75.0f;
    // Zero stays zero in both directions instead of becoming infinity through the division.
    QTest::newRow("ms 0 to bpm") << "ms" << 0.0f << 0 << int(T::BPM) << 0.0f;
    // The sign marks a rejected interval and has to survive the conversion: (1000 / -800) * 60 =
    // -75.
    QTest::newRow("rejected ms keeps its sign") << "ms" << -800.0f << 0 << int(T::BPM) << -75.0f;
    QTest::newRow("ms to ms unchanged") << "ms" << 812.5f << 0 << int(T::MS) << 812.5f;
    QTest::newRow("bpm 75 to ms") << "bpm" << 75.0f << 0 << int(T::MS) << 800.0f;
    QTest::newRow("bpm 0 to ms") << "bpm" << 0.0f << 0 << int(T::MS) << 0.0f;
    QTest::newRow("bpm to bpm unchanged") << "bpm" << 61.0f << 0 << int(T::BPM) << 61.0f;
    QTest::newRow("hz 2 to ms") << "hz" << 2.0f << 0 << int(T::MS) << 500.0f;
    QTest::newRow("hz 0 to ms") << "hz" << 0.0f << 0 << int(T::MS) << 0.0f;
    QTest::newRow("hz 1.5 to bpm") << "hz" << 1.5f << 0 << int(T::BPM) << 90.0f;
    // 7 is neither BPM (0) nor MS (1), so the value comes back unchanged instead of being
    // converted or zeroed.
    QTest::newRow("hz to other unit unchanged") << "hz" << 1.5f << 0 << 7 << 1.5f;
    QTest::newRow("convert bpm 75 to ms") << "convert" << 75.0f << int(T::BPM) << int(T::MS) << 800.0f;
    QTest::newRow("convert bpm 0 to ms") << "convert" << 0.0f << int(T::BPM) << int(T::MS) << 0.0f;
    QTest::newRow("convert ms 600 to bpm") << "convert" << 600.0f << int(T::MS) << int(T::BPM) << 100.0f;
    QTest::newRow("convert ms to ms") << "convert" << 123.25f << int(T::MS) << int(T::MS) << 123.25f;
    QTest::newRow("convert unknown pair") << "convert" << 123.25f << 5 << int(T::MS) << 123.25f;
}

void TestTarvelleCommon::conversions()
{
    QFETCH(QString, op);
    QFETCH(float, value);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(float, expected);
    const auto target = TarvelleCommon::DimensionRR(to);
    float result = 0.0f;
    if (op == "ms")
        result = TarvelleCommon::convertMsTo(value, target);
    else if (op == "bpm")
        result = TarvelleCommon::convertBpmTo(value, target);
    else if (op == "hz")
        result = TarvelleCommon::convertHzTo(value, target);
    else
        result = TarvelleCommon::convert(value, TarvelleCommon::DimensionRR(from), target);
    QCOMPARE(result, expected);
}

// Pins the order divide, then multiply, in float arithmetic. For 9 ms, 60000 / 9 rounds to the
// pattern 1171281237, while 1000 / 9 is first rounded up and times 60 gives 1171281238, the value
// expected here. Rewriting the formula in its shorter form would fail this test though the
// conversions above still pass.
void TestTarvelleCommon::conversionKeepsOperationOrder()
{
    // numpy float32: (1000 / x) * 60 and 60000 / x round apart by one unit in the last place for these x.
    const struct { float ms; quint32 bits; } cases[] = {{9.0f, 1171281238u}, {17.0f, 1163695766u}, {333.0f, 1127493153u},
                                                        {1001.0f, 1114620576u}};
    for (const auto& c : cases) {
        QCOMPARE(bitsOf(TarvelleCommon::convertMsTo(c.ms, TarvelleCommon::BPM)), c.bits);
        QCOMPARE(bitsOf(TarvelleCommon::convert(c.ms, TarvelleCommon::MS, TarvelleCommon::BPM)), c.bits);
    }
}

// NaN compares unequal to everything, itself included, so a check for zero does not catch it and
// QCOMPARE against NaN would not serve; hence isnan on the result.
void TestTarvelleCommon::notANumberPassesThrough()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QVERIFY(std::isnan(TarvelleCommon::convertMsTo(nan, TarvelleCommon::BPM)));
    QVERIFY(std::isnan(TarvelleCommon::convert(nan, TarvelleCommon::BPM, TarvelleCommon::MS)));
}

void TestTarvelleCommon::templates()
{
    QCOMPARE(TarvelleCommon::ECG_FREQUENCY_RANGES, QStringList({"VLF", "LF", "HF", "UHF", "TP"}));
    // The order of the entries counts, as later checks reach LF by index 1 and TP by index 4. TP
    // overlaps the others: it runs from the lower limit of VLF to the upper limit of HF, here
    // 0.003 to 0.4.
    const QList<SpectrumFrequencyRange> human{{"VLF", 0.003, 0.04}, {"LF", 0.04, 0.15}, {"HF", 0.15, 0.4},
                                              {"UHF", 0.4, 10}, {"TP", 0.003, 0.4}};
    const QList<SpectrumFrequencyRange> rodent{{"VLF", 0.15, 0.32}, {"LF", 0.32, 0.9}, {"HF", 0.9, 3.5},
                                               {"UHF", 3.5, 10}, {"TP", 0.15, 3.5}};
    QCOMPARE(TarvelleCommon::ECG_FREQUENCY_RANGES_HUMAN, human);
    QCOMPARE(TarvelleCommon::ECG_FREQUENCY_RANGES_RODENT, rodent);

    TarvelleCommon* common = TarvelleCommon::Instance();
    QCOMPARE(TarvelleCommon::Instance(), common);
    QCOMPARE(common->getFrequencyRanges(TarvelleCommon::Rodent), rodent);
    QCOMPARE(common->getFrequencyRanges(TarvelleCommon::Human), human);
    // A value that names no template falls back to the human bands.
    QCOMPARE(common->getFrequencyRanges(TarvelleCommon::ECGProcessingTemplate(7)), human);
}

void TestTarvelleCommon::enumerations()
{
    // Settings store these by name, so the names are part of "Settings.xml".
    const QMetaEnum tpl = QMetaEnum::fromType<TarvelleCommon::ECGProcessingTemplate>();
    QCOMPARE(QByteArray(tpl.enumName()), QByteArray("ECGProcessingTemplate"));
    QCOMPARE(tpl.keyToValue("Rodent"), 1);
    const QMetaEnum dim = QMetaEnum::fromType<TarvelleCommon::DimensionRR>();
    QCOMPARE(QByteArray(dim.valueToKey(0)), QByteArray("BPM"));
    QCOMPARE(QByteArray(dim.valueToKey(1)), QByteArray("MS"));
    const QMetaEnum list = QMetaEnum::fromType<TarvelleCommon::ExportListNameFormat>();
    QCOMPARE(list.keyCount(), 3);
    QCOMPARE(QByteArray(list.valueToKey(2)), QByteArray("ExportList_Filename"));
    // The registered type name carries the class scope, unlike the bare enumName() checked above
    // for the template.
    QCOMPARE(QByteArray(QMetaType::fromType<TarvelleCommon::DimensionRR>().name()),
             QByteArray("TarvelleCommon::DimensionRR"));
}

void TestTarvelleCommon::setValueChangesOnlyTheSingletonsCopy()
{
    TarvelleCommon* common = TarvelleCommon::Instance();
    QSignalSpy spy(common, &TarvelleCommon::templateChanged);

    QVERIFY(common->setValue(TarvelleCommon::Human, "LF", 0.05, 0.2));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(common->getFrequencyRanges(TarvelleCommon::Human)[1], SpectrumFrequencyRange("LF", 0.05, 0.2));
    QCOMPARE(common->getFrequencyRanges(TarvelleCommon::Rodent), TarvelleCommon::ECG_FREQUENCY_RANGES_RODENT);
    // The static table keeps 0.04 to 0.15 after the edit, so it can still serve as the reference
    // for restoring the bands.
    QCOMPARE(TarvelleCommon::ECG_FREQUENCY_RANGES_HUMAN[1], SpectrumFrequencyRange("LF", 0.04, 0.15));

    // This overload takes both limits in one point, x as the lower and y as the upper one.
    QVERIFY(common->setValue(TarvelleCommon::Rodent, "TP", QPointF(0.2, 4.0)));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(common->getFrequencyRanges(TarvelleCommon::Rodent)[4], SpectrumFrequencyRange("TP", 0.2, 4.0));

    // The singleton outlives this test, and the next one compares its human bands with the static
    // table, so both edits are undone here.
    QVERIFY(common->setValue(TarvelleCommon::Human, "LF", 0.04, 0.15));
    QVERIFY(common->setValue(TarvelleCommon::Rodent, "TP", 0.15, 3.5));
    QCOMPARE(common->getFrequencyRanges(TarvelleCommon::Human), TarvelleCommon::ECG_FREQUENCY_RANGES_HUMAN);
    QCOMPARE(common->getFrequencyRanges(TarvelleCommon::Rodent), TarvelleCommon::ECG_FREQUENCY_RANGES_RODENT);
}

// Names must match exactly, case included: "vlf" is refused although "VLF" exists. A refused call
// returns false, sends no signal and leaves the bands as they were.
void TestTarvelleCommon::setValueRefusesUnknownNames()
{
    TarvelleCommon* common = TarvelleCommon::Instance();
    QSignalSpy spy(common, &TarvelleCommon::templateChanged);
    QVERIFY(!common->setValue(TarvelleCommon::Human, "vlf", 0.01, 0.05));
    QVERIFY(!common->setValue(TarvelleCommon::Rodent, "SF", QPointF(1, 2)));
    QVERIFY(!common->setValue(TarvelleCommon::Human, "", 0.01, 0.05));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(common->getFrequencyRanges(TarvelleCommon::Human), TarvelleCommon::ECG_FREQUENCY_RANGES_HUMAN);
}

QTEST_GUILESS_MAIN(TestTarvelleCommon)
#include "tst_tarvellecommon.moc"
