/*
 * Puts minimise, maximise and close buttons in a row and ties them to a main window. Clicks go to
 * the window, and its windowStateChanged signal comes back to set the picture of the middle
 * button, so the icon does not depend on the click itself. The window is not owned and may be null
 * or vanish first.
 */
#include "widgets/windowstatecontrolwidget.h"

#include "widgets/cursorhelper.h"
#include "widgets/otmainwindow.h"
#include "widgets/stylehelper.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace {
QPushButton* makeButton(const QString& fallback, const QString& icon, const QString& styleSheet)
{
    auto* button = new QPushButton();
    button->setFlat(true);
    // The window's own buttons are for the mouse: the window manager's keys do their work, and a page's Tab
    // cycle stays the page's.
    button->setFocusPolicy(Qt::NoFocus);
    CursorHelper::setCursor(button, Qt::PointingHandCursor);
    button->setMinimumSize(30, 30);
    button->setIconSize(QSize(24, 24));
    // The text stands in when there is no icon path.
    if (!icon.isEmpty())
        StyleHelper::SetButtonIcon(button, icon, QStringLiteral("#FFF"));
    else
        button->setText(fallback);
    button->setStyleSheet(styleSheet);
    return button;
}
} // namespace

WindowStateControlWidget::WindowStateControlWidget(OTMainWindow* window, QWidget* parent)
    : QWidget(parent), m_window(window)
{
    setMinimumSize(90, 20);
    const QString grey = QStringLiteral("QPushButton { padding: 0; } QPushButton::hover { background: #CCC; }");
    m_minimize = makeButton(QStringLiteral("-"), QStringLiteral(":/icons/minimize.svg"), grey);
    m_maximize = makeButton(QStringLiteral("|"), QStringLiteral(":/icons/maximize.svg"), grey);
    m_close = makeButton(QStringLiteral("x"), QStringLiteral(":/icons/close.svg"),
                         QStringLiteral("QPushButton { padding: 0; } QPushButton::hover { background: #C30; }"));

    // Qt sets this to null when the window is destroyed, so the handlers can test it where a raw
    // pointer would dangle.
    QPointer<OTMainWindow> target(window);
    connect(m_close, &QPushButton::clicked, this, [target]() {
        if (target)
            target->close();
    });
    connect(m_minimize, &QPushButton::clicked, this, [target]() {
        if (target)
            target->setWindowState(Qt::WindowMinimized);
    });
    connect(m_maximize, &QPushButton::clicked, this, [target]() {
        if (!target)
            return;
        // Reads the state at the time of the click, so the toggle also fits a window that was
        // maximised by other means.
        target->setWindowState(target->windowState() == Qt::WindowMaximized ? Qt::WindowNoState
                                                                              : Qt::WindowMaximized);
    });
    // connect needs a real sender, so with a null window the icon stays fixed and the buttons have
    // no effect.
    if (window) {
        m_connections << connect(window, &OTMainWindow::windowStateChanged, this, [this, target]() {
            if (!target)
                return;
            StyleHelper::SetButtonIcon(m_maximize,
                                       target->windowState() == Qt::WindowMaximized
                                           ? QStringLiteral(":/icons/maximized.svg")
                                           : QStringLiteral(":/icons/maximize.svg"),
                                       QStringLiteral("#FFF"));
        });
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_minimize);
    layout->addWidget(m_maximize);
    layout->addWidget(m_close);
    setContentsMargins(0, 0, 0, 0);
}

WindowStateControlWidget::~WindowStateControlWidget()
{
    // Drops just the handles; Qt ends the connections themselves when this widget, their context,
    // is destroyed.
    m_connections.clear();
}
