/*
 * Exercises item collections and their XML form, from the signals of a plain list up to a list
 * stored inside its owner's settings file. Items come from a small helper, go into a collection or
 * a plain list, and the outcome is read back through signal records, the bytes on disk and a
 * separate Python process that parses the same file. Adding and removing items reports at once, so
 * those checks compare directly. Changes to an item's own properties reach the collection through
 * the event loop, so those checks have to wait. The tests share one temporary directory and keep
 * apart by using different file names.
 */
#include "testsettings.h"
#include "testfolders.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An unreadable file and an empty file both give an empty array, so a caller comparing against
// reference data must first check that the data is not empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The item is made without a parent. The caller owns it until it is handed to a collection, which
// deletes the items it still holds when it is destroyed.
VisualDeviceItem* device(double x, double y, const QString& title)
{
    auto* item = new VisualDeviceItem();
    item->setx(x);
    item->sety(y);
    item->setTitle(title);
    return item;
}

// Python parses the file; with inner set, the text of the root's element of that name is parsed again.
QStringList pythonComponents(const QString& path, const QString& inner = QString())
{
    // With -c, Python puts "-c" in sys.argv[0], so the path is argv[1] and the optional inner name
    // argv[2]. The script prints the root tag, then one line per child in document order, such as
    // "VisualDeviceItem:x=1,y=2". An element without text has None as its text, which is printed
    // as nothing after the equals sign.
    QStringList arguments{QStringLiteral("-c"),
                  QStringLiteral("import sys, xml.etree.ElementTree as ET\n"
                                 "root = ET.parse(sys.argv[1]).getroot()\n"
                                 "if len(sys.argv) > 2:\n"
                                 "    text = root.find(sys.argv[2]).text\n"
                                 "    assert text.startswith('<?xml version=\"1.0\"?>')\n"
                                 "    root = ET.fromstring(text)\n"
                                 "out = [root.tag]\n"
                                 "for item in root:\n"
                                 "    out.append(item.tag + ':' + ','.join(c.tag + '=' + (c.text or '') for c in item))\n"
                                 "sys.stdout.buffer.write('\\n'.join(out).encode('utf-8'))\n"),
                          path};
    if (!inner.isEmpty())
        arguments << inner;
    QProcess python;
    python.start(QStringLiteral(SIGMORA_PYTHON), arguments);
    // A start failure, a run over 30 seconds and a failed script all end up here. The error comes
    // back as a one-entry list, so the caller's comparison fails and prints Python's own message.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError())};
    // The script joins its lines without a final newline, so the split leaves no empty last entry.
    // It writes raw bytes to avoid the platform's console encoding and newline translation.
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
}

} // namespace

