/*
 * Tests NTreeWidget, which shows an NTreeModel as rows and turns clicks, edits, menus and drags
 * back into signals and handler calls about items. A test builds a Fixture with a small item tree,
 * passes it to show(), and then acts on rows that row() looks up from the items. Input goes to the
 * viewport of the inner EnhancedTreeWidget, where an item view receives its mouse and drag events.
 * The current widget is kept in m_widget and deleted in cleanup(), after the Fixture of the test
 * has gone out of scope. The themes are loaded once in initTestCase(), and a test that changes the
 * theme has to restore it.
 */
#include "dormant/ntreeitem.h"
#include "dormant/ntreemodel.h"
#include "dormant/ui/enhancedtreewidget.h"
#include "dormant/ui/ntreewidget.h"
#include "widgets/stylehelper.h"

#include "shelltestmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// A model whose items the test owns: root > folder > (a, b), root > leaf, and a second top-level item.
class Fixture
{
public:
    // The columns and the selection column are set up before the items are added. Parents are
    // created before their children, since add() needs the parent pointer.
    explicit Fixture(bool selectionColumn)
    {
        model.addColumn("title", "Title", 2);
        model.addColumn("size", "Size", 0);
        model.enableSelectionColumn(selectionColumn);
        model.setItemTypeIcon("folder", ":/icons/folder.svg");
        root = add("root", "folder", nullptr, NTreeItem::ItemExpandedByDefault | NTreeItem::ItemAcceptsDrops);
        folder = add("folder", "folder", root, NTreeItem::ItemAcceptsDrops | NTreeItem::ItemEditable);
        a = add("a", "file", folder, NTreeItem::ItemDraggable | NTreeItem::ItemEditable);
        b = add("b", "file", folder, NTreeItem::ItemDraggable);
        leaf = add("leaf", "file", root, NTreeItem::ItemDraggable);
        other = add("other", "file", nullptr, {});
    }
    // The body of the destructor runs before the members are destroyed, so the items are deleted
    // while the model still exists.
    ~Fixture() { qDeleteAll(made); }

    // The values follow from the id, which gives the tests known texts: "a" has the title "A" and
    // size 1, "folder" has "FOLDER" and 6. Without a parent the item goes to the top level of the
    // model.
    NTreeItem* add(const QString& id, const QString& type, NTreeItem* parent, NTreeItem::TreeItemOptions options)
    {
        auto* item = new NTreeItem(id, type);
        item->setValue("title", id.toUpper());
        item->setValue("size", id.size());
        item->setOption(options, true);
        if (parent)
            parent->addItem(item);
        else
            model.addItem(item);
        // Children are recorded here as well as top-level items, since the destructor deletes
        // exactly what is in this list.
        made.append(item);
        return item;
    }

    NTreeModel model;
    // Owns the items; the named pointers below refer to the same objects.
    QList<NTreeItem*> made;
    NTreeItem* root;
    NTreeItem* folder;
    NTreeItem* a;
    NTreeItem* b;
    NTreeItem* leaf;
    NTreeItem* other;
};

// The order is kept, so a comparison also checks the order in which the widget returns its items.
QStringList ids(const QList<NTreeItem*>& items)
{
    QStringList list;
    for (NTreeItem* item : items)
        list << item->id();
    return list;
}

} // namespace

class TestTreeWidget : public QObject
{
    Q_OBJECT

    NTreeWidget* m_widget = nullptr;

    // Look the row up again each time instead of storing it, because a rebuild replaces the rows.
    QTreeWidgetItem* row(NTreeItem* item) const { return m_widget->treeWidgetForItem(item); }

    // A failed QVERIFY in here leaves this helper only; the test that called it goes on with the
    // failure recorded.
    void show(Fixture& fixture)
    {
        delete m_widget;
        // The widget has no parent, so cleanup() or the next show() must delete it.
        m_widget = new NTreeWidget();
        m_widget->resize(500, 400);
        m_widget->setModel(&fixture.model);
        m_widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_widget));
    }

    // A click in the middle of the cell.
    void click(QTreeWidgetItem* target, int column, Qt::KeyboardModifiers modifiers = {})
    {
        EnhancedTreeWidget* tree = m_widget->treeWidget();
        // A row outside the visible part has no point to click, so it is scrolled into view before
        // its position is worked out.
        tree->scrollToItem(target);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, cellCentre(target, column));
    }

    // A point on the cell's text, past the indentation of the first column.
    QPoint cellCentre(QTreeWidgetItem* target, int column) const
    {
        EnhancedTreeWidget* tree = m_widget->treeWidget();
        const QRect rect = tree->visualItemRect(target);
        // The rectangle of the row starts after the indentation, so 12 px further is on the text.
        // Other columns take their middle from the header, in viewport coordinates: a section at
        // 200 with width 100 gives 250.
        const int x = column == 0 ? rect.left() + 12
                                  : tree->header()->sectionViewportPosition(column) + tree->header()->sectionSize(column) / 2;
        return QPoint(x, rect.center().y());
    }

    // Press, release and the double click, as the view receives them from a window system.
    void doubleClick(QTreeWidgetItem* target)
    {
        QWidget* viewport = m_widget->treeWidget()->viewport();
        const QPoint point = cellCentre(target, 0);
        // The first press and release select the row; the double click event that follows is what
        // may open an editor.
        QTest::mousePress(viewport, Qt::LeftButton, {}, point);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
        QMouseEvent event(QEvent::MouseButtonDblClick, point, viewport->mapToGlobal(point), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &event);
    }

