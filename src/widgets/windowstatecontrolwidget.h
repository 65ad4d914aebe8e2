#pragma once

#include "core/connectionhelper.h"

#include <QWidget>

class OTMainWindow;
class QPushButton;

// Minimise, maximise/restore and close buttons for a window drawn without a native title bar.
class WindowStateControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WindowStateControlWidget(OTMainWindow* window, QWidget* parent = nullptr);
    ~WindowStateControlWidget() override;

    QPushButton* minimizeButton() const { return m_minimize; }
    QPushButton* maximizeButton() const { return m_maximize; }
    QPushButton* closeButton() const { return m_close; }

private:
    QPushButton* m_minimize;
    QPushButton* m_maximize;
    QPushButton* m_close;
    ConnectionHelper m_connections;
    OTMainWindow* m_window;
};
