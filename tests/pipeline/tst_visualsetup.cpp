/*
 * Checks scene settings and their device items both by what the objects report and by what reaches
 * the disk. Saved files are read back through a chain of helpers built on Qt's XML parser, so the
 * class's own loader does not vouch for its own writer: bytes, then outer elements, then the item
 * list, which is a second XML document held as text in the fifth element. The tests share one
 * temporary folder but use different file names, so none sees another's scene. Where loading is
 * tested, a scene object is bound to the path and reload() is called before its items are looked
 * at.
 */
#include "pipeline/visualsetup.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// A file that cannot be opened gives the same empty result as an empty one; the parsing helpers
// then find no elements in it.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The outer elements of a scene file, in order, with their texts; read by Qt's XML parser.
QList<QPair<QString, QString>> outerElements(const QByteArray& bytes, QString* root = nullptr)
{
    QList<QPair<QString, QString>> out;
    QXmlStreamReader xml(bytes);
    // This step enters the root element, so the loop below sees its children. The root name is
    // left untouched if the bytes hold no element.
    if (xml.readNextStartElement() && root)
        *root = xml.name().toString();
    // readElementText() reads up to the closing tag, which puts the parser in place for the next
    // sibling. It does not accept child elements, so the item document counts as one text only
    // because its markup is escaped.
    while (xml.readNextStartElement())
        out.append({xml.name().toString(), xml.readElementText()});
    return out;
}

struct Item
{
    double x, y;
    QString title, desc;
};

// The item list inside DeviceItems, parsed as a document of its own.
QList<Item> items(const QString& document)
{
    QList<Item> out;
    QXmlStreamReader xml(document);
    // Any other root gives an empty list, just as a valid list without items does; a test that
    // must tell them apart looks at the text too.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Component"))
        return out;
    while (xml.readNextStartElement()) {
        Item it{0, 0, {}, {}};
        QStringList order;
        while (xml.readNextStartElement()) {
            const QString name = xml.name().toString();
            const QString text = xml.readElementText();
            order << name;
            if (name == "x")
                it.x = text.toDouble();
            else if (name == "y")
                it.y = text.toDouble();
            else if (name == "Title")
                it.title = text;
            else if (name == "Desc")
                it.desc = text;
        }
        // Each item must hold exactly these four elements in this order. One item that differs
        // empties the whole result instead of being dropped by itself.
        if (order != QStringList{"x", "y", "Title", "Desc"})
            return {};
        out << it;
    }
    return out;
}

// The text of the file's outer element at the index, or nothing where the file holds no such element (one never
// written, on a full disk say).
QString element(const QString& path, int index)
{
    return outerElements(readFile(path)).value(index).second;
}

// An item of the stored list, or one at no position where the list holds none at the index.
Item storedItem(const QString& path, int index)
{
    // Index 4 is DeviceItems, the last of the five outer elements. NaN equals no expected
    // coordinate, so a missing item fails the comparison, while a default of 0 could pass for a
    // stored position.
    return items(element(path, 4)).value(index, Item{qQNaN(), qQNaN(), {}, {}});
}

// The item comes back without an owner, and the tests hand it straight to a scene's list. The
// title is set before the position, and nothing is listening yet.
VisualDeviceItem* item(const QString& title, double x = 0, double y = 0)
{
    auto* i = new VisualDeviceItem();
    i->setTitle(title);
    i->setx(x);
    i->sety(y);
    return i;
}

} // namespace