class tst_Collections : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // The three lambdas append to one list, which keeps the order between different signals;
    // separate spies would only give a count for each.
    void addingAndRemovingSignalInOrder()
    {
        Collection<VisualDeviceItem> list;
        QStringList events;
        QObject::connect(list.notifier, &CollectionNotifier::collectionChanged, [&]() { events << "changed"; });
        QObject::connect(list.notifier, &CollectionNotifier::itemAdded, [&](int i) { events << QStringLiteral("added %1").arg(i); });
        QObject::connect(list.notifier, &CollectionNotifier::itemRemoved, [&](int i) { events << QStringLiteral("removed %1").arg(i); });

        list.addItem(device(0, 0, "a"));
        list.addItem(device(1, 1, "b"));
        // An add is framed by two collectionChanged signals with itemAdded between them, carrying
        // the index the item received: 0 for the first, 1 for the second.
        QCOMPARE(events, (QStringList{"changed", "added 0", "changed", "changed", "added 1", "changed"}));

        events.clear();
        // With two items the valid indexes are 0 and 1. The nearest values outside are refused
        // with false and without a signal.
        QVERIFY(!list.removeAt(-1));
        QVERIFY(!list.removeAt(2));
        QVERIFY(events.isEmpty());

        // Removal hands the item back instead of deleting it. The QPointer would turn null if the
        // object were destroyed, so it proves the item is still alive, and the test then has to
        // delete it.
        QPointer<VisualDeviceItem> taken = list.items.first();
        QVERIFY(list.removeAt(0));
        QCOMPARE(events, (QStringList{"changed", "removed 0", "changed"}));
        QCOMPARE(list.items.size(), 1);
        QVERIFY(taken);
        delete taken.data();

        // This first value is replaced inside the block. Once the scoped collection is gone the
        // pointer must be null, which shows that the collection deletes what it still holds.
        QPointer<VisualDeviceItem> owned = list.items.first();
        {
            Collection<VisualDeviceItem> scoped;
            scoped.addItem(new VisualDeviceItem());
            owned = scoped.items.first();
        }
        QVERIFY(!owned);
    }

    void itemChangesArriveOnALaterTurn()
    {
        Collection<VisualDeviceItem> list;
        list.addItem(new VisualDeviceItem());
        QSignalSpy spy(list.notifier, &CollectionNotifier::itemAnyPropertyChanged);
        list.items.first()->setTitle(QStringLiteral("changed"));
        // Nothing may arrive inside the setter call itself; the signal needs a turn of the event
        // loop.
        QCOMPARE(spy.size(), 0);
        QTRY_COMPARE(spy.size(), 1);
        // Setting the title it already has must not count as a change. Events are processed before
        // the check, so a queued signal would have been delivered and counted by then.
        list.items.first()->setTitle(QStringLiteral("changed"));
        QCoreApplication::processEvents();
        QCOMPARE(spy.size(), 1);
    }

    void componentDocumentMatchesTheReference()
    {
        // The null entry in the middle must be skipped: the written document holds two elements,
        // not three.
        QList<VisualDeviceItem*> items{device(-0.25, 0.5, "Device 1"), nullptr, device(0.25, 0.5, "Device 2")};
        const QByteArray expected = readAll(SIGMORA_TEST_DATA_DIR + QStringLiteral("/settings/Component.xml"));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(OTSettings::saveListToXmlString(items).toUtf8(), expected);

        const QString file = dir.filePath(QStringLiteral("list.xml"));
        QVERIFY(OTSettings::saveList(items, file));
        QCOMPARE(readAll(file), expected);
        // The description was never set, yet it is still written as an empty element, hence the
        // trailing "Desc=".
        QCOMPARE(pythonComponents(file), (QStringList{"Component", "VisualDeviceItem:x=-0.25,y=0.5,Title=Device 1,Desc=",
                                                      "VisualDeviceItem:x=0.25,y=0.5,Title=Device 2,Desc="}));
        // The parent folders do not exist, and saving reports this as false.
        QVERIFY(!OTSettings::saveList(items, dir.filePath(QStringLiteral("no/such/folder/list.xml"))));
        // The plain list does not own its items. Deleting the null entry has no effect.
        qDeleteAll(items);

        QList<VisualDeviceItem*> none;
        const QString empty = OTSettings::saveListToXmlString(none);
        // An empty list still gives a complete document with a bare root element, and reading that
        // back gives an empty list.
        QCOMPARE(empty, QStringLiteral("<?xml version=\"1.0\"?>\n<Component/>\n"));
        QVERIFY(OTSettings::loadListFromXMLString<VisualDeviceItem>(empty).isEmpty());
    }

    // Only the last item's x is compared, and a row without titles never uses its lastX value.
    void readingLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<double>("lastX");
        QTest::newRow("reference") << QString::fromUtf8(readAll(SIGMORA_TEST_DATA_DIR + QStringLiteral("/settings/Component.xml")))
                                   << QStringList{"Device 1", "Device 2"} << 0.25;
        // Neither whitespace nor the order of the child elements matters: the second item has its
        // title before its x.
        QTest::newRow("compact") << "<Component><VisualDeviceItem><x>1</x><Title>A</Title></VisualDeviceItem>"
                                    "<VisualDeviceItem><Title>B</Title><x>2</x></VisualDeviceItem></Component>"
                                 << QStringList{"A", "B"} << 2.0;
        // The element's name is not checked against the class, and a child with no matching
        // property is passed over. No x is given, so it stays at 0.
        QTest::newRow("other class name") << "<Component>\n  <Camera>\n    <Title>C</Title>\n    <Name>n</Name>\n  </Camera>\n</Component>"
                                          << QStringList{"C"} << 0.0;
        // Text that is not a number leaves x at 0 but does not stop the title after it from being
        // read.
        QTest::newRow("value that does not convert") << "<Component><VisualDeviceItem><x>left</x><Title>D</Title></VisualDeviceItem></Component>"
                                                     << QStringList{"D"} << 0.0;
        // The closing tag does not match. Both items had their values before that point, so they
        // are kept, including x = 3 of the second.
        QTest::newRow("stops at the first error") << "<Component><VisualDeviceItem><Title>E</Title></VisualDeviceItem>"
                                                     "<VisualDeviceItem><Title>F</Title><x>3</x></Oops>"
                                                  << QStringList{"E", "F"} << 3.0;
        QTest::newRow("not xml") << "plain words" << QStringList{} << 0.0;
    }

    void readingLists()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        QFETCH(double, lastX);
        QList<VisualDeviceItem*> items = OTSettings::loadListFromXMLString<VisualDeviceItem>(text);
        QStringList read;
        for (VisualDeviceItem* item : items) {
            read << item->getTitle();
            // Loaded items have no parent, so the caller has to delete them.
            QVERIFY(!item->parent());
        }
        QCOMPARE(read, titles);
        if (!items.isEmpty())
            QCOMPARE(items.last()->getx(), lastX);
        qDeleteAll(items);
    }

    void ownFileSavesOnEveryChange()
    {
        const QString file = dir.filePath(QStringLiteral("own.xml"));
        OTSettingsCollection<VisualDeviceItem> list;
        // Without a file path there is nowhere to write, and save reports false.
        QVERIFY(!list.save());
        list.filepath = file;
        list.autoSave = true;

        // The first save happens before itemAdded, the second after it.
        bool savedBeforeAdded = false;
        // This runs between the two saves. Removing the file here means that the text found after
        // addItem can only come from the second one.
        QObject::connect(list.notifier, &CollectionNotifier::itemAdded, [&]() {
            savedBeforeAdded = QFileInfo::exists(file);
            QFile::remove(file);
        });
        list.addItem(device(1, 2, "one"));
        QVERIFY(savedBeforeAdded);
        QVERIFY(readAll(file).contains("<Title>one</Title>"));

        list.items.first()->setTitle(QStringLiteral("renamed"));
        // The item's change arrives on a later turn, so the file is read again on each retry until
        // the new title shows up.
        QTRY_VERIFY(readAll(file).contains("<Title>renamed</Title>"));
    }

    void loadingReplacesTheItems()
    {
        OTSettingsCollection<VisualDeviceItem> list;
        list.addItem(device(1, 1, "old"));
        QPointer<VisualDeviceItem> old = list.items.first();
        QSignalSpy changed(list.notifier, &CollectionNotifier::collectionChanged);
        QVERIFY(list.loadFromXMLString(QStringLiteral("<Component><A><Title>new 1</Title></A><A><Title>new 2</Title></A></Component>")));
        // The whole replacement raises one pair of signals, however many items leave or arrive.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(list.items.size(), 2);
        QCOMPARE(list.items.at(1)->getTitle(), QStringLiteral("new 2"));
        // Loading lets go of the previous items without deleting them, so the test deletes this
        // one at the end.
        QVERIFY(old);

        QSignalSpy any(list.notifier, &CollectionNotifier::itemAnyPropertyChanged);
        old->setTitle(QStringLiteral("gone"));
        list.items.at(0)->setTitle(QStringLiteral("kept"));
        // Two items were changed but only one is still in the list. The old one was changed first,
        // so if it were still connected the count would reach two.
        QTRY_COMPARE(any.size(), 1);
        delete old.data();
    }

    void listNestedInItsOwnersFile()
    {
        const QString file = dir.filePath(QStringLiteral("Scene.xml"));
        {
            VisualSetup scene(file);
            scene.linkDevices();
            QSignalSpy saved(&scene, &OTSettings::saved);
            scene.setName(QStringLiteral("Two devices"));
            scene.devices.addItem(device(-0.25, 0.5, "Device 1"));
            scene.devices.addItem(device(0.25, 0.5, "Device <2> & more"));
            const int afterAdding = saved.size();
            // At least one save for the name and one for each of the two adds. It is a lower bound
            // because an add signals more than once.
            QVERIFY(afterAdding >= 3);
            scene.devices.items.at(1)->setDesc(QStringLiteral("second"));
            // The item's change has not been delivered yet, so no save happens inside setDesc. One
            // turn later there is exactly one more.
            QCOMPARE(saved.size(), afterAdding);
            QTRY_COMPARE(saved.size(), afterAdding + 1);
        }
        const QByteArray bytes = readAll(file);
        // The inner document is stored as text, with its markup escaped, and not as nested
        // elements.
        QVERIFY(bytes.contains("<DeviceItems>&lt;?xml version=&quot;1.0&quot;?&gt;"));
        // Parsing the outer file undoes one level of escaping and parsing the inner text undoes
        // the second. The title with "<2> &" therefore survives only if both levels were written.
        QCOMPARE(pythonComponents(file, QStringLiteral("DeviceItems")),
                 (QStringList{"Component", "VisualDeviceItem:x=-0.25,y=0.5,Title=Device 1,Desc=",
                              "VisualDeviceItem:x=0.25,y=0.5,Title=Device <2> & more,Desc=second"}));

        VisualSetup reloaded(file);
        QSignalSpy saved(&reloaded, &OTSettings::saved);
        QVERIFY(reloaded.reload());
        // Reading the file back must not trigger a write of it.
        QCOMPARE(saved.size(), 0);
        QCOMPARE(reloaded.getName(), QStringLiteral("Two devices"));
        QCOMPARE(reloaded.devices.items.size(), 2);
        QCOMPARE(reloaded.devices.items.at(1)->getTitle(), QStringLiteral("Device <2> & more"));
        QCOMPARE(reloaded.devices.items.at(1)->getDesc(), QStringLiteral("second"));
        QCOMPARE(reloaded.saveToString().toUtf8(), bytes);

        // The links made by the reload mark the owner as changed.
        VisualDeviceItem* removed = reloaded.devices.items.first();
        QVERIFY(reloaded.devices.removeAt(0));
        QVERIFY(saved.size() >= 1);
        delete removed;
        // The other title has no "Device 1" in it, so this text could only come from the removed
        // item.
        QVERIFY(!readAll(file).contains("Device 1"));
    }
};

QTEST_GUILESS_MAIN(tst_Collections)
#include "tst_collections.moc"
#include "moc_testsettings.cpp"
