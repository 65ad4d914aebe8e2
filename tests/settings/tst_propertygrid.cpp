/*
 * Checks the widgets that turn the described properties of a settings object into editor rows: the
 * choice of view class, the row layout, visibility conditions, showing and hiding by name, and
 * keyboard focus. A test builds its own EditorFixture, hands a property description or the
 * settings object to a grid or list control, and reads the result back, often through
 * getWidgetInfo. The two data-driven tests take their cases from the _data function of the same
 * name, which Qt Test runs first. Tests that depend on real visibility or focus show a window and
 * wait until it is exposed.
 */
#include "editorfixture.h"
#include "rulesettings.h"

#include "settings/ui/basepropertyview.h"
#include "settings/ui/dualdoublespinbox.h"
#include "settings/ui/propertylistcontrol.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

class TestPropertyGrid : public QObject
{
    Q_OBJECT
private slots:
    void viewForEachType_data();
    void viewForEachType();
    void typeNameAndSpecialTypeEdgeCases();
    void conditions_data();
    void conditions();
    void rowHeaderIconAndToolTip();
    void rowWidthsAndReadOnly();
    void showHideAndEnableByName();
    void focusIsDeferredAndTabOrderFollowsRows();
    void autoFocusOff();
};

// The span column is the value expected in getPropertyView's second argument. A dualMode of -1
// means the mode does not apply and makes the test skip that check.
void TestPropertyGrid::viewForEachType_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("viewClass");
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("dualMode");

    QTest::newRow("int") << "Count" << "IntPropertyView" << 1 << -1;
    QTest::newRow("double") << "Scale" << "DoublePropertyView" << 1 << -1;
    QTest::newRow("bool") << "Enabled" << "BoolPropertyView" << 1 << -1;
    QTest::newRow("QString") << "Title" << "StringPropertyView" << 2 << -1;
    QTest::newRow("enum") << "Signal" << "EnumPropertyView" << 1 << -1;
    QTest::newRow("slider") << "Level" << "SliderPropertyView" << 1 << -1;
    QTest::newRow("pick file") << "ImagePath" << "SpecialPropertyView" << 2 << -1;
    QTest::newRow("pick folder lower case") << "DataFolder" << "SpecialPropertyView" << 2 << -1;
    QTest::newRow("multiline") << "Notes" << "MultilinePropertyView" << 2 << -1;
    QTest::newRow("QDate") << "Birthday" << "DatePropertyView" << 1 << -1;
    QTest::newRow("QDateTime") << "Started" << "DatePropertyView" << 1 << -1;
    QTest::newRow("QColor with Alpha") << "Tint" << "ColorPropertyView" << 1 << -1;
    // Three value types share one view class here, so the class name cannot tell them apart and
    // the mode has to be compared as well.
    QTest::newRow("QPointF") << "Offset" << "DualDoubleSpinBox" << 1 << int(DualDoubleSpinBox::DualMode_PointF);
    QTest::newRow("QPoint") << "Corner" << "DualDoubleSpinBox" << 1 << int(DualDoubleSpinBox::DualMode_Point);
    QTest::newRow("range") << "Band" << "DualDoubleSpinBox" << 1 << int(DualDoubleSpinBox::DualMode_Range);
    // Unlike QPoint, a QSize gets no pair of spin boxes but the text view with its span of 2.
    QTest::newRow("QSize as text") << "Frame" << "StringPropertyView" << 2 << -1;
    QTest::newRow("QStringList") << "Channels" << "StringListPropertyView" << 1 << -1;
    QTest::newRow("QString StringList") << "Language" << "EnumStringListPropertyView" << 1 << -1;
    QTest::newRow("EnumStringList") << "Variant" << "EnumStringListPropertyView" << 1 << -1;
}

void TestPropertyGrid::viewForEachType()
{
    QFETCH(QString, property);
    QFETCH(QString, viewClass);
    QFETCH(int, span);
    QFETCH(int, dualMode);

    EditorFixture f;
    BasePropertyListWidget grid;
    // No case expects -1, so a call that leaves the span untouched is caught by the comparison
    // below.
    int gotSpan = -1;
    // The view is put into no layout, so the test owns it and deletes it at the end of the case.
    std::unique_ptr<BasePropertyView> view(grid.getPropertyView(f.description(property), gotSpan));
    QVERIFY(view);
    // className() names the most derived class that carries Q_OBJECT; a view class without the
    // macro would report its base class.
    QCOMPARE(QString(view->metaObject()->className()), viewClass);
    QCOMPARE(gotSpan, span);
    // QCOMPARE returns on a mismatch, so for the cases with a mode the cast below has already been
    // shown to fit.
    if (dualMode >= 0)
        QCOMPARE(int(qobject_cast<DualDoubleSpinBox*>(view.get())->mode()), dualMode);
}

