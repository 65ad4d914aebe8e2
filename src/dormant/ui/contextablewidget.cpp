/*
 * Stores the context and emits the signal before calling the subclass's hook, even when the same
 * object is set again.
 */
#include "dormant/ui/contextablewidget.h"

ContextableWidget::ContextableWidget(QWidget* parent)
    : QWidget(parent)
{
}

void ContextableWidget::setContext(QObject* value)
{
    m_context = value;
    emit contextChanged(value);
    onContextChanged();
}
