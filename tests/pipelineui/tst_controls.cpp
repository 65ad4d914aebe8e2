/*
 * Exercises three controls on their own: a button strip that turns with its width, a recording
 * button driven by a clock, and a grid that spreads views over one or two columns. Time is moved
 * by hand through a stepped clock and by firing the timer's signal, so the recorder's tests need
 * no waiting. The grid tests compare the names found in each column, before and after a resize or
 * a first show, and count parent changes to prove that views move without being reparented. The
 * theme is shared by the whole process, so a test that changes it selects the light one again.
 */
#include "core/clock.h"
#include "pipeline/ui/buttonpanel.h"
#include "pipeline/ui/gridviewwidget.h"
#include "pipeline/ui/recorderwidget.h"
#include "widgets/stylehelper.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

// The small controls of a live page: the button strip, the recording button and the grid of views.
class TestControls : public QObject
{
    Q_OBJECT

private slots:
    // Registers both themes under the names used below and starts from light, whose colours the
    // panel test expects.
    void initTestCase()
    {
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

    void panelTurnsIntoARowPastThreeHundredTwentyPixels()
    {
        ButtonPanel panel(QList<QWidget*>{new QPushButton("a"), new QPushButton("b")});
        QCOMPARE(panel.boxLayout()->count(), 2);
        QCOMPARE(panel.boxLayout()->contentsMargins(), QMargins(8, 8, 8, 8));
        QCOMPARE(panel.boxLayout()->spacing(), 4);
        panel.resize(320, 80);
        // Qt holds back resize events for a hidden widget, so the panel is shown before its
        // direction is checked.
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.boxLayout()->direction(), QBoxLayout::TopToBottom);
        // One pixel past the limit: 320 is still a column and 321 is a row.
        panel.resize(321, 80);
        QCoreApplication::processEvents();
        QCOMPARE(panel.boxLayout()->direction(), QBoxLayout::LeftToRight);
        // Switching reordering off returns to a column at once although the width is still 321,
        // and switching it on applies the width again without a resize.
        panel.setAutoReorder(false);
        QCOMPARE(panel.boxLayout()->direction(), QBoxLayout::TopToBottom);
        panel.setAutoReorder(true);
        QCOMPARE(panel.boxLayout()->direction(), QBoxLayout::LeftToRight);
    }

