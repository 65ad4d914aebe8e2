/*
 * Drives the property editors against a live settings object and compares the editor widget, the
 * property in memory and the text stored on disk. Each test builds its own EditorFixture, asks it
 * for a property description by name and puts a view on top. Number, check box, combo box, slider
 * and date editors are expected to write at once, while text editors write only after the event
 * loop has turned. Changes coming back from the settings also arrive a turn later, so a plain
 * QCOMPARE marks what must hold immediately and a QTRY_ macro marks what may take a turn.
 * Translators and the selected theme belong to the whole process and are shared by the tests.
 */
#include "editorfixture.h"

#include "settings/ui/boolpropertyview.h"
#include "settings/ui/datepropertyview.h"
#include "settings/ui/doublepropertyview.h"
#include "settings/ui/doublespinboxwithsuggestions.h"
#include "settings/ui/editablelabel.h"
#include "settings/ui/enumpropertyview.h"
#include "settings/ui/intpropertyview.h"
#include "settings/ui/multilinepropertyview.h"
#include "settings/ui/sliderpropertyview.h"
#include "widgets/directjumpslider.h"
#include "settings/ui/stringpropertyview.h"
#include "widgets/stylehelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTranslator>
#include <QtTest>

#include <limits>

namespace {

// Translates a few units in the "Generic" context, as a Russian translation would.
class UnitTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null QString tells Qt that this translator has no entry. The lookup then goes on to
        // other translators and ends with the source text, which is how the untranslated "±"
        // prefix stays as it is.
        if (QByteArray(context) != "Generic")
            return QString();
        const QByteArray s(source);
        if (s == "Hz")
            return QString::fromUtf8("Гц");
        if (s == "uV/mm")
            return QString::fromUtf8("мкВ/мм");
        return QString();
    }
    // No translation file is loaded, so the base class would report an empty translator.
    // installTranslator() would then return false and send no LanguageChange event.
    bool isEmpty() const override { return false; }
};

// Builds a view and shows it, because focus and simulated input need a visible widget. The caller
// owns the view and declares it after the fixture, so the view is destroyed before the settings it
// refers to.
template<typename View>
std::unique_ptr<View> shownView(AbstractMetaDescription* d)
{
    auto view = std::make_unique<View>(d);
    view->show();
    return view;
}

} // namespace

// Qt Test runs the private slots in the order declared here, inside one process. A theme or
// translator left in place by one test is therefore still active in the next.
class TestPropertyViews : public QObject
{
    Q_OBJECT
private slots:
    void integerEditSavesAndDefaultButtonResets();
    void integerRange();
    void realNumberEditor();
    void realNumberDefaultTolerance();
    void checkBoxWritesOnClick();
    void textIsWrittenAfterTheKeystroke();
    void textLimitsAndPlaceholder();
    void textFromElsewhereKeepsCursor();
    void sizeAsText();
    void enumerationChoice();
    void enumerationUnknownValueShowsLastKey();
    void enumerationKeysTranslatedAndIconsFollowTheme();
    void sliderAndSpinBoxTogether();
    void dateViewStoresStartOfDay();
    void multilineText();
    void suffixAndPrefixTranslation();
    void noDefaultButtonWhenNotAllowed();
    void defaultButtonIsABareIconInEveryState();
    void everyOpenEditorFollows();
};

