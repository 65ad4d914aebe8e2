/*
 * Checks what the stimulus viewer paints, which drawing mode it is in and which signals it gives,
 * by comparing single pixels, modes and signal counts. A test builds an item, hands it to the
 * viewer with setItem, whose second argument is false for a preview and true for playback, and
 * reads the outcome from paintedImage, mode or a signal spy. Where a delay or a duration matters,
 * the test moves a stepped clock and calls onTimer itself, in that order, so nothing has to be
 * waited for. The video test is the exception: it plays real clips made by ffmpeg and lets the
 * event loop run until the expected signals arrive.
 */
#include "core/clock.h"
#include "core/corelog.h"
#include "skips.h"
#include "stimulus/ui/vezuvedoitemviewer.h"
#include "stimulus/vezuvedoimagesequence.h"
#include "stimulus/vezuvedoitemtextorimage.h"
#include "stimulus/vezuvedovideoitem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Qt Test runs the private slots in the order they are declared, on one object, so the members
// below are shared by all tests. The helpers stand outside the slots section and are therefore not
// run as tests. The temporary folder goes away with the object.
class TestViewer : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Carries its reading over from one test to the next, as nothing here sets it back. Tests may
    // rely on how far they advance it after setItem, not on the reading itself.
    SteppedClock clock;

    // Writes a one-coloured picture into the temporary folder and returns its path. A second call
    // with the same name overwrites the file, which happens for "red.png" in each row of fits.
    QString solidImage(const QString& name, QSize size, QColor color)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }

    // A clip made by ffmpeg, a program we did not write.
    QString clip(const QString& name, double seconds)
    {
        const QString path = dir.filePath(name);
        // A clip of this name is made once and then reused whatever length is asked for, so clips
        // of different lengths need different names.
        if (QFile::exists(path))
            return path;
        QProcess p;
        p.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-t",
                           QString::number(seconds), "-c:v", "mpeg4", "-pix_fmt", "yuv420p", path});
        // waitForFinished also returns false when the program could not be started, so a missing
        // ffmpeg, a run of over a minute and an error exit all end in the empty string that
        // callers test for.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QString();
        return path;
    }

    // To be called before setItem, so that the item's start is taken from the stepped clock and a
    // later advanceMs counts from there.
    void stepped(VezuVedoItemViewer& viewer)
    {
        viewer.setClock(&clock);
    }

    // The colour of the frame drawn around the emulated screen. fromRgba keeps the alpha and
    // QColor compares it too, so a clear or half-clear pixel never counts as green.
    static bool isGreen(QRgb pixel) { return QColor::fromRgba(pixel) == QColor(0x33CC00); }

