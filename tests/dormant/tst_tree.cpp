/*
 * Checks the item tree: search by id, parent lookup, listing of types, sorting, deletion, item
 * values and options, the two text dumps, and the model's columns, actions and icons. Most tests
 * build a small tree in a local model through make(), which adds an item to its collection and
 * also notes it in m_made. The tree does not own its items, so cleanup() deletes the noted ones
 * after the test function has returned and its model is gone. An item that a test lets the
 * collection delete must therefore come from item() instead.
 */
#include "dormant/ntreeitem.h"
#include "dormant/ntreemodel.h"

#include "dormanttestutil.h"

#include <QPointer>
#include <QTest>

namespace {

// The caller owns the result, even when it is put into a collection.
NTreeItem* item(const QString& id, const QString& type, NTreeCollection* into = nullptr)
{
    auto* made = new NTreeItem(id, type);
    if (into)
        into->addItem(made);
    return made;
}

// Keeps the order of the items, so comparing the result checks their order as well as their
// presence.
QStringList ids(const QList<NTreeItem*>& items)
{
    QStringList list;
    for (NTreeItem* i : items)
        list << i->id();
    return list;
}

} // namespace

class TestTree : public QObject
{
    Q_OBJECT

    // Every item a test made, deleted at its end: the tree itself deletes nothing.
    QList<NTreeItem*> m_made;

    NTreeItem* make(const QString& id, const QString& type, NTreeCollection* into = nullptr)
    {
        NTreeItem* made = item(id, type, into);
        m_made.append(made);
        return made;
    }

private slots:
    void cleanup()
    {
        // Parents were made before their children and are deleted first, which works only because
        // an item leaves its children alone. The list is then emptied, as the same test object
        // runs the next test.
        qDeleteAll(m_made);
        m_made.clear();
    }

    void emptyCollection()
    {
        NTreeCollection collection;
        QVERIFY(collection.toJSON().isEmpty());
        QCOMPARE(collection.toTreeString(0), QStringLiteral("Collection"));
        // A null item is ignored, and so is the removal below of an item that was never added.
        collection.addItem(nullptr);
        QCOMPARE(collection.count(), 0);
        NTreeItem* lone = make("x", "t");
        collection.remove(lone);
        QCOMPARE(collection.count(), 0);
    }

    // At each level the direct children win; below that, each child's subtree in turn.
    void searchById()
    {
        NTreeModel model;
        NTreeItem* a = make("a", "folder", &model);
        NTreeItem* c = make("c", "folder", &model);
        NTreeItem* a1 = make("a1", "folder", a);
        NTreeItem* deep = make("dup", "deep", a1);
        NTreeItem* shallow = make("dup", "shallow", c);
        make("same", "second", c);
        NTreeItem* top = make("same", "top", &model);
        // No direct child of the model is called "dup", so the subtree of "a" is searched to its
        // bottom before "c" is tried. The match three levels down wins over the one two levels
        // down.
        QCOMPARE(model.getItemById("dup"), deep);
        QCOMPARE(c->getItemById("dup"), shallow);
        // Here a direct child matches, so it wins although "c" comes earlier and holds a "same" of
        // its own.
        QCOMPARE(model.getItemById("same"), top);
        QCOMPARE(model.getItemById("DUP"), nullptr);

        QCOMPARE(model.itemParent(deep), a1);
        QCOMPARE(model.itemParent(shallow), c);
        // A top-level item sits in the model itself, which is not an item, so its parent is null.
        QCOMPARE(model.itemParent(a), nullptr);
        QCOMPARE(model.itemParent(nullptr), nullptr);
        // The second argument limits the lookup to the subtree of that item: "deep" is not below
        // "c", but it is below "a".
        QCOMPARE(model.itemParent(deep, c), nullptr);
        QCOMPARE(model.itemParent(deep, a), a1);
    }

    void typesInFirstSeenOrder()
    {
        NTreeModel model;
        NTreeItem* root = make("r", "root", &model);
        NTreeItem* f = make("f", "folder", root);
        make("x", "file", f);
        make("g", "folder", root);
        make("y", "other", &model);
        // Types are appended to what the list already holds, each one once. The walk goes down
        // before it goes on, so "file", inside the first folder, comes before the top-level
        // "other".
        QList<QString> types{"given"};
        model.getItemTypes(types);
        QCOMPARE(types, (QList<QString>{"given", "root", "folder", "file", "other"}));
        QList<QString> below;
        // Starting from an item counts its own type first and leaves out its siblings.
        model.getItemTypes(below, f);
        QCOMPARE(below, (QList<QString>{"folder", "file"}));
    }

    void reorderGroupsAndSorts()
    {
        NTreeModel model;
        NTreeItem* second = make("second", "root", &model);
        NTreeItem* first = make("first", "root", &model);
        NTreeItem* fileB = make("/b", "file", second);
        fileB->setValue("title", "b");
        NTreeItem* folderZ = make("/z", "folder", second);
        folderZ->setValue("title", "z");
        make("/none", "file", second);
        NTreeItem* fileA = make("/a", "file", second);
        fileA->setValue("title", "a");
        NTreeItem* folderInvalid = make("/by-id", "folder", second);
        folderInvalid->setValue("title", QVariant());
        NTreeItem* inner2 = make("/z/2", "file", folderZ);
        inner2->setValue("title", "2");
        NTreeItem* inner1 = make("/z/1", "file", folderZ);
        inner1->setValue("title", "1");
        make("/q", "file", first);

        // Types in first-seen order (file before folder); no key sorts first; an invalid value sorts by id.
        model.reorder(nullptr, "title", {});
        // Neither root has a title, so they compare equal and keep the order they were added in.
        QCOMPARE(ids(model.items()), (QStringList{"second", "first"}));
        // The files have the titles none, "a" and "b". Among the folders, the one with the invalid
        // title is compared by its id "/by-id", which sorts before "z" because a slash comes
        // before letters.
        QCOMPARE(ids(second->items()), (QStringList{"/none", "/a", "/b", "/by-id", "/z"}));
        QCOMPARE(ids(folderZ->items()), (QStringList{"/z/1", "/z/2"}));

        // The given types come first, and types not named follow them, so the folders now precede
        // the files.
        model.reorder(second, "title", {"folder"});
        QCOMPARE(ids(second->items()), (QStringList{"/by-id", "/z", "/none", "/a", "/b"}));
    }

