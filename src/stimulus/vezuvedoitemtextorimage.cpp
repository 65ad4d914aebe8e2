/*
 * Implements the text card: its captions, its font size setter and the short description made from
 * its text. The constructor fills the shared captions once, when the first card finds them empty.
 */
#include "stimulus/vezuvedoitemtextorimage.h"

#include <QCoreApplication>

#define SETTINGS_KEY_CLASS VezuVedoItemTextOrImage
SETTINGS_KEY_TRANSLATED_DEFINITIONS(TEXT_CARD_OWN_KEYS)
SETTINGS_KEY_TRANSLATED_DEFINITIONS(VISUAL_ITEM_TEXT_STYLE_KEYS)
QString VezuVedoItemTextOrImage::tr_FontSize;

VezuVedoItemTextOrImage::VezuVedoItemTextOrImage(QObject* parent)
    : AbstractVezuVedoVisualItem(parent)
{
    if (tr_Text.isEmpty())
        retranslate();
}

void VezuVedoItemTextOrImage::setFontSize(double value)
{
    storeFontSize(m_FontSize, value, &VezuVedoItemTextOrImage::changedFontSize);
}

QString VezuVedoItemTextOrImage::iconPath()
{
    return QStringLiteral(":/resources/icons/stim-pack/stim-pack-text-or-image.svg");
}

QString VezuVedoItemTextOrImage::autoDescription()
{
    const QString& text = m_Text.value;
    // Sixteen characters are returned whole, while seventeen become fifteen and an ellipsis, so
    // the result never exceeds sixteen.
    if (text.size() <= 16)
        return text;
    return text.left(15) + QChar(0x2026);
}

void VezuVedoItemTextOrImage::retranslate()
{
    SETTINGS_KEY_TRANSLATE(TEXT_CARD_KEYS)
}

#undef SETTINGS_KEY_CLASS
