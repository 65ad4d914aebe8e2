/*
 * Drives the key/value editors through their widgets and compares the result with the map in
 * memory and with the bytes on disk. KeyValueWidget edits a KeyValueFile it is handed,
 * KeyValueTableWidget loads and saves a plain line file by name, and MultilineKeyValueTable works
 * without a file. The tests share one temporary directory, so each one that touches a file uses
 * its own name there and does not depend on what an earlier test left. Checks on focus wait for an
 * active window first, because a widget gets keyboard focus only in one.
 */
#include "dormant/keyvaluefile.h"
#include "dormant/ui/keyvaluetablewidget.h"
#include "dormant/ui/keyvaluewidget.h"
#include "dormant/ui/multilinekeyvaluetable.h"
#include "dormant/ui/texteditadapter.h"
#include "dormantui/messageboxanswer.h"
#include "pipelineui/viewtestmain.h"
#include "widgets/lineeditadapter.h"

#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An unopenable file and an empty file both give an empty array, so a check that some text is
// absent also passes when no file exists. Pair such a check with one for text that must be
// present.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the file was written whole (not on a full disk, say).
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // The order matters: write may only fill QFile's buffer, so flush comes last to push the bytes
    // out and report a late failure. A short write or the -1 of a failed one differs from
    // bytes.size().
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Appends to the text, where setPlainText would replace it. The insertion goes through a copy of
// the edit's cursor, so it needs neither focus nor key events.
void type(QTextEdit* edit, const QString& text)
{
    QTextCursor cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

} // namespace

