/*
 * Shows the shared console's entries as coloured HTML, newest on top, and offers a menu to copy,
 * clear and save them. newEntry() puts an entry into two lists: m_entries, the history used for
 * export and for a change of theme, and m_pending, what is not laid out yet. A queued
 * flushPending() then inserts the pending ones in one edit and trims the document to the maximum.
 * Colours are adapted only on insertion, so the history keeps the entries as they were written.
 */
#include "widgets/globalconsolewidget.h"

#include "core/clock.h"
#include "core/fileutilities.h"
#include "core/globalconsole.h"
#include "core/texthelper.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

GlobalConsoleWidget::GlobalConsoleWidget(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setStyleSheet(QStringLiteral("font-family: Consolas, 'Courier New', monospace"));
    setReadOnly(true);
    // Insertions and trims would otherwise pile up as undo steps.
    document()->setUndoRedoEnabled(false);

    // the entries written before the view opened take the colours of the theme it opens on
    m_dark = StyleHelper::Instance()->isDark();
    m_connections << connect(GlobalConsole::Instance(), &GlobalConsole::newEntry, this,
                             &GlobalConsoleWidget::newEntry, Qt::QueuedConnection);

    QString text = GlobalConsole::currentText();
    // Double breaks go first; the next replacement alone would turn each into two newlines with an
    // empty line between.
    text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The console lists newest first; entries arrive oldest first.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        newEntry(*it);
    // Lays out the existing text at once; the flush that newEntry() queued finds nothing left
    // unless more has arrived.
    flushPending();

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &GlobalConsoleWidget::showMenu);

    // Entries carry the bright colours of a dark background; a change of theme lays them out again.
    StyleHelper::Link(this, [this] {
        const bool dark = StyleHelper::Instance()->isDark();
        if (dark == m_dark)
            return;
        m_dark = dark;
        // The base clear() empties only the document. The pending entries that can still be shown
        // are in m_entries too, so replacing the list neither loses nor doubles them.
        QPlainTextEdit::clear();
        m_pending = m_entries;
        flushPending();
    }, false);
}

// Returns the entry with its colours fitted to the theme in m_dark. The dark pattern's lookbehind
// skips names such as background-color, and only the captured hex value is replaced.
QString GlobalConsoleWidget::readable(QString entry) const
{
    if (m_dark) {
        // The few darker ones (the red of errors) are lifted in their own hue until they read as text.
        static const QRegularExpression colour(
            QStringLiteral("(?<![-\\w])color:\\s*(#[0-9A-Fa-f]{3}(?:[0-9A-Fa-f]{3})?)\\b"));
        const QColor ground = StyleHelper::ThemeColor(QStringLiteral("--n-field-bg"), QColor(0x333333));
        QString lifted;
        qsizetype done = 0;
        for (QRegularExpressionMatchIterator it = colour.globalMatch(entry); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QColor written = QColor::fromString(match.captured(1));
            // Copies the text between the last colour and this one. In "color:#F00;x" the colour
            // runs from 6 to 10, so "color:" is copied here and ";x" after the loop.
            lifted += QStringView(entry).mid(done, match.capturedStart(1) - done);
            lifted += StyleHelper::ReadableColor(written, ground, 4.5).name(QColor::HexRgb).toUpper();
            done = match.capturedEnd(1);
        }
        // Zero means that no colour matched, as a match ends past the start.
        return done == 0 ? entry : lifted.append(QStringView(entry).mid(done));
    }
    // Cyan and light green on white are hard to read: their darker kin stand in.
    static const QRegularExpression cyan(QStringLiteral("color:\\s*#0CF\\b"), QRegularExpression::CaseInsensitiveOption);
    // The word boundary keeps a longer value such as #3C0000 from matching.
    static const QRegularExpression green(QStringLiteral("color:\\s*#3C0\\b"), QRegularExpression::CaseInsensitiveOption);
    entry.replace(cyan, QStringLiteral("color:#07809F"));
    entry.replace(green, QStringLiteral("color:#268A00"));
    return entry;
}

GlobalConsoleWidget::~GlobalConsoleWidget()
{
    m_connections.clear();
}

void GlobalConsoleWidget::newEntry(QString entry)
{
    if (entry.isEmpty())
        return;
    m_entries.append(entry);
    m_pending.append(entry);
    if (m_entries.size() > m_maximumEntries)
        m_entries.remove(0, m_entries.size() - m_maximumEntries);
    // One flush serves a whole burst: the first entry queues it, and those that arrive before it
    // runs only join m_pending.
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &GlobalConsoleWidget::flushPending, Qt::QueuedConnection);
    }
}

