/*
 * Checks the device tiles and the scene widget that places them, mostly by exact positions and
 * pixel colours. Fake devices wrapped in processors feed the tiles: a test emits a processor's
 * signals and reads the tile's level, head map or rendered image. The scene tests fill a
 * VisualSetup with items, hand it to the view, give the view a size and then compare tile
 * positions or trigger menu actions. The expected coordinates follow from a tile of 65 x 65 pixels
 * and a square background picture. The model and the temporary directory with that picture are
 * made once, before the first test, and serve them all.
 */
#include "devicefakes.h"
#include "pipeline/deviceprocessor.h"
#include "pipeline/ui/minideviceview.h"
#include "pipeline/ui/visualsetupwidget.h"
#include "pipeline/visualdeviceitem.h"
#include "pipeline/visualsetup.h"
#include "plots/headeegwidget.h"
#include "studio/sigmoramodel.h"
#include "viewtestmain.h"

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

// The device scene on screen: tiles placed over the picture, and the tiles themselves.
class TestScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The model lives from here to cleanupTestCase, around all the tests, and is finished
        // there before it is deleted.
        m_model = new SigmoraModel();
        m_model->load(false);
        QVERIFY(m_dir.isValid());
        // The picture is square, so with its own proportions it fills the largest centred square
        // of the view; its single colour makes it easy to recognise in rendered images.
        QImage square(40, 40, QImage::Format_RGB32);
        square.fill(QColor(0x336699));
        QVERIFY(square.save(m_dir.filePath("square.png")));
    }

    void cleanupTestCase()
    {
        m_model->finish();
        delete m_model;
    }

    // Tiles.

    void shortNames_data()
    {
        // A serial in parentheses wins over everything before it, otherwise the part after the
        // dash counts, and a name without either is kept whole. A trailing dash leaves an empty
        // short name, which tilesWithoutProcessor makes use of.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("model, dash, word, serial") << "EMG-KORA Left (0042)" << "0042";
        QTest::newRow("one word") << "Headset" << "Headset";
        QTest::newRow("dash only") << "ECG-KORA" << "KORA";
        QTest::newRow("trailing dash") << "Belt-" << "";
    }

    void shortNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        MiniDeviceView tile;
        tile.setDeviceName(name);
        QCOMPARE(tile.deviceName(), name);
        QCOMPARE(tile.shortName(), shortName);
    }

    void levelIsTheMeanOfTheLastFivePeaks()
    {
        FakeDevice device("EMG-KORA 1", {"EMG"});
        device.setState(AbstractDevice::CONNECTED);
        DeviceProcessor processor(&device, m_dir.path());
        MiniDeviceView tile;
        tile.setMinMaxValue(3, 20);
        tile.setProcessor(&processor);
        QVERIFY(tile.valid());
        // The highest sample of a packet is its peak. 25 lies above the range of 3 to 20 and is
        // clamped to 1. The mean is taken over the peaks received so far, so one peak gives 1 and
        // not 0.2.
        emit processor.dataReady({{0, 25}});
        QCOMPARE(tile.level(), 1.0f);
        // A peak at the minimum counts as 0, and five of them push the 25 out of the window.
        for (int i = 0; i < 5; ++i)
            emit processor.dataReady({{0, 3}});
        QCOMPARE(tile.level(), 0.0f);
        // 20 is the full range, so the window holds four zeros and a one: 1 / 5 = 0.2.
        emit processor.dataReady({{20}});
        QCOMPARE(tile.level(), 0.2f);
        // below the minimum counts by its distance
        MiniDeviceView other;
        // A new tile starts with an empty window, so this single peak is its whole level: |1.3 -
        // 3| / (20 - 3) = 1.7 / 17 = 0.1. The comparison allows for float rounding.
        other.setMinMaxValue(3, 20);
        other.setProcessor(&processor);
        emit processor.dataReady({{0.0f, 1.3f}});
        QVERIFY(std::abs(other.level() - 0.1f) < 1e-6);
    }

    void levelSurvivesAnEmptyRange()
    {
        FakeDevice device("EMG-KORA 1", {"EMG"});
        DeviceProcessor processor(&device, m_dir.path());
        MiniDeviceView tile;
        // Minimum and maximum are equal, so dividing by the range would be a division by zero. The
        // peak 12 gives 1 and the later 8 gives 0, hence a mean of 0.5.
        tile.setMinMaxValue(10, 10);
        tile.setProcessor(&processor);
        // with no range a peak above the bound is full, one below it empty
        emit processor.dataReady({{5.0f, 12.0f}});
        QCOMPARE(tile.level(), 1.0f);
        emit processor.dataReady({{5.0f, 8.0f}});
        QCOMPARE(tile.level(), 0.5f);
        QVERIFY(std::isfinite(tile.level()));
    }

    void rangeIsClampedAtZero()
    {
        MiniDeviceView tile;
        // Only the negative minimum is raised to 0; the maximum stays. The tile's fixed size is
        // checked here too, because the positions expected in the scene tests depend on it.
        tile.setMinMaxValue(-5, 10);
        QCOMPARE(tile.minimumValue(), 0.0f);
        QCOMPARE(tile.maximumValue(), 10.0f);
        QCOMPARE(tile.size(), QSize(65, 65));
    }

    void tilesWithoutProcessor()
    {
        MiniDeviceView family;
        family.setDeviceName("Ardena 0077");
        const QImage band = grab(family);
        // the black band across the middle third
        QCOMPARE(band.pixelColor(5, 32), QColor(Qt::black));
        QCOMPARE(band.pixelColor(5, 10).alpha(), 0);

        MiniDeviceView other;
        other.setDeviceName("Sensor 9");
        QVERIFY(!other.valid());
        const QImage disc = grab(other);
        QCOMPARE(disc.pixelColor(33, 22), QColor(0x996666));
        QCOMPARE(disc.pixelColor(5, 32).alpha(), 0);

        // The trailing dash makes the short name empty, so no letters can fall on the pixels
        // sampled below.
        other.setDeviceName("Sensor-");
        // An offline value makes the tile valid although it has no processor.
        other.setOfflineValue(0.5);
        QVERIFY(other.valid());
        const QImage gauge = grab(other);
        // half level: the outer disc reaches 18 + 14 = 32 pixels out... and the cover leaves a ring
        QCOMPARE(gauge.pixelColor(33, 33 - 12), QColor(0x5599DD));
        QCOMPARE(gauge.pixelColor(33, 33), QColor(0xCCCCCC));
        QCOMPARE(gauge.pixelColor(33, 33 - 18), QColor(0x115599));
    }

    void ecgTileShowsTheHeartRate()
    {
        FakeDevice device("ECG-KORA 5", {"ECG"});
        device.setState(AbstractDevice::CONNECTED);
        DeviceProcessor processor(&device, m_dir.path());
        MiniDeviceView tile;
        tile.setDeviceName(device.name());
        tile.setProcessor(&processor);
        // No data was sent, so the processor still reports -1 beats per minute. It is compared as
        // text without decimals.
        const QImage image = grab(tile);
        QCOMPARE(image.pixelColor(16, 14), QColor(0xCC3300));
        QCOMPARE(QString::number(processor.lastBPM(), 'f', 0), QStringLiteral("-1"));
    }

    void eegTileCarriesAHeadMap()
    {
        FakeDevice device("Headset 3", {"Fp1", "Fp2", "O1", "O2"});
        device.setState(AbstractDevice::CONNECTED);
        DeviceProcessor processor(&device, m_dir.path());
        MiniDeviceView tile;
        tile.setDeviceName(device.name());
        tile.setProcessor(&processor);
        // The four channels carry electrode names, and this is what gives the tile a head map as a
        // child widget; its own text stays empty because the tile writes the name.
        auto* head = qobject_cast<HeadEEGWidget*>(tile.headWidget());
        QVERIFY(head);
        // the head keeps the square above the name's line: nothing is written across it
        const QRect name = tile.nameBox();
        QVERIFY2(head->geometry().bottom() < name.top() && name.bottom() < tile.height(),
                 qPrintable(QString("head to %1, name from %2 to %3").arg(head->geometry().bottom()).arg(name.top())
                                .arg(name.bottom())));
        QCOMPARE(head->width(), head->height());
        QVERIFY(head->width() >= 40);
        QVERIFY(head->text().isEmpty());
        const QImage image = grab(tile);
        // Counts dark, mostly opaque pixels in the rows of the name box. A handful is enough to
        // prove that text was drawn, without depending on the font.
        int ink = 0;
        for (int y = name.top(); y <= name.bottom(); ++y)
            for (int x = 0; x < tile.width(); ++x)
                ink += image.pixelColor(x, y).alpha() > 128 && image.pixelColor(x, y).lightness() < 100;
        QVERIFY2(ink > 5, qPrintable(QString("%1 pixels of the name under the head").arg(ink)));
        // a description takes a line of its own below the name
        tile.setDeviceDesc("L-biceps");
        // The name moves up by exactly one line to make room: shifted down by its own height, the
        // new box must match the old one. The head has to shrink or move with it.
        QCOMPARE(tile.nameBox().translated(0, name.height()), name);
        QVERIFY(head->geometry().bottom() < tile.nameBox().top());
        tile.setDeviceDesc(QString());
        emit processor.newSignalQuality({90, 90, 90, 90});
        // Lets queued updates run before the values are read. After the processor is taken away
        // the same wait matters more: without it, a late update could be missed and the check
        // would pass for the wrong reason.
        QCoreApplication::processEvents();
        QCOMPARE(head->values(), (QList<double>{90, 90, 90, 90}));
        // Without a processor the head keeps its last values, and the former processor's signals
        // no longer reach it.
        tile.setProcessor(nullptr);
        emit processor.newSignalQuality({10, 10, 10, 10});
        QCoreApplication::processEvents();
        QCOMPARE(head->values(), (QList<double>{90, 90, 90, 90}));
    }

    void longNamesAreCutToTheTile()
    {
        FakeDevice device("GeneratorDevice", {"Fp1", "Fp2", "O1", "O2"});
        device.setState(AbstractDevice::CONNECTED);
        DeviceProcessor processor(&device, m_dir.path());
        MiniDeviceView tile;
        tile.setDeviceName(device.name());
        tile.setProcessor(&processor);
        QVERIFY(tile.headWidget());
        // The name is a single word with no dash or serial, so it cannot be shortened by its parts
        // and must end in an ellipsis. Its width is measured below with a 12 pixel font.
        QVERIFY(tile.shownName().endsWith(QChar(0x2026)));
        QFont font = tile.font();
        font.setPixelSize(12);
        QVERIFY(QFontMetrics(font).horizontalAdvance(tile.shownName()) <= tile.nameBox().width());

        FakeDevice serial("Headset (42)", {"Fp1", "Fp2"});
        DeviceProcessor second(&serial, m_dir.path());
        // The same tile takes over another name and processor. The serial is short enough to be
        // shown whole.
        tile.setDeviceName(serial.name());
        tile.setProcessor(&second);
        QCOMPARE(tile.shownName(), QStringLiteral("42"));
    }

    void tilesLetTheirParentShowThrough()
    {
        // on a real window a tile's empty corners and the scene around its picture show what lies beneath
        QWidget parent;
        parent.resize(200, 100);
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, Qt::red);
        parent.setPalette(palette);
        VisualSetup scene(m_dir.filePath("beneath.xml"));
        scene.setBackgroundImage(m_dir.filePath("square.png"));
        addItem(scene, "Sensor 1", 0.5, 0.5);
        auto* view = new VisualSetupWidget(&parent);
        view->setGeometry(0, 0, 200, 100);
        view->setVisualSetup(&scene);
        // The view is never shown, and Qt holds back resize events of hidden widgets, so the
        // placement is requested directly. The other scene tests do the same after resizing.
        view->repositionElements();
        QImage image(parent.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        parent.render(&image);
        // The picture covers 100 x 100 pixels from x = 50, so x = 10 lies beside it and shows the
        // red parent, while x = 55 lies on it. The last check looks at the tile's empty corner,
        // where the picture must shine through.
        QCOMPARE(image.pixelColor(10, 50), QColor(Qt::red));
        QCOMPARE(image.pixelColor(55, 50), QColor(0x336699));
        const QPoint tile = view->tiles().first()->pos();
        QCOMPARE(image.pixelColor(tile + QPoint(2, 2)), QColor(0x336699));
    }

    // Scene widget.

    void backgroundRectangles_data()
    {
        // The background is the largest centred rectangle of the wanted ratio. For 16:9 in 1000 x
        // 600 the width limits it: 1000 * 9 / 16 = 562.5, cut to 562, with (600 - 562) / 2 = 19
        // above. A zero, a third part, letters or a missing colon make the ratio invalid, and the
        // picture's own proportions are used as with "auto".
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QRect>("background");
        QTest::newRow("auto, wide") << "auto" << QSize(800, 600) << QRect(100, 0, 600, 600);
        QTest::newRow("auto, tall") << "auto" << QSize(600, 800) << QRect(0, 100, 600, 600);
        QTest::newRow("4:3") << "4:3" << QSize(1000, 600) << QRect(100, 0, 800, 600);
        QTest::newRow("16:9") << "16:9" << QSize(1000, 600) << QRect(0, 19, 1000, 562);
        QTest::newRow("0:5") << "0:5" << QSize(800, 600) << QRect(100, 0, 600, 600);
        QTest::newRow("4:3:2") << "4:3:2" << QSize(800, 600) << QRect(100, 0, 600, 600);
        QTest::newRow("a:b") << "a:b" << QSize(800, 600) << QRect(100, 0, 600, 600);
        QTest::newRow("no colon") << "wide" << QSize(800, 600) << QRect(100, 0, 600, 600);
    }

    void backgroundRectangles()
    {
        QFETCH(QString, ratio);
        QFETCH(QSize, widget);
        QFETCH(QRect, background);
        VisualSetup scene(m_dir.filePath("ratio.xml"));
        scene.setBackgroundImage(m_dir.filePath("square.png"));
        scene.setAspectRatio(ratio);
        VisualSetupWidget view;
        view.setVisualSetup(&scene);
        view.resize(widget);
        view.repositionElements();
        QCOMPARE(view.backgroundRect(), background);
    }

    void tilesStandWhereTheirItemsSay()
    {
        VisualSetup scene(m_dir.filePath("place.xml"));
        scene.setBackgroundImage(m_dir.filePath("square.png"));
        addItem(scene, "Placed", 0.5, 0.25);
        addItem(scene, "U1", 0, 0);
        // An item counts as unplaced when neither coordinate is above zero, so these negative
        // values are treated like 0, 0.
        addItem(scene, "U2", -1, -1);
        addItem(scene, "U3", 0, -2);
        // One coordinate above zero is enough to be placed, even at the very top edge.
        addItem(scene, "Edge", 0.5, 0);
        VisualSetupWidget view;
        view.setVisualSetup(&scene);
        view.resize(800, 600);
        view.repositionElements();
        QCOMPARE(view.tiles().size(), 5);
        // The picture starts at x = 100 and is 600 wide, so the centre lies at 100 + 0.5 * 600 =
        // 400 and 0.25 * 600 = 150. Half a tile, 32 in whole pixels, is taken off each. The
        // absolute position below is the centre measured from the picture's corner, without the
        // offset of 100.
        QCOMPARE(view.tiles().at(0)->pos(), QPoint(368, 118));
        QCOMPARE(view.getAbsolutePositions().value("Placed"), QPointF(300, 150));
        // unplaced tiles a whole tile apart, so that none covers another's name
        QCOMPARE(view.tiles().at(1)->pos(), QPoint(100, 535));
        QCOMPARE(view.tiles().at(2)->pos(), QPoint(165, 535));
        QCOMPARE(view.tiles().at(3)->pos(), QPoint(230, 535));
        QCOMPARE(view.tiles().at(4)->pos(), QPoint(368, -32));
    }

    void aFullBottomRowGoesOnAbove()
    {
        VisualSetup scene(m_dir.filePath("rows.xml"));
        scene.setBackgroundImage(m_dir.filePath("square.png"));
        for (const char* name : {"A", "B", "C"})
            addItem(scene, name, 0, 0);
        VisualSetupWidget view;
        view.setVisualSetup(&scene);
        view.resize(200, 140);
        view.repositionElements();
        // a picture of 140 x 140 at (30, 0) holds two tiles side by side
        QCOMPARE(view.tiles().at(0)->pos(), QPoint(30, 75));
        QCOMPARE(view.tiles().at(1)->pos(), QPoint(95, 75));
        QCOMPARE(view.tiles().at(2)->pos(), QPoint(30, 10));
    }

    void newDevicesGetItemsInTheBottomRow()
    {
        VisualSetup scene(m_dir.filePath("new.xml"));
        addItem(scene, "Known", 0.5, 0.5);
        VisualSetupWidget view;
        view.resize(600, 600);
        view.setVisualSetup(&scene);
        FakeDevice known("Known", {"EMG"});
        FakeDevice fresh("Fresh", {"EMG"});
        DeviceProcessor a(&known, m_dir.path());
        DeviceProcessor b(&fresh, m_dir.path());
        // Processors are matched to items by device name. The one without an item gets a new one
        // at -1, -1, which counts as unplaced; since the known device has a position, the new tile
        // takes the first place in the bottom row, at 600 - 65 = 535.
        view.setDeviceProcessors({&a, &b});
        QCOMPARE(scene.deviceItems->items.size(), 2);
        VisualDeviceItem* item = scene.deviceItemByName("Fresh");
        QVERIFY(item);
        QCOMPARE(item->getx(), -1.0);
        QCOMPARE(item->gety(), -1.0);
        QCOMPARE(view.tiles().size(), 2);
        QCOMPARE(view.tiles().at(1)->processor(), &b);
        QCOMPARE(view.tiles().at(0)->processor(), &a);
        QCOMPARE(view.tiles().at(1)->pos(), QPoint(0, 535));
    }

    void pictureMenuPlacesAndResets()
    {
        VisualSetup scene(m_dir.filePath("menu.xml"));
        scene.setBackgroundImage(m_dir.filePath("square.png"));
        // Added in reverse order on purpose: the menu lists the names sorted, while the tiles keep
        // the order of the items, so A is first in the menu but second among the tiles.
        addItem(scene, "B", 0, 0);
        addItem(scene, "A", 0, 0);
        VisualSetupWidget view;
        view.setVisualSetup(&scene);
        view.resize(800, 600);
        view.repositionElements();
        // The caller owns the menu. The point is in view coordinates: 400 is 300 pixels into a
        // picture 600 wide, which gives 0.5, and 150 / 600 gives 0.25.
        std::unique_ptr<QMenu> menu(view.createPictureMenu(QPoint(400, 150)));
        QVERIFY(menu);
        QMenu* place = menu->actions().first()->menu();
        QCOMPARE(place->actions().size(), 2);
        QCOMPARE(place->actions().at(0)->text(), QStringLiteral("A"));
        QSignalSpy moved(&view, &VisualSetupWidget::deviceRepositioned);
        place->actions().at(0)->trigger();
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first().at(1).toPointF(), QPointF(0.5, 0.25));
        QCOMPARE(scene.deviceItemByName("A")->getx(), double(0.5f));
        QCOMPARE(view.tiles().at(1)->pos(), QPoint(368, 118));
        QCOMPARE(menu->actions().last()->text(), QStringLiteral("Reset positions of all devices"));
        // Given a description first, to show that the reset clears it along with the position.
        scene.deviceItemByName("A")->setDesc("Biceps");
        menu->actions().last()->trigger();
        QCOMPARE(scene.deviceItemByName("A")->getx(), 0.0);
        QCOMPARE(scene.deviceItemByName("A")->getDesc(), QString());

        VisualSetup empty(m_dir.filePath("empty.xml"));
        VisualSetupWidget nothing;
        // There is no menu without a setup, nor with one that has no picture and no items.
        QVERIFY(!nothing.createPictureMenu(QPoint()));
        nothing.setVisualSetup(&empty);
        QVERIFY(!nothing.createPictureMenu(QPoint()));
    }

    void tileMenuFollowsTheDevice()
    {
        VisualSetup scene(m_dir.filePath("tiles.xml"));
        addItem(scene, "EMG-KORA 7", 0.5, 0.5);
        addItem(scene, "Gone", 0, 0);
        addItem(scene, "Gone too", 0, 0);
        VisualSetupWidget view;
        view.setVisualSetup(&scene);
        view.resize(600, 600);
        FakeDevice device("EMG-KORA 7", {"EMG"});
        device.setState(AbstractDevice::CONNECTED);
        DeviceProcessor processor(&device, m_dir.path());
        // Only the first item gets a processor; the two others stand for devices that are not
        // present.
        view.setDeviceProcessors({&processor});

        std::unique_ptr<QMenu> present(view.createTileMenu(view.tiles().at(0)));
        QStringList texts = actionTexts(present.get());
        // The empty strings are separators. They take up an index too, which matters for the at()
        // calls below.
        QCOMPARE(texts, (QStringList{"EMG-KORA 7", "", "Reset device position", "", "Device flash"}));
        QVERIFY(!present->actions().first()->isEnabled());
        present->actions().last()->trigger();
        QCOMPARE(device.commands, QStringList{"blink"});

        view.setCanAssignUser(true);
        std::unique_ptr<QMenu> absent(view.createTileMenu(view.tiles().at(1)));
        texts = actionTexts(absent.get());
        QCOMPARE(texts, (QStringList{"Gone", "", "Assign user", "", "Remove this device from view",
                                     "Remove all not present devices from view"}));
        // The submenu is there because assigning was allowed above, but it has no entries.
        QVERIFY(absent->actions().at(2)->menu()->actions().isEmpty());
        absent->actions().at(4)->trigger();
        QCOMPARE(scene.deviceItems->items.size(), 2);
        // Lets work that was put off during the removal finish before the next menu is built. The
        // tile at index 1 is then the second absent device.
        QCoreApplication::processEvents();
        std::unique_ptr<QMenu> again(view.createTileMenu(view.tiles().at(1)));
        again->actions().last()->trigger();
        QCOMPARE(scene.deviceItems->items.size(), 1);
        QCOMPARE(view.tiles().size(), 1);
        QCOMPARE(view.tiles().first()->deviceName(), QStringLiteral("EMG-KORA 7"));
    }

    void prepaintDrawsOverThePicture()
    {
        VisualSetup scene(m_dir.filePath("paint.xml"));
        scene.setBackgroundImage(m_dir.filePath("square.png"));
        VisualSetupWidget view;
        view.setVisualSetup(&scene);
        view.resize(300, 200);
        view.repositionElements();
        QSize seen;
        view.setPrepainter(this, [&seen](QPainter& painter, int w, int h) {
            seen = QSize(w, h);
            painter.fillRect(0, 0, 10, 10, Qt::red);
        });
        const QImage image = grab(view);
        // The callback gets the size of the picture, 200 x 200, not that of the view. Its origin
        // is the picture's corner at x = 50, so the red square covers x from 50 to 59, and 55 is
        // red.
        QCOMPARE(seen, QSize(200, 200));
        QCOMPARE(image.pixelColor(55, 5), QColor(Qt::red));
        QCOMPARE(image.pixelColor(150, 100), QColor(0x336699));
        QCOMPARE(image.pixelColor(20, 100).alpha(), 0);
    }

    void offlineValuesReachTheirTile()
    {
        VisualSetup scene(m_dir.filePath("offline.xml"));
        addItem(scene, "A", 0.2, 0.2);
        addItem(scene, "B", 0.6, 0.6);
        VisualSetupWidget view;
        view.setVisualSetup(&scene);
        view.setDataOffline("B", 0.75, true);
        // A name without a tile is ignored and leaves the others as they were.
        view.setDataOffline("Nobody", 1, false);
        QVERIFY(!view.tiles().at(0)->isOffline());
        QCOMPARE(view.tiles().at(1)->level(), 0.75f);
        view.setEMGminMax(1, 9);
        QCOMPARE(view.tiles().at(0)->maximumValue(), 9.0f);
    }

private:
    static QImage grab(QWidget& widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared first. Rendering without the
        // window background then leaves everything the widget does not paint transparent, and the
        // alpha checks rely on that.
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // The order of the calls decides the index of each tile in the view. The new item is handed
    // over to the setup's list and not deleted here.
    static void addItem(VisualSetup& scene, const QString& title, double x, double y)
    {
        auto* item = new VisualDeviceItem();
        item->setTitle(title);
        item->setx(x);
        item->sety(y);
        scene.deviceItems->addItem(item);
    }

    static QStringList actionTexts(QMenu* menu)
    {
        QStringList result;
        for (QAction* action : menu->actions())
            result << action->text();
        return result;
    }

    SigmoraModel* m_model = nullptr;
    // Holds the picture and serves as the directory for setups and processors; Qt removes it with
    // its contents when the test object is destroyed.
    QTemporaryDir m_dir;
};

SIGMORA_VIEW_TEST_MAIN(TestScene)
#include "tst_scene.moc"
#include "moc_devicefakes.cpp"
