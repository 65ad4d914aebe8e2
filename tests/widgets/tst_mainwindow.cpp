/*
 * Tests a main window whose closing can be refused, its signals for resizing and state changes,
 * and a row of buttons that controls it from outside. These tests act on shown windows, so they
 * wait for exposure and use the QTRY macros where the window system may answer later. The last
 * test needs no window: it registers callbacks with two process-wide helpers and checks that
 * finish() cuts them off.
 */
#include "core/connectionhelper.h"
#include "widgets/otmainwindow.h"
#include "widgets/stylehelper.h"
#include "widgets/windowstatecontrolwidget.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void closingCanBeVetoed()
    {
        OTMainWindow window;
        QCOMPARE(window.objectName(), QString("OTMainWindow"));
        QWidget other;
        window.show();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool keep = true;
        int asked = 0;
        // A guard returns true to allow the close. keep starts as true, so the first close() is
        // refused, and then no window may be hidden and no signal sent.
        window.addCloseGuard(&window, [&] {
            ++asked;
            return !keep;
        });
        // a guard whose object is gone is not asked
        auto* gone = new QObject;
        // This guard would refuse each close, so the second close() below can succeed only if the
        // guard was dropped with its object.
        window.addCloseGuard(gone, [] { return false; });
        delete gone;
        QSignalSpy closing(&window, &OTMainWindow::closing);
        QVERIFY(!window.close());
        QVERIFY(window.isVisible() && other.isVisible());
        QCOMPARE(closing.count(), 0);
        keep = false;
        QVERIFY(window.close());
        QVERIFY(!other.isVisible()); // every top-level window closes with it
        QCOMPARE(closing.count(), 1);
        // The guard is asked once for each of the two close() calls.
        QCOMPARE(asked, 2);
    }

    void stateChangesAndResizes()
    {
        OTMainWindow window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Created after the window is exposed, so the sizing that comes with showing it is not
        // counted.
        QSignalSpy resized(&window, &OTMainWindow::resized);
        window.resize(320, 210);
        QTRY_COMPARE(resized.count(), 1);

        QSignalSpy states(&window, &OTMainWindow::windowStateChanged);
        window.setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(states.count() >= 1);
        // The signal carries the states before the change.
        QCOMPARE(states.first().at(0).value<Qt::WindowStates>(), Qt::WindowStates(Qt::WindowNoState));
    }

    void windowControls()
    {
        OTMainWindow window;
        WindowStateControlWidget controls(&window);
        QCOMPARE(controls.minimumSize(), QSize(90, 20));
        QCOMPARE(controls.maximizeButton()->minimumSize(), QSize(30, 30));
        QVERIFY(controls.closeButton()->styleSheet().contains("background: #C30"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Taken before the first click: a different cacheKey() later shows that the button has
        // changed its icon with the window's state.
        const qint64 restoreIcon = controls.maximizeButton()->icon().cacheKey();

        controls.maximizeButton()->click();
        QTRY_COMPARE(window.windowState(), Qt::WindowStates(Qt::WindowMaximized));
        QTRY_VERIFY(controls.maximizeButton()->icon().cacheKey() != restoreIcon);
        controls.maximizeButton()->click();
        QTRY_COMPARE(window.windowState(), Qt::WindowStates(Qt::WindowNoState));

        // Maximised and full screen is not "maximised": the button maximises again.
        window.setWindowState(Qt::WindowMaximized | Qt::WindowFullScreen);
        // The click drops the full-screen state and keeps the maximised one, whereas a click in
        // the plain maximised state, as above, restores the window.
        controls.maximizeButton()->click();
        QCOMPARE(window.windowState(), Qt::WindowStates(Qt::WindowMaximized));

        controls.minimizeButton()->click();
        QCOMPARE(window.windowState(), Qt::WindowStates(Qt::WindowMinimized));
        controls.closeButton()->click();
        QVERIFY(!window.isVisible());

        // With no window to control, clicks must simply do nothing, and the buttons still get
        // their icons.
        WindowStateControlWidget orphan(nullptr);
        orphan.closeButton()->click();
        orphan.maximizeButton()->click();
        orphan.minimizeButton()->click();
        QVERIFY(!orphan.minimizeButton()->icon().isNull());
    }

    void finishDropsGlobalAndThemeConnections()
    {
        QObject a, b;
        int global = 0, theme = 0;
        ConnectionHelper::Global()->operator<<(connect(&a, &QObject::objectNameChanged, [&] { ++global; }));
        // With false the callback must not run at linking time: theme has to be 0 at the end.
        StyleHelper::Link(&b, [&] { ++theme; }, false);
        OTMainWindow::finish();
        // The second call finds nothing left to cut and must do no harm.
        OTMainWindow::finish();
        a.setObjectName("x");
        // The name change above and this value come after finish(); a connection that had survived
        // would raise its counter.
        StyleHelper::Instance()->setCustomValue("--n-y", "1");
        QCOMPARE(global, 0);
        QCOMPARE(theme, 0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
