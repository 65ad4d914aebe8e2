/*
 * Feeds named values to the global console and reads them back from the label grid of the status
 * widget, where column 0 holds the name and column 1 the value. Values set through GlobalConsole
 * are awaited with QTRY_COMPARE, as they need not be in the grid when the call returns. A last
 * test checks the closing signal of the window that holds two such tables.
 */
#include "core/globalconsole.h"
#include "dormant/ui/globalconsolestatuswidget.h"
#include "dormant/ui/globalconsoletotalwidget.h"
#include "pipelineui/viewtestmain.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

QString cellText(GlobalConsoleStatusWidget& widget, int row, int column)
{
    QLayoutItem* item = widget.grid()->itemAtPosition(row, column);
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

class TestConsoleStatus : public QObject
{
    Q_OBJECT

private slots:
    // Runs after a failed test too, so the dark theme set below does not leak into the next one.
    void cleanup() { StyleHelper::Instance()->selectTheme("light"); }

    void statusTableGrowsInNameOrder()
    {
        GlobalConsoleStatusWidget widget(GlobalConsoleStatusWidget::Status);
        QCOMPARE(widget.grid()->count(), 0);
        GlobalConsole::setStatus("Pump", "on");
        QTRY_COMPARE(cellText(widget, 0, 1), QString("on"));
        QCOMPARE(cellText(widget, 0, 0), QString("Pump"));
        QCOMPARE(widget.grid()->itemAtPosition(0, 0)->widget()->styleSheet(), QString("color: #159"));

        // Camera sorts before Pump, so the existing Pump row has to move from row 0 to row 1 with
        // its value.
        GlobalConsole::setStatus("Camera", "ready");
        QTRY_COMPARE(cellText(widget, 0, 0), QString("Camera"));
        QCOMPARE(cellText(widget, 0, 1), QString("ready"));
        QCOMPARE(cellText(widget, 1, 0), QString("Pump"));
        QCOMPARE(cellText(widget, 1, 1), QString("on"));
        // Two names with a name label and a value label each: 2 x 2 = 4 items.
        QCOMPARE(widget.grid()->count(), 4);

        GlobalConsole::setStatus("Pump", "off");
        QTRY_COMPARE(cellText(widget, 1, 1), QString("off"));
        // Updating a name that has no row adds none.
        widget.update("Nobody", "x");
        QCOMPARE(widget.grid()->count(), 4);

        StyleHelper::Instance()->selectTheme("dark");
        QCOMPARE(widget.grid()->itemAtPosition(0, 0)->widget()->styleSheet(), QString("color: #0CF"));
        QCOMPARE(cellText(widget, 1, 1), QString("off"));
    }

    void averagesShowTheirPrecision()
    {
        GlobalConsoleStatusWidget widget(GlobalConsoleStatusWidget::Averages);
        GlobalConsole::countAverage("Rate", 2.0, 1);
        QTRY_COMPARE(cellText(widget, 0, 1), QString("2.00"));
        // A new precision leaves the shown text alone; the next counted value is written with it,
        // "2.00" becoming "2.0".
        widget.setPrecision(1);
        QCOMPARE(cellText(widget, 0, 1), QString("2.00"));
        GlobalConsole::countAverage("Rate", 2.0, 1);
        QTRY_COMPARE(cellText(widget, 0, 1), QString("2.0"));
    }

    void totalWidgetAnnouncesItsClosing()
    {
        GlobalConsoleTotalWidget widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QCOMPARE(widget.findChildren<GlobalConsoleStatusWidget*>().size(), 2);
        QSignalSpy closing(&widget, &GlobalConsoleTotalWidget::closing);
        QVERIFY(widget.close());
        QCOMPARE(closing.count(), 1);
        QVERIFY(!widget.isVisible());
    }
};

SIGMORA_VIEW_TEST_MAIN(TestConsoleStatus)
#include "tst_consolestatus.moc"
