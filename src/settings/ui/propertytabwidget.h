/*
 * Presents the categories of one settings object as tabs and forwards padding, enabling and widget
 * placement to the PropertyListControl behind each tab. It keeps both the tab widget, which may
 * hold extra pages, and a separate list of the category controls.
 */
#pragma once

#include "settings/ui/basepropertylistwidget.h"

#include <QList>

class AbstractSettings;
class PropertyListControl;
class QTabWidget;

// A settings object as one tab per category; a tab hides while its rules hide all of its rows.
class PropertyTabWidget : public BasePropertyListWidget
{
    Q_OBJECT
public:
    explicit PropertyTabWidget(AbstractSettings* settings, QWidget* parent = nullptr);
    ~PropertyTabWidget() override;

    QTabWidget* getTabWidget() const { return m_tabs; }
    // Counts category controls, hidden ones included, but not pages added with addTab.
    int tabCount() const { return int(m_controls.size()); }
    QGridLayout* tabLayout(int tab);
    // Null for a number outside the control list.
    PropertyListControl* tabControl(int tab) const;
    void addWidgetToLayout(int tab, QWidget* widget, int row, int column, int rowSpan = 1, int columnSpan = 1,
                           QFlags<Qt::AlignmentFlag> alignment = {});
    void setPadding(int padding);
    void setEditorsEnabled(bool enabled) override;
    void moveTab(QString category, int position, bool select = false);
    int tabIndex(QString title);
    int addTab(QString title, QWidget* widget);

private:
    QTabWidget* m_tabs = nullptr;
    // Plain pointers in category order; the tab widget owns the controls.
    QList<PropertyListControl*> m_controls;
};
