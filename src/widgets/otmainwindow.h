#pragma once

#include "core/contextcall.h"

#include <QList>
#include <QMainWindow>

#include <functional>

// The base of an application's main window: window events as signals, a close that guards can
// keep from happening, and the end of every process-wide connection and theme reaction at shutdown.
class OTMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit OTMainWindow(QWidget* parent = nullptr);
    ~OTMainWindow() override;

    static void finish();

    // Asked before the window closes; a guard that answers false keeps it open. A guard ends with
    // its context object.
    void addCloseGuard(const QObject* context, std::function<bool()> mayClose);
    // Asks the guards in the order they came, until one refuses.
    bool mayClose();

signals:
    void windowStateChanged(Qt::WindowStates state);
    // The window closes for good: every guard let it.
    void closing();
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QList<ContextCall<bool()>> m_closeGuards;
};