// Edits descriptions in place and asks the grid for a view again, so each case shows what the
// changed type name or special type does to the choice.
void TestPropertyGrid::typeNameAndSpecialTypeEdgeCases()
{
    EditorFixture f;
    BasePropertyListWidget grid;
    // The view dies when the lambda returns; only its class name gets out.
    auto classOf = [&grid](AbstractMetaDescription* d) {
        int span = 0;
        std::unique_ptr<BasePropertyView> view(grid.getPropertyView(d, span));
        return QString(view->metaObject()->className());
    };
    AbstractMetaDescription* count = f.description("Count");
    // Only the type name text changes while the property behind it stays the same, so the choice
    // of view has to follow that text.
    for (const char* type : {"uint", "qint64"}) {
        count->typeName = type;
        QCOMPARE(classOf(count), QString("IntPropertyView"));
    }
    // The slider is chosen by the whole text only.
    AbstractMetaDescription* level = f.description("Level");
    // Level gets the slider view in the table above; with this suffix it falls back to the view
    // for its integer type.
    level->specialType = "Slider:big";
    QCOMPARE(classOf(level), QString("IntPropertyView"));
    // "StringList" on a string list is the row editor, not the drop-down.
    AbstractMetaDescription* channels = f.description("Channels");
    // The special type and its flag are separate fields, so both are set when a property is given
    // one.
    channels->specialType = "StringList";
    channels->hasSpecialType = true;
    QCOMPARE(classOf(channels), QString("StringListPropertyView"));
    // "Stretch" is read by the text view, not the grid.
    AbstractMetaDescription* title = f.description("Title");
    title->specialType = "Stretch";
    title->hasSpecialType = true;
    QCOMPARE(classOf(title), QString("StringPropertyView"));
}

void TestPropertyGrid::conditions_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<bool>("holds");

    // Two single quotes stand for the empty text, because an empty term could not be told from no
    // term at all.
    QTest::newRow("empty is ''") << "" << "''" << true;
    QTest::newRow("text is not ''") << "x" << "''" << false;
    QTest::newRow("!'' on text") << "x" << "!''" << true;
    QTest::newRow("!'' on empty") << "" << "!''" << false;
    QTest::newRow("exact") << "Rodent" << "Rodent" << true;
    QTest::newRow("case matters") << "rodent" << "Rodent" << false;
    QTest::newRow("neither Random nor ECG: Sine") << "Sine" << "!Random&&!ECG" << true;
    // With ECG the term !Random holds and !ECG does not, so the result is false only if && really
    // joins by AND.
    QTest::newRow("neither Random nor ECG: ECG") << "ECG" << "!Random&&!ECG" << false;
    QTest::newRow("neither Random nor ECG: Random") << "Random" << "!Random&&!ECG" << false;
    QTest::newRow("either: first") << "DoubleSine" << "DoubleSine|ModulatedSine" << true;
    QTest::newRow("either: second") << "ModulatedSine" << "DoubleSine|ModulatedSine" << true;
    QTest::newRow("either: none") << "Sine" << "DoubleSine|ModulatedSine" << false;
    // A leading "|" makes the whole condition a conjunction.
    QTest::newRow("leading bar joins by AND") << "A" << "|A|B" << false;
    QTest::newRow("same without the bar joins by OR") << "A" << "A|B" << true;
    // For Z the term !A holds while B and C do not. AND throughout would give false, and so would
    // && binding tighter than |; only OR throughout gives true.
    QTest::newRow("mixed without precedence is OR") << "Z" << "!A&&B|C" << true;
    // Splitting at the separators leaves no term, and a condition without terms counts as met.
    QTest::newRow("nothing to test") << "Z" << "|&&|" << true;
}

void TestPropertyGrid::conditions()
{
    QFETCH(QString, value);
    QFETCH(QString, condition);
    QFETCH(bool, holds);

    EditorFixture f;
    f.settings->setTemplate(value);
    PropertyListControl list(f.settings.get());
    QCOMPARE(list.checkVisibility("Template", condition), holds);
    // A rule on a property the object lacks, or on an empty name, is met.
    QVERIFY(list.checkVisibility("NoSuchProperty", "never"));
    QVERIFY(list.checkVisibility("", "true"));
    // The value is not "never", so this would be false if the property were found. Row lookups
    // such as getWidgetInfo("count") differ: they ignore case.
    QVERIFY(list.checkVisibility("template", "never")); // names are exact
    // a list of one other property answers the same
    PropertyListControl single(f.settings.get(), "Count", PropertyListControl::ViewSingleProperty);
    // The only row is Count, so an answer about Template has to come from the settings object and
    // not from a row.
    QCOMPARE(single.rows().size(), 1);
    QCOMPARE(single.checkVisibility("Template", condition), holds);
    QVERIFY(single.checkVisibility("NoSuchProperty", "never"));
}