private slots:
    // Qt Multimedia's hardware probes report in the default category, which the studio keeps quiet.
    void initTestCase() { quietToolkitLogging(); }

    // The scale is the smaller of the two ratios: 960 / 1920 = 0.5 against 600 / 1080 = 0.56. The
    // screen is then 540 rows high, which leaves (600 - 540) / 2 = 30 clear rows at either end.
    void emulatedScreenIsLetterboxed()
    {
        VezuVedoItemTextOrImage card;
        card.setBackgroundColor(QColor(0x112233));
        VezuVedoItemViewer viewer;
        stepped(viewer);
        viewer.emulateScreen(1920, 1080);
        viewer.setItem(&card, false);
        const QImage image = viewer.paintedImage(QSize(960, 600));
        QCOMPARE(image.format(), QImage::Format_RGBA8888);
        // Scale 0.5, the virtual screen from row 30 to row 569; bars above and below stay clear.
        QCOMPARE(qAlpha(image.pixel(480, 10)), 0);
        QCOMPARE(qAlpha(image.pixel(480, 29)), 0);
        QCOMPARE(qAlpha(image.pixel(480, 575)), 0);
        QCOMPARE(QColor::fromRgba(image.pixel(480, 300)), QColor(0x112233));
        QCOMPARE(QColor::fromRgba(image.pixel(480, 569)), QColor(0x112233));
        // The green frame is one pixel wide. Its right and bottom sides run along column 958 and
        // row 568, one pixel inside the last column 959 and the last row 569, so neither that
        // corner nor (957, 567) is green.
        QVERIFY(isGreen(image.pixel(0, 30)));
        QVERIFY(isGreen(image.pixel(958, 568)));
        QVERIFY(isGreen(image.pixel(958, 300)));
        QVERIFY(isGreen(image.pixel(300, 568)));
        QVERIFY(!isGreen(image.pixel(959, 569)));
        QVERIFY(!isGreen(image.pixel(957, 567)));

        // Wider than the virtual screen: bars left and right.
        const QImage wide = viewer.paintedImage(QSize(1000, 270));
        // s = 0.25, virtual width 480, x = 260.
        QCOMPARE(qAlpha(wide.pixel(259, 100)), 0);
        QVERIFY(isGreen(wide.pixel(260, 100)));
        QCOMPARE(QColor::fromRgba(wide.pixel(500, 100)), QColor(0x112233));
        // Here the height decides the scale, 270 / 1080 = 0.25 against 1000 / 1920 = 0.52. The
        // screen takes columns 260 to 739, so column 741 lies in the right bar.
        QCOMPARE(qAlpha(wide.pixel(741, 100)), 0);
    }

    // Rows for a 1000x500 picture in a 1920x1080 area, whose ratios are 1.92 across and 2.16 down.
    // Contain takes the smaller one, giving 1920x960 with 60 rows free above. Cover takes the
    // larger, giving 2160x1080 that hangs over by 120 columns on either side. Original keeps the
    // size and centres it, (1920 - 1000) / 2 = 460 and (1080 - 500) / 2 = 290.
    void fits_data()
    {
        QTest::addColumn<int>("fit");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("contain") << int(VezuVedoItem::Contain) << QRect(0, 60, 1920, 960);
        QTest::newRow("cover") << int(VezuVedoItem::Cover) << QRect(-120, 0, 2160, 1080);
        QTest::newRow("original") << int(VezuVedoItem::Original) << QRect(460, 290, 1000, 500);
        QTest::newRow("fill") << int(VezuVedoItem::Fill) << QRect(0, 0, 1920, 1080);
    }

    void fits()
    {
        QFETCH(int, fit);
        QFETCH(QRect, expected);
        const auto objectFit = VezuVedoItem::ObjectFit(fit);
        QCOMPARE(VezuVedoItemViewer::fittedRect(QSize(1000, 500), QSize(1920, 1080), objectFit), expected);

        // Drawn: the red picture covers exactly its rectangle within the area.
        const QString path = solidImage("red.png", QSize(1000, 500), Qt::red);
        QImage canvas(1920, 1080, QImage::Format_RGBA8888);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        VezuVedoItemViewer::drawImage(painter, QRect(0, 0, 1920, 1080), path, objectFit);
        painter.end();
        // The cover rectangle starts at column -120, where the canvas has no pixel to read, so the
        // corners are taken from the visible part.
        const QRect inside = expected.intersected(canvas.rect());
        QCOMPARE(QColor(canvas.pixel(inside.topLeft())), QColor(Qt::red));
        QCOMPARE(QColor(canvas.pixel(inside.bottomRight())), QColor(Qt::red));
        // The neighbouring pixel exists only when the picture starts inside the canvas. Contain is
        // checked above only, original above and to the left, cover and fill on neither side.
        if (inside.top() > 0)
            QCOMPARE(QColor(canvas.pixel(inside.left(), inside.top() - 1)), QColor(Qt::black));
        if (inside.left() > 0)
            QCOMPARE(QColor(canvas.pixel(inside.left() - 1, inside.top())), QColor(Qt::black));
    }

    void imagesAndDelays()
    {
        const QString picture = solidImage("blue.png", QSize(40, 40), Qt::blue);
        VezuVedoItemTextOrImage card;
        card.setBackgroundColor(Qt::white);
        card.setImagePath(picture);
        card.setImageFit(VezuVedoItem::Fill);
        card.setDelayBefore(1);
        VezuVedoItemViewer viewer;
        stepped(viewer);
        viewer.setItem(&card, true);
        QCOMPARE(viewer.mode(), VezuVedoItemViewer::Draw_DelayBefore);
        QCOMPARE(QColor(viewer.paintedImage(QSize(100, 100)).pixel(50, 50)), QColor(Qt::white));
        // The delay is set in seconds and the clock moves in milliseconds, so this lands exactly
        // on the end of the delay, which already counts as over.
        clock.advanceMs(1000);
        viewer.onTimer(false);
        QCOMPARE(viewer.mode(), VezuVedoItemViewer::Draw_Normal);
        QCOMPARE(QColor(viewer.paintedImage(QSize(100, 100)).pixel(50, 50)), QColor(Qt::blue));

        // The clock is not moved after this setItem, so the item is still in its delay. With the
        // option set the picture is painted during the delay as well, where before there was only
        // the white background.
        card.setShowBackgroundOnDelay(true);
        viewer.setItem(&card, true);
        QCOMPARE(QColor(viewer.paintedImage(QSize(100, 100)).pixel(50, 50)), QColor(Qt::blue));

        // A file that is not there yet draws nothing; once it exists it is drawn.
        VezuVedoImageSequence images;
        images.setBackgroundColor(Qt::white);
        const QString later = dir.filePath("later.png");
        images.setPaths(later);
        images.setSequenceFit(VezuVedoItem::Fill);
        viewer.setItem(&images, true);
        QCOMPARE(QColor(viewer.paintedImage(QSize(100, 100)).pixel(50, 50)), QColor(Qt::white));
        // The file appears with no setItem call in between, so the viewer has to look for it again
        // when it paints and must not remember that it was missing.
        solidImage("later.png", QSize(10, 10), Qt::green);
        QCOMPARE(QColor(viewer.paintedImage(QSize(100, 100)).pixel(50, 50)), QColor(Qt::green));
    }

    void textSizesAndBlankText()
    {
        VezuVedoItemTextOrImage card;
        card.setText("Breathe in");
        card.setTextColor(Qt::black);
        card.setBackgroundColor(Qt::white);
        VezuVedoItemViewer viewer;
        stepped(viewer);
        const auto drawn = [&](double size) {
            card.setFontSize(size);
            viewer.setItem(&card, false);
            return viewer.paintedImage(QSize(400, 200));
        };
        // Sizes below 10 are raised to 10 and fractions are dropped: 8 and 10.9 both paint the
        // same as 10, while rounding would have made 10.9 an 11.
        const QImage ten = drawn(10);
        QCOMPARE(drawn(8), ten);
        QCOMPARE(drawn(10.9), ten);
        QVERIFY(drawn(11) != ten);
        QVERIFY(drawn(11) != drawn(12));

        // QImage's comparison looks at size and format as well as pixels, so the expected image
        // needs the RGBA8888 format that paintedImage returns.
        QImage blank(400, 200, QImage::Format_RGBA8888);
        blank.fill(Qt::white);
        card.setText("    ");
        viewer.setItem(&card, false);
        QCOMPARE(viewer.paintedImage(QSize(400, 200)), blank);
    }

    void framesOnlyInPlayback()
    {
        VezuVedoItemTextOrImage card;
        VezuVedoItemViewer viewer;
        stepped(viewer);
        viewer.resize(160, 120);
        QSignalSpy frames(&viewer, &VezuVedoItemViewer::imageUpdated);
        viewer.setItem(&card, false);
        // grab paints the widget at once, without showing it or running the event loop, so the
        // number of paints is known. In playback one frame is given out per paint; a preview and a
        // viewer without an item give none.
        viewer.grab();
        QCOMPARE(frames.count(), 0);

        viewer.setItem(&card, true);
        viewer.grab();
        viewer.grab();
        QCOMPARE(frames.count(), 2);
        QCOMPARE(frames.at(0).at(0).value<QImage>().size(), viewer.size());
        QCOMPARE(QColor(frames.at(0).at(0).value<QImage>().pixel(5, 5)), QColor(0x333333));

        viewer.setItem(nullptr, true);
        viewer.grab();
        QCOMPARE(frames.count(), 2);
    }

    void nextButtonFollowsTheItem()
    {
        VezuVedoItemViewer viewer;
        stepped(viewer);
        VezuVedoItemTextOrImage card;
        viewer.setItem(&card, true);
        // isHidden tells whether the button itself was hidden. isVisible would be false
        // throughout, as the viewer is never shown.
        QVERIFY(!viewer.nextButton()->isHidden());
        card.setCanUserGoForward(false);
        viewer.setItem(&card, true);
        QVERIFY(viewer.nextButton()->isHidden());
        // Going forward is still forbidden here, yet a duration of 0 brings the button back for
        // this card. The plain item at the end has a duration of 0 too and gets no button, so the
        // rule does not hold for every kind of item.
        card.setDuration(0);
        viewer.setItem(&card, true);
        QVERIFY(!viewer.nextButton()->isHidden());

        QSignalSpy labels(&viewer, &VezuVedoItemViewer::addLabel);
        QSignalSpy finished(&viewer, &VezuVedoItemViewer::itemFinished);
        QTest::mouseClick(viewer.nextButton(), Qt::LeftButton);
        QCOMPARE(labels.count(), 1);
        QCOMPARE(labels.at(0).at(0).toString(), QString("UserForward"));
        QCOMPARE(finished.count(), 1);

        VezuVedoItem plain;
        plain.setDuration(0);
        viewer.setItem(&plain, true);
        QVERIFY(viewer.nextButton()->isHidden());
    }

    void previewRestartsOnEdits()
    {
        VezuVedoItemTextOrImage card;
        card.setDelayBefore(1);
        VezuVedoItemViewer viewer;
        stepped(viewer);
        viewer.setItem(&card, false);
        clock.advanceMs(1500);
        viewer.onTimer(false);
        QCOMPARE(viewer.mode(), VezuVedoItemViewer::Draw_Normal);
        card.setBackgroundColor(Qt::red);
        // The edit alone puts the preview back into its delay: neither the clock, onTimer nor
        // setItem is used in between.
        QCOMPARE(viewer.mode(), VezuVedoItemViewer::Draw_DelayBefore);
        QCOMPARE(QColor(viewer.paintedImage(QSize(10, 10)).pixel(5, 5)), QColor(Qt::red));

        // In playback an edit does not restart the item.
        viewer.setItem(&card, true);
        clock.advanceMs(1500);
        viewer.onTimer(false);
        card.setBackgroundColor(Qt::blue);
        QCOMPARE(viewer.mode(), VezuVedoItemViewer::Draw_Normal);
    }

    void escapeClosesTheWindow()
    {
        VezuVedoItemViewer viewer;
        stepped(viewer);
        viewer.setIsWindow(true);
        QVERIFY(viewer.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(viewer.windowFlags() & Qt::WindowStaysOnTopHint);
        VezuVedoItemTextOrImage card;
        viewer.show();
        viewer.setItem(&card, true);
        QSignalSpy closed(&viewer, &VezuVedoItemViewer::onClose);
        // The viewer acts on the release of the key, and sendEvent delivers it before returning,
        // so the results can be checked directly. The space key shows that other keys leave the
        // item in place.
        QKeyEvent other(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
        QApplication::sendEvent(&viewer, &other);
        QCOMPARE(closed.count(), 0);
        QVERIFY(viewer.item());
        QKeyEvent escape(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&viewer, &escape);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!viewer.item());
        QVERIFY(!viewer.isVisible());
    }

    void aBoundedWait()
    {
        // A player that never reports its stop must not hold the next item back for ever.
        int asked = 0;
        // The condition counts how often it is asked, so the test checks both that the wait gives
        // up with false and that it does so after a limited number of tries.
        QVERIFY(!VezuVedoItemViewer::waitUntil([&asked] { ++asked; return false; }, nullptr, nullptr, 5, 1));
        QVERIFY(asked <= 11);
        QVERIFY(VezuVedoItemViewer::waitUntil([] { return true; }, nullptr, nullptr, 5, 1000));
    }

    void missingVideoIsATimedItem()
    {
        VezuVedoVideoItem video;
        video.setVideoPath(dir.filePath("none.mp4"));
        video.setDuration(2);
        VezuVedoItemViewer viewer;
        stepped(viewer);
        QSignalSpy finished(&viewer, &VezuVedoItemViewer::itemFinished);
        QSignalSpy labels(&viewer, &VezuVedoItemViewer::addLabel);
        viewer.setItem(&video, true);
        // No player is made for a file that does not exist. The item then ends through its
        // duration of 2 seconds like a still one, and gives neither a start nor an end label.
        QVERIFY(!viewer.player());
        clock.advanceMs(2000);
        viewer.onTimer(false);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(labels.count(), 0);
    }

    void videoLabelsAndItsEnd()
    {
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
            SIGMORA_SKIP_MISSING("ffmpeg is not installed (make deps installs it)");
        // The two dots matter: the label below reads "short.clip", so only the last suffix is cut
        // from the file name.
        const QString shortClip = clip("short.clip.mp4", 0.6);
        QVERIFY(!shortClip.isEmpty());
        VezuVedoVideoItem video;
        video.setVideoPath(shortClip);
        // With a duration of 0 the clock does not end the item, so the one itemFinished must come
        // from the end of the clip. The viewer keeps its own clock here because the player runs in
        // real time.
        video.setDuration(0);
        VezuVedoItemViewer viewer;
        viewer.resize(320, 240);
        viewer.show();
        QSignalSpy finished(&viewer, &VezuVedoItemViewer::itemFinished);
        QSignalSpy labels(&viewer, &VezuVedoItemViewer::addLabel);
        QSignalSpy frames(&viewer, &VezuVedoItemViewer::imageUpdated);
        viewer.setItem(&video, true);
        QVERIFY(viewer.player());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QCOMPARE(labels.at(0).at(0).toString(), QString("StartVideo short.clip"));
        QCOMPARE(labels.last().at(0).toString(), QString("EndVideo"));
        QCOMPARE(labels.count(), 2);

        // Replaced while playing: "EndVideo" once, and no end of its own afterwards.
        const QString longClip = clip("long.mp4", 3);
        video.setVideoPath(longClip);
        labels.clear();
        finished.clear();
        frames.clear();
        viewer.setItem(&video, true);
        // Waits for the start label, so that the video is really playing when it is replaced. The
        // clip's 3 seconds leave room for that.
        QTRY_COMPARE_WITH_TIMEOUT(labels.count(), 1, 10000);
        // One frame of the video is handed out a second after it is buffered.
        QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty() && frames.last().at(1).toString().isEmpty(), 10000);
        // Must be connected before the item is replaced, or the player's stop could pass unseen
        // and the wait below would run out.
        QSignalSpy playback(viewer.player(), &QMediaPlayer::playbackStateChanged);
        VezuVedoItemTextOrImage card;
        viewer.setItem(&card, true);
        // Checked without a wait: the end label is given within setItem. The counts are checked
        // again once the player has reported its stop, since a second label or an itemFinished
        // could only come by then.
        QCOMPARE(labels.count(), 2);
        QCOMPARE(labels.at(1).at(0).toString(), QString("EndVideo"));
        // The player's own word of its stop is what a connection left to the replaced video would turn into
        // another end.
        QTRY_VERIFY(std::any_of(playback.cbegin(), playback.cend(), [](const QList<QVariant>& args) {
            return args.at(0).value<QMediaPlayer::PlaybackState>() == QMediaPlayer::StoppedState;
        }));
        QCOMPARE(labels.count(), 2);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(viewer.player()->playbackState(), QMediaPlayer::StoppedState);
    }
};

// The viewer is a widget, so the tests need the full application object that this macro creates
// when Qt Widgets is in use.
QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
