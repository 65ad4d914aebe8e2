/*
 * Implements the video item, which describes itself by the name of its file.
 */
#include "stimulus/vezuvedovideoitem.h"

#include <QCoreApplication>
#include <QFileInfo>

#define SETTINGS_KEY_CLASS VezuVedoVideoItem
SETTINGS_KEY_TRANSLATED_DEFINITIONS(VIDEO_ITEM_KEYS)

VezuVedoVideoItem::VezuVedoVideoItem(QObject* parent)
    : AbstractVezuVedoVisualItem(parent)
{
    // The label is shared by the class; an item constructed while it is still empty fills it.
    if (tr_VideoPath.isEmpty())
        retranslate();
}

QString VezuVedoVideoItem::iconPath()
{
    return QStringLiteral(":/resources/icons/stim-pack/stim-pack-video.svg");
}

QString VezuVedoVideoItem::autoDescription()
{
    const QString& path = m_VideoPath.value;
    const QFileInfo info(path);
    // An empty path or a missing file gives an empty description.
    if (path.isEmpty() || !info.exists())
        return QString();
    return info.baseName();
}

void VezuVedoVideoItem::retranslate()
{
    SETTINGS_KEY_TRANSLATE(VIDEO_ITEM_KEYS)
}

#undef SETTINGS_KEY_CLASS
