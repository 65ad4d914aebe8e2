/*
 * Checks the list box from its data up to its painted cells. An ObservableCollection announces its
 * changes, NListBox rebuilds one ClickableWidget cell per non-null entry from them, and clicks on
 * a cell come back as a selected index. Indexes refer to the collection and not to the cells, so
 * the two differ once the collection holds a null. The theme is shared by the whole process, which
 * is why it is reset after each test.
 */
#include "dormant/observablecollection.h"
#include "dormant/ui/clickablewidget.h"
#include "dormant/ui/nlistbox.h"
#include "pipelineui/viewtestmain.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

namespace {

QColor background(QWidget* widget)
{
    // Reads the colour the palette asks for, not what is painted. The theme test grabs an image
    // for that.
    return widget->palette().color(QPalette::Window);
}

// Objects named "0", "1", ... that die with the test's parent.
QList<QObject*> objects(int n, QObject* parent)
{
    QList<QObject*> list;
    for (int i = 0; i < n; ++i) {
        // The callers pass the test object as parent, so these objects outlive the list boxes and
        // collections that merely point to them.
        auto* object = new QObject(parent);
        object->setObjectName(QString::number(i));
        list.append(object);
    }
    return list;
}

} // namespace

class TestListBox : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test, including a failed one, so a dark theme cannot leak into
    // the next test.
    void cleanup() { StyleHelper::Instance()->selectTheme("light"); }

    void collectionAnnouncesEveryChange()
    {
        ObservableCollection collection;
        QSignalSpy changed(&collection, &ObservableCollection::collectionChanged);
        QSignalSpy counted(&collection, &ObservableCollection::countChanged);
        // The cast selects the overload for a single object, since add also takes a list. A single
        // null is ignored without a signal.
        collection.add(static_cast<QObject*>(nullptr));
        collection.insertAt(nullptr, 0);
        QCOMPARE(changed.count(), 0);

        const QList<QObject*> three = objects(3, this);
        collection.add(three);
        // A list is added as one change. The first signal argument carries the added objects and
        // the second the removed ones.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).value<QList<QObject*>>(), three);
        // An index past the end and an object that is not in the collection are both ignored
        // silently.
        collection.removeAt(5);
        collection.remove(this);
        QCOMPARE(changed.count(), 1);
        collection.removeAt(1);
        QCOMPARE(changed.last().at(1).value<QList<QObject*>>(), QList<QObject*>{three.at(1)});
        QCOMPARE(counted.last().first().toInt(), 2);
        // Outside the list an insert goes to the nearer end.
        collection.insertAt(three.at(1), 9);
        // Two objects were left, so the insert at 9 lands at the end, which is index 2.
        QCOMPARE(collection.indexOf(three.at(1)), 2);

        collection.clear();
        // Clearing sends both lists empty, so a listener cannot learn from the signal what went
        // away and has to look at the collection again.
        QCOMPARE(changed.last().at(0).value<QList<QObject*>>(), QList<QObject*>());
        QCOMPARE(changed.last().at(1).value<QList<QObject*>>(), QList<QObject*>());
        QCOMPARE(counted.last().first().toInt(), 0);
        // The two signals come in pairs, one count for each change.
        QCOMPARE(changed.count(), counted.count());
    }

    void selectionHighlightsOneCell()
    {
        NListBox list;
        list.getItems()->add(objects(3, this));
        QSignalSpy selected(&list, &NListBox::anythingSelected);
        QSignalSpy item(&list, &NListBox::changedSelectedItem);
        list.setSelectedIndex(1);
        QCOMPARE(background(list.cells().at(1)), ClickableWidget::HighlightColor);
        QCOMPARE(ClickableWidget::HighlightColor, QColor(0x33, 0x99, 0xFF));
        QCOMPARE(background(list.cells().at(0)), QColor(Qt::transparent));
        QCOMPARE(list.getSelectedItem()->objectName(), QString("1"));
        // An index outside the three items deselects: the index becomes -1, the selected item
        // null, and the highlight is removed.
        list.setSelectedIndex(7);
        QCOMPARE(list.getSelectedIndex(), -1);
        QVERIFY(!list.getSelectedItem());
        QCOMPARE(selected.last().first().toBool(), false);
        QVERIFY(!item.last().first().value<QObject*>());
        QCOMPARE(background(list.cells().at(1)), QColor(Qt::transparent));
    }

    void countChangesRebuildAndDeselect()
    {
        NListBox list;
        list.getItems()->add(objects(2, this));
        list.setSelectedIndex(0);
        // The spies start after the selection is made, so the last index seen comes from the
        // rebuild.
        QSignalSpy index(&list, &NListBox::changedSelectedIndex);
        QSignalSpy starts(&list, &NListBox::internalRebuildStart);
        list.getItems()->add(new QObject(this));
        QCOMPARE(starts.count(), 1);
        // The selection is dropped although the selected object is still at index 0, so code that
        // wants to keep it must set it again after a change of count.
        QCOMPARE(index.last().first().toInt(), -1);
        QCOMPARE(list.getSelectedIndex(), -1);
        QCOMPARE(list.cells().size(), 3);
        list.setOrientation(Qt::Horizontal);
        // A new orientation also rebuilds the cells.
        QCOMPARE(starts.count(), 2);
    }

    void delegatesMakeTheItemWidgets()
    {
        NListBox empty;
        empty.getItems()->add(new QObject(this));
        // Without a delegate the entry still gets its cell, but the cell has no content.
        QVERIFY(empty.cells().first()->findChildren<QWidget*>().isEmpty());

        NListBox list;
        // The signal returns a value: with a direct connection the emitter receives the widget the
        // slot made. The connection is made before the items are added because the cells are built
        // on arrival.
        connect(&list, &NListBox::itemCreateDelegate, this,
                [](QObject* data) -> QWidget* { return new QLabel(data->objectName()); });
        list.getItems()->add(objects(2, this));
        QCOMPARE(list.cells().at(1)->findChild<QLabel*>()->text(), QString("1"));
    }

    void nullEntriesLeaveAGapAndClicksSelectTheRightItem()
    {
        NListBox list;
        QList<QObject*> items = objects(3, this);
        // A null inside a list is kept, unlike a single null passed to add. It counts as an entry
        // but gets no cell.
        items[1] = nullptr;
        list.getItems()->add(items);
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.cells().size(), 2);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Cell 1 belongs to entry 2, because entry 1 is the null. The click must therefore select
        // index 2, and the highlight must still land on cell 1.
        QTest::mouseClick(list.cells().at(1), Qt::LeftButton);
        QCOMPARE(list.getSelectedIndex(), 2);
        QCOMPARE(background(list.cells().at(1)), ClickableWidget::HighlightColor);
        list.setSelectedIndex(0);
        QCOMPARE(background(list.cells().at(0)), ClickableWidget::HighlightColor);
        QCOMPARE(background(list.cells().at(1)), QColor(Qt::transparent));
    }

    void clicksDoubleClicksAndRightClicks()
    {
        NListBox list;
        list.getItems()->add(objects(2, this));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        ClickableWidget* cell = list.cells().at(1);
        QSignalSpy released(cell, &ClickableWidget::released);
        QSignalSpy right(cell, &ClickableWidget::rightClicked);
        QSignalSpy clicked(cell, &ClickableWidget::clicked);
        // A right click sends released and rightClicked, but not clicked, and leaves the selection
        // alone.
        QTest::mouseClick(cell, Qt::RightButton);
        QCOMPARE(list.getSelectedIndex(), -1);
        QCOMPARE(released.count(), 1);
        QCOMPARE(right.count(), 1);
        QCOMPARE(clicked.count(), 0);

        QSignalSpy twice(&list, &NListBox::selectedItemDoubleClicked);
        // The simulated double click includes an ordinary press and release, so the item is
        // selected as well, and the double click is reported once.
        QTest::mouseDClick(cell, Qt::LeftButton);
        QCOMPARE(list.getSelectedIndex(), 1);
        QCOMPARE(twice.count(), 1);
        QCOMPARE(twice.first().first().value<QObject*>()->objectName(), QString("1"));
    }

    void emptyTextFollowsOneTurnLater()
    {
        NListBox list;
        list.setEmptyListText("No records");
        list.resize(200, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QLabel* label = list.emptyListLabel();
        QVERIFY(label->isVisible());
        QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(label->styleSheet(), QString("QLabel { color : #8A8A8A}"));
        list.getItems()->add(new QObject(this));
        // The label is still there directly after the add, since hiding it waits for a later turn
        // of the event loop. The retrying check below lets that loop run.
        QVERIFY(label->isVisible());
        QTRY_VERIFY(!label->isVisible());

        // A collection taken as the context brings its own state along.
        ObservableCollection other;
        list.setContext(&other);
        QCOMPARE(list.getItems(), &other);
        // Here the label shows without any wait, because the new collection is empty when it is
        // taken over.
        QVERIFY(label->isVisible());
        // A context that is not a collection leaves the current items in place.
        list.setContext(this);
        QCOMPARE(list.getItems(), &other);
    }

    void themedBackgroundUntilOneIsSet()
    {
        NListBox list;
        QCOMPARE(background(list.scrollArea()), QColor(Qt::white));
        // Compares only the start of the style sheet, as more rules follow it.
        QVERIFY(list.scrollArea()->styleSheet().startsWith("QScrollArea { background: #ffffff; border: 1px solid #cccccc; }"));
        StyleHelper::Instance()->selectTheme("dark");
        // The list already exists when the theme changes, so it has to follow the change and not
        // just read the theme once.
        QCOMPARE(background(list.scrollArea()), QColor(0x22, 0x22, 0x22));
        QVERIFY(list.scrollArea()->styleSheet().startsWith("QScrollArea { background: #222222; border: 1px solid #555555; }"));
        list.resize(200, 200);
        // Grabbing renders the widget, so this checks the painted colour. The point lies below the
        // middle, away from the centred text.
        QCOMPARE(list.grab().toImage().pixelColor(100, 150), QColor(0x22, 0x22, 0x22));
        QCOMPARE(list.emptyListLabel()->styleSheet(), QString("QLabel { color : #7A7A7A}"));
        list.setBackgroundAndBorder(QColor(0x10, 0x20, 0x30), 2, Qt::red);
        // Compared in full, so the run of spaces before the last rule is part of the expected
        // text.
        QCOMPARE(list.scrollArea()->styleSheet(),
                 QString("QScrollArea { background: #102030; border: 2px solid #ff0000; } "
                         "QScrollArea > QWidget > QWidget { background: #102030; }"
                         "                             QScrollArea > QWidget > QScrollBar { background: palette(base)}"));
        StyleHelper::Instance()->selectTheme("light");
        // Once a background has been set explicitly, a change of theme no longer replaces it.
        QCOMPARE(background(list.scrollArea()), QColor(0x10, 0x20, 0x30));
        list.setTransparentBackground();
        QVERIFY(list.scrollArea()->styleSheet().startsWith("QScrollArea { background: transparent; border: 0; }"));
    }

    void aCancelledCloseKeepsTheWidget()
    {
        ClickableWidget widget;
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QSignalSpy closed(&widget, &ClickableWidget::closed);
        auto* veto = new QObject(this);
        // A guard that returns false refuses the close. It is tied to the object passed with it.
        widget.addCloseGuard(veto, [] { return false; });
        QVERIFY(!widget.close());
        QVERIFY(widget.isVisible());
        QCOMPARE(closed.count(), 0);
        // Deleting that object removes its guard, so the next close goes through and sends closed
        // once.
        delete veto;
        QVERIFY(widget.close());
        QCOMPARE(closed.count(), 1);
    }
};

// The macro takes the class name and so comes after its definition, as the moc include does.
SIGMORA_VIEW_TEST_MAIN(TestListBox)
#include "tst_listbox.moc"
