/*
 * Lays out equally sized widgets in a wrapping grid by setting their geometry directly, without a
 * Qt layout for the items. Adding an item, changing a size or spacing, and resizing the gallery
 * all end in rebuild(), which places every item again and gives the content widget its minimum
 * size.
 */
#include "shell/ui/gallerywidget.h"

#include "widgets/nscrollviewer.h"

#include <QGridLayout>

GalleryWidget::GalleryWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_viewer = new NScrollViewer(Qt::Vertical, this);
    // The page's themed background shows through the scroll area.
    m_viewer->setTransparentBackground();
    layout->addWidget(m_viewer, 0, 0);
    m_content = new QWidget();
    m_viewer->addWidget(m_content);
    setContentsMargins(0, 0, 0, 0);
}

void GalleryWidget::setFixedItemSize(QSize size)
{
    m_itemSize = size;
    rebuild();
}

void GalleryWidget::addItem(QWidget* item)
{
    if (!item)
        return;
    m_items.append(item);
    // Only a temporary parent; rebuild() moves the item into the scrolled content.
    item->setParent(this);
    rebuild();
}

void GalleryWidget::setHorizontalSpacing(int spacing)
{
    m_horizontalSpacing = qMax(0, spacing);
    rebuild();
}

void GalleryWidget::setVerticalSpacing(int spacing)
{
    m_verticalSpacing = qMax(0, spacing);
    rebuild();
}

void GalleryWidget::setSpacing(int spacing)
{
    m_horizontalSpacing = qMax(0, spacing);
    m_verticalSpacing = qMax(0, spacing);
    rebuild();
}

void GalleryWidget::resizeEvent(QResizeEvent*)
{
    rebuild();
}

void GalleryWidget::rebuild()
{
    const int cellW = m_itemSize.width() + m_horizontalSpacing;
    const int cellH = m_itemSize.height() + m_verticalSpacing;
    // The last column needs no gap after it, so one spacing is added: width 320, items 100 and
    // spacing 8 give 328 / 108 = 3 columns.
    const int columns = cellW > 0 ? (width() + m_horizontalSpacing) / cellW : 0;
    int c = 0;
    int r = 0;
    int usedRows = 0;
    for (QWidget* item : std::as_const(m_items)) {
        item->setParent(m_content);
        item->setGeometry(c * cellW, r * cellH, m_itemSize.width(), m_itemSize.height());
        // Changing the parent hides a widget, so it must be shown again.
        item->show();
        usedRows = r + 1;
        ++c;
        // With room for no column at all, this still wraps after each item and leaves a single
        // column.
        if (c >= columns) {
            c = 0;
            ++r;
        }
    }
    const int rows = qMax(1, usedRows);
    m_contentSize = QSize(qMax(0, columns * cellW - m_horizontalSpacing), qMax(0, rows * cellH - m_verticalSpacing));
    m_content->setMinimumSize(m_contentSize);
}