    void panelBackgroundFollowsTheTheme()
    {
        ButtonPanel panel;
        QCOMPARE(panel.boxLayout()->count(), 0);
        QCOMPARE(panel.background(), QColor(0xF6F6F6));
        StyleHelper::Instance()->selectTheme(QStringLiteral("dark"));
        QCOMPARE(panel.background(), StyleHelper::ThemeColor(QStringLiteral("--n-sub-bg")));
        QVERIFY(panel.background() != QColor(0xF6F6F6));
        // Later tests share this StyleHelper instance, so the light theme is restored.
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

    void recorderStartsAndStopsOnceEach()
    {
        RecorderWidget recorder;
        SteppedClock clock;
        clock.advanceMs(1'000'000);
        recorder.setClock(&clock);
        QSignalSpy started(&recorder, &RecorderWidget::onStartRecord);
        QSignalSpy stopped(&recorder, &RecorderWidget::onStopRecord);
        QCOMPARE(recorder.button()->text(), QStringLiteral("00:00"));
        QCOMPARE(recorder.button()->toolTip(), QStringLiteral("Start record"));

        // The same button toggles: the first click starts and the second stops, with one signal
        // each.
        QTest::mouseClick(recorder.button(), Qt::LeftButton);
        QTest::mouseClick(recorder.button(), Qt::LeftButton);
        QCOMPARE(started.count(), 1);
        QCOMPARE(stopped.count(), 1);

        // Nothing is being recorded here, so a further stop must not emit again.
        recorder.stop();
        QCOMPARE(stopped.count(), 1);
        recorder.start(true);
        const qint64 first = recorder.startTime();
        // Time moves between the two starts, so a second start that took effect would show as a
        // different start time.
        clock.advanceMs(500);
        recorder.start(true);
        recorder.start();
        QCOMPARE(started.count(), 2);
        QCOMPARE(recorder.startTime(), first);
        QVERIFY(recorder.timer()->isActive());
        QCOMPARE(recorder.button()->toolTip(), QStringLiteral("Stop record"));

        // the state is only ever changed with its signal
        recorder.start(false, false);
        QVERIFY(recorder.isRecording());
    }

    void recorderShowsTheElapsedTime()
    {
        RecorderWidget recorder;
        SteppedClock clock;
        // A start away from zero makes sure that the elapsed time is a difference, not the clock's
        // own reading.
        clock.advanceMs(50'000);
        recorder.setClock(&clock);
        recorder.start();
        QCOMPARE(recorder.timer()->interval(), 200);
        clock.advanceMs(3'725'400);
        // Fires the tick by hand, because the stepped clock moves without real time passing for
        // the timer.
        QMetaObject::invokeMethod(recorder.timer(), "timeout");
        // 3,725,400 ms is 3725 whole seconds, or 1 h 2 min 5 s; the remaining 400 ms are dropped,
        // not rounded.
        QCOMPARE(recorder.button()->text(), QStringLiteral("01:02:05"));
        clock.advanceMs(100);
        recorder.stop();
        QCOMPARE(recorder.button()->text(), QStringLiteral("00:00"));
        QVERIFY(!recorder.timer()->isActive());
        // The label goes back to zero on stop but the duration is kept: 3,725,400 + 100 ms gives
        // 3725.5 s.
        QCOMPARE(recorder.durationSeconds(), 3725.5);
    }

    // Losing the devices must not end a running recording, so the recorder stays enabled and its
    // timer runs on while the button alone is blocked.
    void inactiveDevicesDisableOnlyTheButton()
    {
        RecorderWidget recorder;
        recorder.start();
        recorder.setDevicesActive(false);
        QVERIFY(!recorder.devicesActive());
        QVERIFY(!recorder.button()->isEnabled());
        QVERIFY(recorder.isEnabled());
        QVERIFY(recorder.isRecording());
        QVERIFY(recorder.timer()->isActive());

        // The plain widget, in contrast, is enabled and disabled as a whole.
        AbstractDeviceActivatedWidget plain;
        plain.setDevicesActive(false);
        QVERIFY(!plain.isEnabled());
        plain.setDevicesActive(true);
        QVERIFY(plain.isEnabled());
    }

    // What decides is the height per view: 600 / 4 = 150 still gives two columns, while 604 / 4 =
    // 151 gives one. Two columns are filled row by row, a left, b right, c left, and an odd count
    // leaves a place for the filler, so even a single view at 100 has something on its right.
    void gridColumnsFollowTheHeight_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("right");
        QTest::newRow("4 at 600") << 4 << 600 << QStringList{"a", "c"} << QStringList{"b", "d"};
        QTest::newRow("4 at 604") << 4 << 604 << QStringList{"a", "b", "c", "d"} << QStringList{};
        QTest::newRow("3 at 300") << 3 << 300 << QStringList{"a", "c"} << QStringList{"b", "filler"};
        QTest::newRow("1 at 100") << 1 << 100 << QStringList{"a"} << QStringList{"filler"};
    }

    void gridColumnsFollowTheHeight()
    {
        QFETCH(int, count);
        QFETCH(int, height);
        QFETCH(QStringList, left);
        QFETCH(QStringList, right);
        GridViewWidget grid;
        grid.resize(400, height);
        QList<QLabel*> owned;
        const QMap<QString, QWidget*> widgets = labelsNamed(count, owned);
        // The first layout is made on a grid that is not shown yet, from the size set by resize.
        grid.setWidgets(widgets);
        QCOMPARE(names(grid.leftColumn(), grid.filler()), left);
        QCOMPARE(names(grid.rightColumn(), grid.filler()), right);
        for (QLabel* label : owned)
            QCOMPARE(label->isHidden(), false);

        // Laid out while it was short (a page restored behind another tab), the grid takes the columns its
        // height asks for once it has it, and back; the views only change columns, never their parent.
        grid.resize(400, 40);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(names(grid.rightColumn(), grid.filler()).isEmpty(), false);
        int moves = 0;
        // Installed after setWidgets, so the first move of the labels into the grid is not
        // counted.
        EventCounter counter(QEvent::ParentChange, &moves);
        for (QLabel* label : owned)
            label->installEventFilter(&counter);
        // 160 pixels per view is above the 150 at which the grid still uses two columns.
        grid.resize(400, 160 * count);
        // The columns may change a turn of the event loop after the resize, so the check is
        // retried until it holds.
        QTRY_COMPARE(names(grid.rightColumn(), grid.filler()), QStringList{});
        QCOMPARE(names(grid.leftColumn(), grid.filler()).size(), count);
        QVERIFY(!grid.filler() || grid.filler()->isHidden());
        grid.resize(400, 40);
        QTRY_COMPARE(names(grid.rightColumn(), grid.filler()).isEmpty(), false);
        QCOMPARE(moves, 0);
        for (QLabel* label : owned)
            QVERIFY(label->isVisible());
        // The labels are deleted by the test, which keeps them in its own list while the grid
        // still exists.
        qDeleteAll(owned);
    }

    void gridShowsByNameInNameOrder()
    {
        GridViewWidget grid;
        grid.resize(400, 1000);
        // Declared after the grid, the labels are destroyed before it, and a destroyed widget
        // takes itself out of its parent.
        QLabel a, b, c;
        a.setObjectName("a");
        b.setObjectName("b");
        grid.add("b", &b, false);
        grid.add("a", &a, false);
        // A null widget is not stored, so the name is not listed either and the count stays 2.
        grid.add("ignored", nullptr, true);
        QCOMPARE(grid.widgets().size(), 2);
        // Asked for as b, a but laid out as a, b: the grid's name order wins over the order of the
        // request.
        grid.displaySome(QList<QString>{"b", "a"});
        QCOMPARE(names(grid.leftColumn(), nullptr), (QStringList{"a", "b"}));

        // a newcomer stays hidden until a display call names it
        c.setObjectName("c");
        grid.add("c", &c, true);
        QVERIFY(c.isHidden());
        QVERIFY(!c.parent());
        QCOMPARE(names(grid.leftColumn(), nullptr), (QStringList{"a", "b"}));

        // A name that is not in the grid matches no view, so the call hides them all.
        grid.displaySingle(QStringLiteral("nothing"));
        QVERIFY(a.isHidden() && b.isHidden() && c.isHidden());
        QVERIFY(!grid.at("nothing"));
        // Looking up an unknown name must not add an entry for it.
        QCOMPARE(grid.widgets().size(), 3);

        // The display calls also take widgets instead of names and give the same name order.
        grid.displaySingle(&c);
        QCOMPARE(grid.shownNames(), QStringList{"c"});
        grid.displaySome(QList<QWidget*>{&c, &a});
        QCOMPARE(grid.shownNames(), (QStringList{"a", "c"}));
        grid.displayAll();
        QCOMPARE(grid.shownNames(), (QStringList{"a", "b", "c"}));
        // The labels live on the stack, so the grid must give them up without deleting them.
        grid.clear(true);
        QVERIFY(!a.parent() && a.isHidden());
    }

    // Views set on a grid its window has not shown yet (a page being made) stand in the columns the window's
    // height asks for, whatever a layout gave the grid before (a splitter not yet sized gives its parts 30 px),
    // and stay there when the window shows and the grid has its height.
    void gridSetBeforeItsWindowShows_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("earlyHeight");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("one view, never sized") << 1 << 900 << 0 << false;
        QTest::newRow("one view, sized 30 px early") << 1 << 900 << 30 << false;
        QTest::newRow("four views, sized 30 px early") << 4 << 900 << 30 << false;
        // 900 / 8 = 112 pixels per view asks for two columns, whereas 900 / 4 = 225 asks for one.
        // Judged by the early 30 pixels, the rows with one and four views would get two columns as
        // well.
        QTest::newRow("eight views, sized 30 px early") << 8 << 900 << 30 << true;
    }

