#pragma once

#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>

// A tab bar for the west side whose labels read horizontally in tabs made wide.
class VerticalTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The shapes come from the style for the west side; the labels are drawn upright in the wide tabs
        // ourselves: a style sheet's tab padding would clip a label turned back by rotation.
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QStyleOptionTab option;
        for (int index = 0; index < count(); ++index) {
            initStyleOption(&option, index);
            style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);
            QRect label = tabRect(index).adjusted(4, 0, -4, 0);
            if (!option.icon.isNull()) {
                const QSize icon = option.iconSize;
                const QRect iconRect(label.left(), label.center().y() - icon.height() / 2, icon.width(), icon.height());
                option.icon.paint(&painter, iconRect);
                label.setLeft(iconRect.right() + 4);
            }
            style()->drawItemText(&painter, label, Qt::AlignCenter, option.palette, isTabEnabled(index),
                                  tabText(index), QPalette::WindowText);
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
