/*
 * Checks the image holder, the widgets that show pictures and progress, and the frame rate label.
 * A holder keeps the current picture and announces size and image changes; a viewer attached to it
 * scales the picture to its own size and reports where it was painted. Most painting is checked
 * without a window, by rendering into a transparent image and reading single pixels. Tests that
 * depend on visibility show the widget and wait until it is exposed.
 */
#include "core/clock.h"
#include "core/frameratecounter.h"
#include "dormant/imageholder.h"
#include "dormant/ui/fpswidget.h"
#include "dormant/ui/imageholderviewer.h"
#include "dormant/ui/multilineprogressbar.h"
#include "dormant/ui/multistateimagewidget.h"
#include "pipelineui/viewtestmain.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// RGB32 has no transparency, so a pixel with alpha 0 in a rendered result cannot come from such a
// picture.
QImage picture(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Rendering without DrawWindowBackground keeps the widget's own background out, so a pixel the
// widget did not paint keeps alpha 0.
QImage painted(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void holderAnnouncesSizesAndPictures()
    {
        ImageHolder holder;
        // A new holder is never without a picture: it starts with a gray one of 3 x 2.
        QCOMPARE(holder.getImage().size(), QSize(3, 2));
        QCOMPARE(holder.getImage().format(), QImage::Format_RGBA8888);
        QCOMPARE(holder.getImage().pixelColor(1, 1), QColor(Qt::gray));
        QSignalSpy width(&holder, &ImageHolder::widthChanged);
        QSignalSpy height(&holder, &ImageHolder::heightChanged);
        QSignalSpy image(&holder, &ImageHolder::imageChanged);
        holder.setImage(picture(320, 240, Qt::red));
        QCOMPARE(width.count(), 1);
        QCOMPARE(height.count(), 1);
        // Same size, other colour: the image signal comes again, the size signals do not.
        holder.setImage(picture(320, 240, Qt::blue));
        QCOMPARE(width.count(), 1);
        QCOMPARE(image.count(), 2);
        // Announces a width without touching the picture, which stays 320 wide.
        holder.setWidth(640);
        QCOMPARE(width.last().first().toInt(), 640);
        QCOMPARE(holder.getImage().width(), 320);
        // The held width is 640 by now, so the 320 of this picture counts as a change and gives
        // the third width signal.
        holder.setImage(picture(320, 240, Qt::blue));
        QCOMPARE(holder.getWidth(), 320);
        QCOMPARE(width.count(), 3);
        holder.setEmptyImage(Qt::green);
        QCOMPARE(holder.getImage().size(), QSize(10, 10));
    }

    void aProducerPaintingOnDoesNotChangeTheHeldPicture()
    {
        ImageHolder holder;
        QImage frame = picture(4, 4, Qt::red);
        holder.setImage(frame);
        // QImage shares its data until one side writes. Filling the producer's image must detach
        // it and leave the held one red.
        frame.fill(Qt::blue);
        QCOMPARE(holder.getImage().pixelColor(0, 0), QColor(Qt::red));
    }

    void viewerFitsAndAlignsThePicture()
    {
        ImageHolderViewer viewer;
        viewer.resize(300, 300);
        // The scale is the smaller of 300/100 = 3 and 300/50 = 6, giving 300 x 150. The spare
        // height of 150 is halved into y = 75.
        QCOMPARE(viewer.targetRect(QSize(100, 50)), QRect(0, 75, 300, 150));
        viewer.setImageAlignment(Qt::AlignTop);
        QCOMPARE(viewer.targetRect(QSize(100, 50)), QRect(0, 0, 300, 150));
        viewer.setImageAlignment(Qt::AlignBottom | Qt::AlignTop);
        // With both flags set, top wins over bottom.
        QCOMPARE(viewer.targetRect(QSize(100, 50)), QRect(0, 0, 300, 150));
        viewer.setImageAlignment(Qt::AlignBottom);
        QCOMPARE(viewer.targetRect(QSize(100, 50)), QRect(0, 150, 300, 150));
        viewer.resize(201, 100);
        viewer.setImageAlignment(Qt::AlignCenter);
        // The height limits the scale to 1. Half of the spare 201 - 100 = 101 pixels is 50.5, cut
        // to 50.
        QCOMPARE(viewer.targetRect(QSize(100, 100)), QRect(50, 0, 100, 100));
        viewer.setImageAlignment(Qt::AlignRight);
        QCOMPARE(viewer.targetRect(QSize(100, 100)), QRect(100, 0, 100, 100));
        viewer.setImageAlignment(Qt::AlignRight | Qt::AlignLeft);
        // Left wins over right in the same way.
        QCOMPARE(viewer.targetRect(QSize(100, 100)), QRect(0, 0, 100, 100));
    }

    void viewerPaintsThePictureAndReportsWhere()
    {
        ImageHolder holder;
        holder.setImage(picture(100, 50, Qt::red));
        ImageHolderViewer viewer;
        viewer.resize(300, 300);
        viewer.setImageHolder(&holder);
        QSignalSpy redrawn(&viewer, &ImageHolderViewer::redrawn);
        QImage image = painted(viewer);
        QCOMPARE(image.pixelColor(150, 150), QColor(Qt::red));
        // The picture covers y 75 to 224, so y = 10 lies in the strip above it, which stays
        // unpainted.
        QCOMPARE(image.pixelColor(150, 10).alpha(), 0);
        QCOMPARE(redrawn.count(), 1);
        // The first argument is skipped; the rest are x, y, width and height of the painted
        // rectangle.
        QCOMPARE(redrawn.first().mid(1), QVariantList({0, 75, 300, 150}));

        // No holder: a black stand-in; a null picture: nothing.
        ImageHolderViewer empty;
        empty.resize(320, 240);
        QCOMPARE(painted(empty).pixelColor(160, 120), QColor(Qt::black));
        holder.setImage(QImage());
        QCOMPARE(painted(viewer).pixelColor(150, 150).alpha(), 0);
    }

    void aFrameIsScaledOncePerSize()
    {
        ImageHolder holder;
        holder.setImage(picture(1920, 1080, Qt::red));
        ImageHolderViewer viewer;
        viewer.resize(960, 540);
        viewer.setImageHolder(&holder);
        painted(viewer);
        painted(viewer);
        // The second paint reuses the scaled picture. A new frame makes it 2 and the new size 3,
        // while repeated paints add nothing.
        QCOMPARE(viewer.scaleCount(), 1);
        holder.setImage(picture(1920, 1080, Qt::blue));
        QCOMPARE(painted(viewer).pixelColor(480, 270), QColor(Qt::blue));
        viewer.resize(480, 270);
        painted(viewer);
        painted(viewer);
        QCOMPARE(viewer.scaleCount(), 3);
    }

    void viewerFollowsTheHolderOnlyWhileShownAndViewing()
    {
        ImageHolder holder;
        ImageHolderViewer viewer;
        viewer.setImageHolder(&holder);
        // Setting a holder on a hidden viewer does not connect it; showing the viewer does.
        QVERIFY(!viewer.isConnected());
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY(viewer.isConnected());
        // Not viewing takes effect at the next reconnection.
        viewer.setIsViewing(false);
        QVERIFY(viewer.isConnected());
        viewer.hide();
        QVERIFY(!viewer.isConnected());
        viewer.show();
        QVERIFY(!viewer.isConnected());
        viewer.setIsViewing(true);
        // Switching viewing on is not enough for a viewer already shown; setting the holder again
        // makes the reconnection.
        viewer.setImageHolder(&holder);
        QVERIFY(viewer.isConnected());
    }

    void stateImageShowsOneViewPerState()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath("wide.png");
        QVERIFY(picture(200, 100, Qt::green).save(png));
        // The capital suffix has to be recognised as SVG too, which the button below shows.
        const QString svg = dir.filePath("ICON.SVG");
        QVERIFY(QFile::copy(":/icons/delete.svg", svg));
        MultiStateImageWidget widget(50, 50);
        widget.addState("on", svg);
        widget.addState("off", png);
        QSignalSpy changed(&widget, &MultiStateImageWidget::stateChanged);
        // An unknown state is ignored without a signal, as is setting the current state again
        // further down.
        widget.setState("none");
        QCOMPARE(changed.count(), 0);
        widget.setState("on");
        auto* button = qobject_cast<QPushButton*>(widget.view());
        QVERIFY(button);
        QVERIFY(button->isFlat());
        QVERIFY(!button->icon().isNull());
        widget.setState("on");
        QCOMPARE(changed.count(), 1);
        widget.setState("off");
        auto* label = qobject_cast<QLabel*>(widget.view());
        QVERIFY(label);
        // The 200 x 100 picture is scaled by 1/4 to fit 50 x 50 with its proportions kept.
        QCOMPARE(label->pixmap().size(), QSize(50, 25));
        // The button of the earlier state is gone, not just hidden behind the label.
        QCOMPARE(widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
        QCOMPARE(widget.getCurrentState(), QString("off"));
        QCOMPARE(changed.count(), 2);
    }

    void progressBarTextAndColours()
    {
        MultilineProgressBar bar;
        QCOMPARE(bar.bar()->orientation(), Qt::Vertical);
        QVERIFY(bar.label()->wordWrap());
        bar.setText("Recording 3 of 5");
        bar.setMax(5);
        bar.setValue(3);
        bar.setTextColor(QColor(255, 0, 0));
        bar.setBarColor(QColor(0, 255, 0));
        QCOMPARE(bar.label()->styleSheet(), QString("QLabel { color : #ff0000}"));
        QCOMPARE(bar.bar()->styleSheet(), QString("QProgressBar::chunk {background:#00ff00}"));
        QCOMPARE(bar.bar()->value(), 3);
        // The outline changes neither the label's style sheet nor its text.
        bar.setTextOutline(Qt::blue, 3);
        QCOMPARE(bar.label()->styleSheet(), QString("QLabel { color : #ff0000}"));
        QCOMPARE(bar.label()->text(), QString("Recording 3 of 5"));
        QVERIFY(!bar.bar()->isTextVisible());
        QCOMPARE(bar.bar()->palette().color(QPalette::Base), QColor(Qt::white));
        StyleHelper::Instance()->selectTheme("dark");
        QCOMPARE(bar.bar()->palette().color(QPalette::Base), QColor(0x33, 0x33, 0x33));
        // Put back by hand, as this class has no cleanup() to do it.
        StyleHelper::Instance()->selectTheme("light");
    }

    void frameRateShowsWhileVisible()
    {
        SteppedClock clock;
        FrameRateCounter counter;
        counter.setClock(&clock);
        FPSWidget widget(&counter);
        widget.setSuffix(" fps");
        QCOMPARE(widget.label()->text(), QString());
        // Five frames 40 ms apart on the stepped clock. The hidden widget shows none of them.
        for (int i = 0; i < 5; ++i) {
            counter.nextFrame();
            clock.advanceMs(40);
        }
        QCOMPARE(widget.label()->text(), QString());
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // The sixth frame comes at 200 ms: five intervals of 40 ms give 1000 / 40 = 25.0. It is
        // the first one the visible widget hears of.
        counter.nextFrame();
        QCOMPARE(widget.label()->text(), QString("25.0 fps"));

        QSignalSpy replaced(&widget, &FPSWidget::counterChanged);
        FrameRateCounter other;
        widget.setCounter(&other);
        QCOMPARE(replaced.count(), 1);
        clock.advanceMs(10);
        // The old counter goes on after a shorter gap of 10 ms, but the widget now follows the
        // other one and keeps its text.
        counter.nextFrame();
        QCOMPARE(widget.label()->text(), QString("25.0 fps"));
    }
};

SIGMORA_VIEW_TEST_MAIN(TestImages)
#include "tst_images.moc"
