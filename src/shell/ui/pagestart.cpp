/*
 * Supplies the start page's type and its tiles, each naming the page type it stands for and that
 * page's icon; the two live pages also carry a text telling them apart.
 */
#include "shell/ui/pagestart.h"

#include "shell/studiopagetypes.h"

#include <QCoreApplication>

PageStart::PageStart(QWidget* parent)
    : AbstractStartPage(parent)
{
}

QString PageStart::pageType() const
{
    return SG_PAGE_START;
}

// Lists the tiles without asking whether a maker is registered for their page type. The texts are
// translated at each call.
QList<AbstractPageTile> PageStart::pages()
{
    auto generic = [](const char* text) { return QCoreApplication::translate("Generic", text); };
    return {
        AbstractPageTile(SG_PAGE_DB, SG_PAGE_DB_ICON, QString(), QString()),
        AbstractPageTile(SG_PAGE_RIZERID, SG_PAGE_RIZERID_ICON, QString(), generic("for one subject")),
        AbstractPageTile(SG_PAGE_MULTIRIZERID, SG_PAGE_MULTIRIZERID_ICON, QString(), generic("for several subjects")),
        AbstractPageTile(SG_PAGE_CAMERA, SG_PAGE_CAMERA_ICON, QString(), QString()),
        AbstractPageTile(SG_PAGE_VIEWRECORD, SG_PAGE_VIEWRECORD_ICON, QString(), QString()),
        AbstractPageTile(SG_PAGE_ECG, SG_PAGE_ECG_ICON, QString(), QString()),
        AbstractPageTile(SG_PAGE_RHYTHMIC, SG_PAGE_RHYTHMIC_ICON, QString(), QString()),
    };
}
