#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a signal of the event loop, so that a logout or Ctrl+C closes the
// studio the way its close button does: open tabs are saved and recordings closed, not cut off.
class TerminationWatch : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; call early, before the application object exists. A signal that
    // arrives before the event loop runs is delivered once it does.
    static void installHandlers();
    // The watch of this process, created on first use after the application object exists.
    static TerminationWatch* instance();

signals:
    void terminationRequested(int signalNumber);

private:
    TerminationWatch();
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};
