/*
 * Tests modal confirmation dialogs and a text input dialog with validation by clicking, typing and
 * reading back their state. exec() and the static calls block in a nested event loop, so the
 * clicks are queued with a zero timer beforehand and fire once that loop runs. The static calls do
 * not hand out their dialog, so whenOpen() looks it up among the top-level windows. What happened
 * is then read from the return value, the counted signals and the positions in the button row.
 */
#include "widgets/confirmdialog.h"
#include "widgets/textinputvalidationdialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
// Returns the first visible ConfirmDialog, or null if there is none. Hidden ones are passed over,
// so a dialog that was answered but still exists is not mistaken for the open one.
ConfirmDialog* openDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ConfirmDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Runs the action on the dialog that is open once the modal loop has started.
void whenOpen(std::function<void(ConfirmDialog*)> action)
{
    // The action itself is copied into the timer, but what it captures by reference belongs to the
    // caller: the modal call has to follow in the same scope.
    QTimer::singleShot(0, [action] {
        ConfirmDialog* d = openDialog();
        // Inside a lambda QVERIFY returns from the lambda only: the test is marked as failed and
        // the action is skipped.
        QVERIFY(d);
        action(d);
    });
}
} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Runs first, while no window has been shown and none is active. Both calls must then return
    // false without opening anything; no click is queued, so a dialog that did open would block
    // the test.
    void staticDialogsNeedAnActiveWindow()
    {
        QVERIFY(!QApplication::activeWindow());
        QVERIFY(!ConfirmDialog::confirm("Remove?"));
        QVERIFY(!ConfirmDialog::warn("Careful"));
        QVERIFY(!openDialog());
    }

    void confirmAndWarnAnswer()
    {
        QWidget window;
        window.show();
        // The static calls open nothing without an active window, and activation may take effect
        // only through events, so the next line waits for it.
        QApplication::setActiveWindow(&window);
        QTRY_COMPARE(QApplication::activeWindow(), &window);

        QString acceptName;
        whenOpen([&](ConfirmDialog* d) {
            // The dialog is within reach only inside the action, so the name is copied out and
            // compared after confirm() has returned.
            acceptName = d->acceptButton()->objectName();
            QVERIFY(d->acceptButton()->isEnabled());
            QVERIFY(d->windowFlags() & Qt::WindowStaysOnTopHint);
            d->acceptButton()->click();
        });
        QVERIFY(ConfirmDialog::confirm("Remove it?", "Yes", "", "negative"));
        QCOMPARE(acceptName, QString("negative"));

        // A destructive question is titled by its action and answers Enter with the safe button.
        QString title;
        bool cancelFocused = false;
        whenOpen([&](ConfirmDialog* d) {
            title = d->windowTitle();
            // Focus and default flag must both be on the cancel button, because Enter can reach a
            // button by either way.
            cancelFocused = d->focusWidget() == d->cancelButton() && d->cancelButton()->isDefault()
                            && !d->acceptButton()->isDefault();
            QTest::keyClick(d, Qt::Key_Return);
        });
        // The dialog that just closed had taken the activation, so the window is made active again
        // before the next static call.
        QApplication::setActiveWindow(&window);
        QVERIFY(!ConfirmDialog::confirm("Move this subject with all records to trash?", "Remove", "", "negative"));
        QCOMPARE(title, QString("Remove"));
        QVERIFY(cancelFocused);

        whenOpen([](ConfirmDialog* d) {
            QCOMPARE(d->cancelButton()->text(), QString("Cancel"));
            d->cancelButton()->click();
        });
        QApplication::setActiveWindow(&window);
        QVERIFY(!ConfirmDialog::confirm("Remove it?"));

        whenOpen([](ConfirmDialog* d) {
            // warn() hides the cancel button and does not leave it out, so cancelButton() can
            // still be used here.
            QVERIFY(d->cancelButton()->isHidden());
            QCOMPARE(d->acceptButton()->text(), QString("OK"));
            // The single button sits between two stretches.
            QVERIFY(d->buttonRow()->itemAt(0)->spacerItem());
            QCOMPARE(d->buttonRow()->itemAt(1)->widget(), d->acceptButton());
            d->acceptButton()->click();
        });
        QApplication::setActiveWindow(&window);
        QVERIFY(ConfirmDialog::warn("Done", "positive"));
    }

    void vetoKeepsTheDialogOpen()
    {
        ConfirmDialog dialog(nullptr, "Go", "Stop", "");
        // The accept button starts disabled, and click() on a disabled button does nothing, so the
        // check would never be asked.
        dialog.setAcceptEnabled(true);
        QVERIFY(!dialog.thirdButton());
        int vetoes = 0;
        // Asked on each accept; false leaves the dialog visible and exec() running.
        dialog.setAcceptCheck([&] {
            ++vetoes;
            return false;
        });
        QSignalSpy canceled(&dialog, &ConfirmDialog::canceled);
        QSignalSpy closed(&dialog, &ConfirmDialog::closed);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        bool stillOpen = false;
        // Both clicks run in one timer call: the vetoed accept first, then the cancel, without
        // which exec() would not return.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.acceptButton()->click();
            stillOpen = dialog.isVisible();
            dialog.cancelButton()->click();
        });
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(stillOpen);
        QCOMPARE(vetoes, 1);
        QCOMPARE(canceled.count(), 1);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(accepted.count(), 0);

        // once the check lets it, the accept closes the dialog and accepted() follows
        dialog.setAcceptCheck([&] { return ++vetoes > 2; });
        // vetoes is 1 by now: the first click makes it 2, which is not above 2, so the dialog
        // stays; the second makes it 3 and closes it.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.acceptButton()->click();
            dialog.acceptButton()->click();
        });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(vetoes, 3);
        QCOMPARE(accepted.count(), 1);
    }

    void closeControlAndThirdButton()
    {
        ConfirmDialog dialog(nullptr, "", "", "Later");
        QSignalSpy closed(&dialog, &ConfirmDialog::closed);
        QTimer::singleShot(0, &dialog, [&] { dialog.close(); });
        QCOMPARE(dialog.exec(), 0);
        QCOMPARE(closed.count(), 1);

        QSignalSpy declined(&dialog, &ConfirmDialog::declined);
        // The same dialog is run a second time. The third button also gives 0, so the result alone
        // does not tell it from closing the window; declined() does.
        QTimer::singleShot(0, &dialog, [&] { dialog.thirdButton()->click(); });
        QCOMPARE(dialog.exec(), 0);
        QCOMPARE(declined.count(), 1);

        // Row with a third button: stretch, accept, spacing, third, spacing, cancel.
        QHBoxLayout* row = dialog.buttonRow();
        QCOMPARE(row->itemAt(1)->widget(), dialog.acceptButton());
        QCOMPARE(row->itemAt(3)->widget(), dialog.thirdButton());
        auto* nearAccept = new QLabel("n");
        // With true the widget goes directly before the accept button, which moves from index 1 to
        // 2.
        dialog.addBottomWidget(nearAccept, true);
        QCOMPARE(row->itemAt(1)->widget(), nearAccept);
        QCOMPARE(row->itemAt(2)->widget(), dialog.acceptButton());
    }

    void buttonRowWithoutThirdButton()
    {
        ConfirmDialog dialog;
        QVERIFY(!dialog.acceptButton()->isEnabled());
        QCOMPARE(dialog.acceptButton()->objectName(), QString("positive"));
        auto* extra = new QLabel("x");
        // With false the widget goes to the cancel side. The row then reads accept, stretch,
        // extra, one more item, cancel; unlike the row with a third button, it has no stretch at
        // the front.
        dialog.addBottomWidget(extra, false);
        QHBoxLayout* row = dialog.buttonRow();
        QCOMPARE(row->itemAt(0)->widget(), dialog.acceptButton());
        QVERIFY(row->itemAt(1)->spacerItem());
        QCOMPARE(row->itemAt(2)->widget(), extra);
        QCOMPARE(row->itemAt(4)->widget(), dialog.cancelButton());

        // setText() adds a label for each call and does not replace the earlier text; each text
        // gets a CRLF at its end.
        dialog.setText("one");
        dialog.setText("two");
        const auto labels = dialog.findChildren<QLabel*>();
        QStringList texts;
        for (QLabel* l : labels)
            texts << l->text();
        QVERIFY(texts.contains("one\r\n") && texts.contains("two\r\n"));
    }

    void textValidation()
    {
        TextInputValidationDialog dialog(nullptr, "good", "Name", "Rename", "");
        QCOMPARE(dialog.descriptionLabel()->text(), QString("Name"));
        QCOMPARE(dialog.errorLabel()->styleSheet(), QString("color: #C30"));
        QCOMPARE(dialog.editor(), dialog.lineEdit());
        // Not validated when opened.
        QVERIFY(!dialog.acceptButton()->isEnabled());
        QList<QVariant> seen;
        // An empty string means valid. Any other text goes to the error label and keeps the accept
        // button disabled.
        dialog.setValidator([&](const QVariant& value) {
            seen << value;
            return value.toString().contains('/') ? QString("No slashes") : QString();
        });
        dialog.lineEdit()->setText("a/b");
        QCOMPARE(dialog.errorLabel()->text(), QString("No slashes"));
        QVERIFY(!dialog.acceptButton()->isEnabled());
        dialog.lineEdit()->setText("ab");
        QVERIFY(dialog.errorLabel()->text().isEmpty());
        QVERIFY(dialog.acceptButton()->isEnabled());
        // "good" is not in the list: neither opening the dialog nor setting the validator checks
        // the initial text, so accepting becomes possible only after an edit.
        QCOMPARE(seen, (QList<QVariant>{"a/b", "ab"}));
        QCOMPARE(dialog.text(), QString("ab"));

        TextInputValidationDialog noDescription(nullptr, "", "", "", "");
        // An empty description creates no label at all, so descriptionLabel() can be null and
        // callers have to check it.
        QVERIFY(!noDescription.descriptionLabel());
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
