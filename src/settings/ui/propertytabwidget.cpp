/*
 * Splits a settings object into one PropertyListControl per category and puts each on its own tab.
 * The sorter supplies the categories in order, and the raw category is stored as tab data beside
 * the displayed title, so moveTab can search by category while tabIndex searches by title. Each
 * control reports its visible row count, which shows or hides its tab from construction onwards.
 * Calls that take a tab number go through tabControl, which turns a number outside the control
 * list into null.
 */
#include "settings/ui/propertytabwidget.h"

#include "core/abstractsettings.h"
#include "settings/ui/propertiessorter.h"
#include "settings/ui/propertylistcontrol.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QTabBar>
#include <QTabWidget>

PropertyTabWidget::PropertyTabWidget(AbstractSettings* settings, QWidget* parent)
    : BasePropertyListWidget(parent)
{
    // Without settings there are no tabs, sorter or controls; the other methods therefore test
    // m_tabs or work on an empty control list.
    if (!settings)
        return;
    m_tabs = new QTabWidget(this);
    m_outerLayout->addWidget(m_tabs, 0, 0);
    m_tabs->setStyleSheet("QTabBar::tab:disabled {width: 0px; color: transparent; background: transparent;}");
    m_sorter = new PropertiesSorter(settings->metaDescriptor());

    for (const QString& category : std::as_const(m_sorter->categories)) {
        // Created without a parent because addTab below reparents the control into the tab widget,
        // which then owns it.
        auto* control = new PropertyListControl(settings, category, PropertyListControl::ViewSingleCategory);
        control->setManageCategoryVisibility(true);
        control->setContentsMargins(8, 8, 8, 8);
        const QString title = PropertiesSorter::categoryTitle(category);
        const int index = m_tabs->addTab(control, title);
        // The title is display text and may differ from the category, so the category itself is
        // kept here for moveTab to match.
        m_tabs->tabBar()->setTabData(index, category);
        m_controls.append(control);

        // Sets the starting state, since the connection made next reports only later changes.
        m_tabs->setTabVisible(index, control->visibleProperties() != 0);
        m_connections << connect(control, &PropertyListControl::propertyVisibilityChanged, this,
                                 [this, control](int visible) {
                                     // The index is looked up when the signal arrives, because
                                     // moveTab may have shifted the tab since it was added; a
                                     // captured index could hide a different page. A result of -1
                                     // means the page is no longer in the tab widget.
                                     const int at = m_tabs->indexOf(control);
                                     if (at >= 0)
                                         m_tabs->setTabVisible(at, visible != 0);
                                 });
    }
}

PropertyTabWidget::~PropertyTabWidget()
{
    // The pages are children that the QWidget destructor deletes after this body, so the
    // connections go first and no late visibility signal runs the lambda on a partly destroyed
    // object.
    m_connections.clear();
    delete m_sorter;
    // Base class destructors run after this one, so the pointer is cleared rather than left
    // dangling.
    m_sorter = nullptr;
}

QGridLayout* PropertyTabWidget::tabLayout(int tab)
{
    PropertyListControl* control = tabControl(tab);
    return control ? control->getLayout() : nullptr;
}

PropertyListControl* PropertyTabWidget::tabControl(int tab) const
{
    // Only category pages are in m_controls. With three categories, 0 to 2 give a control, while 3
    // and -1 give null.
    return tab >= 0 && tab < m_controls.size() ? m_controls.at(tab) : nullptr;
}

void PropertyTabWidget::addWidgetToLayout(int tab, QWidget* widget, int row, int column, int rowSpan,
                                          int columnSpan, QFlags<Qt::AlignmentFlag> alignment)
{
    PropertyListControl* control = tabControl(tab);
    // When either is missing nothing is placed, and the widget keeps the parent it had.
    if (!widget || !control)
        return;
    control->addWidgetToLayout(widget, row, column, rowSpan, columnSpan, alignment);
}

void PropertyTabWidget::setPadding(int padding)
{
    for (PropertyListControl* control : std::as_const(m_controls))
        control->setPadding(padding);
}

void PropertyTabWidget::setEditorsEnabled(bool enabled)
{
    for (PropertyListControl* control : std::as_const(m_controls))
        control->setEditorsEnabled(enabled);
}

void PropertyTabWidget::moveTab(QString category, int position, bool select)
{
    if (!m_tabs)
        return;
    QTabBar* bar = m_tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        // Tabs added through addTab get no tab data here, so a category name does not match them.
        if (bar->tabData(i).toString().compare(category, Qt::CaseInsensitive) != 0)
            continue;
        int at = i;
        // An out-of-range position leaves the tab where it is, but the search still counts as a
        // success, so select then applies to the current place.
        if (i != position && position >= 0 && position < bar->count()) {
            // QTabWidget follows its bar's tabMoved signal and reorders the pages to match, so
            // moving the tab on the bar is enough.
            bar->moveTab(i, position);
            at = position;
        }
        if (select)
            m_tabs->setCurrentIndex(at);
        return;
    }
}

int PropertyTabWidget::tabIndex(QString title)
{
    if (!m_tabs)
        return -1;
    // Compares the displayed text without regard to case and returns the first match; hidden tabs
    // are searched too.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabText(i).compare(title, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int PropertyTabWidget::addTab(QString title, QWidget* widget)
{
    // The page is not added to m_controls, so padding and editor enabling do not reach it. After
    // three category tabs this returns 3, while tabCount() still returns 3 and tabControl(3) is
    // null.
    return m_tabs ? m_tabs->addTab(widget, title) : -1;
}
