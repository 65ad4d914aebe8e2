/*
 * Emits closing() first; QWidget::closeEvent() then accepts the event, undoing a listener's
 * ignore().
 */
#include "dormant/ui/basicwindow.h"

BasicWindow::BasicWindow(QWidget* parent)
    : QMainWindow(parent, Qt::WindowFlags())
{
}

void BasicWindow::closeEvent(QCloseEvent* e)
{
    emit closing(this, e);
    QWidget::closeEvent(e);
}
