/*
 * Checks the user-defined indices: a base class that gates input by kind and channel quality, a
 * rhythm index that turns amplitude spectra into a percentage share of a band, and a formula index
 * that evaluates JavaScript over named results. Each test builds its own indices, feeds small
 * inputs whose answers can be worked out by hand, and reads back the returned value, the error
 * text or the JSON line. Two larger tests compare an index with a plain reference calculation to
 * the last bit, because an index may compute by a faster route that must not alter the result.
 * Rhythm indices need updateChannelInfo before channel names resolve, and formula indices need
 * manageNorm after setAutoNorm before a normaliser exists.
 */
#include "core/otmath.h"
#include "dsp/custombcialgorithm.h"
#include "dsp/custommathalgorithm.h"
#include "dsp/customrhythmalgorithm.h"
#include "dsp/rhythmnormalizer.h"

#include <QElapsedTimer>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

// An index of a chosen input kind that reports 42 and remembers what its hooks received.
class ProbeIndex : public CustomBCIAlgorithm
{
public:
    // Sets the base members directly, so a test can pick any input kind and channel list without
    // going through channel names or a device.
    explicit ProbeIndex(int type, QList<int> channels = {})
    {
        m_dataType = type;
        m_channelIndexes = channels;
    }
    double internalProcessData(QList<QList<float>>&) override { return 42; }
    double internalProcessSpectrum(QList<QList<float>>&, float, QList<int> good) override
    {
        receivedGood = good;
        return 42;
    }
    double internalProcessRhythms(QList<StandardRhythmSample>&) override { return 42; }
    double internalProcessResults(QMap<QString, double>&) override { return 42; }
    // Starts as a list holding -1, so an empty list received by the spectrum hook can be told from
    // a hook that never ran. The other hooks leave it alone.
    QList<int> receivedGood{-1};
};

// Runs one formula once. The values are copied because processResults takes a modifiable
// reference. With keep set, the index outlives the call and the caller must delete it; otherwise
// it is deleted here.
double evaluate(const QString& formula, const QMap<QString, double>& values, CustomMathAlgorithm** keep = nullptr)
{
    auto* index = new CustomMathAlgorithm("f", "#FFF", formula);
    QMap<QString, double> results = values;
    const double r = index->processResults(results);
    if (keep)
        *keep = index;
    else
        delete index;
    return r;
}

} // namespace

// Qt Test runs the private slots as test cases in the order they are declared. A slot ending in
// _data is not a test of its own but fills the table for the slot of the same name.
class TestUserIndices : public QObject
{
    Q_OBJECT
private slots:
    void baseDefaults();
    void qualityGate();
    void processingByKind();
    void textLine();
    void quotedNameRoundTrip();

    void rhythmShare();
    void rhythmChannels();
    void rhythmModes();
    void rhythmSharesToTheBit();
    void rhythmReading();
    void rhythmRoundTrip();

    void formulaBuiltIns();
    void formulaErrors();
    void formulaNames();
    void formulaLimits();
    void formulaNormaliser();
    void formulaReading();
    void formulaValues();
    void formulaTimeout();
    void formulaStepsAsText_data();
    void formulaStepsAsText();
    void formulaTimeoutCompiled();
};

// Pins the state of a fresh index and shows which setters notify. The default maximum of -1 lies
// below the minimum of 0, so the two do not form a usable range until setMinMax is called.
void TestUserIndices::baseDefaults()
{
    CustomBCIAlgorithm index;
    QCOMPARE(index.name(), QString());
    QCOMPARE(index.color(), QStringLiteral("#F00"));
    QCOMPARE(index.dataType(), int(CustomBCIAlgorithm::DataType_None));
    QCOMPARE(index.result(), 0.0);
    QVERIFY(index.visibleToControl());
    QCOMPARE(index.minimum(), 0.0);
    QCOMPARE(index.maximum(), -1.0);

    // Five setter calls yield four signals. The second setName("x") notifies although nothing
    // changed, which is why entry 1 is still "name", and setMinMax stays silent.
    QSignalSpy spy(&index, &CustomBCIAlgorithm::propertyChanged);
    index.setName("x");
    index.setName("x");
    index.setColor("#0F0");
    index.setVisibleToControl(false);
    index.setMinMax(1, 2);
    QCOMPARE(spy.count(), 4);
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("name"));
    QCOMPARE(spy.at(2).at(0).toString(), QStringLiteral("color"));
    QCOMPARE(spy.at(3).at(0).toString(), QStringLiteral("visibleToControl"));
    index.updateChannelInfo({"A", "B"});
    QCOMPARE(index.deviceChannelNames(), (QList<QString>{"A", "B"}));
}

// A channel counts as good when its quality is above 50, and processing goes ahead once at least
// one checked channel is good. If none is, the hook is skipped and the result becomes 0.
void TestUserIndices::qualityGate()
{
    // Channel 1 has quality 40 and fails, channel 2 has 90 and passes, and channel 5 lies beyond
    // the three quality values and is skipped rather than read. That leaves 2 as the good list.
    ProbeIndex index(CustomBCIAlgorithm::DataType_Spectrum, {1, 2, 5});
    QList<int> quality{60, 40, 90};
    QList<int> good;
    QVERIFY(index.isQualityGood(quality, &good));
    QCOMPARE(good, QList<int>{2});

    // Exactly 50 on every channel must fail, which fixes the limit as strict; 60 passes.
    QList<int> fifty{50, 50, 50};
    QList<QList<float>> spectra{{1}, {1}, {1}};
    QCOMPARE(index.processSpectrumData(spectra, 1, {60, 60, 60}), 42.0);
    QCOMPARE(index.processSpectrumData(spectra, 1, fifty), 0.0);
    QCOMPARE(index.result(), 0.0);

    // Nothing to check: the gate passes and the hook gets an empty good list.
    QCOMPARE(index.processSpectrumData(spectra, 1, {}), 42.0);
    QCOMPARE(index.receivedGood, QList<int>{});
    // Without channel indexes there is nothing to check either, so even a quality of 50 everywhere
    // lets the hook run, again with an empty good list.
    ProbeIndex open(CustomBCIAlgorithm::DataType_Spectrum);
    QCOMPARE(open.processSpectrumData(spectra, 1, fifty), 42.0);
    QCOMPARE(open.receivedGood, QList<int>{});
}

