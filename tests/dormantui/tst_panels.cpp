/*
 * Tests the container and table widgets: expanders, the accordion that coordinates them, a table
 * with copy and paste, vertical tabs and a window that announces its closing. State is changed
 * both by calls and by clicks or keys, since the two must lead to the same result. Helpers turn
 * icons, open tabs and table cells into plain values that QCOMPARE can compare in one step. The
 * tests share the StyleHelper theme, which cleanup() resets, and the clipboard, which is not
 * reset, so a paste test first puts its own data there.
 */
#include "core/apphelper.h"
#include "dormant/ui/basicwindow.h"
#include "dormant/ui/naccordeonwidget.h"
#include "dormant/ui/nexpander.h"
#include "dormant/ui/qtablewidgetwithcopypaste.h"
#include "dormant/ui/verticaltabwidget.h"
#include "dormantui/messageboxanswer.h"
#include "pipelineui/viewtestmain.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextTable>

namespace {

// Both sides of a comparison are brought to one size and format, because QImage compares pixel by
// pixel.
QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The colour of the most opaque pixel: what a monochrome icon is drawn in.
QColor inkOf(const QImage& image)
{
    // The search starts at alpha 0, so a fully transparent image yields black. Among equally
    // opaque pixels the first one wins.
    QColor ink(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > ink.alpha())
                ink = image.pixelColor(x, y);
    // Alpha is made full so that the result compares equal to an opaque colour even if the icon
    // has soft edges throughout.
    ink.setAlpha(255);
    return ink;
}

// The list has one entry per tab in tab order, so a single comparison checks the open tab and the
// closed ones together.
QList<bool> openTabs(const NAccordeonWidget& accordion)
{
    QList<bool> open;
    for (NExpander* tab : accordion.expanders())
        open.append(tab->isExpanded());
    return open;
}

// At least one row is required, as the column count is taken from the first. The table owns the
// items it is given.
void fillTable(QTableWidget& table, const QList<QStringList>& rows)
{
    table.setRowCount(int(rows.size()));
    table.setColumnCount(int(rows.first().size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            table.setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
}

// The clipboard takes ownership of the mime data, so it is not deleted here. It carries text
// alone, without HTML.
void setClipboardText(const QString& text)
{
    auto* mime = new QMimeData();
    mime->setText(text);
    QApplication::clipboard()->setMimeData(mime);
}

// A cell without an item reads as an empty string, so it cannot be told from a cell with empty
// text.
QList<QStringList> tableTexts(const QTableWidget& table)
{
    QList<QStringList> rows;
    for (int r = 0; r < table.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table.columnCount(); ++c)
            row.append(table.item(r, c) ? table.item(r, c)->text() : QString());
        rows.append(row);
    }
    return rows;
}

// The fixed start of the copied HTML, up to and including the first cell tag; the tests append the
// cells to it. The style rule keeps a line break inside its cell when a spreadsheet program reads
// the table.
const QString htmlStart = "<html><style>br{mso-data-placement:same-cell;}</style><table><tr><td>";

// tabSizeHint() is protected in QTabBar; the using-declaration makes it public so that a test can
// ask for it.
struct WestTabBar : QTabBar
{
    using QTabBar::tabSizeHint;
};

struct ProbeTabBar : VerticalTabBar
{
    using VerticalTabBar::tabSizeHint;
};

} // namespace

class TestPanels : public QObject
{
    Q_OBJECT

private slots:
    // Runs after a failed test too, so a dark theme does not leak into the next one.
    void cleanup() { StyleHelper::Instance()->selectTheme("light"); }

    void newExpanderIsOpenAndCollapsesQuietly()
    {
        NExpander expander("Filters", Qt::white, QColor(0xCCCCCC));
        QVERIFY(expander.isExpanded());
        QVERIFY(expander.headerButton()->isChecked());
        const QString down = AppHelper::findInResources("chevron-down.svg");
        const QString right = AppHelper::findInResources("chevron-right.svg");
        // An open expander shows the chevron pointing down, in the colour for the light theme.
        QCOMPARE(iconImage(expander.headerButton()->icon()),
                 iconImage(StyleHelper::ColoredIcon(down, "#FFF", "#303030")));

        // Both signals write to one list, so the test sees their order as well as their number:
        // collapsed comes before changedState.
        QStringList order;
        connect(&expander, &NExpander::collapsed, this, [&order]() { order << "collapsed"; });
        connect(&expander, &NExpander::changedState, this,
                [&order](bool open) { order << QString("changedState %1").arg(open); });
        // collapse() has to update the checked state of the button without passing for a user's
        // click, so this spy must stay empty.
        QSignalSpy clicked(expander.headerButton(), &QPushButton::clicked);
        expander.collapse();
        QVERIFY(expander.contentWidget()->isHidden());
        QVERIFY(!expander.headerButton()->isChecked());
        QCOMPARE(clicked.count(), 0);
        // The bool is formatted as a number, so a closed state reads "changedState 0".
        QCOMPARE(order, QStringList({"collapsed", "changedState 0"}));
        QCOMPARE(iconImage(expander.headerButton()->icon()),
                 iconImage(StyleHelper::ColoredIcon(right, "#FFF", "#303030")));

        // A real click takes the other route and opens the expander again, content included.
        expander.headerButton()->click();
        QVERIFY(expander.isExpanded());
        QVERIFY(!expander.contentWidget()->isHidden());
    }

