/*
 * Every change of ratio, inner widget or widget size ends in rebuild(), which fits the rectangle
 * into the current area and gives the inner widget the same fixed size. An original size only
 * serves to work out the scale; the ratio alone decides the fit. Until a positive ratio is set,
 * rebuild() leaves the sizes alone.
 */
#include "dormant/ui/aspectratiowidget.h"

#include "widgets/nrectangle.h"
#include "widgets/uihelper.h"

#include <QGridLayout>
#include <QScrollArea>

#include <cmath>

AspectRatioWidget::AspectRatioWidget(QWidget* parent)
    : QWidget(parent)
{
    init();
}

AspectRatioWidget::AspectRatioWidget(double aspectRatio, QWidget* parent)
    : QWidget(parent)
{
    init();
    setAspectRatio(aspectRatio);
}

AspectRatioWidget::AspectRatioWidget(double width, double height, QWidget* parent)
    : QWidget(parent)
{
    init();
    setAspectRatio(width, height);
}

void AspectRatioWidget::init()
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The scroll area keeps the rectangle's fixed size out of this widget's own minimum size. With
    // the rectangle directly in the outer layout, each fit would hinder the widget from shrinking
    // again.
    auto* scroll = new QScrollArea();
    auto* content = new QWidget();
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent; border: 0;"));
    scroll->setContentsMargins(0, 0, 0, 0);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll);

    m_contentLayout = new QGridLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_rectangle = new NRectangle(QColor(51, 51, 51));
    m_rectangleLayout = new QGridLayout(m_rectangle);
    m_rectangleLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->addWidget(m_rectangle, 0, 0, 1, 1);
}

void AspectRatioWidget::setAspectRatio(double ratio)
{
    // A NaN never equals the stored ratio, so it is stored and announced like any change.
    if (ratio == m_aspectRatio)
        return;
    m_aspectRatio = ratio;
    // Listeners hear of the new ratio while the rectangle still has its old size; the new size
    // follows with resized().
    emit changedAspectRatio(ratio);
    rebuild();
}

void AspectRatioWidget::applyOriginalSize(QSize size)
{
    m_hasOriginalSize = true;
    m_originalSize = size;
}

void AspectRatioWidget::setAspectRatio(double width, double height)
{
    if (width == 0 || height == 0)
        return;
    // The original size is stored before the ratio changes, so that the rebuild this triggers
    // measures the scale against the new size. Fractions are cut off here, while the ratio below
    // uses the full values.
    applyOriginalSize(QSize(int(width), int(height)));
    emit changedOriginalSize(width, height);
    setAspectRatio(width / height);
}

void AspectRatioWidget::setAspectRatio(QSize size)
{
    if (size.width() == 0 || size.height() == 0)
        return;
    applyOriginalSize(size);
    emit changedOriginalSize(double(size.width()), double(size.height()));
    setAspectRatio(double(size.width()) / double(size.height()));
}

void AspectRatioWidget::setInnerWidget(QWidget* widget)
{
    if (m_innerWidget)
        UIHelper::ClearLayout(m_rectangleLayout, false);
    m_innerWidget = widget;
    if (widget)
        m_rectangleLayout->addWidget(widget);
    // Gives the new widget its fixed size at once instead of at the next resize.
    rebuild();
}

void AspectRatioWidget::setInnerAlignment(Qt::Alignment alignment)
{
    m_contentLayout->setAlignment(m_rectangle, alignment);
}

void AspectRatioWidget::setCommonBackground(QColor color)
{
    UIHelper::ChangeBackground(this, color);
}

void AspectRatioWidget::setInnerBackground(QColor color)
{
    m_rectangle->setBackground(color);
}

void AspectRatioWidget::rebuild()
{
    const int W = width();
    const int H = height();
    // A negative or NaN ratio has no size to fit either.
    if (W == 0 || H == 0 || !(m_aspectRatio > 0))
        return;
    int w;
    int h;
    // An area wider than the ratio is limited by its height, any other by its width. At ratio 2,
    // an area of 1000 x 400 gives 800 x 400, and one of 800 x 600 also gives 800 x 400.
    if (double(W) / double(H) > m_aspectRatio) {
        w = int(H * m_aspectRatio);
        h = H;
    } else {
        w = W;
        h = int(W / m_aspectRatio);
    }
    m_rectangle->setFixedSize(w, h);
    if (m_innerWidget)
        m_innerWidget->setFixedSize(w, h);
    if (m_hasOriginalSize && m_originalSize.width() > 0) {
        // The scale is taken from the widths alone: 800 shown for an original width of 1600 is
        // 0.5.
        const double scale = double(w) / double(m_originalSize.width());
        if (scale != m_currentScale) {
            m_currentScale = scale;
            emit changedScale(scale);
        }
    }
    // Sent after every fit, even when the size is the same as before, unlike changedScale().
    emit resized(w, h);
}

void AspectRatioWidget::resizeEvent(QResizeEvent*)
{
    rebuild();
}
