/*
 * Tests the string list editor, with its row of buttons for each entry, and the choice box for
 * text or numbers. A click or an edit must change the property immediately, and the view then
 * updates its widgets on a later turn of the event loop. Tests therefore compare the property
 * first and wait for the widgets before they touch them again. The views are built on descriptions
 * looked up by property name, and the stored text is checked on disk where its form matters.
 */
#include "editorfixture.h"

#include "settings/ui/enumstringlistpropertyview.h"
#include "settings/ui/stringlistpropertyview.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

namespace {

// Stands in for a loaded translation with a single entry. For other texts it returns a null
// string, which lets Qt fall back to the source text.
class LanguageTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "Generic" && QByteArray(source) == "Russian")
            return QString::fromUtf8("Русский");
        return QString();
    }
    // No translation file is loaded, so the base class would report this translator as empty.
    bool isEmpty() const override { return false; }
};

// Each row has three buttons: 0 removes it, 1 moves it up and 2 moves it down. The add button
// comes after the last row. Row 2 "up" is therefore index 2 * 3 + 1 = 7.
QPushButton* rowButton(StringListPropertyView& view, int row, int which)
{
    return view.buttons().at(row * 3 + which);
}

} // namespace

class TestListEditors : public QObject
{
    Q_OBJECT
private slots:
    void emptyListShowsOnlyAdd();
    void rowsMoveRemoveAndCommit();
    void stringListInJsonFile();
    void textChoiceStoresShownText();
    void numericChoice();
};

void TestListEditors::emptyListShowsOnlyAdd()
{
    EditorFixture f;
    StringListPropertyView view(f.description("Channels"));
    view.show();
    QCOMPARE(view.lineEdits().size(), 0);
    QCOMPARE(view.buttons().size(), 1);
    QCOMPARE(view.buttons().first()->text(), QString("+"));
    QTest::mouseClick(view.buttons().first(), Qt::LeftButton);
    // Adding puts an empty entry in the property at once; its row appears later, giving three row
    // buttons plus the add button.
    QCOMPARE(f.settings->getChannels(), QStringList({""}));
    QTRY_COMPARE(view.lineEdits().size(), 1);
    QCOMPARE(view.buttons().size(), 4);
}

void TestListEditors::rowsMoveRemoveAndCommit()
{
    EditorFixture f;
    f.settings->setChannels({"Fp1", "Fp2", "O1"});
    StringListPropertyView view(f.description("Channels"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.lineEdits().size(), 3);
    QCOMPARE(rowButton(view, 0, 0)->text(), QString::fromUtf8("\u0425"));
    QVERIFY(!rowButton(view, 0, 1)->isEnabled()); // first "up"
    QVERIFY(rowButton(view, 1, 1)->isEnabled());
    QVERIFY(!rowButton(view, 2, 2)->isEnabled()); // last "down"

    // "Down" on the first row swaps it with the second.
    QTest::mouseClick(rowButton(view, 0, 2), Qt::LeftButton);
    QCOMPARE(f.settings->getChannels(), QStringList({"Fp2", "Fp1", "O1"}));
    QTRY_COMPARE(view.lineEdits().at(0)->text(), QString("Fp2"));

    QTest::mouseClick(rowButton(view, 2, 1), Qt::LeftButton);
    QCOMPARE(f.settings->getChannels(), QStringList({"Fp2", "O1", "Fp1"}));
    // The widgets must show the new order before one is fetched again, otherwise the next step
    // could work on the previous state.
    QTRY_COMPARE(view.lineEdits().at(1)->text(), QString("O1"));

    // Typing changes nothing until return.
    QLineEdit* line = view.lineEdits().at(1);
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, "Cz");
    // Gives a pending update the chance to arrive, so the unchanged list below is not just a
    // matter of timing.
    QTest::qWait(10);
    QCOMPARE(f.settings->getChannels(), QStringList({"Fp2", "O1", "Fp1"}));
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(f.settings->getChannels(), QStringList({"Fp2", "Cz", "Fp1"}));
    QTRY_COMPARE(view.lineEdits().at(1)->text(), QString("Cz"));

    // Losing focus commits too.
    line = view.lineEdits().at(2);
    line->setFocus();
    // The field must really have the focus, since without it there would be no focus loss to
    // commit the text.
    QTRY_VERIFY(line->hasFocus());
    line->selectAll();
    QTest::keyClicks(line, "Pz");
    view.lineEdits().at(0)->setFocus();
    QTRY_COMPARE(f.settings->getChannels(), QStringList({"Fp2", "Cz", "Pz"}));

    QTest::mouseClick(rowButton(view, 0, 0), Qt::LeftButton);
    QCOMPARE(f.settings->getChannels(), QStringList({"Cz", "Pz"}));
    QTRY_COMPARE(view.lineEdits().size(), 2);
    // Two remaining rows with three buttons each, plus the add button.
    QCOMPARE(view.buttons().size(), 7);
}

