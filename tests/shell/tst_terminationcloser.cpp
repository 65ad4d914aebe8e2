#include "core/userprompt.h"
#include "shell/ui/terminationcloser.h"
#include "widgets/messageboxprompt.h"

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// Counts the window's close events and ends the loop that stands for the program's main loop.
class CloseWatch : public QObject
{
public:
    CloseWatch(QWidget* window, QEventLoop* loop, QStringList* steps) : m_loop(loop), m_steps(steps)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            m_steps->append(QStringLiteral("window closed"));
            QTimer::singleShot(0, m_loop, &QEventLoop::quit);
        }
        return false;
    }

private:
    QEventLoop* m_loop;
    QStringList* m_steps;
};

} // namespace

// How a logout or Ctrl+C ends the studio while a prompt of a step under way is open: the prompts go, the step
// finishes, and only then, from the main loop, does the window close.
class TestTerminationCloser : public QObject
{
    Q_OBJECT
private:
    MessageBoxPrompt m_prompt;

private slots:
    void initTestCase() { UserPrompt::install(&m_prompt); }
    void cleanupTestCase() { UserPrompt::install(nullptr); }

    // A step that warns twice, told to end while the first warning is up.
    void theWindowClosesOnceTheStepIsDone()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TerminationCloser closer(&window);
        QEventLoop main;
        QStringList steps;
        CloseWatch watch(&window, &main, &steps);
        QTimer::singleShot(0, &window, [&] {
            QTimer::singleShot(0, &closer, &TerminationCloser::request);
            UserPrompt::instance()->message(QStringLiteral("first"), QString(), UserPrompt::Warning);
            steps << QStringLiteral("first answered");
            UserPrompt::instance()->message(QStringLiteral("second"), QString(), UserPrompt::Warning);
            steps << QStringLiteral("second answered") << QStringLiteral("step done");
        });
        QTimer::singleShot(20000, &main, &QEventLoop::quit);
        closer.mainLoopStarts();
        main.exec();
        QCOMPARE(steps, (QStringList{"first answered", "second answered", "step done", "window closed"}));
        QVERIFY(closer.isRequested());
        QVERIFY(!window.isVisible());
    }

    // Told to end before the main loop runs (a page's prompt while the session is restored): the prompt and
    // an open menu go at once, the window only when the main loop runs.
    void beforeTheMainLoopTheWindowStays()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TerminationCloser closer(&window);
        QStringList steps;
        QEventLoop main;
        CloseWatch watch(&window, &main, &steps);
        QTimer::singleShot(0, &closer, &TerminationCloser::request);
        UserPrompt::instance()->message(QStringLiteral("restoring"), QString(), UserPrompt::Warning);
        QVERIFY(window.isVisible());
        QVERIFY(steps.isEmpty());

        QMenu menu(&window);
        menu.addAction(QStringLiteral("Restart"));
        QTimer::singleShot(0, &closer, &TerminationCloser::request);
        menu.exec(window.mapToGlobal(QPoint(10, 10)));
        QVERIFY(window.isVisible());

        QTimer::singleShot(20000, &main, &QEventLoop::quit);
        closer.mainLoopStarts();
        main.exec();
        QCOMPARE(steps, QStringList{"window closed"});
    }
};

QTEST_MAIN(TestTerminationCloser)
#include "tst_terminationcloser.moc"
