#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QSize>
#include <QString>

// A picture as image and pixmap, with the size it is found under; (-1, -1) for an empty record.
struct QImageQPixmap
{
    QImageQPixmap() = default;
    explicit QImageQPixmap(const QPixmap& pixmap);
    explicit QImageQPixmap(const QImage& image);

    QImage image;
    QPixmap pixmap;
    QSize size{-1, -1};
};

// Originals kept by name with the scaled copies made of them, so each size asked for is scaled once.
class NamedImageCache
{
public:
    NamedImageCache() = default;

    void setOriginalPixmap(QString name, QPixmap& pixmap);
    void setOriginalImage(QString name, QImage& image);

    QImageQPixmap getImageAndPixmap(QString name, QSize size);
    QPixmap getPixmap(QString name, QSize size);
    QImage getImage(QString name, QSize size);
    QImageQPixmap get(QList<QImageQPixmap>& list, QSize size);

    // The original first, then the copies in the order they were made.
    QList<QImageQPixmap> records(const QString& name) const { return m_entries.value(name); }

private:
    Qt::TransformationMode m_transformationMode = Qt::SmoothTransformation;
    Qt::AspectRatioMode m_aspectRatioMode = Qt::KeepAspectRatio;
    QMap<QString, QList<QImageQPixmap>> m_entries;
};
