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

void OTMainWindow::resizeEvent(QResizeEvent*)
{
    emit resized();
}

void OTMainWindow::closeEvent(QCloseEvent* event)
{
    bool closeForGood = true;
    emit closing(closeForGood);
    if (closeForGood) {
        event->accept();
        QApplication::closeAllWindows();
    } else {
        event->ignore();
    }
}

void OTMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        if (auto* change = dynamic_cast<QWindowStateChangeEvent*>(event))
            emit windowStateChanged(change->oldState());
}
