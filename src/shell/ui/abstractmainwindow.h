#pragma once

#include "core/connectionhelper.h"
#include "widgets/otmainwindow.h"

#include <QPoint>
#include <QString>
#include <QStringList>

class AbstractPage;
class GlobalConsoleWidget;
class NewVersionButton;
class NRectangle;
class QMenu;
class QPushButton;
class QTabWidget;
class WindowStateControlWidget;

// The studio's one window: a tab per open page found by the page's id, the menu button over the
// top-left corner, tab menus, the frameless mode with its own title-strip dragging, the console and
// full-screen keys, the language prompt, file drops and the saved list of open tabs.
class AbstractMainWindow : public OTMainWindow
{
    Q_OBJECT
public:
    explicit AbstractMainWindow(QWidget* parent = nullptr);
    ~AbstractMainWindow() override;

    void addTab(AbstractPage* page);
    void removeTab(QString id);
    int pageTabIndex(QString id) const;
    void selectTab(QString id);
    void openPage(QString type);
    void saveTabStructure();
    void setInitialized(bool value) { m_initialized = value; }
    bool isInitialized() const { return m_initialized; }
    void setBorderless(bool value);
    bool isBorderless() const { return m_borderless; }
    void showConsole(bool show);
    void manageCurrentPage();

    QTabWidget* tabs() const { return m_tabs; }
    QMenu* pageMenu() const { return m_pageMenu; }
    QPushButton* menuButton() const { return m_menuButton; }
    NRectangle* newVersionDot() const { return m_newVersionDot; }
    WindowStateControlWidget* windowControls() const { return m_windowControls; }
    GlobalConsoleWidget* consoleWindow() const { return m_consoleWidget; }
    AbstractPage* pageAt(int index) const;

    // The popup menu and the tab menu as they would be shown; the caller owns them.
    QMenu* buildPopupMenu();
    QMenu* buildTabMenu(int index);
    // The language prompt, as run on a change of the interface language.
    void promptLanguageChange();
    // Whether the notice of a newer version is up.
    bool hasNewVersion() const { return m_hasNewVersion; }
    void setHasNewVersion(bool value);

signals:
    void onFilesDropped(QStringList items);
    // After closing(), once the open tabs are saved, before the model finishes.
    void closeConfirmed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void onResized();
    void showPopupMenu(bool fromKeyboard);
    void showTabMenu(const QPoint& position);
    void refreshTab(const QString& id);
    QString tabText(AbstractPage* page) const;
    void rebuildPageMenu();
    void discardPageMenu();

    bool m_dragging = false;
    QPoint m_dragStartWindowPos;
    QPoint m_dragStartCursorPos;
    QTabWidget* m_tabs = nullptr;
    QMenu* m_pageMenu = nullptr;
    NewVersionButton* m_newVersionButton = nullptr;
    bool m_borderless = false;
    WindowStateControlWidget* m_windowControls = nullptr;
    GlobalConsoleWidget* m_consoleWidget = nullptr;
    bool m_initialized = false;
    ConnectionHelper m_connections;
    ConnectionHelper m_pageMenuConnections;
    QPushButton* m_menuButton = nullptr;
    NRectangle* m_newVersionDot = nullptr;
    bool m_hasNewVersion = false;

    static bool languagePromptOpen;
    static bool consoleLinkedToClosing;
};
