/*
 * Counts, describes and times a sequence item from the elements its subclass supplies, with
 * settings code generated from the key table.
 */
#include "stimulus/abstractvezuvedosequenceitem.h"

#include <QCoreApplication>

#define SETTINGS_KEY_CLASS AbstractVezuVedoSequenceItem
SETTINGS_KEY_TRANSLATED_DEFINITIONS(SEQUENCE_ITEM_KEYS)

AbstractVezuVedoSequenceItem::AbstractVezuVedoSequenceItem(QObject* parent)
    : AbstractVezuVedoVisualItem(parent)
{
    // One empty text stands for the whole table not being translated yet.
    if (tr_Shuffle.isEmpty())
        retranslate();
}

QString AbstractVezuVedoSequenceItem::autoDescription()
{
    QString text = QString::number(count()) + QLatin1Char('x') + QString::number(m_Repeats.value);
    if (m_Shuffle.value)
        text += QStringLiteral(", ") + QChar(0x292D);
    return text;
}

double AbstractVezuVedoSequenceItem::computedDurationSeconds()
{
    // Delays recur for each element: 2 passes of 5 elements at 0.5 + 1 + 0.5 s give 20 s.
    return m_Repeats.value * count() * (getDelayBefore() + getDuration() + getDelayAfter());
}

int AbstractVezuVedoSequenceItem::count()
{
    return int(sequence().size());
}

void AbstractVezuVedoSequenceItem::retranslate()
{
    SETTINGS_KEY_TRANSLATE(SEQUENCE_ITEM_KEYS)
}

#undef SETTINGS_KEY_CLASS
