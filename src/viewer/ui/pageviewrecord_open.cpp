/*
 * Opens a path in the viewer page and fills the page from it: an experiment with its records,
 * media and scene, or a single record, video or image. setPath is the way in: it empties the page
 * with clearSources, picks openExperiment, openVideo, openImage or openRecord by the file's
 * suffix, then has finishOpen fit the layout to what was opened. Those functions share the member
 * lists of files, views, annotations and cut-short notes; finishOpen decides by them, so it comes
 * after the last source. From then on, signals from the views and players keep the duration, the
 * tool tips and the EMG readout up to date.
 */
#include "viewer/ui/pageviewrecord.h"

#include "core/apphelper.h"
#include "core/fileutilities.h"
#include "core/globalconsole.h"
#include "core/texthelper.h"
#include "pipeline/ui/gridviewwidget.h"
#include "pipeline/ui/signalscalewidget.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "pipeline/visualdeviceitem.h"
#include "pipeline/visualsetup.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "review/annotationthinning.h"
#include "review/ui/offlinesignalgraphic.h"
#include "settings/ui/propertylistcontrol.h"
#include "shell/studiopagetypes.h"
#include "shell/ui/abstractdatabasedstudioview.h"
#include "shell/ui/abstractgridstudioview.h"
#include "shell/ui/studioprompts.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/subjectinfo.h"
#include "video/ui/videoplayer.h"
#include "viewer/pageviewrecordsettings.h"
#include "viewer/recordpaths.h"
#include "viewer/recordplayback.h"
#include "viewer/ui/annotationnavigator.h"
#include "viewer/ui/pageviewrecord_p.h"
#include "viewer/viewerlog.h"
#include "widgets/directjumpslider.h"
#include "widgets/imagewidget.h"
#include "widgets/lineeditadapter.h"
#include "widgets/menubutton.h"
#include "widgets/npushbutton.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"

#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace viewrecord;

