#include "live/ui/pagevezuvedoexg.h"

PageVezuVedoExG::PageVezuVedoExG(QWidget* parent)
    : PageExG(parent)
{
}

void PageVezuVedoExG::onAfterLoad()
{
    PageExG::onAfterLoad();
}

QList<TabRef> PageVezuVedoExG::rightPanelWidgets()
{
    return PageExG::rightPanelWidgets();
}
