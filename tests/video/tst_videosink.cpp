/*
 * Frames are pushed into the two sinks with setVideoFrame(), and the tests compare what comes out
 * on two sides: the frame forwarded to a target QVideoSink and the QImage emitted by newImage.
 * Spies are attached before the first frame, and results are read straight after the call without
 * running the event loop. Frame pacing uses a clock that moves only when told to, so its counts
 * are exact. The last test is separate and checks that CameraSettings writes its values to a file
 * from which another object can read them.
 */
#include "core/clock.h"
#include "video/camerasettings.h"
#include "video/customvideosink.h"
#include "video/myvideosink.h"
#include "video/videoframehelper.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVideoFrame>
#include <QVideoFrameFormat>

class TestVideoSink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passesEveryFrameWithoutAClock();
    void pacesFramesToTwelvePerSecond_data();
    void pacesFramesToTwelvePerSecond();
    void unmappableFrameIsPassedButNotConverted();
    void transformationsMirrorThePicture_data();
    void transformationsMirrorThePicture();
    void rotationEqualsBothMirrors();
    void convertsYuvFrames();
    void handlesNothingAfterFinish();
    void customSinkKeepsTheBrightnessPlane();
    void cameraSettingsKeepOrientation();

private:
    // Every pixel tells where it came from: red is x, green is y.
    static QImage coordinates(int width, int height)
    {
        // Pixel (4, 2) becomes red 40 and green 20. Coordinates must stay at 25 or below, because
        // 26 * 10 = 260 no longer fits a colour channel and would wrap to 4.
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                image.setPixel(x, y, qRgb(x * 10, y * 10, 99));
        return image;
    }

    // Sends one picture through a fresh sink and returns what newImage delivered, or a null image
    // if nothing came. No target is set, so conversion has to work without one.
    static QImage through(MyVideoSink::VideoTransformationType transformation, const QImage& image)
    {
        MyVideoSink sink;
        sink.setVideoTransformation(transformation);
        QSignalSpy images(&sink, &MyVideoSink::newImage);
        sink.setVideoFrame(VideoFrameHelper::fromImage(image));
        return images.isEmpty() ? QImage() : images.last().at(0).value<QImage>();
    }
};

void TestVideoSink::initTestCase()
{
    // Sends QStandardPaths to its test locations, so files placed through it stay apart from the
    // user's real ones.
    QStandardPaths::setTestModeEnabled(true);
}

void TestVideoSink::passesEveryFrameWithoutAClock()
{
    MyVideoSink sink;
    QVideoSink target;
    sink.setVideoSink(&target);
    QSignalSpy passed(&target, &QVideoSink::videoFrameChanged);
    QSignalSpy images(&sink, &MyVideoSink::newImage);
    // Sinks drop a frame equal to the one they hold: every frame here is new, as a camera's are.
    for (int i = 0; i < 40; i++)
        sink.setVideoFrame(VideoFrameHelper::fromImage(coordinates(8, 6)));
    // No events are processed in between, so forwarding and conversion both have to happen inside
    // setVideoFrame().
    QCOMPARE(passed.size(), 40);
    QCOMPARE(images.size(), 40);
    QCOMPARE(images.last().at(0).value<QImage>().size(), QSize(8, 6));
}

void TestVideoSink::pacesFramesToTwelvePerSecond_data()
{
    QTest::addColumn<bool>("clock");
    QTest::addColumn<int>("expected");
    QTest::addColumn<qint64>("elapsedMs");
    // Despite its name, this is compared for equality: fewer frames fail the test as well.
    QTest::addColumn<int>("passedAtMost");
    // The paced rows fit 12 frames per second plus 2: 12 * 0.5 + 2 = 8 here, and 12 * 1 + 2 = 14
    // in the next row.
    QTest::newRow("500 ms timed") << true << 0 << qint64(500) << 8;
    QTest::newRow("1000 ms timed") << true << 0 << qint64(1000) << 14;
    // After 50 ms the same sum would let about 2 frames through, yet all 20 pass: the limit does
    // not apply this early.
    QTest::newRow("first moments") << true << 0 << qint64(50) << 20;
    // With no clock running, the limit comes from expectedFrameCount, 3 + 2 = 5.
    QTest::newRow("3 expected, no clock") << false << 3 << qint64(0) << 5;
}

