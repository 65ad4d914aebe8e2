#include "stimulus/vezuvedotextsequence.h"

#include <QCoreApplication>

#include <cmath>

#define STORE_ITEM_VALUE(X)                                                                                            \
    if (m_##X == value)                                                                                                \
        return;                                                                                                        \
    m_##X = value;                                                                                                     \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

QString VezuVedoTextSequence::tr_Texts;
QString VezuVedoTextSequence::tr_FontSize;
QString VezuVedoTextSequence::tr_Alignment;
QString VezuVedoTextSequence::tr_TextColor;

VezuVedoTextSequence::VezuVedoTextSequence(QObject* parent)
    : AbstractVezuVedoSequenceItem(parent)
{
    if (tr_Texts.isEmpty())
        retranslate();
}

void VezuVedoTextSequence::setTexts(QStringList value)
{
    STORE_ITEM_VALUE(Texts)
}

void VezuVedoTextSequence::setFontSize(double value)
{
    if (!std::isfinite(value))
        return;
    STORE_ITEM_VALUE(FontSize)
}

void VezuVedoTextSequence::setAlignment(VezuVedoItem::ShortAlignment value)
{
    STORE_ITEM_VALUE(Alignment)
}

void VezuVedoTextSequence::setTextColor(QColor value)
{
    STORE_ITEM_VALUE(TextColor)
}

QString VezuVedoTextSequence::iconPath()
{
    return QStringLiteral(":/resources/icons/stim-pack/stim-pack-text-sequence.svg");
}

QList<QString> VezuVedoTextSequence::sequence()
{
    return m_Texts;
}

void VezuVedoTextSequence::retranslate()
{
    const auto t = [](const char* text) { return QCoreApplication::translate("Generic", text); };
    tr_Texts = t("Texts");
    tr_FontSize = t("FontSize");
    tr_Alignment = t("Alignment");
    tr_TextColor = t("TextColor");
}
