/*
 * Checks the rectangle, stack panel and scroll viewer by painted pixels, geometry, style sheets
 * and the fate of their children. paint() draws on a transparent image, so alpha 0 means that the
 * widget left a pixel alone, and QPointers tell whether a child was deleted at once, later or not
 * at all. Each test makes its own widgets, but the theme test also changes the StyleHelper
 * singleton.
 */
#include "widgets/nrectangle.h"
#include "widgets/nscrollviewer.h"
#include "widgets/nstackpanel.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QtTest>

namespace {
QImage paint(QWidget* w)
{
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Leaving out DrawWindowBackground keeps the palette's window colour from filling pixels the
    // widget does not paint itself.
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void flushDeletes()
{
    // Deferred deletes wait for an event loop to carry them out, so they are sent here by type;
    // the null receiver means for any object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TestPanels : public QObject
{
    Q_OBJECT
private slots:
    void rectanglePaintsFillAndBorder()
    {
        NRectangle plain(Qt::red);
        plain.resize(20, 10);
        QImage image = paint(&plain);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(image.pixelColor(18, 8), QColor(Qt::red));
        // Without a pen the last column and row stay unpainted.
        QCOMPARE(image.pixelColor(19, 5).alpha(), 0);
        QCOMPARE(image.pixelColor(5, 9).alpha(), 0);

        // With a one pixel border the outline reaches the last column and row, so (19, 9) is blue
        // and the fill lies inside.
        plain.setBorder(Qt::blue, 1);
        image = paint(&plain);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(19, 9), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::red));

        // By the same rule a 1 by 1 rectangle without a border paints nothing, as its single pixel
        // is both last column and last row.
        NRectangle tiny(Qt::red);
        tiny.resize(1, 1);
        QCOMPARE(paint(&tiny).pixelColor(0, 0).alpha(), 0);
    }

    void rectangleCorners()
    {
        NRectangle r(Qt::red, 40, 40);
        QCOMPARE(r.size(), QSize(40, 40));
        // A negative radius counts as none.
        r.setBorderRadius(-5);
        QVERIFY(!r.isRounded());
        QVERIFY(r.allRadiiEqual());

        // The four radii run clockwise from the top left; the later call with 8 in third place
        // rounds the bottom right.
        r.setBorderRadius(8, 8, 0, 0);
        QImage image = paint(&r);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(39, 0).alpha(), 0);
        // The square corners are read one pixel inside the edge, since the last row and column are
        // not filled.
        QCOMPARE(image.pixelColor(1, 38), QColor(Qt::red));
        QCOMPARE(image.pixelColor(38, 38), QColor(Qt::red));

        // Same size, new corners: the cached outline is rebuilt.
        r.setBorderRadius(0, 0, 8, 0);
        image = paint(&r);
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::red));
        QCOMPARE(image.pixelColor(38, 1), QColor(Qt::red));
        QCOMPARE(image.pixelColor(39, 39).alpha(), 0);
        QCOMPARE(image.pixelColor(1, 38), QColor(Qt::red));

        r.setBorderRadius(10);
        QVERIFY(r.isRounded() && r.allRadiiEqual());
        QCOMPARE(paint(&r).pixelColor(0, 0).alpha(), 0);
    }

    void rectangleInnerWidget()
    {
        NRectangle r;
        // The layout comes into being with the first inner widget.
        QVERIFY(!r.innerLayout());
        QPointer<QLabel> first = new QLabel("a");
        r.addWidget(first);
        QCOMPARE(r.innerLayout()->contentsMargins(), QMargins());
        QPointer<QLabel> second = new QLabel("b");
        r.addWidget(second);
        // The rectangle holds one widget: a new one deletes the old at once, without waiting for
        // the event loop.
        QVERIFY(!first);
        QCOMPARE(r.innerWidget(), second.data());
        // Null empties the rectangle but leaves its layout in place.
        r.addWidget(nullptr);
        QVERIFY(!second);
        QCOMPARE(r.innerLayout()->count(), 0);
    }

    void themedRectangleFollowsVariables()
    {
        StyleHelper* s = StyleHelper::Instance();
        s->addThemeFile(":/themes/light.css", "light");
        s->addThemeFile(":/themes/dark.css", "dark");
        s->selectTheme("light");
        // The caller owns the wrapper, hence the scoped pointer. The colours are given as names of
        // theme variables, not as values.
        QScopedPointer<NRectangle> wrapped(StyleHelper::Wrap(new QLabel("x"), "--n-panel-bg", "--n-accent"));
        QCOMPARE(wrapped->background(), QColor("#CCC"));
        QCOMPARE(wrapped->borderColor(), QColor("#7AC"));
        // Choosing another theme recolours the existing rectangle without a further call on it.
        s->selectTheme("dark");
        QCOMPARE(wrapped->background(), QColor("#292929"));
        QCOMPARE(wrapped->borderColor(), QColor("#159"));
        NRectangle none;
        StyleHelper::setNRectColor(&none, "", "", Qt::green);
        QCOMPARE(none.background(), QColor(Qt::transparent));
    }

    void stackPanelPacksAtStart()
    {
        NStackPanel panel(Qt::Vertical);
        panel.setPadding(3, 3, 3, 3);
        panel.setSpacing(5);
        auto* a = new QWidget;
        auto* b = new QWidget;
        a->setFixedHeight(20);
        b->setFixedHeight(20);
        panel << a << b;
        // Null is ignored, so the count stays at two.
        panel.add(nullptr);
        QCOMPARE(panel.count(), 2);
        panel.resize(100, 200);
        panel.show();
        // The geometry is read after the window is exposed, when the layout has been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The width is 100 less 3 on either side, so 94. The second item starts at 3 + 20 + 5 =
        // 28, and the spare height stays below it.
        QCOMPARE(a->geometry(), QRect(3, 3, 94, 20));
        QCOMPARE(b->geometry(), QRect(3, 28, 94, 20));

        QCOMPARE(panel.at(-1), nullptr);
        QCOMPARE(panel.at(2), nullptr);
        QCOMPARE(panel.at(1), b);

        panel.setOrientation(Qt::Horizontal);
        QCOMPARE(panel.boxOrientation(), QBoxLayout::LeftToRight);

        // Removing hands the widget back without a parent, so the caller has to delete it.
        panel.remove(a);
        QCOMPARE(panel.count(), 1);
        QVERIFY(!a->parent());
        delete a;

        QPointer<QWidget> pb = b;
        // Unlike remove(), clear() disposes of the items, but through deferred deletion: the
        // widget is still there until flushDeletes().
        panel.clear();
        QCOMPARE(panel.count(), 0);
        QVERIFY(pb);
        flushDeletes();
        QVERIFY(!pb);
    }

    void itemPaddingAppliesToPresentItems()
    {
        NStackPanel panel;
        // Padding reaches the items present at the time of the call, so one added afterwards keeps
        // its zero margins.
        panel.setItemPadding(7);
        auto* a = new QWidget;
        panel.add(a);
        QCOMPARE(a->contentsMargins(), QMargins());
        panel.setItemPadding(1, 2, 3, 4);
        QCOMPARE(a->contentsMargins(), QMargins(1, 2, 3, 4));
    }

    void scrollViewerPlaceholder()
    {
        NScrollViewer viewer(Qt::Vertical);
        QLabel* label = viewer.setPlaceholderText("Nothing here", Qt::AlignCenter, Qt::AlignLeft, "NScrollViewerPlaceholder", 6);
        QCOMPARE(label->objectName(), QString("NScrollViewerPlaceholder"));
        QVERIFY(label->wordWrap());
        QCOMPARE(label->contentsMargins(), QMargins(6, 6, 6, 6));
        // The viewer is not shown in this test, so isVisible() would be false either way;
        // isHidden() tells whether the label itself was hidden.
        QVERIFY(!label->isHidden());

        auto* item = new QLabel("item");
        viewer.addWidget(item);
        QVERIFY(label->isHidden());
        // The item survives its removal and is added again below; the placeholder follows the
        // number of items.
        viewer.remove(item);
        QVERIFY(!label->isHidden());
        viewer.add(item);
        viewer.setItemVisible(0, false);
        // An index past the end is ignored.
        viewer.setItemVisible(5, false);
        QVERIFY(item->isHidden());
        viewer.clear();
        QVERIFY(!label->isHidden());
        QCOMPARE(viewer.count(), 0);

        QPointer<QLabel> old = label;
        // A replaced placeholder is deleted at once, and null leaves the viewer without one.
        viewer.setPlaceholderWidget(new QLabel("second"));
        QVERIFY(!old);
        viewer.setPlaceholderWidget(nullptr);
        QVERIFY(!viewer.placeholder());
        QVERIFY(viewer.getScrollArea()->widgetResizable());
    }

    void scrollViewerBackgroundSheets()
    {
        NScrollViewer viewer;
        viewer.setTransparentBackground(false);
        QCOMPARE(viewer.getScrollArea()->styleSheet(),
                 QString("QScrollArea { background: transparent; border: 0; } "
                         "QScrollArea > QWidget > QWidget { background: transparent; } "));
        viewer.setTransparentBackground(true);
        QVERIFY(viewer.getScrollArea()->styleSheet().endsWith("QScrollArea > QWidget > QWidget { background: #000}"));
        // Colours are written into the sheet in lower case, so #ABCDEF is expected as #abcdef.
        viewer.setBackgroundAndBorder(QColor("#123456"), 2, QColor("#ABCDEF"), false);
        QCOMPARE(viewer.getScrollArea()->styleSheet(),
                 QString("QScrollArea { background: #123456; border: 2px solid #abcdef; } "
                         "QScrollArea > QWidget > QWidget { background: #123456; } "));
    }
};

QTEST_MAIN(TestPanels)
#include "tst_panels.moc"
