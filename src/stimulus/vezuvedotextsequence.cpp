/*
 * Implements the text sequence item: its stored texts are the sequence, and the font size has a
 * setter of its own.
 */
#include "stimulus/vezuvedotextsequence.h"

#include <QCoreApplication>

#define SETTINGS_KEY_CLASS VezuVedoTextSequence
// These two lists leave out the font size, so its text and setter are written by hand.
SETTINGS_KEY_TRANSLATED_DEFINITIONS(TEXT_SEQUENCE_OWN_KEYS)
SETTINGS_KEY_TRANSLATED_DEFINITIONS(VISUAL_ITEM_TEXT_STYLE_KEYS)
QString VezuVedoTextSequence::tr_FontSize;

VezuVedoTextSequence::VezuVedoTextSequence(QObject* parent)
    : AbstractVezuVedoSequenceItem(parent)
{
    // The texts are static, so the first item fills them for later ones.
    if (tr_Texts.isEmpty())
        retranslate();
}

void VezuVedoTextSequence::setFontSize(double value)
{
    storeFontSize(m_FontSize, value, &VezuVedoTextSequence::changedFontSize);
}

QString VezuVedoTextSequence::iconPath()
{
    return QStringLiteral(":/resources/icons/stim-pack/stim-pack-text-sequence.svg");
}

QList<QString> VezuVedoTextSequence::sequence()
{
    return m_Texts.value;
}

void VezuVedoTextSequence::retranslate()
{
    SETTINGS_KEY_TRANSLATE(TEXT_SEQUENCE_KEYS)
}

#undef SETTINGS_KEY_CLASS
