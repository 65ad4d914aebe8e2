/*
 * Each name has a list whose first record is the original; a request for a size is answered from
 * that list, or by scaling the first record and appending the result. Setting an original empties
 * the list beforehand, so no copy of an earlier picture is handed out.
 */
#include "dormant/namedimagecache.h"

QImageQPixmap::QImageQPixmap(const QPixmap& pixmap)
    : image(pixmap.toImage())
    , pixmap(pixmap)
    , size(pixmap.size())
{
}

QImageQPixmap::QImageQPixmap(const QImage& image)
    : image(image)
    , pixmap(QPixmap::fromImage(image))
    , size(image.size())
{
}

void NamedImageCache::setOriginalPixmap(QString name, QPixmap& pixmap)
{
    QList<QImageQPixmap>& list = m_entries[name];
    list.clear();
    // A null picture has width 0 and leaves an empty list, which getImageAndPixmap answers like an
    // unknown name.
    if (pixmap.width() >= 1)
        list.append(QImageQPixmap(pixmap));
}

void NamedImageCache::setOriginalImage(QString name, QImage& image)
{
    QList<QImageQPixmap>& list = m_entries[name];
    list.clear();
    if (image.width() >= 1)
        list.append(QImageQPixmap(image));
}

QImageQPixmap NamedImageCache::get(QList<QImageQPixmap>& list, QSize size)
{
    for (const QImageQPixmap& record : std::as_const(list)) {
        if (record.size == size)
            return record;
    }
    return {};
}

QImageQPixmap NamedImageCache::getImageAndPixmap(QString name, QSize size)
{
    const auto entry = m_entries.find(name);
    if (entry == m_entries.end() || entry->isEmpty())
        return {};
    QList<QImageQPixmap>& list = *entry;
    if (size.width() <= 0)
        return list.first();
    const QImageQPixmap found = get(list, size);
    if (found.size == size)
        return found;
    QImageQPixmap scaled(list.first().pixmap.scaled(size, m_aspectRatioMode, m_transformationMode));
    // Kept under the size asked for, not the size reached: with the aspect ratio kept, 200x100
    // asked for at 50x50 becomes 50x25, and under that size the next 50x50 request would not find
    // it.
    scaled.size = size;
    list.append(scaled);
    return scaled;
}

QPixmap NamedImageCache::getPixmap(QString name, QSize size)
{
    return getImageAndPixmap(name, size).pixmap;
}

QImage NamedImageCache::getImage(QString name, QSize size)
{
    return getImageAndPixmap(name, size).image;
}