// Follows one value around the full circle: typed into the spin box, stored in the property and
// the file, reset by the button, and shown in the spin box again.
void TestPropertyViews::integerEditSavesAndDefaultButtonResets()
{
    EditorFixture f;
    auto view = shownView<IntPropertyView>(f.description("Count"));
    auto* spin = qobject_cast<QSpinBox*>(view->getEditor());
    QVERIFY(spin);
    QPushButton* def = view->defaultButton();
    QVERIFY(def);
    // The tooltip joins the default value 3 with the suffix " Hz".
    QCOMPARE(def->toolTip(), QString("Set default to '3 Hz'"));
    // ClickFocus keeps the button out of the Tab order, so tabbing moves from editor to editor.
    QCOMPARE(def->focusPolicy(), Qt::ClickFocus);
    QVERIFY(!def->isChecked());

    spin->setFocus();
    // The selection makes the typed 7 replace the old number instead of adding a digit to it.
    spin->selectAll();
    QTest::keyClicks(spin, "7");
    QCOMPARE(f.settings->getCount(), 7);
    QCOMPARE(f.onDisk("Count"), QString("7"));
    // A checked button means that the value differs from the default. Here 7 differs from 3, but
    // the mark is updated only once the change notice arrives.
    QTRY_VERIFY(def->isChecked());

    // The reset travels through the settings object and comes back one turn later.
    QTest::mouseClick(def, Qt::LeftButton);
    QCOMPARE(f.settings->getCount(), 3);
    QCOMPARE(f.onDisk("Count"), QString("3"));
    QTRY_COMPARE(spin->value(), 3);
    // No waiting here: when the spin box shows 3 again, the mark must already be cleared as well.
    QVERIFY(!def->isChecked());

    // Up and down step only with a declared step.
    view->up();
    // The declared step is 5, so up() goes from 3 to 8 and down() returns to 3. Both write before
    // they return.
    QCOMPARE(f.settings->getCount(), 8);
    view->down();
    QCOMPARE(f.settings->getCount(), 3);
}

void TestPropertyViews::integerRange()
{
    EditorFixture f;
    IntPropertyView limited(f.description("Count"));
    auto* spin = qobject_cast<QSpinBox*>(limited.getEditor());
    QCOMPARE(spin->minimum(), 0); // "0.9" cut toward zero
    QCOMPARE(spin->maximum(), 100);
    QCOMPARE(spin->singleStep(), 5);
    QCOMPARE(spin->suffix(), QString(" Hz"));

    IntPropertyView open(f.description("Variant"));
    auto* full = qobject_cast<QSpinBox*>(open.getEditor());
    // Without a declared range the view has to open up the whole int range, since a QSpinBox left
    // alone would stop at 0 and 99.
    QCOMPARE(full->minimum(), std::numeric_limits<int>::min());
    QCOMPARE(full->maximum(), std::numeric_limits<int>::max());
    open.up(); // no step declared: nothing happens
    QCOMPARE(f.settings->getVariant(), 2);

    // After nullifyEditor() the view has no editor, and up() must cope with that. Returning
    // without a crash is the whole check.
    limited.nullifyEditor();
    QVERIFY(!limited.getEditor());
    limited.up();
}

// Covers the limits, units and suggestion list of the real number editor, and shows that stepping
// follows the list and not a fixed increment.
void TestPropertyViews::realNumberEditor()
{
    EditorFixture f;
    auto view = shownView<DoublePropertyView>(f.description("Scale"));
    auto* spin = qobject_cast<DoubleSpinBoxWithSuggestions*>(view->getEditor());
    QVERIFY(spin);
    QCOMPARE(spin->decimals(), 1);
    QCOMPARE(spin->minimum(), 0.1);
    QCOMPARE(spin->maximum(), 10000.0);
    QCOMPARE(spin->suffix(), QString("uV/mm"));
    QCOMPARE(spin->prefix(), QString::fromUtf8("±"));
    QCOMPARE(spin->suggestions(), QList<double>({0.1, 0.5, 1, 2, 5, 10, 20, 100}));

    spin->setFocus();
    // Up moves to the next larger suggestion: first 20, then 100. down() on the view walks the
    // same list backwards, from 100 to 20.
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(f.settings->getScale(), 20.0);
    QCOMPARE(f.onDisk("Scale"), QString("20"));
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(f.onDisk("Scale"), QString("100"));
    view->down();
    QCOMPARE(f.settings->getScale(), 20.0);
}

void TestPropertyViews::realNumberDefaultTolerance()
{
    EditorFixture f;
    DoublePropertyView view(f.description("Scale"));
    // A difference of 0.000005 from the default 10 still counts as the default, while 0.001
    // further down counts as a change. The tolerance of the mark lies between the two.
    f.settings->setScale(10.000005);
    QTRY_VERIFY(!view.defaultButton()->isChecked());
    f.settings->setScale(10.001);
    QTRY_VERIFY(view.defaultButton()->isChecked());
}

