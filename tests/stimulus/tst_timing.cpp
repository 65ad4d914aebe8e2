/*
 * Drives VezuVedoItemTiming with a clock that the test moves by hand, so phases and element
 * changes can be checked to the millisecond without waiting. SteppedTiming joins the clock, the
 * timing and a record of emitted labels; a test calls show() to set and start an item, then step()
 * to let time pass. The checks read the mode, the current element, the labels and the count of
 * itemFinished. A playback ends with itemFinished, while a preview starts over.
 */
#include "core/clock.h"
#include "stimulus/vezuvedoimagesequence.h"
#include "stimulus/vezuvedoitemtextorimage.h"
#include "stimulus/vezuvedoitemtiming.h"
#include "stimulus/vezuvedotextsequence.h"

#include <QSignalSpy>
#include <QTest>

using Mode = VezuVedoItemTiming::DrawingMode;

// A timing on a clock that moves only when the test says so.
struct SteppedTiming
{
    // Must stay above timing: members are destroyed in reverse order, so the clock that timing
    // points to outlives it.
    SteppedClock clock;
    VezuVedoItemTiming timing;
    QStringList labels;

    SteppedTiming()
    {
        timing.setClock(&clock);
        QObject::connect(&timing, &VezuVedoItemTiming::addLabel, [this](const QString& label, bool asAnnotation) {
            // On failure QVERIFY returns from this lambda alone: the test is marked failed and
            // runs on, but the label is not recorded.
            QVERIFY(asAnnotation);
            labels << label;
        });
    }

    // The item has to be set before start(). Calling this again on the same object replaces the
    // item that is shown, and several tests rely on that.
    void show(VezuVedoItem* item, bool playback)
    {
        timing.setItem(item, playback);
        timing.start();
    }

    // Moves the clock on and ticks, as the player's 50 ms timer does.
    void step(int ms)
    {
        // The clock moves first so that the tick sees the new time. A step gives one tick however
        // long it is, so step(2999) is not the same as many 50 ms ticks.
        clock.advanceMs(ms);
        timing.onTimer(false);
    }
};

class TestTiming : public QObject
{
    Q_OBJECT

    static VezuVedoImageSequence* images(const QStringList& files, int repeats, bool shuffle)
    {
        // The caller owns the returned item, hence the QScopedPointer around each call. The paths
        // go in as one string with a newline between files, and the duration of 1 is one second,
        // so step(1000) moves on by one element when there are no delays.
        auto* item = new VezuVedoImageSequence();
        item->setPaths(files.join('\n'));
        item->setRepeats(repeats);
        item->setShuffle(shuffle);
        item->setDuration(1);
        return item;
    }

private slots:
    void phasesOfOneCard()
    {
        VezuVedoItemTextOrImage card;
        card.setDelayBefore(1);
        card.setDuration(2);
        card.setDelayAfter(1);
        SteppedTiming t;
        QSignalSpy finished(&t.timing, &VezuVedoItemTiming::itemFinished);
        // Created before show(), so it also counts the change to the first phase. The four changes
        // are to DelayBefore, Normal, DelayAfter and, at the end, None.
        QSignalSpy modes(&t.timing, &VezuVedoItemTiming::modeChanged);
        t.show(&card, true);
        QCOMPARE(t.timing.mode(), Mode::Draw_DelayBefore);
        // Times count from the start of the item. The phases end at 1000, 3000 and 4000 ms, and a
        // boundary already belongs to the next phase: 950 is still the delay before, 1000 is the
        // card itself.
        const QList<QPair<int, Mode>> expected{{950, Mode::Draw_DelayBefore}, {1000, Mode::Draw_Normal},
                                               {2950, Mode::Draw_Normal},     {3000, Mode::Draw_DelayAfter},
                                               {3950, Mode::Draw_DelayAfter}};
        int at = 0;
        for (const auto& [when, mode] : expected) {
            // The list holds absolute times but step() takes a difference, so the steps are 950,
            // 50, 1950, 50 and 950 ms.
            t.step(when - at);
            at = when;
            QCOMPARE(t.timing.mode(), mode);
        }
        QCOMPARE(finished.count(), 0);
        // Brings the clock from 3950 to 4000 ms, the end of 1 + 2 + 1 seconds.
        t.step(50);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(t.timing.mode(), Mode::Draw_None);
        // One repaint per change, none for the ticks in between.
        QCOMPARE(modes.count(), 4);
        QVERIFY(t.labels.isEmpty());
    }