void TestVideoSink::pacesFramesToTwelvePerSecond()
{
    QFETCH(bool, clock);
    QFETCH(int, expected);
    QFETCH(qint64, elapsedMs);
    QFETCH(int, passedAtMost);
    // Declared before the sink, which is given its address, so it is destroyed after the sink.
    SteppedClock time;
    MyVideoSink sink;
    sink.setClock(&time);
    QVideoSink target;
    sink.setVideoSink(&target);
    sink.expectedFrameCount = expected;
    QSignalSpy passed(&target, &QVideoSink::videoFrameChanged);
    QSignalSpy images(&sink, &MyVideoSink::newImage);
    if (clock)
        sink.triggerVideoFrameTimeRecording(true);
    // The time has to advance after recording starts to count as elapsed. All 20 frames then
    // arrive at the same instant, so the number passed is exactly the limit for that moment.
    time.advanceMs(elapsedMs);
    for (int i = 0; i < 20; i++)
        sink.setVideoFrame(VideoFrameHelper::fromImage(coordinates(8, 6)));
    QCOMPARE(passed.size(), passedAtMost);
    // Dropped frames are not converted either.
    QCOMPARE(images.size(), passedAtMost);
    QCOMPARE(sink.passedCount, passedAtMost);

    // Restarting the clock starts the count again.
    if (clock) {
        sink.triggerVideoFrameTimeRecording(true);
        QCOMPARE(sink.passedCount, 0);
        // Passing false stops the clock instead of restarting it.
        sink.triggerVideoFrameTimeRecording(false);
        QVERIFY(!sink.frameClockRunning());
    }
}

void TestVideoSink::unmappableFrameIsPassedButNotConverted()
{
    MyVideoSink sink;
    QVideoSink target;
    sink.setVideoSink(&target);
    QSignalSpy passed(&target, &QVideoSink::videoFrameChanged);
    QSignalSpy images(&sink, &MyVideoSink::newImage);
    // A frame still mapped for writing cannot be mapped for reading.
    QVideoFrame busy = VideoFrameHelper::fromImage(coordinates(4, 4));
    // Copies of a QVideoFrame share their buffer, so the sink meets this mapping too. It must last
    // until setVideoFrame() has returned.
    QVERIFY(busy.map(QVideoFrame::WriteOnly));
    sink.setVideoFrame(busy);
    busy.unmap();
    // Forwarding does not depend on the conversion: the target gets the frame although no picture
    // could be made.
    QCOMPARE(passed.size(), 1);
    QCOMPARE(images.size(), 0);
}

void TestVideoSink::transformationsMirrorThePicture_data()
{
    QTest::addColumn<int>("transformation");
    QTest::addColumn<bool>("swapsX");
    QTest::addColumn<bool>("swapsY");
    QTest::newRow("none") << int(MyVideoSink::NoTransformation) << false << false;
    QTest::newRow("rotate 180") << int(MyVideoSink::Rotate180) << true << true;
    QTest::newRow("mirror x") << int(MyVideoSink::MirrorX) << true << false;
    QTest::newRow("mirror y") << int(MyVideoSink::MirrorY) << false << true;
}

