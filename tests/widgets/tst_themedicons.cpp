/*
 * Exercises SVG recolouring, icon caching, icons that follow the theme, widget factories, layout
 * clearing and cursor registration through the static helper classes. StyleHelper::Instance() is
 * shared by the slots and its themes are loaded once, so the theme picked in one slot is still
 * selected in the next; a slot whose result depends on it selects one first. SVG input is written
 * to temporary directories by writeFile, and rendered icons are mostly judged through inkOf, which
 * boils an icon down to a single colour.
 */
#include "widgets/cursorhelper.h"
#include "widgets/mediahelper.h"
#include "widgets/npushbutton.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Writing under an existing name replaces the old content, which cacheKeysAndCachedResults relies
// on. The QFile closes when the function returns, so the bytes are on disk before the caller uses
// the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// The colour of the icon's opaque pixels, or invalid when it has none.
QColor inkOf(const QIcon& icon, QSize size = QSize(24, 24))
{
    // Edge pixels blended by antialiasing have an alpha below 255 and are skipped. The scan goes
    // row by row from the top left and the first hit wins, so the result only speaks for icons
    // drawn in one colour. A null icon gives an empty image, and neither loop runs.
    const QImage image = icon.pixmap(size).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 255)
                return image.pixelColor(x, y);
    return QColor();
}

// Neither element names a fill and the rectangle covers the whole canvas, so the colour inkOf
// finds comes from the recolouring alone; SVG would otherwise draw it black.
const QByteArray squareSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">"
                             "<rect x=\"0\" y=\"0\" width=\"24\" height=\"24\"/></svg>";
} // namespace

