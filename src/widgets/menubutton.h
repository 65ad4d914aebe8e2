/*
 * Keeps a drop-down QMenu and a separate content panel behind one button. Callers fill the
 * drop-down with addWidgetToMenu() and addSeparator(), and the panel through menuLayout(), then
 * open the panel with showPersistentMenu(). Adding to one menu does not change the other.
 */
#pragma once

#include "core/connectionhelper.h"
#include "widgets/nscrollviewer.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSize>

class QGridLayout;
class QLayout;
class QMenu;
class QScrollArea;
class QTimer;
class QVBoxLayout;

// A button with a drop-down menu of arbitrary widgets, which can also show its own content
// panel as a persistent full-screen menu kept fitted to the active window.
class MenuButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MenuButton(QIcon icon = QIcon(), QString text = QString(), QWidget* parent = nullptr);
    ~MenuButton() override;

    QVBoxLayout* menuLayout() const { return m_contentLayout; }
    QWidget* contentPanel() const { return m_contentPanel; }
    QMenu* dropDownMenu() const { return m_menu; }
    // Null until the first full-screen show, as are the scroll area and the timer; inlineViewer()
    // is null until the first inline one.
    QDialog* popup() const { return m_popup; }
    QScrollArea* popupScrollArea() const { return m_popupScroll; }
    NScrollViewer* inlineViewer() const { return m_inlineViewer; }
    QTimer* fitTimer() const { return m_fitTimer; }

    void addWidgetToMenu(QWidget* widget, int stretch = 0, Qt::Alignment alignment = Qt::Alignment());
    void addSeparator();
    void registerItemWidget(QPushButton* item);
    QList<QPushButton*> itemWidgets() const { return m_items; }
    void clear();
    void setMenuContentsMargins(int left, int top, int right, int bottom);
    void hideMenuIndicator();
    void setParentLayout(QLayout* layout);
    void showPersistentMenu();
    void closeMenu();

    static QIcon CloseIcon();
    static QSize availableSize();
    static MenuButton* fromMenu(QMenu* menu, QString styleSheet = QString());

signals:
    // Emitted by the full-screen menu only, and again after each refit.
    void menuShown();
    void menuHidden();

private:
    void showAndManageSize();
    void fitCheck();

    QList<QPushButton*> m_items;
    // Guarded because the panel may be destroyed together with the dialog that holds it.
    QPointer<QWidget> m_contentPanel;
    QVBoxLayout* m_contentLayout;
    QMenu* m_menu;
    QPointer<QDialog> m_popup;
    // This layout, the grid and the scroll area belong to m_popup, so they may be used only while
    // m_popup is not null.
    QVBoxLayout* m_popupContentLayout = nullptr;
    QGridLayout* m_popupGrid = nullptr;
    QScrollArea* m_popupScroll = nullptr;
    QPointer<NScrollViewer> m_inlineViewer;
    ConnectionHelper m_connections;
    QTimer* m_fitTimer = nullptr;
    QSize m_lastAvailable = QSize(-1, -1);
    // Not owned; null selects the full-screen dialog.
    QLayout* m_parentLayout = nullptr;
};
