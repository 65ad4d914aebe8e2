/*
 * Checks which channel sets make VisualMontageSelectorButton offer a bipolar montage, and what
 * choosing an entry does to a plot. setChannels() decides on the offer and builds the entries, the
 * radio buttons and the menu. A click on a radio button then hands the entry's channels to the
 * SignalGraphic given by setGraphic() and emits montaged(). Entry 0 is the original montage and
 * entry 1 the bipolar one throughout.
 */
#include <QDialog>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "plots/signalgraphic.h"
#include "plots/visualmontageselectorbutton.h"
#include "plottestutil.h"
#include "widgets/menubutton.h"

using namespace plottest;

namespace {
// These are 19 names; the rows below add A1 and A2 to reach 21.
const QStringList set21{"Fp1", "Fp2", "F3", "F4", "C3", "C4", "P3", "P4", "O1", "O2",
                        "F7",  "F8",  "T3", "T4", "T5", "T6", "Fz", "Cz", "Pz"};
// These are 15 names, completed to 16 by A1. The temporal pair is called T7 and T8 here, not T3
// and T4 as in the larger set.
const QStringList set16{"Fp1", "Fp2", "F3", "F4", "C3", "C4", "P3", "P4", "O1", "O2", "T7", "T8", "Fz", "Cz", "Pz"};

QStringList channelNames(const QList<MontageChannel>& channels)
{
    QStringList list;
    for (const MontageChannel& c : channels)
        list << c.name;
    return list;
}

bool offered(const VisualMontageSelectorButton& s)
{
    // The button may not exist before the first offer, hence the null check. isHidden() is used
    // because isVisible() is false for a child whose window was never shown, which is the case in
    // several tests.
    return s.menuButton() && !s.menuButton()->isHidden();
}
} // namespace

class TestMontageSelector : public QObject
{
    Q_OBJECT
private slots:
    void sixChannelsInAnyOrder();
    void sets_data();
    void sets();
    void offerFollowsEachCall();
    void choosingAppliesToThePlot();
    void choosingWithoutAPlot();
};

void TestMontageSelector::sixChannelsInAnyOrder()
{
    VisualMontageSelectorButton s;
    QVERIFY(!s.menuButton());
    const QStringList names{"O2", "T3", "Fp2", "O1", "Fp1", "T4"};
    s.setChannels(names);
    QVERIFY(offered(s));
    QCOMPARE(s.entries().size(), 2);
    QCOMPARE(s.entries().at(0).name, QString("Original montage"));
    // An empty channel list stands for the original montage: applied to the plot, it brings the
    // raw channels back.
    QVERIFY(s.entries().at(0).channels.isEmpty());
    QCOMPARE(s.entries().at(1).name, QString("Bipolar montage"));
    const QList<MontageChannel> bipolar = s.entries().at(1).channels;
    QCOMPARE(channelNames(bipolar), QStringList({"Fp1-T3", "T3-O1", "Fp2-T4", "T4-O2"}));
    // g1 and g2 are indexes into the list given to setChannels(), not into a fixed order. Fp1 is
    // at 4 and T3 at 1 in the shuffled names, so Fp1-T3 has to be (4, 1).
    const QList<QPair<int, int>> electrodes{{4, 1}, {1, 3}, {2, 5}, {5, 0}};
    for (int i = 0; i < bipolar.size(); ++i) {
        QCOMPARE(bipolar.at(i).g1, electrodes.at(i).first);
        QCOMPARE(bipolar.at(i).g2, electrodes.at(i).second);
        QCOMPARE(bipolar.at(i).lpf, 40.0);
        QCOMPARE(bipolar.at(i).hpf, 2.0);
        QCOMPARE(bipolar.at(i).bsf, 50.0);
        QCOMPARE(bipolar.at(i).scale, 1.0);
        QCOMPARE(bipolar.at(i).visualScale, 1.0);
        QCOMPARE(bipolar.at(i).offset, 0.0);
    }
    QCOMPARE(s.radioButtons().size(), 2);
    // The original entry starts checked, which matches a plot without a montage.
    QVERIFY(s.radioButtons().at(0)->isChecked());
    QVERIFY(!s.radioButtons().at(1)->isChecked());
    QCOMPARE(s.radioButtons().at(1)->text(), QString("Bipolar montage"));
    QCOMPARE(s.menuButton()->toolTip(), QString("Apply montage"));
    QCOMPARE(s.menuButton()->size(), QSize(28, 28));
    QCOMPARE(s.menuButton()->iconSize(), QSize(24, 24));
    QVERIFY(!s.menuButton()->icon().isNull());
    QCOMPARE(s.menuButton()->dropDownMenu()->actions().size(), 2);
}

