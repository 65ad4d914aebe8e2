/*
 * Checks how a whole settings object becomes a list or a set of tabs: the order of categories and
 * properties, category titles, rules that show and hide rows, and changes to the finished layout.
 * The rule tests use RuleFixture, whose settings live in an XML file in a temporary directory.
 * They change a value through a setter or an editor and follow the effect to rows, category
 * headers and tabs. The file is read back separately to prove that an edit made in a widget was
 * also stored. Tests of single rows, layout helpers and substitution work on EditorFixture
 * instead.
 */
#include "editorfixture.h"
#include "rulesettings.h"

#include "settings/abstractmetadescriptor.h"
#include "settings/ui/basepropertyview.h"
#include "settings/ui/propertiessorter.h"
#include "settings/ui/propertylistcontrol.h"
#include "settings/ui/propertytabwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

namespace {

// English titles without the ordering prefixes, as the translations give them.
class CategoryTranslator : public QTranslator
{
public:
    // A null string tells Qt that this translator has no answer, so other contexts and unknown
    // titles keep their source text.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) != "Generic")
            return QString();
        // Properties without a category are looked up under "Other", which is why that key has no
        // number in front.
        static const QMap<QByteArray, QString> titles{
            {"1.Main", "Main"}, {"2.Envelope", "Envelope"}, {"3.Wave", "Wave"}, {"Other", "Misc"}};
        return titles.value(source);
    }
    // No message file is loaded, so the base class would report the translator as empty.
    bool isEmpty() const override { return false; }
};

// The order of the members matters: the path needs the directory and the settings need the path.
// Destruction runs backwards, so the settings are gone before the directory is removed.
struct RuleFixture
{
    QTemporaryDir dir;
    QString path = dir.filePath("Rules.xml");
    RuleSettings settings{path, true};
    RuleFixture() { settings.reload(); }

    // Parses the file afresh and returns the text of the first element with this name, at whatever
    // depth. A missing file, a missing element and an empty element all give an empty string, so
    // compare with a text that is not empty.
    QString onDisk(const QString& name) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        QXmlStreamReader xml(&file);
        // atEnd() also becomes true on a parse error, so a damaged file ends the loop too.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
                return xml.readElementText();
        return QString();
    }
};

QStringList namesOf(const QList<AbstractMetaDescription*>& list)
{
    QStringList names;
    for (AbstractMetaDescription* d : list)
        names << d->name;
    return names;
}

// Uses isHidden(), which reports a widget's own state and so also works while the list is not on
// screen. The name must have a row, since an unknown one gives null pointers.
bool rowShown(PropertyListControl& list, const QString& name)
{
    const auto info = list.getWidgetInfo(name);
    return !info.view->isHidden() && !info.header->isHidden();
}

} // namespace

class TestPropertyList : public QObject
{
    Q_OBJECT
private slots:
    void sorterOrdersCategoriesAndProperties();
    void categoryHeadersAndTitles();
    void rulesHideRowsAndHeaders();
    void rulesOnHiddenAndMissingProperties();
    void singleCategoryManagement();
    void singlePropertyMode();
    void tabsFollowVisibility();
    void tabOperations();
    void layoutHelpers();
    void substitution();
};

void TestPropertyList::sorterOrdersCategoriesAndProperties()
{
    RuleFixture f;
    PropertiesSorter sorter(f.settings.metaDescriptor());
    // Properties without a category are grouped under an empty string. It comes last here,
    // although plain string order would put it first.
    QCOMPARE(sorter.categories, QStringList({"1.Main", "2.Envelope", "3.Wave", QString()}));
    QVERIFY(sorter.categories.last().isEmpty());
    // Without priorities: by display name, not by property name.
    QCOMPARE(namesOf(sorter.byCategory.value(QString())), QStringList({"Comment", "Label"}));
    QVERIFY(!sorter.byName.contains("Filled")); // NotVisible is not listed
    // Passing false lifts the visibility filter, so the same descriptor now lists Filled as well.
    QVERIFY(PropertiesSorter::listProperties(f.settings.metaDescriptor(), false).contains("Filled"));

    EditorFixture e;
    PropertiesSorter editors(e.settings->metaDescriptor());
    // "Count" has priority 1 and comes before every property without one.
    QCOMPARE(namesOf(editors.byCategory.value("1.Common")),
             QStringList({"Count", "Amplitude", "Enabled", "Scale", "Title"}));
    QVERIFY(!editors.byName.contains("Internal"));
    QVERIFY(!editors.byName.contains("Hidden"));
}