// Each process call reaches its hook just for an index of the matching kind; a mismatch gives 0
// instead of the probe's 42. For a matching kind that takes qualities, the gate still applies, as
// 80 against 20 shows for raw data.
void TestUserIndices::processingByKind()
{
    QList<QList<float>> data{{1, 2}};
    QList<StandardRhythmSample> rhythms{{}};
    QMap<QString, double> results{{"a", 1}};
    ProbeIndex results3(CustomBCIAlgorithm::DataType_Results, {0});
    QCOMPARE(results3.processResults(results), 42.0);
    QCOMPARE(results3.processData(data, {}), 0.0);
    ProbeIndex spectrum(CustomBCIAlgorithm::DataType_Spectrum);
    // The 7 is planted so that the 0 read afterwards proves a mismatched call overwrites the
    // stored result and does not merely return 0.
    spectrum.setResult(7);
    QCOMPARE(spectrum.processData(data, {}), 0.0);
    QCOMPARE(spectrum.result(), 0.0);
    QCOMPARE(spectrum.processRhythms(rhythms, {}), 0.0);
    ProbeIndex raw(CustomBCIAlgorithm::DataType_Data, {0});
    QCOMPARE(raw.processData(data, {80}), 42.0);
    QCOMPARE(raw.processData(data, {20}), 0.0);
    ProbeIndex rhythmic(CustomBCIAlgorithm::DataType_Rhythms, {0});
    QCOMPARE(rhythmic.processRhythms(rhythms, {80}), 42.0);
    QCOMPARE(rhythmic.processResults(results), 0.0);
}

// Fixes the exact text of a saved index, including key order and spacing, since the comparison is
// made on the whole string.
void TestUserIndices::textLine()
{
    CustomRhythmAlgorithm beta("a_beta1", "#FFF", 13, 20, "Fp1,Fp2,F3,F4", CustomRhythmAlgorithm::Calculate_Average);
    beta.setVisibleToControl(false);
    QCOMPARE(beta.toJsonString(),
             QStringLiteral("{\"name\":\"a_beta1\", \"color\":\"#FFF\", \"hidden\":true, \"type\":\"Rhythm\", "
                            "\"frequencyLow\":13, \"frequencyHigh\":20, \"channels\":\"Fp1,Fp2,F3,F4\", \"mode\":\"Average\"}"));
    // The "hidden" key is written just for indices that are not visible. Reading relies on this,
    // because there the mere presence of the key hides the index.
    beta.setVisibleToControl(true);
    QVERIFY(!beta.toJsonString().contains("hidden"));
    // Every line is a JSON object.
    QVERIFY(QJsonDocument::fromJson(beta.toJsonString().toUtf8()).isObject());

    // Numbers are written with six significant digits, so 1234567 becomes 1.23457e+06 and loses
    // its last digits on a save. Values left at their default, such as nLow, are written too,
    // while autoNorm is left out when it is off.
    CustomMathAlgorithm math("big", "#000", "x*2");
    math.setVal(CMA_MIN_LOW, 1234567);
    math.setVal(CMA_MAX_LOW, 0.5);
    const QString line = math.toJsonString();
    QVERIFY2(line.contains("\"minLow\":1.23457e+06"), qPrintable(line));
    QVERIFY(line.contains("\"maxLow\":0.5"));
    QVERIFY(line.contains("\"nLow\":1000"));
    QVERIFY(!line.contains("autoNorm"));
}

void TestUserIndices::quotedNameRoundTrip()
{
    // The name holds quotes, a backslash, a space and a tab. Once the trailing blanks are trimmed,
    // the backslash is the last character, and unescaped it would swallow the closing quote of the
    // JSON string.
    CustomMathAlgorithm math("say \"hi\"\\ \t", "#123", "1+1");
    const QString line = math.toJsonString();
    QVERIFY(QJsonDocument::fromJson(line.toUtf8()).isObject());
    std::unique_ptr<CustomMathAlgorithm> back(CustomMathAlgorithm::fromJsonString(line, true));
    QVERIFY(back);
    // Texts are trimmed as they are written.
    QCOMPARE(back->name(), QStringLiteral("say \"hi\"\\"));
}

