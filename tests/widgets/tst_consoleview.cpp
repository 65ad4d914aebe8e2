/*
 * Tests a console view against the application-wide log: entries written through GlobalConsole or
 * handed straight to a GlobalConsoleWidget must show newest first, in colours that read on the
 * current theme. A new view also shows what was logged before it was built, so the shared log is
 * emptied before each test. The view queues what it receives, so the tests either call
 * shownLines(), which flushes first, or wait on the event loop with the QTRY macros. The theme is
 * shared as well, through StyleHelper's single instance, and a selection made by one test outlasts
 * it.
 */
#include "core/globalconsole.h"
#include "widgets/globalconsolewidget.h"
#include "widgets/stylehelper.h"
#include "wcagcontrast.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>

namespace {

using sigmoratest::wcagContrast;

// The view puts something in front of the text of an entry logged this way, so the tests compare
// such lines with endsWith().
void write(const QString& text)
{
    GlobalConsole::writeItem(text, QString(), QDateTime::currentDateTime());
}

// Flushes the queue first, so the result does not depend on whether the event loop has run since
// the last entry. Index 0 is the top line.
QStringList shownLines(GlobalConsoleWidget& view)
{
    view.flushPending();
    QStringList lines;
    for (QTextBlock b = view.document()->firstBlock(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}
} // namespace

// Qt Test runs the private slots in the order declared; init() is no test of its own but runs
// before each of them.
class TestConsoleView : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        GlobalConsole::ClearText();
    }

    void newestEntryOnTop()
    {
        write("first");
        write("second");
        GlobalConsoleWidget view;
        QStringList lines = shownLines(view);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.at(0).endsWith("second"));
        QVERIFY(lines.at(1).endsWith("first"));
        QVERIFY(view.isReadOnly());
        QCOMPARE(view.lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(!view.document()->isUndoRedoEnabled());

        // Entries reach the view through the event loop, in the order written.
        write("A");
        write("B");
        // Still 2: A and B wait for the event loop, and entryCount() does not fetch them. The
        // check has to stand before anything that lets events run.
        QCOMPARE(view.entryCount(), 2);
        QTRY_COMPARE(shownLines(view).size(), 4);
        lines = shownLines(view);
        QVERIFY(lines.at(0).endsWith(" B"));
        QVERIFY(lines.at(1).endsWith(" A"));

        // An empty entry is dropped: neither the lines nor the count may grow.
        view.newEntry(QString());
        QCOMPARE(shownLines(view).size(), 4);
        QCOMPARE(view.entryCount(), 4);
    }

    // Cyan text of the entries would be unreadable on the light theme's white: it is drawn darker there,
    // and as written again in the dark theme.
    void colouredEntriesReadOnEitherTheme()
    {
        StyleHelper* style = StyleHelper::Instance();
        style->addStyleFile(":/themes/ot.theme.css");
        style->addThemeFile(":/themes/light.css", "light");
        style->addThemeFile(":/themes/dark.css", "dark");
        style->selectTheme("light");
        GlobalConsoleWidget view;
        view.newEntry("<span style=\"color:#0CF\">Camera permission already granted</span>");
        view.flushPending();
        auto shownColour = [&view] {
            QTextCursor cursor(view.document());
            // charFormat() describes the character before the cursor, so one step past the start
            // makes it the format of the entry's first character.
            cursor.movePosition(QTextCursor::Start);
            cursor.movePosition(QTextCursor::NextCharacter);
            return cursor.charFormat().foreground().color();
        };
        const QColor onLight = shownColour();
        // #0CF has a lightness of 0.5, so a value below 0.4 shows that the colour was darkened and
        // not taken as written.
        QVERIFY2(onLight.lightnessF() < 0.4, qPrintable(onLight.name()));
        style->selectTheme("dark");
        QCOMPARE(shownColour(), QColor("#00CCFF"));
        // A theme switch redraws the entry in place and must not add it a second time.
        QCOMPARE(view.entryCount(), 1);
        QCOMPARE(view.document()->blockCount(), 1);
        style->selectTheme("light");
        // Exactly the first shade again, so repeated switches do not drift away from the colour as
        // written.
        QCOMPARE(shownColour(), onLight);
    }

