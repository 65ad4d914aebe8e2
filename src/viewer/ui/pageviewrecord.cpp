#include "viewer/ui/pageviewrecord.h"

#include "core/apphelper.h"
#include "core/clock.h"
#include "core/fileutilities.h"
#include "core/texthelper.h"
#include "pipeline/ui/gridviewwidget.h"
#include "pipeline/ui/pagegridviewmodewidget.h"
#include "pipeline/ui/signalscalewidget.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "pipeline/visualdeviceitem.h"
#include "pipeline/visualsetup.h"
#include "plots/signalgraphic.h"
#include "records/edfreader.h"
#include "records/edfreaderdepo.h"
#include "review/annotationthinning.h"
#include "review/ui/offlinesignalgraphic.h"
#include "settings/ui/propertylistcontrol.h"
#include "shell/studiopagetypes.h"
#include "shell/ui/abstractdatabasedstudioview.h"
#include "shell/ui/abstractgridstudioview.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/abstractstudiomodel.h"
#include "studio/abstractstudiosettings.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/subjectinfo.h"
#include "video/ui/videoplayer.h"
#include "viewer/pageviewrecordsettings.h"
#include "viewer/recordpaths.h"
#include "viewer/viewerlog.h"
#include "widgets/directjumpslider.h"
#include "widgets/imagewidget.h"
#include "widgets/lineeditadapter.h"
#include "widgets/menubutton.h"
#include "widgets/npushbutton.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QCheckBox>
#include <QCoreApplication>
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
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

QString local(const char* text)
{
    return QCoreApplication::translate("PageViewRecord", text);
}

QIcon themedIcon(const QString& path)
{
    return StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030"));
}

// The mean of the samples there are (a gap between a file's records holds none); NaN without any.
double meanOf(const QList<float>& values)
{
    double sum = 0;
    qsizetype count = 0;
    for (float v : values) {
        if (!std::isnan(v)) {
            sum += double(v);
            ++count;
        }
    }
    return count > 0 ? sum / double(count) : std::numeric_limits<double>::quiet_NaN();
}

AbstractStudioSettings* studioSettings()
{
    AbstractStudioModel* model = AbstractStudioModel::Instance();
    return model ? model->settings() : nullptr;
}

