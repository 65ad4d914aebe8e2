/*
 * Runs a push button with two separate menus: a QMenu drop-down filled through widget actions, and
 * a content panel shown as a persistent menu. showPersistentMenu builds the panel's holder on
 * first use, either an inline viewer in a parent layout or a full-screen dialog. For the dialog,
 * showAndManageSize places the panel by its size, and a timer lets fitCheck repeat that placement
 * when the available size changes. closeMenu hides the drop-down and the dialog and stops the
 * timer. fromMenu fills both menus from an existing QMenu and shows the persistent one at once.
 */
#include "widgets/menubutton.h"

#include "widgets/cursorhelper.h"
#include "widgets/nrectangle.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"
#include "widgets/widgetslog.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QGridLayout>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {
// Walks the whole resource tree and returns the first match, or an empty string when there is
// none.
QString findResource(const QString& fileName)
{
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The leading slash demands a whole file name: for "close.svg", a resource ending in
        // "/close.svg" matches but one ending in "/disclose.svg" does not.
        if (path.endsWith(QLatin1Char('/') + fileName))
            return path;
    }
    return QString();
}
} // namespace

// The panel and the drop-down get no parent here. setMenu() does not take ownership either, so the
// destructor has to delete the menu, and the panel too if it was never placed.
MenuButton::MenuButton(QIcon icon, QString text, QWidget* parent)
    : QPushButton(parent)
{
    setIcon(icon);
    setText(text);
    m_contentPanel = new QWidget();
    m_contentPanel->setObjectName(QStringLiteral("menulike"));
    m_contentPanel->setContentsMargins(0, 0, 0, 0);
    CursorHelper::setCursor(this, Qt::PointingHandCursor);
    m_contentLayout = new QVBoxLayout(m_contentPanel);
    m_contentLayout->setSpacing(2);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_menu = new QMenu();
    setMenu(m_menu);
}

MenuButton::~MenuButton()
{
    // The destructor can run while the dialog's exec() is still on the stack, so the dialog is
    // closed first and its deletion is left to the event loop.
    if (m_popup) {
        m_popup->close();
        m_popup->deleteLater();
    }
    if (m_fitTimer)
        m_fitTimer->stop();
    m_connections.clear();
    // The content panel may sit in the popup or the inline viewer; it must not outlive us.
    if (m_contentPanel && !m_contentPanel->parent())
        delete m_contentPanel.data();
    delete m_inlineViewer.data();
    delete m_menu;
}

// The stretch and alignment arguments are ignored. QWidgetAction takes ownership of the widget,
// and the action belongs to the button, not the menu, so clear() takes it off the menu without
// deleting it.
void MenuButton::addWidgetToMenu(QWidget* widget, int, Qt::Alignment)
{
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(widget);
    m_menu->addAction(action);
}

void MenuButton::addSeparator()
{
    // QColor ignores the alpha part of a plain RGB number, so this grey is opaque.
    auto* line = new NRectangle(QColor(0x777777));
    line->setFixedHeight(2);
    line->setMinimumWidth(40);
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(line);
    m_menu->addAction(action);
}

void MenuButton::registerItemWidget(QPushButton* item)
{
    if (item)
        m_items.append(item);
}

// Registered items are hidden and detached, not deleted, and have no parent afterwards. The
// drop-down is emptied completely, while the content panel loses only items that were registered.
void MenuButton::clear()
{
    for (QPushButton* item : std::as_const(m_items)) {
        item->hide();
        item->setParent(nullptr);
    }
    m_items.clear();
    m_menu->clear();
}

void MenuButton::setMenuContentsMargins(int left, int top, int right, int bottom)
{
    m_contentLayout->setContentsMargins(left, top, right, bottom);
    m_menu->setContentsMargins(left, top, right, bottom);
}

void MenuButton::hideMenuIndicator()
{
    // setStyleSheet replaces the whole sheet: a style set earlier is lost, and one set later
    // brings the indicator back.
    setStyleSheet(QStringLiteral("QPushButton::menu-indicator { width: 0; image: none}"));
}

// A non-null layout makes showPersistentMenu use the inline viewer instead of the dialog, so this
// must be called before the menu is first shown.
void MenuButton::setParentLayout(QLayout* layout)
{
    m_parentLayout = layout;
    setCheckable(true);
}

