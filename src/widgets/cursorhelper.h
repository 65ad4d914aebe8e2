#pragma once

#include <QCursor>
#include <QMap>
#include <QObject>
#include <QPixmap>

class QWidget;

// Sets cursor shapes on widgets and remembers them, so that custom pixmap cursors can be
// swapped in or out for every registered widget at once.
class CursorHelper : public QObject
{
    Q_OBJECT
public:
    static void setCursor(QWidget* widget, Qt::CursorShape shape);
    static void InstallCursor(Qt::CursorShape shape, QPixmap pixmap, int hotX = -1, int hotY = -1);
    static void setIsCustomCursorEnabled(bool enabled);
    static bool getIsCustomCursorEnabled() { return m_isCustomCursorEnabled; }
    static void reassign();
    static int registeredCount() { return int(m_widgets.size()); }

private:
    CursorHelper() = default;

    static QMap<Qt::CursorShape, QCursor> m_customCursors;
    static QMap<QWidget*, Qt::CursorShape> m_widgets;
    static bool m_isCustomCursorEnabled;
};