void TestPropertyViews::checkBoxWritesOnClick()
{
    EditorFixture f;
    auto view = shownView<BoolPropertyView>(f.description("Enabled"));
    auto* box = qobject_cast<QCheckBox*>(view->getEditor());
    // The box starts checked, so the single click below must write false.
    QVERIFY(box && box->isChecked() && box->text().isEmpty());
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(f.settings->getEnabled(), false);
    QCOMPARE(f.onDisk("Enabled"), QString("false"));
    QTRY_VERIFY(view->defaultButton()->isChecked());

    // Taking a value in never writes it back.
    QSignalSpy saved(f.settings.get(), &OTSettings::saved);
    f.settings->setEnabled(true);
    QTRY_VERIFY(box->isChecked());
    // The one save is that of setEnabled(true) itself. A second one would mean that the box had
    // written the received value back.
    QCOMPARE(saved.count(), 1);
}

// Text editors do not write inside the key event but queue the write. The test pins down when the
// write happens and how many saves a burst of keys costs.
void TestPropertyViews::textIsWrittenAfterTheKeystroke()
{
    EditorFixture f;
    auto view = shownView<StringPropertyView>(f.description("Title"));
    auto* line = qobject_cast<EditableLabel*>(view->getEditor());
    QVERIFY(line);
    QCOMPARE(line->text(), QString("Untitled"));
    QVERIFY(!view->defaultButton()->isChecked());

    QSignalSpy saved(f.settings.get(), &OTSettings::saved);
    line->setFocus();
    line->selectAll();
    // keyClicks() delivers the six keys without returning to the event loop, so they all arrive
    // before the queued write can run.
    QTest::keyClicks(line, "Rat 12");
    // Not yet: the write waits for the keystroke's event to be handled.
    QCOMPARE(f.settings->getTitle(), QString("Untitled"));
    QTRY_COMPARE(f.settings->getTitle(), QString("Rat 12"));
    QCOMPARE(f.onDisk("Title"), QString("Rat 12"));
    // Keystrokes that came together cost one save.
    QCOMPARE(saved.count(), 1);
    QTRY_VERIFY(view->defaultButton()->isChecked());
    // The change notice for the editor's own write must leave the typed text as it is.
    QCOMPARE(line->text(), QString("Rat 12"));

    // Each keystroke on its own is written on its own.
    QTest::keyClick(line, Qt::Key_Backspace);
    QTRY_COMPARE(f.onDisk("Title"), QString("Rat 1"));
    QTest::keyClick(line, Qt::Key_Backspace);
    // The trailing space has to survive on its way to the file, so the text is not trimmed.
    QTRY_COMPARE(f.onDisk("Title"), QString("Rat "));
    // One save for "Rat 12" and one for each of the two Backspace keys, as the loop turned between
    // them.
    QCOMPARE(saved.count(), 3);

    // The label grows with what is typed.
    const int before = line->width();
    QTest::keyClicks(line, "with a much longer name");
    // The width is read straight after the keys, so the label must grow while handling them and
    // not only when the text is written.
    QVERIFY(line->width() > before);
}

void TestPropertyViews::textLimitsAndPlaceholder()
{
    EditorFixture f;
    auto view = shownView<StringPropertyView>(f.description("Title"));
    auto* line = qobject_cast<QLineEdit*>(view->getEditor());
    QCOMPARE(line->placeholderText(), QString("Name"));
    QCOMPARE(line->maxLength(), 20);
    QCOMPARE(line->minimumWidth(), 50);
    line->setFocus();
    line->selectAll();
    // Of the 26 letters the line edit takes the first 20, up to "t", and the cut text is what
    // reaches the property and the file.
    QTest::keyClicks(line, "abcdefghijklmnopqrstuvwxyz");
    QTRY_COMPARE(f.settings->getTitle(), QString("abcdefghijklmnopqrst"));
    QCOMPARE(f.onDisk("Title"), QString("abcdefghijklmnopqrst"));

    // "Stretch" asks for a plain line edit.
    AbstractMetaDescription* d = f.description("Template");
    // The hint is set on the description before the view is built, so the new view chooses its
    // editor by it.
    d->specialType = "Stretch";
    StringPropertyView plain(d);
    QVERIFY(!qobject_cast<EditableLabel*>(plain.getEditor()));
    QVERIFY(qobject_cast<QLineEdit*>(plain.getEditor()));

    // A write queued for an editor that is gone writes nothing.
    QTest::keyClicks(line, "X");
    view->nullifyEditor();
    QTest::qWait(20);
    QCOMPARE(f.settings->getTitle(), QString("abcdefghijklmnopqrst"));
}