class TestKeyValue : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and removes the directory with its contents when destroyed.
    QTemporaryDir m_dir;

    // Only builds the name. The file need not exist, and nothing is created here.
    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // Qt Test runs this before the first test, and a failure here skips the rest of the class.
    // Without a valid directory the paths built by path() would be useless.
    void initTestCase() { QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString())); }

    void editorShowsKeysInOrderWithANewKeyRow()
    {
        KeyValueFile file(path("order.xml"), false, false);
        file.setValue("b", "2");
        // The keys go in as b, a, so the order seen below comes from sorting by key and not from
        // insertion. The three-line value puts the tall row first.
        file.setValue("a", "1\n2\n3");
        KeyValueWidget widget(&file);
        QTableWidget* table = widget.table();
        // Two pairs and the row for a new key.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(widget.keyEdits().at(0)->toPlainText(), QString("a"));
        QCOMPARE(widget.keyEdits().at(1)->toPlainText(), QString("b"));
        QCOMPARE(widget.newKeyEdit()->placeholderText(), QString("New"));
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QString("Key"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QString("Value"));
        QVERIFY(widget.addButton()->isHidden());

        widget.resize(500, 300);
        widget.show();
        // Heights are checked only after the window is exposed, when the rows have been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Every edit is at least 30 high; the three-line value makes both edits of its row taller.
        for (TextEditAdapter* edit : widget.keyEdits() + widget.valueEdits())
            QVERIFY(edit->height() >= 30);
        QVERIFY(widget.valueEdits().at(0)->height() > 30);
        // Both edits of a row share the height of the taller one. The key "a" has one line but
        // grows with its three-line value, while row 1 stays at the minimum of 30.
        QCOMPARE(widget.keyEdits().at(0)->height(), widget.valueEdits().at(0)->height());
        QCOMPARE(widget.keyEdits().at(1)->height(), 30);
    }

    void keysWithMarkupStayExact()
    {
        KeyValueFile file(path("markup.xml"), false, false);
        file.setValue("a<b>&c", "<i>x</i>");
        KeyValueWidget widget(&file);
        // Text read as HTML would lose "<b>" here, and the altered key would then go back into the
        // file's map. Comparing the whole map below checks the way from table to map as well.
        QCOMPARE(widget.keyEdits().at(0)->toPlainText(), QString("a<b>&c"));
        QCOMPARE(widget.valueEdits().at(0)->toPlainText(), QString("<i>x</i>"));
        QCOMPARE(widget.getMapFromTable(), file.map());
    }

    void focusSelectsTheRowAndShowsItsDeleteButton()
    {
        KeyValueFile file(path("focus.xml"), false, false);
        file.setMap({{"a", "1"}, {"b", "2"}});
        KeyValueWidget widget(&file);
        widget.show();
        widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&widget));
        widget.keyEdits().at(1)->setFocus();
        QTRY_VERIFY(widget.keyEdits().at(1)->hasFocus());
        // With no selected row, value(0) yields an invalid index whose row is -1, so the check
        // fails cleanly instead of reading past the list.
        QCOMPARE(widget.table()->selectionModel()->selectedRows().value(0).row(), 1);
        QVERIFY(!widget.deleteButtons().at(1)->isHidden());
        QVERIFY(widget.deleteButtons().at(0)->isHidden());
        // Focus in the value column counts for the row just as focus in the key column does, and
        // the button of the row left behind is hidden again.
        widget.valueEdits().at(0)->setFocus();
        QTRY_VERIFY(!widget.deleteButtons().at(0)->isHidden());
        QVERIFY(widget.deleteButtons().at(1)->isHidden());
    }

    void editingKeysAndValues()
    {
        KeyValueFile file(path("edit.xml"), false, false);
        file.setMap({{"a", "1"}, {"b", "2"}});
        KeyValueWidget widget(&file);
        // Stays at zero to the end of the test: edits made in the table must not announce
        // themselves as a change that rebuilds it, since a rebuild would replace the edit being
        // typed in.
        QSignalSpy items(&file, &KeyValueFile::itemsChanged);
        TextEditAdapter* first = widget.keyEdits().at(0);

        // A key that exists is refused in red and the file stays as it was.
        first->setPlainText("b");
        QCOMPARE(first->styleSheet(), QString("color: red"));
        QCOMPARE(file.map(), (QMap<QString, QString>{{"a", "1"}, {"b", "2"}}));
        // A new key text replaces the file's map by the table's rows, without a rebuild.
        first->setPlainText("a");
        // Going back to "a" first clears the clash with row 1. The appended letter then makes
        // "ab", which no other row uses, so the key is accepted and takes the value "1" along.
        type(first, "b");
        QCOMPARE(file.map(), (QMap<QString, QString>{{"ab", "1"}, {"b", "2"}}));
        QCOMPARE(first->styleSheet(), QString());
        type(widget.valueEdits().at(1), "0");
        QCOMPARE(file.getValue("b"), QString("20"));
        QCOMPARE(items.count(), 0);
        // The same pointer as at the start shows that the row's edit was kept and not recreated.
        QCOMPARE(widget.keyEdits().at(0), first);
    }

    void newKeyRowAddsAKeyAsTyped()
    {
        KeyValueFile file(path("add.xml"), false, false);
        file.setMap({{"a", "1"}, {"b", "2"}});
        KeyValueWidget widget(&file);
        TextEditAdapter* edit = widget.newKeyEdit();
        edit->setPlainText("b");
        QCOMPARE(edit->styleSheet(), QString("color: red"));
        QVERIFY(widget.addButton()->isHidden());
        // A key of spaces alone is a third case: it is not marked red as a clash, yet no button is
        // offered to add it.
        edit->setPlainText("   ");
        QCOMPARE(edit->styleSheet(), QString());
        QVERIFY(widget.addButton()->isHidden());
        edit->setPlainText(" c ");
        QVERIFY(!widget.addButton()->isHidden());
        // A guarded pointer, because adding the key replaces the button that was clicked. A plain
        // pointer would dangle after the deferred delete.
        QPointer<QPushButton> add = widget.addButton();
        add->click();
        QCoreApplication::processEvents();
        // processEvents does not deliver deferred deletes outside a running event loop, so they
        // are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!add);
        // The spaces are part of the key and are not trimmed. A space sorts before the letters,
        // which puts " c " in front of "a".
        QCOMPARE(file.keys(), (QList<QString>{" c ", "a", "b"}));
        QCOMPARE(widget.keyEdits().at(0)->toPlainText(), QString(" c "));
        QCOMPARE(widget.table()->rowCount(), 4);
    }

    void deleteButtonRemovesTheKeyAndSaves()
    {
        const QString name = path("delete.xml");
        KeyValueFile file(name, false, false);
        file.setMap({{"a", "1"}, {"b", "2"}});
        KeyValueWidget widget(&file);
        // The cast is unchecked, so the list entry must really be a QPushButton.
        static_cast<QPushButton*>(widget.deleteButtons().at(0))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(file.keys(), QList<QString>{"b"});
        // With one key left the list has one entry, so the edit of the new key row is not part of
        // keyEdits().
        QCOMPARE(widget.keyEdits().size(), 1);
        // Removing a key saves even without autosave.
        QVERIFY(readAll(name).contains("<key>b</key>"));
        QVERIFY(!readAll(name).contains("<key>a</key>"));
    }

    void lineFileFillsTheTableAndSavesInKeyOrder()
    {
        const QString name = path("pairs.txt");
        // Lines alternate between key and value. The pairs are written with b first so that the
        // sorted table and the sorted save can be told apart from the input.
        QVERIFY(writeAll(name, "b\n2\na\n1\n"));
        KeyValueTableWidget widget(name);
        QTableWidget* table = widget.table();
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(0, 0)->text(), QString("a"));
        QCOMPARE(table->item(0, 1)->text(), QString("1"));
        QCOMPARE(table->item(1, 0)->text(), QString("b"));
        // The spare row has no item at all, not an item with empty text, so code reading it must
        // expect null.
        QVERIFY(!table->item(2, 0));
        widget.save();
        QCOMPARE(readAll(name), QByteArray("a\n1\nb\n2\n"));

        // A value in the spare row before a key does nothing; a key there adds a spare row and rewrites the file.
        QSignalSpy changed(&widget, &KeyValueTableWidget::dataChanged);
        table->setItem(2, 1, new QTableWidgetItem("x"));
        QCOMPARE(changed.count(), 0);
        // The "x" placed earlier without a key is picked up now and saved as the value of "c".
        table->setItem(2, 0, new QTableWidgetItem("c"));
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(readAll(name), QByteArray("a\n1\nb\n2\nc\nx\n"));
        // A renamed key leaves the old entry and adds the new one with the row's value.
        table->item(0, 0)->setText("d");
        QCOMPARE(readAll(name), QByteArray("a\n1\nb\n2\nc\nx\nd\n1\n"));
        // One signal for the new key and one for the rename. The value set without a key adds
        // none.
        QCOMPARE(changed.count(), 2);
    }

    void deleteKeyEmptiesValuesAndRemovesRows()
    {
        const QString name = path("deletekeys.txt");
        QVERIFY(writeAll(name, "a\n1\nb\n2\n"));
        KeyValueTableWidget widget(name, true);
        QTableWidget* table = widget.table();
        QSignalSpy changed(&widget, &KeyValueTableWidget::dataChanged);
        // The current column decides what Delete does: in the value column it empties the value,
        // in the key column it removes the row.
        table->setCurrentCell(0, 1);
        QTest::keyClick(&widget, Qt::Key_Delete);
        QCOMPARE(table->item(0, 1)->text(), QString());
        // An emptied value still writes its empty line. Dropping that line would shift the
        // pairing, and "b" would be read as the value of "a".
        QCOMPARE(readAll(name), QByteArray("a\n\nb\n2\n"));
        table->setCurrentCell(1, 0);
        QTest::keyClick(&widget, Qt::Key_Delete);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(widget.map(), (QMap<QString, QString>{{"a", QString()}}));
        // Removing the row changes the map, but the file still holds b with its value.
        QCOMPARE(readAll(name), QByteArray("a\n\nb\n2\n"));
        QTest::keyClick(&widget, Qt::Key_A);
        // One cell change and three key presses.
        QCOMPARE(changed.count(), 4);
    }

    void unreadableFileLeavesOneSpareRow()
    {
        // The parent directory does not exist, so the file cannot be opened for reading.
        KeyValueTableWidget widget(path("missing/none.txt"));
        QCOMPARE(widget.table()->rowCount(), 1);
        QVERIFY(widget.map().isEmpty());
        widget.table()->setItem(0, 0, new QTableWidgetItem("k"));
        // The fallback "none" would come back if the key were missing. An empty result therefore
        // means that "k" is present with an empty value.
        QCOMPARE(widget.map().value("k", "none"), QString());
    }

    void multilineTableRefusesAnExistingKey()
    {
        MultilineKeyValueTable table;
        table.addPair("x", "1");
        table.addPair("y", "2");
        table.show();
        table.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&table));
        QSignalSpy changed(&table, &MultilineKeyValueTable::changed);
        auto* yKey = qobject_cast<LineEditAdapter*>(table.cellWidget(1, 0));
        QVERIFY(yKey);
        yKey->setFocus();
        QTRY_VERIFY(yKey->hasFocus());
        yKey->setText("x");
        QString title;
        QString text;
        // Set up before the focus moves, because leaving the edit is what brings up the message
        // box. Both strings have to stay alive until the box has been answered.
        answerNextMessageBox(&title, &text);
        table.cellWidget(0, 1)->setFocus();
        QTRY_COMPARE(title, QString("Key already exists!"));
        QCOMPARE(text, QString("Define different key!"));
        // The refused text does not reach the table's keys, which still list "y".
        QCOMPARE(table.getKeys(), (QList<QString>{"x", "y"}));

        // The refused key took the focus back once the box was closed.
        table.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&table));
        QTRY_VERIFY(yKey->hasFocus());
        yKey->setText("z");
        // The edit must own the focus before it can lose it. Setting the text alone does not
        // commit the key; moving on to another cell does.
        yKey->setFocus();
        QTRY_VERIFY(yKey->hasFocus());
        table.cellWidget(0, 1)->setFocus();
        QTRY_COMPARE(table.getKeys(), (QList<QString>{"x", "z"}));
        QCOMPARE(table.valueByKey("z"), QString("2"));
        // A null string marks a key the table does not know. The value "2" has moved to "z" with
        // the rename.
        QVERIFY(table.valueByKey("y").isNull());

        table.removeMultilineRow(0);
        // An index past the last row is ignored. Removing row 0 took "x", and "z" remains as the
        // single row, with no spare row after it.
        table.removeMultilineRow(5);
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(table.getKeys(), QList<QString>{"z"});
    }
};

// The moc include below has to follow the class, since the generated code needs its full
// definition.
SIGMORA_VIEW_TEST_MAIN(TestKeyValue)
#include "tst_keyvalue.moc"