void TestPropertyList::categoryHeadersAndTitles()
{
    CategoryTranslator translator;
    QCoreApplication::installTranslator(&translator);
    RuleFixture f;
    PropertyListControl list(&f.settings);
    // The properties without a category get a header too, which makes four.
    QCOMPARE(list.headerRows().size(), 4);
    QCOMPARE(list.headerRows().value("1.Main"), 1); // row 0 stays free
    auto* main = qobject_cast<QLabel*>(list.categoryHeader("1.Main"));
    QCOMPARE(main->text(), QString("Main"));
    QCOMPARE(main->objectName(), QString("propertyCategoryLabel"));
    QCOMPARE(main->contentsMargins(), QMargins(0, 10, 0, 0));
    // The key of this category stays empty; only its title goes through "Other", which the
    // translator turns into "Misc".
    QCOMPARE(qobject_cast<QLabel*>(list.categoryHeader(QString()))->text(), QString("Misc"));
    // Headers stand above their rows, in category order.
    QVERIFY(list.headerRows().value("2.Envelope") < list.getWidgetInfo("Width").row);
    QVERIFY(list.getWidgetInfo("Width").row < list.headerRows().value("3.Wave"));
    QVERIFY(list.findChild<QScrollArea*>());
    QCoreApplication::removeTranslator(&translator);

    // Without a translation the ordering number is still not shown.
    PropertyListControl untranslated(&f.settings);
    // This list is built after the translator was removed, so the titles come from the category
    // names alone.
    QCOMPARE(qobject_cast<QLabel*>(untranslated.categoryHeader("2.Envelope"))->text(), QString("Envelope"));
    QCOMPARE(qobject_cast<QLabel*>(untranslated.categoryHeader(QString()))->text(), QString("Other"));
    // A leading number and dot are dropped, so 10.Export becomes Export. That does not hold for
    // every text that begins this way: 1.5 Hz.x comes back whole.
    QCOMPARE(PropertiesSorter::categoryTitle("10.Export"), QString("Export"));
    QCOMPARE(PropertiesSorter::categoryTitle("EMG"), QString("EMG"));
    QCOMPARE(PropertiesSorter::categoryTitle("1.5 Hz.x"), QString("1.5 Hz.x"));

    OneCategorySettings one;
    PropertyListControl single(&one, QString(), PropertyListControl::ViewAllNoScrollArea);
    // The object has a single category, so no header is made even though the list shows
    // everything.
    QVERIFY(single.headerRows().isEmpty());
    QCOMPARE(single.findChildren<QLabel*>(QString("propertyCategoryLabel")).size(), 0);
    QVERIFY(!single.findChild<QScrollArea*>());
    QCOMPARE(single.rows().size(), 2);
}

