/*
 * Lays out a toolbar strip whose widgets fold into further rows when the width runs short. One
 * routine, arrange(), both measures the rows for heightForWidth() and places them for
 * setGeometry(), so the two agree. The strip hosts that layout in a scroll area and fixes its own
 * height to the rows in fitHeight(), which runs again after a widget is added, a resize or a
 * layout request from the content. The hidden horizontal bar still holds the range and position:
 * the chevrons move it, and its signals drive updateButtons().
 */
#include "live/ui/scrollablehbox.h"

#include "widgets/stylehelper.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QWidgetItem>

#include <algorithm>

// The strip's rows: its items in order, as many in a row as fit the width at their size hints, the rest in
// the next row. The stretches of a row share its free width; a row without one leaves its items where the
// last stretch before it pushed them, so the trailing group of a folded strip stays at the right edge, as it
// stands in one row.
class FoldingRowLayout : public QLayout
{
public:
    explicit FoldingRowLayout(QWidget* parent)
        : QLayout(parent)
    {
    }
    ~FoldingRowLayout() override
    {
        // takeAt() gives up ownership and answers null once the list is empty, which ends the
        // loop. Deleting a widget's item leaves the widget to its parent.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    void addItemWithStretch(QLayoutItem* item, int stretch)
    {
        // Negative stretches become 0, so in arrange() a row's sum is positive whenever one of its
        // cells has a stretch, and the division there holds.
        m_items.append({item, std::max(0, stretch)});
        invalidate();
    }
    void addItem(QLayoutItem* item) override { addItemWithStretch(item, 0); }
    void addWidgetWithStretch(QWidget* widget, int stretch, Qt::Alignment alignment)
    {
        // Reparents the widget to the one this layout serves; an item alone would not do that.
        addChildWidget(widget);
        auto* item = new QWidgetItem(widget);
        item->setAlignment(alignment);
        addItemWithStretch(item, stretch);
    }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < m_items.size() ? m_items.at(index).item : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        // Null for an index out of range is what QLayout callers, and the destructor's loop, take
        // as the end.
        if (index < 0 || index >= m_items.size())
            return nullptr;
        QLayoutItem* item = m_items.takeAt(index).item;
        invalidate();
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The rect needs no height: arrange() reads only its left, top and width, and answers the
        // height of the rows.
        const QMargins m = contentsMargins();
        return arrange(QRect(0, 0, width, 0).marginsRemoved(m), false) + m.top() + m.bottom();
    }
    // One row of the tallest item, as wide as the widest: the strip never asks for less, and the rows it folds
    // into are its height for the width it gets.
    QSize minimumSize() const override
    {
        QSize size;
        // Spacers report themselves empty, so they are passed over here together with hidden
        // widgets.
        for (const Entry& entry : m_items)
            if (!entry.item->isEmpty())
                size = size.expandedTo(entry.item->sizeHint());
        const QMargins m = contentsMargins();
        return size.grownBy(m);
    }
    QSize sizeHint() const override
    {
        int width = 0;
        int height = 0;
        int shown = 0;
        for (const Entry& entry : m_items) {
            // A spacer always counts as empty, so only other items are tested: hidden widgets drop
            // out while gaps keep their width.
            if (!entry.item->spacerItem() && entry.item->isEmpty())
                continue;
            const QSize hint = entry.item->sizeHint();
            // Spacing goes before each shown widget but the first, not around spacers: widgets of
            // 40 and 30 with a gap of 10 between them and spacing 2 give 40 + 10 + 32 = 82.
            width += hint.width() + (entry.item->spacerItem() || shown++ == 0 ? 0 : spacing());
            height = std::max(height, hint.height());
        }
        return QSize(width, height).grownBy(contentsMargins());
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect.marginsRemoved(contentsMargins()), true);
    }

private:
    struct Entry
    {
        QLayoutItem* item;
        int stretch;
    };

    // Places the items in rect when apply is set; returns the height the rows take.
    int arrange(const QRect& rect, bool apply) const
    {
        struct Cell
        {
            QLayoutItem* item;
            int width;
            int stretch;
        };
        QList<QList<Cell>> rows(1);
        // Runs parallel to rows: whether a stretch was already placed when that row began. The
        // first row has none before it.
        QList<bool> pushed{false};
        bool stretchSeen = false;
        int x = 0;
        for (const Entry& entry : m_items) {
            QSpacerItem* spacer = entry.item->spacerItem();
            if (!spacer && entry.item->isEmpty())
                continue;
            const int width = entry.item->sizeHint().width();
            bool rowHasWidget = std::any_of(rows.last().cbegin(), rows.last().cend(),
                                            [](const Cell& cell) { return !cell.item->spacerItem(); });
            // Only a widget opens a new row, and only after another widget, so one wider than the
            // rect still gets a row. At width 100 and spacing 2, widgets of 40, 40 and 30 reach
            // 82, then 82 + 2 + 30 = 114 folds the third.
            if (!spacer && rowHasWidget && x + spacing() + width > rect.width()) {
                rows.append(QList<Cell>());
                pushed.append(stretchSeen);
                x = 0;
                rowHasWidget = false;
            }
            // a fixed gap at the start of a folded row separates nothing
            if (spacer && entry.stretch == 0 && !rowHasWidget && rows.size() > 1)
                continue;
            x += width + (spacer || !rowHasWidget ? 0 : spacing());
            rows.last().append({entry.item, width, entry.stretch});
            stretchSeen = stretchSeen || entry.stretch > 0;
        }

        int y = rect.top();
        int shownRows = 0;
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QList<Cell>& row = rows.at(r);
            int used = 0;
            int stretches = 0;
            int height = 0;
            int widgets = 0;
            for (const Cell& cell : row) {
                used += cell.width;
                stretches += cell.stretch;
                if (!cell.item->spacerItem()) {
                    used += widgets++ ? spacing() : 0;
                    height = std::max(height, cell.item->sizeHint().height());
                }
            }
            // A row of spacers alone takes neither height nor row spacing.
            if (widgets == 0)
                continue;
            if (shownRows++)
                y += spacing();
            // A widget wider than the rect would make this negative; it then keeps its hint and
            // runs past the right edge.
            const int free = std::max(0, rect.width() - used);
            // A folded row without a stretch, but with one before it, is moved right as a whole:
            // with 60 of 100 used it starts 40 in.
            int left = rect.left() + (stretches == 0 && pushed.at(r) ? free : 0);
            bool first = true;
            for (const Cell& cell : row) {
                int width = cell.width;
                // Integer division: 100 free pixels over stretches 1 and 2 give 33 and 66, and the
                // odd pixel stays at the end of the row.
                if (cell.stretch > 0)
                    width += free * cell.stretch / stretches;
                if (!cell.item->spacerItem()) {
                    left += first ? 0 : spacing();
                    first = false;
                }
                // Each item gets the full row height; the alignment set on a widget's item decides
                // where a lower widget stands in it.
                if (apply)
                    cell.item->setGeometry(QRect(left, y, width, height));
                left += width;
            }
            y += height;
        }
        return y - rect.top();
    }

    QList<Entry> m_items;
};

