/*
 * Steps a DoubleSpinBoxWithSuggestions by stepBy() and by arrow keys and compares its value with
 * what the suggestion list, the single step or the range gives. One test takes its cases from a
 * table of list, start, steps and expected value; the others build a box with fixed values, so no
 * state passes from test to test. The range is set before the value, because a spin box cuts a
 * value to its current limits.
 */
#include "settings/ui/doublespinboxwithsuggestions.h"

#include <QtTest>

class TestSpinBoxSuggestions : public QObject
{
    Q_OBJECT
private slots:
    void stepsFromNearestSuggestion_data();
    void stepsFromNearestSuggestion();
    void keyboardAndArrowsWalkTheList();
    void emptyListUsesSingleStep();
    void limitsStillApply();
};

void TestSpinBoxSuggestions::stepsFromNearestSuggestion_data()
{
    QTest::addColumn<QList<double>>("suggestions");
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("expected");

    // 0.7 lies 0.2 from 0.5 and 0.3 from 1, so steps count from 0.5: one up gives 1, and two down
    // run past the start and stay at 0.1.
    const QList<double> small{0.1, 0.5, 1, 2};
    QTest::newRow("0.7 up") << small << 0.7 << 1 << 1.0;
    QTest::newRow("0.7 two down") << small << 0.7 << -2 << 0.1;
    QTest::newRow("500 up stays at last") << small << 500.0 << 1 << 2.0;
    QTest::newRow("below first, down stays") << small << 0.0 << -3 << 0.1;
    const QList<double> coarse{5, 10, 20};
    QTest::newRow("7 up") << coarse << 7.0 << 1 << 10.0;
    QTest::newRow("7 down") << coarse << 7.0 << -1 << 5.0;
    // 7.5 lies as near 5 as 10: the first in list order wins.
    QTest::newRow("tie takes first") << coarse << 7.5 << 1 << 10.0;
    QTest::newRow("far jump clamps") << coarse << 10.0 << 10 << 20.0;
}

void TestSpinBoxSuggestions::stepsFromNearestSuggestion()
{
    QFETCH(QList<double>, suggestions);
    QFETCH(double, start);
    QFETCH(int, steps);
    QFETCH(double, expected);

    DoubleSpinBoxWithSuggestions box;
    box.setRange(-1000, 1000);
    box.setSuggestions(suggestions);
    box.setValue(start);
    box.stepBy(steps);
    QCOMPARE(box.value(), expected);
}

void TestSpinBoxSuggestions::keyboardAndArrowsWalkTheList()
{
    DoubleSpinBoxWithSuggestions box;
    box.setRange(0, 10000);
    box.setDecimals(1);
    box.setSuggestions({0.1, 0.5, 1, 2, 5, 10, 20, 50});
    // 3 is not in the list; its nearest entry is 2, so the first Up gives 5.
    box.setValue(3);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QSignalSpy changed(&box, &QDoubleSpinBox::valueChanged);
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(box.value(), 5.0);
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(box.value(), 10.0);
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.value(), 1.0);
    // One signal for each of the five key presses; the spy is made after setValue(3), which
    // therefore does not count.
    QCOMPARE(changed.count(), 5);
}

void TestSpinBoxSuggestions::emptyListUsesSingleStep()
{
    DoubleSpinBoxWithSuggestions box;
    box.setRange(0, 100);
    box.setSingleStep(2.5);
    box.setValue(7);
    box.stepBy(1);
    QCOMPARE(box.value(), 9.5);
    box.setSuggestions({});
    // Two single steps of 2.5 down from 9.5.
    box.stepBy(-2);
    QCOMPARE(box.value(), 4.5);
}

void TestSpinBoxSuggestions::limitsStillApply()
{
    DoubleSpinBoxWithSuggestions box;
    box.setRange(0, 15);
    box.setSuggestions({5, 10, 20});
    box.setValue(10);
    // The next suggestion is 20, but the maximum cuts it to 15, a value not in the list.
    box.stepBy(1);
    QCOMPARE(box.value(), 15.0);
}

QTEST_MAIN(TestSpinBoxSuggestions)
#include "tst_spinboxsuggestions.moc"