// The share is the sum of the amplitudes inside the band, times 100, over the sum of the whole
// spectrum. Bin i lies at i times the step, and both band edges are included.
void TestUserIndices::rhythmShare()
{
    CustomRhythmAlgorithm index("r", "#F00", 1, 2, "", CustomRhythmAlgorithm::Calculate_Average);
    index.updateChannelInfo({"A"});
    // With a step of 1 the bins lie at 0 to 4 Hz. The band 1..2 holds 1 + 2 = 3 of a total of 10,
    // hence 30. The inverted band 3..1 contains no bin and gives 0.
    QList<QList<float>> spectra{{0, 1, 2, 3, 4}};
    QCOMPARE(index.processSpectrumData(spectra, 1, {}), 30.0);
    CustomRhythmAlgorithm inverted("r", "#F00", 3, 1, "", CustomRhythmAlgorithm::Calculate_Average);
    inverted.updateChannelInfo({"A"});
    QCOMPARE(inverted.processSpectrumData(spectra, 1, {}), 0.0);
    // A spectrum that sums to 0 contributes nothing.
    QList<QList<float>> silent{{0, 0, 0}};
    QCOMPARE(index.processSpectrumData(silent, 1, {}), 0.0);
    // Edges between bins: 0.5 step, band 1..2 Hz covers bins 2, 3, 4.
    QList<QList<float>> fine{{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
    QCOMPARE(index.processSpectrumData(fine, 0.5f, {}), 30.0);
}

// Channel lists mix device names and plain indexes. They are resolved in the order written, names
// without regard to case, and duplicates are dropped.
void TestUserIndices::rhythmChannels()
{
    const QList<QString> device{"Fp1", "Fp2", "O1", "O2"};
    // Blanks around the whole list are trimmed but those inside it stay. Before the device names
    // are known just the number resolves, giving {3}. Afterwards O1 gives 2, the number gives 3,
    // and o2 gives 3 again and is dropped.
    CustomRhythmAlgorithm index("r", "#F00", 1, 2, "  O1, 3 ,o2 ", CustomRhythmAlgorithm::Calculate_Average);
    QCOMPARE(index.channelNames(), QStringLiteral("O1, 3 ,o2"));
    QCOMPARE(index.channelIndexes(), QList<int>{3});
    index.updateChannelInfo(device);
    QCOMPARE(index.channelIndexes(), (QList<int>{2, 3}));

    CustomRhythmAlgorithm twice("r", "#F00", 1, 2, "O1,O1,2", CustomRhythmAlgorithm::Calculate_Average);
    twice.updateChannelInfo(device);
    QCOMPARE(twice.channelIndexes(), QList<int>{2});
    CustomRhythmAlgorithm all("r", "#F00", 1, 2, "", CustomRhythmAlgorithm::Calculate_Average);
    all.updateChannelInfo(device);
    QCOMPARE(all.channelIndexes(), (QList<int>{0, 1, 2, 3}));

    // Index 7 is kept although the device has four channels, so resolving does not check the
    // range. Processing has to skip it: channel 0 alone supplies the share of 30.
    CustomRhythmAlgorithm far("r", "#F00", 1, 2, "7, 0", CustomRhythmAlgorithm::Calculate_Max);
    far.updateChannelInfo(device);
    QCOMPARE(far.channelIndexes(), (QList<int>{7, 0}));
    QList<QList<float>> spectra{{0, 1, 2, 3, 4}, {0, 0, 0, 0, 10}};
    QCOMPARE(far.processSpectrumData(spectra, 1, {}), 30.0);

    QSignalSpy spy(&far, &CustomBCIAlgorithm::propertyChanged);
    // Unlike the constructor, the setter keeps the outer blanks, and it does not resolve the list
    // again. The old indexes {7, 0} remain in force here, so a caller has to follow up with
    // updateChannelInfo.
    far.setChannelNames(" O2 ");
    QCOMPARE(far.channelNames(), QStringLiteral(" O2 "));
    QCOMPARE(far.channelIndexes(), (QList<int>{7, 0}));
    // The low and high edges are set to the values they already have, yet both calls notify. The
    // spelling and capitals of the property names are part of what is checked.
    far.setFreqLow(1);
    far.setFreqHi(2);
    far.setMode(CustomRhythmAlgorithm::Calculate_Min);
    QCOMPARE(spy.count(), 4);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("channelNames"));
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("FrequencyLow"));
    QCOMPARE(spy.at(2).at(0).toString(), QStringLiteral("FrequencyHigh"));
    QCOMPARE(spy.at(3).at(0).toString(), QStringLiteral("Mode"));
}

// Checks how the shares of several channels are combined. The band 0..0 takes the first bin alone
// and each spectrum sums to 100, so the first amplitude is the share itself; the average is (20 +
// 50 + 35) / 3 = 35.
void TestUserIndices::rhythmModes()
{
    // Shares 20, 50 and 35 over three channels (band 1..1 of ten equal... picked per channel).
    QList<QList<float>> spectra{{20, 80}, {50, 50}, {35, 65}};
    for (auto [mode, expected] : {std::pair{CustomRhythmAlgorithm::Calculate_Max, 50.0},
                                  std::pair{CustomRhythmAlgorithm::Calculate_Min, 20.0},
                                  std::pair{CustomRhythmAlgorithm::Calculate_Average, 35.0}}) {
        CustomRhythmAlgorithm index("r", "#F00", 0, 0, "", mode);
        index.updateChannelInfo({"A", "B", "C"});
        QCOMPARE(index.processSpectrumData(spectra, 1, {}), expected);
    }
    // The good list of the gate overrides the channel indexes.
    CustomRhythmAlgorithm index("r", "#F00", 0, 0, "0,1,2", CustomRhythmAlgorithm::Calculate_Average);
    index.updateChannelInfo({"A", "B", "C"});
    // Only channel 2 is good, with a share of 35, which happens to equal the average of all three.
    // The next line is the one that tells the two apart: with channel 0 alone the result is 20,
    // not 35.
    QCOMPARE(index.processSpectrumData(spectra, 1, {10, 10, 90}), 35.0);
    QCOMPARE(index.processSpectrumData(spectra, 1, {90, 10, 10}), 20.0);
}

