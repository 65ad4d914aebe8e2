#pragma once

#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>

// A tab bar for the west side whose labels read horizontally: the tabs are made wide and the labels turned
// back upright.
class VerticalTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QStyleOptionTab option;
        for (int index = 0; index < count(); ++index) {
            initStyleOption(&option, index);
            style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
            painter.save();
            QSize size = option.rect.size();
            size.transpose();
            QRect rect(QPoint(), size);
            rect.moveCenter(option.rect.center());
            option.rect = rect;
            const QPoint centre = tabRect(index).center();
            painter.translate(centre);
            painter.rotate(90);
            painter.translate(-centre);
            style()->drawControl(QStyle::CE_TabBarTabLabel, &option, &painter, this);
            painter.restore();
        }
    }

    QSize tabSizeHint(int index) const override
    {
        QSize size = QTabBar::tabSizeHint(index);
        size.transpose();
        return size;
    }
};

// A tab widget with its tabs on the left, one above the other, with horizontal labels.
class VerticalTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit VerticalTabWidget(QWidget* parent = nullptr)
        : QTabWidget(parent)
    {
        setTabBar(new VerticalTabBar());
        setTabPosition(QTabWidget::West);
    }
};