class TestVisualSetup : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString())); }

    void itemClampsAndNotifies()
    {
        VisualDeviceItem i;
        QCOMPARE(i.minimum(), -100.0);
        QCOMPARE(i.maximum(), 100.0);
        QCOMPARE(i.step(), 0.01);
        QSignalSpy x(&i, &VisualDeviceItem::changedx);
        QSignalSpy any(&i, &AbstractSettings::propertyChanged);
        i.setx(250);
        QCOMPARE(i.getx(), 100.0);
        i.setx(-300);
        QCOMPARE(i.getx(), -100.0);
        i.setx(qQNaN());
        QCOMPARE(i.getx(), -100.0);
        // Four calls so far but two changes: 250 is held to 100, -300 to -100, and NaN leaves the
        // value alone.
        QCOMPARE(x.count(), 2);
        // Equal to the clamped value already held, so it must not notify.
        i.setx(-100);
        QCOMPARE(any.count(), 2);
        // Setting x alone has not placed the item; giving y a value does.
        QVERIFY(!i.isPlaced());
        i.sety(0.5);
        QVERIFY(i.isPlaced());
    }

    // One move, one notification; a move along x alone still notifies.
    void moveNotifiesOnce()
    {
        VisualDeviceItem i;
        QSignalSpy any(&i, &AbstractSettings::propertyChanged);
        i.setxy(0.25, 0.75);
        QCOMPARE(any.count(), 1);
        // When both coordinates change, the single notification names y, so a listener cannot take
        // the name to mean that only that coordinate moved.
        QCOMPARE(any.last().first().toString(), QString("y"));
        i.setxy(0.5, 0.75);
        QCOMPARE(any.count(), 2);
        QCOMPARE(any.last().first().toString(), QString("x"));
        QCOMPARE(i.getx(), 0.5);
        i.setxy(0.5, 0.75);
        QCOMPARE(any.count(), 2);
    }

    void fileLayout()
    {
        // The test does not create the layout folder; saving has to do so.
        const QString path = m_dir.filePath("layout/Scene.xml");
        VisualSetup scene(path);
        // The setter alone writes the file, with no explicit save. The title has markup
        // characters, to show that they are escaped and come back whole.
        scene.setTitle("Group <A & B>");
        const QByteArray bytes = readFile(path);
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\"?>"));
        QString root;
        const auto outer = outerElements(bytes, &root);
        QCOMPARE(root, QString("VisualSetup"));
        QStringList names;
        for (const auto& e : outer)
            names << e.first;
        // The order is part of the format checked here, and the helpers above find elements by
        // these positions.
        QCOMPARE(names, (QStringList{"Title", "BackgroundImage", "AspectRatio", "SubtitleColor", "DeviceItems"}));
        QCOMPARE(outer[0].second, QString("Group <A & B>"));
        QCOMPARE(outer[2].second, QString("auto"));
        QCOMPARE(outer[3].second, QString("#00aacc"));
        QVERIFY(outer[4].second.startsWith("<?xml version=\"1.0\"?>"));
        // Looks at the raw bytes, because the indentation is lost once the parser has read the
        // file.
        QVERIFY(bytes.contains("    <Title>"));
        QVERIFY(items(outer[4].second).isEmpty());
        // The empty list above would also result from text that cannot be parsed; this shows that
        // an empty list was really written.
        QVERIFY(outer[4].second.contains("<Component/>"));
    }

    void setterOfEqualValueWritesNothing()
    {
        const QString path = m_dir.filePath("equal.xml");
        VisualSetup scene(path);
        QSignalSpy saved(&scene, &OTSettings::saved);
        QSignalSpy changed(&scene, &VisualSetup::changedAspectRatio);
        // Both values are the defaults, so neither setter may signal, save or even create the
        // file.
        scene.setAspectRatio("auto");
        scene.setSubtitleColor(QColor(0x00, 0xAA, 0xCC));
        QCOMPARE(saved.count(), 0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!QFile::exists(path));
        scene.setAspectRatio("16:9");
        QCOMPARE(saved.count(), 1);
        QCOMPARE(changed.first().first().toString(), QString("16:9"));
    }

    // A new scene is bound: devices placed in it are saved without any load first.
    void newSceneKeepsPlacements()
    {
        const QString path = m_dir.filePath("new/Scene.xml");
        {
            VisualSetup scene(path);
            scene.deviceItems->addItem(item("EMG-KORA 1"));
            VisualDeviceItem* second = item("Ardena 2");
            scene.deviceItems->addItem(second);
            // item changes reach the file one turn of the event loop later
            second->setx(0.25);
            second->sety(-1);
            // Still the position from when the item was added: the two setters above have only
            // queued a save.
            QCOMPARE(storedItem(path, 1).x, 0.0);
            // Runs the queued save at once, without entering an event loop.
            QCoreApplication::sendPostedEvents();
            const QList<Item> stored = items(element(path, 4));
            QCOMPARE(stored.size(), 2);
            QCOMPARE(stored[1].title, QString("Ardena 2"));
            QCOMPARE(stored[1].x, 0.25);
            QCOMPARE(stored[1].y, -1.0);
            // a move along x alone is saved too
            second->setxy(0.75, -1);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(storedItem(path, 1).x, 0.75);
        }
        // The first scene is gone by now, so whatever this one holds comes from the file.
        VisualSetup again(path);
        QVERIFY(again.reload());
        QCOMPARE(again.deviceItems->items.size(), 2);
        QCOMPARE(again.deviceItems->items[1]->getx(), 0.75);
        QVERIFY(again.deviceItemByName("EMG-KORA 1"));
    }

    void lookupByName()
    {
        VisualSetup scene;
        scene.deviceItems->addItem(item("Belt"));
        scene.deviceItems->addItem(item("Belt", 0.5, 0.5));
        // Of two items with the same name the first one added is found. The match is on the whole
        // name and is case-sensitive, as the last two checks show.
        QCOMPARE(scene.deviceItemByName("Belt"), scene.deviceItems->items[0]);
        QCOMPARE(scene.deviceItemByTitle("Belt"), scene.deviceItems->items[0]);
        QVERIFY(!scene.deviceItemByName("belt"));
        QVERIFY(!scene.deviceItemByName("Bel"));
    }

    // Every item removed: an empty list is written, and loading it gives no items, still bound.
    void removedItems()
    {
        const QString path = m_dir.filePath("removed.xml");
        {
            VisualSetup scene(path);
            scene.deviceItems->addItem(item("One", 0.1, 0.1));
            // The pointer is fetched before the removal, as the list no longer leads to the item
            // afterwards. The test deletes the item itself, so removeAt() must not.
            VisualDeviceItem* gone = scene.deviceItems->items[0];
            QVERIFY(scene.deviceItems->removeAt(0));
            delete gone;
            QVERIFY(element(path, 4).contains("<Component/>"));
        }
        VisualSetup again(path);
        again.reload();
        QVERIFY(again.deviceItems->items.isEmpty());
        QSignalSpy saved(&again, &OTSettings::saved);
        again.deviceItems->addItem(item("Two"));
        // At least one save, as adding an item may save more than once; what counts is that the
        // reloaded list still reaches the file.
        QVERIFY(saved.count() >= 1);
        QCOMPARE(items(element(path, 4)).size(), 1);
    }

    void missingItemsElementKeepsItems()
    {
        const QString path = m_dir.filePath("partial.xml");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?>\n<Scene>\n    <AspectRatio>4:3</AspectRatio>\n"
                "    <SubtitleColor>#80ff0000</SubtitleColor>\n</Scene>\n");
        f.close();
        VisualSetup scene(path);
        // items already there, and not yet saved over the file
        scene.setAutoSave(false);
        scene.deviceItems->addItem(item("Kept"));
        scene.setAutoSave(true);
        QVERIFY(scene.reload());
        QCOMPARE(scene.getAspectRatio(), QString("4:3"));
        // The stored form is alpha, red, green, blue: 80 is the alpha and ff the red.
        QCOMPARE(scene.getSubtitleColor(), QColor(255, 0, 0, 0x80));
        QCOMPARE(scene.deviceItems->items.size(), 1);
        // saving writes the colour with its alpha first
        scene.setTitle("t");
        // Index 3 although the handwritten file had only two elements: a save writes all five in
        // their fixed order.
        QCOMPARE(element(path, 3), QString("#80ff0000"));
    }

    void storedPositionsAreClamped()
    {
        const QString path = m_dir.filePath("clamp.xml");
        VisualSetup source(path);
        source.setDeviceItemsXML("<?xml version=\"1.0\"?><Component><VisualDeviceItem><x>250</x><y>-0.5</y>"
                                 "<Title>Far</Title><Desc>left arm</Desc></VisualDeviceItem></Component>");
        VisualSetup scene(path);
        scene.reload();
        QCOMPARE(scene.deviceItems->items.size(), 1);
        // The 250 in the text comes back as 100, while y and the description pass through
        // unchanged.
        QCOMPARE(scene.deviceItems->items[0]->getx(), 100.0);
        QCOMPARE(scene.deviceItems->items[0]->gety(), -0.5);
        QCOMPARE(scene.deviceItems->items[0]->getDesc(), QString("left arm"));
    }

    void copyKeepsOwnPath()
    {
        const QString path = m_dir.filePath("page.xml");
        VisualSetup scene(path);
        scene.deviceItems->addItem(item("A", 0.3, 0.4));
        QVERIFY(QDir(m_dir.path()).mkpath("experiment"));
        QVERIFY(scene.saveAs(m_dir.filePath("experiment/Scene.xml")));
        // saveAs() writes a copy and leaves the scene bound to its first path, so later changes do
        // not go to the experiment's file.
        QCOMPARE(scene.getFilepath(), path);
        VisualSetup viewer(m_dir.filePath("experiment/Scene.xml"));
        viewer.reload();
        QCOMPARE(viewer.deviceItems->items.size(), 1);
        QCOMPARE(viewer.deviceItems->items[0]->gety(), 0.4);
    }
};

QTEST_GUILESS_MAIN(TestVisualSetup)
#include "tst_visualsetup.moc"