void TestPropertyViews::textFromElsewhereKeepsCursor()
{
    EditorFixture f;
    StringPropertyView view(f.description("Title"));
    auto* line = qobject_cast<QLineEdit*>(view.getEditor());
    // Position 3 serves as a marker. QLineEdit::setText() moves the cursor to the end, position 8
    // for "Untitled", so even setting the same text again would show.
    line->setCursorPosition(3);
    f.settings->setTitle("Untitled"); // unchanged: nothing arrives
    // The title is already at its default, so the reset changes nothing either.
    f.settings->resetTitle();
    QTest::qWait(10);
    QCOMPARE(line->cursorPosition(), 3);
    // A different text does replace the contents, and no caret position is expected to survive
    // that.
    f.settings->setTitle("Mouse");
    QTRY_COMPARE(line->text(), QString("Mouse"));
    QCOMPARE(f.onDisk("Title"), QString("Mouse"));
}

// A QSize is edited as two numbers with a comma, "800, 600", but stored in the file with a
// semicolon, "800;600". The view converts in both directions.
void TestPropertyViews::sizeAsText()
{
    EditorFixture f;
    auto view = shownView<StringPropertyView>(f.description("Frame"));
    auto* line = qobject_cast<QLineEdit*>(view->getEditor());
    QCOMPARE(line->text(), QString("640, 480"));
    QVERIFY(!view->defaultButton()->isChecked());
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, "800, 600");
    QTRY_COMPARE(f.settings->getFrame(), QSize(800, 600));
    QCOMPARE(f.onDisk("Frame"), QString("800;600"));
    QTRY_VERIFY(view->defaultButton()->isChecked());
    // Half-typed text that is not two numbers writes nothing.
    QTest::keyClick(line, Qt::Key_Backspace);
    // Backspace alone leaves "800, 60", which would be a valid size. The loop does not turn before
    // ",7" is typed, so the queued write sees only "800, 60,7" and must refuse it.
    QTest::keyClicks(line, ",7");
    // Gives the queued write time to run, so that the unchanged size below means it was refused
    // and not merely late.
    QTest::qWait(20);
    QCOMPARE(f.settings->getFrame(), QSize(800, 600));
}

void TestPropertyViews::enumerationChoice()
{
    EditorFixture f;
    auto view = shownView<EnumPropertyView>(f.description("Signal"));
    auto* combo = qobject_cast<QComboBox*>(view->getEditor());
    QVERIFY(combo);
    // The entries stand in the order Random, Sine, ECG, DoubleSine, and the indexes below rely on
    // that.
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->itemText(2), QString("ECG"));
    QCOMPARE(combo->currentText(), QString("Sine"));
    // An entry may lack an icon: Random has none, Sine has one.
    QVERIFY(combo->itemIcon(0).isNull());
    QVERIFY(!combo->itemIcon(1).isNull());
    QVERIFY(!view->defaultButton()->isChecked());

    combo->setFocus();
    // Down moves from Sine at index 1 to ECG at index 2. The choice is written at once, and the
    // file holds the key name, not the number.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(f.settings->getSignal(), EditorSettings::ECG);
    QCOMPARE(f.onDisk("Signal"), QString("ECG"));
    QTRY_VERIFY(view->defaultButton()->isChecked());

    f.settings->setSignal(EditorSettings::Random);
    QTRY_COMPARE(combo->currentText(), QString("Random"));
    QCOMPARE(f.onDisk("Signal"), QString("Random"));
}

void TestPropertyViews::enumerationUnknownValueShowsLastKey()
{
    EditorFixture f;
    // No key stands for 17. The combo box falls back to its last entry, DoubleSine, while the
    // property must keep 17, so that just opening an editor does not alter a setting.
    f.settings->setSignal(EditorSettings::SignalType(17));
    EnumPropertyView view(f.description("Signal"));
    auto* combo = qobject_cast<QComboBox*>(view.getEditor());
    QCOMPARE(combo->currentText(), QString("DoubleSine"));
    // Showing it wrote nothing.
    QCOMPARE(int(f.settings->getSignal()), 17);
}

