/*
 * Runs the annotations widget against a real list file in a temporary folder and checks both the
 * buttons it builds and the bytes it leaves on disk. Before each test the process moves into a
 * fresh folder, because the widget finds its list through the current folder. A test that needs a
 * given list writes it before building the widget and then reads the buttons, the editor or the
 * file back. The cases cover the default list, trimming, transliteration, editing, disabled use
 * and a list that can be neither read nor saved.
 */
#include "core/languagecontext.h"
#include "pipeline/ui/annotationswidget.h"
#include "widgets/nscrollviewer.h"
#include "widgets/stylehelper.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The quick annotation list lives in "Annotations.txt" of the current folder.
class TestAnnotations : public QObject
{
    Q_OBJECT

private slots:
    // Tooltips and error messages are compared as English text below, so the language is fixed
    // before a widget is built.
    void initTestCase() { QCOMPARE(LanguageContext::setLanguage("en-US"), QString("en-US")); }

    void init()
    {
        // Replacing the pointer also deletes the previous test's folder, which cleanup has already
        // left.
        m_dir.reset(new QTemporaryDir());
        QVERIFY(QDir::setCurrent(m_dir->path()));
    }

    // Steps out of the temporary folder, since some systems refuse to remove a folder that is a
    // process's current one.
    void cleanup() { QDir::setCurrent(QDir::tempPath()); }

    void aMissingListIsCreatedWithTheDefault()
    {
        AnnotationsWidget widget;
        // The default is written with CRLF between the names and no line end after the last one.
        QCOMPARE(read(), QByteArray("Beginning\r\nEnding"));
        QCOMPARE(texts(widget), (QStringList{"Beginning", "Ending"}));
        QCOMPARE(widget.buttons().first()->toolTip(), QStringLiteral("Add annotation 'Beginning'"));
        QVERIFY(widget.errorText().isEmpty());
    }

    void linesAreTrimmedAndBlankLinesDropped()
    {
        // Six line ends around three names: two lines are empty, one holds spaces only, and the
        // names carry spaces or a tab of their own.
        write("\r\n  Eyes closed  \r\n\r\n\tEyes open\r\n   \r\nStimulus 1\n");
        AnnotationsWidget widget;
        QCOMPARE(texts(widget), (QStringList{"Eyes closed", "Eyes open", "Stimulus 1"}));
        // The editor gets the text trimmed at its two ends only: the first line break, the leading
        // spaces and the last line end are gone, while the inner blank lines and the tab stay. The
        // buttons are the ones that show each line trimmed.
        QCOMPARE(widget.editor()->toPlainText(), QStringLiteral("Eyes closed  \n\n\tEyes open\n   \nStimulus 1"));
    }

    void cyrillicIsShownAsWrittenAndSentTransliterated()
    {
        write(QStringLiteral("Глаза закрыты").toUtf8());
        AnnotationsWidget widget;
        QCOMPARE(texts(widget), QStringList{QStringLiteral("Глаза закрыты")});
        QSignalSpy spy(&widget, &AnnotationsWidget::callAnnotation);
        // A click on a disabled button would send nothing, so use is enabled first.
        widget.enableUsage(true);
        widget.show();
        QTest::mouseClick(widget.buttons().first(), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        const QString sent = spy.first().first().toString();
        QCOMPARE(sent, QStringLiteral("Glaza zakryty"));
    }

    void editingAndSavingRewritesTheList()
    {
        AnnotationsWidget widget;
        widget.show();
        QTest::mouseClick(widget.editButton(), Qt::LeftButton);
        QVERIFY(widget.isEditing());
        QVERIFY(widget.editor()->isVisible() && widget.saveButton()->isVisible());
        QVERIFY(!widget.list()->isVisible() && !widget.editButton()->isVisible());
        widget.editor()->setPlainText(QStringLiteral("One\nTwo\nThree"));
        QTest::mouseClick(widget.saveButton(), Qt::LeftButton);
        QVERIFY(!widget.isEditing());
        // Typed text is saved with the editor's plain line feeds, unlike the default list, which
        // uses CRLF.
        QCOMPARE(read(), QByteArray("One\nTwo\nThree"));
        QCOMPARE(texts(widget), (QStringList{"One", "Two", "Three"}));

        // an empty list brings the default back
        widget.setEditingMode(true);
        widget.editor()->clear();
        QTest::mouseClick(widget.saveButton(), Qt::LeftButton);
        QCOMPARE(read(), QByteArray("Beginning\r\nEnding"));
        QCOMPARE(texts(widget).size(), 2);
    }

    void disabledUsageStillLetsTheListBeEdited()
    {
        AnnotationsWidget widget;
        widget.show();
        widget.enableUsage(false);
        QVERIFY(!widget.buttons().first()->isEnabled());
        // Turning use off blocks the annotation buttons but must leave the way into the editor
        // open.
        QVERIFY(widget.editButton()->isEnabled());
        QTest::mouseClick(widget.editButton(), Qt::LeftButton);
        QVERIFY(widget.isEditing());
    }

    void anUnreadableListIsReportedAndLeftAlone()
    {
        // a folder in the file's place cannot be read, whoever runs the test
        QVERIFY(QDir().mkdir(AnnotationsWidget::FileName));
        // The inner folder would be lost if the widget removed or replaced what stands in the
        // file's place, so its survival shows that nothing was touched.
        QVERIFY(QDir().mkdir(AnnotationsWidget::FileName + "/kept"));
        AnnotationsWidget widget;
        QVERIFY(widget.errorText().contains(AnnotationsWidget::FileName));
        QCOMPARE(texts(widget), (QStringList{"Beginning", "Ending"}));
        QVERIFY(QFileInfo(AnnotationsWidget::FileName + "/kept").isDir());

        // and a list that cannot be saved stays in the editor
        widget.setEditingMode(true);
        widget.editor()->setPlainText(QStringLiteral("Typed by hand"));
        // The widget is never shown in this test, so the button is pressed through click() instead
        // of a simulated mouse event.
        widget.saveButton()->click();
        QVERIFY(widget.isEditing());
        QCOMPARE(widget.editor()->toPlainText(), QStringLiteral("Typed by hand"));
        QVERIFY(widget.errorText().contains(QStringLiteral("could not be saved")));
    }

private:
    // Reads the labels in button order, so comparisons check the order of the list too.
    static QStringList texts(const AnnotationsWidget& widget)
    {
        QStringList result;
        for (QPushButton* button : widget.buttons())
            result << button->text();
        return result;
    }

    // An absent file gives a marker instead of empty bytes, so a failed comparison tells a missing
    // list from an empty one.
    static QByteArray read()
    {
        QFile file(AnnotationsWidget::FileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Opens without text mode, so the line ends reach the disk exactly as the test spells them.
    static void write(const QByteArray& bytes)
    {
        QFile file(AnnotationsWidget::FileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Owns the current test's folder and removes it from disk when replaced or destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestAnnotations)
#include "tst_annotations.moc"