// However the channels' spectra are summed, each share is what its own bin-by-bin sums give, to the bit and in
// channel order, for any number of channels, lengths, steps and bands, and after the band moved.
void TestUserIndices::rhythmSharesToTheBit()
{
    // The fixed seed makes repeated runs with the same standard library draw the same spectra, so
    // a mismatch can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> amplitude(0.0f, 40.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const QList<qsizetype> headset(8, 513);
    // One input shape: the number of bins per channel, the step between bins, the band and the
    // channel list. The number of channels is the size of lengths.
    struct Case
    {
        const char* tag;
        QList<qsizetype> lengths;
        float step;
        double low, high;
        QString channels;
        // amplitudes of every size, whose sums in double round (those of like sizes are exact in any order)
        bool spread = false;
    };
    // Several rows sit at the edges of the bin walk. A step of 0 puts all bins at 0 Hz, so the
    // band 0..0 takes everything. A NaN step leaves bin 0 in the band and makes later comparisons
    // false. A negative step walks downwards, so -10..-2 covers bins 4 to 20. In "band past the
    // top" the last of 513 bins lies at 125 Hz, well below the upper edge.
    const Case cases[] = {
        {"a_beta1", headset, 0.244140625f, 13, 20, "0,1,2,3"},
        {"all eight", headset, 0.244140625f, 12.5, 15, ""},
        {"nine channels", QList<qsizetype>(9, 257), 0.9765625f, 4, 8, ""},
        {"one channel", {513}, 0.244140625f, 8, 14, ""},
        {"lengths mixed", {513, 257, 513, 513, 257, 513}, 0.5f, 8, 14, ""},
        {"far and repeated", {513, 513, 513}, 0.25f, 8, 13, "2,7,0,1"},
        {"band past the top", headset, 0.244140625f, 100, 500, ""},
        {"no step", {64, 64, 64}, 0.0f, 0, 0, ""},
        {"step not a number", {64, 64}, nan, 0, 1, ""},
        {"backwards", {64, 64, 64, 64, 64}, -0.5f, -10, -2, ""},
        {"band upside down", {64, 64}, 0.5f, 14, 8, ""},
        {"empty spectra", {0, 0}, 0.5f, 0, 8, ""},
        {"amplitudes of every size", headset, 0.244140625f, 4, 30, "", true},
        {"every size, mixed lengths", {513, 257, 513, 513, 513, 257}, 0.5f, 2, 60, "", true},
    };
    // Scaling by powers of two from -60 to 60 spreads the amplitudes further than the 53 bits of a
    // double can hold, so adding them in another order would show in the result.
    std::uniform_int_distribution<int> exponent(-60, 60);
    const QList<QString> names{"A", "B", "C", "D", "E", "F", "G", "H", "I"};
    for (const Case& c : cases) {
        QList<QList<float>> spectra;
        for (qsizetype n : c.lengths) {
            QList<float> s(n);
            for (float& v : s)
                v = c.spread ? std::ldexp(amplitude(random), exponent(random)) : amplitude(random);
            spectra << s;
        }
        for (auto mode : {CustomRhythmAlgorithm::Calculate_Average, CustomRhythmAlgorithm::Calculate_Min,
                          CustomRhythmAlgorithm::Calculate_Max}) {
            CustomRhythmAlgorithm index("r", "#F00", c.low, c.high, c.channels, mode);
            index.updateChannelInfo(names.mid(0, spectra.size()));
            // The second band moves both edges on the same index after it has already processed
            // data. Anything it kept for the first band must not leak into the second.
            for (const auto& [low, high] : {std::pair{c.low, c.high}, std::pair{c.low + 1, c.high + 2}}) {
                index.setFreqLow(low);
                index.setFreqHi(high);
                QList<double> shares;
                // The reference takes its channels from the index itself, so name resolution is
                // not under test here. Their order matters, because the average adds the shares in
                // that order and rounding depends on it.
                for (int ch : index.channelIndexes()) {
                    if (ch < 0 || ch >= spectra.size())
                        continue;
                    // The frequency is built up by repeated addition in double, not as bin times
                    // step. For a step that does not add up exactly, the two could put a bin at
                    // the band edge on different sides.
                    double total = 0, band = 0, f = 0;
                    for (float v : std::as_const(spectra[ch])) {
                        total += v;
                        if (f >= low && f <= high)
                            band += v;
                        f += double(c.step);
                    }
                    // A channel with a total of 0 is left out altogether rather than counted as a
                    // share of 0, which would pull down the average and the minimum. Multiplying
                    // by 100 before dividing is also part of the bit-exact result.
                    if (total > 0)
                        shares << band * 100.0 / total;
                }
                double expected = 0;
                if (!shares.isEmpty()) {
                    double smallest = 0, largest = 0;
                    minmax(shares, smallest, largest);
                    expected = mode == CustomRhythmAlgorithm::Calculate_Max   ? largest
                               : mode == CustomRhythmAlgorithm::Calculate_Min ? smallest
                                                                              : average(shares);
                }
                // The same input is processed twice, so state kept from the first call may speed
                // up the second but not change it.
                for (int again = 0; again < 2; ++again) {
                    const double result = index.processSpectrumData(spectra, c.step, {});
                    // Comparing the bit patterns is stricter than QCOMPARE, which allows doubles a
                    // small relative difference. The 17 digits in the message are enough to tell
                    // any two doubles apart.
                    QVERIFY2(std::bit_cast<quint64>(result) == std::bit_cast<quint64>(expected),
                             qPrintable(QStringLiteral("%1, mode %2: %3, not %4")
                                            .arg(c.tag)
                                            .arg(int(mode))
                                            .arg(result, 0, 'g', 17)
                                            .arg(expected, 0, 'g', 17)));
                }
            }
        }
    }
}