namespace {

// The mean of the samples there are (a gap between a file's records holds none); NaN without any.
double meanOf(const QList<float>& values)
{
    double sum = 0;
    qsizetype count = 0;
    for (float v : values) {
        // A single NaN would turn the whole sum into NaN, so gaps are left out of both sum and
        // count: 2, NaN, 4 gives 6 / 2 = 3.
        if (!std::isnan(v)) {
            sum += double(v);
            ++count;
        }
    }
    return count > 0 ? sum / double(count) : std::numeric_limits<double>::quiet_NaN();
}

// Compares what follows the last dot, whatever its case, so "clip.part.MP4" is tested as "MP4";
// the list's entries therefore have to be written without a dot.
bool hasSuffixIn(const QString& path, const QList<QString>& suffixes)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& s : suffixes) {
        if (s.compare(suffix, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// What a record's channels make of it: its icon, whether it holds EMG or ECG, and its rate; nothing for a
// record that does not open.
struct RecordKind
{
    // Stays empty when no channel name is recognised or the record does not open.
    QString icon;
    bool emg = false;
    bool ecg = false;
    // In Hz, with any fraction cut off; it ends up in the tool tip of the record's source row.
    int rate = 0;
    // what the user is told of a file cut short; empty for a whole one
    QString cutShort;
};

// What a record that holds fewer data records than its header declares lacks, for the user.
QString cutShortText(const EDFReader& reader)
{
    // The header gives the length of one data record in units of 1/EDFLIB_TIME_DIMENSION second,
    // so the division yields seconds.
    const double record = double(reader.edfHeader().datarecord_duration) / EDFLIB_TIME_DIMENSION;
    // With records of 0.5 s, 7200 of them come out as "3600". Six significant digits are kept, so
    // short fractional lengths stay readable without trailing zeros.
    const auto seconds = [record](long long records) { return QString::number(double(records) * record, 'g', 6); };
    return local("%1 is cut short: its header declares %2 data records (%3 s), the file holds %4 (%5 s). The "
                 "records it holds are shown.")
        .arg(QFileInfo(reader.path).fileName())
        .arg(reader.declaredRecords())
        .arg(seconds(reader.declaredRecords()))
        .arg(reader.heldRecords())
        .arg(seconds(reader.heldRecords()));
}

// Opens the record under the open prompt's owner tag, which the caller releases once the view holds the reader:
// the depot keeps one reader per path, so the view reads nothing twice. Its annotations go to the navigator when
// asked for.
RecordKind readRecordKind(const QString& path, QMap<qint64, QString>* annotations)
{
    RecordKind kind;
    EDFReader* reader = EDFReaderDepo::Instance()->reader(path, QStringLiteral("prompt"));
    // If the open fails, the defaults are returned and the annotations map is left as it was;
    // openRecord still goes on to give the file its view.
    if (reader->open()) {
        kind.rate = int(reader->timelineRate());
        const QList<QString> names = reader->getChannelNames();
        // Both flags can be set by different channels, while the icon is that of the last match:
        // channels "EMG 1", "ECG" set both flags and leave the cardiology icon. One name holding
        // both words counts as EMG alone, and the match is case-sensitive.
        for (const QString& name : names) {
            if (name.contains(QLatin1String("EMG"))) {
                kind.emg = true;
                kind.icon = QStringLiteral(":/resources/icons/emg-muscle.svg");
            } else if (name.contains(QLatin1String("ECG"))) {
                kind.ecg = true;
                kind.icon = QStringLiteral(":/resources/icons/cardiology.svg");
            }
        }
        // Electrode names decide the icon only when no EMG or ECG channel has, so a record with
        // both O1 and an EMG channel keeps the muscle icon.
        if (kind.icon.isEmpty()
            && TextHelper::stringContainsListItem(QStringList(names).join(QLatin1Char(';')),
                                                  {"O1", "O2", "T3", "T4", "Fp1", "Fp2", "P3", "P4"}, Qt::CaseInsensitive))
            kind.icon = QStringLiteral(":/resources/icons/eeg-quality.svg");
        // Annotations sharing an onset are all listed; only bursts of onsets are thinned.
        if (annotations)
            *annotations = AnnotationThinning::reduceOnsets(AnnotationThinning::listed(reader->annotations), 100);
        if (reader->isCutShort())
            kind.cutShort = cutShortText(*reader);
    }
    return kind;
}

} // namespace

// Judges by the name alone, without touching the file. Whatever is not an experiment, video or
// image counts as a record, even a path with no suffix, which matches the fallback to openRecord
// in setPath; the two have to change together.
bool PageViewRecord::opensAsRecord(const QString& path)
{
    return QFileInfo(path).suffix().toLower() != ExperimentInfo::EXPERIMENT_INFO_EXT
           && !hasSuffixIn(path, AppHelper::StandardVideoFileTypes) && !hasSuffixIn(path, AppHelper::StandardImageFileTypes);
}

// Returns false, leaving the page as it is, for an empty path, a missing file, or the path already
// open unless force is set. True means the path was taken on, not that its content could be read:
// a record that fails to open still ends in true.
bool PageViewRecord::setPath(QString path, bool force)
{
    if (path.isEmpty() || !QFileInfo::exists(path) || (!force && path == m_path))
        return false;
    // The page's widgets are built on the first successful call; clearSources and the open
    // functions below use them without checking.
    if (!m_slider)
        buildWidgets(true);

    // Has to run before anything is opened: the open functions append to the member lists, and
    // leftovers would count as sources of the new path.
    clearSources();

    m_path = path;
    if (m_openButton)
        m_openButton->hide();
    setShown(m_stack, true);
    setShown(m_slider, true);
    setShown(m_controls, true);
    setArgument(path);

    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    // The title can be edited for an experiment only; openExperiment shows both widgets again. The
    // pencil is taken to exist whenever the edit does.
    if (m_titleEdit) {
        m_titleEdit->hide();
        m_pencil->hide();
    }
    if (m_scene)
        m_scene->deleteLater();
    // Reset at once, since finishOpen takes a non-null m_scene to mean that the new path has a
    // scene. Only openScene sets it again.
    m_scene = nullptr;
    // The page may have been left on the scene; a new path starts on the signals, with the two
    // view buttons set to match.
    m_stack->setCurrentWidget(m_splitter);
    if (m_viewSignals) {
        m_viewSignals->setChecked(true);
        m_viewScene->setChecked(false);
    }

    // Set by any record that has an EMG channel and never reset in between, so one EMG record
    // among several is enough for finishOpen to offer the EMG settings.
    bool emgSeen = false;
    if (suffix == ExperimentInfo::EXPERIMENT_INFO_EXT) {
        openExperiment(path, &emgSeen);
    } else {
        m_title = info.fileName();
        if (hasSuffixIn(path, AppHelper::StandardVideoFileTypes))
            openVideo(path);
        else if (hasSuffixIn(path, AppHelper::StandardImageFileTypes))
            openImage(path);
        else
            openRecord(path, QString(), &emgSeen);
    }
    // The layout depends on how many rows, annotations and media there are, which is known only
    // now that every source has been opened.
    finishOpen(emgSeen);
    // what a file cut short lacks, it lacks for good: the user hears of it once, with every such record
    if (!m_cutShort.isEmpty()) {
        const QString text = m_cutShort.join(QLatin1Char('\n'));
        GlobalConsole::writeItem(text, QStringLiteral("Records"));
        StudioPrompts::instance()->warning(text, local("Record cut short"));
    }
    return true;
}

// Brings the page back to holding no sources while keeping its lasting widgets, such as the grid,
// the scale and the settings button. Widgets of the old sources are handed to dropLater before the
// maps that hold them are cleared, as afterwards there would be no pointer left to reach them by.
void PageViewRecord::clearSources()
{
    if (m_experiment)
        m_experiment->deleteLater();
    m_experiment = nullptr;
    setPlaying(false);
    m_dataFiles.clear();
    m_subFiles.clear();
    m_mediaFiles.clear();
    m_sourceBag.clear();
    // openRecord asks for annotations only while this map is empty, so without the clear the old
    // record's annotations would stay in the navigator.
    m_annotations.clear();
    if (m_subjectButton) {
        dropLater(m_subjectButton);
        m_subjectButton = nullptr;
    }
    // Durations are only ever raised while sources open. Without this, a 10 minute record opened
    // after a 30 minute one would keep the 30 minutes.
    m_playback->forgetDuration();
    for (OfflineSignalGraphic* view : std::as_const(m_views))
        dropLater(view);
    for (OVX::VideoPlayer* video : std::as_const(m_videos)) {
        video->clear();
        dropLater(video);
    }
    for (ImageWidget* image : std::as_const(m_images))
        dropLater(image);
    if (m_settingsButton)
        m_settingsButton->hide();
    m_connections.clear();
    m_views.clear();
    m_grid->clear(true);
    m_videos.clear();
    m_images.clear();
    m_sources->clear();
    m_navigator->clear();
    m_sourceChecks.clear();
    m_sourceButtons.clear();
    m_headers.clear();
    m_cutShort.clear();
}

void PageViewRecord::openExperiment(const QString& path, bool* emgSeen)
{
    // For "D:\data\run7\" as the experiment's folder, the title becomes "run7", the last part that
    // is not empty. A bare root has no parts on some platforms and then serves as the title
    // itself.
    QString folder = QFileInfo(path).absoluteDir().absolutePath().replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    m_title = parts.isEmpty() ? folder : parts.last();
    // The folder is put straight in front of file names further down, so it has to end in a slash.
    folder = FileUtilities::FolderSlash(folder);

    m_experiment = new ExperimentInfo(path, nullptr);
    m_experiment->reload();
    makeTitleEdit();
    m_titleEdit->show();
    m_pencil->show();
    {
        // Filling in the stored title is not an edit by the user; with signals blocked, nothing
        // connected to the edit takes it for one.
        const QSignalBlocker blocker(m_titleEdit);
        m_titleEdit->setText(m_experiment->getTitle());
    }

    // Sorted regardless of case, so "B.edf" follows "a.edf". The order also decides whose
    // annotations are shown: those of the first record in it that has any.
    QStringList records = m_experiment->records();
    std::sort(records.begin(), records.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    bool first = true;
    for (const QString& entry : std::as_const(records)) {
        // An entry is a file name, optionally followed by "|" and more text. "rest.edf|left arm"
        // gives the file "rest.edf" and the row title "rest|left arm". Splitting yields at least
        // one part even for an empty entry, so first() has something to return.
        QStringList parts = entry.split(QLatin1Char('|'));
        QString file = parts.first();
        parts[0] = QString(parts.first()).remove(QLatin1String(".edf"));
        // The entry is tried as it stands first, then inside the experiment's folder. A record
        // found in neither place is skipped without a message.
        if (!QFileInfo::exists(file)) {
            file = folder + file;
            if (!QFileInfo::exists(file))
                continue;
        }
        // The header waits for the first record that exists, so an experiment whose records are
        // all missing gets no empty group.
        if (first)
            addGroupHeader(local("Signals"), true);
        first = false;
        openRecord(file, parts.join(QLatin1Char('|')), emgSeen);
    }
    bool firstMedia = true;
    for (const QString& entry : m_experiment->medias()) {
        QString file = entry;
        if (!QFileInfo::exists(file)) {
            file = folder + entry;
            if (!QFileInfo::exists(file))
                continue;
        }
        // With no records above it, the media list needs no header to set it apart.
        if (firstMedia && !m_dataFiles.isEmpty())
            addGroupHeader(local("Media"), false);
        firstMedia = false;
        // Whatever is not a video by its suffix is taken for an image.
        if (hasSuffixIn(file, AppHelper::StandardVideoFileTypes))
            openVideo(file);
        else
            openImage(file);
    }

    // Comes after the records, as it looks up each record's view in m_views and walks m_dataFiles.
    openScene(folder);
    addSubjectButton();
}

// A scene in the experiment folder names the devices: a record's view takes its device's description, and a
// record the scene does not know gets an item of its own.
void PageViewRecord::openScene(const QString& folder)
{
    const QString scenePath = folder + QStringLiteral("Scene.xml");
    if (!QFileInfo::exists(scenePath))
        return;
    m_scene = new VisualSetup(scenePath, nullptr);
    m_scene->reload();
    for (const QString& data : std::as_const(m_dataFiles)) {
        const QString base = QFileInfo(data).completeBaseName();
        VisualDeviceItem* item = m_scene->deviceItemByTitle(base);
        if (item) {
            const QString desc = item->getDesc();
            OfflineSignalGraphic* view = m_views.value(data);
            // The title is rich text, so the description is escaped both for the comparison and
            // for the appending. The check keeps a description already in the title from appearing
            // twice.
            if (!desc.isEmpty() && view && !view->title().contains(desc.toHtmlEscaped()))
                view->setTitle(view->title() + QLatin1Char('|') + desc.toHtmlEscaped());
        } else if (m_scene->deviceItems) {
            qCDebug(lcViewer) << "NOT FOUND" << base;
            auto* added = new VisualDeviceItem();
            // The title is the file's base name, the same key deviceItemByTitle is asked for above
            // and updateEMG passes to the scene view with its values.
            added->setTitle(base);
            m_scene->deviceItems->addItem(added);
        }
    }
}

// Needs m_experiment, so it is called from openExperiment only. With no model, no database or no
// matching subject, the page simply goes without the button.
void PageViewRecord::addSubjectButton()
{
    auto* model = AbstractDatabasedStudioModel::Instance();
    SigmoraDatabase* db = model ? model->database() : nullptr;
    SubjectInfo* subject = db ? db->subjectByGuid(m_experiment->getSubjectGuid()) : nullptr;
    if (!subject)
        return;
    m_subjectButton = AbstractDatabasedStudioView::subjectButton(subject);
    m_subjectButton->setText(subject->fullName());
    m_subjectButton->setFixedWidth(m_subjectButton->sizeHint().width());
    // The cast is unchecked: the top bar's layout has to remain a QHBoxLayout. Index 0 puts the
    // subject before everything else in the bar.
    static_cast<QHBoxLayout*>(m_topBar->layout())->insertWidget(0, m_subjectButton);
}

// An empty title stands for the file's base name. The path is the key that ties together the
// source row, the view in m_views and the reader in the depot, so it has to be passed on
// unchanged.
void PageViewRecord::openRecord(const QString& path, QString title, bool* emgSeen)
{
    m_dataFiles.append(path);
    const QString base = QFileInfo(path).completeBaseName();
    if (title.isEmpty())
        title = base;
    // The row and the view are made, and the page polished, before the record is read: the first record's read
    // began on a worker with the page, and what is done here is done while it ends. Polished as it was shown
    // after the read, the page found the read unfinished and read the last megabytes of it with the worker.
    NPushButton* sourceButton = addSourceRow(path, title, QString());
    // made in the grid that shows it, to be polished with the page: one polished apart is polished again as the
    // grid takes it, with all its parts
    auto* view = new OfflineSignalGraphic(false, m_grid);
    view->setTitle(title.toHtmlEscaped());
    // its green from the application's sheet, by its name, which it has before it is polished: a sheet of its own
    // made a style for each view's label
    view->firstTitleLabel()->setObjectName(QStringLiteral("emgTitle"));
    if (seenSoon(this))
        polishWhole(this);

    // Once a record has supplied annotations the map is no longer empty and later records get a
    // null pointer; a record without annotations leaves the chance to the next one.
    const RecordKind kind = readRecordKind(path, m_annotations.isEmpty() ? &m_annotations : nullptr);
    if (kind.emg && emgSeen)
        *emgSeen = true;
    if (!kind.cutShort.isEmpty())
        m_cutShort.append(kind.cutShort);
    setSourceIcon(sourceButton, kind.icon);
    // Offered once the ECG analysis page is there to open.
    AbstractGridStudioView* studioView = AbstractGridStudioView::Instance();
    if (kind.ecg && studioView && studioView->pageTypeAvailable(SG_PAGE_ECG)) {
        auto* ecg = new QPushButton(generic("ECG"), view);
        ecg->setToolTip(generic("Open ECG analysis"));
        ecg->setCursor(Qt::PointingHandCursor);
        // The instance is looked up again at the click, as the studio view found now need not be
        // there later.
        connect(ecg, &QPushButton::clicked, this, [path]() {
            if (AbstractGridStudioView* v = AbstractGridStudioView::Instance())
                v->openRecordECG(path);
        });
        view->addWidgetTopRight(ecg, 0);
    }
    // Connected before openFile, so a duration announced while the file opens is not missed. The
    // page takes the longest source: after 600 s and 900 s it stands at 900, and a later 300 s
    // changes nothing but that row's tool tip.
    m_sourceBag << connect(view, &OfflineSignalGraphic::durationChanged, this, [this, path, rate = kind.rate](int seconds) {
        if (seconds > m_playback->durationSeconds())
            setDurationSeconds(seconds);
        // The map runs from button to path, so the row is found by its value.
        for (auto it = m_sourceButtons.cbegin(); it != m_sourceButtons.cend(); ++it) {
            if (it.value() == path)
                it.key()->setToolTip(QString::number(rate) + QLatin1Char(' ') + generic("Hz") + QLatin1Char('\n')
                                     + TextHelper::TimeToText(seconds, true));
        }
    });
    view->openFile(path, m_path);
    // Releases the tag readRecordKind opened the reader under. Done before openFile, it would let
    // go of the reader before the view had hold of it, and the file could be read twice.
    EDFReaderDepo::Instance()->close(path, QStringLiteral("prompt"));
    const QString motion = RecordPaths::motionCompanion(path);
    if (!motion.isEmpty()) {
        view->openSubFile(motion, m_path, 1.0);
        m_subFiles.append(motion);
    }
    // The label shows rich text; a file name is only ever text. The length's grey is lifted on a dark ground
    // until it reads (#777 on the dark theme's #222 is about 3.5:1).
    QPointer<OfflineSignalGraphic> titled(view);
    StyleHelper::Link(view, [titled, base]() {
        if (titled)
            titled->setTitle(base.toHtmlEscaped() + QStringLiteral(" <span style=\"color: ")
                             + StyleHelper::ReadableColor(QColor(0x777777)).name() + QStringLiteral("\">")
                             + TextHelper::TimeToText(titled->durationSeconds(), false) + QStringLiteral("</span>"));
    }, true);
    // A new view takes over the scales currently set on the page, so it lines up with the views
    // already there.
    view->setMmPerUv(m_scale->yscale(), false);
    view->setSecondsInMM(m_scale->xscale());
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_sourceBag << connect(view, &QWidget::customContextMenuRequested, this, [this, path](const QPoint&) {
        openMenuForRecord(path);
    });
    if (kind.emg) {
        // The mean over the whole first channel is worked out once, after openFile has given the
        // view its data, and captured below; redraws then do not sum the full record again. No
        // channels, or a channel of gaps only, give 0.
        const QList<QList<float>> first = view->allData();
        const double mean = first.isEmpty() ? 0 : meanOf(first.first());
        const double startMean = std::isnan(mean) ? 0 : mean;
        // The lambda belongs to the page and can outlive the view, so it holds a guarded pointer
        // that turns null when the view is deleted.
        QPointer<OfflineSignalGraphic> guarded(view);
        m_sourceBag << connect(view, &OfflineSignalGraphic::onRedraw, this, [this, guarded, startMean, base]() {
            if (guarded)
                updateEMG(guarded, startMean, base);
        });
    }
    m_views.insert(path, view);
    manageVisualSettings();
}

void PageViewRecord::openVideo(const QString& path)
{
    m_mediaFiles.append(path);
    auto* player = new OVX::VideoPlayer(this);
    QPointer<OVX::VideoPlayer> guarded(player);
    StyleHelper::Link(player, [guarded]() {
        if (guarded)
            guarded->setBackground(StyleHelper::ThemeColor(QStringLiteral("--n-idle-bg"), QColor(0x333333)));
    }, true);
    addSourceRow(path, QFileInfo(path).completeBaseName(), QStringLiteral(":/resources/icons/video.svg"));
    // The length is known only once the video has loaded, so the duration and the tool tip are set
    // here, not when the row is added. Milliseconds become seconds: 90500 gives 90.5. As with
    // records, only a longer source raises the page's duration.
    m_sourceBag << connect(player, &OVX::VideoPlayer::videoLoaded, this, [this, guarded, path]() {
        if (!guarded)
            return;
        const double length = guarded->durationMs() / 1000.0;
        if (length > m_playback->durationSeconds())
            setDurationSeconds(length);
        for (auto it = m_sourceButtons.cbegin(); it != m_sourceButtons.cend(); ++it) {
            if (it.value() == path)
                it.key()->setToolTip(TextHelper::TimeToText(length, true));
        }
    });
    m_sourceBag << connect(player, &OVX::VideoPlayer::videoFinished, this, [this]() { setPlaying(false); });
    // Set after the signals are connected, so that loading cannot finish unheard.
    player->setSource(path);
    player->setMinimumWidth(100);
    m_videos.insert(path, player);
    m_mediaPanel->layout()->addWidget(player);
}

void PageViewRecord::openImage(const QString& path)
{
    m_mediaFiles.append(path);
    auto* image = new ImageWidget(this);
    QImageReader reader(path);
    // An image that cannot be read comes back from QImageReader as a null QImage; the source row
    // and the widget are added all the same.
    image->setImage(reader.read());
    addSourceRow(path, QFileInfo(path).completeBaseName(), QString());
    m_images.insert(path, image);
    m_mediaPanel->layout()->addWidget(image);
}

void PageViewRecord::finishOpen(bool emgSeen)
{
    const bool media = !m_mediaFiles.isEmpty();
    if (emgSeen) {
        // Has to come before m_emgSettings is made, which goes into this button's menu. The
        // settings list is made once and then kept, shown or hidden as later paths need it.
        makeSettingsButton();
        if (!m_emgSettings) {
            m_emgSettings = new PropertyListControl(ViewRecordSettings(), QStringLiteral("EMG"),
                                                    PropertyListControl::ViewSingleCategory);
            m_settingsButton->addWidgetToMenu(m_emgSettings, 0, Qt::AlignLeft);
        }
        m_emgSettings->show();
        m_settingsButton->show();
    } else if (m_emgSettings) {
        m_emgSettings->hide();
    }
    setShown(m_mediaPanel, media);
    setShown(m_grid, !m_dataFiles.isEmpty());
    setShown(m_scale, !m_dataFiles.isEmpty());
    // The "Signals" header is of use only beside a media group. Headers are told apart by their
    // translated text, so this string has to stay the same as the one openExperiment passes to
    // addGroupHeader.
    for (QPushButton* header : std::as_const(m_headers)) {
        if (header->text() == local("Signals"))
            setShown(header, media);
    }

    const qsizetype rows = m_sourceChecks.size();
    // A single source with at most one annotation leaves nothing to choose from, so the tabs are
    // hidden.
    const bool tabs = rows > 1 || m_annotations.size() > 1;
    setShown(m_tabs, tabs);
    // QSplitter shares out its width in proportion to these numbers: 200, 800, 400 gives the tabs
    // a seventh, the middle four sevenths and the media two. A 0 gives its pane no width.
    if (media && !m_dataFiles.isEmpty())
        m_splitter->setSizes({200, 800, 400});
    else if (tabs)
        m_splitter->setSizes({200, 800, 0});
    else
        m_splitter->setSizes({0, 1000, 0});
    // With one row, the tabs are shown because there are several annotations, so the navigator
    // comes to the front; otherwise the list of sources does.
    m_tabs->setCurrentWidget(tabs && rows == 1 ? static_cast<QWidget*>(m_navigator) : static_cast<QWidget*>(m_sources));

    m_tooltip = m_path;
    emit titleChanged();
    // shows them all, in path order
    m_grid->setAnyWidgets(m_views);
    if (m_scene)
        m_sceneView->setVisualSetup(m_scene);
    if (m_scene)
        makeViewButtons();
    // Buttons made for an earlier scene stay with the page, so they are hidden here when the new
    // path has none.
    if (m_viewSignals) {
        setShown(m_viewSignals, m_scene);
        setShown(m_viewScene, m_scene);
    }
    setPlaying(false);
    if (AbstractStudioSettings* settings = studioSettings()) {
        // Made anew for each opened path, as clearSources empties m_connections. Only the three
        // named settings change how the signals are drawn, so others cause no work.
        m_connections << connect(settings, &AbstractSettings::propertyChanged, this, [this](QString name) {
            if (name == QLatin1String("Antialiasing") || name == QLatin1String("ShowEMGFilled")
                || name == QLatin1String("EMGLineThickness"))
                manageVisualSettings();
        });
    }
    manageVisualSettings();
    applyAccScale();
    fillNavigator();
    emit menuUpdated();
}

// Runs on each redraw of an EMG view. It writes the averages into the view's first title and, when
// there is a scene, passes on the level under the cursor. Only the first channel is used for both.
void PageViewRecord::updateEMG(OfflineSignalGraphic* view, double startMean, const QString& baseName)
{
    PageViewRecordSettings* settings = ViewRecordSettings();
    const QList<QList<float>> data = view->viewedData();
    QString text;
    // NaN stands for no data in view, either no channel or nothing but gaps, and the part of the
    // title for the viewed stretch is then left out.
    const double viewed = data.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : meanOf(data.first());
    if (settings->getEMGShowViewedAverage() && !std::isnan(viewed))
        text = QStringLiteral("Δ=") + QString::number(viewed, 'f', 1) + generic("uV");
    if (settings->getEMGShowTotalAverage()) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        // With both settings on, a viewed mean of 3.21 and a total of 1.04 read "Δ=3.2uV
        // ΔΣ=1.0uV", the second part in colour.
        text += QStringLiteral("<span style=\"color: #F09\">ΔΣ=") + QString::number(startMean, 'f', 1) + generic("uV")
                + QStringLiteral("</span>");
    }
    view->setFirstTitle(text);
    if (m_scene && !data.isEmpty()) {
        // The viewed data starts at the view's position, so the cursor is taken relative to it:
        // cursor at 12.5 s, view at 10 s and 1000 samples per second give index 2500.
        const qint64 index = qint64((view->cursorPositionSeconds() - view->positionSeconds()) * view->samplingRate());
        // A cursor outside the viewed stretch or on a gap sends nothing, so the scene is given no
        // value for that redraw.
        if (index >= 0 && index < data.first().size() && !std::isnan(data.first().at(index)))
            m_sceneView->setDataOffline(baseName, settings->emgLevel(double(data.first().at(index))), true);
    }
}

