/*
 * Runs the stimulus panel on a temporary folder and checks what each action leaves in three
 * places: the script in memory, the JSON in its .stim file and the rows of item buttons. A test
 * first writes its scripts with makeScript, then builds the panel, which reads the folder on
 * construction, and then calls the panel's methods directly. Calls that open a dialog block until
 * it closes, so the answer is arranged beforehand, by a timer or by answerNextQuestion. The trash
 * and the image picker are static hooks of the panel class, shared by its instances, and are
 * replaced so that no real trash or file dialog is needed.
 */
#include "answeringprompt.h"
#include "settings/ui/editablelabel.h"
#include "confirmanswer.h"
#include "stimulus/ui/vezuvedomanagerwidget.h"
#include "stimulus/ui/vezuvedoitemviewer.h"
#include "stimulus/vezuvedoimagesequence.h"
#include "stimulus/vezuvedoitemtextorimage.h"
#include "stimulus/vezuvedoscript.h"
#include "stimulus/vezuvedosettings.h"
#include "stimulus/vezuvedotextsequence.h"
#include "stimulus/vezuvedovideoitem.h"
#include "widgets/confirmdialog.h"
#include "widgets/iconwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <QTimer>

#include <memory>

// The stimulus panel's folder of scripts, its selection and the editing of the current script.
class TestManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // Only the parent exists after init. The folder itself is made by makeScript or, where a test
    // writes no script, by the panel.
    QString folder() const { return dir->path() + "/VezuVedo"; }

    // A script file of the given item labels, each a text card (or the given classes).
    bool makeScript(const QString& title, const QStringList& labels = {}, const QStringList& classes = {})
    {
        // Called for each script; mkpath also succeeds when the folder is already there.
        QDir().mkpath(folder());
        VezuVedoScript script(folder() + "/" + title + ".stim");
        for (int i = 0; i < labels.size(); ++i) {
            // The labels decide how many items are made. Classes are matched by position, a
            // missing one becomes a text card and surplus ones are ignored. The names given have
            // to be known to create, as the item is used at once.
            VezuVedoItem* item = VezuVedoItem::create(i < classes.size() ? classes.at(i)
                                                                         : QStringLiteral("VezuVedoItemTextOrImage"));
            item->setLabel(labels.at(i));
            script.addItem(item);
        }
        return script.save();
    }

    QByteArray fileOf(const QString& title) const
    {
        QFile file(folder() + "/" + title + ".stim");
        // A file that cannot be opened reads as empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QJsonArray itemsInFile(const QString& title) const
    {
        // A missing file, broken JSON and a missing "Items" all end as an empty array, so an empty
        // result does not by itself prove that a script was written.
        return QJsonDocument::fromJson(fileOf(title)).object().value("Items").toArray();
    }

    static QStringList labelsOf(VezuVedoScript* script)
    {
        QStringList labels;
        for (VezuVedoItem* item : script->items())
            labels << item->getLabel();
        return labels;
    }

    static QStringList buttonTexts(VezuVedoManagerWidget& panel, int index)
    {
        QStringList texts;
        // A row has its heading, as rich text, at index 0 and its length at index 1; the tests
        // rely on that order of the labels.
        for (QLabel* label : panel.itemButtons().at(index)->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }

private slots:
    // Runs before every test function. Replacing the pointer destroys the former QTemporaryDir,
    // which deletes its folder, so no script or settings file reaches the next test.
    void init() { dir = std::make_unique<QTemporaryDir>(); }

    void listsScriptsByTitle()
    {
        // Written out of order, so that the sorted list cannot come from the order of creation.
        // "a.b" makes sure that only the ending is cut from the file name, not everything after
        // the first dot.
        QVERIFY(makeScript("b"));
        QVERIFY(makeScript("a"));
        QVERIFY(makeScript("a.b"));
        // The temporary object is gone at the end of this statement, and the setting is in the
        // file before the panel reads it.
        VezuVedoSettings(folder() + "/VezuVedo.xml").setStartRecordOnPlay(false);
        VezuVedoManagerWidget panel(folder());
        QCOMPARE(panel.scriptTitles(), QStringList({"a", "a.b", "b"}));
        QCOMPARE(panel.scriptChoice()->count(), 3);
        // With no last script stored, the first title in order is opened.
        QCOMPARE(panel.currentScript()->title(), QString("a"));
        QVERIFY(panel.scriptByTitle("a"));
        // Looking a script up minds the case, whereas the check of a new title does not (see
        // scriptTitles).
        QVERIFY(!panel.scriptByTitle("A"));
        // The settings beside the scripts were read.
        QVERIFY(!panel.settings()->getStartRecordOnPlay());
    }

    void opensTheLastScript()
    {
        QVERIFY(makeScript("a"));
        QVERIFY(makeScript("b"));
        {
            // The inner scope ends this object before the panel opens the same settings file.
            VezuVedoSettings settings(folder() + "/VezuVedo.xml");
            settings.setLastScript("b");
        }
        {
            VezuVedoManagerWidget panel(folder());
            QCOMPARE(panel.currentScript()->title(), QString("b"));
            QCOMPARE(panel.scriptChoice()->currentText(), QString("b"));
        }
        // The last script's file is now gone, so a new panel falls back to the first one. The
        // stored name stays "b", because only a choice of the user's may replace it.
        QVERIFY(QFile::remove(folder() + "/b.stim"));
        VezuVedoManagerWidget panel(folder());
        QCOMPARE(panel.currentScript()->title(), QString("a"));
        QCOMPARE(panel.settings()->getLastScript(), QString("b"));
    }

    void emptyFolder()
    {
        // Two levels are missing here, and the panel makes both. Its folder() ends in a slash, so
        // a file name can be appended directly.
        VezuVedoManagerWidget panel(dir->path() + "/not/yet");
        QVERIFY(QFileInfo(dir->path() + "/not/yet").isDir());
        QVERIFY(panel.folder().endsWith("/not/yet/"));
        QVERIFY(!panel.currentScript());
        QVERIFY(!panel.editScriptButton()->isEnabled());
        QVERIFY(!panel.itemToolbar()->isEnabled());
        QVERIFY(!panel.playButton()->isEnabled());
        QVERIFY(panel.screenChoice()->isHidden());
        // No entry is chosen, which differs from index 0 on a list with one script.
        QCOMPARE(panel.scriptChoice()->currentIndex(), -1);
    }

    void oneScreenEntry()
    {
        VezuVedoManagerWidget panel(folder());
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(panel.screenChoice()->count(), screens.size());
        const QSize size = screens.first()->geometry().size();
        // The text ends in a space, which the comparison includes.
        QCOMPARE(panel.screenChoice()->itemText(0), QString("%1x%2 ").arg(size.width()).arg(size.height()));
        QVERIFY(!panel.screenChoice()->itemIcon(0).isNull());
        // What follows depends on the machine: with more than one screen the choice is a real one,
        // and these checks do not apply.
        if (screens.size() == 1) {
            QCOMPARE(panel.screenChoice()->currentIndex(), 0);
            QVERIFY(!panel.screenChoice()->isEnabled());
            // Showing the only screen is no choice of the user's: the stored second screen stays.
            QCOMPARE(panel.settings()->getScreenIndex(), 1);
            // Opening the panel must not write the settings file as long as no setting has
            // changed.
            QVERIFY(!QFile::exists(folder() + "/VezuVedo.xml"));
        }
    }

    void recordMarkFollowsDevicesAndSetting()
    {
        QVERIFY(makeScript("a", {"one"}));
        VezuVedoManagerWidget panel(folder());
        // The mark needs both active devices and the setting to record on play. The setting is on
        // by default, so turning the devices on is enough to show it, and either one going off
        // hides it again.
        QVERIFY(panel.recordMark()->isHidden());
        QCOMPARE(panel.playButton()->toolTip(), QString("Play script"));
        panel.setDevicesActive(true);
        QVERIFY(!panel.recordMark()->isHidden());
        QCOMPARE(panel.playButton()->toolTip(), QString("Play script and start recording"));
        // The setting is changed on the settings object, not through the panel, so the panel has
        // to follow its change signal for the mark and the tooltip to be right.
        panel.settings()->setStartRecordOnPlay(false);
        QVERIFY(panel.recordMark()->isHidden());
        QCOMPARE(panel.playButton()->toolTip(), QString("Play script"));
        panel.settings()->setStartRecordOnPlay(true);
        QVERIFY(!panel.recordMark()->isHidden());
        panel.setDevicesActive(false);
        QVERIFY(panel.recordMark()->isHidden());
        // Without devices only the recording goes; the panel itself stays usable.
        QVERIFY(panel.isEnabled());
        // A change of the setting is written beside the scripts.
        QVERIFY(QFile::exists(folder() + "/VezuVedo.xml"));
    }

    void playFollowsTheItems()
    {
        QVERIFY(makeScript("a"));
        VezuVedoManagerWidget panel(folder());
        // An empty script that was just opened leaves the play button enabled. Removing the last
        // item later disables it and hides the screen choice, so the two ways to an empty list end
        // differently.
        QVERIFY(panel.playButton()->isEnabled());
        QCOMPARE(panel.itemButtons().size(), 0);
        panel.addScriptItem("VezuVedoItem");
        QVERIFY(panel.playButton()->isEnabled());
        QVERIFY(!panel.screenChoice()->isHidden());
        // The item is removed from the script directly, which shows that the panel listens to the
        // script and not only to its own buttons.
        QVERIFY(panel.currentScript()->removeItemAt(0));
        QVERIFY(!panel.playButton()->isEnabled());
        QVERIFY(panel.screenChoice()->isHidden());
    }

    void addingItems()
    {
        QVERIFY(makeScript("a"));
        VezuVedoManagerWidget panel(folder());
        panel.addScriptItem("VezuVedoTextSequence");
        QCOMPARE(panel.currentScript()->count(), 1);
        auto* texts = qobject_cast<VezuVedoTextSequence*>(panel.currentScript()->items().first());
        QVERIFY(texts);
        // A text sequence added through the panel starts with two sample texts, and the file has
        // the new item without a separate save.
        QCOMPARE(texts->getTexts(), QStringList({"hello", "there"}));
        QCOMPARE(itemsInFile("a").at(0).toObject().value("Type").toString(), QString("VezuVedoTextSequence"));
        QCOMPARE(panel.selectedIndex(), 0);
        for (QPushButton* tool : panel.itemToolButtons())
            QVERIFY(tool->isEnabled());

        // With the first selected a new item goes second; with nothing selected it goes last.
        panel.addScriptItem("VezuVedoItemTextOrImage");
        panel.manageCurrentItemButton(panel.itemButtons().first());
        // The order so far is text sequence, card. With index 0 selected the video goes to index 1
        // and pushes the card to 2, and the selection moves to the new item.
        panel.addScriptItem("VezuVedoVideoItem");
        QCOMPARE(panel.selectedIndex(), 1);
        QVERIFY(panel.itemButtons().at(1)->isChecked());
        // A null button clears the selection, and the tools that act on the selected item go off
        // with it.
        panel.manageCurrentItemButton(nullptr);
        for (QPushButton* tool : panel.itemToolButtons())
            QVERIFY(!tool->isEnabled());
        // Here an unknown class name gives a plain item, although create answers null for it. With
        // nothing selected it goes behind the other three, to index 3.
        panel.addScriptItem("SomethingElse");
        QCOMPARE(panel.selectedIndex(), 3);
        QStringList types;
        for (const QJsonValue& item : itemsInFile("a"))
            types << item.toObject().value("Type").toString();
        QCOMPARE(types, QStringList({"VezuVedoTextSequence", "VezuVedoVideoItem", "VezuVedoItemTextOrImage",
                                     "VezuVedoItem"}));
    }

    void itemRows()
    {
        QVERIFY(makeScript("a", {"", "", "Cue"}, {"VezuVedoItem", "VezuVedoItem", "VezuVedoImageSequence"}));
        {
            // The saved script is opened a second time to set what makeScript cannot. It is saved
            // and closed before the panel reads the file.
            VezuVedoScript script(folder() + "/a.stim");
            script.items().at(1)->setDuration(0);
            auto* images = qobject_cast<VezuVedoImageSequence*>(script.items().at(2));
            QStringList paths;
            for (int i = 0; i < 12; ++i)
                paths << QString("/pictures/%1.png").arg(i);
            images->setPaths(paths.join("\n"));
            images->setRepeats(2);
            images->setShuffle(true);
            images->setDuration(1);
            QVERIFY(script.save());
        }
        VezuVedoManagerWidget panel(folder());
        QCOMPARE(panel.itemButtons().size(), 3);
        // The object name is the index from 0, while the row shows the number from 1 with two
        // digits: the third row is "2" and "03".
        QCOMPARE(panel.itemButtons().at(2)->objectName(), QString("2"));
        const QStringList first = buttonTexts(panel, 0);
        // The brackets belong to the markup around the number, so this matches 01 as a whole text
        // and not as part of another number.
        QVERIFY(first.at(0).contains(">01<"));
        QVERIFY(first.at(0).contains("[No label]"));
        // in the sub-text colour, readable on the chosen row's ground too, not magenta
        QVERIFY(!first.at(0).contains("#e5e"));
        QCOMPARE(first.at(1), QString("00:05"));
        // A duration of 0 has no known length and is shown as question marks instead of 00:00.
        QCOMPARE(buttonTexts(panel, 1).at(1), QString("??:??"));
        const QString third = buttonTexts(panel, 2).at(0);
        QTextDocument plain;
        // The document turns the markup into plain text, so the check does not depend on tags and
        // colours.
        plain.setHtml(third);
        QCOMPARE(plain.toPlainText(), QString("03, [Cue], 12x2, ⤭"));
        // 12 pictures * 2 repeats * 1 second = 24 seconds.
        QCOMPARE(buttonTexts(panel, 2).at(1), QString("00:24"));
    }

    void movingItems()
    {
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten << QString("i%1").arg(i);
        QVERIFY(makeScript("a", ten));
        VezuVedoManagerWidget panel(folder());
        const QByteArray before = fileOf("a");
        panel.manageCurrentItemButton(panel.itemButtons().first());
        // The first item cannot go further up. The file keeps the same bytes and the selection
        // stays.
        panel.moveCurrentScriptItem(-1);
        QCOMPARE(fileOf("a"), before);
        QCOMPARE(panel.selectedIndex(), 0);

        // To the beginning from the sixth: the two exchange places, the rest stay.
        panel.manageCurrentItemButton(panel.itemButtons().at(5));
        // The step is limited to the list: 5 - 100 ends at index 0. Since this is an exchange, i0
        // lands at index 5 and i1 to i4 do not shift.
        panel.moveCurrentScriptItem(-100);
        QCOMPARE(panel.selectedIndex(), 0);
        QCOMPARE(labelsOf(panel.currentScript()),
                 QStringList({"i5", "i1", "i2", "i3", "i4", "i0", "i6", "i7", "i8", "i9"}));
        QCOMPARE(itemsInFile("a").at(0).toObject().value("Label").toString(), QString("i5"));
        panel.moveCurrentScriptItem(1);
        // The selection goes with the moved item, so repeated moves act on the same one: i5
        // changes places with i1 and is now at index 1.
        QCOMPARE(panel.selectedIndex(), 1);
        QCOMPARE(labelsOf(panel.currentScript()).mid(0, 2), QStringList({"i1", "i5"}));
    }

    void removingAnItem()
    {
        QVERIFY(makeScript("a", {"x", "y"}));
        VezuVedoManagerWidget panel(folder());
        panel.show();
        panel.activateWindow();
        // Activation comes from the window system some time after the request, so the test waits
        // for it before a question is opened.
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        panel.manageCurrentItemButton(panel.itemButtons().first());
        // Set up before the call, because removeCurrentScriptItem asks and waits for the answer
        // before it returns.
        answerNextQuestion(false);
        panel.removeCurrentScriptItem();
        QCOMPARE(panel.currentScript()->count(), 2);
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        // Selected anew for the second round, as the removal acts on the selected item only.
        panel.manageCurrentItemButton(panel.itemButtons().first());
        answerNextQuestion(true);
        panel.removeCurrentScriptItem();
        QCOMPARE(labelsOf(panel.currentScript()), QStringList({"y"}));
        QCOMPARE(itemsInFile("a").size(), 1);
        // The neighbour is not selected in its place, so a second removal cannot hit an item that
        // was not chosen.
        QVERIFY(!panel.currentItemButton());
    }

    void scriptTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("error");
        QTest::newRow("free") << "Rest" << "";
        // The folder has "test", and the title counts as taken without regard to case. On a file
        // system that ignores case the two would be the same file.
        QTest::newRow("taken whatever the case") << "Test" << "Script title already taken";
        // The script's own title is refused too, even though that script is passed along as the
        // one being retitled.
        QTest::newRow("own title typed back") << "a" << "Script title already taken";
        QTest::newRow("empty") << "" << "Too short";
        // A title becomes a file name in the folder, so one that leads out of it is refused, as is
        // one that starts with a dot.
        QTest::newRow("outside the folder") << "../elsewhere" << "Not a file name";
        QTest::newRow("hidden file") << ".stim" << "Not a file name";
    }

    void scriptTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, error);
        QVERIFY(makeScript("test"));
        QVERIFY(makeScript("a"));
        VezuVedoManagerWidget panel(folder());
        // An empty text means the title can be used; anything else is the message to show.
        QCOMPARE(panel.validateScriptTitle(title, panel.scriptByTitle("a")), error);
    }

    void newAndRetitledScripts()
    {
        QVERIFY(makeScript("a", {"one"}));
        VezuVedoManagerWidget panel(folder());
        // Null in place of a script asks for a new one, which is written at once, becomes the
        // current script and is stored as the last one. With a script given, the same call changes
        // its title.
        panel.applyScriptTitle("Rest", nullptr);
        QCOMPARE(panel.currentScript()->title(), QString("Rest"));
        const QJsonObject root = QJsonDocument::fromJson(fileOf("Rest")).object();
        QCOMPARE(root.value("Items").toArray().size(), 0);
        QCOMPARE(root.value("Comment").toString(), QString(""));
        QCOMPARE(panel.settings()->getLastScript(), QString("Rest"));

        panel.selectScript("a");
        panel.applyScriptTitle("b", panel.currentScript());
        // The file was moved and not copied: a.stim is gone, and the items came along.
        QCOMPARE(QDir(folder()).entryList({"*.stim"}, QDir::Files, QDir::Name), QStringList({"Rest.stim", "b.stim"}));
        QCOMPARE(panel.currentScript()->title(), QString("b"));
        QCOMPARE(labelsOf(panel.currentScript()), QStringList({"one"}));
        QCOMPARE(panel.settings()->getLastScript(), QString("b"));

        // The dialog accepted unedited on an existing title: that script, read and written back.
        QVERIFY(makeScript("Script", {"kept"}));
        // The file was written behind the panel's back, so the list has to be read again before
        // the title is known.
        panel.reload();
        const QByteArray before = fileOf("Script");
        panel.applyScriptTitle("Script", nullptr);
        QCOMPARE(panel.currentScript()->title(), QString("Script"));
        QCOMPARE(labelsOf(panel.currentScript()), QStringList({"kept"}));
        // Comparing bytes checks more than the labels: reading a script and writing it back must
        // not alter anything.
        QCOMPARE(fileOf("Script"), before);
    }

    void removingScripts()
    {
        QVERIFY(makeScript("a"));
        QVERIFY(makeScript("b"));
        QVERIFY(makeScript("c"));
        QStringList trashed;
        bool refuse = false;
        VezuVedoManagerWidget::setTrash([&](const QString& path) {
            if (refuse)
                return false;
            trashed << path;
            return QFile::remove(path);
        });
        VezuVedoManagerWidget panel(folder());
        panel.selectScript("b");
        QVERIFY(panel.removeScript(panel.currentScript()));
        QCOMPARE(trashed, QStringList({folder() + "/b.stim"}));
        QCOMPARE(panel.scriptTitles(), QStringList({"a", "c"}));
        // After the current script is removed, the first of the remaining ones is opened.
        QCOMPARE(panel.currentScript()->title(), QString("a"));

        // The trash refuses: a message, and the file is listed again.
        refuse = true;
        // Gathers the titles and icons of the messages, which are compared below.
        AnsweringPrompt prompt;
        panel.selectScript("c");
        QVERIFY(!panel.removeScript(panel.currentScript()));
        QCOMPARE(prompt.titles, QList<QString>{"Failed to remove script"});
        QCOMPARE(prompt.icons, QList<UserPrompt::Icon>{UserPrompt::Warning});
        QCOMPARE(panel.scriptTitles(), QStringList({"a", "c"}));
        // The function set above refers to local variables of this test, so the real trash is put
        // back before they go out of scope.
        VezuVedoManagerWidget::setTrash([](const QString& path) { return QFile::moveToTrash(path); });
    }

    void cancelledItemDialogKeepsTheEdit()
    {
        QVERIFY(makeScript("a", {"x", "y"}));
        VezuVedoManagerWidget panel(folder());
        panel.manageCurrentItemButton(panel.itemButtons().at(1));
        VezuVedoItem* item = panel.currentScript()->items().at(1);
        QString title;
        // editCurrentScriptItem does not return until its dialog closes. The timer is started
        // first and fires in the dialog's own event loop, where the dialog is the active modal
        // widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ConfirmDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Kept for a check after the dialog. If no dialog was found it stays empty, and the
            // comparison below fails.
            title = dialog->windowTitle();
            QVERIFY(dialog->findChild<VezuVedoItemViewer*>());
            // Changes the item itself while the dialog is open, so cancelling has no copy to throw
            // away.
            item->setDuration(12);
            dialog->cancelButton()->click();
        });
        panel.editCurrentScriptItem();
        // The title counts from 1, so index 1 is slide 2.
        QCOMPARE(title, QString("VezuVedo: Edit slide #2"));
        QCOMPARE(item->getDuration(), 12.0);
        // Not written, and the list still shows the old length until the next save.
        QCOMPARE(itemsInFile("a").at(1).toObject().value("Duration").toDouble(), 5.0);
        QCOMPARE(buttonTexts(panel, 1).at(1), QString("00:05"));
        // A move writes the whole script and builds the rows anew, so the edit left pending
        // reaches both. The item is now at index 0.
        panel.moveCurrentScriptItem(-1);
        QCOMPARE(itemsInFile("a").at(0).toObject().value("Duration").toDouble(), 12.0);
        QCOMPARE(buttonTexts(panel, 0).at(1), QString("00:12"));
    }

    // Typing into a text field of the item dialog leaves the field and the dialog their width.
    void theItemDialogKeepsItsWidthWhileTyping()
    {
        QVERIFY(makeScript("a", {"x"}));
        VezuVedoManagerWidget panel(folder());
        panel.manageCurrentItemButton(panel.itemButtons().at(0));
        // -1 means never measured, which lets the check for before > 0 fail when the dialog or its
        // field was not found.
        int before = -1;
        int after = -1;
        int fieldBefore = -1;
        int fieldAfter = -1;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ConfirmDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* field = dialog->findChild<EditableLabel*>();
            if (field) {
                field->setFocus();
                // One letter goes in before the first measurement, so both widths are taken while
                // the field is being edited and only the length of the text differs.
                QTest::keyClicks(field, QStringLiteral("w"));
                // A new layout is done through posted events, so they are handled before the width
                // is read.
                QCoreApplication::processEvents();
                before = dialog->width();
                fieldBefore = field->width();
                QTest::keyClicks(field, QString(120, QLatin1Char('w')));
                QCoreApplication::processEvents();
                after = dialog->width();
                fieldAfter = field->width();
            }
            // Outside the check for the field, so the dialog is closed even if it has none;
            // otherwise editCurrentScriptItem would not return.
            dialog->cancelButton()->click();
        });
        panel.editCurrentScriptItem();
        QVERIFY(before > 0);
        QCOMPARE(fieldAfter, fieldBefore);
        QCOMPARE(after, before);
    }

    void pickingImages()
    {
        QVERIFY(makeScript("a", {"pics"}, {"VezuVedoImageSequence"}));
        QString askedFolder;
        // Takes the place of the file dialog: it notes the folder the dialog would start in and
        // answers with two fixed paths.
        VezuVedoManagerWidget::setImagePicker([&](QWidget*, const QString&, const QString& start, const QString&) {
            askedFolder = start;
            return QStringList({"/x/1.png", "/x/2.png"});
        });
        VezuVedoManagerWidget panel(folder());
        auto* images = qobject_cast<VezuVedoImageSequence*>(panel.currentScript()->items().first());
        panel.pickImages(images);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // With no folder stored the picker starts in Documents. That folder is then what the
        // settings give, not "/x" of the chosen files.
        QCOMPARE(askedFolder, documents);
        QCOMPARE(panel.settings()->getLastFileFolder(), documents);
        QCOMPARE(images->sequence(), QStringList({"/x/1.png", "/x/2.png"}));
        panel.settings()->setLastFileFolder("/pictures");
        panel.pickImages(images);
        QCOMPARE(askedFolder, QString("/pictures"));
        // The second pick adds the same two files behind the first two, so picking adds to the
        // list and keeps duplicates.
        QCOMPARE(images->count(), 4);
    }
};

QTEST_MAIN(TestManager)
#include "tst_manager.moc"
