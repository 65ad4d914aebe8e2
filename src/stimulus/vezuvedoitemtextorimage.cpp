#include "stimulus/vezuvedoitemtextorimage.h"

#include <QCoreApplication>

QString VezuVedoItemTextOrImage::tr_Text;
QString VezuVedoItemTextOrImage::tr_FontSize;
QString VezuVedoItemTextOrImage::tr_Alignment;
QString VezuVedoItemTextOrImage::tr_TextColor;

VezuVedoItemTextOrImage::VezuVedoItemTextOrImage(QObject* parent)
    : AbstractVezuVedoVisualItem(parent)
{
    if (tr_Text.isEmpty())
        retranslate();
}

void VezuVedoItemTextOrImage::setText(QString value)
{
    storeItemValue(m_Text, value, &VezuVedoItemTextOrImage::changedText, "Text");
}

void VezuVedoItemTextOrImage::setFontSize(double value)
{
    storeFontSize(value, &VezuVedoItemTextOrImage::changedFontSize);
}

void VezuVedoItemTextOrImage::setAlignment(VezuVedoItem::ShortAlignment value)
{
    storeAlignment(value, &VezuVedoItemTextOrImage::changedAlignment);
}

void VezuVedoItemTextOrImage::setTextColor(QColor value)
{
    storeTextColor(value, &VezuVedoItemTextOrImage::changedTextColor);
}

QString VezuVedoItemTextOrImage::iconPath()
{
    return QStringLiteral(":/resources/icons/stim-pack/stim-pack-text-or-image.svg");
}

QString VezuVedoItemTextOrImage::autoDescription()
{
    if (m_Text.size() <= 16)
        return m_Text;
    return m_Text.left(15) + QChar(0x2026);
}

void VezuVedoItemTextOrImage::retranslate()
{
    const auto t = [](const char* text) { return QCoreApplication::translate("Generic", text); };
    tr_Text = t("Text");
    tr_FontSize = t("FontSize");
    tr_Alignment = t("Alignment");
    tr_TextColor = t("TextColor");
}