    void gridSetBeforeItsWindowShows()
    {
        QFETCH(int, count);
        QFETCH(int, windowHeight);
        QFETCH(int, earlyHeight);
        QFETCH(bool, twoColumns);
        QWidget window;
        window.resize(400, windowHeight);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* grid = new GridViewWidget(&window);
        layout->addWidget(grid);
        if (earlyHeight > 0)
            grid->resize(400, earlyHeight);
        QList<QLabel*> owned;
        const QMap<QString, QWidget*> views = labelsNamed(count, owned);
        grid->setWidgets(views);
        // The columns are noted before the window shows and must be found unchanged afterwards.
        const QStringList left = names(grid->leftColumn(), grid->filler());
        const QStringList right = names(grid->rightColumn(), grid->filler());
        QCOMPARE(right.isEmpty(), !twoColumns);
        // names() lists the filler too, so a sum equal to count also proves that no filler was
        // used.
        QCOMPARE(left.size() + right.size(), count);
        int moves = 0;
        EventCounter counter(QEvent::ParentChange, &moves);
        for (QLabel* label : owned)
            label->installEventFilter(&counter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Confirms that the layout really gave the grid the window's height; otherwise the
        // comparison after it would prove little.
        QVERIFY(grid->height() > windowHeight - 10);
        QCOMPARE(names(grid->leftColumn(), grid->filler()), left);
        QCOMPARE(names(grid->rightColumn(), grid->filler()), right);
        QCOMPARE(moves, 0);
        // Takes the views out of the grid before the test deletes them.
        grid->clear(true);
        qDeleteAll(owned);
    }

    void gridLetsGoOfWidgetsItDoesNotOwn()
    {
        auto* kept = new QLabel();
        {
            // The inner scope destroys the grid while the kept label is still alive.
            GridViewWidget grid;
            grid.resize(400, 400);
            auto* gone = new QLabel();
            grid.add("kept", kept, false);
            grid.add("gone", gone, false);
            grid.displayAll();
            // The view is deleted while the grid shows it, and the next displayAll must cope with
            // the entry that has lost its widget.
            delete gone;
            grid.displayAll();
            QCOMPARE(grid.leftColumn()->count() + grid.rightColumn()->count(), 1);
        }
        // Qt deletes a widget's children with it, so the grid has to unparent a view it does not
        // own before it goes; the label could not be deleted here otherwise.
        QVERIFY(!kept->parent());
        delete kept;
    }

private:
    // counts the events of one type a watched object gets
    class EventCounter : public QObject
    {
    public:
        // The counter is only borrowed, so the int must outlive the filter.
        EventCounter(QEvent::Type type, int* count)
            : m_type(type)
            , m_count(count)
        {
        }
        // Returning false lets the event go on to the label, so counting does not change what is
        // observed.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == m_type)
                ++*m_count;
            return false;
        }

    private:
        QEvent::Type m_type;
        int* m_count;
    };

    // Labels named a, b, c and on, by name; the caller owns them.
    static QMap<QString, QWidget*> labelsNamed(int count, QList<QLabel*>& owned)
    {
        QMap<QString, QWidget*> labels;
        for (int i = 0; i < count; ++i) {
            auto* label = new QLabel();
            // The name is one character counted from 'a', so i = 2 gives "c"; letters last for 26
            // labels.
            label->setObjectName(QString(QChar('a' + i)));
            owned.append(label);
            labels.insert(label->objectName(), label);
        }
        return labels;
    }

    // Gives a column's widgets from top to bottom as object names, with the filler marked by its
    // own word. Without a filler, null can be passed, since items that hold no widget are skipped
    // before the comparison.
    static QStringList names(QVBoxLayout* column, QLabel* filler)
    {
        QStringList result;
        for (int i = 0; i < column->count(); ++i) {
            QWidget* widget = column->itemAt(i)->widget();
            if (!widget)
                continue;
            result << (widget == filler ? QStringLiteral("filler") : widget->objectName());
        }
        return result;
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
