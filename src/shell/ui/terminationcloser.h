#pragma once

#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

// Ends the studio on a logout or Ctrl+C as its close button does. A prompt open at that moment belongs to a
// step still under way (a page loading its record, a question asked): it is answered as a closed box would
// be, and the window is closed only from the main loop once that step is done. Closed from inside the
// prompt's own loop, the window went before the step did, and the step, going on, showed it again.
class TerminationCloser : public QObject
{
    Q_OBJECT
public:
    explicit TerminationCloser(QWidget* window, QObject* parent = nullptr);

    // Called just before the main loop runs: until then, and in any loop run above it, the window stays.
    void mainLoopStarts();
    bool isRequested() const { return m_requested; }
    void request();

    // Every open menu and prompt closed as its close button would close it.
    static void closePrompts();

private:
    void tick();

    QPointer<QWidget> m_window;
    QTimer* m_timer = nullptr;
    int m_mainLevel = -1;
    bool m_requested = false;
};
