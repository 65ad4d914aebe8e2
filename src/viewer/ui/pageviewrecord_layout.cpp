#include "viewer/ui/pageviewrecord.h"

#include "pipeline/ui/gridviewwidget.h"
#include "pipeline/ui/pagegridviewmodewidget.h"
#include "pipeline/ui/signalscalewidget.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "review/ui/offlinesignalgraphic.h"
#include "shell/ui/abstractgridstudioview.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "viewer/ui/annotationnavigator.h"
#include "viewer/ui/pageviewrecord_p.h"
#include "widgets/directjumpslider.h"
#include "widgets/lineeditadapter.h"
#include "widgets/menubutton.h"
#include "widgets/npushbutton.h"
#include "widgets/nscrollviewer.h"
#include "widgets/uihelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace viewrecord;

void PageViewRecord::buildWidgets(bool opening)
{
    setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildTopBar(layout, opening);
    buildViews(layout);
    buildControls(layout);
    // Takes the room of the hidden parts while nothing is open, none once the views have it.
    layout->addStretch(0);
    // Until something is opened the page is its top bar with the "Open" button.
    if (!opening) {
        m_stack->hide();
        m_slider->hide();
        m_controls->hide();
        m_scale->hide();
    }
    connectWidgets();
    connectPlayback();
}

// The parts of the bar that only some opens show (the "Open" button of a page opened empty, an experiment's title,
// the views of a scene, the EMG options) are made as an open first shows them, in their places: made for every
// page, hidden, they were a tenth of the page's widgets and of what making them cost.
void PageViewRecord::buildTopBar(QBoxLayout* layout, bool opening)
{
    m_topBar = new QWidget(this);
    m_topBar->setContentsMargins(0, 0, 0, 0);
    StyleHelper::setStyledBackground(m_topBar, QStringLiteral("--n-panel-bg"), Qt::transparent);
    auto* top = new QHBoxLayout(m_topBar);
    top->setContentsMargins(4, 4, 4, 4);
    top->setSpacing(1);

    if (!opening) {
        m_openButton = new QPushButton(generic("Open"), m_topBar);
        m_openButton->setCursor(Qt::PointingHandCursor);
        QPointer<QPushButton> open(m_openButton);
        StyleHelper::Link(m_openButton, [open]() {
            if (open)
                open->setIcon(themedIcon(QStringLiteral(":/resources/icons/file_open.svg")));
        }, true);
        connect(m_openButton, &QPushButton::clicked, this, [this]() {
            if (AbstractGridStudioView* view = AbstractGridStudioView::Instance())
                view->openRecordPrompt(this);
        });
        top->addWidget(m_openButton);
    }
    m_titleBox = new QHBoxLayout();
    m_titleBox->setContentsMargins(0, 0, 0, 0);
    m_titleBox->setSpacing(1);
    top->addLayout(m_titleBox, 100);
    top->addStretch(1);
    m_viewBox = new QHBoxLayout();
    m_viewBox->setContentsMargins(0, 0, 0, 0);
    m_viewBox->setSpacing(0);
    top->addLayout(m_viewBox);

    AbstractStudioSettings* settings = studioSettings();
    m_scale = new SignalScaleWidget(settings, QStringLiteral("VisualXSeconds"), QStringLiteral("VisualYScale"), m_topBar);
    top->addWidget(m_scale);
    // the motion scales follow it once a record brings motion data (applyAccScale)
    layout->addWidget(m_topBar);
}

