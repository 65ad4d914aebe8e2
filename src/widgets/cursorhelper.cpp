/*
 * Applies cursor shapes and remembers in a static map which shape each widget asked for, so that
 * reassign() can run setCursor() again after the custom cursors change.
 */
#include "widgets/cursorhelper.h"

#include <QWidget>

QMap<Qt::CursorShape, QCursor> CursorHelper::m_customCursors;
QMap<QWidget*, Qt::CursorShape> CursorHelper::m_widgets;
bool CursorHelper::m_isCustomCursorEnabled = false;

void CursorHelper::setCursor(QWidget* widget, Qt::CursorShape shape)
{
    if (!widget)
        return;
    if (m_isCustomCursorEnabled && m_customCursors.contains(shape))
        widget->setCursor(m_customCursors.value(shape));
    else
        widget->setCursor(QCursor(shape));
    // Connected on first registration only, so repeated calls do not pile up handlers; it removes
    // the pointer before reassign() could use a dead widget.
    if (!m_widgets.contains(widget))
        QObject::connect(widget, &QObject::destroyed, [widget]() { m_widgets.remove(widget); });
    m_widgets.insert(widget, shape);
}

void CursorHelper::InstallCursor(Qt::CursorShape shape, QPixmap pixmap, int hotX, int hotY)
{
    m_customCursors.insert(shape, QCursor(pixmap, hotX, hotY));
    reassign();
}

void CursorHelper::setIsCustomCursorEnabled(bool enabled)
{
    if (enabled == m_isCustomCursorEnabled)
        return;
    m_isCustomCursorEnabled = enabled;
    reassign();
}

void CursorHelper::reassign()
{
    // Iterates over a copy, since setCursor() writes to m_widgets.
    const auto widgets = m_widgets;
    for (auto it = widgets.cbegin(); it != widgets.cend(); ++it)
        setCursor(it.key(), it.value());
}
