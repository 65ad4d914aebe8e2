/*
 * Checks the widgets that edit the indices: the colour button, the row for one index and the
 * editor that keeps rows and JSON text in step. A row is built over an algorithm object; the tests
 * then drive its child widgets, found by object name, and read the result back from that object,
 * from signal spies or from the text. Removal can open a modal question that blocks the click, so
 * its answer is scheduled on the event loop before the click. Such tests also need an active
 * window, which initTestCase creates and activate() brings back to the front.
 */
#include "dsp/ui/colorpickerbutton.h"
#include "dsp/ui/customalgorithmeditor.h"
#include "dsp/ui/custommatheditor.h"

#include "dsp/custommathalgorithm.h"
#include "dsp/customrhythmalgorithm.h"

#include "core/languagecontext.h"
#include "widgets/confirmdialog.h"
#include "widgets/menubutton.h"
#include "widgets/stylehelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextEdit>
#include <QMenu>
#include <QTimer>
#include <QWidgetAction>
#include <QtTest>

#include <memory>

namespace {
const QString alphaLine = QStringLiteral(
    "{\"name\":\"alphaLeft\", \"type\":\"Rhythm\", \"frequencyLow\":8, \"frequencyHigh\": 14, \"color\":\"#C30\", "
    "\"channels\":\"O1,O2\",\"mode\":\"Average\"}");
const QString betaLine = QStringLiteral(
    "{\"name\":\"betaRight\", \"type\":\"Rhythm\", \"frequencyLow\":14, \"frequencyHigh\": 30, \"color\":\"#3C0\", "
    "\"channels\":\"O2\",\"mode\":\"Max\"}");
// The formula refers to the names given in the other two lines. Changing a name here also touches
// the tests that compare panel names or the removal question.
const QString mathLine = QStringLiteral(
    "{\"name\":\"asymmetry\", \"type\":\"Math\", \"func\":\"100*(alphaLeft-betaRight)\", \"color\":\"#03C\"}");

// Answers the next confirmation question: remembers its texts and accepts or declines it.
QStringList answerNextQuestion(bool accept)
{
    // Shared between this function and the callback: if the timer fired only after the return, it
    // would still write into a live list.
    auto texts = std::make_shared<QStringList>();
    // The callback runs inside the qWait() below. The label texts are copied before a button is
    // clicked, since the click ends the dialog. With no ConfirmDialog active nothing is clicked
    // and the list stays empty, so the caller's text check fails.
    QTimer::singleShot(0, [texts, accept] {
        auto* dialog = qobject_cast<ConfirmDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            *texts << label->text();
        if (accept)
            dialog->acceptButton()->click();
        else
            dialog->cancelButton()->click();
    });
    // A wait of zero still makes one pass over the event queue, which is what lets the zero timer
    // above fire.
    QTest::qWait(0);
    return *texts;
}

// Searches all descendants, not just direct children, and gives null when none has both the type
// and the name. Callers use the result directly, so the object names in the row are part of what
// these tests depend on.
template <typename T>
T* child(QWidget* parent, const QString& name)
{
    return parent->findChild<T*>(name);
}

// The auto-normalisation panel lives in the options button's drop-down menu.
QWidget* normPanel(QWidget* row)
{
    // The first widget action in the menu is taken as the panel; a widget action placed before it
    // would be returned instead.
    auto* options = row->findChild<MenuButton*>("options");
    for (QAction* a : options->dropDownMenu()->actions())
        if (auto* w = qobject_cast<QWidgetAction*>(a))
            return w->defaultWidget();
    return nullptr;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase before the
// tests.
class TestIndexEditors : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void colourButtonTakesTextAndAnnouncesEveryColour();
    void buildingARowWritesNothing();
    void rhythmRowControlsWriteTheIndex();
    void formulaValueRowsResetToTheirDefault();
    void autoNormalisationSwitchesTheValueRows();
    void removalAsksUnlessTheFormulaIsBlank();
    void emptyTextLeavesNoPanel();
    void linesBecomePanelsInOrder();
    void typingInTextModeRebuilds();
    void listEditsUpdateTheTextWithoutRebuild();
    void removingTheMiddlePanel();
    void addingARhythmToAnEmptyEditor();
    void loadingTheSameTextKeepsTheBox();
    void visibilitySignals();
    void iconsFollowTheTheme();
    void theEditorsSpeakRussian();

private:
    // Called right before a click that is expected to ask, because widgets shown by earlier steps
    // may have taken the activation away from m_window.
    void activate()
    {
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    // Created in initTestCase, which has to run before activate() is used.
    QWidget* m_window = nullptr;
};

void TestIndexEditors::initTestCase()
{
    // Fixed before a widget is built, because later tests compare English texts such as "Avg" and
    // "Set default to '1000'".
    LanguageContext::setLanguage(QStringLiteral("en-US"));
    // questions are asked only with an active window
    m_window = new QWidget;
    m_window->resize(200, 100);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestIndexEditors::colourButtonTakesTextAndAnnouncesEveryColour()
{
    ColorPickerButton button;
    QCOMPARE(button.color(), QColor(Qt::white));
    QCOMPARE(button.textBox()->text(), QString("#ffffff"));
    QCOMPARE(button.swatch()->size(), QSize(28, 28));
    QSignalSpy changed(&button, &ColorPickerButton::colorChanged);
    button.textBox()->setText("red");
    // setText() does not raise editingFinished, so the signal is emitted by hand to stand for the
    // user leaving the box.
    emit button.textBox()->editingFinished();
    QCOMPARE(button.color(), QColor("#ff0000"));
    QCOMPARE(changed.size(), 1);
    QVERIFY(button.swatch()->styleSheet().contains("background-color: #ff0000"));
    button.textBox()->setText("not a colour");
    emit button.textBox()->editingFinished();
    // Text that is no colour puts the last valid colour back in the box and announces nothing.
    QCOMPARE(button.textBox()->text(), QString("#ff0000"));
    QCOMPARE(changed.size(), 1);
    button.setColor(QColor("#ff0000"));
    QCOMPARE(changed.size(), 2); // the same colour again is still announced
    // An invalid QColor is ignored: the count stays at 2.
    button.setColor(QColor());
    QCOMPARE(changed.size(), 2);
    button.showTextEditor(false);
    // isHidden() and not isVisible(): the button itself was never shown, so isVisible() would be
    // false whatever showTextEditor() did.
    QVERIFY(button.textBox()->isHidden());
}

void TestIndexEditors::buildingARowWritesNothing()
{
    // Values picked to lie outside what the row can show: a 40 character name against 32, a low
    // frequency of 600 against 500, and a mode of 7 that the combo box does not offer.
    CustomRhythmAlgorithm rhythm(QString(40, 'n'), "#12ab34", 600, 700, "Fp1", CustomRhythmAlgorithm::CalculationMode(7));
    CustomMathAlgorithm math("m", "no colour", "1+1");
    // The spies are connected before the rows exist, so a write made while a row is being filled
    // would be counted. Clamped values sent back by the controls would otherwise change the index
    // just by showing it.
    QSignalSpy rhythmChanges(&rhythm, &CustomBCIAlgorithm::propertyChanged);
    QSignalSpy mathChanges(&math, &CustomBCIAlgorithm::propertyChanged);
    CustomAlgorithmEditor rhythmRow(&rhythm);
    CustomAlgorithmEditor mathRow(&math);
    QCOMPARE(rhythmChanges.size(), 0);
    QCOMPARE(mathChanges.size(), 0);

    // shown clamped or cut, kept whole in the index
    QCOMPARE(child<QLineEdit>(&rhythmRow, "title")->text(), QString(32, 'n'));
    QCOMPARE(rhythm.name(), QString(40, 'n'));
    QCOMPARE(child<QDoubleSpinBox>(&rhythmRow, "low")->value(), 500.0);
    QCOMPARE(rhythm.freqLow(), 600.0);
    QComboBox* mode = child<QComboBox>(&rhythmRow, "mode");
    // Mode 7 has no entry of its own, so the box falls back to the average at position 2, while
    // the index keeps 7.
    QCOMPARE(mode->currentIndex(), 2);
    QCOMPARE(mode->currentData().toString(), QString("Calculate_Average"));
    QCOMPARE(mode->currentText(), QString("Avg"));
    QCOMPARE(int(rhythm.mode()), 7);
    QCOMPARE(rhythmRow.findChild<ColorPickerButton*>()->color(), QColor("#12ab34"));
    QCOMPARE(mathRow.findChild<ColorPickerButton*>()->color(), QColor(Qt::white)); // unparsable colour
    QCOMPARE(mathRow.algToString(), math.toJsonString());
    // A row without an algorithm can be built and gives an empty text.
    QCOMPARE(CustomAlgorithmEditor(nullptr).algToString(), QString());
}

void TestIndexEditors::rhythmRowControlsWriteTheIndex()
{
    CustomRhythmAlgorithm rhythm("a", "#C30", 8, 14, "O1", CustomRhythmAlgorithm::Calculate_Average);
    CustomAlgorithmEditor row(&rhythm);
    child<QDoubleSpinBox>(&row, "high")->setValue(20.5);
    QCOMPARE(rhythm.freqHi(), 20.5);
    // setText() raises textChanged but not textEdited, so this covers text set by code; the title
    // below is typed key by key instead.
    child<QLineEdit>(&row, "channels")->setText("Fp1, Fp2");
    QCOMPARE(rhythm.channelNames(), QString("Fp1, Fp2"));
    child<QComboBox>(&row, "mode")->setCurrentIndex(0);
    QCOMPARE(rhythm.mode(), CustomRhythmAlgorithm::Calculate_Max);
    // The typed key lands after the existing text: "a" becomes "aX".
    QTest::keyClicks(child<QLineEdit>(&row, "title"), "X");
    QCOMPARE(rhythm.name(), QString("aX"));
    row.findChild<ColorPickerButton*>()->setColor(QColor(0, 0, 255));
    // The index stores its colour as text, in the lower case #rrggbb form.
    QCOMPARE(rhythm.color(), QString("#0000ff"));
    QPushButton* visible = child<QPushButton>(&row, "visibility");
    QVERIFY(visible->isChecked());
    visible->click();
    QVERIFY(!rhythm.visibleToControl());
    QVERIFY(!visible->isChecked());
}

void TestIndexEditors::formulaValueRowsResetToTheirDefault()
{
    CustomMathAlgorithm math("m", "#F90", "1");
    // Must be on before the reset button is used: without auto normalisation the value rows are
    // disabled, and click() does nothing on a disabled button.
    math.setAutoNorm(true);
    CustomAlgorithmEditor row(&math);
    // Each value row carries its key as object name, so the same key finds the widget here and the
    // number through math.val().
    QWidget* nLow = normPanel(&row)->findChild<QWidget*>(CMA_N_LOW);
    QVERIFY(nLow);
    auto* spin = nLow->findChild<QDoubleSpinBox*>();
    auto* reset = nLow->findChild<QPushButton*>();
    QCOMPARE(spin->minimum(), 2.0);
    QCOMPARE(spin->maximum(), 10000.0);
    QCOMPARE(spin->decimals(), 0);
    QCOMPARE(spin->singleStep(), 1.0);
    QCOMPARE(spin->value(), 1000.0);
    // The reset button is checked while the value differs from its default: off at 1000, on at
    // 250, off again once the click has restored 1000 in both the box and the index.
    QVERIFY(!reset->isChecked());
    QCOMPARE(reset->toolTip(), QString("Set default to '1000'"));
    spin->setValue(250);
    QCOMPARE(math.val(CMA_N_LOW), 250.0);
    QVERIFY(reset->isChecked());
    reset->click();
    QCOMPARE(spin->value(), 1000.0);
    QCOMPARE(math.val(CMA_N_LOW), 1000.0);
    QVERIFY(!reset->isChecked());

    QPushButton* limit = child<QPushButton>(&row, "limit");
    limit->click();
    QVERIFY(math.limitTo100());
    QTest::keyClicks(child<QLineEdit>(&row, "function"), "+2");
    QCOMPARE(math.getFunc(), QString("1+2"));
}

void TestIndexEditors::autoNormalisationSwitchesTheValueRows()
{
    CustomMathAlgorithm math("m", "#F90", "1");
    math.setAutoNorm(true);
    CustomAlgorithmEditor row(&math);
    auto* options = child<MenuButton>(&row, "options");
    QVERIFY(options->isChecked());
    // Taken while auto normalisation is on. pixmap() asks for the unchecked picture both here and
    // below, so a difference means the icon itself was changed, not merely its checked state.
    const QImage on = options->icon().pixmap(24, 24).toImage();
    QWidget* panel = normPanel(&row);
    for (const QString& key : CustomMathAlgorithm::valueKeys())
        QVERIFY(panel->findChild<QWidget*>(key)->isEnabled());
    // One switch has to reach three places: the index, the checked state and icon of the options
    // button, and the enabled state of the value rows.
    panel->findChild<QCheckBox*>("autoNorm")->setChecked(false);
    QVERIFY(!math.isAutoNorm());
    QVERIFY(!options->isChecked());
    for (const QString& key : CustomMathAlgorithm::valueKeys())
        QVERIFY(!panel->findChild<QWidget*>(key)->isEnabled());
    QVERIFY(options->icon().pixmap(24, 24).toImage() != on);
}

void TestIndexEditors::removalAsksUnlessTheFormulaIsBlank()
{
    CustomMathAlgorithm blank;
    // Together with its default formula, the empty name makes this index blank, so it can go
    // without a question.
    blank.setName(QString());
    CustomAlgorithmEditor blankRow(&blank);
    QSignalSpy blankRemoved(&blankRow, &CustomAlgorithmEditor::removeAlg);
    child<QPushButton>(&blankRow, "remove")->click(); // a question here would wait for an answer
    QCOMPARE(blankRemoved.size(), 1);

    CustomMathAlgorithm named("asymmetry", "#03C", "1");
    CustomAlgorithmEditor namedRow(&named);
    QSignalSpy namedRemoved(&namedRow, &CustomAlgorithmEditor::removeAlg);
    QStringList asked;
    activate();
    // Scheduled before the click, because click() does not return until the question is answered.
    // The timer fires in the dialog's own event loop and fills the list captured by reference,
    // which is why it can be checked straight after the click.
    QTimer::singleShot(0, [&] { asked = answerNextQuestion(false); });
    child<QPushButton>(&namedRow, "remove")->click();
    QVERIFY2(asked.join(" ").contains("Remove 'asymmetry'?"), qPrintable(asked.join("|")));
    // Declining must leave the row in place, so no removal is signalled.
    QCOMPARE(namedRemoved.size(), 0);

    // a rhythm index is asked about even without a name
    CustomRhythmAlgorithm rhythm;
    CustomAlgorithmEditor rhythmRow(&rhythm);
    QSignalSpy rhythmRemoved(&rhythmRow, &CustomAlgorithmEditor::removeAlg);
    // Cleared so that the text of the first question cannot stand in for a second one that was
    // never asked.
    asked.clear();
    activate();
    QTimer::singleShot(0, [&] { asked = answerNextQuestion(true); });
    child<QPushButton>(&rhythmRow, "remove")->click();
    QVERIFY(asked.join(" ").contains("Remove ''?"));
    QCOMPARE(rhythmRemoved.size(), 1);
}

void TestIndexEditors::emptyTextLeavesNoPanel()
{
    CustomMathEditor editor;
    QSignalSpy changed(&editor, &CustomMathEditor::formulasChanged);
    editor.setAlgText(QString(), true);
    // Loading an empty text is still announced once, although it yields no panel.
    QCOMPARE(changed.size(), 1);
    QVERIFY(editor.panels().isEmpty());
    QVERIFY(editor.textBox()->styleSheet().contains("color: #999"));
    QVERIFY(editor.textBox()->placeholderText().startsWith("Example:\r\n{\"name\":\"alphaLeft\""));
    QCOMPARE(editor.algsText(), QString());
}

void TestIndexEditors::linesBecomePanelsInOrder()
{
    CustomMathEditor editor;
    // Mixes both kinds of line ending with an empty line, a line of blanks and one that is not
    // JSON; these last three give no panel. The formula stands between the rhythms, so the order
    // must come from the text and not from the type.
    editor.setAlgText(alphaLine + "\r\n\r\n  \n" + "not json\n" + mathLine + "\n" + betaLine + "\r\n", true);
    QCOMPARE(editor.panels().size(), 3);
    QCOMPARE(editor.panels()[0]->algorithm()->name(), QString("alphaLeft"));
    QCOMPARE(editor.panels()[1]->algorithm()->name(), QString("asymmetry"));
    QCOMPARE(editor.panels()[2]->algorithm()->name(), QString("betaRight"));
    QVERIFY(!editor.textBox()->styleSheet().contains("color: #999"));
    const QString text = editor.algsText();
    // Three panels are joined by two separators, with none after the last.
    QCOMPARE(text.count("\r\n"), 2);
    QVERIFY(!text.endsWith("\r\n"));
    QCOMPARE(text.split("\r\n")[1], editor.panels()[1]->algToString());
}

void TestIndexEditors::typingInTextModeRebuilds()
{
    CustomMathEditor editor;
    editor.textModeButton()->click();
    QCOMPARE(editor.pages()->currentWidget(), editor.textBox());
    // The second line is cut off in mid-string, as happens while typing. It gives no panel, and
    // the box must not be rewritten from the one panel left, or the unfinished line would be lost.
    editor.textBox()->setPlainText(alphaLine + "\n{\"name\":\"half");
    QCOMPARE(editor.panels().size(), 1);
    QCOMPARE(editor.textBox()->toPlainText(), alphaLine + "\n{\"name\":\"half"); // the box keeps what was typed
    editor.textBox()->setPlainText(alphaLine + "\n" + betaLine);
    QCOMPARE(editor.panels().size(), 2);
    editor.textModeButton()->click();
    QVERIFY(editor.pages()->currentWidget() != editor.textBox());
}

void TestIndexEditors::listEditsUpdateTheTextWithoutRebuild()
{
    CustomMathEditor editor;
    editor.setAlgText(alphaLine + "\n" + betaLine, true);
    // Holds the panel pointers: the same list after the edit shows that the rows were kept, so the
    // user does not lose the field being typed in.
    const QList<CustomAlgorithmEditor*> before = editor.panels();
    QSignalSpy changed(&editor, &CustomMathEditor::formulasChanged);
    QTest::keyClicks(child<QLineEdit>(before[1], "title"), "2");
    QCOMPARE(editor.panels(), before);
    // One key typed, one announcement: the text box being updated from the list must not set off a
    // second.
    QCOMPARE(changed.size(), 1);
    QVERIFY(editor.textBox()->toPlainText().contains("\"betaRight2\""));
}

void TestIndexEditors::removingTheMiddlePanel()
{
    CustomMathEditor editor;
    editor.setAlgText(alphaLine + "\n" + mathLine + "\n" + betaLine, true);
    // Saved before the removal, to check that the neighbours' texts come through it unchanged and
    // are joined by a single separator.
    const QString first = editor.panels()[0]->algToString();
    const QString third = editor.panels()[2]->algToString();
    QStringList asked;
    activate();
    QTimer::singleShot(0, [&] { asked = answerNextQuestion(true); });
    child<QPushButton>(editor.panels()[1], "remove")->click();
    QVERIFY(asked.join(" ").contains("Remove 'asymmetry'?"));
    QCOMPARE(editor.algsText(), first + "\r\n" + third);
    QCOMPARE(editor.panels().size(), 2);
    QCOMPARE(editor.panels()[1]->algorithm()->name(), QString("betaRight"));
}

void TestIndexEditors::addingARhythmToAnEmptyEditor()
{
    CustomMathEditor editor;
    editor.addRhythm();
    QCOMPARE(editor.panels().size(), 1);
    auto* rhythm = qobject_cast<CustomRhythmAlgorithm*>(editor.panels()[0]->algorithm());
    QVERIFY(rhythm);
    QCOMPARE(rhythm->name(), QString());
    QCOMPARE(rhythm->freqLow(), 8.0);
    QCOMPARE(rhythm->freqHi(), 14.0);
    QCOMPARE(rhythm->mode(), CustomRhythmAlgorithm::Calculate_Average);
    // The colour is checked by range and not by value: any #rrggbb text with a saturation of 199
    // to 230 and a brightness of 204 to 255 passes.
    const QColor c = QColor::fromString(rhythm->color());
    QVERIFY(QRegularExpression("^#[0-9a-f]{6}$").match(rhythm->color()).hasMatch());
    QVERIFY(c.hsvSaturation() >= 199 && c.hsvSaturation() <= 230);
    QVERIFY(c.value() >= 204 && c.value() <= 255);
    // A single panel needs no separator, so adding to an empty editor must not leave an empty line
    // in front.
    QCOMPARE(editor.algsText().count("\r\n"), 0);
    editor.addFunction();
    QCOMPARE(editor.panels().size(), 2);
    QVERIFY(qobject_cast<CustomMathAlgorithm*>(editor.panels()[1]->algorithm()));
}

void TestIndexEditors::loadingTheSameTextKeepsTheBox()
{
    CustomMathEditor editor;
    editor.setAlgText(alphaLine, true);
    QTextCursor cursor = editor.textBox()->textCursor();
    // Setting the text of a QTextEdit sends its cursor back to the start, so a cursor still at 5
    // shows that the box was left alone.
    cursor.setPosition(5);
    editor.textBox()->setTextCursor(cursor);
    const QList<CustomAlgorithmEditor*> before = editor.panels();
    QSignalSpy changed(&editor, &CustomMathEditor::formulasChanged);
    editor.setAlgText(alphaLine, true);
    QCOMPARE(editor.textBox()->textCursor().position(), 5);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(editor.panels().size(), 1);
    QVERIFY(editor.panels() != before); // rebuilt all the same
}

void TestIndexEditors::visibilitySignals()
{
    CustomMathEditor editor;
    QSignalSpy shown(&editor, &CustomMathEditor::shown);
    QSignalSpy hidden(&editor, &CustomMathEditor::hidden);
    QSignalSpy closed(&editor, &CustomMathEditor::closed);
    editor.show();
    editor.hide();
    editor.show();
    // Closing a visible widget also hides it, which makes the second hidden signal next to the one
    // closed signal.
    editor.close();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(hidden.size(), 2);
    QCOMPARE(closed.size(), 1);
}

void TestIndexEditors::iconsFollowTheTheme()
{
    StyleHelper* style = StyleHelper::Instance();
    style->addThemeFile(":/themes/light.css", "light");
    style->addThemeFile(":/themes/dark.css", "dark");
    // Selected before the row is built, as the visibility toggle takes its colour at that moment.
    // Nothing here sets the theme back afterwards.
    style->selectTheme("dark");
    CustomMathAlgorithm math("m", "#F90", "1");
    CustomAlgorithmEditor row(&math);
    // Finds the first fully opaque pixel from the top left. Softened edges are passed over because
    // their colour may be inexact, and an icon without an opaque pixel gives an invalid colour
    // that matches none of the expected ones.
    auto inked = [&](const QString& name) {
        const QImage icon = child<QPushButton>(&row, name)->icon().pixmap(16, 16).toImage();
        for (int y = 0; y < icon.height(); y++)
            for (int x = 0; x < icon.width(); x++)
                if (icon.pixelColor(x, y).alpha() == 255)
                    return icon.pixelColor(x, y);
        return QColor();
    };
    QCOMPARE(inked("remove"), QColor("#ffffff"));
    QCOMPARE(inked("visibility"), QColor("#ffffff"));
    // the remove button follows every theme change; the toggles take the theme when they are built
    style->selectTheme("light");
    QCOMPARE(inked("remove"), QColor("#303030"));
}

// Every text the editors show has its Russian form.
void TestIndexEditors::theEditorsSpeakRussian()
{
    const QList<QPair<const char*, const char*>> texts{
        {"CustomMathEditor", "Add algorithm"},        {"CustomMathEditor", "Rhythm"},
        {"CustomMathEditor", "Math function"},        {"CustomMathEditor", "Text mode"},
        {"CustomMathEditor", "Пример заполнения"},    {"CustomAlgorithmEditor", "Remove algorithm"},
        {"CustomAlgorithmEditor", "Auto norm options"}, {"CustomAlgorithmEditor", "Set default to"},
        {"ColorPickerButton", "Choose color"},        {"ColorPickerButton", "Click to choose color"}};
    for (const auto& [context, text] : texts) {
        // Decoded as UTF-8 because one of the source texts is itself Cyrillic.
        const QString source = QString::fromUtf8(text);
        // The language is passed in, so the en-US set in initTestCase stays in force.
        const QString russian = LanguageContext::translate(context, source, QStringLiteral("ru-RU"));
        // One Cyrillic letter is enough, so a translation may be reworded freely, while an English
        // text handed back untranslated fails and is named in the message.
        QVERIFY2(russian.contains(QRegularExpression(QStringLiteral("[а-яА-Я]"))), text);
    }
}

// Creates the application object and runs the slots. The moc file has to be included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestIndexEditors)
#include "tst_indexeditors.moc"