void TestPropertyGrid::rowHeaderIconAndToolTip()
{
    EditorFixture f;
    BasePropertyListWidget widget;
    QWidget holder;
    auto* grid = new QGridLayout(&holder);
    const int first = widget.addPropertyToLayout(f.description("Count"), grid);
    const int second = widget.addPropertyToLayout(f.description("Enabled"), grid);
    // The return value is the grid row that was used, and rows are handed out one after the other.
    QCOMPARE(second, first + 1);
    QCOMPARE(widget.addPropertyToLayout(nullptr, grid), -1);
    QCOMPARE(widget.addPropertyToLayout(f.description("Count"), nullptr), -1);

    // Lower case on purpose: a row is found by its name without regard to case.
    const auto plain = widget.getWidgetInfo("count");
    auto* label = qobject_cast<QLabel*>(plain.header);
    QVERIFY(label);
    QCOMPARE(label->text(), QString("Count"));
    QCOMPARE(label->objectName(), QString("propertyHeaderLabel"));
    QCOMPARE(label->toolTip(), QString("How many"));
    QCOMPARE(plain.view->toolTip(), QString("How many"));
    QCOMPARE(plain.view->contentsMargins(), QMargins(0, 0, 5, 0));
    QCOMPARE(grid->itemAtPosition(plain.row, 1)->widget(), plain.view);

    // With an icon the header is a container; the tool tip stays on the text label.
    const auto withIcon = widget.getWidgetInfo("Enabled");
    QVERIFY(!qobject_cast<QLabel*>(withIcon.header));
    const QList<QLabel*> labels = withIcon.header->findChildren<QLabel*>();
    QCOMPARE(labels.size(), 2);
    // The icon is recognised by its size, so the test does not depend on the order in which
    // findChildren lists the labels.
    QLabel* icon = labels.at(0)->size() == QSize(16, 16) ? labels.at(0) : labels.at(1);
    QLabel* text = icon == labels.at(0) ? labels.at(1) : labels.at(0);
    QCOMPARE(icon->size(), QSize(16, 16));
    QVERIFY(icon->toolTip().isEmpty());
    QCOMPARE(text->toolTip(), QString("Switch it"));
    QCOMPARE(text->text(), QString("Enabled"));

    // Only two rows exist, so index 7 is past the end. A failed lookup gives an entry with null
    // pointers and row 0, so test the view pointer, not the row, to learn whether a property was
    // found.
    QCOMPARE(widget.getWidgetInfo(7).view, nullptr);
    QCOMPARE(widget.getWidgetInfo(-1).header, nullptr);
    QCOMPARE(widget.getWidgetInfo("nothing").row, 0);
}

void TestPropertyGrid::rowWidthsAndReadOnly()
{
    EditorFixture f;
    AbstractMetaDescription* title = f.description("Title");
    // A limit counts together with its flag, and both are set before the row is added because the
    // editor is created and sized in that step.
    title->minWidth = 120;
    title->hasMinWidth = true;
    title->maxWidth = 300;
    title->hasMaxWidth = true;
    BasePropertyListWidget widget;
    QWidget holder;
    auto* grid = new QGridLayout(&holder);
    widget.addPropertyToLayout(title, grid);
    widget.addPropertyToLayout(f.description("Firmware"), grid);
    QWidget* editor = widget.getWidgetInfo("Title").view->getEditor();
    QCOMPARE(editor->minimumWidth(), 120);
    QCOMPARE(editor->maximumWidth(), 300);
    QVERIFY(!widget.getWidgetInfo("Firmware").view->isEnabled());
    // The switch overrides the state a row was created with: Firmware starts disabled and still
    // ends up enabled.
    widget.setEditorsEnabled(true);
    QVERIFY(widget.getWidgetInfo("Firmware").view->isEnabled());
}

