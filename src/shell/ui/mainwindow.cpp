/*
 * Composes the window title from the translated program name, a space and the version text.
 */
#include "shell/ui/mainwindow.h"

#include "core/apphelper.h"

#include <QCoreApplication>

MainWindow::MainWindow(QWidget* parent)
    : AbstractMainWindow(parent)
{
    setWindowTitle(QCoreApplication::translate("Studio", "Sigmora") + QLatin1Char(' ') + AppHelper::appVersion(true));
}
