/*
 * Builds the record page, answers the shell's questions about it and takes its parts down again.
 * load() makes the widgets first, sets the time axis to zero and stopped, and only then opens the
 * path kept by the constructor, since opening fills those widgets. Position and clock belong to
 * the RecordPlayback child. internalFinish() empties the maps of views and videos, so after it the
 * destructor has no views left to delete.
 */
#include "viewer/ui/pageviewrecord.h"

#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "review/ui/offlinesignalgraphic.h"
#include "shell/studiopagetypes.h"
#include "studio/experimentinfo.h"
#include "video/ui/videoplayer.h"
#include "viewer/pageviewrecordsettings.h"
#include "viewer/recordplayback.h"
#include "viewer/ui/pageviewrecord_p.h"
#include "widgets/directjumpslider.h"

#include <QFileInfo>

using namespace viewrecord;

PageViewRecord::PageViewRecord(QString path, QWidget* parent)
    : AbstractPage(parent)
    , m_playback(new RecordPlayback(this))
{
    m_argument = path;
}

PageViewRecord::~PageViewRecord()
{
    // Both members are QPointers: an object already destroyed elsewhere reads as null here and is
    // not deleted twice.
    if (m_experiment)
        delete m_experiment.data();
    if (m_scene)
        delete m_scene.data();
    qDeleteAll(m_views);
}

void PageViewRecord::setClock(Clock* clock)
{
    m_playback->setClock(clock);
}

PageViewRecordSettings* PageViewRecord::ViewRecordSettings()
{
    // One settings object, read from its file on the first call, serves every page of the program.
    static PageViewRecordSettings* settings = nullptr;
    if (!settings) {
        settings = new PageViewRecordSettings(QStringLiteral("ViewRecord.xml"), nullptr);
        settings->reload();
    }
    return settings;
}

QString PageViewRecord::pageType() const
{
    return SG_PAGE_VIEWRECORD;
}

QString PageViewRecord::title()
{
    return m_path.isEmpty() ? AbstractPage::title() : m_title;
}

bool PageViewRecord::isUnique()
{
    return false;
}

QStringList PageViewRecord::openedDataFiles() const
{
    return m_dataFiles + m_subFiles;
}

QStringList PageViewRecord::allSourcePaths() const
{
    return m_sourceChecks.values();
}

QString PageViewRecord::displayName() const
{
    if (m_experiment)
        return m_title;
    return QFileInfo(m_path).fileName();
}

void PageViewRecord::load()
{
    const QString path = m_argument;
    const bool opens = !path.isEmpty() && QFileInfo::exists(path);
    // A record's annotation list is read on a worker while the widgets are made, the open's two largest parts;
    // the open's own reader takes it up. Nothing else touches the reader before.
    const bool ahead = opens && opensAsRecord(path);
    if (ahead)
        EDFReaderDepo::Instance()->reader(path, QStringLiteral("prompt"))->openAhead();
    buildWidgets(opens);
    setDurationSeconds(0);
    setPos(0, true);
    setPlaying(false);
    if (opens)
        setPath(path, true);
    // Given back under the owner name it was taken with, and only after setPath() has had the
    // chance to take up what was read ahead.
    if (ahead)
        EDFReaderDepo::Instance()->close(path, QStringLiteral("prompt"));
    applyAccScale();
}

void PageViewRecord::hideEvent(QHideEvent* event)
{
    AbstractPage::hideEvent(event);
    setPlaying(false);
}

void PageViewRecord::internalFinish()
{
    m_sourceBag.clear();
    // Playback lets go of its followers before the views and videos are dropped.
    m_playback->setFollowers({});
    for (OfflineSignalGraphic* view : std::as_const(m_views))
        dropLater(view);
    m_views.clear();
    for (OVX::VideoPlayer* video : std::as_const(m_videos)) {
        video->clear();
        dropLater(video);
    }
    m_videos.clear();
}
