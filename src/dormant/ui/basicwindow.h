#pragma once

#include <QMainWindow>

// A main window that announces its closing; the close goes ahead whatever a listener does with the event.
class BasicWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit BasicWindow(QWidget* parent = nullptr);

signals:
    void closing(BasicWindow* sender, QCloseEvent* e);

protected:
    void closeEvent(QCloseEvent* e) override;
};