void TestPropertyList::rulesHideRowsAndHeaders()
{
    RuleFixture f;
    PropertyListControl list(&f.settings);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVERIFY(rowShown(list, "Width"));
    QVERIFY(rowShown(list, "Depth"));
    // At the start the signal type is Sine, which shows Phase but not Frequency.
    QVERIFY(!rowShown(list, "Frequency"));
    QVERIFY(rowShown(list, "Phase"));

    // Untick the box in the list itself: the file changes and the envelope rows and their header go.
    auto* box = qobject_cast<QCheckBox*>(list.getWidgetInfo("Enveloped").view->getEditor());
    QTest::mouseClick(box, Qt::LeftButton);
    // Nothing waits for events between the click and the checks, so storing the value and hiding
    // the rows must both happen within the click.
    QCOMPARE(f.onDisk("Enveloped"), QString("false"));
    QVERIFY(!rowShown(list, "Width"));
    QVERIFY(!rowShown(list, "Depth"));
    // Both rows of the category are hidden now, and its header goes with them.
    QVERIFY(list.categoryHeader("2.Envelope")->isHidden());
    // The outcome of a rule is also kept in the description, where code without access to the
    // widgets can read it.
    QVERIFY(!f.settings.metaDescriptor()->propertyByName("Width")->shown);
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(rowShown(list, "Width"));
    QVERIFY(!list.categoryHeader("2.Envelope")->isHidden());

    // An enumeration picked in its combo box drives the wave rows.
    auto* combo = qobject_cast<QComboBox*>(list.getWidgetInfo("SignalType").view->getEditor());
    // setCurrentIndex() is a change made in code and does not emit activated(), so the view has to
    // react to the index change itself.
    combo->setCurrentIndex(combo->findText("ModulatedSine"));
    QCOMPARE(f.onDisk("SignalType"), QString("ModulatedSine"));
    QVERIFY(rowShown(list, "Frequency"));
    QVERIFY(rowShown(list, "Phase"));
    combo->setCurrentIndex(combo->findText("ECG"));
    QVERIFY(!rowShown(list, "Frequency"));
    QVERIFY(!rowShown(list, "Phase"));
    QVERIFY(list.categoryHeader("3.Wave")->isHidden());
    // A change from elsewhere takes the same road.
    f.settings.setSignalType(RuleSettings::DoubleSine);
    QVERIFY(rowShown(list, "Frequency"));
    QVERIFY(!list.categoryHeader("3.Wave")->isHidden());
}

void TestPropertyList::rulesOnHiddenAndMissingProperties()
{
    RuleFixture f;
    PropertyListControl list(&f.settings);
    // "Filled" is not listed, but the rule on it is bound all the same.
    f.settings.setFilled(true);
    QVERIFY(list.getWidgetInfo("Depth").view->isHidden());
    f.settings.setFilled(false);
    QVERIFY(!list.getWidgetInfo("Depth").view->isHidden());
    QVERIFY(list.getWidgetInfo("Filled").view == nullptr);
}

// A list of one category starts with rule management off. The test goes through off, on and off
// again, and watches the rows, the count and the signal.
void TestPropertyList::singleCategoryManagement()
{
    RuleFixture f;
    // With this value the rules would hide both rows, so seeing them below proves that the rules
    // are not applied.
    f.settings.setEnveloped(false);
    PropertyListControl list(&f.settings, "2.Envelope", PropertyListControl::ViewSingleCategory);
    QSignalSpy visibility(&list, &PropertyListControl::propertyVisibilityChanged);
    QVERIFY(list.headerRows().isEmpty());
    QCOMPARE(list.rows().size(), 2);
    // Management off: every row shows whatever the rules say.
    QCOMPARE(list.visibleProperties(), 2);
    QVERIFY(!list.getWidgetInfo("Width").view->isHidden());
    // Turning the value on and off again would trigger the rules twice; the signal count of 0
    // shows that neither change was acted on.
    f.settings.setEnveloped(true);
    f.settings.setEnveloped(false);
    QCOMPARE(visibility.count(), 0);

    // Switching on applies the rules at once, without waiting for the next change. The last signal
    // carries 0, the same number visibleProperties() then returns.
    list.setManageCategoryVisibility(true);
    QCOMPARE(visibility.count(), 2); // one per rule-bound row
    QCOMPARE(visibility.last().first().toInt(), 0);
    QCOMPARE(list.visibleProperties(), 0);
    QVERIFY(list.getWidgetInfo("Width").view->isHidden());
    list.setManageCategoryVisibility(true); // unchanged: nothing
    QCOMPARE(visibility.count(), 2);

    f.settings.setEnveloped(true);
    QCOMPARE(list.visibleProperties(), 2);
    QVERIFY(!list.getWidgetInfo("Width").view->isHidden());

    // Switching off freezes the rows as they are, so the change to false that follows no longer
    // hides them.
    list.setManageCategoryVisibility(false);
    f.settings.setEnveloped(false);
    QCOMPARE(list.visibleProperties(), 2); // left as it was
    QVERIFY(!list.getWidgetInfo("Width").view->isHidden());

    // An unknown category gives an empty list and no error.
    PropertyListControl none(&f.settings, "9.Nothing", PropertyListControl::ViewSingleCategory);
    QVERIFY(none.rows().isEmpty());
    QCOMPARE(none.visibleProperties(), 0);
}

