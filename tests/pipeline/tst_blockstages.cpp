#include "pipeline/blockstages.h"
#include "pipeline/metaindex.h"

#include "dsp/spectrumanalyzer.h"

#include <QTest>

#include <cmath>
#include <numbers>

// The stages both acquisition sides share, each side bringing its own quality curve.
class TestBlockStages : public QObject
{
    Q_OBJECT

private slots:
    // One rhythm sample rated by either curve: the quality decides whether the indices hear of the channel, and
    // concentration takes beta minus theta.
    void rateChannel_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<float>("amplitude");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("fed");
        QTest::newRow("live 8") << true << 8.0f << 80 << false;
        QTest::newRow("live 8.1") << true << 8.1f << 81 << true;
        QTest::newRow("facade 8.1") << false << 8.1f << 81 << true;
        QTest::newRow("live 29") << true << 29.0f << 100 << true;
        QTest::newRow("facade 29") << false << 29.0f << 50 << false;
        QTest::newRow("live 40") << true << 40.0f << 50 << false;
    }

    void rateChannel()
    {
        QFETCH(bool, live);
        QFETCH(float, amplitude);
        QFETCH(int, quality);
        QFETCH(bool, fed);
        MetaIndex meditation;
        MetaIndex concentration;
        meditation.channels = {0};
        concentration.channels = {0, 1};
        const BlockStages::MetaFeed feed{&meditation, &concentration, {}, {}};
        StandardRhythmSample r;
        r.alpha = 40;
        r.beta = 30;
        r.theta = 12;
        r.amplitude = amplitude;
        SpectrumAnalyzer unused;
        QList<int> qualities{-1, -1};
        const auto curve = live ? BlockStages::liveSignalQuality : BlockStages::facadeSignalQuality;

        QCOMPARE(BlockStages::rateChannel(0, r, unused, curve, feed, qualities), quality);
        QCOMPARE(qualities, (QList<int>{quality, -1}));
        QCOMPARE(meditation.partialValuesCount(), fed ? 1 : 0);
        QCOMPARE(concentration.partialValuesCount(), fed ? 1 : 0);
        if (fed) {
            meditation.addValueFromPartial(1);
            concentration.addValueFromPartial(1);
            QCOMPARE(meditation.last.input, 40.0f);
            QCOMPARE(concentration.last.input, 18.0f);
        }

        // a channel past the quality list is rated all the same; channel 1 is not one of meditation's
        QCOMPARE(BlockStages::rateChannel(2, r, unused, curve, feed, qualities), quality);
        QCOMPARE(qualities.size(), 2);
        BlockStages::rateChannel(1, r, unused, curve, feed, qualities);
        QCOMPARE(meditation.partialValuesCount(), 0);
        QCOMPARE(concentration.partialValuesCount(), fed ? 1 : 0);
    }

    // A band that is on stands in for alpha or beta, each index its own: a pure 10 Hz wave has next to nothing
    // between 20 and 30 Hz and most of itself between 8 and 14.
    void bandTakesTheStandardRhythmsPlace()
    {
        const float rate = 250;
        std::unique_ptr<SpectrumAnalyzer> analyzer(BlockStages::newAnalyzer("O1", true, rate, 10, 1, 0.2f));
        QList<float> wave;
        for (int k = 0; k < int(rate); ++k)
            wave << 20.0f * float(std::sin(2 * std::numbers::pi * 10 * k / rate));
        QVERIFY(!analyzer->addDataSample(wave).isEmpty());
        StandardRhythmSample r = StandardRhythmSample::fromShares(analyzer->getLastRhythms(), 0);
        QVERIFY2(r.alpha > 50, qPrintable(QString::number(r.alpha)));
        r.amplitude = 20;

        MetaIndex meditation;
        MetaIndex concentration;
        meditation.channels = {0};
        concentration.channels = {0};
        const BlockStages::MetaFeed feed{&meditation, &concentration, {true, 20, 30}, {true, 8, 14}};
        QList<int> qualities{0};
        BlockStages::rateChannel(0, r, *analyzer, BlockStages::facadeSignalQuality, feed, qualities);
        meditation.addValueFromPartial(1);
        concentration.addValueFromPartial(1);
        QVERIFY2(meditation.last.input < 1, qPrintable(QString::number(meditation.last.input)));
        QVERIFY2(concentration.last.input > 50, qPrintable(QString::number(concentration.last.input)));
    }
};

QTEST_GUILESS_MAIN(TestBlockStages)
#include "tst_blockstages.moc"
