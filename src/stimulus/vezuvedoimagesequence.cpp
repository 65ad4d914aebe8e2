#include "stimulus/vezuvedoimagesequence.h"

#include "core/texthelper.h"

#include <QCoreApplication>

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
    storeItemValue(m_Paths, value, &VezuVedoImageSequence::changedPaths, "Paths");
}

void VezuVedoImageSequence::setSequenceFit(VezuVedoItem::ObjectFit value)
{
    storeItemValue(m_SequenceFit, value, &VezuVedoImageSequence::changedSequenceFit, "SequenceFit");
}

void VezuVedoImageSequence::setItemLabelFormat(FileSequenceLabelFormat value)
{
    storeItemValue(m_ItemLabelFormat, value, &VezuVedoImageSequence::changedItemLabelFormat, "ItemLabelFormat");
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
