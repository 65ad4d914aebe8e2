/*
 * Declares a stack of collapsible tabs whose mode is kept both when the user clicks a header and
 * when code opens, closes or adds a tab.
 */
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class NExpander;
class NStackPanel;

// Expanders stacked one per tab, of which exactly one, at most one or any number are open.
class NAccordeonWidget : public QWidget
{
    Q_OBJECT
public:
    // The values are compared by order, so modes that limit the number of open tabs must stay
    // below AnyOne.
    enum AccordeonTabMode { AlwaysOne = 0, CollapsibleOne = 1, AnyOne = 2 };
    Q_ENUM(AccordeonTabMode)

    explicit NAccordeonWidget(QWidget* parent = nullptr);

    void setHeaderStyle(QColor background, QColor border, float borderWidth);
    void checkTabsMode();
    AccordeonTabMode tabMode() const { return m_tabMode; }
    QList<NExpander*> expanders() const { return m_expanders; }

public slots:
    void addTab(QWidget* widget, QString title);
    void openTab(int index);
    void closeTab(int index);
    void setTabMode(NAccordeonWidget::AccordeonTabMode mode);

private:
    void tabChanged(NExpander* tab, bool open);
    void restyle(NExpander* tab);

    NStackPanel* m_stackPanel;
    QList<NExpander*> m_expanders;
    AccordeonTabMode m_tabMode = AlwaysOne;
    // Set for good by setHeaderStyle().
    bool m_customHeader = false;
};