    // A view opened on the dark theme shows the entries written before it as that theme draws them, each
    // colour at least 4.5:1 on the console's ground (#333).
    void entriesBeforeADarkViewReadOnIt()
    {
        StyleHelper* style = StyleHelper::Instance();
        style->addStyleFile(":/themes/ot.theme.css");
        style->addThemeFile(":/themes/light.css", "light");
        style->addThemeFile(":/themes/dark.css", "dark");
        style->selectTheme("dark");
        const QStringList colours{"#0CF", "#3C0", "#C30", "#C09"};
        // Both %1 take the colour, which gives texts such as "entry in #0CF": the checks below
        // read from the line itself which colour was asked for.
        for (const QString& colour : colours)
            write(QString("<span style=\"color:%1\">entry in %1</span>").arg(colour));
        GlobalConsoleWidget view;
        view.flushPending();
        for (QTextBlock block = view.document()->firstBlock(); block.isValid(); block = block.next()) {
            // "entry in " is 9 characters long: at is its start behind whatever the view puts
            // before the text, and at + 9 is where the colour name begins.
            const qsizetype at = block.text().indexOf("entry in ");
            QVERIFY(at >= 0);
            QTextCursor cursor(block);
            // One past at puts the cursor behind the "e" of "entry", so charFormat() reads the
            // span's colour and not that of the text before it.
            cursor.setPosition(block.position() + int(at) + 1);
            const QColor shown = cursor.charFormat().foreground().color();
            QVERIFY2(wcagContrast(shown, QColor(0x333333)) >= 4.5, qPrintable(block.text() + " " + shown.name()));
            // those that read as written keep their colour
            const QString written = block.text().mid(at + 9);
            if (wcagContrast(QColor::fromString(written), QColor(0x333333)) >= 4.5)
                QCOMPARE(shown, QColor::fromString(written));
        }
        // One block per colour, so the loop above left no entry unchecked.
        QCOMPARE(view.document()->blockCount(), int(colours.size()));
        style->selectTheme("light");
    }

    void plainTextDropsMarkupKeepsEntities()
    {
        GlobalConsoleWidget view;
        view.newEntry("y");
        view.newEntry("<b>x</b>");
        // Asked for before any flush, so plainText() has to include entries that are still queued.
        // Each line ends with CRLF, the last one too.
        QCOMPARE(view.plainText(), QString("x\r\ny\r\n"));
        QCOMPARE(shownLines(view), (QStringList{"x", "y"}));
        // Only the plain text loses the markup; in the document the entry is still bold.
        QVERIFY(view.document()->firstBlock().begin().fragment().charFormat().fontWeight() == QFont::Bold);
        view.newEntry("a &amp; b<br/>c");
        // The entity stays as written while the line break tag becomes CRLF, so this one entry
        // gives two lines.
        QCOMPARE(view.plainText(), QString("a &amp; b\r\nc\r\nx\r\ny\r\n"));
    }

    void keepsTheLastEntries()
    {
        GlobalConsoleWidget view;
        view.setMaximumEntries(3);
        for (int i = 1; i <= 5; ++i)
            view.newEntry(QString("e%1").arg(i));
        // Five entries came in one turn with a limit of 3: e1 and e2 must be gone from the count
        // and the text before anything is flushed.
        QCOMPARE(view.entryCount(), 3);
        QCOMPARE(view.plainText(), QString("e5\r\ne4\r\ne3\r\n"));
        QCOMPARE(shownLines(view), (QStringList{"e5", "e4", "e3"}));
        // Entries that arrive one turn at a time push the oldest out one by one.
        view.newEntry("e6");
        QCOMPARE(shownLines(view), (QStringList{"e6", "e5", "e4"}));
        view.newEntry("e7");
        // Reads the document directly, without shownLines(), so this entry has to arrive by the
        // event loop alone.
        QTRY_COMPARE(view.document()->firstBlock().text(), QString("e7"));
        QCOMPARE(shownLines(view), (QStringList{"e7", "e6", "e5"}));
        // Lowering the limit trims what is already shown, from the oldest end.
        view.setMaximumEntries(2);
        QCOMPARE(shownLines(view), (QStringList{"e7", "e6"}));
    }

    void savingAppends()
    {
        QTemporaryDir dir;
        GlobalConsoleWidget view;
        view.newEntry("one");
        const QString path = dir.filePath("log.txt");
        view.saveToFile(path);
        view.saveToFile(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("one\r\none\r\n"));

        // The folder does not exist, so the save fails. The failure is logged through
        // GlobalConsole and so comes back to this view as its newest line.
        const QString bad = dir.filePath("no/such/folder/log.txt");
        view.saveToFile(bad);
        QVERIFY(GlobalConsole::currentText().contains("Cannot save to: " + bad));
        QTRY_VERIFY(shownLines(view).value(0).endsWith("Cannot save to: " + bad));
    }

    void quickSavePath()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName("Sigmora");
        const QString path = GlobalConsoleWidget::standardSaveFilePath();
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(path.startsWith(folder + "/"));
        // The folder must exist once the path has been returned, so that a save can follow at
        // once.
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QRegularExpression("/Sigmora_Console_\\d{4}\\.\\d\\d\\.\\d\\d-\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3}\\.txt$")
                    .match(path).hasMatch());
    }

    void clearEmptiesViewAndLog()
    {
        write("kept?");
        GlobalConsoleWidget view;
        QSignalSpy closing(&view, &GlobalConsoleWidget::closing);
        // Empties the shared log along with the view; otherwise the next view opened would show
        // the old entries again.
        view.clearAll();
        QVERIFY(view.document()->isEmpty());
        QCOMPARE(view.entryCount(), 0);
        QVERIFY(GlobalConsole::currentText().isEmpty());
        view.show();
        view.close();
        QCOMPARE(closing.count(), 1);
    }
};

QTEST_MAIN(TestConsoleView)
#include "tst_consoleview.moc"