namespace {

// Auto-repeat keeps the strip scrolling while the button is held. The minimum height set here is
// what fitHeight() reserves for visible chevrons.
QPushButton* chevron(const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFixedWidth(14);
    button->setMinimumHeight(28);
    button->setIconSize(QSize(12, 12));
    button->setAutoRepeat(true);
    StyleHelper::SetButtonIcon(button, icon, QStringLiteral("#FFF"));
    return button;
}

} // namespace

ScrollableHBox::ScrollableHBox(QWidget* parent)
    : QWidget(parent)
{
    m_left = chevron(QStringLiteral(":/icons/chevron-left.svg"), this);
    m_right = chevron(QStringLiteral(":/icons/chevron-right.svg"), this);

    m_area = new QScrollArea(this);
    // The area fits the content to its viewport but not below the content's minimum width, so a
    // scroll range arises only when the widest widget does not fit.
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: 0; } "
                                         "QScrollArea > QWidget > QWidget { background: transparent; } "
                                         "QScrollArea > QWidget > QScrollBar { background: palette(base)}"));
    m_contentWidget = new QWidget();
    m_content = new FoldingRowLayout(m_contentWidget);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(2);
    // The layout has to be on the widget before this call, which also hands the widget over to the
    // scroll area.
    m_area->setWidget(m_contentWidget);
    // widgets shown, hidden or resized change the rows the strip needs
    m_contentWidget->installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_area);
    layout->addWidget(m_left);
    layout->addWidget(m_right);

    QScrollBar* bar = m_area->horizontalScrollBar();
    // setValue() clamps to the bar's range, so a step of 50 near either end stops at the end.
    connect(m_left, &QPushButton::clicked, this, [bar] { bar->setValue(bar->value() - 50); });
    connect(m_right, &QPushButton::clicked, this, [bar] { bar->setValue(bar->value() + 50); });
    connect(bar, &QScrollBar::valueChanged, this, &ScrollableHBox::updateButtons);
    // the range follows the content's size only after a layout pass
    connect(bar, &QScrollBar::rangeChanged, this, &ScrollableHBox::updateButtons);
    updateButtons();
    fitHeight();
}

// Defined here because the conversion to QLayout needs the full class, which the header only
// declares.
QLayout* ScrollableHBox::contentLayout() const
{
    return m_content;
}

void ScrollableHBox::addWidget(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    m_content->addWidgetWithStretch(widget, stretch, alignment);
    updateButtons();
    fitHeight();
}

// Sizes of 0 or less add nothing. The height is not fitted again, since a spacer neither opens a
// row nor makes one taller.
void ScrollableHBox::addSpacing(int size)
{
    if (size > 0)
        m_content->addItem(new QSpacerItem(size, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

// The spacer's hint is 0 wide, so it never causes a fold; it gains width only when arrange()
// shares out the free space.
void ScrollableHBox::addStretch(int stretch)
{
    if (stretch > 0)
        m_content->addItemWithStretch(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), stretch);
}

void ScrollableHBox::updateButtons()
{
    // A maximum of 0 means that all content fits, and both chevrons go. Otherwise the one at its
    // end stays visible but disabled.
    const QScrollBar* bar = m_area->horizontalScrollBar();
    const int maximum = bar->maximum();
    const int value = bar->value();
    m_left->setVisible(maximum > 0);
    m_right->setVisible(maximum > 0);
    m_left->setEnabled(value > 0);
    m_right->setEnabled(value < maximum);
}

void ScrollableHBox::fitHeight()
{
    // The rows are laid out at the strip's width, or at the widest widget's where that is wider and the strip
    // scrolls.
    const int rows = m_content->heightForWidth(std::max(width(), m_content->minimumSize().width()));
    // isVisible() is also false while the strip itself is not shown; the rows alone then set the
    // height.
    const int height = std::max(rows, m_left->isVisible() ? m_left->minimumHeight() : 0);
    // Setting the height only when it differs keeps a resize or layout request from setting off
    // another one for nothing.
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

void ScrollableHBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateButtons();
    fitHeight();
}

bool ScrollableHBox::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: it goes on to the base filter, and the content widget still
    // handles it.
    if (watched == m_contentWidget && event->type() == QEvent::LayoutRequest)
        fitHeight();
    return QWidget::eventFilter(watched, event);
}