void GlobalConsoleWidget::flushPending()
{
    m_flushQueued = false;
    if (m_pending.isEmpty())
        return;
    // Only the newest entries that can still be shown are laid out.
    const qsizetype first = qMax<qsizetype>(0, m_pending.size() - m_maximumEntries);
    QTextCursor cursor(document());
    // Groups the insertions and the trim into one edit, so the document is not laid out again for
    // each entry.
    cursor.beginEditBlock();
    // Each entry goes in at the top, so A then B ends with B above A. With a maximum of 100 and
    // 250 pending, the loop starts at 150.
    for (qsizetype i = first; i < m_pending.size(); ++i) {
        cursor.movePosition(QTextCursor::Start);
        // An empty document already has one block to write into; a further one would leave a blank
        // line at the bottom.
        if (!document()->isEmpty()) {
            cursor.insertBlock();
            cursor.movePosition(QTextCursor::Start);
        }
        // Keeps the new entry from inheriting the colour of the text next to it.
        cursor.setCharFormat(QTextCharFormat());
        cursor.insertHtml(readable(m_pending.at(i)));
    }
    m_pending.clear();
    trimDocument(cursor);
    cursor.endEditBlock();
}

void GlobalConsoleWidget::setMaximumEntries(int maximum)
{
    // At least 1, so that trimDocument() never looks for block -1.
    m_maximumEntries = qMax(1, maximum);
    if (m_entries.size() > m_maximumEntries)
        m_entries.remove(0, m_entries.size() - m_maximumEntries);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    trimDocument(cursor);
    cursor.endEditBlock();
}

// Counts blocks, not entries, so an entry whose HTML makes several blocks uses up more of the
// maximum.
void GlobalConsoleWidget::trimDocument(QTextCursor& cursor)
{
    // The oldest entries are the last blocks: cut them off in one selection.
    QTextDocument* doc = document();
    if (doc->blockCount() <= m_maximumEntries)
        return;
    const QTextBlock keepLast = doc->findBlockByNumber(m_maximumEntries - 1);
    // The end of the last kept block, before its separator. With a maximum of 3 and 5 blocks, the
    // cut starts at the end of block 2 and takes the break along, so no empty block stays behind.
    cursor.setPosition(keepLast.position() + keepLast.length() - 1);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void GlobalConsoleWidget::clearAll()
{
    m_entries.clear();
    // A flush still queued would otherwise bring the cleared entries back.
    m_pending.clear();
    QPlainTextEdit::clear();
    GlobalConsole::ClearText();
}

// Builds the text from m_entries, so entries not yet laid out are included, newest first.
QString GlobalConsoleWidget::plainText() const
{
    QString shown;
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it)
        shown += *it + QStringLiteral("<br>");
    // The spellings of a line break are made one and turned into real breaks before the tags go;
    // stripped as tags, they would run the lines together.
    shown.replace(QStringLiteral("<br />"), QStringLiteral("<br>"));
    shown.replace(QStringLiteral("<br/>"), QStringLiteral("<br>"));
    shown.replace(QStringLiteral("<br>"), QStringLiteral("\r\n"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    shown.remove(tag);
    return shown;
}

void GlobalConsoleWidget::saveToFile(QString path)
{
    QFile file(path);
    // Appends, so saving again to the same path adds to the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        GlobalConsole::writeItem(QCoreApplication::translate("Generic", "Cannot save to") + QStringLiteral(": ")
                                 + path);
        return;
    }
    file.write(plainText().toUtf8());
}

QString GlobalConsoleWidget::standardSaveFilePath()
{
    const QString folder = FileUtilities::FolderSlash(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Comes before the file is opened, as QFile does not create missing folders.
    FileUtilities::createIfNotExists(folder);
    return folder + QCoreApplication::applicationName() + QStringLiteral("_")
        + QCoreApplication::translate("Generic", "Console") + QStringLiteral("_")
        + TextHelper::DateTimeFileString(Clock::system()->now(), true) + QStringLiteral(".txt");
}

void GlobalConsoleWidget::closeEvent(QCloseEvent* event)
{
    emit closing();
    QPlainTextEdit::closeEvent(event);
}

void GlobalConsoleWidget::keyPressEvent(QKeyEvent* event)
{
    // A console in a window of its own closes with Esc, as a dialog does; on a page Esc means nothing here.
    if (isWindow() && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void GlobalConsoleWidget::showMenu(const QPoint&)
{
    auto* menu = new QMenu(this);
    // Each request makes a new menu that deletes itself on closing. popup() returns at once, so a
    // menu on the stack would be gone before it could be used.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QCoreApplication::translate("Generic", "Copy all to clipboard"), this,
                    [this]() { QApplication::clipboard()->setText(plainText()); });
    menu->addSeparator();
    menu->addAction(QCoreApplication::translate("Generic", "Select all"), this, [this]() { selectAll(); });
    menu->addAction(QCoreApplication::translate("Generic", "Copy selected"), this, [this]() { copy(); });
    menu->addSeparator();
    menu->addAction(QCoreApplication::translate("Generic", "Clear"), this, [this]() { clearAll(); });
    menu->addSeparator();
    menu->addAction(QCoreApplication::translate("Generic", "Save to file"), this, [this]() {
        const QString path = UIHelper::saveFileName(this, QCoreApplication::translate("Generic", "Save to file"),
                                                    standardSaveFilePath(), QStringLiteral("*.txt"));
        // An empty path means that no file was chosen.
        if (!path.isEmpty())
            saveToFile(path);
    });
    menu->addAction(QCoreApplication::translate("Generic", "Quick save to file (Documents)"), this,
                    [this]() { saveToFile(standardSaveFilePath()); });
    // Opens at the mouse pointer; the position passed in is not used.
    menu->popup(QCursor::pos());
}
