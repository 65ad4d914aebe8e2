/*
 * Nests a vertical splitter in a horizontal one, so the user can drag both the border between log
 * and tables and the one between the two tables. The splitters own the widgets added to them, so
 * no member keeps them. The closing signal goes out before the close is accepted.
 */
#include "dormant/ui/globalconsoletotalwidget.h"

#include "dormant/ui/globalconsolestatuswidget.h"
#include "widgets/globalconsolewidget.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QSplitter>

GlobalConsoleTotalWidget::GlobalConsoleTotalWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    setContentsMargins(0, 0, 0, 0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal);
    layout->addWidget(splitter);
    splitter->addWidget(new GlobalConsoleWidget());
    auto* tables = new QSplitter(Qt::Vertical);
    tables->addWidget(new GlobalConsoleStatusWidget(GlobalConsoleStatusWidget::Averages));
    tables->addWidget(new GlobalConsoleStatusWidget(GlobalConsoleStatusWidget::Status));
    splitter->addWidget(tables);
}

void GlobalConsoleTotalWidget::closeEvent(QCloseEvent* event)
{
    emit closing();
    event->accept();
}
