/*
 * Turns mouse and close events into signals. Left and other buttons report on the press, the right
 * button only on release, after released(). Closing first asks the registered guards, and closed()
 * goes out only when none of them objects.
 */
#include "dormant/ui/clickablewidget.h"

#include "widgets/uihelper.h"

#include <QCloseEvent>
#include <QMouseEvent>

const QColor ClickableWidget::HighlightColor = QColor(0x33, 0x99, 0xFF);

ClickableWidget::ClickableWidget(QWidget* parent)
    : QWidget(parent)
{
}

void ClickableWidget::setIsHighlighted(bool value)
{
    if (value == m_highlighted)
        return;
    m_highlighted = value;
    UIHelper::ChangeBackground(this, value ? HighlightColor : QColor(Qt::transparent));
    emit changedIsHighlighted(value);
}

void ClickableWidget::highlight()
{
    // Painted here as well because setIsHighlighted() returns early when the flag is already set;
    // this restores a background changed in the meantime.
    UIHelper::ChangeBackground(this, HighlightColor);
    setIsHighlighted(true);
}

void ClickableWidget::unhighlight()
{
    UIHelper::ChangeBackground(this, Qt::transparent);
    setIsHighlighted(false);
}

void ClickableWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        return;
    emit clicked(1);
    emit clickedWithPos(1, event->position().toPoint());
}

void ClickableWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        return;
    // Qt delivers an ordinary press before the double click, so listeners have already had
    // clicked(1).
    emit clicked(2);
    emit doubleClicked();
    emit clickedWithPos(2, event->position().toPoint());
}

void ClickableWidget::mouseReleaseEvent(QMouseEvent* event)
{
    emit released();
    if (event->button() == Qt::RightButton)
        emit rightClicked();
}

void ClickableWidget::addCloseGuard(const QObject* context, std::function<bool()> mayClose)
{
    m_closeGuards.append({context, std::move(mayClose)});
}

void ClickableWidget::closeEvent(QCloseEvent* event)
{
    m_closeGuards.removeIf([](const ContextCall<bool()>& guard) { return !guard.isCallable(); });
    // Works on a copy, as a guard may add further guards while it runs.
    const QList<ContextCall<bool()>> guards = m_closeGuards;
    for (const ContextCall<bool()>& guard : guards) {
        // Checked again, since an earlier guard may have destroyed this one's context. The first
        // refusal ends the round, and later guards are not asked.
        if (guard.isCallable() && !guard()) {
            event->ignore();
            return;
        }
    }
    emit closed();
}
