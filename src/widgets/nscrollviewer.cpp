/*
 * Places a stack panel in a scroll area and keeps that area in the single cell of a grid, which an
 * optional placeholder shares. Item calls go straight to the panel, and those that change the
 * number of items then recompute whether the placeholder is visible. Background and border are
 * turned into style sheet text for the scroll area.
 */
#include "widgets/nscrollviewer.h"

#include "widgets/nstackpanel.h"
#include "widgets/uihelper.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>

NScrollViewer::NScrollViewer(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
{
    m_scrollArea = new QScrollArea(this);
    // Lets the panel grow with the viewport instead of keeping its own size.
    m_scrollArea->setWidgetResizable(true);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_stackPanel = new NStackPanel(orientation);
    m_scrollArea->setWidget(m_stackPanel);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->addWidget(m_scrollArea, 0, 0);
    UIHelper::ChangeBackground(this, Qt::transparent);
    setContentsMargins(0, 0, 0, 0);
}

void NScrollViewer::add(QWidget* widget)
{
    m_stackPanel->add(widget);
    checkPlaceholder();
}

void NScrollViewer::remove(QWidget* widget)
{
    m_stackPanel->remove(widget);
    checkPlaceholder();
}

void NScrollViewer::clear()
{
    m_stackPanel->clear();
    checkPlaceholder();
}

int NScrollViewer::count() const
{
    return m_stackPanel->count();
}

QWidget* NScrollViewer::itemAt(int index) const
{
    return m_stackPanel->at(index);
}

void NScrollViewer::setSpacing(int spacing)
{
    m_stackPanel->setSpacing(spacing);
}

void NScrollViewer::setItemPadding(int padding)
{
    m_stackPanel->setItemPadding(padding);
}

void NScrollViewer::setItemPadding(int left, int top, int right, int bottom)
{
    m_stackPanel->setItemPadding(left, top, right, bottom);
}

void NScrollViewer::setItemAlignment(QWidget* widget, Qt::Alignment alignment)
{
    m_stackPanel->setItemAlignment(widget, alignment);
}

void NScrollViewer::setItemAlignmentByIndex(int index, Qt::Alignment alignment)
{
    m_stackPanel->setItemAlignmentByIndex(index, alignment);
}

void NScrollViewer::setItemVisible(int index, bool visible)
{
    // at() answers null for an index out of range, so such a call does nothing. A hidden item
    // still counts as an item, so the placeholder stays hidden.
    if (QWidget* item = m_stackPanel->at(index))
        item->setVisible(visible);
}

QLabel* NScrollViewer::setPlaceholderText(const QString& text, Qt::Alignment placement,
                                          Qt::Alignment textAlignment, QString objectName, int margin)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setObjectName(objectName);
    label->setContentsMargins(margin, margin, margin, margin);
    label->setAlignment(textAlignment);
    // The grid makes the label a child of this viewer. The caller may adjust the returned label
    // but must not keep it past the next placeholder call, which deletes it.
    setPlaceholderWidget(label, placement);
    return label;
}

void NScrollViewer::setPlaceholderWidget(QWidget* widget, Qt::Alignment placement)
{
    // The old placeholder is deleted at once, so the cell never holds two of them.
    if (m_placeholder) {
        m_grid->removeWidget(m_placeholder);
        delete m_placeholder;
        m_placeholder = nullptr;
    }
    // Passing null just removes the placeholder.
    if (!widget)
        return;
    m_placeholder = widget;
    // The same cell as the scroll area, so the placeholder lies over it.
    m_grid->addWidget(widget, 0, 0, placement);
    checkPlaceholder();
}

void NScrollViewer::checkPlaceholder()
{
    if (m_placeholder)
        m_placeholder->setVisible(m_stackPanel->count() == 0);
}

void NScrollViewer::setBackgroundAndBorder(QColor background, unsigned char borderWidth, QColor border,
                                           bool blackContent)
{
    UIHelper::ChangeBackground(m_scrollArea, background);
    // name() gives only #rrggbb and drops the alpha: transparent would come out as #000000, which
    // is black. Hence the keyword for that one colour.
    const QString color = background == QColor(Qt::transparent) ? QStringLiteral("transparent") : background.name();
    // Width 2 with pure red gives "2px solid #ff0000".
    const QString borderText = borderWidth == 0
        ? QStringLiteral("0")
        : QString::number(borderWidth) + QStringLiteral("px solid ") + border.name();
    QString sheet = QStringLiteral("QScrollArea { background: ") + color + QStringLiteral("; border: ")
        + borderText + QStringLiteral("; } QScrollArea > QWidget > QWidget { background: ") + color
        + QStringLiteral("; } ");
    // This rule repeats the selector used above and comes later in the sheet, so it wins: the
    // content turns black while the scroll area keeps the given colour.
    if (blackContent)
        sheet += QStringLiteral("QScrollArea > QWidget > QWidget { background: #000}");
    m_scrollArea->setStyleSheet(sheet);
}

void NScrollViewer::setBackground(QColor color, bool blackContent)
{
    // With a width of zero the border colour is not used.
    setBackgroundAndBorder(color, 0, Qt::black, blackContent);
}

void NScrollViewer::setTransparentBackground(bool blackContent)
{
    setBackgroundAndBorder(Qt::transparent, 0, Qt::black, blackContent);
}