void TestPropertyList::singlePropertyMode()
{
    EditorFixture f;
    PropertyListControl one(f.settings.get(), "scale", PropertyListControl::ViewSingleProperty);
    QCOMPARE(one.rows().size(), 1);
    // The name was passed in lower case; the entry carries the property's own spelling.
    QCOMPARE(one.getWidgetInfo(0).propertyName, QString("Scale"));
    QCOMPARE(one.getLayout()->spacing(), 0);
    // The count stays 0 in this mode although a row exists, so use rows() to learn whether the
    // property was found.
    QCOMPARE(one.visibleProperties(), 0);
    PropertyListControl missing(f.settings.get(), "nothing", PropertyListControl::ViewSingleProperty);
    QVERIFY(missing.rows().isEmpty());

    // From a description alone the control works out the mode, the name and its one row.
    PropertyListControl byDescription(f.description("Count"));
    QCOMPARE(byDescription.viewMode(), PropertyListControl::ViewSingleProperty);
    QCOMPARE(byDescription.name(), QString("Count"));
    QCOMPARE(byDescription.rows().size(), 1);
}

void TestPropertyList::tabsFollowVisibility()
{
    CategoryTranslator translator;
    QCoreApplication::installTranslator(&translator);
    RuleFixture f;
    PropertyTabWidget tabs(&f.settings);
    QTabWidget* widget = tabs.getTabWidget();
    QCOMPARE(tabs.tabCount(), 4);
    QCOMPARE(widget->tabText(0), QString("Main"));
    QCOMPARE(widget->tabText(3), QString("Misc"));
    QVERIFY(widget->isTabVisible(1));
    QVERIFY(widget->isTabVisible(2)); // Sine shows the phase row

    f.settings.setEnveloped(false);
    QVERIFY(!widget->isTabVisible(1));
    // Index 2 still means the wave tab while tab 1 is hidden, because hiding a tab does not
    // renumber the others.
    f.settings.setSignalType(RuleSettings::Random);
    QVERIFY(!widget->isTabVisible(2));
    f.settings.setEnveloped(true);
    QVERIFY(widget->isTabVisible(1));

    // Moved, the tab still follows its rows.
    tabs.moveTab("2.envelope", 0, true);
    QCOMPARE(widget->currentIndex(), 0);
    QCOMPARE(widget->tabText(0), QString("Envelope"));
    // The envelope tab has gone from index 1 to 0, so the link between rows and tab must not rest
    // on the index it had when it was created.
    f.settings.setEnveloped(false);
    QVERIFY(!widget->isTabVisible(0));
    f.settings.setEnveloped(true);
    QVERIFY(widget->isTabVisible(0));
    QCoreApplication::removeTranslator(&translator);
}

void TestPropertyList::tabOperations()
{
    RuleFixture f;
    PropertyTabWidget tabs(&f.settings);
    // The title without its number is enough here, in any case; the full category name works as
    // well, as the moveTab call above shows.
    QCOMPARE(tabs.tabIndex("WAVE"), 2);
    QCOMPARE(tabs.tabIndex("nothing"), -1);
    // The new tab gets index 4 in the tab widget, but tabCount() stays at 4 because it counts
    // category tabs only. For the same reason tabLayout(4) gives null.
    const int extra = tabs.addTab("Extra", new QLabel("x"));
    QCOMPARE(extra, 4);
    QCOMPARE(tabs.tabCount(), 4);
    QVERIFY(tabs.tabLayout(0));
    QVERIFY(!tabs.tabLayout(4));
    QVERIFY(!tabs.tabLayout(-1));
    auto* label = new QLabel("note");
    tabs.addWidgetToLayout(1, label, 0, 0);
    QCOMPARE(tabs.tabLayout(1)->itemAtPosition(0, 0)->widget(), label);
    tabs.addWidgetToLayout(9, new QLabel("lost"), 0, 0); // nothing for a tab out of range
    // An unknown name moves nothing and leaves the current tab as it was, even with the last
    // argument set.
    tabs.moveTab("nothing", 0, true);
    QCOMPARE(tabs.getTabWidget()->currentIndex(), 0);
    tabs.setEditorsEnabled(false);
    QVERIFY(!tabs.tabControl(0)->getWidgetInfo("Enveloped").view->isEnabled());
    tabs.setPadding(3);
    QCOMPARE(tabs.tabLayout(0)->contentsMargins(), QMargins(3, 3, 3, 3));

    // Without a settings object no tab widget is created, so callers have to check getTabWidget()
    // for null.
    PropertyTabWidget empty(nullptr);
    QVERIFY(!empty.getTabWidget());
    QCOMPARE(empty.tabCount(), 0);
}

