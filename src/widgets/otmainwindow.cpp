/*
 * Turns window events into signals and runs a close in a fixed order: the guards, then closing(),
 * then the application's other windows. The destructor calls finish(), which acts on process-wide
 * state and not just on this window.
 */
#include "widgets/otmainwindow.h"

#include "core/connectionhelper.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QCloseEvent>

OTMainWindow::OTMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("OTMainWindow"));
}

OTMainWindow::~OTMainWindow()
{
    finish();
}

void OTMainWindow::finish()
{
    ConnectionHelper::Global()->clear();
    StyleHelper::Clean();
}

void OTMainWindow::addCloseGuard(const QObject* context, std::function<bool()> mayClose)
{
    m_closeGuards.append({context, std::move(mayClose)});
}

bool OTMainWindow::mayClose()
{
    m_closeGuards.removeIf([](const ContextCall<bool()>& guard) { return !guard.isCallable(); });
    // a guard may ask the user: a copy, in case it adds or ends guards meanwhile
    const QList<ContextCall<bool()>> guards = m_closeGuards;
    for (const ContextCall<bool()>& guard : guards) {
        // Tested again because a guard that ran earlier in this loop may have ended this one.
        if (guard.isCallable() && !guard())
            return false;
    }
    return true;
}

void OTMainWindow::resizeEvent(QResizeEvent*)
{
    emit resized();
}

void OTMainWindow::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        // An ignored close event leaves the window open.
        event->ignore();
        return;
    }
    emit closing();
    event->accept();
    // Secondary windows would otherwise stay open after the main one.
    QApplication::closeAllWindows();
}

void OTMainWindow::changeEvent(QEvent* event)
{
    // oldState() is the state before the change; read windowState() for the new one.
    if (event->type() == QEvent::WindowStateChange)
        if (auto* change = dynamic_cast<QWindowStateChangeEvent*>(event))
            emit windowStateChanged(change->oldState());
}