private slots:
    void initTestCase()
    {
        // A theme has to be added under its name before selectTheme() can choose it.
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/light.css"), QStringLiteral("light"));
        StyleHelper::Instance()->addThemeFile(QStringLiteral(":/themes/dark.css"), QStringLiteral("dark"));
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
    }

    void cleanup()
    {
        // The test's Fixture is already gone at this point, so the widget outlives the model it
        // was showing.
        delete m_widget;
        // show() deletes m_widget as well, so a stale pointer here would be deleted twice.
        m_widget = nullptr;
    }

    void rowsFromTheModel()
    {
        Fixture fixture(false);
        show(fixture);
        EnhancedTreeWidget* tree = m_widget->treeWidget();
        // Without the selection column there are just the two columns of the model, title at 0 and
        // size at 1.
        QCOMPARE(tree->columnCount(), 2);
        QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Title"));
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("ROOT"));
        QCOMPARE(row(fixture.a)->text(1), QStringLiteral("1"));
        QCOMPARE(m_widget->itemId(row(fixture.a)), QStringLiteral("a"));
        QCOMPARE(m_widget->itemForTreeWidgetItem(row(fixture.b)), fixture.b);
        // The model has an icon for the type "folder" and none for "file", so root has one and a
        // does not.
        QVERIFY(!row(fixture.root)->icon(0).isNull());
        QVERIFY(row(fixture.a)->icon(0).isNull());
        // The options of an item become flags of its row: a may be dragged but takes no drops,
        // while folder does.
        QVERIFY(row(fixture.a)->flags().testFlag(Qt::ItemIsDragEnabled));
        QVERIFY(!row(fixture.a)->flags().testFlag(Qt::ItemIsDropEnabled));
        QVERIFY(row(fixture.folder)->flags().testFlag(Qt::ItemIsDropEnabled));
        // Only the root is expanded by default, and the walk stops at a row that is not.
        QCOMPARE(m_widget->expandedIds(), QList<QString>{"root"});
        m_widget->expand("folder");
        QCOMPARE(m_widget->expandedIds(), (QList<QString>{"root", "folder"}));
        // With a row given, the walk starts there and includes that row.
        QCOMPARE(m_widget->expandedIds(row(fixture.folder)), QList<QString>{"folder"});

        // Without the selection column: one row at a time, no boxes, and clicks select as the view does.
        QCOMPARE(tree->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(!m_widget->itemCheckBox(row(fixture.a)));
        QSignalSpy selection(m_widget, &NTreeWidget::selectionChanged);
        click(row(fixture.folder), 0);
        // The click selects the row, yet selectionChanged stays silent in this mode, so listeners
        // cannot rely on it here.
        QCOMPARE(selection.count(), 0);
        QCOMPARE(ids(m_widget->selectedItems()), QStringList{"folder"});
    }

    void checkBoxesSelectTheirRows()
    {
        Fixture fixture(true);
        show(fixture);
        EnhancedTreeWidget* tree = m_widget->treeWidget();
        // The selection column adds one to the two columns of the model.
        QCOMPARE(tree->columnCount(), 3);
        QCOMPARE(tree->selectionMode(), QAbstractItemView::MultiSelection);
        QCheckBox* folderBox = m_widget->itemCheckBox(row(fixture.folder));
        QVERIFY(folderBox);
        QCOMPARE(folderBox->toolTip(), QStringLiteral("folder"));
        QVERIFY(!row(fixture.folder)->isExpanded());
        // A row gets its box once its parent opens.
        QVERIFY(!m_widget->itemCheckBox(row(fixture.a)));

        // Checking the box of a closed folder selects its children too and opens it, which also
        // creates their boxes. In the result the children come before the folder.
        folderBox->setChecked(true);
        QCOMPARE(ids(m_widget->selectedItems()), (QStringList{"a", "b", "folder"}));
        QVERIFY(row(fixture.folder)->isExpanded());
        QVERIFY(m_widget->itemCheckBox(row(fixture.a))->isChecked());
        // The root stays unchecked, as its other child, leaf, is not selected.
        QVERIFY(!m_widget->itemCheckBox(row(fixture.root))->isChecked());

        // Unchecking one child unselects its folder.
        m_widget->itemCheckBox(row(fixture.b))->setChecked(false);
        // The folder stands for all its children, so it leaves the selection together with b,
        // while a stays.
        QCOMPARE(ids(m_widget->selectedItems()), QStringList{"a"});
        QVERIFY(!folderBox->isChecked());

        // The last child selected again selects the folder, but not the folder's parent.
        m_widget->itemCheckBox(row(fixture.b))->setChecked(true);
        QCOMPARE(ids(m_widget->selectedItems()), (QStringList{"a", "b", "folder"}));
        QVERIFY(!row(fixture.root)->isSelected());
    }

    void clicksWithTheSelectionColumn()
    {
        Fixture fixture(true);
        show(fixture);
        // With this off, a selected folder does not bring its children along, so the lists below
        // hold just the rows acted on.
        m_widget->setSelectAllChildrenItems(false);
        click(row(fixture.leaf), 0);
        QCOMPARE(ids(m_widget->selectedItems()), QStringList{"leaf"});
        // A plain click replaces the selection, although the view itself is in multi-selection
        // mode.
        click(row(fixture.other), 0);
        QCOMPARE(ids(m_widget->selectedItems()), QStringList{"other"});
        // A check box adds its row to the selection, where a plain click would have replaced it.
        m_widget->itemCheckBox(row(fixture.leaf))->setChecked(true);
        QCOMPARE(ids(m_widget->selectedItems()), (QStringList{"leaf", "other"}));
        // Shift on a selected row keeps the others and puts the row's state back.
        click(row(fixture.other), 1, Qt::ShiftModifier);
        // Shift switches the clicked row alone: other was selected and drops out, leaf stays. The
        // second click brings other back.
        QCOMPARE(ids(m_widget->selectedItems()), QStringList{"leaf"});
        click(row(fixture.other), 1, Qt::ShiftModifier);
        QCOMPARE(ids(m_widget->selectedItems()), (QStringList{"leaf", "other"}));

        m_widget->clearSelection();
        QVERIFY(m_widget->selectedItems().isEmpty());
        m_widget->selectOne("folder");
        QCOMPARE(ids(m_widget->selectedItems()), QStringList{"folder"});
        // An unknown id leaves the selection as it was instead of clearing it.
        m_widget->selectOne("none");
        QCOMPARE(ids(m_widget->selectedItems()), QStringList{"folder"});
    }

    // A row selected in all its columns is one item.
    void selectedOnce()
    {
        Fixture fixture(true);
        show(fixture);
        // The row lies in a closed folder, so selecting it has to open the folder as well.
        m_widget->addOneRowToSelection(row(fixture.b), true);
        // The view counts one index per column, three here, and selectedItems() must reduce them
        // to one item.
        QCOMPARE(m_widget->treeWidget()->selectionModel()->selectedIndexes().size(), 3);
        QVERIFY(row(fixture.folder)->isExpanded());
        QCOMPARE(ids(m_widget->selectedItems()), QStringList{"b"});
    }

    void editing()
    {
        Fixture fixture(false);
        show(fixture);
        EnhancedTreeWidget* tree = m_widget->treeWidget();
        // The rows a and b have no place on screen until their folder is open, so a double click
        // could not reach them.
        m_widget->expand("folder");

        // A title cell of an item that may not be edited opens no editor.

        doubleClick(row(fixture.leaf));
        // An open editor is a QLineEdit among the children of the viewport, so finding none means
        // that no edit began.
        QVERIFY(!tree->viewport()->findChild<QLineEdit*>());
        QVERIFY(!row(fixture.leaf)->flags().testFlag(Qt::ItemIsEditable));
        doubleClick(row(fixture.a));
        // The editor may appear after the event has been handled, so the check is repeated until
        // it does or the time runs out.
        QTRY_VERIFY(tree->viewport()->findChild<QLineEdit*>());
        tree->closePersistentEditor(row(fixture.a), 0);

        // No handler: the edit is taken back.
        QStringList heard;
        // The signal names the column by its id, "title", and not by its index.
        connect(m_widget, &NTreeWidget::itemEdited, this, [&](NTreeItem* item, QString column, QString value) {
            heard << item->id() + ":" + column + "=" + value;
        });
        // Setting the text of a row from code counts as an edit, which spares the test from typing
        // into an editor.
        row(fixture.a)->setText(0, "changed");
        QCOMPARE(row(fixture.a)->text(0), QStringLiteral("A"));
        // The text is put back by another change to the same cell. One entry in the list shows
        // that this is not reported as a second edit.
        QCOMPARE(heard, QStringList{"a:title=changed"});

        // A handler that takes the edit keeps it; one that refuses has it taken back.
        QObject owner;
        // The handler must store the value in the item itself and return true to keep the edit;
        // false puts the former text back.
        m_widget->setEditHandler(&owner, [](NTreeItem* item, const QString& column, const QString& value) {
            if (value == "refused")
                return false;
            item->setValue(column, value);
            return true;
        });
        row(fixture.a)->setText(0, "kept");
        QCOMPARE(fixture.a->value("title").toString(), QStringLiteral("kept"));
        QCOMPARE(row(fixture.a)->text(0), QStringLiteral("kept"));
        row(fixture.a)->setText(0, "refused");
        // The text goes back to the last accepted value, "kept", and not to the "A" from the
        // start.
        QCOMPARE(row(fixture.a)->text(0), QStringLiteral("kept"));

        // A change of the values reaches every column but the first.
        fixture.a->setValue("title", "other title");
        fixture.a->setValue("size", 42);
        m_widget->updateFromItem(fixture.a);
        // The title of the item is now "other title", but the first column keeps its text; the
        // size in the second column is updated.
        QCOMPARE(row(fixture.a)->text(0), QStringLiteral("kept"));
        QCOMPARE(row(fixture.a)->text(1), QStringLiteral("42"));
    }

    void contextMenu()
    {
        Fixture fixture(false);
        // One action belongs to the type "file" and one to the item a alone. Both are added before
        // the widget is shown.
        fixture.model.addItemTypeAction("file", "open", "Open", ":/icons/folder.svg", 3);
        fixture.a->addCustomAction("own", "Own action");
        show(fixture);
        m_widget->expand("folder");
        EnhancedTreeWidget* tree = m_widget->treeWidget();
        QSignalSpy invoked(m_widget, &NTreeWidget::actionInvoked);
        QStringList offered;
        bool iconsShown = true;
        // The menu blocks the call below in its own event loop. The timer is started first so that
        // it fires inside that loop, while the menu is open.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions()) {
                offered << action->text();
                iconsShown = iconsShown && action->isIconVisibleInMenu();
            }
            menu->actions().last()->trigger();
            // Without closing the menu, the call that opened it might not return.
            menu->close();
        });
        // The slot is called by name with the point where a right click on the row would be.
        QMetaObject::invokeMethod(m_widget, "handleContextMenu", Q_ARG(QPoint, tree->visualItemRect(row(fixture.a)).center()));
        // Actions of the type come before those of the item, so the last entry is the item's own.
        QCOMPARE(offered, (QStringList{"Open", "Own action"}));
        QVERIFY(iconsShown);
        QCOMPARE(invoked.count(), 1);
        QCOMPARE(invoked.first().at(0).value<NTreeItem*>(), fixture.a);
        QCOMPARE(invoked.first().at(1).value<NTreeItemAction*>()->id, QStringLiteral("own"));

        // No actions, no menu.
        QMetaObject::invokeMethod(m_widget, "handleContextMenu",
                                  Q_ARG(QPoint, tree->visualItemRect(row(fixture.root)).center()));
        QVERIFY(!QApplication::activePopupWidget());
        // A null action is ignored: the count stays at the one signal from the menu.
        m_widget->invokeAction(fixture.b, nullptr);
        QCOMPARE(invoked.count(), 1);
    }

    // A dragged row over one that takes no drops is told to ignore it; the owner decides the drop.
    void dragAndDrop()
    {
        Fixture fixture(false);
        show(fixture);
        m_widget->expand("folder");
        EnhancedTreeWidget* tree = m_widget->treeWidget();
        // The view's internal move takes only drags it started itself, which a test cannot start: the drag
        // comes from outside here, through the same handlers.
        tree->setDragDropMode(QAbstractItemView::DragDrop);
        QSignalSpy started(tree, &EnhancedTreeWidget::dragStarted);
        QStringList asked;
        QStringList reported;
        connect(m_widget, &NTreeWidget::drag, this,
                [&](NTreeItem* from, NTreeItem* to) { reported << from->id() + ">" + to->id(); });
        // The handler notes the question and refuses, so the test can tell being asked from being
        // moved.
        m_widget->setDragHandler(this, [&](NTreeItem* from, NTreeItem* to) {
            asked << from->id() + ">" + to->id();
            return false;
        });
        QMimeData mime;
        // This is the format that Qt's item views use for their own drags. Empty data is enough,
        // as the rows are taken from the pointer position.
        mime.setData("application/x-qabstractitemmodeldatalist", QByteArray());
        const QPoint fromPoint = tree->visualItemRect(row(fixture.a)).center();
        // Entering over row a makes it the dragged row and selects it; the later events refer back
        // to it.
        QDragEnterEvent enter(fromPoint, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &enter);
        QCOMPARE(started.count(), 1);
        QCOMPARE(tree->dragee(), row(fixture.a));
        QCOMPARE(ids(m_widget->selectedItems()), QStringList{"a"});

        // Makes sure that the point really hits leaf, so that the refusal below is due to that row
        // and not to empty space.
        QCOMPARE(tree->itemAt(cellCentre(row(fixture.leaf), 0)), row(fixture.leaf));
        QDragMoveEvent overLeaf(cellCentre(row(fixture.leaf), 0), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &overLeaf);
        // The item leaf was made without ItemAcceptsDrops. The refusal concerns this position
        // only, and the drag goes on.
        QCOMPARE(overLeaf.dropAction(), Qt::IgnoreAction);
        QVERIFY(tree->isDragging());

        const QPoint folderPoint = tree->visualItemRect(row(fixture.folder)).center();
        QDragMoveEvent overFolder(folderPoint, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &overFolder);
        QCOMPARE(overFolder.dropAction(), Qt::MoveAction);

        // The drop asks the handler once, with the pair a and folder. The drag signal reports the
        // same pair although the handler refused.
        QDropEvent drop(folderPoint, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &drop);
        QCOMPARE(asked, QStringList{"a>folder"});
        QCOMPARE(reported, asked);
        // After the drop the drag state must be cleared even though nothing moved, or the next
        // drag would start with an old row.
        QVERIFY(!tree->isDragging());
        QVERIFY(!tree->dragee());
        // The owner said no: the row stays where it was.
        QCOMPARE(row(fixture.a)->parent(), row(fixture.folder));
    }

    // The theme reaction walks the rows there are: a rebuild that dropped the old ones is no danger.
    void themeChangeAfterRebuild()
    {
        Fixture fixture(true);
        show(fixture);
        // Two rebuilds throw away two sets of rows, so any pointer kept from before would now be
        // stale.
        m_widget->rebuild();
        m_widget->rebuild();
        // The lambda looks the row up at each call and reads a pixel inside the shape of the
        // folder icon, whose colour depends on the theme.
        const auto centre = [&] { return row(fixture.root)->icon(0).pixmap(24, 24).toImage().pixelColor(12, 14); };
        QCOMPARE(centre(), QColor("#303030"));
        StyleHelper::Instance()->selectTheme(QStringLiteral("dark"));
        QCOMPARE(centre(), QColor("#FFFFFF"));
        // cleanup() does not reset the theme, so this switch back also leaves the light theme to
        // the tests that follow.
        StyleHelper::Instance()->selectTheme(QStringLiteral("light"));
        QCOMPARE(centre(), QColor("#303030"));
    }

    void minimumWidths()
    {
        Fixture fixture(false);
        show(fixture);
        QHeaderView* header = m_widget->treeWidget()->header();
        header->resizeSection(0, 60);
        // The column is 60 px wide and is widened to 180 at once, not at the next resize.
        m_widget->setMinimumSectionSize(0, 180);
        QCOMPARE(header->sectionSize(0), 180);
        // A later attempt to go down to 40 ends at 180 again, while 250 is above the limit and is
        // kept.
        header->resizeSection(0, 40);
        QCOMPARE(header->sectionSize(0), 180);
        header->resizeSection(0, 250);
        QCOMPARE(header->sectionSize(0), 250);
        // There is no column 7. The call must simply return, so reaching the end of the test is
        // the check.
        m_widget->setMinimumSectionSize(7, 100);
    }

    void withoutModel()
    {
        // This widget is local and gets no model, so these calls run before any rows exist: they
        // must do nothing, and the lookups for a null row return null or an empty id.
        NTreeWidget widget;
        widget.rebuild();
        widget.selectOne("x");
        QVERIFY(widget.selectedItems().isEmpty());
        QVERIFY(!widget.itemForTreeWidgetItem(nullptr));
        QCOMPARE(widget.itemId(nullptr), QString());
    }
};

SIGMORA_SHELL_TEST_MAIN(TestTreeWidget)
#include "tst_treewidget.moc"
