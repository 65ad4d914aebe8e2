/*
 * Feeds GridSetsWidget textual descriptions of settings and checks what comes out. Text such as
 * "[name=a;max=9]" is read into GridSet records, each named entry gets a row, and the row's editor
 * carries the setting's name as its object name, which is how the tests find it. Values then
 * travel two ways: the row's buttons emit send() with the raw value, and parseValue() moves an
 * editor when a report arrives. After either, sets() must agree with what the editor shows. Theme
 * and language are shared by the whole process, so tests that change them put them back.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "core/languagecontext.h"
#include "pipelineui/viewtestmain.h"
#include "receivers/ui/gridsetswidget.h"
#include "widgets/stylehelper.h"

namespace {

QStringList itemTexts(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Reads the raw values kept behind the shown texts; these are what send() carries, so "750 Hz" may
// stand for 3.
QList<int> itemData(const QComboBox* box)
{
    QList<int> out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemData(i).toInt();
    return out;
}

// The buttons of the row whose editor is named so, by their place in the grid.
QPushButton* rowButton(GridSetsWidget& widget, const QString& name, const QString& text)
{
    QWidget* editor = widget.findChild<QWidget*>(name);
    if (!editor)
        return nullptr;
    // Both centres are relative to the parent, so they compare only among widgets of one parent
    // and once the layout has placed them. Callers therefore show the widget first.
    const int editorY = editor->geometry().center().y();
    QPushButton* best = nullptr;
    for (QPushButton* button : widget.findChildren<QPushButton*>()) {
        if (button->text() != text || button->isHidden())
            continue;
        // The strict comparison keeps the first button found when two are equally near.
        if (!best || qAbs(button->geometry().center().y() - editorY) < qAbs(best->geometry().center().y() - editorY))
            best = button;
    }
    return best;
}

} // namespace

// Qt Test runs the private slots in the order declared here, after initTestCase(). The slot ending
// in _data only fills the table for descriptionFields() and is no test of its own.
class TestGridSetsWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void descriptionFields_data();
    void descriptionFields();
    void entriesWithoutNameGetNoRow();
    void workedExampleSendsTheRawValue();
    void listBoxes();
    void defaultButtonFollowsTheValue();
    void valueReports();
    void newDescriptionReplacesTheRows();
    void textsAreTranslated();
    void grabsFollowThemeAndLanguage();
};

void TestGridSetsWidget::initTestCase()
{
    StyleHelper::Instance()->addStyleFile(":/themes/ot.theme.css");
    StyleHelper::Instance()->addStyleFile(":/resources/css/style.css");
}

void TestGridSetsWidget::descriptionFields_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("def");
    QTest::addColumn<int>("v");
    QTest::addColumn<QString>("type");

    QTest::newRow("plain") << "[name=a;min=2;max=9;def=3;v=4]" << 2 << 9 << 3 << 4 << "num";
    // Fields apply from left to right, and type=num sets the range to 0 to 1, so the 5 and 9
    // before it are lost.
    QTest::newRow("type resets the range") << "[name=a;min=5;max=9;type=num]" << 0 << 1 << 0 << 0 << "num";
    // The same fields with the type first: now the range is written last and stays.
    QTest::newRow("range after type") << "[name=a;type=num;min=5;max=9]" << 5 << 9 << 0 << 0 << "num";
    // Numbers are cut to 8 bits: 300 - 256 = 44, and -1 becomes 255.
    QTest::newRow("low 8 bits") << "[name=a;v=300;max=-1]" << 0 << 255 << 0 << 44 << "num";
    // Text that is no whole number counts as 0, and the exponent form 1e3 is no whole number here.
    QTest::newRow("not a number") << "[name=a;v=x;max=7;def=1e3]" << 0 << 7 << 0 << 0 << "num";
    // 4294967299 is 2^32 + 3. Cutting it to 8 bits would give 3; the expected 0 shows that the
    // conversion to 32 bits fails first.
    QTest::newRow("out of 32 bits") << "[name=a;v=4294967299]" << 0 << 0 << 0 << 0 << "num";
    // The key is "v " with its blank and matches no field, so v keeps 0 while max is still read.
    QTest::newRow("blank in the key") << "[name=a;v = 5;max=6]" << 0 << 6 << 0 << 0 << "num";
    QTest::newRow("blank in the value") << "[name=a;v= 5]" << 0 << 0 << 0 << 0 << "num";
    // The type sets the range to 0 to 1, yet v stays 2: reading an entry does not clamp. Only an
    // editor does that later.
    QTest::newRow("later field wins") << "[name=a;v=1;v=2;type=bool]" << 0 << 1 << 0 << 2 << "bool";
    // An empty value leaves the field as it was, so v keeps the 3 given before and max its initial
    // 0.
    QTest::newRow("empty value ignored") << "[name=a;v=3;v=;max=]" << 0 << 0 << 0 << 3 << "num";
    QTest::newRow("second = dropped") << "[name=a;v=3=4]" << 0 << 0 << 0 << 3 << "num";
    // The extra field holds further fields, split at commas, with -> in place of =. A second arrow
    // ends the value (7, not 9), and min without an arrow is skipped.
    QTest::newRow("extra") << "[name=a;extra=v->3,def->1,max->7->9,min]" << 0 << 7 << 1 << 3 << "num";
    // Keys are case sensitive, so V and Max are unknown fields and change nothing.
    QTest::newRow("unknown and case") << "[name=a;V=3;Max=4;foo=1;novalue]" << 0 << 0 << 0 << 0 << "num";
    // Blanks around a whole field and between entries are trimmed, unlike those next to the = in
    // the rows above.
    QTest::newRow("blanks inside the entry") << "[ name=a ; max=4 ]\n " << 0 << 4 << 0 << 0 << "num";
}

void TestGridSetsWidget::descriptionFields()
{
    QFETCH(QString, description);
    // entries() is static, so the reading is checked here without building a row.
    const QList<GridSet> sets = GridSetsWidget::entries(description);
    QCOMPARE(sets.size(), 1);
    const GridSet& set = sets.first();
    QCOMPARE(set.name, QString("a"));
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, def);
    QFETCH(int, v);
    QFETCH(QString, type);
    QCOMPARE(int(set.min), min);
    QCOMPARE(int(set.max), max);
    QCOMPARE(int(set.def), def);
    QCOMPARE(int(set.v), v);
    QCOMPARE(set.type, type);
}

void TestGridSetsWidget::entriesWithoutNameGetNoRow()
{
    // Text made only of brackets and blanks yields neither a setting nor a button.
    for (const QString& empty : {QString(), QString("]"), QString(" [ ] [\t]\n] ")}) {
        GridSetsWidget widget;
        widget.parse(empty);
        QVERIFY(widget.sets().isEmpty());
        QVERIFY(widget.findChildren<QPushButton*>().isEmpty());
    }
    GridSetsWidget widget;
    // The nameless first entry and the one holding only semicolons are dropped, so gain has index
    // 0 and mode index 1.
    widget.parse("[min=1;max=4][name=gain;max=9;v=2][;;][name=mode;type=bool;v=1]");
    QCOMPARE(widget.sets().size(), 2);
    QCOMPARE(widget.sets().at(0).name, QString("gain"));
    QCOMPARE(widget.sets().at(1).name, QString("mode"));
    auto* gain = widget.findChild<QSpinBox*>("gain");
    QVERIFY(gain);
    QCOMPARE(gain->minimum(), 0);
    QCOMPARE(gain->maximum(), 9);
    QCOMPARE(gain->value(), 2);
    auto* mode = widget.findChild<QCheckBox*>("mode");
    QVERIFY(mode);
    QVERIFY(mode->isChecked());
    // One label for each row: a dropped entry must not leave its label behind.
    QCOMPARE(widget.findChildren<QLabel*>().size(), 2);
}

void TestGridSetsWidget::workedExampleSendsTheRawValue()
{
    GridSetsWidget widget;
    widget.parse("[name=rate;min=1;max=4;multiplier=250;dim=Hz]");
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    auto* box = widget.findChild<QComboBox*>("rate");
    QVERIFY(box);
    // A multiplier turns the range into a list: each raw value from 1 to 4 is shown times 250,
    // with the unit after a blank.
    QCOMPARE(itemTexts(box), QStringList({"250 Hz", "500 Hz", "750 Hz", "1000 Hz"}));
    QCOMPARE(itemData(box), QList<int>({1, 2, 3, 4}));
    // v 0 lies below the list: nothing is chosen.
    QCOMPARE(box->currentIndex(), -1);

    QSignalSpy sent(&widget, &GridSetsWidget::send);
    box->setCurrentIndex(box->findText("750 Hz"));
    // Choosing a value only changes the editor; nothing is sent until a button is pressed.
    QVERIFY(sent.isEmpty());
    QPushButton* one = rowButton(widget, "rate", ">>");
    QPushButton* all = rowButton(widget, "rate", ">>ALL");
    QVERIFY(one && all);
    QTest::mouseClick(one, Qt::LeftButton);
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(sent.size(), 2);
    // The raw 3 goes out, not the 750 shown. The last argument tells the two buttons apart: false
    // for ">>", true for ">>ALL".
    QCOMPARE(sent.at(0), QVariantList({QString("rate"), QVariant::fromValue<uint8_t>(3), false}));
    QCOMPARE(sent.at(1), QVariantList({QString("rate"), QVariant::fromValue<uint8_t>(3), true}));
}

void TestGridSetsWidget::listBoxes()
{
    GridSetsWidget widget;
    widget.parse("[name=gain;zero=auto;min=0;max=3;v=2]"
                 "[name=filter;enum=off|50| 60;min=2;max=1;v=4;dim=Hz]"
                 "[name=far;min=1;max=3;multiplier=10;v=9]"
                 "[name=low;enum=a|b;min=5;v=1]"
                 "[name=wide;multiplier=-1000;min=254;max=255;v=255]"
                 "[name=none;min=5;max=2;multiplier=2;zero=yes]");
    auto* gain = widget.findChild<QComboBox*>("gain");
    QVERIFY(gain);
    // zero=auto alone is enough to get a list instead of a number box, and it replaces only the
    // text of value 0.
    QCOMPARE(itemTexts(gain), QStringList({"Auto", "1", "2", "3"}));
    QCOMPARE(gain->currentText(), QString("2"));

    auto* filter = widget.findChild<QComboBox*>("filter");
    QVERIFY(filter);
    // The enum is split at each bar without trimming, so " 60" keeps its blank, and the unit
    // follows words as well as numbers.
    QCOMPARE(itemTexts(filter), QStringList({"off Hz", "50 Hz", " 60 Hz"}));
    // The enum's own length decides the list: counting starts at min=2 and gives 2, 3, 4, although
    // max=1. So v=4 is at index 4 - 2 = 2.
    QCOMPARE(itemData(filter), QList<int>({2, 3, 4}));
    QCOMPARE(filter->currentIndex(), 2);

    // A value beyond the list or below min leaves nothing chosen, and the setting follows the editor.
    const QList<GridSet> sets = widget.sets();
    QCOMPARE(widget.findChild<QComboBox*>("far")->currentIndex(), -1);
    QCOMPARE(int(sets.at(2).v), 0);
    // The items of this list stand for 5 and 6, so v=1 matches neither.
    QCOMPARE(widget.findChild<QComboBox*>("low")->currentIndex(), -1);
    QCOMPARE(int(sets.at(3).v), 0);

    auto* wide = widget.findChild<QComboBox*>("wide");
    // The products are far outside 8 bits while the raw values are not. The range also ends at
    // 255, where a counter of 8 bits would wrap to 0 and never pass the end.
    QCOMPARE(itemTexts(wide), QStringList({"-254000", "-255000"}));
    QCOMPARE(wide->currentIndex(), 1);
    QCOMPARE(int(sets.at(4).v), 255);

    auto* none = widget.findChild<QComboBox*>("none");
    QVERIFY(none);
    // With min above max the row still gets its editor, with an empty list.
    QCOMPARE(none->count(), 0);
}

void TestGridSetsWidget::defaultButtonFollowsTheValue()
{
    GridSetsWidget widget;
    widget.parse("[name=gain;min=0;max=9;def=3;v=5][name=on;type=bool;def=1;v=1]"
                 "[name=rate;enum=a|b|c;min=1;def=2;v=3]");
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    auto* spin = widget.findChild<QSpinBox*>("gain");
    auto* check = widget.findChild<QCheckBox*>("on");
    auto* box = widget.findChild<QComboBox*>("rate");
    QVERIFY(spin && check && box);
    QList<QPushButton*> defaults;
    for (const char* name : {"gain", "on", "rate"}) {
        // The default button has no text, so it is looked up by that; the tool tip then confirms
        // that the right button was found.
        QPushButton* button = rowButton(widget, name, QString());
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QString("Set default value"));
        QCOMPARE(button->size(), QSize(10, 10));
        defaults << button;
    }
    // A checked button means that the value differs from its default: gain has 5 against 3, on has
    // 1 against 1, rate has 3 against 2.
    QVERIFY(defaults[0]->isChecked());
    QVERIFY(!defaults[1]->isChecked());
    QVERIFY(defaults[2]->isChecked());

    spin->setValue(3);
    QVERIFY(!defaults[0]->isChecked());
    check->setChecked(false);
    QVERIFY(defaults[1]->isChecked());

    QSignalSpy sent(&widget, &GridSetsWidget::send);
    // A click puts the default into the editor only; sending it remains a step of its own.
    for (QPushButton* button : defaults)
        QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(sent.isEmpty());
    // gain already held its default before the click. A checkable button toggles when clicked, so
    // its state has to be set from the value again, or it would end up checked.
    for (QPushButton* button : defaults)
        QVERIFY(!button->isChecked());
    QCOMPARE(spin->value(), 3);
    QVERIFY(check->isChecked());
    // With min=1 the items a, b, c stand for 1, 2, 3, so the default 2 selects b.
    QCOMPARE(box->currentText(), QString("b"));
    const QList<GridSet> sets = widget.sets();
    QCOMPARE(int(sets.at(0).v), 3);
    QCOMPARE(int(sets.at(1).v), 1);
    QCOMPARE(int(sets.at(2).v), 2);

    QTest::mouseClick(rowButton(widget, "rate", ">>"), Qt::LeftButton);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0), QVariantList({QString("rate"), QVariant::fromValue<uint8_t>(2), false}));
}

void TestGridSetsWidget::valueReports()
{
    GridSetsWidget widget;
    widget.parse("[name=rate;min=1;max=4;multiplier=250;v=2][name=gain;max=5;v=1][name=on;type=bool;v=1]");
    QSignalSpy sent(&widget, &GridSetsWidget::send);
    auto* box = widget.findChild<QComboBox*>("rate");
    auto* spin = widget.findChild<QSpinBox*>("gain");
    auto* check = widget.findChild<QCheckBox*>("on");

    // 7 is not in the list of 1 to 4, so the box keeps v=2 at index 1.
    widget.parseValue("rate=7");
    QCOMPARE(box->currentIndex(), 1);
    widget.parseValue("rate=4");
    // The report carries the raw value: 4 * 250 = 1000, with no unit because the description gives
    // none.
    QCOMPARE(box->currentText(), QString("1000"));
    QCOMPARE(int(widget.sets().at(0).v), 4);

    // The number box limits 7 to its maximum 5, and the setting takes over the limited value.
    widget.parseValue("gain=7");
    QCOMPARE(spin->value(), 5);
    QCOMPARE(int(widget.sets().at(1).v), 5);
    widget.parseValue("gain=3=9");
    QCOMPARE(spin->value(), 3);

    widget.parseValue("on=0");
    QVERIFY(!check->isChecked());
    QCOMPARE(int(widget.sets().at(2).v), 0);
    // Any number but 0 checks the switch, and the setting then holds 1 rather than the 12
    // reported.
    widget.parseValue("on=12");
    QVERIFY(check->isChecked());
    QCOMPARE(int(widget.sets().at(2).v), 1);

    // Malformed reports, other names and untrimmed names touch nothing.
    for (const char* report : {"gain", "nothing=1", " gain=1", "gain =1", "=1", "Gain=1", "gain;1"})
        widget.parseValue(report);
    QCOMPARE(spin->value(), 3);
    // An empty value is a value, and no number: 0.
    widget.parseValue("gain=");
    QCOMPARE(spin->value(), 0);
    // Reports move the editors but must not emit send(), or each one would be answered with a
    // command.
    QVERIFY(sent.isEmpty());
}

void TestGridSetsWidget::newDescriptionReplacesTheRows()
{
    GridSetsWidget widget;
    widget.parse("[name=a;max=3][name=b;max=3]");
    // QPointer turns null when the widget is destroyed, which makes the deletion visible below.
    QPointer<QWidget> old = widget.findChild<QSpinBox*>("a");
    QVERIFY(old);
    widget.parse("[name=c;type=bool]");
    // The old row is hidden and taken out of the widget at once, so findChild() cannot return it;
    // the deletion itself comes later.
    QVERIFY(old->isHidden());
    QVERIFY(!old->parent());
    // Deferred deletions wait for an event loop, and none runs here, so they are delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!old);
    QCOMPARE(widget.sets().size(), 1);
    QVERIFY(widget.findChild<QCheckBox*>("c"));
    QVERIFY(!widget.findChild<QSpinBox*>("b"));
    // A report for a row that is gone must pass without touching the deleted editor.
    widget.parseValue("a=2");
    widget.clear();
    QVERIFY(widget.sets().isEmpty());
}

void TestGridSetsWidget::textsAreTranslated()
{
    for (const char* text : {"Set default value", "Auto"})
        QVERIFY2(LanguageContext::translate("GridSetsWidget", text, "ru-RU") != text, text);
    // Set before parse(), because the row texts are made there.
    LanguageContext::setLanguage("ru-RU");
    GridSetsWidget widget;
    widget.parse("[name=gain;zero=auto;max=2;multiplier=3]");
    QCOMPARE(widget.findChild<QComboBox*>("gain")->itemText(0),
             LanguageContext::translate("GridSetsWidget", "Auto", "ru-RU"));
    LanguageContext::setLanguage("en-US");
}

// The worked example with a list, a number and a switch, in both themes and languages: the editor takes the
// theme's colours. With SIGMORA_GRAB_DIR set the grabs are kept there to be looked at.
void TestGridSetsWidget::grabsFollowThemeAndLanguage()
{
    const QString folder = qEnvironmentVariable("SIGMORA_GRAB_DIR");
    for (const char* theme : {"light", "dark"}) {
        for (const char* language : {"en-US", "ru-RU"}) {
            // Theme and language are chosen before the window is built, so that every widget
            // starts out in them.
            StyleHelper::Instance()->selectTheme(theme);
            LanguageContext::setLanguage(language);
            // It lives in the diagnostics window, a dialog.
            QDialog window;
            auto* widget = new GridSetsWidget(&window);
            (new QVBoxLayout(&window))->addWidget(widget);
            widget->parse("[name=rate;min=1;max=4;multiplier=250;dim=Hz;def=2;v=3]"
                          "[name=gain;zero=auto;min=0;max=8;multiplier=6;dim=dB;v=0]"
                          "[name=txpower;max=20;dim=dBm;v=9;def=9]"
                          "[name=led;type=bool;def=1;v=0]");
            // The height is asked for after parse(), when the rows exist.
            window.resize(440, window.sizeHint().height());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const QImage image = window.grab().toImage();
            if (!folder.isEmpty())
                image.save(QString("%1/gridsets-%2-%3.png").arg(folder, theme, language));
            // A point close to the lower left corner shows the window's background, not an editor.
            // Lightness runs from 0 to 255, and the gap between the limits 100 and 150 leaves room
            // for shades while telling the themes apart.
            const QColor corner = image.pixelColor(2, image.height() - 2);
            if (QString(theme) == "dark")
                QVERIFY2(corner.lightness() < 100, qPrintable(corner.name()));
            else
                QVERIFY2(corner.lightness() > 150, qPrintable(corner.name()));
        }
    }
    StyleHelper::Instance()->selectTheme("light");
    LanguageContext::setLanguage("en-US");
}

// The class is declared in a .cpp file, so its moc output has to be included at the end.
SIGMORA_VIEW_TEST_MAIN(TestGridSetsWidget)
#include "tst_gridsetswidget.moc"
