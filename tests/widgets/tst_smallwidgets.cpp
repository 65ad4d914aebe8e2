/*
 * Checks small, independent widgets: icon, image, gauge, time edit, slider, rich text label and
 * line edit. Drawing is tested by rendering into an image and reading pixels, or by comparing
 * whole images with a reference; input is tested by sending events and counting signals. The tests
 * share only the paint() helper, so each sets up its own widgets and files.
 */
#include "widgets/directjumpslider.h"
#include "widgets/gaugewidget.h"
#include "widgets/iconwidget.h"
#include "widgets/imagewidget.h"
#include "widgets/lineeditadapter.h"
#include "widgets/spanlabel.h"
#include "widgets/timeedit.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

namespace {
QImage paint(QWidget& w)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Drawn without the window background, so that pixels a widget leaves alone keep alpha 0.
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
} // namespace

class TestSmallWidgets : public QObject
{
    Q_OBJECT
private slots:
    void iconFitsKeepingItsAspect()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("wide.svg");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"24\">"
                "<rect width=\"48\" height=\"24\" fill=\"#303030\"/></svg>");
        // Closed before the widget reads the path, so that the whole drawing is on disk.
        f.close();
        IconWidget icon(path, "#FF0000", QSize(24, 24));
        QCOMPARE(icon.size(), QSize(24, 24));
        // The 48 by 24 drawing is halved to 24 by 12, and the 12 rows left over are split into 6
        // above and 6 below.
        QCOMPARE(icon.targetRect(icon.size()), QRectF(0, 6, 24, 12));
        QImage image = paint(icon);
        QCOMPARE(image.pixelColor(12, 3).alpha(), 0);
        // The given colour replaces the drawing's own dark grey.
        QCOMPARE(image.pixelColor(12, 12), QColor(Qt::red));

        icon.setEnabled(false);
        image = paint(icon);
        // Disabled means half opacity, 128 of 255; one step either way is allowed for rounding.
        QVERIFY(qAbs(image.pixelColor(12, 12).alpha() - 128) <= 1);
        icon.setInvertedEnabledBehavior(true);
        QVERIFY(qAbs(paint(icon).pixelColor(12, 12).alpha() - 128) <= 1);

        // An unreadable file is no error: the icon has no size and paints nothing.
        IconWidget missing(dir.filePath("none.png"), "", QSize(10, 10));
        QCOMPARE(missing.iconSize(), QSize(0, 0));
        QCOMPARE(paint(missing).pixelColor(5, 5).alpha(), 0);
        // A tile made before its themed icon is known reads no file with an empty name.
        QTest::failOnWarning(QRegularExpression("No file name specified"));
        IconWidget waiting(QString(), QString(), QSize(10, 10));
        QCOMPARE(waiting.iconSize(), QSize(0, 0));

        // The label belongs to the caller. It has the full 20 by 20, while its pixmap keeps the
        // aspect at 20 by 10.
        QScopedPointer<QLabel> plain(IconWidget::PlainIconWidget(path, QSize(20, 20), "#00FF00"));
        QCOMPARE(plain->size(), QSize(20, 20));
        QCOMPARE(plain->pixmap().size(), QSize(20, 10));
        QCOMPARE(plain->pixmap().toImage().pixelColor(10, 5), QColor(Qt::green));
    }

    // Icon widgets of one resource drawing in one colour paint as one reading its own copy of the file does, at
    // every size and enabled or not; another colour or another drawing paints its own, and one widget given
    // another icon leaves the others as they were.
    void iconsOfOneResourcePaintAsTheirFile()
    {
        const QString resource = ":/icons/refresh.svg";
        QTemporaryDir dir;
        // The copy has a path of its own, so the widget reading it serves as the reference for the
        // two that name the resource.
        const QString copy = dir.filePath("refresh.svg");
        QVERIFY(QFile::copy(resource, copy));
        struct Case { QSize size; QString color; bool enabled; };
        const QList<Case> cases = {{{24, 16}, "#888", true}, {{16, 16}, "#888", false}, {{40, 30}, "#FF0000", true},
                                   {{24, 16}, "", true}};
        for (const Case& c : cases) {
            IconWidget first(resource, c.color, c.size);
            IconWidget second(resource, c.color, c.size);
            IconWidget own(copy, c.color, c.size);
            for (IconWidget* w : {&first, &second, &own})
                w->setEnabled(c.enabled);
            const QImage expected = paint(own);
            // Null images would compare equal and let the checks below pass without anything
            // painted.
            QVERIFY(!expected.isNull());
            QCOMPARE(paint(first), expected);
            QCOMPARE(paint(second), expected);
            QCOMPARE(first.iconSize(), own.iconSize());
        }
        IconWidget grey(resource, "#888", QSize(24, 24));
        IconWidget red(resource, "#FF0000", QSize(24, 24));
        QVERIFY(paint(grey) != paint(red));
        // Taken before the other widget changes, to compare with afterwards.
        const QImage before = paint(red);
        // Given the same red as well, so that a difference can come only from the drawing.
        grey.setIcon(":/icons/brightness.svg", "#FF0000");
        QVERIFY(paint(grey) != before);
        QCOMPARE(paint(red), before);
        // A widget made after the switch must still get the first drawing.
        IconWidget again(resource, "#FF0000", QSize(24, 24));
        QCOMPARE(paint(again), before);
    }

    void gauge()
    {
        GaugeWidget gauge;
        gauge.setBarColor(Qt::blue);
        gauge.setRoundColor(Qt::gray);
        gauge.setBackgroundColor(Qt::white);
        gauge.resize(100, 100);
        gauge.setValue(150);
        // value() is held to the top of the scale, while rawValue() returns what was set.
        QCOMPARE(gauge.value(), 100.0f);
        QCOMPARE(gauge.rawValue(), 150.0f);
        QImage image = paint(gauge);
        // The bar runs from 225° clockwise through 270°: left, top and right of the arc are blue.
        QCOMPARE(image.pixelColor(8, 50), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(50, 8), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(92, 50), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(50, 92).alpha(), 0); // the open quarter at the bottom

        // Below the scale the bar is empty, so the top of the arc shows the background colour.
        gauge.setValue(-5);
        image = paint(gauge);
        QCOMPARE(image.pixelColor(50, 8), QColor(Qt::white));

        // without a value: neither bar nor number, until a value comes again
        gauge.setTextColor(Qt::red);
        gauge.setValue(80);
        gauge.clearValue();
        QVERIFY(!gauge.hasValue());
        image = paint(gauge);
        QCOMPARE(image.pixelColor(50, 8), QColor(Qt::white));
        // Looks for the red of the number. White and grey have equal red and green, so only red
        // ink could exceed the limit.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                QVERIFY(image.pixelColor(x, y).red() - image.pixelColor(x, y).green() < 100);
        gauge.setValue(80);
        QVERIFY(gauge.hasValue());
        QCOMPARE(paint(gauge).pixelColor(50, 8), QColor(Qt::blue));

        // too low for the number: an ellipsis in the middle says it is left out, the tool tip gives it
        gauge.resize(60, 60);
        gauge.setTextColor(Qt::red);
        gauge.setValue(50);
        image = paint(gauge);
        int ink = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool red = c.red() > 150 && c.green() < 100 && c.blue() < 100;
                // The bool counts as 0 or 1, so this adds up the red pixels.
                ink += red;
                // Red may appear only within 15 pixels of the centre on either axis, which keeps
                // the ellipsis off the arc.
                QVERIFY(!red || (qAbs(x - 30) <= 15 && qAbs(y - 30) <= 15)); // inside the centre disc
            }
        }
        QVERIFY(ink > 0);
        gauge.show();
        // Sent straight to the widget, so the test need not hover and wait for the tool tip delay.
        QHelpEvent help(QEvent::ToolTip, QPoint(30, 30), gauge.mapToGlobal(QPoint(30, 30)));
        QApplication::sendEvent(&gauge, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("50%"));
    }

    void imageFitsCentred()
    {
        ImageWidget widget;
        QImage red(20, 10, QImage::Format_ARGB32);
        red.fill(Qt::red);
        widget.setImage(red);
        // The 20 by 10 image is enlarged to 40 by 20 and takes rows 10 to 29, so rows 5 and 35
        // stay empty.
        widget.resize(40, 40);
        const QImage image = paint(widget);
        QCOMPARE(image.pixelColor(20, 5).alpha(), 0);
        QCOMPARE(image.pixelColor(20, 20), QColor(Qt::red));
        QCOMPARE(image.pixelColor(20, 35).alpha(), 0);
    }

    void timeEditFormatsAndSteps_data()
    {
        QTest::addColumn<int>("maxMs");
        QTest::addColumn<bool>("withMs");
        QTest::addColumn<QString>("format");
        // The format follows the largest part of the maximum: 90000 ms is a minute and a half and
        // needs minutes, while 3600001 ms passes the hour. Zero still shows seconds.
        QTest::newRow("minutes") << 90000 << false << "mm:ss";
        QTest::newRow("hours with ms") << 3600001 << true << "hh:mm:ss.zzz";
        QTest::newRow("zero") << 0 << false << "ss";
        QTest::newRow("zero with ms") << 0 << true << "ss.zzz";
    }
    void timeEditFormatsAndSteps()
    {
        QFETCH(int, maxMs);
        QFETCH(bool, withMs);
        QFETCH(QString, format);
        TimeEdit edit;
        QVERIFY(edit.wrapping());
        edit.setMaxMsAndAutoFormat(maxMs, withMs);
        QCOMPARE(edit.displayFormat(), format);
        // The maximum is kept to the millisecond, also where the format does not show
        // milliseconds.
        QCOMPARE(edit.maximumTime().msecsSinceStartOfDay(), maxMs);
    }

    void timeEditStopsAtTheEnds()
    {
        TimeEdit edit;
        edit.setMaxMsAndAutoFormat(90000, true);
        edit.setTime(QTime(0, 0, 0, 500));
        edit.setCurrentSection(QDateTimeEdit::SecondSection);
        // A whole second down from 0.5 s would go below zero. It stops at zero instead of going
        // round to the top, although wrapping is on.
        edit.stepBy(-1);
        QCOMPARE(edit.time(), QTime(0, 0, 0, 0));
        edit.setTime(QTime(0, 1, 29, 0));
        // 1:29 plus five seconds would be 1:34 and is held at the maximum of 1:30.
        edit.stepBy(5);
        QCOMPARE(edit.time(), QTime(0, 1, 30, 0));
        edit.setCurrentSection(QDateTimeEdit::MinuteSection);
        edit.setTime(QTime(0, 0, 10, 0));
        // Stepping the minutes leaves the seconds as they are.
        edit.stepBy(1);
        QCOMPARE(edit.time(), QTime(0, 1, 10, 0));
        edit.setCurrentSection(QDateTimeEdit::MSecSection);
        // A step in this section is 100 ms, so two give 200.
        edit.stepBy(2);
        QCOMPARE(edit.time(), QTime(0, 1, 10, 200));
    }

    void sliderJumpsToTheClick()
    {
        DirectJumpSlider slider;
        QCOMPARE(slider.orientation(), Qt::Horizontal);
        slider.setRange(0, 100);
        slider.resize(200, 20);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        QSignalSpy jump(&slider, &DirectJumpSlider::sliderJump);
        QSignalSpy released(&slider, &QSlider::sliderReleased);
        // Half of the 200 pixels is half of the range. The click presses and releases, so both the
        // jump and the release are reported.
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(100, 10));
        QCOMPARE(slider.value(), 50);
        QCOMPARE(jump.count(), 1);
        QCOMPARE(jump.at(0).at(0).toInt(), 50);
        QVERIFY(released.count() >= 1);

        slider.setInvertedAppearance(true);
        // Inverted, the left end is the maximum: 20 of 200 pixels is a tenth, and 100 - 10 = 90.
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(slider.value(), 90);

        // A right click on the handle does nothing; elsewhere it reports.
        QSignalSpy right(&slider, &DirectJumpSlider::rightButtonPressed);
        slider.setInvertedAppearance(false);
        // Puts the handle in the middle, under the first right click.
        slider.setValue(50);
        QTest::mouseClick(&slider, Qt::RightButton, {}, QPoint(100, 10));
        QCOMPARE(right.count(), 0);
        QTest::mouseClick(&slider, Qt::RightButton, {}, QPoint(5, 10));
        QCOMPARE(right.count(), 1);

        const int before = slider.value();
        QWheelEvent wheel(QPointF(50, 10), slider.mapToGlobal(QPointF(50, 10)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&slider, &wheel);
        QCOMPARE(slider.value(), before);
        // The wheel leaves the value alone, yet the event is accepted and so goes no further.
        QVERIFY(wheel.isAccepted());
        slider.ignoreWheel = true;
        QApplication::sendEvent(&slider, &wheel);
        // With ignoreWheel set the event is left unaccepted, which lets a parent such as a scroll
        // area have it.
        QVERIFY(!wheel.isAccepted());
    }

    void spanLabelTakesOnlyALineOfRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain"); // empty where the label lays the text out itself
        QTest::addColumn<QList<int>>("ranges"); // start, length of each coloured span
        QTest::addColumn<QStringList>("colors");
        // Positions count in the decoded text: "EEG & <ECG> " has 12 characters, so the span
        // starts at 12 and the time is 8 long.
        QTest::newRow("title") << "EEG &amp; &lt;ECG&gt; <span style=\"color: #777777\">01:00:00</span>"
                               << "EEG & <ECG> 01:00:00" << QList<int>{12, 8} << QStringList{"#777777"};
        // Counted in characters, not UTF-8 bytes: the first span covers 8 to 15, a space follows
        // at 16, and "x" is at 17. The short colour #F09 comes out as #ff0099.
        QTest::newRow("two spans, short colour") << "Δ=1.0uV <span style=\"color: #F09\">ΔΣ=2.0uV</span> <span "
                                                    "style=\"color:#00ff00;\">x</span>"
                                                 << "Δ=1.0uV ΔΣ=2.0uV x" << QList<int>{8, 8, 17, 1}
                                                 << QStringList{"#ff0099", "#00ff00"};
        const QList<int> none;
        // Each of these breaks the pattern in one way: another tag, a double space, a leading
        // space, an open span, a non-breaking space, a tab, an unknown colour and a nested span.
        for (const char* other : {"a <b>b</b>", "a  <span style=\"color: #777\">b</span>",
                                  "<span style=\"color: #777\"> b</span>", "a <span style=\"color: #777\">b",
                                  "a&nbsp;<span style=\"color: #777\">b</span>", "a\t<span style=\"color: #777\">b</span>",
                                  "a <span style=\"color: nothing\">b</span>",
                                  "<span style=\"color: #777\"><span style=\"color: #777\">b</span></span>"})
            QTest::newRow(other) << QString::fromUtf8(other) << QString() << none << QStringList();
    }

    // Laid out as runs only where rich text would show it as one line of them; what else it is given, it shows
    // as a label does.
    void spanLabelTakesOnlyALineOfRuns()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(QList<int>, ranges);
        QFETCH(QStringList, colors);
        QString parsed;
        QList<QTextLayout::FormatRange> formats;
        QCOMPARE(SpanLabel::parseRuns(text, &parsed, &formats), !plain.isEmpty());
        SpanLabel label;
        label.setRichText(text);
        // The label returns the markup it was given, whichever way it lays it out.
        QCOMPARE(label.text(), text);
        QCOMPARE(label.laysOutRuns(), !plain.isEmpty());
        // For a refused text the parsed output is not looked at.
        if (plain.isEmpty())
            return;
        QCOMPARE(parsed, plain);
        // Screen readers get the text without its markup.
        QCOMPARE(label.accessibleName(), plain);
        QCOMPARE(formats.size(), colors.size());
        for (int i = 0; i < formats.size(); ++i) {
            // The ranges are stored flat, two numbers for each span.
            QCOMPARE(formats.at(i).start, ranges.at(2 * i));
            QCOMPARE(formats.at(i).length, ranges.at(2 * i + 1));
            QCOMPARE(formats.at(i).format.foreground().color().name(), colors.at(i));
        }
    }

    // A line of runs is sized and painted as a label of rich text shows it, in any font and ground.
    void spanLabelLooksAsARichTextLabel()
    {
        const QString texts[] = {QStringLiteral("EEG-1 &amp; co <span style=\"color: #777777\">01:00:00</span>"),
                                 QStringLiteral("Δ=1.0uV <span style=\"color: #F09\">ΔΣ=2.0uV</span>"),
                                 QStringLiteral("a <b>b</b> <span style=\"color: #777777\">c</span>")};
        for (const QString& text : texts) {
            // the default font, and one with a leading, where one is installed
            for (const QString& family : {QString(), QStringLiteral("DejaVu Math TeX Gyre")}) {
                QFont font;
                if (!family.isEmpty())
                    font.setFamily(family);
                font.setPointSize(family.isEmpty() ? 9 : 14);
                QPalette palette;
                // A dark ground with light text shows whether text outside the spans takes its
                // colour from the palette.
                palette.setColor(QPalette::Window, QColor(0x222222));
                palette.setColor(QPalette::WindowText, QColor(0xEEEEEE));
                QLabel rich(text);
                SpanLabel runs;
                runs.setRichText(text);
                // The cast gives both pointers one type, which the list needs.
                for (QLabel* label : {&rich, static_cast<QLabel*>(&runs)}) {
                    label->setFont(font);
                    label->setPalette(palette);
                    label->setAutoFillBackground(true);
                    label->setMargin(1);
                    // Some room beyond the size hint makes a difference in alignment visible in
                    // the images.
                    label->resize(label->sizeHint() + QSize(10, 6));
                }
                QCOMPARE(runs.sizeHint(), rich.sizeHint());
                QCOMPARE(runs.minimumSizeHint(), rich.minimumSizeHint());
                QVERIFY2(paint(runs) == paint(rich), qPrintable(text));
            }
        }
    }

    void lineEditReportsFocus()
    {
        QWidget window;
        auto* edit = new LineEditAdapter(&window);
        auto* other = new QLineEdit(&window);
        other->move(0, 40);
        QSignalSpy gained(edit, &LineEditAdapter::focusGained);
        QSignalSpy lost(edit, &LineEditAdapter::focusLost);
        window.show();
        QApplication::setActiveWindow(&window);
        // Keyboard focus arrives only in an active window, so the test waits for that before
        // moving it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTRY_COMPARE(gained.count(), 1);
        // Focus goes to a second field in the same window, so the loss comes from that move and
        // not from the window.
        other->setFocus();
        QTRY_COMPARE(lost.count(), 1);
    }
};

QTEST_MAIN(TestSmallWidgets)
#include "tst_smallwidgets.moc"