// Slider and spin box edit the same property. Whichever is used writes at once, and the other
// follows through the settings object.
void TestPropertyViews::sliderAndSpinBoxTogether()
{
    EditorFixture f;
    auto view = shownView<SliderPropertyView>(f.description("Level"));
    // The click position below is computed from the slider's width, which is final only after the
    // window has been laid out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    DirectJumpSlider* slider = view->slider();
    QSpinBox* spin = view->spinBox();
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), 10);
    QCOMPARE(spin->maximum(), 10);
    QCOMPARE(slider->value(), 5);
    QCOMPARE(spin->value(), 5);

    // A click on the slider jumps there; the spin box follows one turn later.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, slider->height() / 2));
    // The click lands two pixels from the right edge, which on a range of 0 to 10 must give 9 or
    // 10. The exact value depends on the style, so the slider's own result is used for the checks
    // that follow.
    const int jumped = slider->value();
    QVERIFY(jumped >= 9);
    QCOMPARE(f.settings->getLevel(), jumped);
    QCOMPARE(f.onDisk("Level"), QString::number(jumped));
    QTRY_COMPARE(spin->value(), jumped);
    QVERIFY(view->defaultButton()->isChecked());

    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "2");
    // Typing in the spin box reaches the file without waiting; only the slider needs the event
    // loop to catch up.
    QCOMPARE(f.onDisk("Level"), QString("2"));
    QTRY_COMPARE(slider->value(), 2);

    QTest::mouseClick(view->defaultButton(), Qt::LeftButton);
    // The button writes the default 5 directly, and both the slider and the mark follow
    // afterwards.
    QCOMPARE(f.onDisk("Level"), QString("5"));
    QTRY_COMPARE(slider->value(), 5);
    QVERIFY(!view->defaultButton()->isChecked());
}

void TestPropertyViews::enumerationKeysTranslatedAndIconsFollowTheme()
{
    // Knows a single key in the context named after the enumeration. "Sine" must appear
    // translated, while "Random" falls back to its source text.
    class KeyTranslator : public QTranslator
    {
    public:
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            if (QByteArray(context) == "SignalType" && QByteArray(source) == "Sine")
                return QString::fromUtf8("Синус");
            return QString();
        }
        bool isEmpty() const override { return false; }
    } translator;
    // Has to be installed before the views are built, since their item texts are looked up through
    // it.
    QCoreApplication::installTranslator(&translator);

    // Returns the first fully opaque pixel of the icon, row by row. Blended edge pixels are passed
    // over because their colour is not the pure ink. An icon without an opaque pixel gives an
    // invalid colour, which fails the comparisons below.
    auto inkOf = [](const QIcon& icon) {
        const QImage image = icon.pixmap(32, 32).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() == 255)
                    return image.pixelColor(x, y);
        return QColor();
    };
    StyleHelper* style = StyleHelper::Instance();
    style->addThemeFile(":/themes/light.css", "light");
    style->addThemeFile(":/themes/dark.css", "dark");
    EditorFixture f;
    style->selectTheme("dark");
    QColor dark;
    {
        // This view is gone before the theme changes. The test therefore compares icons of two
        // views, each built under its own theme, and does not cover recolouring an open one.
        EnumPropertyView view(f.description("Signal"));
        auto* combo = qobject_cast<QComboBox*>(view.getEditor());
        QCOMPARE(combo->itemText(1), QString::fromUtf8("Синус"));
        QCOMPARE(combo->itemText(0), QString("Random"));
        dark = inkOf(combo->itemIcon(1));
    }
    style->selectTheme("light");
    EnumPropertyView view(f.description("Signal"));
    const QColor light = inkOf(qobject_cast<QComboBox*>(view.getEditor())->itemIcon(1));
    QCOMPARE(dark, QColor(Qt::white));
    QCOMPARE(light, QColor("#303030"));
    // The translator lives on the stack, so it must leave the application before the function
    // ends. If a failed check returns earlier, the QTranslator destructor removes it.
    QCoreApplication::removeTranslator(&translator);
}

