#include "stimulus/vezuvedoimagesequence.h"

#include "core/texthelper.h"

#include <QCoreApplication>

#define STORE_ITEM_VALUE(X)                                                                                            \
    if (m_##X == value)                                                                                                \
        return;                                                                                                        \
    m_##X = value;                                                                                                     \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

QString VezuVedoImageSequence::tr_SequenceFit;
QString VezuVedoImageSequence::tr_ItemLabelFormat;

VezuVedoImageSequence::VezuVedoImageSequence(QObject* parent)
    : AbstractVezuVedoSequenceItem(parent)
{
    if (tr_SequenceFit.isEmpty())
        retranslate();
}

void VezuVedoImageSequence::setPaths(QString value)
{
    STORE_ITEM_VALUE(Paths)
}

void VezuVedoImageSequence::setSequenceFit(VezuVedoItem::ObjectFit value)
{
    STORE_ITEM_VALUE(SequenceFit)
}

void VezuVedoImageSequence::setItemLabelFormat(FileSequenceLabelFormat value)
{
    STORE_ITEM_VALUE(ItemLabelFormat)
}

QString VezuVedoImageSequence::iconPath()
{
    return QStringLiteral(":/resources/icons/stim-pack/stim-pack-image-sequence.svg");
}

QList<QString> VezuVedoImageSequence::sequence()
{
    return TextHelper::splitAndTrim(m_Paths, QStringLiteral("\n"));
}

void VezuVedoImageSequence::addFiles(const QList<QString>& paths)
{
    QList<QString> all = sequence();
    all.append(paths);
    setPaths(all.join(QLatin1Char('\n')));
}

void VezuVedoImageSequence::retranslate()
{
    tr_SequenceFit = QCoreApplication::translate("Generic", "SequenceFit");
    tr_ItemLabelFormat = QCoreApplication::translate("Generic", "ItemLabelFormat");
}
