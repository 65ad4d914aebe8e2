/*
 * Times a single showing of a visual item and generates its settings code from the key table.
 */
#include "stimulus/abstractvezuvedovisualitem.h"

#include <QCoreApplication>

#define SETTINGS_KEY_CLASS AbstractVezuVedoVisualItem
SETTINGS_KEY_TRANSLATED_DEFINITIONS(VISUAL_ITEM_KEYS)

AbstractVezuVedoVisualItem::AbstractVezuVedoVisualItem(QObject* parent)
    : VezuVedoItem(parent)
{
    if (tr_DelayAfter.isEmpty())
        retranslate();
}

double AbstractVezuVedoVisualItem::computedDurationSeconds()
{
    // Delays of 0.5 s and 1 s around a 3 s stimulus give 4.5 s.
    return m_DelayBefore.value + getDuration() + m_DelayAfter.value;
}

void AbstractVezuVedoVisualItem::retranslate()
{
    SETTINGS_KEY_TRANSLATE(VISUAL_ITEM_KEYS)
}

#undef SETTINGS_KEY_CLASS
