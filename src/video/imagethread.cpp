#include "video/imagethread.h"

#include <QMutexLocker>

namespace OVX {

ImageThread::ImageThread(QObject* parent)
    : QThread(parent)
{
}

ImageThread::~ImageThread()
{
    // A running QThread must not be destroyed; subclasses should have stopped it already.
    finish();
    wait();
}

void ImageThread::initAndStart(int interval)
{
    running = true;
    this->interval = interval;
    start(QThread::InheritPriority);
}

void ImageThread::setImage(const QImage& image)
{
    QMutexLocker locker(&lock);
    if (!ready)
        return;
    this->image = image.copy();
    pending = true;
}

QImage ImageThread::img() const
{
    QMutexLocker locker(&lock);
    return image;
}

void ImageThread::finish()
{
    running = false;
}

void ImageThread::run()
{
    if (!running)
        return;
    do {
        bool take = false;
        {
            QMutexLocker locker(&lock);
            if (pending) {
                ready = false;
                take = true;
            }
        }
        if (take) {
            processImage();
            emit onProcessImage();
            // Both under the lock: an image set between them would otherwise be marked done unseen.
            QMutexLocker locker(&lock);
            pending = false;
            ready = true;
        }
        msleep(qMax(0, interval.load()));
    } while (running);
}

} // namespace OVX