// Covers what strict and lenient reading accept. Strict reading wants a name, a colour and a low
// edge below the high edge; lenient reading lets those go. Both still refuse text that is not JSON
// or that carries no type.
void TestUserIndices::rhythmReading()
{
    const QString base = QStringLiteral("{\"name\":\"%1\", \"color\":\"%2\", \"type\":\"%3\", \"frequencyLow\":%4, "
                                        "\"frequencyHigh\":%5, \"channels\":\"O1\", \"mode\":\"%6\"}");
    // The first arg call fills %1 to %3 together, and each later one fills the lowest placeholder
    // left, so lo, hi and mode must follow in that order. The returned pointer is owned by the
    // caller and is null when the text is refused.
    auto read = [&](QString name, QString colour, QString type, double lo, double hi, QString mode, bool strict) {
        return std::unique_ptr<CustomRhythmAlgorithm>(CustomRhythmAlgorithm::fromJsonString(
            base.arg(name, colour, type).arg(lo).arg(hi).arg(mode), strict));
    };
    QVERIFY(read("a", "#F00", "Rhythm", 8, 12, "Max", true));
    QVERIFY(read("a", "#F00", "rhythm", 8, 12, "Max", true));
    QVERIFY(!read("a", "#F00", "Math", 8, 12, "Max", true));
    QVERIFY(!read("", "#F00", "Rhythm", 8, 12, "Max", true));
    QVERIFY(!read("a", "", "Rhythm", 8, 12, "Max", true));
    QVERIFY(!read("a", "#F00", "Rhythm", 12, 12, "Max", true));
    QVERIFY(read("", "", "Rhythm", 12, 8, "Max", false));
    QVERIFY(!CustomRhythmAlgorithm::fromJsonString("not json", false));
    QVERIFY(!CustomRhythmAlgorithm::fromJsonString("{}", false));
    QVERIFY(!CustomRhythmAlgorithm::fromJsonString("{\"name\":\"a\"}", false));

    // The mode is matched without regard to case and accepts long and short words, such as
    // "maximum" and "avg".
    QCOMPARE(read("a", "#F00", "Rhythm", 8, 12, "maximum", true)->mode(), CustomRhythmAlgorithm::Calculate_Max);
    QCOMPARE(read("a", "#F00", "Rhythm", 8, 12, "MIN", true)->mode(), CustomRhythmAlgorithm::Calculate_Min);
    QCOMPARE(read("a", "#F00", "Rhythm", 8, 12, "avg", true)->mode(), CustomRhythmAlgorithm::Calculate_Average);
    QCOMPARE(read("a", "#F00", "Rhythm", 8, 12, "", true)->mode(), CustomRhythmAlgorithm::Calculate_Average);

    // Frequencies pass through float on reading, so 12.3 comes back as about 12.30000019. Writing
    // six significant digits hides that again, and the saved text stays 12.3.
    auto precise = read("a", "#F00", "Rhythm", 12.3, 20, "Max", true);
    QCOMPARE(precise->freqLow(), double(12.3f));
    QVERIFY(precise->toJsonString().contains("\"frequencyLow\":12.3,"));

    // The value of "hidden" is false, yet the index is hidden: the key counts by being there. The
    // line also lacks channels and mode, which strict reading accepts.
    std::unique_ptr<CustomRhythmAlgorithm> hidden(CustomRhythmAlgorithm::fromJsonString(
        "{\"name\":\"a\", \"color\":\"#F00\", \"hidden\":false, \"type\":\"Rhythm\", \"frequencyLow\":1, \"frequencyHigh\":2}", true));
    QVERIFY(hidden && !hidden->visibleToControl());
    QCOMPARE(hidden->dataType(), int(CustomBCIAlgorithm::DataType_Spectrum));
}

// Writes an index, reads it back strictly and compares it field by field. The final comparison of
// the two texts also catches keys that are written but not compared above.
void TestUserIndices::rhythmRoundTrip()
{
    CustomRhythmAlgorithm index("alpha O", "#7C2", 7.5, 13, "O1, O2", CustomRhythmAlgorithm::Calculate_Min);
    index.setVisibleToControl(false);
    std::unique_ptr<CustomRhythmAlgorithm> back(CustomRhythmAlgorithm::fromJsonString(index.toJsonString(), true));
    QVERIFY(back);
    QCOMPARE(back->name(), index.name());
    QCOMPARE(back->color(), index.color());
    QCOMPARE(back->freqLow(), index.freqLow());
    QCOMPARE(back->freqHi(), index.freqHi());
    QCOMPARE(back->channelNames(), index.channelNames());
    QCOMPARE(back->mode(), index.mode());
    QCOMPARE(back->visibleToControl(), false);
    QCOMPARE(back->toJsonString(), index.toJsonString());
}

// Traces typical formulas by hand. 100*30/20 = 150 is cut to 100 by Math.min, a division by zero
// gives Infinity and so also 100, and 0/0 gives NaN, which is reported as 0.
void TestUserIndices::formulaBuiltIns()
{
    const QString attention = "Math.min(100, 100*a_beta1/a_theta_f)";
    QCOMPARE(evaluate(attention, {{"a_beta1", 30}, {"a_theta_f", 20}}), 100.0);
    QCOMPARE(evaluate(attention, {{"a_beta1", 30}, {"a_theta_f", 0}}), 100.0);
    QCOMPARE(evaluate(attention, {{"a_beta1", 0}, {"a_theta_f", 0}}), 0.0);
    QCOMPARE(evaluate(attention, {{"a_beta1", 10}, {"a_theta_f", 20}}), 50.0);
    // The name smr is also the start of smr1. Were it replaced inside the longer name, the formula
    // would no longer give 10 * 7.25 = 72.5.
    QCOMPARE(evaluate("10*smr1", {{"smr", 40}, {"smr1", 7.25}}), 72.5);

    CustomMathAlgorithm smr("smr", "#d2810d", "10*smr1");
    // Once a valid range is set, the result is clamped to it: 10 * 12 = 120 becomes 100.
    smr.setMinMax(0, 100);
    QMap<QString, double> results{{"smr1", 12}};
    QCOMPARE(smr.processResults(results), 100.0);
    QCOMPARE(smr.dataType(), int(CustomBCIAlgorithm::DataType_Results));
}

// A formula that fails gives 0 and leaves its reason in lastError. One index is reused throughout,
// so each step also shows that setFunc replaces the formula and that a success clears the earlier
// error.
void TestUserIndices::formulaErrors()
{
    CustomMathAlgorithm* index = nullptr;
    QCOMPARE(evaluate("", {}), 0.0);
    QCOMPARE(evaluate("1 +* 2", {}, &index), 0.0);
    QVERIFY(index->lastError().contains("SyntaxError"));
    QMap<QString, double> none;
    index->setFunc("2+3");
    QCOMPARE(index->processResults(none), 5.0);
    QVERIFY(index->lastError().isEmpty());
    index->setFunc("nothere * 2");
    QCOMPARE(index->processResults(none), 0.0);
    QVERIFY(index->lastError().contains("ReferenceError"));
    // Text that does not convert to a number counts as an error as well, whereas true converts to
    // 1.
    index->setFunc("'text'");
    QCOMPARE(index->processResults(none), 0.0);
    QVERIFY(!index->lastError().isEmpty());
    index->setFunc("true");
    QCOMPARE(index->processResults(none), 1.0);
    delete index;
}

