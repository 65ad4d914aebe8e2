#include "stimulus/vezuvedoitemtextorimage.h"

#include <QCoreApplication>

#include <cmath>

#define STORE_ITEM_VALUE(X)                                                                                            \
    if (m_##X == value)                                                                                                \
        return;                                                                                                        \
    m_##X = value;                                                                                                     \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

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
    STORE_ITEM_VALUE(Text)
}

void VezuVedoItemTextOrImage::setFontSize(double value)
{
    if (!std::isfinite(value))
        return;
    STORE_ITEM_VALUE(FontSize)
}

void VezuVedoItemTextOrImage::setAlignment(VezuVedoItem::ShortAlignment value)
{
    STORE_ITEM_VALUE(Alignment)
}

void VezuVedoItemTextOrImage::setTextColor(QColor value)
{
    STORE_ITEM_VALUE(TextColor)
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
