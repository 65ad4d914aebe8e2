/*
 * Keeps a list of image files as the lines of one text setting. sequence() splits that text for
 * the player, and addFiles() extends it and stores it through setPaths().
 */
#include "stimulus/vezuvedoimagesequence.h"

#include "core/texthelper.h"

#include <QCoreApplication>

#define SETTINGS_KEY_CLASS VezuVedoImageSequence
SETTINGS_KEY_TRANSLATED_DEFINITIONS(IMAGE_SEQUENCE_KEYS)

VezuVedoImageSequence::VezuVedoImageSequence(QObject* parent)
    : AbstractVezuVedoSequenceItem(parent)
{
    if (tr_SequenceFit.isEmpty())
        retranslate();
}

QString VezuVedoImageSequence::iconPath()
{
    return QStringLiteral(":/resources/icons/stim-pack/stim-pack-image-sequence.svg");
}

QList<QString> VezuVedoImageSequence::sequence()
{
    return TextHelper::splitAndTrim(m_Paths.value, QStringLiteral("\n"));
}

void VezuVedoImageSequence::addFiles(const QList<QString>& paths)
{
    // Starting from the parsed list rather than the raw text drops blank lines and outer spaces
    // already stored.
    QList<QString> all = sequence();
    all.append(paths);
    setPaths(all.join(QLatin1Char('\n')));
}

void VezuVedoImageSequence::retranslate()
{
    SETTINGS_KEY_TRANSLATE(IMAGE_SEQUENCE_KEYS)
}

#undef SETTINGS_KEY_CLASS
