#include "shell/ui/terminationcloser.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

TerminationCloser::TerminationCloser(QWidget* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_timer(new QTimer(this))
{
    // Each loop a prompt runs looks again, so that a prompt shown after the first one goes as well.
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &TerminationCloser::tick);
}

void TerminationCloser::mainLoopStarts()
{
    m_mainLevel = QThread::currentThread()->loopLevel() + 1;
}

void TerminationCloser::request()
{
    m_requested = true;
    m_timer->start();
    tick();
}

void TerminationCloser::tick()
{
    closePrompts();
    if (m_mainLevel < 0 || QThread::currentThread()->loopLevel() > m_mainLevel)
        return;
    m_timer->stop();
    if (m_window)
        m_window->close();
}

void TerminationCloser::closePrompts()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            break;
    }
    while (QWidget* modal = QApplication::activeModalWidget()) {
        // A box without a button to close it refuses its close button: then it goes with no answer.
        modal->close();
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && QApplication::activeModalWidget() == modal)
            dialog->reject();
        // One that will not go is left to the user.
        if (QApplication::activeModalWidget() == modal)
            break;
    }
}
