/*
 * Stacks expanders and enforces how many may be open at once. Each expander reports its changes to
 * tabChanged(), which closes the others or reopens the last one as the mode demands, while
 * checkTabsMode() repairs the whole set after a tab is added or the mode changes. Theme colours
 * are applied again to all tabs on a theme change.
 */
#include "dormant/ui/naccordeonwidget.h"

#include "dormant/ui/nexpander.h"
#include "widgets/nstackpanel.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QPushButton>
#include <QSignalBlocker>

NAccordeonWidget::NAccordeonWidget(QWidget* parent)
    : QWidget(parent)
    , m_stackPanel(new NStackPanel(Qt::Vertical))
{
    UIHelper::InsertToWidget(this, m_stackPanel, 0);
    setContentsMargins(0, 0, 0, 0);
    qRegisterMetaType<NAccordeonWidget::AccordeonTabMode>("NAccordeonWidget::AccordeonTabMode");
    StyleHelper::Link(this, [this]() {
        for (NExpander* tab : std::as_const(m_expanders))
            restyle(tab);
    }, false);
}

void NAccordeonWidget::restyle(NExpander* tab)
{
    // White panels under grey headers in the light theme, the theme's own panels in the dark one.
    tab->setBackground(StyleHelper::ThemeColor(QStringLiteral("--n-bg"), Qt::white));
    // Once setHeaderStyle() has been called, a theme change must not paint over the caller's
    // header background; the panel and text colours still follow the theme.
    if (!m_customHeader)
        tab->setHeaderBackgroundColor(StyleHelper::ThemeColor(QStringLiteral("--n-panel-bg"), QColor(0xCCCCCC)));
    tab->setHeaderTextColor(StyleHelper::ThemeColor(QStringLiteral("--n-text"), Qt::black));
}

void NAccordeonWidget::addTab(QWidget* widget, QString title)
{
    auto* tab = new NExpander(title, Qt::white, QColor(0xCCCCCC));
    restyle(tab);
    tab->setInnerWidget(widget);
    connect(tab, &NExpander::changedState, this, [this, tab](bool open) { tabChanged(tab, open); });
    m_expanders.append(tab);
    m_stackPanel->add(tab);
    // A new expander starts open, so the mode is applied after it joins the list: if an earlier
    // tab is open in a single-tab mode, the new one is closed.
    checkTabsMode();
}

void NAccordeonWidget::openTab(int index)
{
    if (index >= 0 && index < m_expanders.size())
        m_expanders.at(index)->expand();
}

void NAccordeonWidget::closeTab(int index)
{
    if (index >= 0 && index < m_expanders.size())
        m_expanders.at(index)->collapse();
}

void NAccordeonWidget::setTabMode(NAccordeonWidget::AccordeonTabMode mode)
{
    if (mode == m_tabMode)
        return;
    m_tabMode = mode;
    checkTabsMode();
}

void NAccordeonWidget::setHeaderStyle(QColor background, QColor border, float borderWidth)
{
    m_customHeader = true;
    for (NExpander* tab : std::as_const(m_expanders))
        tab->setHeaderStyle(background, border, borderWidth);
}

void NAccordeonWidget::tabChanged(NExpander* tab, bool open)
{
    if (open) {
        // The comparison relies on the enum's order: the modes below AnyOne limit the open tabs to
        // one.
        if (m_tabMode >= AnyOne)
            return;
        for (NExpander* other : std::as_const(m_expanders)) {
            if (other == tab)
                continue;
            // Blocked so that closing the others does not come back into this method for each of
            // them.
            const QSignalBlocker blocker(other);
            other->changeState(false);
        }
        return;
    }
    if (m_tabMode != AlwaysOne)
        return;
    int openCount = 0;
    for (NExpander* other : std::as_const(m_expanders))
        openCount += other->isExpanded() ? 1 : 0;
    // The closing tab was the last one open, so it opens again; that call re-enters this method
    // with open set and finds nothing left to close.
    if (openCount == 0)
        tab->expand();
    else if (openCount >= 2)
        checkTabsMode();
}

void NAccordeonWidget::checkTabsMode()
{
    if (m_tabMode >= AnyOne)
        return;
    bool found = false;
    for (NExpander* tab : std::as_const(m_expanders)) {
        if (!tab->isExpanded())
            continue;
        // The first open tab in list order wins: with the second and fourth open, the fourth is
        // closed.
        if (!found) {
            found = true;
            continue;
        }
        const QSignalBlocker blocker(tab);
        tab->collapse();
    }
    if (m_tabMode == AlwaysOne && !found && !m_expanders.isEmpty())
        m_expanders.first()->expand();
}