    void chevronFollowsTheTheme()
    {
        // No colours are passed here, and the icon must be redrawn on the theme change without any
        // call to the expander.
        NExpander expander("Filters");
        QCOMPARE(inkOf(iconImage(expander.headerButton()->icon())), QColor(0x30, 0x30, 0x30));
        StyleHelper::Instance()->selectTheme("dark");
        QCOMPARE(inkOf(iconImage(expander.headerButton()->icon())), QColor(Qt::white));
    }

    void headerTextColourIsAppendedToTheButtonStyle()
    {
        NExpander expander("Filters");
        expander.setHeaderTextColor(QColor(255, 0, 0));
        // The whole style sheet is compared, so the order and spacing of its parts matter. The
        // colour is written as #rrggbb at its end.
        QCOMPARE(expander.headerButton()->styleSheet(),
                 QString("background: transparent; border: 0; padding: 1px; color:#ff0000"));
        // The border width is cut to a whole number: 2.7 gives 2, not 3.
        expander.setHeaderStyle(Qt::yellow, Qt::blue, 2.7f);
        QCOMPARE(expander.headerRectangle()->borderWidth(), 2);
        QCOMPARE(expander.headerRectangle()->background(), QColor(Qt::yellow));
    }

    void alwaysOneKeepsExactlyOneTabOpen()
    {
        // No mode is set, so this also fixes the default: the first tab opens and later ones are
        // added closed.
        NAccordeonWidget accordion;
        for (int i = 0; i < 3; ++i)
            accordion.addTab(new QWidget(), QString("Tab %1").arg(i));
        QCOMPARE(openTabs(accordion), QList<bool>({true, false, false}));
        accordion.openTab(2);
        QCOMPARE(openTabs(accordion), QList<bool>({false, false, true}));
        // Closing the one open tab has no effect, because that would leave none open. The header
        // click below must end the same way, though it unchecks the button on its way.
        accordion.closeTab(2);
        QCOMPARE(openTabs(accordion), QList<bool>({false, false, true}));
        accordion.expanders().at(2)->headerButton()->click();
        QCOMPARE(openTabs(accordion), QList<bool>({false, false, true}));
        // Indexes outside 0 to 2 are ignored and do not disturb the open tab.
        accordion.openTab(-1);
        accordion.openTab(3);
        accordion.closeTab(3);
        QCOMPARE(openTabs(accordion), QList<bool>({false, false, true}));
    }

    void collapsibleOneAllowsNoneOpen()
    {
        NAccordeonWidget accordion;
        // This mode still allows at most one open tab, but the last one may be closed.
        accordion.setTabMode(NAccordeonWidget::CollapsibleOne);
        for (int i = 0; i < 3; ++i)
            accordion.addTab(new QWidget(), QString("Tab %1").arg(i));
        accordion.closeTab(0);
        QCOMPARE(openTabs(accordion), QList<bool>({false, false, false}));
        accordion.openTab(1);
        // A header click on tab 2 closes tab 1, as openTab() would, so the rule holds for clicks
        // too.
        accordion.expanders().at(2)->headerButton()->click();
        QCOMPARE(openTabs(accordion), QList<bool>({false, false, true}));
    }

    void anyOneThenAlwaysOne()
    {
        NAccordeonWidget accordion;
        // The mode is set before the tabs are added, as it decides how they start: here they all
        // open.
        accordion.setTabMode(NAccordeonWidget::AnyOne);
        for (int i = 0; i < 3; ++i)
            accordion.addTab(new QWidget(), QString("Tab %1").arg(i));
        QCOMPARE(openTabs(accordion), QList<bool>({true, true, true}));
        accordion.closeTab(0);
        accordion.closeTab(2);
        QCOMPARE(openTabs(accordion), QList<bool>({false, true, false}));
        accordion.openTab(2);
        // Tabs 1 and 2 are open at the switch. The first open one stays and the other is closed.
        accordion.setTabMode(NAccordeonWidget::AlwaysOne);
        QCOMPARE(openTabs(accordion), QList<bool>({false, true, false}));

        NAccordeonWidget closed;
        closed.setTabMode(NAccordeonWidget::AnyOne);
        closed.addTab(new QWidget(), "A");
        closed.addTab(new QWidget(), "B");
        closed.closeTab(0);
        closed.closeTab(1);
        // With none open at the switch, the first tab is opened, so the rule of the new mode holds
        // at once.
        closed.setTabMode(NAccordeonWidget::AlwaysOne);
        QCOMPARE(openTabs(closed), QList<bool>({true, false}));
    }