    void deletionIsShallow()
    {
        NTreeCollection collection;
        // The child comes from item() because clear(true) deletes it, and cleanup() would delete
        // it a second time. The grandchild survives, so it comes from make().
        QPointer<NTreeItem> child = item("child", "t", &collection);
        NTreeItem* grandchild = make("grandchild", "t", child);
        collection.clear(true);
        QCOMPARE(collection.count(), 0);
        QVERIFY(child.isNull());
        QCOMPARE(grandchild->id(), QStringLiteral("grandchild"));
    }

    void valuesAndOptions()
    {
        NTreeItem* i = make("id1", "type1");
        // An unknown key gives a valid value that reads as empty text, so the ordered lists below
        // keep one entry for each key asked for.
        QVERIFY(i->value("missing").isValid());
        QCOMPARE(i->value("missing").toString(), QString());
        i->setValue("n", 3);
        QCOMPARE(i->valuesOrderedStr({"n", "missing"}), (QList<QString>{"3", ""}));
        QCOMPARE(i->valuesOrdered({"n"}), QList<QVariant>{3});

        const auto dragAndDrop = NTreeItem::ItemDraggable | NTreeItem::ItemAcceptsDrops;
        QVERIFY(!i->optionEnabled(dragAndDrop));
        // One bit of a combined mask is enough for optionEnabled(): dragging is still off here.
        i->setOption(NTreeItem::ItemAcceptsDrops, true);
        QVERIFY(i->optionEnabled(dragAndDrop));
        i->setOption(NTreeItem::ItemExpandedByDefault, true);
        QCOMPARE(i->options().toInt(), 8 | 256);
        // Clearing the mask removes both of its bits, set or not, and leaves the others: 8 | 256
        // becomes 256.
        i->setOption(dragAndDrop, false);
        QCOMPARE(i->options().toInt(), 256);

        i->addCustomAction("open", "Open", ":/icons/folder.svg", 7);
        QCOMPARE(i->customActions().size(), 1);
        QCOMPARE(i->customActions().first()->value, 7);
        QCOMPARE(NTreeItemAction().value, -1);
    }

    // The JSON text as Python's json module reads it; the outline as text.
    void dumps()
    {
        NTreeModel model;
        NTreeItem* root = make("r", "root", &model);
        root->setValue("title", "Root");
        // A value stored under "id" replaces the id in the JSON, while the outline still prints
        // the item's own id, "r".
        root->setValue("id", "replaced");
        NTreeItem* leaf = make("l", "leaf", root);
        leaf->setValue("size", 12.5);
        const QByteArray printed = dormanttest::run(
            SIGMORA_PYTHON,
            {"-c", "import json,sys; d=json.load(sys.stdin); r=d['items'][0]; "
                   "print(r['id'], r['type'], r['title'], r['items'][0]['size'], 'items' in r['items'][0])"},
            model.toString().toUtf8());
        // The last word is False because an item without children gets no "items" key at all.
        QCOMPARE(printed, QByteArray("replaced root Root 12.5 False\n"));
        QCOMPARE(model.toTreeString(0), QStringLiteral("Collection\r\n  - [root] r\r\n    - [leaf] l"));
        QCOMPARE(leaf->toTreeString(0), QStringLiteral("[leaf] l"));
    }

    void modelDescription()
    {
        NTreeModel model;
        QVERIFY(model.headerLabels().isEmpty());
        model.enableSelectionColumn(true);
        QCOMPARE(model.headerLabels(), QList<QString>{QString()});
        QCOMPARE(model.headerKeys(), QList<QString>{QString()});
        QCOMPARE(model.headerOptions(), QList<int>{0});
        model.addColumn("title", "Title", 2);
        model.addColumn("size", "Size", 0);
        // The selection column stays last, with an empty key and option 0, although it was enabled
        // before the other two were added.
        QCOMPARE(model.headerKeys(), (QList<QString>{"title", "size", ""}));
        QCOMPARE(model.headerOptions(), (QList<int>{2, 0, 0}));

        QVERIFY(model.actionsForType("file").isEmpty());
        QCOMPARE(model.iconPathForType("file"), QString());
        // The model keeps this pointer as given and lists it once for each time it is added. The
        // action is a local that is destroyed before the model, so the model must not delete it.
        NTreeItemAction shared("share", "Share");
        model.addItemTypeAction("file", "open", "Open", QString(), -1);
        model.addItemTypeAction("file", &shared);
        model.addItemTypeAction("file", &shared);
        const QList<NTreeItemAction*> actions = model.actionsForType("file");
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions.at(0)->id, QStringLiteral("open"));
        QCOMPARE(actions.at(2), &shared);
        model.setItemTypeIcon("file", ":/a.svg");
        model.setItemTypeIcon("file", ":/b.svg");
        QCOMPARE(model.iconPathForType("file"), QStringLiteral(":/b.svg"));
    }
};

QTEST_GUILESS_MAIN(TestTree)
#include "tst_tree.moc"