// Checks which parts of a formula count as names of results. Whole identifiers are replaced by
// their values; parts of longer names, members after a dot, quoted text and digits with an
// exponent are not.
void TestUserIndices::formulaNames()
{
    // Letter case is ignored.
    QCOMPARE(evaluate("alpha + ALPHA", {{"Alpha", 2}}), 4.0);
    // Whole names only: "at" no longer breaks Math, nor does "alpha" change "alphaX".
    QCOMPARE(evaluate("Math.min(1, 2)", {{"at", 5}}), 1.0);
    // alphaX has no value of its own, so the formula fails with an unknown name and gives 0, even
    // though alpha is known.
    QCOMPARE(evaluate("alphaX", {{"alpha", 2}}), 0.0);
    QCOMPARE(evaluate("a_beta1 - a_beta", {{"a_beta", 1}, {"a_beta1", 10}}), 9.0);
    // A negative value after a minus is a subtraction.
    QCOMPARE(evaluate("x-y", {{"x", 5}, {"y", -3}}), 8.0);
    // Values stand in parentheses, so this reads 5*-(-3) = 15. Without them a negative value after
    // a minus would form the operator -- and fail to parse.
    QCOMPARE(evaluate("x*-y", {{"x", 5}, {"y", -3}}), 15.0);
    // Properties after a dot and text in quotes are left alone.
    QCOMPARE(evaluate("Math.min(min, 3)", {{"min", 1}}), 1.0);
    // The quoted x keeps its length of 1, and just the bare x becomes 5, giving 6. In the next
    // line the e3 inside 1e3 is part of a number, so the sum is 1 + 1000.
    QCOMPARE(evaluate("'x'.length + x", {{"x", 5}}), 6.0);
    QCOMPARE(evaluate("x + 1e3", {{"e3", 7}, {"x", 1}}), 1001.0);

    CustomMathAlgorithm* index = nullptr;
    evaluate("q*2", {{"q", std::numeric_limits<double>::infinity()}}, &index);
    // Infinity has to be spelled as JavaScript spells it, or the engine would take it for an
    // unknown name.
    QCOMPARE(index->lastProgram(), QStringLiteral("(Infinity)*2"));
    delete index;
}

// limitTo100 caps the top alone: 250 becomes 100, while -5 passes unchanged. Without the option
// both values come through as they are.
void TestUserIndices::formulaLimits()
{
    QCOMPARE(evaluate("v", {{"v", 250}}), 250.0);
    QCOMPARE(evaluate("v", {{"v", -5}}), -5.0);
    CustomMathAlgorithm limited("f", "#FFF", "v");
    QSignalSpy spy(&limited, &CustomBCIAlgorithm::propertyChanged);
    limited.setLimitTo100(true);
    QCOMPARE(spy.takeFirst().at(0).toString(), QStringLiteral("limitTo100"));
    QMap<QString, double> high{{"v", 250}}, low{{"v", -5}};
    QCOMPARE(limited.processResults(high), 100.0);
    QCOMPARE(limited.processResults(low), -5.0);
}

void TestUserIndices::formulaNormaliser()
{
    CustomMathAlgorithm index("n", "#FFF", "50");
    QSignalSpy spy(&index, &CustomBCIAlgorithm::propertyChanged);
    // Switching the option on just records the wish. manageNorm is what creates the normaliser,
    // and below it is also what removes it.
    index.setAutoNorm(true);
    QCOMPARE(spy.takeFirst().at(0).toString(), QStringLiteral("autoNorm"));
    QVERIFY(!index.hasNormalizer());
    index.manageNorm();
    QVERIFY(index.hasNormalizer());
    QMap<QString, double> none;
    // The first steps are mapped from the seeded levels 25 and 75 (low cannot learn: its
    // window of 1000 is longer than the history of 100).
    QCOMPARE(index.processResults(none), 50.0);
    QCOMPARE(index.getNormalizer()->getTop(), 75.f);
    for (int i = 1; i < 5; ++i) {
        QCOMPARE(index.processResults(none), 50.0);
        QCOMPARE(index.getNormalizer()->getLow(), 25.f);
    }
    QCOMPARE(index.getNormalizer()->getHistorySize(), 100);
    // A step that gives no number does not feed the normaliser.
    index.setFunc("0/0");
    QCOMPARE(index.processResults(none), 0.0);
    QCOMPARE(index.getNormalizer()->getHistoryOfValues().size(), 5);
    index.setAutoNorm(false);
    index.manageNorm();
    QVERIFY(!index.hasNormalizer());
}