// The path found is kept for later calls, while a failed search is repeated on the next call. A
// null icon means neither file exists.
QIcon MenuButton::CloseIcon()
{
    static QString path;
    if (path.isEmpty())
        path = findResource(QStringLiteral("close-circle.svg"));
    if (path.isEmpty())
        path = findResource(QStringLiteral("close.svg"));
    if (path.isEmpty())
        return QIcon();
    return StyleHelper::ColoredIcon(path, QStringLiteral("#FFF"), QStringLiteral("#303030"));
}

// Takes the smaller value of each dimension: a 2600x900 window on a 1920x1080 screen gives
// 1920x900. Without an active window the screen size is used.
QSize MenuButton::availableSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize();
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return screenSize;
    const QSize windowSize = active->size();
    const QSize result(qMin(windowSize.width(), screenSize.width()),
                       qMin(windowSize.height(), screenSize.height()));
    if (windowSize.width() > screenSize.width() || windowSize.height() > screenSize.height())
        qCDebug(lcWidgets) << "Use backup size" << result << "instead of" << windowSize;
    return result;
}

// The holder is built once and reused, so the background and border colours read here take effect
// only at that first build.
void MenuButton::showPersistentMenu()
{
    const QColor background = StyleHelper::ThemeColor(QStringLiteral("--n-bg"), Qt::white);
    const QColor border = StyleHelper::ThemeColor(QStringLiteral("--n-btn-border"), Qt::white);
    if (m_parentLayout) {
        if (!m_inlineViewer) {
            m_inlineViewer = new NScrollViewer(Qt::Vertical);
            m_inlineViewer->add(m_contentPanel);
            m_inlineViewer->setBackgroundAndBorder(background, 1, border, true);
            m_parentLayout->addWidget(m_inlineViewer);
        }
        // The inline route ends here, without the timer, the modal run or menuShown.
        m_inlineViewer->setVisible(true);
        return;
    }
    if (!m_popup) {
        // The window active now becomes the parent. If it is destroyed the dialog goes too, and
        // m_popup turns null.
        m_popup = new QDialog(QApplication::activeWindow(), Qt::Window | Qt::CustomizeWindowHint);
        // Seeded with the current size so that the first timer tick does not see a change.
        m_lastAvailable = availableSize();
        m_fitTimer = new QTimer(this);
        m_connections << connect(m_fitTimer, &QTimer::timeout, this, [this]() { fitCheck(); });
        UIHelper::ChangeBackground(m_popup, background);
        m_popupScroll = new QScrollArea();
        auto* content = new QWidget();
        UIHelper::ChangeBackground(content, background);
        m_popupContentLayout = new QVBoxLayout(content);
        m_popupScroll->setWidget(content);
        UIHelper::ChangeBackground(m_popupScroll, background);
        m_popupScroll->setWidgetResizable(true);

        // Kept out of the grid, so it stays in the dialog's top-left corner whatever the panel's
        // size.
        auto* close = new QPushButton(QStringLiteral("X"), m_popup);
        close->setToolTip(QCoreApplication::translate("Generic", "Close"));
        close->setStyleSheet(QStringLiteral("font-size: 24px"));
        close->setFixedSize(32, 32);
        close->raise();
        CursorHelper::setCursor(close, Qt::PointingHandCursor);
        const QIcon closeIcon = CloseIcon();
        // With no icon found the button keeps its "X" text.
        if (!closeIcon.isNull()) {
            close->setText(QString());
            close->setIconSize(QSize(24, 24));
            close->setIcon(closeIcon);
            close->setFlat(true);
        }
        connect(close, &QPushButton::clicked, this, [this]() { closeMenu(); });

        m_popupGrid = new QGridLayout(m_popup);
        m_popupGrid->addWidget(m_popupScroll, 0, 0);
        m_popupGrid->setRowStretch(0, 100);
    }
    showAndManageSize();
}