void TestPropertyViews::dateViewStoresStartOfDay()
{
    EditorFixture f;
    // The afternoon time is there to be lost: after an edit the property must hold midnight of the
    // new day, not 15:30.
    f.settings->setStarted(QDateTime(QDate(2024, 3, 5), QTime(15, 30)));
    DatePropertyView view(f.description("Started"));
    auto* edit = qobject_cast<QDateEdit*>(view.getEditor());
    QVERIFY(edit && edit->calendarPopup());
    QCOMPARE(edit->date(), QDate(2024, 3, 5));
    // A view without a default button counts as unchecked. The mark has to be the same after the
    // edit as before it, even though the value has changed.
    const bool checkedBefore = view.defaultButton() && view.defaultButton()->isChecked();
    edit->setDate(QDate(2025, 1, 2));
    QCOMPARE(f.settings->getStarted(), QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
    // Only the part up to the seconds is compared; whatever follows it in the stored text is left
    // open.
    QVERIFY(f.onDisk("Started").startsWith("2025-01-02T00:00:00"));
    QTest::qWait(10);
    QCOMPARE(view.defaultButton() && view.defaultButton()->isChecked(), checkedBefore);

    DatePropertyView day(f.description("Birthday"));
    // A property of type QDate is stored as the bare date, without a time part.
    qobject_cast<QDateEdit*>(day.getEditor())->setDate(QDate(1990, 6, 7));
    QCOMPARE(f.settings->getBirthday(), QDate(1990, 6, 7));
    QCOMPARE(f.onDisk("Birthday"), QString("1990-06-07"));
}

// Return must add a line break and not end the edit, and characters with a meaning in markup must
// come back from the file unchanged.
void TestPropertyViews::multilineText()
{
    EditorFixture f;
    auto view = shownView<MultilinePropertyView>(f.description("Notes"));
    auto* edit = qobject_cast<QPlainTextEdit*>(view->getEditor());
    QVERIFY(edit);
    QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(edit->placeholderText(), QString("Anything"));
    edit->setFocus();
    QTest::keyClicks(edit, "first");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "second <&>");
    // All the keys so far came without an event loop turn, so the property is still empty. The
    // queued write then delivers both lines together.
    QCOMPARE(f.settings->getNotes(), QString());
    QTRY_COMPARE(f.settings->getNotes(), QString("first\nsecond <&>"));
    QCOMPARE(f.onDisk("Notes"), QString("first\nsecond <&>"));
    // The multi-line view never checks its default button.
    QVERIFY(!view->defaultButton()->isChecked());
}

void TestPropertyViews::suffixAndPrefixTranslation()
{
    UnitTranslator translator;
    // Installed ahead of the fixture and the views, so that the units are already translated when
    // the views first ask for them.
    QCoreApplication::installTranslator(&translator);
    EditorFixture f;
    IntPropertyView count(f.description("Count"));
    // The translator knows "Hz" without a space, yet the suffix is " Гц". The leading space is
    // thus kept apart from the looked-up unit and put back in front.
    QCOMPARE(qobject_cast<QSpinBox*>(count.getEditor())->suffix(), QString::fromUtf8(" Гц"));
    QCOMPARE(count.defaultButton()->toolTip(), QString::fromUtf8("Set default to '3 Гц'"));
    DoublePropertyView scale(f.description("Scale"));
    auto* spin = qobject_cast<QDoubleSpinBox*>(scale.getEditor());
    QCOMPARE(spin->suffix(), QString::fromUtf8("мкВ/мм"));
    QCOMPARE(spin->prefix(), QString::fromUtf8("±"));
    QCoreApplication::removeTranslator(&translator);
}

void TestPropertyViews::noDefaultButtonWhenNotAllowed()
{
    EditorFixture f;
    StringPropertyView serial(f.description("Serial")); // "NoDefault" = "false" still removes it
    QVERIFY(!serial.defaultButton());
    StringPropertyView firmware(f.description("Firmware"));
    QVERIFY(!firmware.defaultButton());
    // With no button to act on, both calls must simply do nothing.
    serial.showDefaultButton(true);
    serial.setDefaultButtonChecked(false);
    StringPropertyView title(f.description("Title"));
    // The counterpart: an ordinary property of the same fixture does get its button.
    QVERIFY(title.defaultButton());
}