// Optional keys of the wrong JSON type are ignored and the default stays. Flags need a real true,
// so 1 does not switch them on, and reading autoNorm as true creates the normaliser without a call
// to manageNorm.
void TestUserIndices::formulaReading()
{
    auto read = [](const QString& extra, bool strict = true) {
        return std::unique_ptr<CustomMathAlgorithm>(CustomMathAlgorithm::fromJsonString(
            "{\"name\":\"m\", \"color\":\"#FFF\", \"type\":\"Math\", \"func\":\"1+1\"" + extra + "}", strict));
    };
    QVERIFY(!read(", \"autoNorm\":false")->hasNormalizer());
    QVERIFY(!read(", \"autoNorm\":false")->isAutoNorm());
    QVERIFY(read(", \"autoNorm\":true")->hasNormalizer());
    QVERIFY(!read("")->isAutoNorm());
    QVERIFY(!read(", \"autoNorm\":1")->isAutoNorm());
    QVERIFY(!read(", \"limitTo100\":1")->limitTo100());
    QVERIFY(read(", \"limitTo100\":true")->limitTo100());
    // nLow takes whole numbers of a sensible size: 1500.5 and 5e12 both leave the default of 1000.
    // The null and the quoted "7" below are refused in the same way.
    QCOMPARE(read(", \"nLow\":1500.5")->val(CMA_N_LOW), 1000.0);
    QCOMPARE(read(", \"nLow\":5e12")->val(CMA_N_LOW), 1000.0);
    QCOMPARE(read(", \"smoothing\":20")->val(CMA_SMOOTHING), 20.0);
    QCOMPARE(read(", \"minTop\":null")->val(CMA_MIN_TOP), 50.0);
    QCOMPARE(read(", \"maxTop\":\"7\"")->val(CMA_MAX_TOP), 100.0);
    QVERIFY(!read(", \"hidden\":0")->visibleToControl());
    // Strict reading needs a formula, while lenient reading is content with the type alone, in any
    // letter case. A line of another type is refused even then.
    QVERIFY(!CustomMathAlgorithm::fromJsonString("{\"name\":\"m\", \"color\":\"#FFF\", \"type\":\"Math\"}", true));
    QVERIFY(std::unique_ptr<CustomMathAlgorithm>(CustomMathAlgorithm::fromJsonString("{\"type\":\"math\"}", false)));
    QVERIFY(!CustomMathAlgorithm::fromJsonString("{\"type\":\"Rhythm\", \"func\":\"1\"}", false));
    QVERIFY(!CustomMathAlgorithm::fromJsonString("[1]", false));

    CustomMathAlgorithm index("idx", "#ABC", "Math.max(a, b)");
    index.setAutoNorm(true);
    index.setLimitTo100(true);
    index.setVal(CMA_MIN_LOW, 3.5);
    // Unlike reading, setVal does not reject a fraction for this key but cuts it off, so 42.9 is
    // stored as 42. That is what gets written and read back.
    index.setVal(CMA_N_TOP, 42.9);
    index.setVisibleToControl(false);
    std::unique_ptr<CustomMathAlgorithm> back(CustomMathAlgorithm::fromJsonString(index.toJsonString(), true));
    QVERIFY(back);
    QCOMPARE(back->getFunc(), index.getFunc());
    QVERIFY(back->isAutoNorm() && back->limitTo100() && back->hasNormalizer());
    for (const QString& key : CustomMathAlgorithm::valueKeys())
        QCOMPARE(back->val(key), index.val(key));
    QCOMPARE(back->val(CMA_N_TOP), 42.0);
    QVERIFY(!back->visibleToControl());
}

// A key with a prefix such as min, max, def or prec asks about a value instead of for it:
// "minmaxTop" is the min entry of maxTop. "maxLow" begins with such a prefix but is a key itself
// and must give its own value, 50.
void TestUserIndices::formulaValues()
{
    CustomMathAlgorithm index;
    QCOMPARE(CustomMathAlgorithm::valueKeys(),
             (QList<QString>{"minLow", "maxLow", "nLow", "minTop", "maxTop", "nTop", "smoothing"}));
    QCOMPARE(index.val("maxsmoothing"), 1000.0);
    QCOMPARE(index.val("defnLow"), 1000.0);
    QCOMPARE(index.val("minmaxTop"), 2.0);
    QCOMPARE(index.val("precminLow"), 2.0);
    QCOMPARE(index.val("foo"), 0.0);
    QCOMPARE(index.val("maxLow"), 50.0);
    QSignalSpy spy(&index, &CustomBCIAlgorithm::propertyChanged);
    // An unknown key reads as 0, yet setting it still notifies under the name given.
    index.setVal("foo", 3);
    QCOMPARE(spy.takeFirst().at(0).toString(), QStringLiteral("foo"));
    // The fraction is cut towards zero, giving -7 and not -8, and the negative value is stored as
    // it is.
    index.setVal(CMA_SMOOTHING, -7.8);
    QCOMPARE(index.val(CMA_SMOOTHING), -7.0);
}

// An endless formula is interrupted and reported; the index keeps working afterwards.
void TestUserIndices::formulaTimeout()
{
    // The ten seconds below are a generous ceiling for slow machines, not the time limit of the
    // index. The following 6*7 proves that the interruption does not linger and block later
    // formulas.
    CustomMathAlgorithm index("loop", "#FFF", "while (true) {}");
    QMap<QString, double> none;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(index.processResults(none), 0.0);
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY2(index.lastError().contains("did not finish"), qPrintable(index.lastError()));
    index.setFunc("6*7");
    QCOMPARE(index.processResults(none), 42.0);
    QVERIFY(index.lastError().isEmpty());
}

// A formula evaluated step after step with changing values gives, at every step, what its text with that
// step's values written in gives in an engine of its own that evaluated the texts of the steps before: the same
// number to the bit, the same error. Plain expressions are compiled once, the rest is evaluated as text.
void TestUserIndices::formulaStepsAsText_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("compiled");
    QTest::newRow("attention") << "Math.min(100, 100*a_beta1/a_theta_f)" << true;
    QTest::newRow("smr") << "10*smr1" << true;
    QTest::newRow("negative after minus") << "a-b" << true;
    QTest::newRow("case") << "A * B + a" << true;
    // The parentheses around values matter here: (-3) ** 2 is valid, whereas -3 ** 2 is a syntax
    // error in JavaScript. The shifts also bring in conversion to 32-bit integers.
    QTest::newRow("operators") << "a ** 2 + b % 3 - (a << 2) + (b >>> 1) / -a" << true;
    QTest::newRow("conditional") << "a > b ? a : b ? 1 : 2" << true;
    QTest::newRow("members") << "a.toFixed(2) * 1 + Math.max(a, b) / (b || 1)" << true;
    QTest::newRow("array") << "[a, b][1] - a" << true;
    QTest::newRow("typeof") << "typeof b == 'number' && a !== b ? a : -1" << true;
    QTest::newRow("nullish") << "a ?? b" << true;
    QTest::newRow("not a number") << "'x' + a" << true;
    QTest::newRow("unknown name") << "nothere * a" << true;
    QTest::newRow("member call") << "Math.abs(b).toString().length + a" << true;
    QTest::newRow("call of a value") << "a()" << false;
    QTest::newRow("call of a bracket") << "(a)(b)" << false;
    QTest::newRow("syntax error") << "a +* b" << false;
    // The variable n lives on in the engine's global scope and grows by one at each step, so this
    // row works only if the index keeps one engine across steps, as the reference does.
    QTest::newRow("global kept") << "var n = (n || 0) + 1; n + a" << false;
    QTest::newRow("assignment") << "x = a" << false;
    QTest::newRow("statement") << "if (a > 1) 5; else 6" << false;
    QTest::newRow("line break") << "a\n(b)" << false;
    QTest::newRow("comment") << "a /* b */ + b" << false;
    // Replacement in the text reaches inside the slashes too, where a value becomes part of the
    // pattern. A bound name could not reproduce that.
    QTest::newRow("regular expression") << "/a/.test('x') + b" << false;
    QTest::newRow("arrow") << "[a, b].map(v => v * 2)[1]" << false;
    QTest::newRow("this") << "this.a_beta1 === undefined ? a : 0" << false;
    QTest::newRow("stack") << "Error().stack.length > 0 ? a : b" << false;
    QTest::newRow("unclosed") << "Math.min(a, b" << false;
}