    void accordionPanelsFollowTheTheme()
    {
        NAccordeonWidget accordion;
        auto* inner = new QWidget();
        inner->setMinimumHeight(40);
        accordion.addTab(inner, "A");
        accordion.resize(200, 120);
        // The panels need a finished layout before their geometry can be used to pick pixels.
        accordion.show();
        QVERIFY(QTest::qWaitForWindowExposed(&accordion));
        NExpander* tab = accordion.expanders().first();
        const QPoint inside = tab->contentWidget()->geometry().center();
        // The point is moved 3 px in from the corner so that it reads the fill of the header and
        // not its edge.
        const QPoint header = tab->headerRectangle()->geometry().bottomRight() - QPoint(3, 3);
        QCOMPARE(tab->grab().toImage().pixelColor(inside), QColor(Qt::white));
        QCOMPARE(tab->grab().toImage().pixelColor(header), QColor(0xCC, 0xCC, 0xCC));
        // The same two points are read again; nothing but the theme has changed between the grabs.
        StyleHelper::Instance()->selectTheme("dark");
        QCOMPARE(tab->grab().toImage().pixelColor(inside), QColor(0x22, 0x22, 0x22));
        QCOMPARE(tab->grab().toImage().pixelColor(header), QColor(0x29, 0x29, 0x29));
    }

    void copyPutsHtmlAndTabTextOnTheClipboard()
    {
        QTableWidgetWithCopyPaste table;
        fillTable(table, {{"a", "b"}, {"c", "d"}});
        table.selectAll();
        table.copy();
        // The clipboard owns this object, so the pointer is good only until the clipboard content
        // changes.
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        // Tabs separate cells and line ends separate rows, with none after the last row.
        QCOMPARE(mime->text(), QString("a\tb\nc\td"));
        QCOMPARE(mime->html(), htmlStart + "a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>");
    }

    void copiedMarkupCharactersAreEscaped()
    {
        QTableWidgetWithCopyPaste table;
        fillTable(table, {{"x<y", "a&b\nc"}, {"1", "p<q&"}});
        table.selectAll();
        // The key sequence takes the route through the table's key handling, while the test before
        // calls copy() directly.
        QTest::keySequence(&table, QKeySequence::Copy);
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        // Plain text is not escaped, so the line end inside a cell looks like the end of a row. In
        // the HTML it becomes a br within the cell.
        QCOMPARE(mime->text(), QString("x<y\ta&b\nc\n1\tp<q&"));
        QCOMPARE(mime->html(), htmlStart + "x&lt;y</td><td>a&amp;b<br>c</td></tr><tr><td>1</td><td>p&lt;q&amp;</td></tr>");
        // An HTML reader sees the same four cells.
        QTextDocument document;
        document.setHtml(mime->html());
        QTextCursor cursor(&document);
        // The document begins with an empty block in front of the table, so the cursor must move
        // on one block to stand in the first cell.
        cursor.movePosition(QTextCursor::NextBlock);
        QTextTable* read = cursor.currentTable();
        QVERIFY(read);
        QCOMPARE(read->rows(), 2);
        auto cellText = [read](int r, int c) {
            QTextTableCell cell = read->cellAt(r, c);
            QTextCursor span = cell.firstCursorPosition();
            // Keeping the anchor at the start of the cell selects its text up to the last
            // position.
            span.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            return span.selectedText();
        };
        QCOMPARE(cellText(0, 0), QString("x<y"));
        QCOMPARE(cellText(1, 1), QString("p<q&"));
        // Qt reads a br as a line separator character and not as a line feed, so that is what the
        // expected text holds.
        QCOMPARE(cellText(0, 1), QString("a&b") + QChar::LineSeparator + "c");
    }

    // Qt Test runs the test of the same name once for each row added here.
    void pasteFillsTheTableFromTabText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("line end after each row") << "1\t2\t3\n4\t5\t6\n";
        QTest::newRow("no line end after the last row") << "1\t2\t3\n4\t5\t6";
        // The carriage return must not end up in the last cell of a row.
        QTest::newRow("spreadsheet line ends") << "1\t2\t3\r\n4\t5\t6\r\n";
    }

