/*
 * Fills a scroll area with one clickable cell for each non-null object of an observable collection
 * and keeps a single selection among them. A collection arrives through setItems or the widget's
 * context; both end in takeItems, which ties the collection's count signal to rebuild. A rebuild
 * throws away the container with its cells and makes a new one, which also drops the selection. A
 * click travels from the cell through itemClicked to setSelectedIndex, which sends the selection
 * signals. The cells, their index list and the layout pointer describe the current container, so
 * they are renewed together.
 */
#include "dormant/ui/nlistbox.h"

#include "dormant/observablecollection.h"
#include "dormant/ui/clickablewidget.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>

NListBox::NListBox(QWidget* parent)
    : ContextableWidget(parent)
    , m_connections(QString())
{
    auto* layout = new QGridLayout(this);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setWidget(newContainer());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea, 0, 0);

    m_emptyLabel = new QLabel();
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    m_emptyLabel->setContentsMargins(10, 10, 10, 10);
    // The label shares grid cell 0, 0 with the scroll area and so lies over the list instead of
    // taking space beside it.
    layout->addWidget(m_emptyLabel, 0, 0, Qt::AlignCenter);

    // The list's own collection lives with it until another one replaces it.
    m_ownItems = new ObservableCollection(this);
    // This already runs a first rebuild, so the scroll area and the label have to exist by now.
    setItems(m_ownItems);
    m_selectedIndex = -1;
    // White with grey hints in the light theme; the theme's base and quiet text in the dark one.
    StyleHelper::Link(this, [this]() {
        applyThemeBackground();
        m_emptyLabel->setStyleSheet(
            QStringLiteral("QLabel { color : %1}")
                .arg(StyleHelper::ThemeValue(QStringLiteral("--n-disabled-text"), QStringLiteral("#999"))));
    });
    m_emptyLabel->setVisible(true);
}

// Only the lists are emptied here. The cells are children of the container and are destroyed with
// the widget tree.
NListBox::~NListBox()
{
    m_connections.clear();
    m_cells.clear();
}

// Points m_itemLayout at the new container's layout, so cells added afterwards land there. The
// container has no parent until the caller gives it to the scroll area, which then owns it.
QWidget* NListBox::newContainer()
{
    auto* container = new QWidget();
    m_itemLayout = new QGridLayout(container);
    m_itemLayout->setContentsMargins(0, 0, 0, 0);
    m_itemLayout->setHorizontalSpacing(0);
    m_itemLayout->setVerticalSpacing(0);
    return container;
}

void NListBox::applyThemeBackground()
{
    if (m_customBackground)
        return;
    // A style sheet, as a set background: under the studio's style sheets a palette alone does not reach the
    // list's container.
    applyBackground(StyleHelper::ThemeColor(QStringLiteral("--n-bg"), Qt::white), 1,
                    StyleHelper::ThemeColor(QStringLiteral("--n-btn-border"), QColor(0xCCCCCC)));
}

// Null is ignored, which keeps m_items set from the constructor on. Both old connections are cut
// before new ones are made, so passing the same collection again rebuilds the list without
// connecting it twice.
void NListBox::takeItems(ObservableCollection* items)
{
    if (!items)
        return;
    if (m_items)
        disconnect(m_rebuildConnection);
    disconnect(m_labelConnection);
    ObservableCollection* previous = m_items;
    m_items = items;
    // Handlers run before the rebuild: getItems() already returns the new collection while the
    // cells still show the old one.
    emit itemsChanged(items);
    m_rebuildConnection = connect(items, &ObservableCollection::countChanged, this, &NListBox::rebuild);
    // The label follows one event-loop turn after the change.
    m_labelConnection = connect(items, &ObservableCollection::countChanged, this, &NListBox::onItemsCountChanged,
                                Qt::QueuedConnection);
    if (m_emptyLabel)
        m_emptyLabel->setVisible(items->count() < 1);
    // Only the collection the list made for itself is deleted here; one passed in from outside is
    // left alone when it is replaced.
    if (previous == m_ownItems && previous != items) {
        m_ownItems = nullptr;
        previous->deleteLater();
    }
    rebuild();
}

void NListBox::setItems(ObservableCollection* items)
{
    takeItems(items);
}

// A context of another type leaves the list as it is. The selection is cleared first, while the
// old collection is still in place, so its signals go out before the swap.
void NListBox::onContextChanged()
{
    auto* items = qobject_cast<ObservableCollection*>(getContext());
    if (!items)
        return;
    setSelectedIndex(-1);
    takeItems(items);
}

int NListBox::count() const
{
    return m_items->count();
}

QObject* NListBox::at(int index) const
{
    return m_items->at(index);
}

void NListBox::clear()
{
    m_items->clear();
}

QWidget* NListBox::createItemWidget(QObject* data)
{
    // Qt hands back the return value of the connected slot, the last one if there are several, and
    // null if nothing is connected.
    return emit itemCreateDelegate(data);
}

