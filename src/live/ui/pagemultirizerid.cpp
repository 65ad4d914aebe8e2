#include "live/ui/pagemultirizerid.h"

#include "pipeline/ui/coherencytableview.h"
#include "shell/studiopagetypes.h"

PageMultiRizeRiD::PageMultiRizeRiD(QWidget* parent)
    : PageVezuVedoExG(parent)
{
}

PageMultiRizeRiD::~PageMultiRizeRiD()
{
    // the table is in the page's mode stack only while the page has been loaded
    if (m_coherencyTable && !m_coherencyTable->parent())
        delete m_coherencyTable;
}

QString PageMultiRizeRiD::pageType() const
{
    return SG_PAGE_MULTIRIZERID;
}

bool PageMultiRizeRiD::isSingleSubject()
{
    return false;
}

QList<AbstractGridSettings::GridView> PageMultiRizeRiD::viewModes()
{
    return {AbstractGridSettings::SingleDeviceSignal, AbstractGridSettings::AllDevicesSignals,
            AbstractGridSettings::VisualLayout, AbstractGridSettings::Coherency};
}

void PageMultiRizeRiD::onGridFinish()
{
    PageVezuVedoExG::onGridFinish();
}

void PageMultiRizeRiD::onStopRecord()
{
    PageVezuVedoExG::onStopRecord();
}

void PageMultiRizeRiD::onStartRecord(const QString& folder)
{
    PageVezuVedoExG::onStartRecord(folder);
}

void PageMultiRizeRiD::onPrepareSaveRecord(QString& folder)
{
    PageVezuVedoExG::onPrepareSaveRecord(folder);
}

void PageMultiRizeRiD::onPreloadSettings()
{
    PageVezuVedoExG::onPreloadSettings();
}

bool PageMultiRizeRiD::onVisualSetupLoad()
{
    // the table is the Coherency mode's widget; the agreement values that fill it come with the group tools
    m_coherencyTable = new CoherencyTableView();
    m_modeWidgets.insert(AbstractGridSettings::Coherency, m_coherencyTable);
    return true;
}
