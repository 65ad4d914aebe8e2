#include "stimulus/vezuvedotextsequence.h"

#include <QCoreApplication>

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
    storeItemValue(m_Texts, value, &VezuVedoTextSequence::changedTexts, "Texts");
}

void VezuVedoTextSequence::setFontSize(double value)
{
    storeFontSize(value, &VezuVedoTextSequence::changedFontSize);
}

void VezuVedoTextSequence::setAlignment(VezuVedoItem::ShortAlignment value)
{
    storeAlignment(value, &VezuVedoTextSequence::changedAlignment);
}

void VezuVedoTextSequence::setTextColor(QColor value)
{
    storeTextColor(value, &VezuVedoTextSequence::changedTextColor);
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
