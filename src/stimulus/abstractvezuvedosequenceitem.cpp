#include "stimulus/abstractvezuvedosequenceitem.h"

#include <QCoreApplication>

#include <algorithm>

QString AbstractVezuVedoSequenceItem::tr_Shuffle;
QString AbstractVezuVedoSequenceItem::tr_Repeats;

AbstractVezuVedoSequenceItem::AbstractVezuVedoSequenceItem(QObject* parent)
    : AbstractVezuVedoVisualItem(parent)
{
    if (tr_Shuffle.isEmpty())
        retranslate();
}

void AbstractVezuVedoSequenceItem::setShuffle(bool value)
{
    storeItemValue(m_Shuffle, value, &AbstractVezuVedoSequenceItem::changedShuffle, "Shuffle");
}

void AbstractVezuVedoSequenceItem::setRepeats(int value)
{
    value = std::clamp(value, RepeatsMinimum, RepeatsMaximum);
    storeItemValue(m_Repeats, value, &AbstractVezuVedoSequenceItem::changedRepeats, "Repeats");
}

QString AbstractVezuVedoSequenceItem::autoDescription()
{
    QString text = QString::number(count()) + QLatin1Char('x') + QString::number(m_Repeats);
    if (m_Shuffle)
        text += QStringLiteral(", ") + QChar(0x292D);
    return text;
}

double AbstractVezuVedoSequenceItem::computedDurationSeconds()
{
    return m_Repeats * count() * (getDelayBefore() + getDuration() + getDelayAfter());
}

int AbstractVezuVedoSequenceItem::count()
{
    return int(sequence().size());
}

void AbstractVezuVedoSequenceItem::retranslate()
{
    tr_Shuffle = QCoreApplication::translate("Generic", "Shuffle");
    tr_Repeats = QCoreApplication::translate("Generic", "Repeats");
}