bool hasSuffixIn(const QString& path, const QList<QString>& suffixes)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& s : suffixes) {
        if (s.compare(suffix, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Detaches a widget from the page and lets the event loop delete it.
template <typename T>
void dropLater(T* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

PageViewRecord::PageViewRecord(QString path, QWidget* parent)
    : AbstractPage(parent)
    , m_clock(Clock::system())
{
    m_argument = path;
}

PageViewRecord::~PageViewRecord()
{
    if (m_experiment)
        delete m_experiment.data();
    if (m_scene)
        delete m_scene.data();
    qDeleteAll(m_views);
}

void PageViewRecord::setClock(Clock* clock)
{
    m_clock = clock ? clock : Clock::system();
}

PageViewRecordSettings* PageViewRecord::ViewRecordSettings()
{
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

double PageViewRecord::positionSeconds() const
{
    return m_slider ? m_slider->value() / 1000.0 : 0;
}

QStringList PageViewRecord::openedDataFiles() const
{
    return m_dataFiles + m_subFiles;
}

QStringList PageViewRecord::allSourcePaths() const
{
    QStringList paths = m_sourceChecks.values();
    return paths;
}

QString PageViewRecord::displayName() const
{
    if (m_experiment)
        return m_title;
    return QFileInfo(m_path).fileName();
}

void PageViewRecord::load()
{
    buildWidgets();
    setDurationSeconds(0);
    setPos(0, true);
    setPlaying(false);
    const QString path = m_argument;
    if (!path.isEmpty() && QFileInfo::exists(path))
        setPath(path, true);
    applyAccScale();
}

void PageViewRecord::buildWidgets()
{
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_topBar = new QWidget(this);
    m_topBar->setContentsMargins(0, 0, 0, 0);
    StyleHelper::setStyledBackground(m_topBar, QStringLiteral("--n-panel-bg"), Qt::transparent);
    auto* top = new QHBoxLayout(m_topBar);
    top->setContentsMargins(4, 4, 4, 4);
    top->setSpacing(1);

    m_openButton = new QPushButton(generic("Open"), m_topBar);
    m_openButton->setCursor(Qt::PointingHandCursor);
    QPointer<QPushButton> open(m_openButton);
    StyleHelper::Link(m_openButton, [open]() {
        if (open)
            open->setIcon(themedIcon(QStringLiteral(":/resources/icons/file_open.svg")));
    }, true);
    top->addWidget(m_openButton);

    m_titleEdit = new LineEditAdapter(m_topBar);
    m_titleEdit->setEnabled(false);
    m_titleEdit->hide();
    m_titleEdit->setMinimumWidth(200);
    m_titleEdit->setPlaceholderText(generic("Название эксперимента"));
    top->addWidget(m_titleEdit, 0);

    m_pencil = new QPushButton(m_topBar);
    m_pencil->setFlat(true);
    m_pencil->hide();
    m_pencil->setToolTip(local("Edit experiment title"));
    m_pencil->setCursor(Qt::PointingHandCursor);
    m_pencil->setIconSize(QSize(20, 20));
    m_pencil->setFixedSize(24, 24);
    StyleHelper::SetButtonIcon(m_pencil, QStringLiteral(":/icons/edit.svg"), QStringLiteral("#FFF"));
    top->addWidget(m_pencil, 100, Qt::AlignLeft);
    top->addStretch(1);

    auto* views = new QHBoxLayout();
    views->setContentsMargins(0, 0, 0, 0);
    views->setSpacing(0);
    auto viewButton = [this](const QString& icon, const QString& tip) {
        auto* button = new NPushButton(m_topBar);
        button->setIconSize(QSize(24, 24));
        button->setFixedSize(32, 32);
        button->setCursor(Qt::PointingHandCursor);
        button->setContentsMargins(0, 0, 0, 0);
        button->setToolTip(tip);
        button->setCheckable(true);
        PageGridViewModeWidget::LinkAccentedIcon(button, icon);
        button->hide();
        return button;
    };
    m_viewSignals = viewButton(QStringLiteral(":/resources/icons/view-multiple.svg"), generic("View signals"));
    m_viewSignals->setChecked(true);
    m_viewScene = viewButton(QStringLiteral(":/resources/icons/view-scene.svg"), generic("View visual layout"));
    views->addWidget(m_viewSignals);
    views->addWidget(m_viewScene);
    top->addLayout(views);

    m_settingsButton = new MenuButton(QIcon(), QString(), m_topBar);
    m_settingsButton->setFlat(true);
    QPointer<MenuButton> settingsButton(m_settingsButton);
    StyleHelper::Link(m_settingsButton, [settingsButton]() {
        if (settingsButton)
            settingsButton->setIcon(themedIcon(QStringLiteral(":/icons/settings.svg")));
    }, true);
    m_settingsButton->hide();
    top->addWidget(m_settingsButton);

    AbstractStudioSettings* settings = studioSettings();
    m_scale = new SignalScaleWidget(settings, QStringLiteral("VisualXSeconds"), QStringLiteral("VisualYScale"), m_topBar);
    m_scale->hide();
    top->addWidget(m_scale);
    m_accScale = SignalScaleWidget::accScaleWidget(settings, QStringLiteral("VisualAccYScale"), true, m_topBar);
    m_gyroScale = SignalScaleWidget::accScaleWidget(settings, QStringLiteral("VisualGyroYScale"), false, m_topBar);
    for (QWidget* w : {m_accScale, m_gyroScale}) {
        if (w) {
            w->hide();
            top->addWidget(w);
        }
    }
    layout->addWidget(m_topBar);

    m_stack = new QStackedWidget(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, m_stack);
    m_splitter->setChildrenCollapsible(false);
    m_tabs = new QTabWidget(m_splitter);
    m_tabs->setObjectName(QStringLiteral("normalTabWidget"));
    StyleHelper::setStyledBackground(m_tabs, QStringLiteral("--n-panel-bg"), Qt::transparent);
    m_tabs->setContentsMargins(0, 2, 0, 0);
    auto list = [this]() {
        auto* viewer = new NScrollViewer(Qt::Vertical, m_tabs);
        viewer->setMinimumWidth(100);
        viewer->setSpacing(0);
        // The scroll area keeps the light palette of the platform unless told the theme's colour.
        QPointer<NScrollViewer> guarded(viewer);
        StyleHelper::Link(viewer, [guarded]() {
            if (guarded)
                guarded->setBackground(StyleHelper::ThemeColor(QStringLiteral("--n-bg"), Qt::white));
        }, true);
        return viewer;
    };
    m_sources = list();
    m_navigator = list();
    m_tabs->addTab(m_sources, local("Sources"));
    m_tabs->addTab(m_navigator, local("Navigator"));
    m_grid = new GridViewWidget(m_splitter);
    m_grid->setMinimumWidth(200);
    m_mediaPanel = new QWidget(m_splitter);
    m_mediaPanel->setContentsMargins(0, 0, 0, 0);
    StyleHelper::setStyledBackground(m_mediaPanel, QStringLiteral("--n-idle-bg"), Qt::transparent);
    auto* media = new QVBoxLayout(m_mediaPanel);
    media->setContentsMargins(0, 0, 0, 0);
    m_mediaPanel->hide();
    m_splitter->addWidget(m_tabs);
    m_splitter->addWidget(m_grid);
    m_splitter->addWidget(m_mediaPanel);
    m_stack->addWidget(m_splitter);
    m_sceneView = new VisualSetupWidget(m_stack);
    m_stack->addWidget(m_sceneView);
    layout->addWidget(m_stack, 100);

    m_slider = new DirectJumpSlider(Qt::Horizontal, this);
    layout->addWidget(m_slider, 0);

    m_controls = new QWidget(this);
    auto* controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(2);
    auto control = [this](const char* icon, const char* name) {
        NPushButton* button = UIHelper::btn(QString::fromLatin1(icon), QString(), generic(name), QSize(24, 24));
        button->setParent(this);
        button->setStyleSheet(QStringLiteral("padding: 3px 1px"));
        QPointer<NPushButton> guarded(button);
        const QString path = QString::fromLatin1(icon);
        StyleHelper::Link(button, [guarded, path]() {
            if (guarded)
                guarded->setIcon(themedIcon(path));
        }, true);
        return button;
    };
    m_playButton = control(":/resources/icons/play.svg", "Play");
    m_pauseButton = control(":/resources/icons/pause.svg", "Pause");
    m_backButton = control(":/resources/icons/arrow_left_1s.svg", "1 second back");
    m_forwardButton = control(":/resources/icons/arrow_right_1s.svg", "1 second forward");
    m_backButton->setAutoRepeat(true);
    m_forwardButton->setAutoRepeat(true);
    const QString grey = QStringLiteral("color: #999; font-size: 18px;");
    auto* bar = new QLabel(QStringLiteral(" | "), this);
    bar->setStyleSheet(grey);
    controls->addWidget(m_playButton);
    controls->addWidget(m_pauseButton);
    controls->addWidget(bar);
    controls->addWidget(m_backButton);
    controls->addWidget(m_forwardButton);
    controls->addStretch(100);
    m_positionLabel = new QLabel(QStringLiteral("00:00.000"), this);
    m_positionLabel->setStyleSheet(QStringLiteral("font-size: 18px;"));
    auto* slash = new QLabel(QStringLiteral("/"), this);
    slash->setStyleSheet(grey);
    m_durationLabel = new QLabel(QStringLiteral("00:00"), this);
    m_durationLabel->setStyleSheet(grey);
    controls->addWidget(m_positionLabel, 0, Qt::AlignTop);
    controls->addWidget(slash, 0, Qt::AlignTop);
    controls->addWidget(m_durationLabel, 0, Qt::AlignTop);
    layout->addWidget(m_controls);
    // Takes the room of the hidden parts while nothing is open, none once the views have it.
    layout->addStretch(0);
    // Until something is opened the page is its top bar with the "Open" button.
    m_stack->hide();
    m_slider->hide();
    m_controls->hide();

    connect(m_viewSignals, &QPushButton::clicked, this, [this]() {
        m_stack->setCurrentWidget(m_splitter);
        m_viewSignals->setChecked(true);
        m_viewScene->setChecked(false);
    });
    connect(m_viewScene, &QPushButton::clicked, this, [this]() {
        m_stack->setCurrentWidget(m_sceneView);
        m_viewSignals->setChecked(false);
        m_viewScene->setChecked(true);
    });
    connect(m_pencil, &QPushButton::clicked, this, [this]() {
        m_titleEdit->setEnabled(true);
        m_pencil->hide();
        m_titleEdit->setFocus();
    });
    auto titleDone = [this]() {
        if (!m_experiment)
            return;
        const QString text = m_titleEdit->text().trimmed();
        if (text != m_experiment->getTitle()) {
            m_experiment->setTitle(text);
            if (auto* model = AbstractDatabasedStudioModel::Instance()) {
                if (SigmoraDatabase* db = model->database())
                    db->rebuild(false, true);
            }
        }
        m_titleEdit->setEnabled(false);
        m_pencil->show();
    };
    connect(m_titleEdit, &QLineEdit::editingFinished, this, titleDone);
    connect(m_titleEdit, &LineEditAdapter::focusLost, this, titleDone);
    connect(m_openButton, &QPushButton::clicked, this, [this]() {
        if (AbstractGridStudioView* view = AbstractGridStudioView::Instance())
            view->openRecordPrompt(this);
    });
    if (settings) {
        m_loadBag << connect(settings, &AbstractSettings::propertyChanged, this, [this](QString name) {
            if (name == QLatin1String("VisualAccYScale") || name == QLatin1String("ShowAccData")
                || name == QLatin1String("VisualGyroYScale"))
                applyAccScale();
        });
    }
    m_loadBag << connect(m_scale, &SignalScaleWidget::yscaleChanged, this, [this](float y) {
        for (OfflineSignalGraphic* view : std::as_const(m_views)) {
            view->setMmPerUv(y, true);
            view->startRedrawData();
        }
    });
    m_loadBag << connect(m_scale, &SignalScaleWidget::xscaleChanged, this, [this](float x) {
        for (OfflineSignalGraphic* view : std::as_const(m_views)) {
            view->setSecondsInMM(x);
            view->startRedrawData();
            view->rebuildScroll();
        }
    });
    m_loadBag << connect(m_slider, &QSlider::valueChanged, this, [this](int ms) {
        m_positionLabel->setText(TextHelper::TimeToText(ms / 1000.0, true));
    });
    m_loadBag << connect(m_slider, &QSlider::sliderPressed, this, [this]() {
        m_wasPlaying = m_playing;
        setPlaying(false);
        m_dragging = true;
    });
    m_loadBag << connect(m_slider, &QSlider::sliderReleased, this, [this]() {
        m_dragging = false;
        if (m_wasPlaying)
            setPlaying(true);
    });
    m_loadBag << connect(m_slider, &DirectJumpSlider::sliderJump, this, [this](int ms) {
        m_wasPlaying = m_playing;
        m_dragging = true;
        setPlaying(false);
        setPos(ms / 1000.0, true);
        if (m_wasPlaying)
            setPlaying(true);
    });
    m_loadBag << connect(m_slider, &QSlider::sliderMoved, this, [this](int ms) {
        if (m_dragging)
            setPos(ms / 1000.0, true);
    });
    connect(m_playButton, &QPushButton::clicked, this, [this]() {
        m_playRequested = true;
        setPlaying(true);
    });
    connect(m_pauseButton, &QPushButton::clicked, this, [this]() {
        m_playRequested = false;
        m_wasPlaying = false;
        setPlaying(false);
    });
    connect(m_backButton, &QPushButton::clicked, this, &PageViewRecord::prevStep);
    connect(m_forwardButton, &QPushButton::clicked, this, &PageViewRecord::nextStep);
    // Moving a device on the scene changes nothing in the record.
    m_loadBag << connect(m_sceneView, &VisualSetupWidget::deviceRepositioned, this, [](QString, QPointF) {});
}

bool PageViewRecord::setPath(QString path, bool force)
{
    if (path.isEmpty() || !QFileInfo::exists(path) || (!force && path == m_path))
        return false;
    if (!m_slider)
        buildWidgets();

    if (m_experiment)
        m_experiment->deleteLater();
    m_experiment = nullptr;
    setPlaying(false);
    m_dataFiles.clear();
    m_subFiles.clear();
    m_mediaFiles.clear();
    m_sourceBag.clear();
    m_annotations.clear();
    if (m_subjectButton) {
        dropLater(m_subjectButton);
        m_subjectButton = nullptr;
    }
    m_duration = 0;
    for (OfflineSignalGraphic* view : std::as_const(m_views))
        dropLater(view);
    for (OVX::VideoPlayer* video : std::as_const(m_videos)) {
        video->clear();
        dropLater(video);
    }
    for (ImageWidget* image : std::as_const(m_images))
        dropLater(image);
    m_settingsButton->hide();
    m_connections.clear();
    m_tickConnection = {};
    m_views.clear();
    m_grid->clear(true);
    m_videos.clear();
    m_images.clear();
    m_sources->clear();
    m_navigator->clear();
    m_sourceChecks.clear();
    m_sourceButtons.clear();
    m_headers.clear();

    m_path = path;
    m_openButton->hide();
    m_stack->show();
    m_slider->show();
    m_controls->show();
    setArgument(path);

    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    m_titleEdit->hide();
    m_pencil->hide();
    if (m_scene)
        m_scene->deleteLater();
    m_scene = nullptr;
    m_stack->setCurrentWidget(m_splitter);
    m_viewSignals->setChecked(true);
    m_viewScene->setChecked(false);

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
    finishOpen(emgSeen);
    return true;
}

void PageViewRecord::openExperiment(const QString& path, bool* emgSeen)
{
    QString folder = QFileInfo(path).absoluteDir().absolutePath().replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    m_title = parts.isEmpty() ? folder : parts.last();
    folder = FileUtilities::FolderSlash(folder);

    m_experiment = new ExperimentInfo(path, nullptr);
    m_experiment->reload();
    m_titleEdit->show();
    m_pencil->show();
    {
        const QSignalBlocker blocker(m_titleEdit);
        m_titleEdit->setText(m_experiment->getTitle());
    }

    QStringList records = m_experiment->records();
    std::sort(records.begin(), records.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    bool first = true;
    for (const QString& entry : std::as_const(records)) {
        QStringList parts = entry.split(QLatin1Char('|'));
        QString file = parts.first();
        parts[0] = QString(parts.first()).remove(QLatin1String(".edf"));
        if (!QFileInfo::exists(file)) {
            file = folder + file;
            if (!QFileInfo::exists(file))
                continue;
        }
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
        if (firstMedia && !m_dataFiles.isEmpty())
            addGroupHeader(local("Media"), false);
        firstMedia = false;
        if (hasSuffixIn(file, AppHelper::StandardVideoFileTypes))
            openVideo(file);
        else
            openImage(file);
    }

    const QString scenePath = folder + QStringLiteral("Scene.xml");
    if (QFileInfo::exists(scenePath)) {
        m_scene = new VisualSetup(scenePath, nullptr);
        m_scene->reload();
        for (const QString& data : std::as_const(m_dataFiles)) {
            const QString base = QFileInfo(data).completeBaseName();
            VisualDeviceItem* item = m_scene->deviceItemByTitle(base);
            if (item) {
                const QString desc = item->getDesc();
                OfflineSignalGraphic* view = m_views.value(data);
                if (!desc.isEmpty() && view && !view->title().contains(desc.toHtmlEscaped()))
                    view->setTitle(view->title() + QLatin1Char('|') + desc.toHtmlEscaped());
            } else if (m_scene->deviceItems) {
                qCDebug(lcViewer) << "NOT FOUND" << base;
                auto* added = new VisualDeviceItem();
                added->setTitle(base);
                m_scene->deviceItems->addItem(added);
            }
        }
    }

    if (auto* model = AbstractDatabasedStudioModel::Instance()) {
        SigmoraDatabase* db = model->database();
        SubjectInfo* subject = db ? db->subjectByGuid(m_experiment->getSubjectGuid()) : nullptr;
        if (subject) {
            m_subjectButton = AbstractDatabasedStudioView::subjectButton(subject);
            m_subjectButton->setText(subject->fullName());
            m_subjectButton->setFixedWidth(m_subjectButton->sizeHint().width());
            static_cast<QHBoxLayout*>(m_topBar->layout())->insertWidget(0, m_subjectButton);
        }
    }
}

void PageViewRecord::openRecord(const QString& path, QString title, bool* emgSeen)
{
    m_dataFiles.append(path);
    const QString base = QFileInfo(path).completeBaseName();
    QString icon;
    bool hasEMG = false;
    bool hasECG = false;
    int rate = 0;
    EDFReader* reader = EDFReaderDepo::Instance()->reader(path, QStringLiteral("prompt"));
    if (reader->open()) {
        rate = int(reader->timelineRate());
        const QList<QString> names = reader->getChannelNames();
        for (const QString& name : names) {
            if (name.contains(QLatin1String("EMG"))) {
                hasEMG = true;
                icon = QStringLiteral(":/resources/icons/emg-muscle.svg");
            } else if (name.contains(QLatin1String("ECG"))) {
                hasECG = true;
                icon = QStringLiteral(":/resources/icons/cardiology.svg");
            }
        }
        if (icon.isEmpty()
            && TextHelper::stringContainsListItem(QStringList(names).join(QLatin1Char(';')),
                                                  {"O1", "O2", "T3", "T4", "Fp1", "Fp2", "P3", "P4"}, Qt::CaseInsensitive))
            icon = QStringLiteral(":/resources/icons/eeg-quality.svg");
        // Annotations sharing an onset are all listed; only bursts of onsets are thinned.
        if (m_annotations.isEmpty())
            m_annotations = AnnotationThinning::reduceOnsets(AnnotationThinning::listed(reader->annotations), 100);
        if (hasEMG && emgSeen)
            *emgSeen = true;
    }
    EDFReaderDepo::Instance()->close(path, QStringLiteral("prompt"));

    if (title.isEmpty())
        title = base;
    addSourceRow(path, title, icon);

    auto* view = new OfflineSignalGraphic(false, nullptr);
    view->setTitle(title.toHtmlEscaped());
    // Offered once the ECG analysis page is there to open.
    AbstractGridStudioView* studioView = AbstractGridStudioView::Instance();
    if (hasECG && studioView && studioView->pageTypeAvailable(SG_PAGE_ECG)) {
        auto* ecg = new QPushButton(generic("ECG"), view);
        ecg->setToolTip(generic("Open ECG analysis"));
        ecg->setCursor(Qt::PointingHandCursor);
        connect(ecg, &QPushButton::clicked, this, [path]() {
            if (AbstractGridStudioView* v = AbstractGridStudioView::Instance())
                v->openRecordECG(path);
        });
        view->addWidgetTopRight(ecg, 0);
    }
    m_sourceBag << connect(view, &OfflineSignalGraphic::durationChanged, this, [this, path, rate](int seconds) {
        if (seconds > m_duration)
            setDurationSeconds(seconds);
        for (auto it = m_sourceButtons.cbegin(); it != m_sourceButtons.cend(); ++it) {
            if (it.value() == path)
                it.key()->setToolTip(QString::number(rate) + QLatin1Char(' ') + generic("Hz") + QLatin1Char('\n')
                                     + TextHelper::TimeToText(seconds, true));
        }
    });
    view->openFile(path, m_path);
    const QString motion = RecordPaths::motionCompanion(path);
    if (!motion.isEmpty()) {
        view->openSubFile(motion, m_path, 1.0);
        m_subFiles.append(motion);
    }
    // The label shows rich text; a file name is only ever text.
    view->setTitle(base.toHtmlEscaped() + QStringLiteral(" <span style=\"color: #777\">")
                   + TextHelper::TimeToText(view->durationSeconds(), false) + QStringLiteral("</span>"));
    view->setMmPerUv(m_scale->yscale(), false);
    view->setSecondsInMM(m_scale->xscale());
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_sourceBag << connect(view, &QWidget::customContextMenuRequested, this, [this, path](const QPoint&) {
        openMenuForRecord(path);
    });
    view->firstTitleLabel()->setStyleSheet(QStringLiteral("color: #9F3"));
    if (hasEMG) {
        const QList<QList<float>> first = view->allData();
        const double mean = first.isEmpty() ? 0 : meanOf(first.first());
        const double startMean = std::isnan(mean) ? 0 : mean;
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
    m_sourceBag << connect(player, &OVX::VideoPlayer::videoLoaded, this, [this, guarded, path]() {
        if (!guarded)
            return;
        const double length = guarded->durationMs() / 1000.0;
        if (length > m_duration)
            setDurationSeconds(length);
        for (auto it = m_sourceButtons.cbegin(); it != m_sourceButtons.cend(); ++it) {
            if (it.value() == path)
                it.key()->setToolTip(TextHelper::TimeToText(length, true));
        }
    });
    m_sourceBag << connect(player, &OVX::VideoPlayer::videoFinished, this, [this]() { setPlaying(false); });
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
    image->setImage(reader.read());
    addSourceRow(path, QFileInfo(path).completeBaseName(), QString());
    m_images.insert(path, image);
    m_mediaPanel->layout()->addWidget(image);
}

void PageViewRecord::addSourceRow(const QString& path, QString title, const QString& icon)
{
    if (title.isEmpty())
        title = QFileInfo(path).completeBaseName();
    auto* row = new QWidget();
    row->setContentsMargins(4, 0, 0, 0);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* box = new QCheckBox(row);
    box->setObjectName(QStringLiteral("visibilityCheckBox"));
    box->setContentsMargins(4, 4, 4, 4);
    box->setChecked(true);
    box->setCursor(Qt::PointingHandCursor);
    layout->addWidget(box, 0);
    auto* button = new NPushButton(title, row);
    if (!icon.isEmpty()) {
        button->setIconSize(QSize(24, 24));
        StyleHelper::SetButtonIcon(button, icon, QStringLiteral("#FFF"));
    }
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 2px;"));
    layout->addWidget(button, 100);
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(button)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, path](const QPoint&) { openMenuForRecord(path); });
    }
    m_sourceChecks.insert(box, path);
    m_sourceButtons.insert(button, path);
    connect(box, &QCheckBox::clicked, this, &PageViewRecord::manageSourcesVisibility, Qt::QueuedConnection);
    connect(button, &NPushButton::doubleClicked, this, [this, box]() {
        for (auto it = m_sourceChecks.cbegin(); it != m_sourceChecks.cend(); ++it)
            it.key()->setChecked(it.key() == box);
        manageSourcesVisibility();
    });
    m_sources->addWidget(row);
}

void PageViewRecord::addGroupHeader(const QString& text, bool records)
{
    auto* header = new QPushButton(text);
    header->setFlat(true);
    header->setStyleSheet(QStringLiteral("text-align: left"));
    header->setObjectName(QStringLiteral("subtext"));
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, [this, records](const QPoint&) {
        QMenu menu;
        menu.addAction(generic("Show these only"), this,
                       [this, records]() { showSources(records ? m_dataFiles : m_mediaFiles); });
        menu.addAction(generic("Hide these only"), this,
                       [this, records]() { showSources(records ? m_mediaFiles : m_dataFiles); });
        StyleHelper::ShowIconsInMenu(&menu);
        menu.exec(QCursor::pos());
    });
    m_headers.append(header);
    m_sources->addWidget(header);
}

void PageViewRecord::finishOpen(bool emgSeen)
{
    const bool media = !m_mediaFiles.isEmpty();
    if (emgSeen) {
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
    m_mediaPanel->setVisible(media);
    m_grid->setVisible(!m_dataFiles.isEmpty());
    m_scale->setVisible(!m_dataFiles.isEmpty());
    for (QPushButton* header : std::as_const(m_headers)) {
        if (header->text() == local("Signals"))
            header->setVisible(media);
    }

    const qsizetype rows = m_sourceChecks.size();
    const bool tabs = rows > 1 || m_annotations.size() > 1;
    m_tabs->setVisible(tabs);
    if (media && !m_dataFiles.isEmpty())
        m_splitter->setSizes({200, 800, 400});
    else if (tabs)
        m_splitter->setSizes({200, 800, 0});
    else
        m_splitter->setSizes({0, 1000, 0});
    m_tabs->setCurrentWidget(tabs && rows == 1 ? static_cast<QWidget*>(m_navigator) : static_cast<QWidget*>(m_sources));

    m_tooltip = m_path;
    emit titleChanged();
    m_grid->setAnyWidgets(m_views);
    m_grid->displaySome(m_views.keys());
    if (m_scene)
        m_sceneView->setVisualSetup(m_scene);
    m_viewSignals->setVisible(m_scene);
    m_viewScene->setVisible(m_scene);
    setPlaying(false);
    if (AbstractStudioSettings* settings = studioSettings()) {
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

void PageViewRecord::fillNavigator()
{
    m_navigator->clear();
    for (auto it = m_annotations.cbegin(); it != m_annotations.cend(); ++it) {
        const qint64 ms = it.key();
        auto* row = new QWidget();
        row->setContentsMargins(0, 0, 0, 0);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(2, 0, 0, 0);
        layout->setSpacing(0);
        auto* time = new QPushButton(TextHelper::TimeToText(ms / 1000.0, false), row);
        time->setObjectName(QStringLiteral("accent2"));
        time->setMinimumWidth(35);
        time->setStyleSheet(QStringLiteral("text-align: right"));
        auto* text = new QPushButton(it.value(), row);
        text->setMinimumWidth(50);
        text->setStyleSheet(QStringLiteral("text-align: left"));
        for (QPushButton* b : {time, text}) {
            b->setFlat(true);
            b->setCursor(Qt::PointingHandCursor);
            connect(b, &QPushButton::clicked, this, [this, ms]() { setPos(ms / 1000.0, true); });
        }
        layout->addWidget(time, 0);
        layout->addWidget(text, 100);
        m_navigator->addWidget(row);
    }
    if (m_annotations.isEmpty()) {
        m_navigator->setPlaceholderText(local("No annotations"), Qt::AlignCenter, Qt::AlignCenter,
                                        QStringLiteral("NScrollViewerPlaceholder"), 16);
    }
}

void PageViewRecord::updateEMG(OfflineSignalGraphic* view, double startMean, const QString& baseName)
{
    PageViewRecordSettings* settings = ViewRecordSettings();
    const QList<QList<float>> data = view->viewedData();
    QString text;
    const double viewed = data.isEmpty() ? std::numeric_limits<double>::quiet_NaN() : meanOf(data.first());
    if (settings->getEMGShowViewedAverage() && !std::isnan(viewed))
        text = QStringLiteral("Δ=") + QString::number(viewed, 'f', 1) + generic("uV");
    if (settings->getEMGShowTotalAverage()) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QStringLiteral("<span style=\"color: #F09\">ΔΣ=") + QString::number(startMean, 'f', 1) + generic("uV")
                + QStringLiteral("</span>");
    }
    view->setFirstTitle(text);
    if (m_scene && !data.isEmpty()) {
        const qint64 index = qint64((view->cursorPositionSeconds() - view->positionSeconds()) * view->samplingRate());
        if (index >= 0 && index < data.first().size() && !std::isnan(data.first().at(index)))
            m_sceneView->setDataOffline(baseName, settings->emgLevel(double(data.first().at(index))), true);
    }
}

void PageViewRecord::setDurationSeconds(double seconds)
{
    if (m_experiment && m_experiment->getMaxDuration() > 0)
        seconds = std::min(m_experiment->getMaxDuration(), seconds);
    m_duration = int(std::ceil(seconds));
    m_slider->setMaximum(int(m_duration * 1000));
    m_slider->setEnabled(m_duration > 0);
    m_durationLabel->setText(TextHelper::TimeToText(m_duration, false));
    for (OfflineSignalGraphic* view : std::as_const(m_views))
        view->setDurationSeconds(m_duration);
    setPlaying(false);
    setPos(0, true);
}

void PageViewRecord::setPlaying(bool on)
{
    m_playbackBag.clear();
    if (on && m_playRequested) {
        m_playing = true;
        if (!m_timer) {
            m_timer = new QTimer(this);
            m_timer->setInterval(40);
        }
        if (!m_tickConnection) {
            m_tickConnection = connect(m_timer, &QTimer::timeout, this, &PageViewRecord::tick);
            m_connections << m_tickConnection;
        }
        m_lastTick = m_clock->monotonicMs();
        if (!m_videos.isEmpty()) {
            OVX::VideoPlayer* driver = m_videos.first();
            m_playbackBag << connect(driver, &OVX::VideoPlayer::positionChanged, this,
                                     [this](qint64 ms) { setPos(ms / 1000.0, false); }, Qt::QueuedConnection);
            m_timer->stop();
        } else {
            m_timer->start();
        }
        for (OVX::VideoPlayer* video : std::as_const(m_videos))
            video->play();
    } else {
        m_playing = false;
        for (OVX::VideoPlayer* video : std::as_const(m_videos))
            video->pause();
        if (m_timer)
            m_timer->stop();
    }
    if (m_playButton) {
        m_playButton->setVisible(!m_playing);
        m_pauseButton->setVisible(m_playing);
    }
}

void PageViewRecord::play()
{
    setPlaying(true);
}

void PageViewRecord::pause()
{
    setPlaying(false);
}

void PageViewRecord::tick()
{
    if (!m_playing)
        return;
    const qint64 now = m_clock->monotonicMs();
    const double position = (m_slider->value() + now - m_lastTick) / 1000.0;
    setPos(position, true);
    if (position >= m_duration)
        setPlaying(false);
    m_lastTick = now;
}

void PageViewRecord::setPos(double seconds, bool mediaToo)
{
    if (!m_slider)
        return;
    seconds = std::clamp(seconds, 0.0, m_duration);
    for (OfflineSignalGraphic* view : std::as_const(m_views))
        view->setPositionSeconds(seconds);
    m_slider->setValue(int(seconds * 1000));
    setStepButtons(seconds);
    if (mediaToo) {
        for (OVX::VideoPlayer* video : std::as_const(m_videos))
            video->setPositionAndStop(qint64(seconds * 1000));
    }
}

void PageViewRecord::setStepButtons(double seconds)
{
    m_backButton->setEnabled(seconds > 0);
    m_forwardButton->setEnabled(seconds < m_duration);
}

void PageViewRecord::prevStep()
{
    setPos(std::clamp(m_slider->value() / 1000.0 - 1, 0.0, m_duration), true);
}

void PageViewRecord::nextStep()
{
    setPos(std::clamp(m_slider->value() / 1000.0 + 1, 0.0, m_duration), true);
}

void PageViewRecord::advanceStep(int seconds)
{
    if (seconds == 0)
        return;
    setPos(std::clamp(m_slider->value() / 1000.0 + seconds, 0.0, m_duration), true);
}

void PageViewRecord::manageSourcesVisibility()
{
    QList<QString> shown;
    for (auto it = m_sourceChecks.cbegin(); it != m_sourceChecks.cend(); ++it) {
        const QString& path = it.value();
        const bool checked = it.key()->isChecked();
        if (m_dataFiles.contains(path)) {
            if (checked)
                shown.append(path);
        } else if (OVX::VideoPlayer* video = m_videos.value(path)) {
            video->setVisible(checked);
            video->setEnabled(checked);
        } else if (ImageWidget* image = m_images.value(path)) {
            image->setVisible(checked);
            image->setEnabled(checked);
        }
    }
    m_grid->displaySome(shown);
    m_grid->setVisible(!shown.isEmpty());
    bool media = false;
    for (OVX::VideoPlayer* video : std::as_const(m_videos))
        media = media || video->isEnabled();
    for (ImageWidget* image : std::as_const(m_images))
        media = media || image->isEnabled();
    m_mediaPanel->setVisible(media);
}

void PageViewRecord::showSources(QStringList sources)
{
    for (auto it = m_sourceChecks.cbegin(); it != m_sourceChecks.cend(); ++it)
        it.key()->setChecked(sources.contains(it.value()));
    manageSourcesVisibility();
}

void PageViewRecord::showOnlySource(QString source)
{
    showSources({source});
}

void PageViewRecord::showSourcesExcept(QString source)
{
    QStringList list = allSourcePaths();
    list.removeAll(source);
    showSources(list);
}

void PageViewRecord::hideSource(QString source)
{
    QStringList list;
    for (auto it = m_sourceChecks.cbegin(); it != m_sourceChecks.cend(); ++it) {
        if (it.key()->isChecked() && it.value() != source)
            list.append(it.value());
    }
    showSources(list);
}

void PageViewRecord::showAllSources()
{
    showSources(allSourcePaths());
}

void PageViewRecord::manageVisualSettings()
{
    AbstractStudioSettings* settings = studioSettings();
    if (!settings)
        return;
    const bool antialiasing = settings->getValue(QStringLiteral("Antialiasing")).toBool();
    const bool filled = settings->getValue(QStringLiteral("ShowEMGFilled"), true).toBool();
    const double thickness = settings->getValue(QStringLiteral("EMGLineThickness"), 1.0).toDouble();
    for (OfflineSignalGraphic* view : std::as_const(m_views)) {
        view->setAntialiasing(antialiasing);
        view->setShowEMGFilled(filled, float(thickness));
    }
}

void PageViewRecord::applyAccScale()
{
    AbstractStudioSettings* settings = studioSettings();
    if (!settings)
        return;
    const OfflineSignalGraphic::MotionKinds seen = OfflineSignalGraphic::applyMotionScales(
        m_views.values(), settings->getValue(QStringLiteral("ShowAccData"), true).toBool(),
        settings->getValue(QStringLiteral("VisualAccYScale"), 20.0).toDouble(),
        settings->getValue(QStringLiteral("VisualGyroYScale"), 0.5).toDouble());
    if (m_accScale)
        m_accScale->setVisible(seen.accelerometer);
    if (m_gyroScale)
        m_gyroScale->setVisible(seen.gyroscope);
}

void PageViewRecord::hideEvent(QHideEvent* event)
{
    AbstractPage::hideEvent(event);
    setPlaying(false);
}

void PageViewRecord::internalFinish()
{
    m_sourceBag.clear();
    m_playbackBag.clear();
    for (OfflineSignalGraphic* view : std::as_const(m_views))
        dropLater(view);
    m_views.clear();
    for (OVX::VideoPlayer* video : std::as_const(m_videos)) {
        video->clear();
        dropLater(video);
    }
    m_videos.clear();
}
