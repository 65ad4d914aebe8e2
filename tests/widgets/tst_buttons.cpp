/*
 * Exercises the studio's button widgets and MenuButton through simulated input, signals and the
 * widgets they build. Theme colours come from the StyleHelper singleton, which the tests share, so
 * the light theme set in initTestCase() has to be in force again when a test ends. Where a call
 * blocks until a menu closes, the test first queues a zero timer: it fires inside the nested event
 * loop, looks at or clicks the open menu and closes it, and the results are compared after the
 * call returns.
 */
#include "widgets/doubleclickbutton.h"
#include "widgets/elidedpathbutton.h"
#include "widgets/menubutton.h"
#include "widgets/nrectangle.h"
#include "widgets/npushbutton.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QtTest>

namespace {
// Gives the colour of the first fully opaque pixel, row by row. Blended edge pixels are skipped,
// as their stored colour can be off by rounding; an icon without an opaque pixel gives an invalid
// colour, which equals no expected one.
QColor inkOf(const QIcon& icon)
{
    const QImage image = icon.pixmap(24, 24).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() == 255)
                return image.pixelColor(x, y);
    return QColor();
}
} // namespace

class TestButtons : public QObject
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

    // A path too long for its button loses the middle of its folder, never the file name, and takes the
    // width the layout gives it.
    void elidedPathKeepsTheFileName_data()
    {
        QTest::addColumn<QString>("path");
        // Giving the width as a text instead of pixels lets the rows hold whatever font the test
        // machine has.
        QTest::addColumn<QString>("room"); // the text whose width the button has
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        const QString path = "/home/lab/Documents/Records/Ivanova Anna/2024.05.01-10.00.00 Rest/Rest eyes closed.csv";
        QTest::newRow("fits") << path << path << path << path;
        // As the room shrinks, the folder's middle goes first, then the whole folder, and only
        // then does the file name lose its own middle.
        QTest::newRow("folder elided") << path << "/home/lab/Docu/Rest eyes closed.csv" << "/home" << "/Rest eyes closed.csv";
        QTest::newRow("name alone") << path << "…/Rest eyes closed.csv" << "…" << "…/Rest eyes closed.csv";
        QTest::newRow("name elided") << path << "Rest eyes.csv" << "Res" << "csv";
        QTest::newRow("no folder") << "Choose export path" << "Choose ex" << "Ch" << "th";
    }
    void elidedPathKeepsTheFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, room);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const QFontMetrics metrics(QApplication::font());
        const int width = metrics.horizontalAdvance(room);
        const QString shown = ElidedPathButton::elidedPath(metrics, path, width);
        QVERIFY2(shown.startsWith(start) && shown.endsWith(end), qPrintable(shown));
        QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
        // An ellipsis must appear exactly when something was cut; only the first row has room for
        // the whole path.
        QCOMPARE(shown.contains(QChar(0x2026)), room != path);

        ElidedPathButton button;
        button.setPath(path);
        // the button asks for the whole path and gives way down to an ellipsis
        QVERIFY(button.sizeHint().width() >= metrics.horizontalAdvance(path));
        // The minimum must lie below the cut widths, or a layout could not shrink the button that
        // far; the row with the whole path is let through by the second condition.
        QVERIFY(button.minimumSizeHint().width() < metrics.horizontalAdvance(room) || room == path);
        button.setPath("/R&D/x.csv");
        // A single & in a button's text marks a shortcut key and is not drawn, so setPath() has to
        // double it.
        QCOMPARE(button.text(), QString("/R&&D/x.csv"));
    }

    void enabledStateSignalsOnlyOnChange()
    {
        NPushButton button("b");
        QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
        QSignalSpy changed(&button, &NPushButton::enabledStateChanged);
        QSignalSpy off(&button, &NPushButton::disabled);
        button.setEnabledState(true);
        // A new button is already enabled, so setting the same state is no change.
        QCOMPARE(changed.count(), 0);
        button.disable();
        button.disable();
        QCOMPARE(off.count(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), false);
        button.enable();
        QCOMPARE(changed.count(), 2);
        QVERIFY(button.isEnabled());
    }

    void hoverVisibilityAndDoubleClicks()
    {
        QWidget window;
        auto* button = new NPushButton("hover", &window);
        auto* plain = new DoubleClickButton("dc", &window);
        button->setGeometry(10, 10, 80, 30);
        plain->setGeometry(10, 50, 80, 30);
        window.resize(120, 100);
        QStringList order;
        connect(button, &NPushButton::mouseHover, [&] { order << "hover"; });
        connect(button, &NPushButton::mouseHoverChanged, [&](bool h) { order << (h ? "changed:1" : "changed:0"); });
        connect(button, &NPushButton::mouseLeft, [&] { order << "left"; });
        QSignalSpy visible(button, &NPushButton::onVisibleChanged);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Counted after the window is exposed: the first show gives one signal, so hide() below
        // brings the second.
        QCOMPARE(visible.count(), 1);
        // The hover button covers x 10 to 89 and y 10 to 39, so (50, 25) lies on it and (110, 95)
        // lies off both buttons. QTRY_VERIFY waits because the enter and leave events come through
        // the event loop.
        QTest::mouseMove(&window, QPoint(50, 25));
        QTRY_VERIFY(button->hovered);
        QTest::mouseMove(&window, QPoint(110, 95));
        QTRY_VERIFY(!button->hovered);
        QCOMPARE(order, (QStringList{"hover", "changed:1", "left", "changed:0"}));
        button->hide();
        QCOMPARE(visible.count(), 2);
        QCOMPARE(visible.at(1).at(0).toBool(), false);
        button->show();

        QSignalSpy nDouble(button, &NPushButton::doubleClicked);
        QSignalSpy nClicked(button, &QPushButton::clicked);
        QTest::mouseDClick(button, Qt::RightButton);
        // NPushButton reports double clicks of the right button as well, unlike DoubleClickButton,
        // whose count stays 0 further down.
        QCOMPARE(nDouble.count(), 1);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseDClick(button, Qt::LeftButton);
        QCOMPARE(nDouble.count(), 2);
        // The single left click accounts for this one; the double clicks add none.
        QCOMPARE(nClicked.count(), 1);

        QSignalSpy pDouble(plain, &DoubleClickButton::doubleClicked);
        QTest::mouseDClick(plain, Qt::RightButton);
        QCOMPARE(pDouble.count(), 0);
        QTest::mouseDClick(plain, Qt::LeftButton);
        QCOMPARE(pDouble.count(), 1);
    }

    void toggleButtonShowsIconOfItsState()
    {
        QScopedPointer<QPushButton> toggle(NPushButton::ToggleButton(":/icons/play.svg", ":/icons/pause.svg", true));
        QVERIFY(toggle->isCheckable() && toggle->isFlat() && !toggle->parent());
        const qint64 unchecked = toggle->icon().cacheKey();
        // Equal cache keys mean that ColoredIcon() handed out the same icon for the same
        // arguments, which is stricter than comparing pictures.
        QCOMPARE(unchecked, StyleHelper::ColoredIcon(":/icons/play.svg", "#FFF", "#303030").cacheKey());
        toggle->setChecked(true);
        QCOMPARE(toggle->icon().cacheKey(), StyleHelper::ColoredIcon(":/icons/pause.svg", "#FFF", "#303030").cacheKey());
        StyleHelper::Instance()->selectTheme("dark");
        toggle->setChecked(false);
        // Under the dark theme the #FFF of the two colours is used. The theme is switched before
        // setChecked(), whose change of state picks the icon anew.
        QCOMPARE(inkOf(toggle->icon()), QColor(Qt::white));
        StyleHelper::Instance()->selectTheme("light");

        QScopedPointer<QPushButton> twice(NPushButton::DoubleIconButton(":/icons/monitor.svg", ":/icons/plus.svg", QSize(20, 20)));
        auto* overlay = twice->findChild<QLabel*>();
        QVERIFY(overlay);
        QCOMPARE(overlay->size(), QSize(20, 20));
        QCOMPARE(twice->iconSize(), QSize(20, 20));
    }

    void menuButtonItems()
    {
        MenuButton button(QIcon(), "Options");
        QCOMPARE(button.contentPanel()->objectName(), QString("menulike"));
        QCOMPARE(button.menu(), button.dropDownMenu());
        auto* a = new QLabel("a");
        auto* b = new QLabel("b");
        button.addWidgetToMenu(a, 5, Qt::AlignRight);
        button.addSeparator();
        button.addWidgetToMenu(b);
        const auto actions = button.menu()->actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(qobject_cast<QWidgetAction*>(actions.at(0))->defaultWidget(), a);
        // A separator here is a widget action holding a thin rectangle, not a plain QAction
        // separator.
        auto* line = qobject_cast<NRectangle*>(qobject_cast<QWidgetAction*>(actions.at(1))->defaultWidget());
        QVERIFY(line);
        QCOMPARE(line->maximumHeight(), 2);
        QCOMPARE(line->background(), QColor(0x777777));

        // A registered widget outlives clear(), which only takes it out of the panel. QPointer
        // would turn null if it were deleted; having no parent afterwards, it has to be deleted by
        // the test.
        QPointer<QPushButton> item = new QPushButton("registered", button.contentPanel());
        button.registerItemWidget(item);
        button.clear();
        QVERIFY(item);
        QVERIFY(!item->parent());
        QVERIFY(button.menu()->actions().isEmpty());
        delete item;

        button.hideMenuIndicator();
        QCOMPARE(button.styleSheet(), QString("QPushButton::menu-indicator { width: 0; image: none}"));
        button.setMenuContentsMargins(1, 2, 3, 4);
        QCOMPARE(button.menuLayout()->contentsMargins(), QMargins(1, 2, 3, 4));
        QVERIFY(!MenuButton::CloseIcon().isNull());
    }

    void availableSizeIsBoundByTheScreen()
    {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QCOMPARE(MenuButton::availableSize(), screen);
        QWidget big;
        // The window is 100 pixels wider than the screen, so its width is cut to the screen's
        // while its height of 300 stands, unless the screen is lower.
        big.resize(screen.width() + 100, 300);
        big.show();
        QApplication::setActiveWindow(&big);
        QTRY_COMPARE(QApplication::activeWindow(), &big);
        QCOMPARE(MenuButton::availableSize(), QSize(screen.width(), qMin(300, screen.height())));
    }

    void persistentMenuFitsOrScrolls_data()
    {
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<bool>("scrolled");
        // The window is 300 high: content of 100 fits, content of 2000 needs the scroll area.
        QTest::newRow("fits") << 100 << false;
        QTest::newRow("too tall") << 2000 << true;
    }
    void persistentMenuFitsOrScrolls()
    {
        QFETCH(int, contentHeight);
        QFETCH(bool, scrolled);
        QWidget window;
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QTRY_COMPARE(QApplication::activeWindow(), &window);

        MenuButton button(QIcon(), "menu", &window);
        auto* content = new QWidget;
        content->setMinimumSize(100, contentHeight);
        button.menuLayout()->addWidget(content);
        QSignalSpy shown(&button, &MenuButton::menuShown);
        QSignalSpy hidden(&button, &MenuButton::menuHidden);
        // Starts as the opposite of the expected value, so the comparison fails if the timer's
        // code never ran.
        bool scrollVisible = !scrolled;
        QTimer::singleShot(0, &button, [&] {
            scrollVisible = button.popupScrollArea()->isVisible();
            QVERIFY(button.fitTimer()->isActive());
            button.closeMenu();
        });
        button.showPersistentMenu(); // modal until the menu is closed
        QCOMPARE(scrollVisible, scrolled);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(hidden.count(), 1);
        QVERIFY(!button.popup()->isVisible());
        // Closing also stops the fit timer, which was running while the menu was open.
        QVERIFY(!button.fitTimer()->isActive());
    }

    // A widget entry of the drop-down that closes the menu closes it: the choice is made.
    void aChoiceInTheDropDownClosesIt()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        MenuButton button(QIcon(), "add", &window);
        auto* entry = new QPushButton("Text or image");
        QObject::connect(entry, &QPushButton::clicked, &button, [&button] { button.closeMenu(); });
        button.addWidgetToMenu(entry);
        bool openBefore = false;
        bool openAfter = true;
        QTimer::singleShot(0, &button, [&] {
            openBefore = button.dropDownMenu()->isVisible();
            entry->click();
            openAfter = button.dropDownMenu()->isVisible();
            // Ends exec() even if closeMenu() did not, so a menu left open shows as a failed check
            // and not as a hanging test.
            button.dropDownMenu()->hide();
        });
        button.dropDownMenu()->exec(window.mapToGlobal(QPoint(10, 10)));
        QVERIFY(openBefore);
        QVERIFY(!openAfter);
    }

    void fromMenuShowsAndTriggersItems()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QMenu menu;
        QAction* open = menu.addAction("Open");
        menu.addSeparator();
        QMenu* sub = menu.addMenu("More");
        QAction* deep = sub->addAction("Deep");
        QSignalSpy triggered(deep, &QAction::triggered);
        QSignalSpy openTriggered(open, &QAction::triggered);
        // fromMenu() blocks and gives its button back only afterwards, so the open popup has to be
        // found among the top-level dialogs and the item by its caption.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                    for (QPushButton* b : d->findChildren<QPushButton*>())
                        if (b->text() == "Deep") {
                            // Submenu items are indented by 24 pixels.
                            QCOMPARE(b->parentWidget()->layout()->contentsMargins(), QMargins(24, 0, 0, 0));
                            QCOMPARE(b->styleSheet(), QString("text-align: left"));
                            b->click();
                            // The click closes the popup, so the loops must not go on over its
                            // widgets.
                            return;
                        }
        });
        QPointer<MenuButton> button = MenuButton::fromMenu(&menu, "text-align: left");
        // The popup's buttons stand for the actions of the given QMenu: the click on Deep triggers
        // that action and leaves Open alone.
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(openTriggered.count(), 0);
        // Drop-down items: Open, separator, More, Deep.
        if (button) {
            QCOMPARE(button->menu()->actions().size(), 4);
            QVERIFY(!button->popup()->isVisible());
        }
        // Deletion queued with deleteLater() waits for an event loop, so it is sent by hand here;
        // afterwards the tracking pointer must be null, as nothing in this test deletes the
        // button.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!button);
    }
};

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
