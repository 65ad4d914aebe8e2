#include "stimulus/vezuvedovideoitem.h"

#include <QCoreApplication>
#include <QFileInfo>

QString VezuVedoVideoItem::tr_VideoPath;

VezuVedoVideoItem::VezuVedoVideoItem(QObject* parent)
    : AbstractVezuVedoVisualItem(parent)
{
    if (tr_VideoPath.isEmpty())
        retranslate();
}

void VezuVedoVideoItem::setVideoPath(QString value)
{
    if (m_VideoPath == value)
        return;
    m_VideoPath = value;
    emit changedVideoPath(value);
    changedProperty(QStringLiteral("VideoPath"));
}

QString VezuVedoVideoItem::iconPath()
{
    return QStringLiteral(":/resources/icons/stim-pack/stim-pack-video.svg");
}

QString VezuVedoVideoItem::autoDescription()
{
    const QFileInfo info(m_VideoPath);
    if (m_VideoPath.isEmpty() || !info.exists())
        return QString();
    return info.baseName();
}

void VezuVedoVideoItem::retranslate()
{
    tr_VideoPath = QCoreApplication::translate("Generic", "VideoPath");
}
