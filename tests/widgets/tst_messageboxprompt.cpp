/*
 * Drives the AppHelper dialog helpers through real message boxes. A test arms onNextBox with an
 * action and then calls a helper, which blocks while its box is open; a timer ticking inside that
 * nested event loop finds the box, checks it and closes it, and the helper's return value is
 * compared last. The action must therefore be armed before the helper is called. The prompt is
 * installed once for the whole run and taken out at the end.
 */
#include <QtTest>

#include "core/apphelper.h"
#include "widgets/messageboxprompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

#include <functional>

namespace {

// Acts on the next message box once it is shown modally.
void onNextBox(std::function<void(QMessageBox*)> action)
{
    // Lives on the heap without a parent because it has to outlast this function; it deletes
    // itself after it has found a box.
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        // A tick without a modal message box does nothing, so the timer may start before the box
        // exists.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped first, so that no further tick acts on this box or on the next one. Deletion
            // is deferred because the timer is still emitting its own signal here.
            poll->stop();
            poll->deleteLater();
            action(box);
        }
    });
    poll->start();
}

// Compares the whole label and returns null when no button bears it.
QAbstractButton* buttonWithText(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// The application helpers' questions as the program shows them.
class TestMessageBoxPrompt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { UserPrompt::install(&m_prompt); }
    // The prompt is a member of this object, so its pointer is withdrawn while it still exists.
    void cleanupTestCase() { UserPrompt::install(nullptr); }
    void confirmDialogs();
    void checkBoxDialogs();
    void warningMessageIsModal();

private:
    MessageBoxPrompt m_prompt;
};

void TestMessageBoxPrompt::confirmDialogs()
{
    onNextBox([](QMessageBox* box) {
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(box->defaultButton()->text(), QString("Yes"));
        box->defaultButton()->click();
    });
    QVERIFY(AppHelper::confirmDialog("Title", "Sure?"));

    // Own labels replace Yes and No by position: the second one, "Keep", is the refusal and gives
    // false.
    onNextBox([](QMessageBox* box) { buttonWithText(box, "Keep")->click(); });
    QVERIFY(!AppHelper::confirmDialog("Title", "Sure?", UserPrompt::Question, {"Drop", "Keep"}));
    // The window's close button says no.
    onNextBox([](QMessageBox* box) { box->close(); });
    QVERIFY(!AppHelper::confirmDialog("Title", "Sure?"));

    onNextBox([](QMessageBox* box) { box->close(); });
    // The answer is three-way: 1 for yes, 0 for no and -1 when the box is dismissed.
    QCOMPARE(AppHelper::confirmDialogWithCancel("Title", "Save?"), -1);
    onNextBox([](QMessageBox* box) { buttonWithText(box, "No")->click(); });
    QCOMPARE(AppHelper::confirmDialogWithCancel("Title", "Save?"), 0);
    onNextBox([](QMessageBox* box) {
        QCOMPARE(box->buttonRole(buttonWithText(box, "Save")), QMessageBox::YesRole);
        QCOMPARE(box->buttonRole(buttonWithText(box, "Discard")), QMessageBox::NoRole);
        // The escape button is what closing the window or pressing Escape stands for, so the third
        // label takes the dismissing part.
        QCOMPARE(box->escapeButton(), buttonWithText(box, "Back"));
        buttonWithText(box, "Save")->click();
    });
    QCOMPARE(AppHelper::confirmDialogWithCancel("Title", "Save?", UserPrompt::Question, {"Save", "Discard", "Back"}), 1);
}

void TestMessageBoxPrompt::checkBoxDialogs()
{
    bool state = false;
    onNextBox([](QMessageBox* box) {
        QVERIFY(box->checkBox());
        QCOMPARE(box->checkBox()->styleSheet(), QString("color: red;"));
        QVERIFY(!(box->windowFlags() & Qt::WindowStaysOnTopHint));
        box->checkBox()->setChecked(true);
        // The tick is written back through the pointer even though the question is answered with
        // No.
        buttonWithText(box, "No")->click();
    });
    QVERIFY(!AppHelper::confirmDialogWithCheckBox("T", "Text", "Do not ask again", &state, "color: red;"));
    QVERIFY(state);

    // The state left true by the first box makes this one open ticked; unticking it brings back
    // false.
    onNextBox([](QMessageBox* box) {
        QCOMPARE(box->buttons().size(), 1);
        QVERIFY(box->checkBox()->isChecked());
        box->checkBox()->setChecked(false);
        buttonWithText(box, "Ok")->click();
    });
    QVERIFY(AppHelper::infoDialogWithCheckBox("T", "Text", "Show again", &state));
    QVERIFY(!state);

    // With neither a label nor a state pointer the box gets no check box, and the question can
    // still be confirmed.
    onNextBox([](QMessageBox* box) {
        QVERIFY(!box->checkBox());
        buttonWithText(box, "Ok")->click();
    });
    QVERIFY(AppHelper::confirmDialogWithCheckBox("T", "Text", QString(), nullptr));

    QWidget parent;
    onNextBox([&parent](QMessageBox* box) {
        QCOMPARE(box->parentWidget(), &parent);
        buttonWithText(box, "Ok")->click();
    });
    QVERIFY(AppHelper::infoDialogWithCheckBox("T", "Text", QString(), nullptr, QString(), UserPrompt::Information,
                                              &parent));
}

void TestMessageBoxPrompt::warningMessageIsModal()
{
    QString seen;
    onNextBox([&seen](QMessageBox* box) {
        seen = box->windowTitle() + "|" + box->text();
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        box->close();
    });
    // Returns after the box has closed, so seen is filled by the next line. The text comes before
    // the title in this call.
    AppHelper::warningMessage("Disk is full", "Recording");
    QCOMPARE(seen, QString("Recording|Disk is full"));
}

QTEST_MAIN(TestMessageBoxPrompt)
#include "tst_messageboxprompt.moc"