    void durationZeroWaitsForTheSubject()
    {
        VezuVedoItemTextOrImage card;
        card.setDuration(0);
        // Switched off on purpose: with a duration of 0 the card would otherwise never end, so
        // canGoForward() is expected to be true in spite of this setting.
        card.setCanUserGoForward(false);
        SteppedTiming t;
        QSignalSpy finished(&t.timing, &VezuVedoItemTiming::itemFinished);
        t.show(&card, true);
        // One hour in a single tick; the card must still be showing.
        t.step(3'600'000);
        QCOMPARE(t.timing.mode(), Mode::Draw_Normal);
        QVERIFY(t.timing.canGoForward());
        t.timing.userForward();
        QCOMPARE(t.labels, QStringList{"UserForward"});
        QCOMPARE(finished.count(), 1);

        // The plain base item also stays for ever at duration 0, but it offers no way forward, so
        // it remains until another item is set.
        VezuVedoItem plain;
        plain.setDuration(0);
        t.show(&plain, true);
        QVERIFY(!t.timing.canGoForward());
        t.step(100'000);
        QCOMPARE(t.timing.mode(), Mode::Draw_Normal);

        // Keeps its default duration, so here the setting is obeyed and going forward is refused.
        VezuVedoItemTextOrImage card2;
        card2.setCanUserGoForward(false);
        t.show(&card2, true);
        QVERIFY(!t.timing.canGoForward());
    }

    void aSequencePlaysEveryElementOfEveryPass()
    {
        const QStringList files{"/p/a.png", "/p/b.png", "/p/c.png"};
        // Repeated because the order is random. If the passes were shuffled independently, the
        // last picture of one would open the next in a third of the runs, and 40 runs would all
        // miss that with a chance of (2/3)^40, below one in ten million.
        for (int run = 0; run < 40; ++run) {
            QScopedPointer<VezuVedoImageSequence> item(images(files, 2, true));
            SteppedTiming t;
            QSignalSpy finished(&t.timing, &VezuVedoItemTiming::itemFinished);
            QStringList shown{t.timing.currentElement()};
            t.show(item.data(), true);
            shown = QStringList{t.timing.currentElement()};
            // The first element is there right after show(), so five steps collect the other five
            // of 3 files x 2 passes. The sixth step below ends the item.
            for (int i = 0; i < 5; ++i) {
                t.step(1000);
                QCOMPARE(finished.count(), 0);
                shown << t.timing.currentElement();
            }
            t.step(1000);
            QCOMPARE(finished.count(), 1);
            QCOMPARE(shown.size(), 6);
            // Each half is one pass. Sorting removes the shuffle, and files is already in sorted
            // order, so equality means that a pass showed each picture exactly once.
            QStringList first = shown.mid(0, 3);
            QStringList second = shown.mid(3, 3);
            first.sort();
            second.sort();
            QCOMPARE(first, files);
            QCOMPARE(second, files);
            QVERIFY2(shown.at(2) != shown.at(3), "the same picture twice across the passes");
            // Each start of an element is labelled, with the file's base name after the item's label.
            QCOMPARE(t.labels.size(), 6);
            // The item has no label of its own, so "/p/a.png" gives "_a": the underscore stays
            // even when nothing stands before it.
            for (int i = 0; i < 6; ++i)
                QCOMPARE(t.labels.at(i), "_" + QFileInfo(shown.at(i)).completeBaseName());
        }
    }

    void inOrderWithoutShuffle()
    {
        QScopedPointer<VezuVedoImageSequence> item(images({"a.png", "b.png"}, 2, false));
        SteppedTiming t;
        t.show(item.data(), true);
        QStringList shown{t.timing.currentElement()};
        for (int i = 0; i < 3; ++i) {
            t.step(1000);
            shown << t.timing.currentElement();
        }
        QCOMPARE(shown, (QStringList{"a.png", "b.png", "a.png", "b.png"}));
    }

    void duplicatesNeverStall()
    {
        // With two equal paths, the rule against the same picture twice across passes cannot be
        // met. The shuffle must accept the repeat instead of looking for another order, and the
        // item still ends after 2 x 3 = 6 seconds.
        QScopedPointer<VezuVedoImageSequence> item(images({"a.png", "a.png"}, 3, true));
        SteppedTiming t;
        QSignalSpy finished(&t.timing, &VezuVedoItemTiming::itemFinished);
        t.show(item.data(), true);
        QVERIFY(!t.timing.allDistinct());
        for (int i = 0; i < 6; ++i)
            t.step(1000);
        QCOMPARE(finished.count(), 1);
    }

    void previewLoopsForEver()
    {
        QScopedPointer<VezuVedoImageSequence> item(images({"a.png", "b.png"}, 2, false));
        SteppedTiming t;
        QSignalSpy finished(&t.timing, &VezuVedoItemTiming::itemFinished);
        // False selects preview: after the last element of the last pass the item returns to the
        // first pass and does not finish.
        t.show(item.data(), false);
        QStringList loops{t.timing.loopText()};
        for (int i = 0; i < 5; ++i) {
            t.step(1000);
            loops << t.timing.loopText();
        }
        QCOMPARE(finished.count(), 0);
        // The text reads element/elements [Loop pass/passes]. Four steps lead through both passes,
        // and the fifth value is the first one again.
        QCOMPARE(loops, (QStringList{"1/2 [Loop 1/2]", "2/2 [Loop 1/2]", "1/2 [Loop 2/2]", "2/2 [Loop 2/2]",
                                     "1/2 [Loop 1/2]", "2/2 [Loop 1/2]"}));

        // The example of a shuffled five: the third element of the first of two passes.
        QScopedPointer<VezuVedoImageSequence> five(images({"1", "2", "3", "4", "5"}, 2, true));
        t.show(five.data(), false);
        t.step(1000);
        t.step(1000);
        QCOMPARE(t.timing.loopText(), QString("3/5 [Loop 1/2], Shuffle"));

        // In playback there is no status line.
        t.show(five.data(), true);
        QVERIFY(t.timing.loopText().isEmpty());
    }

    void delayLabelsAndGoingForward()
    {
        // With the delays below, each element takes three seconds: delay before, picture, delay
        // after. A label is emitted at the start of each phase, and a leading "/" marks a delay.
        QScopedPointer<VezuVedoImageSequence> item(images({"/x/one.png", "/x/two.png"}, 1, false));
        item->setLabel("Cue");
        item->setDelayBefore(1);
        item->setDelayAfter(1);
        SteppedTiming t;
        QSignalSpy finished(&t.timing, &VezuVedoItemTiming::itemFinished);
        t.show(item.data(), true);
        QCOMPARE(t.labels, QStringList{"/Cue_one"});
        t.step(1000);
        t.step(1000);
        QCOMPARE(t.labels, (QStringList{"/Cue_one", "Cue_one", "/Cue_one"}));

        // Forward in the delay before the second element: its delay label again, then the item ends.
        t.labels.clear();
        // Reaches 3000 ms, where the delay before the second element begins.
        t.step(1000);
        QCOMPARE(t.labels, QStringList{"/Cue_two"});
        t.timing.userForward();
        QCOMPARE(t.labels, (QStringList{"/Cue_two", "UserSequenceForward", "/Cue_two"}));
        // The item has finished without another step, so the delay after the last element is not
        // waited for once the user goes forward.
        QCOMPARE(finished.count(), 1);

        // A card after the sequence offers plain forward.
        VezuVedoItemTextOrImage card;
        t.labels.clear();
        t.show(&card, true);
        // The timing object is the one that played the sequence, so this also checks that
        // "UserSequenceForward" does not carry over to a single card.
        t.timing.userForward();
        QCOMPARE(t.labels, QStringList{"UserForward"});
    }

    void forwardSkipsOneElement()
    {
        QScopedPointer<VezuVedoImageSequence> item(images({"a.png", "b.png", "c.png"}, 1, false));
        // Replaces the helper's one second. The clock is never stepped in this test, so the
        // changes come from userForward() alone: a to b, b to c, then the end.
        item->setDuration(10);
        SteppedTiming t;
        QSignalSpy finished(&t.timing, &VezuVedoItemTiming::itemFinished);
        t.show(item.data(), true);
        t.timing.userForward();
        QCOMPARE(t.timing.currentElement(), QString("b.png"));
        QCOMPARE(t.timing.mode(), Mode::Draw_Normal);
        t.timing.userForward();
        QCOMPARE(finished.count(), 0);
        t.timing.userForward();
        QCOMPARE(finished.count(), 1);
    }

    void emptySequenceIsOneTimedItem()
    {
        // No texts are set, so the five repeats have nothing to multiply: the item lasts 1 + 1 + 1
        // = 3 seconds, not 15, and emits no label.
        VezuVedoTextSequence texts;
        texts.setRepeats(5);
        texts.setDelayBefore(1);
        texts.setDuration(1);
        texts.setDelayAfter(1);
        SteppedTiming t;
        QSignalSpy finished(&t.timing, &VezuVedoItemTiming::itemFinished);
        t.show(&texts, true);
        t.step(2999);
        QCOMPARE(finished.count(), 0);
        t.step(1);
        QCOMPARE(finished.count(), 1);
        QVERIFY(t.labels.isEmpty());
    }

    void imageLabelFormats_data()
    {
        // The format travels as an int and is cast back to the enum in the test function.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        // The expected values belong to the second file, "/d/b.x.jpg". Just the last suffix is
        // cut, which leaves "b.x", and the index counts from 1, which gives 2.
        QTest::newRow("label and file") << int(VezuVedoImageSequence::MasterLabelWithFilename) << "Face" << "Face_b.x";
        QTest::newRow("no label and file") << int(VezuVedoImageSequence::MasterLabelWithFilename) << "" << "_b.x";
        QTest::newRow("label and index") << int(VezuVedoImageSequence::MasterLabelWithIndex) << "Face" << "Face_2";
        QTest::newRow("file only") << int(VezuVedoImageSequence::Filename) << "Face" << "b.x";
        QTest::newRow("index only") << int(VezuVedoImageSequence::Index) << "Face" << "2";
        QTest::newRow("none") << int(VezuVedoImageSequence::NoLabel) << "Face" << "";
    }

    void imageLabelFormats()
    {
        QFETCH(int, format);
        QFETCH(QString, label);
        QFETCH(QString, expected);
        QScopedPointer<VezuVedoImageSequence> item(images({"/d/a.png", "/d/b.x.jpg"}, 1, false));
        item->setLabel(label);
        item->setItemLabelFormat(VezuVedoImageSequence::FileSequenceLabelFormat(format));
        SteppedTiming t;
        t.show(item.data(), true);
        // Drops the label of the first file, so that what remains comes from the step to the
        // second.
        t.labels.clear();
        t.step(1000);
        // An empty expected value means that no label is emitted at all, not that an empty one is.
        QCOMPARE(t.labels, expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    void textLabels()
    {
        VezuVedoTextSequence texts;
        // Each text covers one case. The first is trimmed and gets its number in front, the second
        // already starts with "2." and is not numbered again, and the blank one leaves just "3.".
        texts.setTexts({"  Close your eyes ", "2. Open them", " "});
        texts.setShuffle(false);
        texts.setDuration(1);
        texts.setLabel("Rest");
        SteppedTiming t;
        t.show(&texts, true);
        t.step(1000);
        t.step(1000);
        QCOMPARE(t.labels, (QStringList{"Rest_1.Close your eyes", "Rest_2. Open them", "Rest_3."}));

        // Without an item label the underscore goes too, unlike image sequences, which keep it as
        // in "_b.x".
        texts.setLabel("");
        t.labels.clear();
        t.show(&texts, true);
        QCOMPARE(t.labels, QStringList{"1.Close your eyes"});
    }

    void nullItemShowsNothing()
    {
        SteppedTiming t;
        VezuVedoItemTextOrImage card;
        t.show(&card, true);
        QCOMPARE(t.timing.mode(), Mode::Draw_Normal);
        // show() still calls start() after setting null, so starting without an item has to be
        // harmless and leave the mode at None.
        t.show(nullptr, true);
        QCOMPARE(t.timing.mode(), Mode::Draw_None);
        t.step(10'000);
        QCOMPARE(t.timing.mode(), Mode::Draw_None);

        // An item deleted while shown is simply gone.
        auto* doomed = new VezuVedoItemTextOrImage();
        t.show(doomed, true);
        // The timing does not own its item but must notice its deletion: the tick after this must
        // not touch it, and item() then returns null.
        delete doomed;
        t.step(10'000);
        QVERIFY(!t.timing.item());
    }
};

QTEST_MAIN(TestTiming)
#include "tst_timing.moc"
