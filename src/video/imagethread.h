#pragma once

#include <QImage>
#include <QMutex>
#include <QThread>

#include <atomic>

namespace OVX {

// A worker that processes one image at a time: images handed in while one is being processed are
// dropped, so a fast producer never queues work. Subclasses implement processImage(), which runs on
// the worker thread with the held image; a subclass stops the thread (finish() and wait()) in its own
// destructor, before its processImage() is gone.
class ImageThread : public QThread
{
    Q_OBJECT
public:
    explicit ImageThread(QObject* parent = nullptr);
    ~ImageThread() override;

    void initAndStart(int interval);
    // Ignored while an image is being processed; otherwise the last one set before processing wins.
    void setImage(const QImage& image);
    QImage img() const;
    // The loop ends after its current sleep.
    void finish();

signals:
    // From the worker thread, after each processed image.
    void onProcessImage();

protected:
    void run() override;
    virtual void processImage() = 0;

private:
    std::atomic<bool> running{false};
    QImage image;
    std::atomic<int> interval{10};
    std::atomic<bool> ready{true};
    std::atomic<bool> pending{false};
    mutable QMutex lock;
};

} // namespace OVX
