#include "pipeline/ui/gridviewwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

GridViewWidget::GridViewWidget(QWidget* parent)
    : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    m_main = new QHBoxLayout(this);
    m_main->setContentsMargins(0, 0, 0, 0);
    m_left = new QVBoxLayout();
    m_right = new QVBoxLayout();
    m_main->addLayout(m_left, 0);
    m_main->addLayout(m_right, 0);
}

GridViewWidget::~GridViewWidget()
{
    // the shown widgets stand in our columns, but they are the owner's to delete
    for (const QPointer<QWidget>& widget : std::as_const(m_widgets)) {
        if (widget && widget->parent() == this)
            widget->setParent(nullptr);
    }
}

QMap<QString, QWidget*> GridViewWidget::widgets() const
{
    QMap<QString, QWidget*> result;
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it)
        result.insert(it.key(), it.value().data());
    return result;
}

void GridViewWidget::add(QString name, QWidget* widget, bool reorderNow)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    m_widgets.insert(name, widget);
    if (reorderNow)
        reorder();
}

void GridViewWidget::clear(bool reorderNow)
{
    for (const QPointer<QWidget>& widget : std::as_const(m_widgets)) {
        if (!widget)
            continue;
        widget->hide();
        widget->setParent(nullptr);
    }
    m_widgets.clear();
    if (reorderNow)
        reorder();
}

QWidget* GridViewWidget::at(QString name) const
{
    return m_widgets.value(name).data();
}

void GridViewWidget::setWidgets(QMap<QString, QWidget*> widgets)
{
    clear(false);
    for (auto it = widgets.cbegin(); it != widgets.cend(); ++it)
        m_widgets.insert(it.key(), it.value());
    m_shownNames = widgets.keys();
    reorder();
}

void GridViewWidget::displaySingle(QString name)
{
    m_shownNames = {name};
    reorder();
}

void GridViewWidget::displaySingle(QWidget* widget)
{
    displaySome(QList<QWidget*>{widget});
}

void GridViewWidget::displaySome(QList<QString> names)
{
    m_shownNames = names;
    reorder();
}

void GridViewWidget::displaySome(QList<QWidget*> list)
{
    QList<QString> names;
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend() && !list.isEmpty(); ++it) {
        const qsizetype index = list.indexOf(it.value().data());
        if (index >= 0) {
            names.append(it.key());
            list.removeAt(index);
        }
    }
    m_shownNames = names;
    reorder();
}

void GridViewWidget::displayAll()
{
    m_shownNames = m_widgets.keys();
    reorder();
}

void GridViewWidget::reorder()
{
    // A view that stays shown keeps its parent and is only taken out of its column: taking it out of the grid
    // and putting it back polished it and every child of it again.
    QList<QWidget*> shown;
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it) {
        QWidget* widget = it.value().data();
        if (!widget)
            continue;
        m_left->removeWidget(widget);
        m_right->removeWidget(widget);
        if (m_shownNames.contains(it.key())) {
            shown.append(widget);
        } else {
            widget->hide();
            widget->setParent(nullptr);
        }
    }
    const int n = int(shown.size());
    const bool twoColumns = wantsTwoColumns(n);
    m_twoColumns = twoColumns;
    const bool filler = twoColumns && n % 2 == 1;
    if (m_filler) {
        m_right->removeWidget(m_filler);
        if (!filler)
            m_filler->hide();
    }
    for (int i = 0; i < n; ++i) {
        QVBoxLayout* column = (!twoColumns || i % 2 == 0) ? m_left : m_right;
        column->addWidget(shown.at(i), 1);
        if (shown.at(i)->isHidden())
            shown.at(i)->show();
    }
    if (filler) {
        if (!m_filler)
            m_filler = new QLabel(this);
        m_right->addWidget(m_filler, 1);
        if (m_filler->isHidden())
            m_filler->show();
    }
}

bool GridViewWidget::wantsTwoColumns(int shown) const
{
    if (shown <= 0)
        return false;
    // A grid not shown yet (a page's views set while the page is made) has what a layout gave it before its
    // window laid it out, or a child's default height, 30 px either way, which asked for two columns: every view
    // was taken out and put back again once the grid had its height. Until it is shown it goes by its window's
    // height, most of which it gets.
    if (!isWindow() && !isVisible())
        return window()->height() / shown < 151;
    return testAttribute(Qt::WA_Resized) && height() / shown < 151;
}

void GridViewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    int shown = 0;
    for (auto it = m_widgets.cbegin(); it != m_widgets.cend(); ++it)
        if (it.value() && m_shownNames.contains(it.key()))
            ++shown;
    if (shown > 0 && wantsTwoColumns(shown) != m_twoColumns)
        reorder();
}
