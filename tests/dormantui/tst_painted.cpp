/*
 * Tests the painted widgets by three routes: the geometry they report, the pixels they draw and
 * the signals they emit. A test sizes a widget, sets its values, then reads rectangles such as
 * barRect() or renders it to an image through shot() or painted(). Mouse input is sent straight to
 * the widget by sendMouse(), so most tests need no visible window. The theme lives in one shared
 * StyleHelper, and cleanup() puts it back to light after each test so that the expected colours do
 * not depend on test order.
 */
#include "dormant/ui/barchart.h"
#include "dormant/ui/combomenu.h"
#include "dormant/ui/nellipse.h"
#include "dormant/ui/nslider.h"
#include "dormant/ui/roundtoggle.h"
#include "pipelineui/viewtestmain.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

// The grab includes the window background, so this suits checks of opaque colours. Where a pixel
// must prove to be unpainted, use painted().
QImage shot(QWidget& widget)
{
    return widget.grab().toImage();
}

// The widget's own painting on a transparent image, without the window background a grab adds.
QImage painted(QWidget& widget)
{
    // A new QImage holds undefined pixels, so the fill below has to come before the render. Alpha
    // 0 then means that nothing was drawn there.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Passing DrawChildren alone drops DrawWindowBackground, which is among the default flags of
    // render().
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The event is delivered before the call returns, and the point may lie outside the widget, as in
// a drag past its edge. `button` is the one that caused the event and `buttons` are those held
// afterwards, so a move passes NoButton as the first.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The lightest pixel of a row band: the ink of texts drawn on a dark background.
int lightestIn(const QImage& image, int top, int bottom)
{
    // An empty band gives 0, the same as pure black. The bottom row is exclusive and cut to the
    // image height, while top must not be negative.
    int lightest = 0;
    for (int y = top; y < bottom && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lightest = std::max(lightest, image.pixelColor(x, y).lightness());
    return lightest;
}

} // namespace

// Qt Test runs the private slots one by one as separate tests, except for cleanup(), which it
// calls after each of them.
class TestPainted : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { StyleHelper::Instance()->selectTheme("light"); }

    void barsStandInTheirSlots()
    {
        // Four bars share 400 px, so a slot is 100 px wide. A bar takes 80 of them with 10 px free
        // on both sides, which puts bar 1 at x = 110.
        BarChart chart(4);
        chart.resize(400, 120);
        chart.setBackgroundColor(Qt::white);
        chart.setValues(QList<double>{1, 1, 1, 1});
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(chart.barRect(i).x(), 10 + 100 * i);
            QCOMPARE(chart.barRect(i).width(), 80);
        }
        const QRect bar = chart.barRect(1);
        const QImage image = shot(chart);
        QCOMPARE(image.pixelColor(bar.center()), QColor(Qt::red));
        // x = 105 lies in the left margin of slot 1, between its start at 100 and the bar at 110,
        // so the background must show.
        QCOMPARE(image.pixelColor(105, bar.center().y()), QColor(Qt::white));
        // The minimum width allows 10 px for a bar: 40 for four here, and 20 for two in
        // perBarSettingsAndRanges().
        QCOMPARE(chart.minimumWidth(), 40);
    }

    void valuesAreClampedForTheBarOnly()
    {
        BarChart chart(2);
        chart.resize(200, 100);
        // Without the two text rows the bars can use the full height of 100 px, which keeps the
        // expected rectangles simple.
        chart.setShowNames(false);
        chart.setShowValues(false);
        // One value lies above the scale and one below it: the first bar fills the height and the
        // second has none.
        chart.setValues(QList<double>{5.0, -1.0});
        QCOMPARE(chart.barRect(0), QRect(10, 0, 80, 100));
        QCOMPARE(chart.barRect(1).height(), 0);
        // The getter still returns the value as it was set; the limit applies to the drawn height.
        QCOMPARE(chart.getBarValue(0), 5.0);
        chart.setMinBarHeight(3);
        // The 3 px bar stands on the bottom edge, so its top is 100 - 3 = 97 and the pixel at y =
        // 98 is inside it.
        QCOMPARE(chart.barRect(1), QRect(110, 97, 80, 3));
        QCOMPARE(shot(chart).pixelColor(150, 98), QColor(Qt::red));

        // An empty scale draws bars at their minimum height instead of dividing by zero.
        chart.setMinMax(1.0, 1.0);
        QCOMPARE(chart.barRect(0).height(), 3);
    }

    void textRowsTakeTheirHeightFromTheFont()
    {
        BarChart chart(1);
        chart.resize(100, 100);
        // font() returns a copy, so a change to it reaches the chart only through setFont().
        QFont font = chart.font();
        font.setPointSize(10);
        chart.setFont(font);
        chart.setValues(QList<double>{1.0});
        // Two rows of 2 * 10 + 2 pixels: names directly under the bars when values are hidden.
        QCOMPARE(chart.barRect(0).bottom(), 100 - 2 * 22 - 1);
        // One row of 22 px is left, so the last bar row moves from 55 to 77. QRect::bottom() is
        // top + height - 1, hence the extra -1.
        chart.setShowValues(false);
        QCOMPARE(chart.barRect(0).bottom(), 100 - 22 - 1);
        // A font sized in pixels, as the studio's style sheets give, still has its row: 12 px are 9 pt at 96 dpi.
        font.setPixelSize(12);
        chart.setFont(font);
        // The conversion 12 * 72 / 96 = 9 pt holds at 96 dpi only, so the test states this before
        // it relies on the row of 20 px.
        QCOMPARE(chart.logicalDpiY(), 96);
        QCOMPARE(chart.barRect(0).bottom(), 100 - (2 * 9 + 2) - 1);
    }

    void perBarSettingsAndRanges()
    {
        BarChart chart(5);
        chart.setValues(QList<double>{1, 2, 3, 4, 5});
        // A list shorter than the number of bars overwrites the first entries and leaves the rest:
        // bar 1 becomes 8 and bar 2 keeps 3.
        chart.setValues(QList<double>{7, 8});
        QCOMPARE(chart.getBarValue(1), 8.0);
        QCOMPARE(chart.getBarValue(2), 3.0);
        // 300 values for five bars: the surplus is dropped, and reading index 9 gives 0.0 instead
        // of growing the chart.
        chart.setValues(QList<double>(300, 0.5));
        QCOMPARE(chart.getBarValue(4), 0.5);
        QCOMPARE(chart.getBarValue(9), 0.0);
        // Naming a bar that does not exist is ignored, and its name reads back empty.
        chart.setBarName(9, "none");
        QCOMPARE(chart.getBarName(9), QString());
        // The ratio is held between 0.001 and 1. At 0.001 a slot of 100 px would give a bar of 0.1
        // px, yet the bar stays 1 px wide.
        chart.setBarWidthRatio(0);
        QCOMPARE(chart.getBarWidthRatio(), 0.001);
        chart.resize(500, 100);
        QCOMPARE(chart.barRect(0).width(), 1);
        chart.setBarWidthRatio(2);
        QCOMPARE(chart.getBarWidthRatio(), 1.0);
        // Changing the number of bars also resets their values, so bar 0 no longer holds 0.5.
        chart.setBarAmount(2);
        QCOMPARE(chart.getBarValue(0), 0.0);
        QCOMPARE(chart.minimumWidth(), 20);
    }

    void barTextsFollowTheThemeUntilSet()
    {
        BarChart chart(2);
        chart.resize(200, 120);
        // A black background leaves the text as the light part of the band below the bars, which
        // is what lightestIn() looks for.
        chart.setBackgroundColor(Qt::black);
        chart.setValues(QList<double>{0.5, 0.5});
        QCOMPARE(chart.getTextColor(), QColor(Qt::black));
        StyleHelper::Instance()->selectTheme("dark");
        QCOMPARE(chart.getTextColor(), QColor(Qt::white));
        // The band starts one row under the bar, so the red of the bar cannot count as text.
        const int top = chart.barRect(0).bottom() + 1;
        QImage image(chart.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        chart.render(&image);
        QVERIFY(lightestIn(image, top, chart.height()) > 200);
        // Once a colour is set by hand, a theme change no longer replaces it: it stays green after
        // the switch back to light.
        chart.setTextColor(Qt::green);
        StyleHelper::Instance()->selectTheme("light");
        QCOMPARE(chart.getTextColor(), QColor(Qt::green));
    }

    void toggleGeometryAndClicks()
    {
        RoundToggle toggle;
        toggle.resize(48, 24);
        QCOMPARE(toggle.trackRect(), QRect(0, 7, 45, 7));
        QCOMPARE(toggle.knobRect(), QRect(0, 0, 22, 22));
        QSignalSpy changed(&toggle, &RoundToggle::isCheckedChanged);
        QSignalSpy clicked(&toggle, &RoundToggle::clicked);
        // The toggle reacts to the release, so no press is sent first. A right button release must
        // change nothing and emit nothing.
        sendMouse(&toggle, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(clicked.count(), 0);
        sendMouse(&toggle, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
        QVERIFY(toggle.getIsChecked());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(clicked.count(), 1);
        // Checked, the knob sits 24 px further right with its size unchanged.
        QCOMPARE(toggle.knobRect(), QRect(24, 0, 22, 22));
        // Setting the state it already has emits nothing, whereas setToggledColor() below emits
        // even for the same colour.
        toggle.setIsChecked(true);
        QCOMPARE(changed.count(), 1);
        QSignalSpy colour(&toggle, &RoundToggle::toggledColorChanged);
        toggle.setToggledColor(toggle.getToggledColor());
        QCOMPARE(colour.count(), 1);
        // The knob is painted in the toggled colour, shifted by one pixel.
        QCOMPARE(shot(toggle).pixelColor(36, 12), QColor(0x00, 0xCC, 0xFF));
    }

    void themedToggleTakesTheThemeColours()
    {
        // With true as the second argument the colours come from the theme, so they change with it
        // and the widget reports that through its signal.
        RoundToggle toggle(nullptr, true);
        toggle.resize(48, 24);
        QCOMPARE(toggle.getToggledColor(), QColor(0x77, 0xAA, 0xCC));
        QCOMPARE(toggle.getUntoggledColor(), QColor(0xE6, 0xE6, 0xE6));
        // Unchecked, the knob covers x = 0 to 21, and with the shift of one pixel its middle is at
        // (12, 12).
        QCOMPARE(shot(toggle).pixelColor(12, 12), QColor(0xE6, 0xE6, 0xE6));
        QSignalSpy colour(&toggle, &RoundToggle::toggledColorChanged);
        StyleHelper::Instance()->selectTheme("dark");
        QCOMPARE(colour.count(), 1);
        toggle.setChecked(true);
        QCOMPARE(shot(toggle).pixelColor(36, 12), QColor(0x11, 0x55, 0x99));
        QCOMPARE(toggle.getUntoggledColor(), QColor(0x36, 0x36, 0x36));
    }

    void ellipseFillsItsWidget()
    {
        NEllipse circle;
        circle.resize(100, 50);
        circle.setAsCircle(true);
        circle.setStroke(Qt::blue, 2);
        // The stroke of 2 is kept free on both sides: 50 - 2 * 2 = 46 for the diameter, centred at
        // (100 - 46) / 2 = 27.
        QCOMPARE(circle.ellipseRect(), QRectF(27, 2, 46, 46));
        QImage image = painted(circle);
        QCOMPARE(image.pixelColor(50, 25), QColor(Qt::red));
        QCOMPARE(image.pixelColor(27, 25), QColor(Qt::blue));
        // Outside the circle nothing may be painted, which shows only on the transparent image of
        // painted().
        QCOMPARE(image.pixelColor(10, 25).alpha(), 0);

        NEllipse plain(QBrush(Qt::green), Qt::blue, 0, 100, 50);
        QCOMPARE(plain.ellipseRect(), QRectF(0, 0, 100, 50));
        image = shot(plain);
        QCOMPARE(image.pixelColor(2, 25), QColor(Qt::green));

        // A positive width fixes the minimum and maximum to it, while a height of 0 leaves the
        // height free up to Qt's own limit.
        NEllipse fixed(QBrush(Qt::red), Qt::blue, 1, 40, 0);
        QCOMPARE(fixed.minimumWidth(), 40);
        QCOMPARE(fixed.maximumWidth(), 40);
        QCOMPARE(fixed.maximumHeight(), QWIDGETSIZE_MAX);
    }

    void sliderDrawsAndMapsClicks()
    {
        NSlider slider;
        slider.resize(110, 20);
        // pos() on this class is the slider's value and hides QWidget::pos(), the place of the
        // widget.
        slider.setPosition(50);
        QCOMPARE(slider.handleX(), 49);
        const QImage image = painted(slider);
        QCOMPARE(image.pixelColor(6, 15), QColor(0x11, 0x55, 0x99));
        // The pixels at x = 54 and 55 stand on either side of the point where the filled part of
        // the track ends for position 50.
        QCOMPARE(image.pixelColor(54, 15), QColor(0x11, 0x55, 0x99));
        QCOMPARE(image.pixelColor(55, 15), QColor(0xCC, 0xCC, 0xCC));
        // Row 3 is above the track, so only the handle is found there; at x = 30 the same row is
        // empty.
        QCOMPARE(image.pixelColor(54, 3), QColor(0x33, 0x33, 0x33));
        QCOMPARE(image.pixelColor(30, 3).alpha(), 0);

        QSignalSpy clicked(&slider, &NSlider::positionClicked);
        QSignalSpy changed(&slider, &NSlider::positionChanged);
        sendMouse(&slider, QEvent::MouseButtonPress, QPoint(55, 5), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(slider.pos(), 55);
        // A second press at the same place reports another click but no change, so the two signals
        // count differently.
        sendMouse(&slider, QEvent::MouseButtonPress, QPoint(55, 5), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(changed.count(), 1);
        // The drag goes 20 px past the left edge with the button held, and the position stops at
        // 0.
        sendMouse(&slider, QEvent::MouseMove, QPoint(-20, 5), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(slider.pos(), 0);
        sendMouse(&slider, QEvent::MouseButtonRelease, QPoint(-20, 5), Qt::LeftButton, Qt::NoButton);
        // After the release a move has no button held, so it must leave the position alone.
        sendMouse(&slider, QEvent::MouseMove, QPoint(80, 5), Qt::NoButton, Qt::NoButton);
        QCOMPARE(slider.pos(), 0);
        // Without mouse tracking Qt sends moves only while a button is down.
        QVERIFY(!slider.testAttribute(Qt::WA_MouseTracking));
    }

    void sliderClampsToItsRange()
    {
        NSlider slider;
        slider.setPosition(-5);
        QCOMPARE(slider.pos(), 0);
        slider.setPosition(500);
        QCOMPARE(slider.pos(), 100);
        QCOMPARE(slider.setAndCheckPosition(50), 50);
        QSignalSpy changed(&slider, &NSlider::positionChanged);
        // The new range cuts the position from 50 to 20, and that change is reported like any
        // other.
        slider.setRange(10, 20);
        QCOMPARE(changed.last().first().toLongLong(), 20);
        slider.setPosition(50);
        // A reversed range is not swapped. The position 20 is above the maximum and becomes 3; a
        // later 1 is below the minimum and becomes 5.
        slider.setRange(5, 3);
        QCOMPARE(slider.pos(), 3);
        slider.setPosition(1);
        QCOMPARE(slider.pos(), 5);
        slider.resize(100, 20);
        QCOMPARE(slider.handleX(), 0);
        // A slider no wider than its handle maps a click without dividing by zero.
        slider.setRange(0, 1000);
        // The widget's own minimum size would otherwise stop the resize to 10 px.
        slider.setMinimumSize(0, 0);
        slider.resize(10, 20);
        sendMouse(&slider, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(slider.pos(), 1000);
    }

    void sliderColoursFollowTheTheme()
    {
        NSlider slider;
        slider.resize(110, 20);
        // The theme changes after the slider exists, so the colours must be picked up without
        // setting the slider up again.
        StyleHelper::Instance()->selectTheme("dark");
        const QImage image = shot(slider);
        QCOMPARE(image.pixelColor(80, 15), QColor(0x55, 0x55, 0x55));
        QCOMPARE(image.pixelColor(5, 3), QColor(0xCC, 0xCC, 0xCC));
    }

    void comboMenuChoosesOneItem()
    {
        ComboMenu menu;
        QSignalSpy index(&menu, &ComboMenu::currentIndexChanged);
        // With no items there is nothing to choose, and the signal reports -1 for the requested 0.
        menu.setCurrentIndex(0);
        QCOMPARE(index.last().first().toInt(), -1);
        QCOMPARE(menu.currentIndex(), -1);
        menu.addItem("A", 1);
        menu.addItem("B", 2);
        menu.addItem("C", 3);
        QCOMPARE(menu.currentIndex(), 0);
        // The first item added makes the index 0, but the data stays invalid until an item is
        // chosen.
        QVERIFY(!menu.currentData().isValid());
        menu.setCurrentIndex(0);
        QCOMPARE(menu.currentData(), QVariant(1));
        menu.itemButtons().at(1)->click();
        QCOMPARE(menu.currentData(), QVariant(2));
        QCOMPARE(menu.text(), QString("B"));
        // An index outside the list is moved to the nearest end: 7 becomes 2 and -3 becomes 0.
        menu.setCurrentIndex(7);
        QCOMPARE(index.last().first().toInt(), 2);
        menu.setCurrentIndex(-3);
        QCOMPARE(menu.currentIndex(), 0);
        menu.setCurrentIndex(0);
        // Six signals are as many as the five setCurrentIndex() calls and the one button click
        // above.
        QCOMPARE(index.count(), 6);
        // A height of 0 takes over the width, and the size also reaches the buttons of the items.
        menu.setIconSize(24, 0);
        QCOMPARE(menu.iconSize(), QSize(24, 24));
        QCOMPARE(menu.itemButtons().at(2)->iconSize(), QSize(24, 24));
        menu.clear();
        QCOMPARE(menu.count(), 0);
        QCOMPARE(menu.text(), QString());
    }

    void comboMenuFromAComboBox()
    {
        QComboBox box;
        QPixmap red(8, 8);
        red.fill(Qt::red);
        box.addItem("one", 1);
        box.addItem("two", 2);
        box.addItem(QIcon(red), "three", 3);
        box.setCurrentIndex(2);
        // The caller owns the returned menu. It takes over index, text and icon of the box, but
        // its current data is invalid until a choice is made.
        std::unique_ptr<ComboMenu> menu(ComboMenu::fromQComboBox(&box));
        QCOMPARE(menu->count(), 3);
        QCOMPARE(menu->currentIndex(), 2);
        QCOMPARE(menu->text(), QString("three"));
        QVERIFY(!menu->icon().isNull());
        QVERIFY(!menu->currentData().isValid());
        QVERIFY(!ComboMenu::fromQComboBox(nullptr));
    }
};

// A class with Q_OBJECT that is defined in a .cpp file needs its moc output included at the end,
// after the class.
SIGMORA_VIEW_TEST_MAIN(TestPainted)
#include "tst_painted.moc"
