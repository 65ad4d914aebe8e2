#pragma once

#include <QMainWindow>

// The base of an application's main window: window events as signals, a vetoable close, and
// the end of every process-wide connection and theme reaction at shutdown.
class OTMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit OTMainWindow(QWidget* parent = nullptr);
    ~OTMainWindow() override;

    static void finish();

signals:
    void windowStateChanged(Qt::WindowStates state);
    // Listeners must be connected directly: the flag is read once they have run.
    void closing(bool& closeForGood);
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
};
