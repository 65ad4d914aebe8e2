/*
 * Checks the editor for path properties: the filter made from an extension list, the writing of
 * typed text, the default mark and the dialog behind the chooser button. That dialog is modal and
 * blocks the click that opens it, so DialogAnswer answers it from a timer running in the dialog's
 * own event loop. Each chooser check therefore arms the answer first, clicks, and then reads what
 * was recorded. Typed text is written after an event loop turn, while a picked path is in the
 * property as soon as the click returns.
 */
#include "editorfixture.h"

#include "core/apphelper.h"
#include "settings/ui/specialpropertyview.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Answers the next file dialog: records what it offered, then picks a path or cancels.
struct DialogAnswer
{
    // The folder the dialog opened in, as an absolute path; empty until a dialog has been
    // answered.
    QString directory;
    QStringList filters;
    bool foldersOnly = false;
    // Tells a dialog that offered nothing apart from no dialog at all.
    bool seen = false;

    // Must be called before the click. The timer fires once an event loop runs, which is the
    // dialog's own. An empty pick means cancel. The timer holds a pointer to this object, so the
    // object must outlive the answer.
    void arm(const QString& pick)
    {
        QTimer::singleShot(0, [this, pick]() { answer(pick); });
    }

    void answer(const QString& pick)
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // The dialog may not be up yet when the timer fires, so it tries again every 10 ms
            // until a file dialog is the active modal widget.
            QTimer::singleShot(10, [this, pick]() { answer(pick); });
            return;
        }
        seen = true;
        directory = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        foldersOnly = dialog->fileMode() == QFileDialog::Directory;
        if (pick.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(pick);
        // accept() is protected in QFileDialog but public in QDialog. The cast only opens the
        // access; the virtual call still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();
    }
};

} // namespace

class TestSpecialView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void filters_data();
    void filters();
    void typingWritesEveryKeystroke();
    void defaultMarkIsExact();
    void fileChooser();
    void folderChooser();
};