    void pasteFillsTheTableFromTabText()
    {
        QFETCH(QString, text);
        QTableWidgetWithCopyPaste table;
        // The table has three columns but no rows, so the paste has to create the rows itself.
        table.setColumnCount(3);
        table.pasteEnabled = true;
        setClipboardText(text);
        QTest::keySequence(&table, QKeySequence::Paste);
        QCOMPARE(tableTexts(table), (QList<QStringList>{{"1", "2", "3"}, {"4", "5", "6"}}));
    }

    // Rows of unequal length and empty text share one message. Even rows that do not fit the
    // table's columns get the other one.
    void badPastesAreRefused_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString unable = "Invalid clipboard data, unable to perform paste operation.";
        const QString wrongColumns = "Invalid clipboard data, incorrect number of columns.";
        QTest::newRow("two columns") << 2 << "1\t2\t3\n4\t5\t6\n" << wrongColumns;
        QTest::newRow("nothing") << 3 << "" << unable;
        QTest::newRow("rows of different lengths") << 3 << "1\t2\t3\n4\t5\n" << unable;
    }

    void badPastesAreRefused()
    {
        QFETCH(int, columns);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QTableWidgetWithCopyPaste table;
        // One row of "k" marks the old content, so that a partly done paste would show.
        fillTable(table, {QStringList(columns, "k")});
        table.pasteEnabled = true;
        setClipboardText(text);
        QString title;
        QString shown;
        // This has to be set up before paste(), because the message box is answered while that
        // call is still running.
        answerNextMessageBox(&title, &shown);
        table.paste();
        QCOMPARE(title, QString("Error"));
        QCOMPARE(shown, message);
        QCOMPARE(tableTexts(table), QList<QStringList>{QStringList(columns, "k")});
    }

    void htmlOnTheClipboardAndDisabledPasteChangeNothing()
    {
        QTableWidgetWithCopyPaste table;
        fillTable(table, {{"k", "k", "k"}});
        table.pasteEnabled = true;
        auto* mime = new QMimeData();
        mime->setHtml("<b>1</b>");
        // The text alone would fit the three columns, so it is the HTML beside it that makes
        // paste() leave the table as it was.
        mime->setText("1\t2\t3\n");
        QApplication::clipboard()->setMimeData(mime);
        table.paste();
        QCOMPARE(tableTexts(table), (QList<QStringList>{{"k", "k", "k"}}));

        // Now the clipboard holds text that would be accepted, and the switch alone stops the key
        // sequence.
        table.pasteEnabled = false;
        setClipboardText("1\t2\t3\n");
        QTest::keySequence(&table, QKeySequence::Paste);
        QCOMPARE(tableTexts(table), (QList<QStringList>{{"k", "k", "k"}}));
    }

    void verticalTabsStandOnTheLeftWithWideTabs()
    {
        VerticalTabWidget tabs;
        tabs.addTab(new QWidget(), "Signals");
        tabs.addTab(new QWidget(), "Spectrum");
        QCOMPARE(tabs.tabPosition(), QTabWidget::West);
        auto* bar = static_cast<ProbeTabBar*>(static_cast<VerticalTabBar*>(tabs.tabBar()));
        // A plain QTabBar with the same shape, font and text supplies the reference, so no pixel
        // sizes are written into the test.
        WestTabBar base;
        base.setShape(bar->shape());
        base.setFont(bar->font());
        base.addTab("Signals");
        QSize expected = base.tabSizeHint(0);
        QVERIFY(expected.height() > expected.width());
        // For tabs on the left the plain bar asks for tall tabs with turned text. Swapping width
        // and height gives the wide tab expected here.
        expected.transpose();
        QCOMPARE(bar->tabSizeHint(0), expected);
        tabs.resize(400, 300);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QVERIFY(bar->tabRect(0).width() > bar->tabRect(0).height());
        // The second tab starts below the first. QRect::bottom() is the last row inside, so
        // equality still counts as below by one pixel of tolerance.
        QVERIFY(bar->tabRect(1).top() >= bar->tabRect(0).bottom());
    }

    void basicWindowClosesWhateverTheListenerDoes()
    {
        BasicWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        BasicWindow* sender = nullptr;
        // The slot runs inside close(), while the event still exists, and tries to keep the window
        // open by ignoring it.
        connect(&window, &BasicWindow::closing, this, [&sender](BasicWindow* from, QCloseEvent* event) {
            sender = from;
            event->ignore();
        });
        // QWidget::close() returns false for an ignored event, so true shows that the listener's
        // ignore() had no say.
        QVERIFY(window.close());
        QCOMPARE(sender, &window);
        QVERIFY(!window.isVisible());
    }
};

// The moc output follows the class because a Q_OBJECT class in a .cpp file has no header for it.
SIGMORA_VIEW_TEST_MAIN(TestPanels)
#include "tst_panels.moc"