void TestPropertyGrid::showHideAndEnableByName()
{
    EditorFixture f;
    PropertyListControl list(f.settings.get());
    list.show();
    // isVisible() is true only when the parents are shown too, so the checks below need the window
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // This copy of the entry is used to the end of the test, which works because the row keeps its
    // widgets; after a substitution it would be stale.
    const auto count = list.getWidgetInfo("Count");
    QVERIFY(count.view->isVisible());
    list.hideItems({"COUNT", "title"});
    QVERIFY(!count.view->isVisible() && !count.header->isVisible());
    QVERIFY(!list.getWidgetInfo("Title").view->isVisible());
    list.showItems({"count"}, true);
    QVERIFY(count.view->isVisible() && count.header->isVisible());

    list.showHeaders(false);
    QVERIFY(!count.header->isVisible());
    list.showHeaders(true);
    // The reset arrow shows only while the value differs from its default, and only where allowed.
    QVERIFY(!count.view->defaultButton()->isVisible());
    // Count starts at its default of 3, so 7 makes it differ. The check polls because the arrow
    // may appear only after events have been handled.
    f.settings->setCount(7);
    QTRY_VERIFY(count.view->defaultButton()->isVisible());
    // Switching the buttons off wins over a differing value. Switching them on again brings the
    // arrow back at once, since the value is still 7.
    list.showDefaultButtons(false);
    QVERIFY(!count.view->defaultButton()->isVisible());
    list.showDefaultButtons(true);
    QVERIFY(count.view->defaultButton()->isVisible());
    // The click puts 7 back to the default 3, and the arrow disappears with the difference.
    QTest::mouseClick(count.view->defaultButton(), Qt::LeftButton);
    QTRY_VERIFY(!count.view->defaultButton()->isVisible());
    QCOMPARE(f.settings->getCount(), 3);
    list.setEditorsEnabled(false);
    QVERIFY(!count.view->isEnabled());
}

void TestPropertyGrid::focusIsDeferredAndTabOrderFollowsRows()
{
    EditorFixture f;
    PropertyListControl list(f.settings.get(), "1.Common", PropertyListControl::ViewSingleCategory);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Shown: the first editor of the chain has the focus.
    QWidget* first = list.getWidgetInfo(0).view->getEditor();
    QTRY_VERIFY(first->hasFocus());
    // The auto-sizing line edit takes keyboard focus once it is in the chain.
    QCOMPARE(list.getWidgetInfo("Title").view->getEditor()->focusPolicy(), Qt::StrongFocus);

    QWidget* scale = list.getWidgetInfo("Scale").view->getEditor();
    // The call only schedules the change: focus has not moved right after it and arrives once the
    // event loop runs.
    list.setFocusAt("scale");
    QVERIFY(!scale->hasFocus());
    QTRY_VERIFY(scale->hasFocus());
    // An index of -1 or an unknown name must leave the focus alone. The short wait gives a wrongly
    // scheduled change time to show itself.
    list.setFocusAt(-1);
    list.setFocusAt("nothing");
    QTest::qWait(10);
    QVERIFY(scale->hasFocus());

    // Tab walks the rows in order.
    QList<QWidget*> chain;
    // Hidden rows are left out, because Tab passes over widgets that are not visible.
    for (int i = 0; i < list.rows().size(); ++i)
        if (list.getWidgetInfo(i).view->isVisible())
            chain << list.getWidgetInfo(i).view->getEditor();
    QVERIFY(chain.size() >= 3);
    for (int i = 0; i + 1 < chain.size(); ++i) {
        QWidget* next = chain.at(i)->nextInFocusChain();
        // Starts at editor i and skips widgets that take no focus as well as the editor's own
        // children, such as the line edit inside a spin box. The next stop must be editor i + 1 or
        // a child of it, so another focusable widget between two rows breaks the test.
        while (next && (next->focusPolicy() == Qt::NoFocus || chain.at(i)->isAncestorOf(next)))
            next = next->nextInFocusChain();
        QVERIFY2(next == chain.at(i + 1) || chain.at(i + 1)->isAncestorOf(next),
                 qPrintable(QString("after row %1").arg(i)));
    }
}

void TestPropertyGrid::autoFocusOff()
{
    EditorFixture f;
    // Declared after the fixture, the window and the list it owns are destroyed first, while the
    // settings object still exists.
    QWidget window;
    auto* outside = new QLineEdit(&window);
    auto* list = new PropertyListControl(f.settings.get(), "1.Common", PropertyListControl::ViewSingleCategory, &window);
    list->setAutoFocus(false);
    // Hidden before the window appears, so that the later show() is the moment at which the list
    // could take the focus.
    list->hide();
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(outside);
    layout->addWidget(list);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    outside->setFocus();
    QTRY_VERIFY(outside->hasFocus());
    list->show();
    // Focus changes are deferred, so without this wait the check would pass even if the list had
    // asked for the focus.
    QTest::qWait(10);
    QVERIFY(outside->hasFocus());
}

// The class with Q_OBJECT is declared in a source file, so its generated .moc file has to be
// included here by hand.
QTEST_MAIN(TestPropertyGrid)
#include "tst_propertygrid.moc"
#include "moc_editorsettings.cpp"
#include "moc_rulesettings.cpp"