// The reset button shows its arrow alone, whatever its state: checked (the value differs from the default),
// hovered, pressed or focused, in either theme; drawn as a button of the same size and icon under the rule
// "border: none; background: transparent; padding: 0" of its own draws it.
void TestPropertyViews::defaultButtonIsABareIconInEveryState()
{
    StyleHelper* style = StyleHelper::Instance();
    style->addStudioStyles();
    EditorFixture f;
    for (const char* theme : {"light", "dark"}) {
        style->selectTheme(theme);
        IntPropertyView view(f.description("Count"));
        QPushButton* def = view.defaultButton();
        QVERIFY(def);
        // The button has no style sheet of its own, so its bare look has to come from rules set
        // elsewhere.
        QVERIFY(def->styleSheet().isEmpty());
        // The argument tells whether the value is the default, so false checks the button, as the
        // check below confirms.
        view.setDefaultButtonChecked(false);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(def->isVisible() && def->isChecked());

        QWidget holder;
        // The reference button. Size, icon size, flatness, check state and icon must match the
        // real one, because the images are compared pixel by pixel.
        auto* bare = new QPushButton(&holder);
        bare->setFixedSize(18, 18);
        bare->setIconSize(QSize(14, 14));
        bare->setFlat(true);
        bare->setCheckable(true);
        bare->setChecked(true);
        bare->setFocusPolicy(Qt::ClickFocus);
        bare->setStyleSheet("QPushButton { border: none; background: transparent; padding: 0 }");
        bare->setIcon(def->icon());
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));

        int inked = 0;
        // The states are 0 at rest, 1 hovered, 2 pressed and 3 focused, with both buttons checked
        // throughout.
        for (int state = 0; state < 4; ++state) {
            QImage images[2];
            int i = 0;
            for (QPushButton* button : {def, bare}) {
                // Hovering is imitated by the attribute, without moving the real cursor. Setting
                // it and the pressed state on every pass also clears what the previous state left
                // behind.
                button->setAttribute(Qt::WA_UnderMouse, state == 1);
                button->setDown(state == 2);
                if (state == 3) {
                    // A widget has keyboard focus only in the active window. The two buttons sit
                    // in different windows, so each is activated, focused and grabbed before the
                    // other takes its turn.
                    button->window()->activateWindow();
                    QVERIFY(QTest::qWaitForWindowActive(button->window()));
                    button->setFocus(Qt::OtherFocusReason);
                    QVERIFY(button->hasFocus());
                }
                images[i++] = button->grab().toImage();
            }
            const QImage& ours = images[0];
            const QImage& theirs = images[1];
            QCOMPARE(ours.size(), theirs.size());
            QVERIFY2(ours == theirs, qPrintable(QString("%1, state %2").arg(theme).arg(state)));
            // The corner pixel is taken as the background, and each pixel that differs from it
            // counts as drawn. Without this count two equally blank images would pass.
            const QRgb ground = ours.pixel(0, 0);
            for (int y = 0; y < ours.height(); ++y)
                for (int x = 0; x < ours.width(); ++x)
                    inked += ours.pixel(x, y) != ground;
        }
        QVERIFY2(inked > 0, theme); // the arrow is drawn
    }
    // The loop ends in the dark theme; later tests start from the light one again.
    style->selectTheme("light");
}

// Two views on one property do not know each other. The edit in the first reaches the second only
// through the settings object.
void TestPropertyViews::everyOpenEditorFollows()
{
    EditorFixture f;
    auto a = shownView<IntPropertyView>(f.description("Count"));
    auto b = shownView<IntPropertyView>(f.description("Count"));
    auto* first = qobject_cast<QSpinBox*>(a->getEditor());
    auto* second = qobject_cast<QSpinBox*>(b->getEditor());
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Up);
    QCOMPARE(f.settings->getCount(), 8);
    // The first editor has already written 3 + 5 = 8, but the second still shows the old value.
    QCOMPARE(second->value(), 3); // not before the event loop turns
    QTRY_COMPARE(second->value(), 8);

    // A reload from disk reaches the editors the same way.
    EditorSettings other(f.path, true);
    // The 42 is written through a second settings object on the same path, so f.settings learns of
    // it by its own reload().
    other.reload();
    other.setCount(42);
    f.settings->reload();
    QTRY_COMPARE(first->value(), 42);
    QTRY_COMPARE(second->value(), 42);
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated .moc must be included here
// or linking fails.
QTEST_MAIN(TestPropertyViews)
#include "tst_propertyviews.moc"
#include "moc_editorsettings.cpp"
