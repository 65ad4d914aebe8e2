#include "video/imagethread.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

namespace {

// Holds each image in processImage() until the test lets it go, and notes what it saw.
class HeldThread : public OVX::ImageThread
{
public:
    ~HeldThread() override
    {
        release.release(100);
        finish();
        wait();
    }

    QSemaphore entered;
    QSemaphore release;
    QList<QRgb> seen;
    mutable QMutex seenLock;

    QList<QRgb> processed() const
    {
        QMutexLocker locker(&seenLock);
        return seen;
    }

protected:
    void processImage() override
    {
        const QRgb colour = img().pixel(0, 0);
        entered.release();
        release.acquire();
        QMutexLocker locker(&seenLock);
        seen << colour;
    }
};

QImage solid(QRgb colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

constexpr int kWaitMs = 5000;

} // namespace

class TestImageThread : public QObject
{
    Q_OBJECT

private slots:
    void imagesDuringProcessingAreDropped()
    {
        HeldThread thread;
        QSignalSpy done(&thread, &OVX::ImageThread::onProcessImage);
        // Set before the loop starts: the last one is the one processed.
        thread.setImage(solid(qRgb(1, 0, 0)));
        thread.setImage(solid(qRgb(2, 0, 0)));
        thread.initAndStart(1);
        QVERIFY(thread.entered.tryAcquire(1, kWaitMs));

        // While it runs, nothing replaces the image.
        thread.setImage(solid(qRgb(3, 0, 0)));
        QCOMPARE(thread.img().pixel(0, 0), qRgb(2, 0, 0));
        thread.release.release();
        // Emitted on the worker thread, perhaps before a wait could begin.
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, kWaitMs);
        QCOMPARE(thread.processed(), (QList<QRgb>{qRgb(2, 0, 0)}));

        // Accepted again once it is done.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                thread.setImage(solid(qRgb(4, 0, 0)));
                return thread.img().pixel(0, 0) == qRgb(4, 0, 0);
            }(),
            kWaitMs);
        QVERIFY(thread.entered.tryAcquire(1, kWaitMs));
        thread.release.release();
        QTRY_COMPARE_WITH_TIMEOUT(thread.processed().size(), 2, kWaitMs);
        QCOMPARE(thread.processed().last(), qRgb(4, 0, 0));

        thread.finish();
        QVERIFY(thread.wait(kWaitMs));
        QCOMPARE(done.size(), 2);
    }

    void imageIsCopied()
    {
        HeldThread thread;
        QImage image = solid(qRgb(10, 0, 0));
        thread.setImage(image);
        image.fill(qRgb(20, 0, 0));
        QCOMPARE(thread.img().pixel(0, 0), qRgb(10, 0, 0));
    }

    void startsOnlyThroughInitAndStart()
    {
        HeldThread thread;
        thread.setImage(solid(qRgb(1, 1, 1)));
        // Without initAndStart the loop is not entered.
        thread.start();
        QVERIFY(thread.wait(kWaitMs));
        QVERIFY(thread.processed().isEmpty());
        QCOMPARE(thread.entered.available(), 0);
    }
};

QTEST_MAIN(TestImageThread)
#include "tst_imagethread.moc"
