/*
 * Caches whether the desktop is dark and signals only when that answer flips. Depending on the Qt
 * version, a style hints signal or a palette event seen by an application-wide filter leads to
 * refresh().
 */
#include "widgets/platformcolorscheme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QStyleHints>

PlatformColorScheme::PlatformColorScheme(QObject* parent)
    : ColorSchemeSource(parent)
{
    m_dark = readDark();
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
            [this]() { refresh(); });
#else
    if (qApp)
        qApp->installEventFilter(this);
#endif
}

bool PlatformColorScheme::readDark() const
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    if (!qApp)
        return false;
    const QPalette palette = QGuiApplication::palette();
    // A window lightness of 40 under text of 220 counts as dark; equal values count as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
#endif
}

void PlatformColorScheme::refresh()
{
    const bool dark = readDark();
    if (dark == m_dark)
        return;
    // Stored before the signal, so listeners that call isDark() get the new answer.
    m_dark = dark;
    emit colorSchemeChanged();
}

bool PlatformColorScheme::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        refresh();
    // The event is only observed here, so others still receive it.
    return ColorSchemeSource::eventFilter(watched, event);
}