void PageViewRecord::makeTitleEdit()
{
    if (m_titleEdit)
        return;
    m_titleEdit = new LineEditAdapter(m_topBar);
    m_titleEdit->setEnabled(false);
    m_titleEdit->hide();
    m_titleEdit->setMinimumWidth(200);
    m_titleEdit->setPlaceholderText(generic("Название эксперимента"));
    m_titleBox->addWidget(m_titleEdit, 0);

    m_pencil = new QPushButton(m_topBar);
    m_pencil->setFlat(true);
    m_pencil->hide();
    m_pencil->setToolTip(local("Edit experiment title"));
    m_pencil->setCursor(Qt::PointingHandCursor);
    m_pencil->setIconSize(QSize(20, 20));
    m_pencil->setFixedSize(24, 24);
    StyleHelper::SetButtonIcon(m_pencil, QStringLiteral(":/icons/edit.svg"), QStringLiteral("#FFF"));
    m_titleBox->addWidget(m_pencil, 100, Qt::AlignLeft);

    connect(m_pencil, &QPushButton::clicked, this, [this]() {
        m_titleEdit->setEnabled(true);
        m_pencil->hide();
        m_titleEdit->setFocus();
    });
    auto titleDone = [this]() {
        // the warning of a refused save takes the focus, which would end the edit once more
        if (!m_experiment || m_savingTitle)
            return;
        const QString text = m_titleEdit->text().trimmed();
        if (text != m_experiment->getTitle()) {
            const QScopedValueRollback saving(m_savingTitle, true);
            // the field stays open with what was typed, for another try
            if (!changeExperimentCard([&text](ExperimentInfo* card) { card->setTitle(text); }))
                return;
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
}

void PageViewRecord::makeViewButtons()
{
    if (m_viewSignals)
        return;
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
    m_viewBox->addWidget(m_viewSignals);
    m_viewBox->addWidget(m_viewScene);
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
}

void PageViewRecord::makeSettingsButton()
{
    if (m_settingsButton)
        return;
    m_settingsButton = new MenuButton(QIcon(), QString(), m_topBar);
    m_settingsButton->setFlat(true);
    QPointer<MenuButton> settingsButton(m_settingsButton);
    StyleHelper::Link(m_settingsButton, [settingsButton]() {
        if (settingsButton)
            settingsButton->setIcon(themedIcon(QStringLiteral(":/icons/settings.svg")));
    }, true);
    m_settingsButton->hide();
    // after the views of a scene, before the scales
    auto* top = static_cast<QHBoxLayout*>(m_topBar->layout());
    top->insertWidget(top->indexOf(m_scale), m_settingsButton);
}

// A motion scale in the top bar, hidden, right after `after`: made only once a record brings motion data, which
// most records have none of (the two scales were a tenth of what opening a record cost).
QWidget* PageViewRecord::addMotionScale(const QString& key, bool withButton, QWidget* after)
{
    QWidget* scale = m_topBar ? SignalScaleWidget::accScaleWidget(studioSettings(), key, withButton, m_topBar) : nullptr;
    if (!scale)
        return nullptr;
    scale->hide();
    auto* top = static_cast<QHBoxLayout*>(m_topBar->layout());
    top->insertWidget(top->indexOf(after) + 1, scale);
    return scale;
}

void PageViewRecord::buildViews(QBoxLayout* layout)
{
    m_stack = new QStackedWidget(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, m_stack);
    m_splitter->setChildrenCollapsible(false);
    m_tabs = new QTabWidget(m_splitter);
    m_tabs->setObjectName(QStringLiteral("normalTabWidget"));
    StyleHelper::setStyledBackground(m_tabs, QStringLiteral("--n-panel-bg"), Qt::transparent);
    m_tabs->setContentsMargins(0, 2, 0, 0);
    // The splitter sizes up all it holds as each of its parts comes: they come while they are empty.
    m_grid = new GridViewWidget(m_splitter);
    m_grid->setMinimumWidth(200);
    m_mediaPanel = new QWidget(m_splitter);
    m_mediaPanel->setContentsMargins(0, 0, 0, 0);
    StyleHelper::setStyledBackground(m_mediaPanel, QStringLiteral("--n-idle-bg"), Qt::transparent);
    auto* media = new QVBoxLayout(m_mediaPanel);
    media->setContentsMargins(0, 0, 0, 0);
    m_mediaPanel->hide();
    // Each tab's page is made in the tab widget's own stack, where adding the tab leaves it: a page moved there
    // had every part polished so far (its scroll bars, the list's headers) polished again.
    QWidget* pages = m_tabs->findChild<QStackedWidget*>(QStringLiteral("qt_tabwidget_stackedwidget"),
                                                        Qt::FindDirectChildrenOnly);
    if (!pages)
        pages = m_tabs;
    m_sources = new NScrollViewer(Qt::Vertical, pages);
    m_sources->setMinimumWidth(100);
    m_sources->setSpacing(0);
    // The scroll area keeps the light palette of the platform unless told the theme's colour; its ground and
    // that of its list are the theme's by the application's sheet, which knows the area by its name.
    QScrollArea* area = m_sources->getScrollArea();
    area->setObjectName(QStringLiteral("viewRecordSources"));
    // the list's panel was polished as the area took it, before the area had the name the sheet knows it by
    QWidget* panel = area->widget();
    panel->style()->unpolish(panel);
    panel->style()->polish(panel);
    QPointer<QScrollArea> guarded(area);
    StyleHelper::Link(area, [guarded]() {
        if (guarded)
            UIHelper::ChangeBackground(guarded, StyleHelper::ThemeColor(QStringLiteral("--n-bg"), Qt::white));
    }, true);
    m_navigator = new AnnotationNavigator(pages);
    m_navigator->setMinimumWidth(100);
    StyleHelper::setStyledBackground(m_navigator, QStringLiteral("--n-bg"), Qt::white);
    // The tab added first is shown at once, and a record of one row opens on its navigator: the sources' list is
    // not shown (and polished) for nothing.
    m_tabs->addTab(m_navigator, local("Navigator"));
    m_tabs->insertTab(0, m_sources, local("Sources"));
    m_stack->addWidget(m_splitter);
    m_sceneView = new VisualSetupWidget(m_stack);
    m_stack->addWidget(m_sceneView);
    layout->addWidget(m_stack, 100);
}

void PageViewRecord::buildControls(QBoxLayout* layout)
{
    m_slider = new DirectJumpSlider(Qt::Horizontal, this);
    layout->addWidget(m_slider, 0);

    m_controls = new QWidget(this);
    auto* controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(2);
    // The buttons' padding and the labels' size and grey come from the application's sheet, by their names: a
    // sheet of each one's own made a style for each.
    auto control = [this](const char* icon, const char* name) {
        NPushButton* button = UIHelper::btn(QString::fromLatin1(icon), QString(), generic(name), QSize(24, 24));
        button->setParent(this);
        button->setObjectName(QStringLiteral("playbackButton"));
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
    const QString grey = QStringLiteral("playbackGrey");
    auto* bar = new QLabel(QStringLiteral(" | "), this);
    bar->setObjectName(grey);
    controls->addWidget(m_playButton);
    controls->addWidget(m_pauseButton);
    controls->addWidget(bar);
    controls->addWidget(m_backButton);
    controls->addWidget(m_forwardButton);
    controls->addStretch(100);
    m_positionLabel = new QLabel(QStringLiteral("00:00.000"), this);
    m_positionLabel->setObjectName(QStringLiteral("playbackPosition"));
    auto* slash = new QLabel(QStringLiteral("/"), this);
    slash->setObjectName(grey);
    m_durationLabel = new QLabel(QStringLiteral("00:00"), this);
    m_durationLabel->setObjectName(grey);
    controls->addWidget(m_positionLabel, 0, Qt::AlignTop);
    controls->addWidget(slash, 0, Qt::AlignTop);
    controls->addWidget(m_durationLabel, 0, Qt::AlignTop);
    layout->addWidget(m_controls);
}

void PageViewRecord::connectWidgets()
{
    connect(m_navigator, &AnnotationNavigator::annotationClicked, this,
            [this](qint64 ms) { setPos(double(ms) / 1000.0, true); });
    if (AbstractStudioSettings* settings = studioSettings()) {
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
    // Moving a device on the scene changes nothing in the record.
    m_loadBag << connect(m_sceneView, &VisualSetupWidget::deviceRepositioned, this, [](QString, QPointF) {});
}
