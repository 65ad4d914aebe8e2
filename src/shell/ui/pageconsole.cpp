/*
 * Places the global console widget in the tab when load() runs, without margins, so that it fills
 * the whole page.
 */
#include "shell/ui/pageconsole.h"

#include "shell/studiopagetypes.h"
#include "widgets/globalconsolewidget.h"

#include <QVBoxLayout>

PageConsole::PageConsole(QWidget* parent)
    : AbstractPage(parent)
{
}

QString PageConsole::pageType() const
{
    return SG_PAGE_CONSOLE;
}

void PageConsole::load()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GlobalConsoleWidget(this));
}