class TestThemedIcons : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        StyleHelper* s = StyleHelper::Instance();
        s->addThemeFile(":/themes/light.css", "light");
        s->addThemeFile(":/themes/dark.css", "dark");
        s->selectTheme("light");
    }

    void recolouringRules_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QString>("oldColor");
        QTest::addColumn<QString>("expected");
        // An empty old colour still turns the child's #303030 into the new one.
        QTest::newRow("root without fill gets one")
            << QByteArray("<svg width=\"2\"><path fill=\"#303030\"/></svg>") << ""
            << "<svg width=\"2\" fill=\"#FFF\"><path fill=\"#FFF\"/></svg>";
        // The root's fill changes whatever it was: red goes although the old colour is #303030.
        QTest::newRow("root fill replaced")
            << QByteArray("<svg fill=\"red\" width=\"2\"><path/></svg>") << "#303030"
            << "<svg fill=\"#FFF\" width=\"2\"><path/></svg>";
        // The group changes because its fill equals the old colour. The blanks before the root and
        // the line end after it are gone from the expected text.
        QTest::newRow("child fill left to replacement")
            << QByteArray("  <svg><g fill=\"#101010\"/></svg>\n") << "#101010"
            << "<svg fill=\"#FFF\"><g fill=\"#FFF\"/></svg>";
        // The attribute has to go in front of the slash, or the result would no longer be XML.
        QTest::newRow("self-closing root stays well formed")
            << QByteArray("<svg/>") << "" << "<svg fill=\"#FFF\"/>";
    }
    void recolouringRules()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QString, oldColor);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = writeFile(dir, "i.svg", svg);
        QCOMPARE(MediaHelper::recolorSVG(path, "#FFF", oldColor), expected);
        QCOMPARE(MediaHelper::recolorSVG(dir.filePath("none.svg"), "#FFF", oldColor), QString());
    }

    void cacheKeysAndCachedResults()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "sq.svg", squareSvg);
        const QIcon red = MediaHelper::iconColored(path, "#FF0000", "#303030");
        QCOMPARE(inkOf(red), QColor("#FF0000"));
        QCOMPARE(red.availableSizes().value(0), QSize(24, 24)); // a pixmap at the SVG's own size
        // The file now draws nothing, so a second red icon can only come from the cache, not from
        // disk.
        writeFile(dir, "sq.svg", "<svg/>");
        QCOMPARE(inkOf(MediaHelper::iconColored(path, "#FF0000", "#303030")), QColor("#FF0000"));

        // Equal cache keys mean that both calls return the same icon data: an empty colour map
        // amounts to no recolouring, and the qrc:/ and :/ spellings of a path share one entry.
        QCOMPARE(MediaHelper::iconColored(path, QMap<QString, QString>()).cacheKey(),
                 MediaHelper::icon(path).cacheKey());
        QCOMPARE(MediaHelper::icon("qrc:/icons/check.svg").cacheKey(), MediaHelper::icon(":/icons/check.svg").cacheKey());

        // A missing file is cached as a null icon.
        QVERIFY(MediaHelper::iconColored(dir.filePath("gone.svg"), "#FFF", "").isNull());

        QTemporaryDir dir2;
        const QString withText = writeFile(dir2, "m.svg", squareSvg);
        const QIcon first = MediaHelper::iconColoredWithText(withText, "#303030", "2", 60, true);
        // Only the last two arguments differ from the first call, yet the same icon comes back:
        // they take no part in the lookup, and the first call decides the picture.
        const QIcon second = MediaHelper::iconColoredWithText(withText, "#303030", "2", 20, false);
        QCOMPARE(first.cacheKey(), second.cacheKey());
    }

    void themedIconsFollowTheTheme()
    {
        StyleHelper* s = StyleHelper::Instance();
        s->selectTheme("light");
        QPushButton button;
        // The colour passed here is the one for the dark theme. Under the light theme the icon
        // shows #303030, and the switch below recolours it without another call.
        StyleHelper::SetButtonIcon(&button, "qrc:/icons/plus.svg", "#FFF");
        QCOMPARE(inkOf(button.icon()), QColor("#303030"));
        s->selectTheme("dark");
        QCOMPARE(inkOf(button.icon()), QColor("#FFFFFF"));

        // A theme variable as colour is resolved anew at each switch: white under dark, black
        // under light. A literal such as #C30, used further down, stays #CC3300.
        QScopedPointer<NPushButton> themed(UIHelper::btn(":/icons/plus.svg", "", "", QSize(24, 24), "", "", "--n-text"));
        QCOMPARE(inkOf(themed->icon()), QColor("#FFFFFF"));
        s->selectTheme("light");
        QCOMPARE(inkOf(themed->icon()), QColor("#000000"));
        QScopedPointer<NPushButton> fixed(UIHelper::btn(":/icons/plus.svg", "", "", QSize(24, 24), "", "", "#C30"));
        s->selectTheme("dark");
        QCOMPARE(inkOf(fixed->icon()), QColor("#CC3300"));
        QCOMPARE(inkOf(StyleHelper::ColoredIcon(":/icons/plus.svg", "#FFF", "#303030")), QColor("#FFFFFF"));

        // A null dark icon sets the icon once and links nothing.
        QPushButton once;
        const QIcon plain = MediaHelper::icon(":/icons/check.svg");
        StyleHelper::SetButtonIcon(&once, plain, QIcon());
        // Clearing the icon by hand exposes a leftover link, since the theme switch would then put
        // an icon back.
        once.setIcon(QIcon());
        s->selectTheme("light");
        QVERIFY(once.icon().isNull());

        QLabel label;
        label.resize(16, 16);
        StyleHelper::SetLabelIcon(&label, ":/icons/plus.svg", "#FFF");
        // The picture size is taken when the icon is set: after growing to 40 by 40 the label
        // still gets a 16 by 16 pixmap at the switch.
        label.resize(40, 40);
        s->selectTheme("dark");
        QCOMPARE(label.pixmap().size(), QSize(16, 16));
    }

    void buttonFactories()
    {
        QScopedPointer<NPushButton> image(UIHelper::imageButton(":/icons/plus.svg", "tip", QSize(16, 16), QSize(30, 28)));
        QVERIFY(image->text().isEmpty());
        QCOMPARE(image->size(), QSize(30, 28));
        QCOMPARE(image->minimumSize(), image->maximumSize());
        QCOMPARE(image->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(image->iconSize(), QSize(16, 16));

        QScopedPointer<QPushButton> link(UIHelper::GenerateLinkButton("https://example.org/x"));
        QCOMPARE(link->text(), QString("https://example.org/x"));
        QCOMPARE(link->toolTip(), QString("https://example.org/x"));

        // An empty size fixes nothing, so the minimum and maximum stay apart, unlike those of the
        // image button above.
        QScopedPointer<QPushButton> natural(UIHelper::FixedSizeSvg(":/icons/plus.svg", QSize(0, 0)));
        QVERIFY(natural->minimumSize() != natural->maximumSize());

        QCOMPARE(UIHelper::findValidResource({}), QString());
        QCOMPARE(UIHelper::findValidResource({"/no/such", ":/icons/none.svg"}), QString());
        QCOMPARE(UIHelper::findValidResource({"/no/such", ":/icons/check.svg"}), QString(":/icons/check.svg"));

        QScopedPointer<QLabel> label(UIHelper::GenerateLabel("x", 14, QColor("#C30"), true, "Serif"));
        QCOMPARE(label->styleSheet(),
                 QString("QLabel { font-size: 14px; color: #cc3300; font-weight: bold; font-family: Serif; }"));
        // A style sheet reaches the font only when the widget is polished, normally on first show.
        // This label is never shown, so polishing is forced.
        label->ensurePolished();
        QVERIFY(label->font().bold());
        QCOMPARE(label->font().family(), QString("Serif"));

        // Only a fill that is the root's first attribute is recoloured.
        QTemporaryDir dir;
        const QString rootFill = writeFile(dir, "f.svg", "<svg fill=\"#303030\" xmlns=\"http://www.w3.org/2000/svg\" "
                                           "width=\"12\" height=\"12\"><rect width=\"12\" height=\"12\"/></svg>");
        const QPixmap pix = UIHelper::PixmapFromSvg(rootFill, "#00FF00", QSize(48, 48));
        QCOMPARE(pix.size(), QSize(48, 48));
        QCOMPARE(pix.toImage().pixelColor(24, 24), QColor("#00FF00"));
        // Without a colour and a valid size, the picture keeps the SVG's own 12 by 12. A missing
        // file, below, still gives a pixmap of the requested size, fully transparent.
        QCOMPARE(UIHelper::PixmapFromSvg(rootFill, "", QSize()).size(), QSize(12, 12));
        const QPixmap none = UIHelper::PixmapFromSvg(dir.filePath("missing.svg"), "#00FF00", QSize(10, 10));
        QCOMPARE(none.size(), QSize(10, 10));
        QCOMPARE(none.toImage().pixelColor(5, 5).alpha(), 0);
    }

    void layoutsAndCursors()
    {
        QWidget container;
        auto* outer = new QGridLayout(&container);
        auto* nested = new QVBoxLayout();
        // A QPointer turns null when its widget dies. The check follows ClearLayout with no event
        // loop in between, so the widgets must be deleted at once, nested ones included.
        QPointer<QWidget> a = new QWidget, b = new QWidget, c = new QWidget;
        nested->addWidget(a);
        nested->addWidget(b);
        outer->addLayout(nested, 0, 0);
        outer->addWidget(c, 1, 0);
        UIHelper::ClearLayout(outer, false);
        QVERIFY(!a && !b && !c);
        QCOMPARE(outer->count(), 0);
        QCOMPARE(container.layout(), outer);

        auto* child = new QWidget;
        // QWidget refuses a second layout while it has one, so the old one must go before the new
        // grid can be installed.
        UIHelper::InsertToWidget(&container, child, 3, Qt::AlignLeft);
        auto* grid = qobject_cast<QGridLayout*>(container.layout());
        QVERIFY(grid && grid != outer);
        QCOMPARE(grid->contentsMargins(), QMargins(3, 3, 3, 3));
        QCOMPARE(grid->itemAtPosition(0, 0)->widget(), child);

        // The registry is shared by the whole process, so counts are compared with this starting
        // value.
        const int before = CursorHelper::registeredCount();
        auto* w = new QWidget;
        CursorHelper::setCursor(w, Qt::CrossCursor);
        // A second cursor for the same widget replaces its entry. The custom picture below is
        // installed for this later shape, and the widget showing it proves which shape was kept.
        CursorHelper::setCursor(w, Qt::IBeamCursor);
        QCOMPARE(CursorHelper::registeredCount(), before + 1);
        QPixmap custom(8, 8);
        custom.fill(Qt::red);
        CursorHelper::InstallCursor(Qt::IBeamCursor, custom, 1, 1);
        CursorHelper::setIsCustomCursorEnabled(true);
        QCOMPARE(w->cursor().shape(), Qt::BitmapCursor);
        delete w;
        QCOMPARE(CursorHelper::registeredCount(), before);
        CursorHelper::setIsCustomCursorEnabled(false);
    }
};

QTEST_MAIN(TestThemedIcons)
#include "tst_themedicons.moc"