void TestMontageSelector::sets_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("bipolar"); // empty: nothing offered
    QTest::newRow("21 with A1 and A2")
        << set21 + QStringList{"A1", "A2"}
        << QStringList{"Fp1-F7", "F7-T3", "T3-T5", "T5-O1", "Fp1-F3", "F3-C3", "C3-P3", "P3-O1", "Fz-Cz",
                       "Cz-Pz",  "Fp2-F8", "F8-T4", "T4-T6", "T6-O2", "Fp2-F4", "F4-C4", "C4-P4", "P4-O2"};
    // 19 + 1 = 20 names: all electrodes of the pairs are present, but the count fits no known set.
    QTest::newRow("20 names") << set21 + QStringList{"A1"} << QStringList();
    // The count is still 21, yet Pz is gone, so a matching number alone is not enough.
    QTest::newRow("21 with a name missing") << QStringList(set21).replaceInStrings("Pz", "Oz") + QStringList{"A1", "A2"}
                                            << QStringList();
    QTest::newRow("16") << set16 + QStringList{"A1"}
                        << QStringList{"Fp1-F3", "F3-C3", "C3-P3", "P3-O1", "Fz-Cz", "Cz-Pz", "Fp2-F4", "F4-C4",
                                       "C4-P4", "P4-O2"};
    // No pair of the 16-channel montage uses T7 or T8, and still the offer fails without them: the
    // whole set has to match, not just the electrodes of the pairs.
    QTest::newRow("16 with T3 and T4") << QStringList(set16).replaceInStrings("T7", "T3").replaceInStrings("T8", "T4") +
                                              QStringList{"A1"}
                                       << QStringList();
    // Names are compared with their case, so one small letter is enough to withdraw the offer.
    QTest::newRow("6 with fp1 in small letters") << QStringList{"fp1", "Fp2", "T3", "T4", "O1", "O2"} << QStringList();
    QTest::newRow("8 names") << names(8) << QStringList();
    QTest::newRow("none") << QStringList() << QStringList();
}

void TestMontageSelector::sets()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, bipolar);
    VisualMontageSelectorButton s;
    s.setChannels(names);
    QCOMPARE(offered(s), !bipolar.isEmpty());
    if (bipolar.isEmpty()) {
        // Without an offer even the original entry is missing, so callers cannot count on
        // entries().at(0).
        QVERIFY(s.entries().isEmpty());
        return;
    }
    const QList<MontageChannel> channels = s.entries().at(1).channels;
    QCOMPARE(channelNames(channels), bipolar);
    for (const MontageChannel& c : channels) {
        const QStringList ends = c.name.split('-');
        // The expected index is looked up in the row's own list, so the check holds for any order
        // of names.
        QCOMPARE(c.g1, int(names.indexOf(ends.at(0))));
        QCOMPARE(c.g2, int(names.indexOf(ends.at(1))));
    }
}

void TestMontageSelector::offerFollowsEachCall()
{
    VisualMontageSelectorButton s;
    place(s, 40, 40);
    const QStringList six{"Fp1", "Fp2", "T3", "T4", "O1", "O2"};
    s.setChannels(six);
    QVERIFY(offered(s));
    // The bipolar entry is chosen first, so the last check proves that a later offer starts from
    // the original entry again.
    s.radioButtons().at(1)->click();
    s.setChannels(QStringList{"A", "B"});
    QVERIFY(!offered(s));
    QVERIFY(s.radioButtons().isEmpty());
    s.setChannels(six);
    QVERIFY(offered(s));
    // No event loop runs here, so pending deleteLater() calls are carried out by hand. The counts
    // after it then show that two buttons and two actions remain, neither leftovers from the first
    // offer nor fewer than the new one needs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(s.radioButtons().size(), 2);
    QCOMPARE(s.menuButton()->dropDownMenu()->actions().size(), 2);
    QVERIFY(s.radioButtons().at(0)->isChecked());
}

void TestMontageSelector::choosingAppliesToThePlot()
{
    SignalGraphic plot;
    place(plot, 600, 300);
    const QStringList six{"Fp1", "Fp2", "T3", "T4", "O1", "O2"};
    plot.setChannels(six);
    VisualMontageSelectorButton s;
    s.setGraphic(&plot);
    s.setChannels(six);
    QSignalSpy montaged(&s, &VisualMontageSelectorButton::montaged);

    s.radioButtons().at(1)->click();
    // One click gives one signal, although two radio buttons change their state.
    QCOMPARE(montaged.count(), 1);
    QCOMPARE(plot.displayedNames(), QStringList({"Fp1-T3", "T3-O1", "Fp2-T4", "T4-O2"}));
    QVERIFY(!s.radioButtons().at(0)->isChecked());
    QVERIFY(s.radioButtons().at(1)->isChecked());

    // The plot now draws the differences of real blocks.
    plot.appendData(generatorBlocks(250, six, 1000).first());
    // Row 3 is T4-O2, the last pair, so samples there show that the montage reached its end with
    // valid indexes.
    QVERIFY(plot.montageBufferedSamples(3) > 0);

    s.radioButtons().at(0)->click();
    QCOMPARE(montaged.count(), 2);
    QCOMPARE(plot.displayedNames(), six);

    // A new offer checks the original entry again and leaves the plot alone.
    s.radioButtons().at(1)->click();
    s.setChannels(six);
    QVERIFY(s.radioButtons().at(0)->isChecked());
    // The four bipolar channels are still in the plot: only a choice by the user changes it, not
    // setChannels().
    QCOMPARE(plot.visualMontage().size(), 4);
}

void TestMontageSelector::choosingWithoutAPlot()
{
    VisualMontageSelectorButton s;
    s.setChannels(QStringList{"Fp1", "Fp2", "T3", "T4", "O1", "O2"});
    QSignalSpy montaged(&s, &VisualMontageSelectorButton::montaged);
    s.radioButtons().at(1)->click();
    // montaged() means that a plot has taken the montage, so it stays silent without one, while
    // the radio buttons still switch.
    QCOMPARE(montaged.count(), 0);
    QVERIFY(s.radioButtons().at(1)->isChecked());
    QVERIFY(!s.radioButtons().at(0)->isChecked());
}

QTEST_MAIN(TestMontageSelector)
#include "tst_montageselector.moc"