void NListBox::rebuild()
{
    m_connections.clear();
    emit internalRebuildStart();
    m_selectedIndex = -1;
    // The old cells go with their container, whole and through the event loop: one by one, each removal
    // searched the layout and the children, and a handler may change the collection inside a cell's own click.
    if (QWidget* old = m_scrollArea->takeWidget()) {
        // takeWidget gives up ownership, so the old container would leak without the deferred
        // delete.
        old->hide();
        old->deleteLater();
    }
    QWidget* container = newContainer();
    m_filler = nullptr;
    m_cells.clear();
    m_cellIndexes.clear();

    const bool vertical = m_orientation == Qt::Vertical;
    const int n = m_items->count();
    for (int i = 0; i < n; ++i) {
        QObject* object = m_items->at(i);
        if (!object)
            continue;
        QWidget* widget = createItemWidget(object);
        auto* cell = new ClickableWidget();
        UIHelper::InsertToWidget(cell, widget, 1);
        m_connections << connect(cell, &ClickableWidget::clicked, this, &NListBox::itemClicked);
        m_cells.append(cell);
        // For the entries A, null, C this list becomes 0, 2 beside two cells. A click on the
        // second cell finds position 1 here and selects collection index 2.
        m_cellIndexes.append(i);
        if (vertical) {
            m_itemLayout->addWidget(cell, i, 0);
            m_itemLayout->setRowStretch(i, 0);
        } else {
            m_itemLayout->addWidget(cell, 0, i);
            m_itemLayout->setColumnStretch(i, 0);
        }
    }
    // The filler takes all the spare room, so the cells keep their own size at the start. With
    // three entries they sit in rows 0 to 2 with stretch 0 and the filler in row 3 with stretch
    // 100.
    m_filler = new QWidget();
    if (vertical) {
        m_itemLayout->addWidget(m_filler, n, 0);
        m_itemLayout->setRowStretch(n, 100);
    } else {
        m_itemLayout->addWidget(m_filler, 0, n);
        m_itemLayout->setColumnStretch(n, 100);
    }
    // Filled before it is shown, so the cells are laid out and shown once.
    m_scrollArea->setWidget(container);
    emit internalRebuildEnd();
    // Sent after every rebuild, even if nothing was selected before. The item and anythingSelected
    // signals are not sent here.
    emit changedSelectedIndex(-1);
}

void NListBox::highlightSelected()
{
    for (int i = 0; i < m_cells.size(); ++i) {
        if (m_cellIndexes.at(i) == m_selectedIndex)
            m_cells.at(i)->highlight();
        else
            m_cells.at(i)->unhighlight();
    }
}

void NListBox::setSelectedIndex(int index)
{
    // Any index out of range means no selection: with three items, 3 becomes -1. If nothing was
    // selected already, the call then ends without a signal.
    if (index < 0 || index >= m_items->count())
        index = -1;
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit changedSelectedIndex(index);
    emit changedSelectedItem(m_items->at(index));
    emit anythingSelected(index >= 0);
    // This reads the fields and not the argument, so if a handler above caused a rebuild, the new
    // cells are marked by the current selection.
    highlightSelected();
}

// An object the collection does not hold leaves the selection alone; clearing it takes
// setSelectedIndex(-1).
void NListBox::setSelectedItem(QObject* item)
{
    const int index = m_items->indexOf(item);
    if (index >= 0)
        setSelectedIndex(index);
}

QObject* NListBox::getSelectedItem() const
{
    // With nothing selected this passes -1 on, so the collection's at() has to accept it.
    return m_items->at(m_selectedIndex);
}

void NListBox::setOrientation(Qt::Orientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    // Sent before the cells are rearranged; the rebuild that follows also drops the selection.
    emit changedOrientation(orientation);
    rebuild();
}

void NListBox::setEmptyListText(QString text)
{
    m_emptyLabel->setText(text);
}

void NListBox::itemClicked(int clicks)
{
    auto* sender = qobject_cast<ClickableWidget*>(QObject::sender());
    for (ClickableWidget* cell : std::as_const(m_cells))
        cell->unhighlight();
    // The cell is marked here because setSelectedIndex returns early, without highlighting, when
    // the clicked cell is already selected.
    if (sender)
        sender->highlight();
    const int position = int(m_cells.indexOf(sender));
    if (position >= 0)
        setSelectedIndex(m_cellIndexes.at(position));
    // The selection is set first, so a double click reports the item just clicked.
    if (clicks >= 2)
        emit selectedItemDoubleClicked(getSelectedItem());
}

void NListBox::onItemsCountChanged(int count)
{
    m_emptyLabel->setVisible(count < 1);
}

void NListBox::setBackgroundAndBorder(QColor background, uchar borderWidth, QColor borderColor)
{
    m_customBackground = true;
    applyBackground(background, borderWidth, borderColor);
}

void NListBox::applyBackground(QColor background, uchar borderWidth, QColor borderColor)
{
    UIHelper::ChangeBackground(m_scrollArea, background);
    // name() leaves out the alpha channel and would turn transparent into black, so that colour is
    // written as a word.
    const QString colour = background == QColor(Qt::transparent) ? QStringLiteral("transparent") : background.name();
    const QString border = borderWidth > 0
                               ? QString::number(borderWidth) + QStringLiteral("px solid ") + borderColor.name()
                               : QStringLiteral("0");
    // The second rule reaches the container through the viewport. It matches the scroll bars too,
    // as they are also widgets two levels down, so the last rule gives them back the palette's
    // base colour.
    m_scrollArea->setStyleSheet(QStringLiteral("QScrollArea { background: ") + colour + QStringLiteral("; border: ")
                                + border + QStringLiteral("; } QScrollArea > QWidget > QWidget { background: ")
                                + colour + QStringLiteral("; }") + QString(29, QLatin1Char(' '))
                                + QStringLiteral("QScrollArea > QWidget > QScrollBar { background: palette(base)}"));
}

void NListBox::setBackground(QColor color)
{
    setBackgroundAndBorder(color, 0, Qt::black);
}

void NListBox::setTransparentBackground()
{
    setBackgroundAndBorder(Qt::transparent, 0, Qt::black);
}