void TestUserIndices::formulaStepsAsText()
{
    QFETCH(QString, formula);
    QFETCH(bool, compiled);
    const double inf = std::numeric_limits<double>::infinity();
    // Chosen for awkward cases: both zeros, the smallest denormal, huge and non-finite values, and
    // numbers that change when written with six digits.
    const QList<double> values{3, -3, 0, -0.0, 0.1 + 0.2, 1.0 / 3, -1234567.89, 1e-7, 5e-324, 1e300, 42,
                               std::nan(""), inf, -inf, 7.25, 2, 12345.65, -0.000123456789, 1234565, -2.5e-7};
    CustomMathAlgorithm index("f", "#FFF", formula);
    // One reference engine serves all steps of a row, so globals left by earlier texts are there
    // for later ones, just as in the index.
    QJSEngine reference;
    for (int step = 0; step < 60; ++step) {
        // Different strides through the 20 values keep the names from moving in step. Step 0, for
        // example, gives a_beta1 = 3, a_theta_f = -0, smr1 = -3 and a = 0.
        QMap<QString, double> results{{"a_beta1", values[step % values.size()]},
                                      {"a_theta_f", values[(step * 7 + 3) % values.size()]},
                                      {"smr1", values[(step * 5 + 1) % values.size()]},
                                      {"a", values[(step * 3 + 2) % values.size()]}};
        // now and then a name has no result: the formula meets it unbound
        if (step % 9 != 4)
            results.insert("B", values[(step * 11 + 5) % values.size()]);
        QString text = formula;
        for (auto it = results.cbegin(); it != results.cend(); ++it) {
            const double v = it.value();
            // Values enter the text with six significant digits, so 1/3 counts as 0.333333. A
            // compiled formula must therefore be given the rounded value, not the full double, to
            // match to the bit.
            const QString number = std::isnan(v) ? QStringLiteral("NaN")
                                   : std::isinf(v) ? (v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"))
                                                   : QString::number(v, 'g', 6);
            // The look-around keeps the match to whole names that do not follow a dot, and the
            // option ignores case, so the result "B" also serves a formula that says b.
            text.replace(QRegularExpression("(?<![\\w$.])" + it.key() + "(?![\\w$])",
                                            QRegularExpression::CaseInsensitiveOption),
                         "(" + number + ")");
        }
        const QJSValue expected = reference.evaluate(text, QString(), 1);
        const double result = index.processResults(results);
        const QString where = QStringLiteral("step %1: %2").arg(step).arg(text);
        // The text with the values filled in must be available whichever way the step was run.
        QCOMPARE(index.lastProgram(), text);
        // Thrown errors must agree word for word. The step ends here, so the route is compared
        // only for steps that return a value.
        if (expected.isError()) {
            QCOMPARE(result, 0.0);
            QCOMPARE(index.lastError(), expected.toString());
            continue;
        }
        const double v = expected.toNumber();
        const double want = std::isfinite(v) ? v : 0.0;
        QVERIFY2(std::bit_cast<quint64>(result) == std::bit_cast<quint64>(want),
                 qPrintable(where + QStringLiteral(" gives %1, not %2").arg(result).arg(want)));
        // A result that is not finite is turned into 0 and must also leave an error; a finite one
        // must leave none.
        QVERIFY2(index.lastError().isEmpty() == std::isfinite(v), qPrintable(where));
        // a step without B may leave a compiled formula to its text (its name is unknown then)
        if (results.contains("B"))
            QCOMPARE(index.lastRanCompiled(), compiled);
    }
}

// A formula that runs compiled and never ends is interrupted as its text would be; the next step runs.
void TestUserIndices::formulaTimeoutCompiled()
{
    // The loop hides in a string: the constructor of an array's constructor is Function, which
    // builds a function from text. The formula itself is a plain expression with a call through a
    // member, so it is compiled and the endless loop runs inside the compiled code.
    CustomMathAlgorithm index("loop", "#FFF", "a + [].constructor.constructor('while (true) {}').call()");
    QMap<QString, double> results{{"a", 1}};
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(index.processResults(results), 0.0);
    QVERIFY(index.lastRanCompiled());
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY2(index.lastError().contains("did not finish"), qPrintable(index.lastError()));
    // The new formula must run compiled as well, so the interruption may not push the index back
    // to evaluating text: 21 * 2 = 42.
    index.setFunc("a * 2");
    results["a"] = 21;
    QCOMPARE(index.processResults(results), 42.0);
    QVERIFY(index.lastRanCompiled());
    QVERIFY(index.lastError().isEmpty());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output has to be
// included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestUserIndices)
#include "tst_userindices.moc"