// Runs once before the other tests. A native dialog would not appear as the active modal widget,
// so answer() would go on polling while the click stayed blocked.
void TestSpecialView::initTestCase()
{
    // Qt's own dialogs, so the test can answer them.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestSpecialView::filters_data()
{
    QTest::addColumn<QString>("extensions");
    QTest::addColumn<QString>("filter");
    // No extensions and "*.*" give the same "any file" filter. Other patterns are only put in
    // parentheses, and the words Image and Video stand for whole lists.
    QTest::newRow("none") << "" << QString::fromUtf8("Любой файл(*.*)");
    QTest::newRow("any") << "*.*" << QString::fromUtf8("Любой файл(*.*)");
    QTest::newRow("list") << "*.png *.jpg" << "(*.png *.jpg)";
    QTest::newRow("records") << "*.edf" << "(*.edf)";
    // The expected text is taken from AppHelper, so the row follows when its list of types
    // changes.
    QTest::newRow("image") << "Image"
                           << AppHelper::getFileFilterString("Image", AppHelper::StandardImageFileTypes);
    QTest::newRow("video") << "Video"
                           << AppHelper::getFileFilterString("Video", AppHelper::StandardVideoFileTypes);
}

void TestSpecialView::filters()
{
    QFETCH(QString, extensions);
    QFETCH(QString, filter);
    QCOMPARE(SpecialPropertyView::fileFilter(extensions), filter);
}

void TestSpecialView::typingWritesEveryKeystroke()
{
    EditorFixture f;
    SpecialPropertyView view(f.description("ImagePath"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* line = qobject_cast<QLineEdit*>(view.getEditor());
    QVERIFY(line);
    QVERIFY(view.chooserButton());
    QCOMPARE(view.chooserButton()->cursor().shape(), Qt::PointingHandCursor);
    QSignalSpy changed(f.settings.get(), &EditorSettings::changedImagePath);
    line->setFocus();
    // Keys handled one by one: every intermediate text reaches the property and the file.
    for (const QChar c : QString("/tmp/a.png")) {
        QTest::keyClick(line, c.toLatin1());
        // Waiting after each key lets its write finish before the next key arrives, so none of the
        // writes are merged.
        QTRY_COMPARE(f.settings->getImagePath(), line->text());
        QCOMPARE(f.onDisk("ImagePath"), line->text());
    }
    // "/tmp/a.png" has ten characters, and each of them changed the property once.
    QCOMPARE(changed.count(), 10);
    QCOMPARE(line->text(), QString("/tmp/a.png"));

    // Keys that arrive together, as behind a slow save, are written together.
    changed.clear();
    line->clear();
    QTRY_COMPARE(f.settings->getImagePath(), QString());
    // Emptying the field raised a signal of its own, which must not be counted with the keys
    // below.
    changed.clear();
    QTest::keyClicks(line, "/data/records/subject-07/background.jpg");
    QTRY_COMPARE(f.settings->getImagePath(), QString("/data/records/subject-07/background.jpg"));
    // The whole path was typed without an event loop turn, so a single write carries it.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.onDisk("ImagePath"), QString("/data/records/subject-07/background.jpg"));
}

void TestSpecialView::defaultMarkIsExact()
{
    EditorFixture f;
    AbstractMetaDescription* d = f.description("ImagePath");
    d->defaultText = "Default.png";
    f.settings->setImagePath("default.png");
    SpecialPropertyView view(d);
    QVERIFY(view.defaultButton()->isChecked()); // differs in case only
    f.settings->setImagePath("Default.png");
    QTRY_VERIFY(!view.defaultButton()->isChecked());
    // The text lacks its last letter and so differs from the default. setText() raises textChanged
    // but not textEdited, so a change made by code has to count as well.
    qobject_cast<QLineEdit*>(view.getEditor())->setText("Default.pn");
    QTRY_VERIFY(view.defaultButton()->isChecked());
}

void TestSpecialView::fileChooser()
{
    EditorFixture f;
    QTemporaryDir images;
    const QString existing = images.filePath("old.png");
    // Opening for writing merely creates an empty file, as the dialog should be given names that
    // exist.
    QFile(existing).open(QIODevice::WriteOnly);
    const QString picked = images.filePath("new.jpg");
    QFile(picked).open(QIODevice::WriteOnly);
    f.settings->setImagePath(existing);

    SpecialPropertyView view(f.description("ImagePath"));
    view.show();
    DialogAnswer answer;
    answer.arm(QString()); // cancel
    QTest::mouseClick(view.chooserButton(), Qt::LeftButton);
    QVERIFY(answer.seen);
    // The dialog starts in the folder of the current value.
    QCOMPARE(answer.directory, QFileInfo(existing).absolutePath());
    QCOMPARE(answer.filters,
             QStringList({AppHelper::getFileFilterString("Image", AppHelper::StandardImageFileTypes)}));
    // A cancelled dialog leaves the property alone.
    QCOMPARE(f.settings->getImagePath(), existing);

    // Clears the record, so that the second dialog is not judged by what the first one left.
    answer = DialogAnswer();
    answer.arm(picked);
    QTest::mouseClick(view.chooserButton(), Qt::LeftButton);
    QCOMPARE(f.settings->getImagePath(), picked);
    QCOMPARE(f.onDisk("ImagePath"), picked);
    // The property and the file are updated when the click returns; the line edit follows through
    // the change notice.
    QTRY_COMPARE(qobject_cast<QLineEdit*>(view.getEditor())->text(), picked);
}

void TestSpecialView::folderChooser()
{
    EditorFixture f;
    QTemporaryDir root;
    QDir(root.path()).mkpath("sub");
    f.settings->setDataFolder(root.path());
    SpecialPropertyView view(f.description("DataFolder"));
    view.show();
    QCOMPARE(f.description("DataFolder")->pickOption, QString("pickfolder"));
    // Written in lower case the option still picks the path view, but chooses files.
    DialogAnswer answer;
    answer.arm(QString());
    QTest::mouseClick(view.chooserButton(), Qt::LeftButton);
    QVERIFY(answer.seen);
    QVERIFY(!answer.foldersOnly);

    AbstractMetaDescription* d = f.description("DataFolder");
    // The option is changed on the description while the view is open, and the next click must
    // obey it. It is therefore read at click time, not kept from construction.
    d->pickOption = "PickFolder";
    answer = DialogAnswer();
    answer.arm(QString());
    QTest::mouseClick(view.chooserButton(), Qt::LeftButton);
    QVERIFY(answer.foldersOnly);
    QCOMPARE(answer.directory, QDir(root.path()).absolutePath());
    QCOMPARE(f.settings->getDataFolder(), root.path());

    // A value that is a file opens without a start folder; a chosen folder is written.
    const QString file = root.filePath("x.txt");
    QFile(file).open(QIODevice::WriteOnly);
    f.settings->setDataFolder(file);
    answer = DialogAnswer();
    answer.arm(root.filePath("sub"));
    QTest::mouseClick(view.chooserButton(), Qt::LeftButton);
    // Both sides go through QDir, so a difference in spelling such as a trailing slash does not
    // matter.
    QCOMPARE(QDir(f.settings->getDataFolder()).absolutePath(), QDir(root.filePath("sub")).absolutePath());
}

QTEST_MAIN(TestSpecialView)
#include "tst_specialview.moc"
#include "moc_editorsettings.cpp"
