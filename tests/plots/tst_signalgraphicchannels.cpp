/*
 * Checks the data side of SignalGraphic: scales, channel objects, buffers, the repaint trigger,
 * montages and loading of whole windows. Samples go in through appendData() or setData(), are kept
 * per raw channel and per montage channel, and a paint empties them in live use. Speed and
 * frequency fix the visible samples, from which the buffer limit follows, so tests about sizes set
 * both before adding data. Figures in pixels hold for a screen of 96 dpi. Where a result cannot be
 * read from the plot, the tests compare rendered images or single pixels.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/updatetimer.h"
#include "plots/signalgraphic.h"
#include "plottestutil.h"

using namespace plottest;

class TestSignalGraphicChannels : public QObject
{
    Q_OBJECT
private slots:
    void scaleAtNinetySixDpi();
    void speedAloneKeepsVisibleSamples();
    void unusableScalesAreIgnored();
    void standardColours_data();
    void standardColours();
    void channelModel();
    void buffersKeepTwiceTheVisibleSamples();
    void repaintWaitsForTheMinimumBatch();
    void blocksWithOtherListCounts();
    void montageSamples_data();
    void montageSamples();
    void montageNamesAndLifetime();
    void montageWiderThanTheChannelsIsDrawn();
    void setDataClearsOnNewStartSecond();
};

void TestSignalGraphicChannels::scaleAtNinetySixDpi()
{
    Screen96 screen;
    SignalGraphic g;
    place(g, 1000, 400);
    QSignalSpy seconds(&g, &SignalGraphic::visibleSecondsChanged);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setMmPerUv(4);
    g.resize(1000, 401);
    // The three setters and the resize together give exactly one signal.
    QCOMPARE(seconds.count(), 1);

    // 96 dots per inch divided by 25.4 mm per inch.
    QVERIFY(qAbs(g.pixelsPerMillimetre() - 3.7795275591) < 1e-9);
    // 3.7795 px per mm × 30 mm per second ÷ 250 samples per second.
    QVERIFY(qAbs(g.pixelsPerSample() - 0.4535433071) < 1e-9);
    // The smallest number of samples that covers two pixels: 2 ÷ 0.4535 = 4.41, rounded up.
    QCOMPARE(g.minimumBatch(), 5);
    // 1000 px ÷ 0.4535 = 2204.86, rounded down, so only whole samples count as visible.
    QCOMPARE(g.visibleSamples(), 2204);
    // Taken from the width, 1000 ÷ (3.7795 × 30), and not from the rounded sample count, which
    // would give 2204 ÷ 250 = 8.816.
    QVERIFY(qAbs(g.visibleSeconds() - 8.8194444444) < 1e-9);
    QVERIFY(qAbs(seconds.last().at(0).toDouble() - 8.8194444444) < 1e-9);
    // 4 µV per mm: 37.795 px per cm over 40 µV.
    QVERIFY(qAbs(g.pixelsPerMicrovolt() - 0.9448818898) < 1e-9);
}

void TestSignalGraphicChannels::speedAloneKeepsVisibleSamples()
{
    Screen96 screen;
    SignalGraphic g;
    place(g, 1000, 400);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    QCOMPARE(g.visibleSamples(), 2204);
    // A new speed changes the pixels per sample and the minimum batch at once, but the visible
    // samples wait for the next setFrequency().
    g.setSecondsInMM(60);
    QCOMPARE(g.visibleSamples(), 2204);
    QCOMPARE(g.minimumBatch(), 3); // ⌈2 ÷ 0.907⌉
    // The same frequency again is enough to bring them up to date: 1000 ÷ 0.907 = 1102.4. Callers
    // that change the speed therefore have to set the frequency after it.
    g.setFrequency(250);
    QCOMPARE(g.visibleSamples(), 1102);
    g.setFrequency(5000);
    QCOMPARE(g.minimumBatch(), 45); // ⌈2 ÷ 0.04535⌉
}

void TestSignalGraphicChannels::unusableScalesAreIgnored()
{
    Screen96 screen;
    SignalGraphic g;
    place(g, 1000, 400);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setMmPerUv(4);
    const double p = g.pixelsPerSample();
    const double u = g.pixelsPerMicrovolt();
    // Zero, negative, NaN and infinite values would lead to divisions by zero or scales that
    // cannot be drawn, so each setter has to keep its last usable value.
    for (double bad : {0.0, -250.0, qQNaN(), qInf()}) {
        g.setFrequency(bad);
        g.setSecondsInMM(bad);
        g.setMmPerUv(bad);
    }
    QCOMPARE(g.pixelsPerSample(), p);
    QCOMPARE(g.pixelsPerMicrovolt(), u);
    QCOMPARE(g.visibleSamples(), 2204);
}

void TestSignalGraphicChannels::standardColours_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("colours");
    // X and Y have colours of their own and use up no place in the common list, so A takes its
    // first colour and B its second despite the Y between them.
    QTest::newRow("motion and others interleaved")
        << QStringList{"X", "A", "Y", "B"} << QStringList{"#bd1414", "#115599", "#20bd14", "#119999"};
    // Only the exact capital names have fixed colours; "ecg" and "x" are ordinary channels and
    // take the first two common ones.
    QTest::newRow("names are case-sensitive")
        << QStringList{"ecg", "x", "ECG", "Z"} << QStringList{"#115599", "#119999", "#cc4444", "#0019d6"};
    // The common list has six colours, so the seventh channel starts again with the first.
    QTest::newRow("others wrap after six")
        << QStringList{"a", "b", "c", "d", "e", "f", "g"}
        << QStringList{"#115599", "#119999", "#119944", "#885544", "#991155", "#661199", "#115599"};
}

void TestSignalGraphicChannels::standardColours()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, colours);
    SignalGraphic g;
    g.setChannels(names);
    for (int i = 0; i < names.size(); ++i) {
        const SignalGraphicChannel* c = g.channel(names.at(i));
        // channel() returns null for an unknown name, so this has to stand before the pointer is
        // used.
        QVERIFY(c);
        QCOMPARE(c->color.name(), colours.at(i));
        QCOMPARE(c->pen.color().name(), colours.at(i));
        QCOMPARE(c->brush.color().name(), colours.at(i));
        QCOMPARE(c->brush.style(), Qt::SolidPattern);
        QCOMPARE(c->pen.widthF(), 1.0);
        QCOMPARE(c->visualScale, 1.0);
        QCOMPARE(c->offset, -1.0);
        QCOMPARE(c->drawingStyle, SignalGraphicChannel::Line);
    }
}

void TestSignalGraphicChannels::channelModel()
{
    SignalGraphic g;
    // A name may occur twice. Both channels are kept, and a lookup by name finds the first.
    g.setChannels(QStringList{"Fp1", "Fp2", "Fp1"});
    QCOMPARE(g.channels(), QStringList({"Fp1", "Fp2", "Fp1"}));
    QCOMPARE(g.displayedNames(), g.channels());
    QCOMPARE(g.channelIndex("Fp1"), 0);
    QCOMPARE(g.channelIndex("fp1"), -1);
    QVERIFY(!g.channel("Cz"));

    g.setChannelVisualScale(1, 2.5);
    // Valid indexes are 0 to 2. Writing outside them is ignored, and reading there gives 0, which
    // therefore does not have to mean a real scale.
    g.setChannelVisualScale(3, 9);
    g.setChannelVisualScale(-1, 9);
    QCOMPARE(g.channelVisualScale(1), 2.5);
    QCOMPARE(g.channelVisualScale(3), 0.0);
    QCOMPARE(g.channelVisualScale(-1), 0.0);

    g.setChannelPen(0, QColor("#123456"), 3);
    g.setChannelPen(7, Qt::red, 3);
    QCOMPARE(g.channelPen(0).color().name(), QString("#123456"));
    QCOMPARE(g.channelPen(0).widthF(), 3.0);
    // An index out of range gives a default pen instead of failing.
    QCOMPARE(g.channelPen(7), QPen());

    // A width of 0 keeps each channel's colour and the pen's default width.
    g.setLineThickness(0);
    QCOMPARE(g.channelPen(0).color().name(), QString("#123456"));
    QCOMPARE(g.channelPen(0).widthF(), QPen().widthF());
    g.setLineThickness(2.5f);
    QCOMPARE(g.channelPen(1).widthF(), 2.5);

    g.setDrawingStyle(SignalGraphicChannel::FilledBars);
    QCOMPARE(g.channel("Fp2")->drawingStyle, SignalGraphicChannel::FilledBars);

    // Hand-made channels are taken as they are.
    auto* own = new SignalGraphicChannel("EMG", QColor("#abcdef"), 0.5, 0, 2, "mV", SignalGraphicChannel::FilledBars);
    g.setChannels(QList<SignalGraphicChannel*>{own});
    QCOMPARE(g.channels(), QStringList({"EMG"}));
    QCOMPARE(g.channel("EMG"), own);
    // The 2 passed to the constructor above becomes the pen width; setChannels() does not replace
    // the look of such channels with the standard one.
    QCOMPARE(g.channelPen(0).widthF(), 2.0);
    g.reset();
    QVERIFY(!g.channel("EMG"));
}

void TestSignalGraphicChannels::buffersKeepTwiceTheVisibleSamples()
{
    Screen96 screen;
    SignalGraphic g;
    place(g, 1000, 300);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    const QStringList channels = names(4);
    g.setChannels(channels);
    QCOMPARE(g.visibleSamples(), 2204);

    // 20 s of a real generator stream, never painted: the newest 2 × 2204 samples stay.
    const QList<Block> blocks = generatorBlocks(250, channels, 20000);
    // Collects one channel of the stream to prove that 20 s × 250 = 5000 samples really went in,
    // more than the 4408 that may stay. Otherwise the limit would not be tested.
    QList<float> all;
    for (const Block& block : blocks) {
        all.append(block.at(2));
        g.appendData(block);
    }
    QCOMPARE(all.size(), 5000);
    for (int c = 0; c < 4; ++c)
        QCOMPARE(g.bufferedSamples(c), 4408);

    // One block of three visible widths at once.
    SignalGraphic h;
    place(h, 1000, 300);
    h.setSecondsInMM(30);
    h.setFrequency(250);
    h.setChannels(QStringList{"A"});
    QList<float> samples;
    for (int i = 0; i < 3 * 2204; ++i)
        samples << float(i);
    h.appendData({samples});
    // 6612 samples arrive in one call, so the limit has to hold inside a single block too, not
    // only between blocks.
    QCOMPARE(h.bufferedSamples(0), 4408);
    h.grab(); // the paint draws the newest visible samples and empties the buffers
    QCOMPARE(h.bufferedSamples(0), 0);
}

void TestSignalGraphicChannels::repaintWaitsForTheMinimumBatch()
{
    Screen96 screen;
    SignalGraphic g;
    place(g, 1000, 300);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setChannels(QStringList{"A", "B"});
    // The calls above may have asked for a repaint already. Without the cancel, isPending() would
    // not tell whether the data caused it.
    g.repaintTimer()->cancel();
    g.appendData(constantBlock(2, 5, 1)); // 5 is the minimum batch: not more than it
    QVERIFY(!g.repaintTimer()->isPending());
    // The sixth sample makes the buffer larger than the batch of 5. The count runs over several
    // blocks and is not taken from each one alone.
    g.appendData(constantBlock(2, 1, 1));
    QVERIFY(g.repaintTimer()->isPending());

    // Only the first raw buffer decides, also while a montage is shown.
    g.grab();
    g.repaintTimer()->cancel();
    g.setVisualMontage({MontageChannel("A-B", 0, 1, 0, 0, 0, 1, 1, 0)});
    // Setting the montage may start the timer as well, so it is cancelled a second time.
    g.repaintTimer()->cancel();
    // The grab above emptied the buffers, so counting starts at 0: 3 samples are not enough, and
    // the next 3 make 6, more than 5.
    g.appendData({QList<float>(3, 1.0f), QList<float>(3, 1.0f)});
    QVERIFY(!g.repaintTimer()->isPending());
    g.appendData({QList<float>(3, 1.0f), QList<float>(3, 1.0f)});
    QVERIFY(g.repaintTimer()->isPending());
}

void TestSignalGraphicChannels::blocksWithOtherListCounts()
{
    SignalGraphic g;
    place(g, 500, 200);
    g.setChannels(QStringList{"A", "B", "C"});
    // One list for three channels: the first takes it and the others get nothing, so buffers may
    // differ in length.
    g.appendData({QList<float>{1, 2}});
    QCOMPARE(g.bufferedSamples(0), 2);
    QCOMPARE(g.bufferedSamples(1), 0);
    // Five lists for three channels: the last two are dropped, and no fourth buffer appears.
    g.appendData(constantBlock(5, 2, 1));
    QCOMPARE(g.bufferedSamples(0), 4);
    QCOMPARE(g.bufferedSamples(2), 2);
    QCOMPARE(g.bufferedSamples(3), 0);
    // A block without lists leaves the buffers as they are.
    g.appendData({});
    QCOMPARE(g.bufferedSamples(0), 4);
    g.clearData();
    QCOMPARE(g.bufferedSamples(0), 0);
}

void TestSignalGraphicChannels::montageSamples_data()
{
    QTest::addColumn<int>("g1");
    QTest::addColumn<int>("g2");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QList<float>>("expected");
    // Block: channel 0 = 10, 20, 30; channel 1 = 1, 2, 3; channel 2 = -4, 0, 4.
    QTest::newRow("difference") << 0 << 1 << 1.0 << 0.0 << QList<float>{9, 18, 27};
    // The difference is scaled first and shifted afterwards: (-4 - 10) × 0.5 + 100 = 93, then 90
    // and 87.
    QTest::newRow("difference scaled and shifted") << 2 << 0 << 0.5 << 100.0 << QList<float>{93, 90, 87};
    // An index of -1 for g2 means nothing is subtracted: 1 × 2 + 1 = 3, then 5 and 7.
    QTest::newRow("no reference") << 1 << -1 << 2.0 << 1.0 << QList<float>{3, 5, 7};
    // A reference index past the last list of the block is treated like a missing one, so channel
    // 1 comes through unchanged.
    QTest::newRow("reference beyond the block") << 1 << 3 << 1.0 << 0.0 << QList<float>{1, 2, 3};
    // Without a first electrode the samples are plain zeros, and the offset of 5 is not added to
    // them. They are still stored, so the row keeps its length.
    QTest::newRow("no first electrode") << -1 << 0 << 1.0 << 5.0 << QList<float>{0, 0, 0};
    QTest::newRow("first beyond the block") << 3 << 0 << 1.0 << 5.0 << QList<float>{0, 0, 0};
}

void TestSignalGraphicChannels::montageSamples()
{
    QFETCH(int, g1);
    QFETCH(int, g2);
    QFETCH(double, scale);
    QFETCH(double, offset);
    QFETCH(QList<float>, expected);
    // The montage plot must draw what a one-channel plot fed the expected samples draws; the
    // montage's own visual scale (7) is not used, the channel object's (1) is.
    SignalGraphic g;
    place(g, 500, 200);
    g.setOfflineMode(true);
    g.setChannels(QStringList{"A", "B", "C"});
    g.setVisualMontage({MontageChannel("M", g1, g2, 0, 0, 0, scale, 7, offset)});
    g.appendData({{10, 20, 30}, {1, 2, 3}, {-4, 0, 4}});
    // One montage sample is made for each raw sample, also where g1 is not usable.
    QCOMPARE(g.montageBufferedSamples(0), 3);

    SignalGraphic raw;
    place(raw, 500, 200);
    raw.setOfflineMode(true);
    raw.setChannels(QStringList{"M"});
    raw.appendData({expected});
    // The images can only match if everything else does: size, mode, the one row, the name "M" and
    // the colour. A and M are both the first common channel, so both draw in the same one.
    QCOMPARE(grabImage(g), grabImage(raw));
}

void TestSignalGraphicChannels::montageNamesAndLifetime()
{
    Screen96 screen;
    SignalGraphic g;
    place(g, 1000, 300);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setChannels(QStringList{"Fp1", "T3", "O1"});
    const QList<MontageChannel> montage = {MontageChannel("Fp1-T3", 0, 1, 40, 2, 50, 1, 1, 0),
                                           MontageChannel("T3-O1", 1, 2, 40, 2, 50, 1, 1, 0)};
    g.setVisualMontage(montage);
    QCOMPARE(g.displayedNames(), QStringList({"Fp1-T3", "T3-O1"}));
    // Row baselines follow what is displayed: two montage rows now, three raw ones after the
    // montage is removed.
    QCOMPARE(g.rowBaselines().size(), 2);

    // Montage buffers are capped like raw ones.
    g.appendData(constantBlock(3, 3 * 2204, 1));
    // 3 × 2204 samples went in, and 2 × 2204 = 4408 stay.
    QCOMPARE(g.montageBufferedSamples(0), 4408);
    QCOMPARE(g.montageBufferedSamples(1), 4408);

    // New channels keep the montage; callers set it again after them.
    g.setChannels(QStringList{"Fp1", "T3", "O1"});
    QCOMPARE(g.visualMontage().size(), 2);
    // An empty list ends the montage, and the raw channel names come back.
    g.setVisualMontage({});
    QCOMPARE(g.displayedNames(), QStringList({"Fp1", "T3", "O1"}));
    QCOMPARE(g.rowBaselines().size(), 3);
}

void TestSignalGraphicChannels::montageWiderThanTheChannelsIsDrawn()
{
    Screen96 screen;
    SignalGraphic g;
    place(g, 600, 300);
    g.setSecondsInMM(30);
    g.setFrequency(250);
    g.setChannelDrawingBase(SignalGraphic::Rows);
    g.setChannels(QStringList{"A", "B"});
    g.setChannelPen(1, QColor("#ff00ff"), 1);
    // Three montage channels over two channel objects: the third row has no object of its own and
    // must not read past the end of the list.
    g.setVisualMontage({MontageChannel("A", 0, -1, 0, 0, 0, 1, 1, 0), MontageChannel("B", 1, -1, 0, 0, 0, 1, 1, 0),
                        MontageChannel("A-B", 0, 1, 0, 0, 0, 1, 1, 0)});
    // Samples of 0 give a flat line on the baseline itself, so the pen colour can be read there.
    // 400 samples cover about 181 px, which takes in column 50.
    g.appendData(constantBlock(2, 400, 0));
    const QImage image = grabImage(g);
    // The third row is drawn, in the look of the last channel object, at its baseline.
    const QList<double> rows = g.rowBaselines();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(pixel(image, 50, int(rows.at(2))), QColor("#ff00ff"));
    // The second row belongs to channel 1 anyway, so it shows the same colour without any
    // fallback.
    QCOMPARE(pixel(image, 50, int(rows.at(1))), QColor("#ff00ff"));
}

void TestSignalGraphicChannels::setDataClearsOnNewStartSecond()
{
    Screen96 screen;
    SignalGraphic g;
    place(g, 600, 300);
    g.setOfflineMode(true);
    g.setChannels(QStringList{"A"});
    g.addAnnotation("a", -1); // a clear forgets the placed labels
    // The arguments are the samples, the start second and whether to force a clear.
    g.setData({QList<float>(10, 1)}, 0, false);
    QCOMPARE(g.bufferedSamples(0), 10);
    g.setData({QList<float>(7, 1)}, 0, false);
    QCOMPARE(g.bufferedSamples(0), 7); // the window replaces what was there
    QCOMPARE(g.placedAnnotationLabels().size(), 1); // same second, not forced: no clear
    // Same second but forced, so the label goes away.
    g.setData({QList<float>(7, 1)}, 0, true);
    QCOMPARE(g.placedAnnotationLabels().size(), 0);
    // The label has to be placed again, since the forced clear removed it and the next check would
    // otherwise prove nothing.
    g.addAnnotation("a", -1);
    // Another start second clears without being forced.
    g.setData({QList<float>(7, 1)}, 12, false);
    QCOMPARE(g.startSecond(), 12);
    QCOMPARE(g.placedAnnotationLabels().size(), 0);
    // The clear comes before the new samples are stored, so all 7 are still there afterwards.
    QCOMPARE(g.bufferedSamples(0), 7);
}

QTEST_MAIN(TestSignalGraphicChannels)
#include "tst_signalgraphicchannels.moc"