void TestListEditors::stringListInJsonFile()
{
    // A list of several entries is kept whole in the JSON form of the file.
    QTemporaryDir dir;
    const QString path = dir.filePath("Editor.json");
    EditorSettings settings(path, true, nullptr);
    settings.setFormat(OTSettings::JSON);
    settings.metaDescriptor();
    StringListPropertyView view(settings.getPropertyByName("Channels"));
    view.show();
    QTest::mouseClick(view.buttons().first(), Qt::LeftButton);
    QTRY_COMPARE(view.lineEdits().size(), 1);
    view.lineEdits().first()->setText("T3");
    // Setting the text from code does not raise this signal, so it is sent by hand to commit the
    // entry.
    emit view.lineEdits().first()->editingFinished();
    QTest::mouseClick(view.buttons().last(), Qt::LeftButton);
    QCOMPARE(settings.getChannels(), QStringList({"T3", ""}));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    // The empty second entry must survive as its own array element and not be dropped or merged
    // into one text.
    QCOMPARE(o.value("Channels").toArray(), QJsonArray({"T3", ""}));
}

void TestListEditors::textChoiceStoresShownText()
{
    EditorFixture f;
    {
        EnumStringListPropertyView view(f.description("Language"));
        auto* combo = qobject_cast<QComboBox*>(view.getEditor());
        QVERIFY(!view.isNumeric());
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QString("English"));
        QVERIFY(!view.defaultButton()->isChecked());
        combo->setCurrentIndex(1);
        QCOMPARE(f.settings->getLanguage(), QString("Russian"));
        QCOMPARE(f.onDisk("Language"), QString("Russian"));
        QTRY_VERIFY(view.defaultButton()->isChecked());
    }
    // With a translation installed the same choice is stored as the translated text.
    LanguageTranslator translator;
    QCoreApplication::installTranslator(&translator);
    f.settings->setLanguage("English");
    // A new view is needed here: its entries are checked in their translated form right after it
    // is built.
    EnumStringListPropertyView view(f.description("Language"));
    auto* combo = qobject_cast<QComboBox*>(view.getEditor());
    QCOMPARE(combo->itemText(1), QString::fromUtf8("Русский"));
    combo->setCurrentIndex(1);
    QCOMPARE(f.onDisk("Language"), QString::fromUtf8("Русский"));
    // Removed before the last part, so the following view is built without the translation.
    QCoreApplication::removeTranslator(&translator);

    // A value that matches no entry starts without a selection and writes nothing.
    f.settings->setLanguage("Klingon");
    EnumStringListPropertyView unknown(f.description("Language"));
    QCOMPARE(qobject_cast<QComboBox*>(unknown.getEditor())->currentIndex(), -1);
    QCOMPARE(f.settings->getLanguage(), QString("Klingon"));
}

void TestListEditors::numericChoice()
{
    EditorFixture f;
    f.settings->setVariant(4);
    EnumStringListPropertyView view(f.description("Variant"));
    auto* combo = qobject_cast<QComboBox*>(view.getEditor());
    QVERIFY(view.isNumeric());
    QCOMPARE(combo->count(), 4);
    // Four entries give the indexes 0 to 3. The value 4 selects nothing, and building the view
    // does not correct the stored number.
    QCOMPARE(combo->currentIndex(), -1); // 4 is past the last entry
    QCOMPARE(f.settings->getVariant(), 4);

    combo->setCurrentIndex(2);
    // For a numeric property the index itself is stored, not the text shown.
    QCOMPARE(f.onDisk("Variant"), QString("2"));
    QTRY_VERIFY(!view.defaultButton()->isChecked()); // "2" is the default
    combo->setCurrentIndex(0);
    QTRY_VERIFY(view.defaultButton()->isChecked());

    f.settings->setVariant(3);
    QTRY_COMPARE(combo->currentIndex(), 3);
    // Unlike at construction, an out-of-range value arriving later keeps the previous selection,
    // so index 3 stays.
    f.settings->setVariant(9); // ignored by the view
    QTest::qWait(10);
    QCOMPARE(combo->currentIndex(), 3);
    view.nullifyEditor();
    QVERIFY(!view.getEditor());
    // The view outlives its combo box. This change and the wait let the notification arrive while
    // there is no widget to update.
    f.settings->setVariant(1);
    QTest::qWait(10);
}

QTEST_MAIN(TestListEditors)
#include "tst_listeditors.moc"
#include "moc_editorsettings.cpp"
