/*
 * Keeps a dark flag in memory and emits colorSchemeChanged() only when setDark() alters it.
 */
#include "widgets/colorschemesource.h"

SimulatedColorScheme::SimulatedColorScheme(bool dark, QObject* parent)
    : ColorSchemeSource(parent), m_dark(dark)
{
}

void SimulatedColorScheme::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit colorSchemeChanged();
}