// Serves both the first show and later refits. It does nothing without a visible active window or
// when the panel or dialog is gone.
void MenuButton::showAndManageSize()
{
    QWidget* active = QApplication::activeWindow();
    if (!m_contentPanel || !m_popup || !m_popupScroll || !m_popupContentLayout || !active || !active->isVisible())
        return;
    // Must precede the comparison below, which reads the dialog's width and height.
    m_popup->resize(availableSize());
    const QSize hint = m_contentPanel->sizeHint();
    m_contentPanel->hide();
    // Losing its parent also takes the panel out of that parent's layout, so it can move between
    // the scroll area and the grid.
    m_contentPanel->setParent(nullptr);
    // 40 pixels of height are held back. In an 800x600 dialog a 700x560 panel fits and goes
    // straight into the grid, while a 700x570 one goes into the scroll area.
    if (m_popup->width() < hint.width() || m_popup->height() - 40 < hint.height()) {
        m_popupContentLayout->addWidget(m_contentPanel, 100, Qt::AlignCenter);
        m_popupScroll->show();
    } else {
        // The panel shares cell 0,0 with the scroll area, which is therefore hidden.
        m_popupGrid->addWidget(m_contentPanel, 0, 0, Qt::AlignCenter);
        m_popupScroll->hide();
    }
    m_contentPanel->show();
    // Read before showFullScreen() makes it true. A refit happens inside the running exec() and
    // must not start a second one.
    const bool wasVisible = m_popup->isVisible();
    m_popup->showFullScreen();
    emit menuShown();
    m_popup->raise();
    // The timer has to be started before exec(), which blocks until the dialog is hidden.
    m_fitTimer->start(1000);
    // Nothing of this button is touched after the modal run: an item may have deleted it.
    if (!wasVisible)
        m_popup->exec();
}

// Runs on each timer tick. The new size is stored before refitting, so one change causes one
// refit.
void MenuButton::fitCheck()
{
    if (!m_popup || !m_popup->isVisible() || !QApplication::activeWindow())
        return;
    const QSize size = availableSize();
    if (size != m_lastAvailable) {
        m_lastAvailable = size;
        showAndManageSize();
    }
}

// Hiding the dialog also ends its exec(). menuHidden is emitted even if nothing was open.
void MenuButton::closeMenu()
{
    // The drop-down too: a widget entry's click does not end the menu by itself.
    if (m_menu && m_menu->isVisible())
        m_menu->hide();
    if (m_popup)
        m_popup->hide();
    if (m_fitTimer)
        m_fitTimer->stop();
    emit menuHidden();
}

// The returned button may already be scheduled for deletion, because the dialog runs modally in
// here and a clicked item calls deleteLater(). A null menu gives an empty button that is not
// shown.
MenuButton* MenuButton::fromMenu(QMenu* menu, QString styleSheet)
{
    auto* button = new MenuButton();
    button->setStyleSheet(styleSheet);
    if (!menu)
        return button;
    // Each item appears in the drop-down menu and, as a twin, in the content panel that the
    // persistent menu shows.
    auto makeItem = [button, styleSheet](QAction* action, int indent, QWidget*& shown) {
        auto* item = new QPushButton(action->icon(), action->text());
        item->setFlat(true);
        item->setStyleSheet(styleSheet);
        shown = item;
        // An indented item is wrapped in a container whose left margin makes the indent; "shown"
        // is then the container, not the button.
        if (indent > 0) {
            shown = new QWidget();
            auto* layout = new QVBoxLayout(shown);
            layout->setContentsMargins(indent, 0, 0, 0);
            layout->addWidget(item);
        }
        // The source action may be destroyed while the menu is open, so it is checked before use.
        QPointer<QAction> target(action);
        connect(item, &QPushButton::clicked, button, [button, target]() {
            // The menu is closed before the action runs, so the full-screen dialog does not cover
            // what the action opens.
            button->closeMenu();
            button->deleteLater();
            if (target)
                target->activate(QAction::Trigger);
        });
        return item;
    };
    auto addItem = [button, makeItem](QAction* action, int indent) {
        QWidget* shown = nullptr;
        makeItem(action, indent, shown);
        auto* widgetAction = new QWidgetAction(button);
        widgetAction->setDefaultWidget(shown);
        button->m_menu->addAction(widgetAction);
        // A widget can have only one parent, so the content panel needs a second copy.
        makeItem(action, indent, shown);
        button->m_contentLayout->addWidget(shown);
    };
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            button->addSeparator();
            auto* line = new NRectangle(QColor(0x777777));
            line->setFixedHeight(2);
            line->setMinimumWidth(40);
            button->m_contentLayout->addWidget(line);
            continue;
        }
        addItem(action, 0);
        // Submenus are flattened by one level: an entry "Recent" holding A and B gives "Recent" at
        // the left edge, then A and B indented by 24 pixels.
        if (QMenu* sub = action->menu(); sub && !sub->isEmpty())
            for (QAction* subAction : sub->actions())
                addItem(subAction, 24);
    }
    button->showPersistentMenu();
    return button;
}