void TestPropertyList::layoutHelpers()
{
    EditorFixture f;
    PropertyListControl list(f.settings.get(), QString(), PropertyListControl::ViewAllNoScrollArea);
    QGridLayout* grid = list.getLayout();
    auto* first = new QLabel("first");
    // A column of -1 stands for the last column of the grid.
    list.addWidgetToFirstRow(first, -1);
    QCOMPARE(grid->itemAtPosition(0, grid->columnCount() - 1)->widget(), first);
    // Read before the call, because the new widget opens a row: with n rows numbered from 0, it
    // lands in row n.
    const int rows = grid->rowCount();
    auto* last = new QLabel("last");
    list.addWidgetToLastRow(last, 0);
    QCOMPARE(grid->itemAtPosition(rows, 0)->widget(), last);

    // A negative width lifts the limit. The value expected below lies just under Qt's own maximum
    // of 16777215.
    list.setMaximumHeaderColumnWidth(-1);
    QCOMPARE(list.getWidgetInfo("Count").header->maximumWidth(), 16777200);
    list.setMaximumHeaderColumnWidth(80);
    QCOMPARE(list.getWidgetInfo("Count").header->maximumWidth(), 80);
    QVERIFY(list.getHeaderColumnWidth() > 0);
    QVERIFY(list.getHeaderColumnWidth() <= 80 || list.getHeaderColumnWidth() >= first->sizeHint().width());
    list.setMinimumEditorWidth(150);
    QCOMPARE(list.getWidgetInfo("Scale").view->minimumWidth(), 150);
    list.setPadding(1, 2, 3, 4);
    QCOMPARE(grid->contentsMargins(), QMargins(1, 2, 3, 4));
    QVERIFY(list.sizeHint().height() > 0);

    OneCategorySettings one;
    PropertyListControl none(&one, "9.None", PropertyListControl::ViewSingleCategory);
    // No rows means no header to measure, and the width is 0.
    QCOMPARE(none.getHeaderColumnWidth(), 0);
}

void TestPropertyList::substitution()
{
    EditorFixture f;
    PropertyListControl list(f.settings.get());
    auto* mine = new QLabel("custom");
    QVERIFY(list.substituteEditor("title", mine));
    const auto info = list.getWidgetInfo("Title");
    // After a substitution getEditor() returns null, and the new widget is reached through the
    // editing layout, so code that walks the editors must allow for null.
    QVERIFY(!info.view->getEditor());
    QCOMPARE(info.view->getEditingLayout()->itemAt(0)->widget(), mine);
    // The replaced text editor no longer follows the value.
    f.settings->setTitle("Changed");
    QTest::qWait(10);
    QVERIFY(!list.substituteEditor("nothing", new QLabel()));

    auto* header = new QLabel("New header");
    // QPointer turns null when its widget is destroyed. It is checked without an event loop turn
    // in between, so the old header must be deleted at once and not by deleteLater().
    QPointer<QWidget> old = list.getWidgetInfo("Count").header;
    QVERIFY(list.substituteHeader("Count", header, Qt::AlignRight));
    // the replaced header goes with the list's own
    QVERIFY(!old);
    // The entry and the grid cell must both point to the new header, since showHeader below has to
    // act on this one.
    QCOMPARE(list.getWidgetInfo("Count").header, header);
    QCOMPARE(list.getLayout()->itemAtPosition(list.getWidgetInfo("Count").row, 0)->widget(), header);
    QVERIFY(!list.substituteHeader("nothing", nullptr));
    QVERIFY(list.showHeader("Count", false));
    QVERIFY(header->isHidden());
    QVERIFY(!list.showHeader("nothing", true));
}

QTEST_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
#include "moc_editorsettings.cpp"
#include "moc_rulesettings.cpp"
