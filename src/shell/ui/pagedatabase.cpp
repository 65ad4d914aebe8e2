/*
 * Shows the subjects of the database on the left and the experiments of the current one on the
 * right. load() builds the panes once and connects them to the database, which drives them from
 * then on: a rebuild leads to refill(), a change of the current subject to selectSubject(), and
 * both end in refillExperiments(). A click on a subject only changes the database's current
 * subject; the page follows through the signal. Lists are thrown away and built anew, so handlers
 * hold their cards through QPointer.
 */
#include "shell/ui/pagedatabase.h"

#include "core/apphelper.h"
#include "core/texthelper.h"
#include "records/edfreader.h"
#include "shell/shelllog.h"
#include "shell/studiopagetypes.h"
#include "shell/ui/abstractdatabasedstudioview.h"
#include "studio/abstractdatabasedstudiomodel.h"
#include "studio/abstractdatabasedstudiosettings.h"
#include "studio/experimentinfo.h"
#include "studio/sigmoradatabase.h"
#include "studio/subjectinfo.h"
#include "widgets/mediahelper.h"
#include "widgets/npushbutton.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

#include <functional>

// Empty until a page is constructed, because the constructor assigns the translated text.
QString PageDatabase::SUBJECT_EXPERIMENT_TEXT;
QString PageDatabase::SUBJECT_EXPERIMENT_TOOLTIP;
// The tab id that startNewRecord() opens; load() first asks the view whether this type is
// available.
QString PageDatabase::SUBJECT_EXPERIMENT_PAGE = QStringLiteral("PageRizeRiD");
QString PageDatabase::SUBJECT_EXPERIMENT_ICON = QStringLiteral(":/icons/play.svg");
// Becomes the object name of the start button, by which style sheet rules can select it.
QString PageDatabase::SUBJECT_EXPERIMENT_BTN_CLASS = QStringLiteral("positive");

namespace {

// The --n- names are theme placeholders that Qt style sheets do not understand, so the text has to
// pass through applyListStyle() before use. Subject buttons and experiment rows share it; the
// object name multiUser adds the dashed frame.
const char* const kListStyle =
    "QPushButton { text-align: left; border: 0; border-bottom: 1px solid --n-btn-border; border-radius: 0; "
    "min-height: 40px; } QPushButton:hover:!checked { background: --n-btn-bg; } QPushButton:hover:checked { "
    "background: --n-btn-pressed-bg; } QPushButton#multiUser { border: 2px dashed --n-accent; border-radius: 4px }";

// Looks the text up in this page's own translation context.
QString pageText(const char* text)
{
    return QCoreApplication::translate("PageDatabase", text);
}

// Looks the text up in the context for words shared with other parts of the program.
QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

QIcon themedIcon(const QString& path)
{
    return StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030"));
}

// One icon column of the experiment list: whether a card shows an icon there, and which.
struct Column
{
    Column(QString n, QSize s, std::function<QString(ExperimentInfo*)> i)
        : name(std::move(n)), size(s), icon(std::move(i))
    {
    }