void TestVideoSink::transformationsMirrorThePicture()
{
    QFETCH(int, transformation);
    QFETCH(bool, swapsX);
    QFETCH(bool, swapsY);
    // Unequal sides would reveal swapped width and height, and the odd sizes include a middle
    // column and row that mirroring leaves in place.
    const int w = 5;
    const int h = 3;
    const QImage out = through(MyVideoSink::VideoTransformationType(transformation), coordinates(w, h));
    QCOMPARE(out.size(), QSize(w, h));
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            // The source column expected at x. With "mirror x", x = 0 gives sx = 5 - 1 - 0 = 4, so
            // red must be 40.
            const int sx = swapsX ? w - 1 - x : x;
            const int sy = swapsY ? h - 1 - y : y;
            QCOMPARE(qRed(out.pixel(x, y)), sx * 10);
            QCOMPARE(qGreen(out.pixel(x, y)), sy * 10);
        }
    }
}

void TestVideoSink::rotationEqualsBothMirrors()
{
    const QImage source = coordinates(7, 4);
    const QImage rotated = through(MyVideoSink::Rotate180, source);
    const QImage mirrored = through(MyVideoSink::MirrorY, through(MyVideoSink::MirrorX, source));
    // Two null images would compare equal, so without this check the test could pass with no
    // picture at all.
    QVERIFY(!rotated.isNull());
    // QImage comparison takes the format into account; converting both sides leaves only the
    // pixels to differ.
    QCOMPARE(rotated.convertToFormat(QImage::Format_RGB32), mirrored.convertToFormat(QImage::Format_RGB32));
}

void TestVideoSink::convertsYuvFrames()
{
    // A flat NV12 frame of brightness 200 and no colour.
    QVideoFrame frame(QVideoFrameFormat(QSize(16, 8), QVideoFrameFormat::Format_NV12));
    QVERIFY(frame.map(QVideoFrame::WriteOnly));
    // NV12 has a full-height brightness plane, 8 rows here, and a plane of interleaved colour
    // pairs at half height, 4 rows. Whole lines of bytesPerLine are filled because they can be
    // longer than the picture is wide. 128 is neutral colour.
    memset(frame.bits(0), 200, size_t(frame.bytesPerLine(0)) * 8);
    memset(frame.bits(1), 128, size_t(frame.bytesPerLine(1)) * 4);
    frame.unmap();
    MyVideoSink sink;
    QSignalSpy images(&sink, &MyVideoSink::newImage);
    sink.setVideoFrame(frame);
    QCOMPARE(images.size(), 1);
    const QImage image = images.last().at(0).value<QImage>();
    QCOMPARE(image.size(), QSize(16, 8));
    const QRgb pixel = image.pixel(3, 3);
    // Video-range brightness 200 is (200 - 16) * 255 / 219, about 214, in every colour.
    QVERIFY2(qAbs(qRed(pixel) - 214) <= 3 && qAbs(qGreen(pixel) - 214) <= 3 && qAbs(qBlue(pixel) - 214) <= 3,
             qPrintable(QString::number(pixel, 16)));
}

void TestVideoSink::handlesNothingAfterFinish()
{
    MyVideoSink sink;
    QVideoSink target;
    sink.setVideoSink(&target);
    QSignalSpy passed(&target, &QVideoSink::videoFrameChanged);
    QSignalSpy images(&sink, &MyVideoSink::newImage);
    sink.finish();
    sink.setVideoFrame(VideoFrameHelper::fromImage(coordinates(4, 4)));
    QCOMPARE(passed.size(), 0);
    QCOMPARE(images.size(), 0);
    // finish() also lets go of the target, so later frames have nowhere to be forwarded.
    QCOMPARE(sink.targetSink(), nullptr);
}

