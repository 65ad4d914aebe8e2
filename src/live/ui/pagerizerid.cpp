#include "live/ui/pagerizerid.h"

#include "shell/studiopagetypes.h"

PageRizeRiD::PageRizeRiD(QWidget* parent)
    : PageVezuVedoExG(parent)
{
}

QString PageRizeRiD::pageType() const
{
    return SG_PAGE_RIZERID;
}

void PageRizeRiD::onPreloadSettings()
{
    PageVezuVedoExG::onPreloadSettings();
}

bool PageRizeRiD::onVisualSetupLoad()
{
    return PageVezuVedoExG::onVisualSetupLoad();
}