    QString name;
    QSize size;
    // An empty result means that the card has no icon in this column.
    std::function<QString(ExperimentInfo*)> icon;
    // Counts the cards that have an icon here; at zero refillExperiments() hides the column.
    int shown = 0;
    // One widget for each row, blank ones included. The rows own them; these are only references
    // for hiding.
    QList<QWidget*> widgets;
};

// Opens the card's record files one after another until one has a channel named ECG. This reads
// from disk for each card it is asked about, so callers should rule cards out by cheaper tests
// first.
bool hasEcgChannel(ExperimentInfo* card)
{
    const QStringList records = card->records();
    for (const QString& entry : records) {
        // An entry may carry more fields after a bar; only the first is the file name, so
        // "a.edf|x" gives "a.edf".
        const QString file = entry.section(QLatin1Char('|'), 0, 0).trimmed();
        if (file.isEmpty())
            continue;
        // Joined without a separator, so basePath() has to end with one.
        const QString path = card->basePath() + file;
        EDFReader reader;
        reader.setPath(path);
        // One unreadable file does not decide the answer; the remaining records are still tried.
        if (!reader.open()) {
            qCDebug(lcShell) << "Cannot open" << QFileInfo(path).fileName();
            continue;
        }
        const bool ecg = reader.getChannelNames().contains(QStringLiteral("ECG"));
        // Closed before the result is used, so the early return leaves no file open.
        reader.close();
        if (ecg)
            return true;
    }
    return false;
}

// The order here is the order of the icons from left to right. Each call returns fresh columns, so
// counters and widget lists start empty for every refill.
QList<Column> experimentColumns()
{
    const QStringList eegWords{QStringLiteral("Pavix"), QStringLiteral("Ardena"), QStringLiteral("Lumbrix"),
                               QStringLiteral("Zephal"), QStringLiteral("Zeph-Al"), QStringLiteral("LX2"),
                               QStringLiteral("NVX")};
    QList<Column> columns;
    columns.append(Column(QStringLiteral("EMG"), QSize(24, 24), [](ExperimentInfo* card) {
                        // The text test comes first, so that files are opened only for cards whose
                        // records mention EMG.
                        if (!card->getRecords().contains(QLatin1String("EMG"), Qt::CaseInsensitive))
                            return QString();
                        return hasEcgChannel(card) ? QStringLiteral(":/resources/icons/cardiology.svg")
                                                   : QStringLiteral(":/resources/icons/gridemg.svg");
                    }));
    columns.append(Column(QStringLiteral("EEG"), QSize(24, 24), [eegWords](ExperimentInfo* card) {
                        return TextHelper::stringContainsListItem(card->getRecords(), eegWords, Qt::CaseInsensitive)
                                   ? QStringLiteral(":/resources/icons/grideeg.svg")
                                   : QString();
                    }));
    columns.append(Column(QStringLiteral("Cardio"), QSize(24, 24), [](ExperimentInfo* card) {
                        return card->getRecords().contains(QLatin1String("ECG-KORA"), Qt::CaseInsensitive)
                                   ? QStringLiteral(":/resources/icons/cardiology.svg")
                                   : QString();
                    }));
    columns.append(Column(QStringLiteral("Media"), QSize(24, 24), [](ExperimentInfo* card) {
                        const bool images = card->hasImages();
                        const bool video = card->hasVideo();
                        // Both kinds together have their own icon, so this test must come before
                        // the single ones; otherwise a card with images and video would show only
                        // the image icon.
                        if (images && video)
                            return QStringLiteral(":/resources/icons/video-photo.svg");
                        if (images)
                            return QStringLiteral(":/resources/icons/photo.svg");
                        if (video)
                            return QStringLiteral(":/resources/icons/video.svg");
                        return QString();
                    }));
    columns.append(Column(QStringLiteral("SCR"), QSize(20, 20), [](ExperimentInfo* card) {
                        return card->getHasVezuVedo() ? QStringLiteral(":/resources/icons/script.svg") : QString();
                    }));
    return columns;
}

// Takes the widget out of its list at once but frees it only when control is back in the event
// loop. A refill can start while a handler of that very widget is running, for example from its
// context menu, and deleting it directly would pull the object from under that handler.
void dropLater(QWidget* widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

// Returns a button used as a plain icon holder. When show is false it stays blank but keeps its
// fixed size, so the icons of different rows line up. It has no parent yet; the layout it is added
// to provides one.
QPushButton* func_iconLabel(QString icon, bool show, QSize size, bool themed)
{
    auto* button = new QPushButton();
    button->setFlat(true);
    button->setFixedSize(size);
    button->setIconSize(size);
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 0; border: 0; }"));
    if (show) {
        if (themed)
            StyleHelper::SetButtonIcon(button, icon, QStringLiteral("#FFF"));
        else
            button->setIcon(MediaHelper::icon(icon));
    }
    return button;
}

PageDatabase::PageDatabase(QWidget* parent)
    : AbstractPage(parent)
    , m_buttonConnections(QString())
{
    // Assigned at each construction, so the words follow the translation in force at that time.
    SUBJECT_EXPERIMENT_TEXT = pageText("New record");
    SUBJECT_EXPERIMENT_TOOLTIP = pageText("Start new record for this subject");
}

PageDatabase::~PageDatabase()
{
    m_buttonConnections.clear();
}

QString PageDatabase::pageType() const
{
    return SG_PAGE_DB;
}

// One card for the whole process, made on first use and kept until exit. Auto-save is switched off
// before the name is set, so filling the card in does not trigger a save. The name keeps the
// language of the first call.
SubjectInfo* PageDatabase::incognitoCard()
{
    static SubjectInfo* card = [] {
        auto* c = new SubjectInfo(QString(), nullptr);
        c->setAutoSave(false);
        c->setFirstName(generic("Incognito user"));
        return c;
    }();
    return card;
}

SubjectInfo* PageDatabase::groupCard()
{
    static SubjectInfo* card = [] {
        auto* c = new SubjectInfo(QString(), nullptr);
        c->setAutoSave(false);
        // The same word is the key under which refill() asks the database for group experiments,
        // and by which refill() and subjectMenu() recognise this card.
        c->setGUID(QStringLiteral("Group"));
        c->setFirstName(generic("GROUP EXPERIMENTS"));
        return c;
    }();
    return card;
}

// Stores the resolved style for widgets made later and applies it to those already listed, so both
// look alike after a theme change.
void PageDatabase::applyListStyle()
{
    m_listStyle = StyleHelper::Instance()->replaceThemeColors(QString::fromLatin1(kListStyle));
    for (QPushButton* button : std::as_const(m_subjectButtons))
        button->setStyleSheet(m_listStyle);
    for (QWidget* row : std::as_const(m_experimentRows))
        row->setStyleSheet(m_listStyle);
}

void PageDatabase::load()
{
    // Linked before the lists are built, because subjectButton() and refillExperiments() copy
    // m_listStyle as it stands when they make a widget.
    StyleHelper::Link(this, [this]() { applyListStyle(); }, true);
    AbstractDatabasedStudioModel* model = AbstractDatabasedStudioModel::Instance();
    // Without a model or database the page still builds, with both lists empty.
    m_database = model ? model->database() : nullptr;
    if (m_database) {
        m_connections << connect(m_database.data(), &SigmoraDatabase::onRebuild, this, &PageDatabase::refill);
        m_connections << connect(m_database.data(), &SigmoraDatabase::currentSubjectChanged, this,
                                 &PageDatabase::selectSubject);
    }
    AbstractDatabasedStudioView* view = AbstractDatabasedStudioView::Instance();

    // Made without a parent, like the right pane; the splitter adopts both further down.
    auto* left = new QWidget();
    StyleHelper::setStyledBackground(left, QStringLiteral("--n-panel-bg"), Qt::transparent);
    auto* leftLayout = new QVBoxLayout(left);
    auto* header = new QHBoxLayout();
    header->setSpacing(2);
    auto* title = new QLabel(pageText("Subjects"), left);
    title->setObjectName(QStringLiteral("subtext"));
    // The stretch gives the title all spare width and pushes the three buttons to the right edge.
    header->addWidget(title, 100);
    // This button and the edit button act on the current subject, so selectSubject() shows them
    // only while a real card is checked.
    m_removeButton = UIHelper::imageButton(QStringLiteral(":/icons/delete.svg"), pageText("Remove subject card"), QSize(24, 24),
                                           QSize(28, 28), QStringLiteral("negative"));
    m_editButton = UIHelper::imageButton(QStringLiteral(":/icons/edit.svg"), pageText("Edit subject card"), QSize(24, 24),
                                         QSize(28, 28), QStringLiteral("accentBackground"));
    m_addButton = UIHelper::imageButton(QStringLiteral(":/icons/plus.svg"), pageText("Create new subject card"), QSize(24, 24),
                                        QSize(28, 28), QStringLiteral("positive"));
    header->addWidget(m_removeButton);
    header->addWidget(m_editButton);
    header->addWidget(m_addButton);
    leftLayout->addLayout(header);
    connect(m_addButton, &QPushButton::clicked, this, [this]() {
        if (AbstractDatabasedStudioView* v = AbstractDatabasedStudioView::Instance())
            v->newSubjectDialog(this, nullptr);
    });
    connect(m_editButton, &QPushButton::clicked, this, [this]() {
        AbstractDatabasedStudioView* v = AbstractDatabasedStudioView::Instance();
        // The current subject is read at the time of the click, so the handler needs no update
        // when the selection changes. With none selected nothing happens.
        if (v && m_database && m_database->currentSubject())
            v->subjectEditDialog(m_database->currentSubject(), this);
    });
    connect(m_removeButton, &QPushButton::clicked, this, [this]() {
        AbstractDatabasedStudioView* v = AbstractDatabasedStudioView::Instance();
        if (v && m_database && m_database->currentSubject())
            v->removeSubjectDialog(m_database->currentSubject(), this);
    });
    auto* listHolder = new QWidget(left);
    listHolder->setObjectName(QStringLiteral("winbg"));
    listHolder->setContentsMargins(0, 0, 0, 0);
    auto* holderLayout = new QVBoxLayout(listHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_subjects = new NScrollViewer(Qt::Vertical, listHolder);
    m_subjects->setSpacing(0);
    // The holder's themed background shows through; the scroll area's own would stay light in the dark theme.
    m_subjects->setTransparentBackground();
    holderLayout->addWidget(m_subjects);
    leftLayout->addWidget(listHolder, 100);

    auto* right = new QWidget();
    right->setContentsMargins(0, 0, 0, 0);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // The bar needs a page id, a caption and a page type that can be opened. Without a view the
    // type cannot be checked, and the bar is built all the same.
    if (!SUBJECT_EXPERIMENT_PAGE.isEmpty() && !SUBJECT_EXPERIMENT_TEXT.isEmpty()
        && (!view || view->pageTypeAvailable(SUBJECT_EXPERIMENT_PAGE))) {
        auto* bar = new QWidget(right);
        bar->setContentsMargins(0, 4, 4, 4);
        StyleHelper::setStyledBackground(bar, QStringLiteral("--n-panel-bg"), Qt::transparent);
        auto* barLayout = new QHBoxLayout(bar);
        barLayout->setContentsMargins(0, 0, 0, 0);
        barLayout->addStretch();
        auto* start = new NPushButton(SUBJECT_EXPERIMENT_TEXT, bar);
        StyleHelper::SetButtonIcon(start, SUBJECT_EXPERIMENT_ICON, QStringLiteral("#FFF"));
        start->setToolTip(SUBJECT_EXPERIMENT_TOOLTIP);
        start->setIconSize(QSize(24, 24));
        start->setFixedHeight(32);
        start->setObjectName(SUBJECT_EXPERIMENT_BTN_CLASS);
        connect(start, &QPushButton::clicked, this, &PageDatabase::startNewRecord);
        barLayout->addWidget(start);
        m_newRecordButton = start;
        rightLayout->addWidget(bar);
    }
    m_experiments = new NScrollViewer(Qt::Vertical, right);
    m_experiments->setSpacing(0);
    m_experiments->setTransparentBackground();
    rightLayout->addWidget(m_experiments, 100);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    // Neither pane can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    // The numbers act as proportions once the splitter has its real width: at about 800 pixels the
    // panes get roughly 200 and 600, as far as their minimum sizes allow.
    splitter->setSizes({100, 300});
    grid->addWidget(splitter, 0, 0);

    // Has to come last, since it fills the two viewers created above.
    refill();
}

// Opens the record page first and then writes the current subject into the shared settings. The
// second step does not depend on the first: the subject is stored even if no page was opened, and
// it is empty when there is no database.
void PageDatabase::startNewRecord()
{
    if (AbstractStudioView* view = AbstractStudioView::Instance())
        view->addPage(SUBJECT_EXPERIMENT_PAGE, false);
    AbstractDatabasedStudioModel* model = AbstractDatabasedStudioModel::Instance();
    if (model && model->databasedSettings())
        model->databasedSettings()->setSelectedSubject(m_database ? m_database->currentSubjectGuid() : QString());
}

// Rebuilds the subject list from scratch. Connections go first, then the buttons, then whatever is
// left in the viewer, so no old button can call back into the page while the new ones are made.
void PageDatabase::refill()
{
    m_buttonConnections.clear();
    for (QPushButton* button : std::as_const(m_subjectButtons))
        dropLater(button);
    m_subjectButtons.clear();
    if (m_subjects)
        m_subjects->clear();
    if (!m_database || !m_subjects) {
        // An empty list also removes the rows of a database that has gone away.
        refillExperiments({});
        return;
    }
    QList<SubjectInfo*> cards = m_database->subjects({}, QStringLiteral("name"), true);
    // The incognito card follows the subjects sorted by name, and the group card comes last, if
    // the database holds group experiments. Two subjects and one group experiment therefore give
    // four buttons.
    cards.append(incognitoCard());
    if (!m_database->experiments(QStringLiteral("Group"), {}, QStringLiteral("name"), true).isEmpty())
        cards.append(groupCard());
    for (SubjectInfo* card : std::as_const(cards)) {
        QPushButton* button = subjectButton(card);
        if (!button)
            continue;
        // This object name selects the dashed frame in kListStyle.
        if (card->getGUID() == QLatin1String("Group"))
            button->setObjectName(QStringLiteral("multiUser"));
        m_subjects->addWidget(button);
        m_subjectButtons.append(button);
    }
    // The new buttons are all unchecked, so the selection and the experiment list are restored
    // from the database's current subject.
    selectSubject();
}

// Takes the view's standard button for the card and adds what this list needs: the experiment
// count at the right edge, a checked state, and the click and menu handlers. Returns null only for
// a null card.
QPushButton* PageDatabase::subjectButton(SubjectInfo* card)
{
    if (!card)
        return nullptr;
    QPushButton* button = AbstractDatabasedStudioView::subjectButton(card);
    button->setStyleSheet(m_listStyle);
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(8, 0, 8, 0);
    // Asks the database once for each card; a subject with three experiments shows [3].
    const int count = m_database ? int(m_database->experiments(card->getGUID(), {}, QStringLiteral("name"), true).size()) : 0;
    auto* label = new QLabel(QStringLiteral("[") + QString::number(count) + QStringLiteral("]"), button);
    label->setObjectName(QStringLiteral("subtext"));
    layout->addWidget(label, 100, Qt::AlignRight | Qt::AlignVCenter);
    button->setCheckable(true);
    // The database may delete a card while its button is still there, so handlers test the guarded
    // pointer before they use it.
    QPointer<SubjectInfo> guarded(card);
    QPointer<QPushButton> self(button);
    // Kept in m_buttonConnections so that refill() can drop the handlers of all buttons together.
    m_buttonConnections << connect(button, &QPushButton::clicked, this, [this, guarded, self]() {
        if (!m_database || !guarded)
            return;
        // The current subject clicked again changes nothing; its button only stays checked.
        if (m_database->currentSubject() == guarded) {
            if (self)
                self->setChecked(true);
            return;
        }
        // Qt has already checked the clicked button. The previous one is unchecked by
        // selectSubject(), which runs when the database announces the change.
        m_database->setCurrentSubject(guarded);
    });
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    // Shared by the right click and the double click. The card is tested again here because it may
    // have gone since the button was made.
    auto openMenu = [this, guarded]() {
        if (!guarded)
            return;
        if (QMenu* menu = subjectMenu(guarded)) {
            // Blocks in its own event loop until the menu closes, so the lists may be rebuilt
            // meanwhile.
            menu->exec(QCursor::pos());
            menu->deleteLater();
        }
    };
    m_buttonConnections << connect(button, &QWidget::customContextMenuRequested, this, openMenu);
    // The double-click signal belongs to NPushButton, so a plain button gets only the context
    // menu.
    if (auto* n = qobject_cast<NPushButton*>(button))
        m_buttonConnections << connect(n, &NPushButton::doubleClicked, this, openMenu);
    return button;
}

// Builds the menu of one subject, or returns null for the incognito and group cards, which this
// page makes itself and which cannot be edited or removed. The caller runs the menu and deletes
// it.
QMenu* PageDatabase::subjectMenu(SubjectInfo* card)
{
    if (!card || card->getGUID().isEmpty() || card->getGUID() == QLatin1String("Group"))
        return nullptr;
    // The page is the parent, not the button, so a refill that drops the button while the menu is
    // open leaves the menu alive.
    auto* menu = new QMenu(this);
    QPointer<SubjectInfo> guarded(card);
    menu->addAction(themedIcon(QStringLiteral(":/icons/edit.svg")), generic("Edit"), this, [this, guarded]() {
        if (AbstractDatabasedStudioView* v = AbstractDatabasedStudioView::Instance(); v && guarded)
            v->subjectEditDialog(guarded, this);
    });
    menu->addAction(themedIcon(QStringLiteral(":/resources/icons/folder_search.svg")), generic("Show in explorer"), this,
                    [guarded]() {
                        AbstractDatabasedStudioModel* model = AbstractDatabasedStudioModel::Instance();
                        if (!guarded || !model)
                            return;
                        const QString file = guarded->getFilepath();
                        // A card with a file leads to the folder of that file; one without leads
                        // to its folder below the subjects folder. For "/s/a/card" the result is
                        // "/s/a", and the slash is added afterwards in both cases.
                        const QString folder = file.isEmpty() ? model->subjectsFolder() + guarded->folderName()
                                                              : QFileInfo(file).absolutePath();
                        AppHelper::showInFolderOrSay(folder + QLatin1Char('/'));
                    });
    menu->addSeparator();
    menu->addAction(themedIcon(QStringLiteral(":/icons/delete.svg")), generic("Remove"), this, [this, guarded]() {
        if (AbstractDatabasedStudioView* v = AbstractDatabasedStudioView::Instance(); v && guarded)
            v->removeSubjectDialog(guarded, this);
    });
    StyleHelper::ShowIconsInMenu(menu);
    return menu;
}

// Brings the page in line with the database's current subject: checks the matching button, lists
// that subject's experiments and shows or hides the edit and remove buttons. It never changes the
// current subject, so it can safely answer the signal that reports one.
void PageDatabase::selectSubject()
{
    const QString guid = m_database ? m_database->currentSubjectGuid() : QString();
    bool realChecked = false;
    for (QPushButton* button : std::as_const(m_subjectButtons)) {
        // Relies on the object name of a button being the GUID of its card.
        const bool checked = button->objectName() == guid;
        button->setChecked(checked);
        // A button with an empty name may be checked, but it stands for no real card, so editing
        // and removing stay hidden.
        if (checked && !button->objectName().isEmpty())
            realChecked = true;
    }
    refillExperiments(m_database ? m_database->experiments(guid, {}, QStringLiteral("name"), true)
                                 : QList<ExperimentInfo*>());
    if (m_editButton)
        m_editButton->setVisible(realChecked);
    if (m_removeButton)
        m_removeButton->setVisible(realChecked);
}

// Replaces all rows of the right pane. Rows are made first and empty icon columns hidden
// afterwards, since only the complete list shows which columns are unused.
void PageDatabase::refillExperiments(QList<ExperimentInfo*> cards)
{
    for (QWidget* row : std::as_const(m_experimentRows))
        dropLater(row);
    m_experimentRows.clear();
    if (!m_experiments)
        return;
    m_experiments->clear();
    QList<Column> columns = experimentColumns();
    // Runs backwards, so the last card of the sorted list ends up on top: A, B, C become C, B, A.
    // The signed index lets an empty list start at -1 and skip the loop.
    for (qsizetype i = cards.size() - 1; i >= 0; --i) {
        ExperimentInfo* card = cards.at(i);
        QPushButton* row = UIHelper::btn(QString(), QString(), QString(), QSize(16, 16));
        row->setStyleSheet(m_listStyle);
        row->setFlat(true);
        row->setContentsMargins(0, 0, 0, 0);
        // Marks a record of several users with the same dashed frame as the group card.
        if (card->hasMultipleUsers())
            row->setObjectName(QStringLiteral("multiUser"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->setSpacing(2);
        // Taken by reference, because the counter and widget list must be kept for the pass after
        // the loop.
        for (Column& column : columns) {
            const QString icon = column.icon(card);
            // A card without an icon still gets a blank holder, which keeps the columns aligned
            // between rows.
            QPushButton* label = func_iconLabel(icon, !icon.isEmpty(), column.size, true);
            if (!icon.isEmpty())
                ++column.shown;
            column.widgets.append(label);
            layout->addWidget(label, 0, Qt::AlignVCenter);
        }
        const QDateTime when = card->getDateTime();
        auto* date = new QLabel(when.toString(QStringLiteral("yyyy/MM/dd")), row);
        layout->addWidget(date, 0, Qt::AlignLeft | Qt::AlignVCenter);
        auto* time = new QLabel(when.toString(QStringLiteral("hh:mm")), row);
        time->setObjectName(QStringLiteral("subtext"));
        layout->addWidget(time, 0, Qt::AlignLeft | Qt::AlignVCenter);
        auto* title = new QLabel(card->getTitle(), row);
        title->setObjectName(QStringLiteral("accent2"));
        // The title takes the free width, which moves the duration to the right edge.
        layout->addWidget(title, 100, Qt::AlignLeft | Qt::AlignVCenter);
        auto* duration = new QLabel(TextHelper::TimeToText(card->getDuration(), false), row);
        duration->setObjectName(QStringLiteral("subtext"));
        layout->addWidget(duration, 0, Qt::AlignRight | Qt::AlignVCenter);

        QPointer<ExperimentInfo> guarded(card);
        // Not stored in a connection list: the connection ends when the row itself is deleted.
        connect(row, &QPushButton::clicked, this, [this, guarded]() { openExperiment(guarded); });
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, this, [this, guarded]() {
            // The guarded pointer turns null when the card is deleted, and experimentMenu() then
            // returns no menu.
            if (QMenu* menu = experimentMenu(guarded)) {
                menu->exec(QCursor::pos());
                menu->deleteLater();
            }
        });
        m_experiments->addWidget(row);
        m_experimentRows.append(row);
    }
    // Hidden widgets take no room in a layout, so an unused column closes up in every row. With
    // five cards and no media, all five blank holders of that column are hidden.
    for (const Column& column : std::as_const(columns)) {
        if (column.shown == 0) {
            for (QWidget* widget : column.widgets)
                widget->hide();
        }
    }
}

// Accepts null, which is what a guarded pointer passes once its card has been deleted.
void PageDatabase::openExperiment(ExperimentInfo* card)
{
    AbstractDatabasedStudioView* view = AbstractDatabasedStudioView::Instance();
    if (view && card)
        view->openRecord(card->getFilepath());
}

// Builds the menu of one experiment, or returns null without a card. As with subjectMenu(), the
// page is the parent and the caller deletes the menu after running it.
QMenu* PageDatabase::experimentMenu(ExperimentInfo* card)
{
    if (!card)
        return nullptr;
    auto* menu = new QMenu(this);
    QPointer<ExperimentInfo> guarded(card);
    menu->addAction(themedIcon(QStringLiteral(":/icons/play.svg")), generic("Open file"), this,
                    [this, guarded]() { openExperiment(guarded); });
    menu->addAction(themedIcon(QStringLiteral(":/icons/folder-open.svg")), generic("Show in explorer"), this, [guarded]() {
        if (guarded)
            AppHelper::showInFolderOrSay(guarded->getFilepath());
    });
    menu->addAction(themedIcon(QStringLiteral(":/icons/delete.svg")), generic("Remove"), this, [this, guarded]() {
        AbstractDatabasedStudioView* view = AbstractDatabasedStudioView::Instance();
        // Works by file path and leaves the row alone; the list changes only when it is refilled.
        if (view && guarded)
            view->removeRecordDialog(guarded->getFilepath(), this);
    });
    StyleHelper::ShowIconsInMenu(menu);
    return menu;
}

// Adds the page's own entries to a menu supplied by the caller and ends them with a separator.
// Returns false only when there is no menu.
bool PageDatabase::populateMenu(QMenu* menu)
{
    if (!menu)
        return false;
    // the program's folder, which the viewer's entry of the same words (a record's folder) is not
    menu->addAction(themedIcon(QStringLiteral(":/resources/icons/folder_search.svg")), pageText("Show containing folder"),
                    this, []() {
                        if (AbstractStudioModel* model = AbstractStudioModel::Instance())
                            AppHelper::showInFolderOrSay(model->appFolder());
                    });
    menu->addAction(themedIcon(QStringLiteral(":/resources/icons/refresh.svg")), generic("Rebuild"), this, [this]() {
        // The lists are not refreshed here; they follow through onRebuild, which is connected to
        // refill().
        if (m_database)
            m_database->rebuild(true, true);
    });
    menu->addSeparator();
    StyleHelper::ShowIconsInMenu(menu);
    return true;
}

// Drops the handlers of the subject buttons while the buttons themselves still exist. The
// destructor repeats this, so it also holds for a page destroyed without this call.
void PageDatabase::internalFinish()
{
    m_buttonConnections.clear();
}