void TestVideoSink::customSinkKeepsTheBrightnessPlane()
{
    CustomVideoSink sink;
    QVideoSink target;
    sink.setVideoSink(&target);
    QList<QImage> images;
    connect(&sink, &CustomVideoSink::newImage, this, [&images](const QImage& image) { images.append(image); });
    QSignalSpy passed(&target, &QVideoSink::videoFrameChanged);

    // An RGB frame before any YUV frame repeats the empty picture.
    sink.setVideoFrame(VideoFrameHelper::fromImage(coordinates(6, 2)));
    // The signal is emitted even though there is no picture to give, so receivers must accept a
    // null image.
    QCOMPARE(images.size(), 1);
    QVERIFY(images.last().isNull());

    QVideoFrame nv12(QVideoFrameFormat(QSize(6, 2), QVideoFrameFormat::Format_NV12));
    QVERIFY(nv12.map(QVideoFrame::WriteOnly));
    // Rows are addressed by bytesPerLine because they may be padded. Pixel (4, 1) gets 10 * 1 + 4
    // = 14, the value checked below. The colour plane is left unwritten, as only brightness is
    // looked at.
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 6; x++)
            nv12.bits(0)[y * nv12.bytesPerLine(0) + x] = uchar(10 * y + x);
    nv12.unmap();
    sink.setVideoFrame(nv12);
    QCOMPARE(images.last().format(), QImage::Format_Grayscale8);
    QCOMPARE(images.last().pixelColor(4, 1).red(), 14);

    QVideoFrame yuyv(QVideoFrameFormat(QSize(4, 1), QVideoFrameFormat::Format_YUYV));
    QVERIFY(yuyv.map(QVideoFrame::WriteOnly));
    // YUYV alternates brightness and colour bytes, so the brightness values are 50, 60, 70 and 80.
    // The small odd bytes are colour; one of them taken for brightness would show up at once.
    const uchar bytes[8] = {50, 1, 60, 2, 70, 3, 80, 4};
    memcpy(yuyv.bits(0), bytes, 8);
    yuyv.unmap();
    sink.setVideoFrame(yuyv);
    QCOMPARE(images.last().size(), QSize(4, 1));
    for (int x = 0; x < 4; x++)
        QCOMPARE(images.last().pixelColor(x, 0).red(), 50 + 10 * x);

    // Another RGB frame gives the last YUV picture again.
    sink.setVideoFrame(VideoFrameHelper::fromImage(coordinates(6, 2)));
    QCOMPARE(images.last().size(), QSize(4, 1));
    // All four frames reached the target, the RGB ones included, whose own content never becomes a
    // picture.
    QCOMPARE(passed.size(), 4);
}

void TestVideoSink::cameraSettingsKeepOrientation()
{
    const QString path = CameraSettings::pathFor("Lab cam/../1");
    // Slashes in the camera name become underscores while the space and dots stay, so the name
    // remains a single file name instead of a path through "..".
    QVERIFY(path.endsWith("/Orvanta/Quennel/Cameras/Lab cam_.._1Settings.xml"));
    // A file left by an earlier run would replace the default rotation expected below.
    QFile::remove(path);
    {
        CameraSettings settings("Lab cam/../1");
        QCOMPARE(settings.getRotation(), CameraSettings::Rotate0);
        QSignalSpy changed(&settings, &CameraSettings::changedRotation);
        settings.setRotation(CameraSettings::Rotate0);
        // Setting the value already held emits nothing.
        QCOMPARE(changed.size(), 0);
        settings.setRotation(CameraSettings::Rotate270);
        settings.setFlip(CameraSettings::FlipXY);
        // One signal for the real change of rotation; the flip does not count as one.
        QCOMPARE(changed.size(), 1);
    }
    // The first settings object is gone by now, so the values must be on disk, stored by name
    // rather than by number.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains("<Rotation>Rotate270</Rotation>"), qPrintable(text));
    QVERIFY2(text.contains("<Flip>FlipXY</Flip>"), qPrintable(text));

    CameraSettings again("Lab cam/../1");
    // A second object for the same camera name has to find the stored rotation.
    again.reload();
    QCOMPARE(again.getRotation(), CameraSettings::Rotate270);
    again.resetFlip();
    QCOMPARE(again.getFlip(), CameraSettings::FlipNone);
    QFile::remove(path);
}

QTEST_MAIN(TestVideoSink)
#include "tst_videosink.moc"
