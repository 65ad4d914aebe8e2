/*
 * Exchanges table cells with other programs through the clipboard. copy() writes the selected
 * cells in two forms, HTML and tab-separated text; paste() reads text only and replaces the whole
 * table after checking its shape. keyPressEvent ties both to the platform's shortcuts, and pasting
 * by key also needs pasteEnabled.
 */
#include "dormant/ui/qtablewidgetwithcopypaste.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>

#include <algorithm>

QTableWidgetWithCopyPaste::QTableWidgetWithCopyPaste(QWidget* parent)
    : QTableWidget(parent)
{
}

void QTableWidgetWithCopyPaste::copy()
{
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty())
        return;
    // Model indexes sort by row, then column, which the separators below rely on. Cells A, B over
    // C, D give "A\tB\nC\tD".
    std::sort(cells.begin(), cells.end());
    // The style entry keeps a <br> inside one spreadsheet cell.
    QString html = QStringLiteral("<html><style>br{mso-data-placement:same-cell;}</style><table><tr><td>");
    QString text;
    // Stops before the last cell, since each step looks at the next one to choose between a new
    // cell and a new row.
    for (qsizetype i = 0; i + 1 < cells.size(); ++i) {
        const QString cell = cells.at(i).data(Qt::DisplayRole).toString();
        text += cell;
        // Escaped, so a "<" or "&" in a cell stays text and does not break the table.
        html += cell.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        if (cells.at(i + 1).row() == cells.at(i).row()) {
            html += QStringLiteral("</td><td>");
            text += QLatin1Char('\t');
        } else {
            html += QStringLiteral("</td></tr><tr><td>");
            text += QLatin1Char('\n');
        }
    }
    const QString last = cells.last().data(Qt::DisplayRole).toString();
    html += last.toHtmlEscaped() + QStringLiteral("</td></tr>");
    text += last;
    auto* mime = new QMimeData();
    mime->setHtml(html);
    mime->setText(text);
    // The clipboard takes ownership of the data object.
    QApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
}

void QTableWidgetWithCopyPaste::paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!mime || mime->hasHtml())
        return;
    QString text = mime->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Every line is a row, the last one too when no line end follows it.
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\tb\nc\td\n" splits into three pieces; the empty last one is dropped, leaving two rows of
    // two cells.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<QStringList> rows;
    for (const QString& line : std::as_const(lines))
        rows.append(line.split(QLatin1Char('\t')));
    // For an empty list all_of never calls the lambda, so rows.first() is not reached; the
    // emptiness test then reports the error.
    const bool even = std::all_of(rows.cbegin(), rows.cend(),
                                  [&rows](const QStringList& row) { return row.size() == rows.first().size(); });
    if (rows.isEmpty() || !even) {
        QMessageBox::critical(this, tr("Error"), tr("Invalid clipboard data, unable to perform paste operation."),
                              QMessageBox::Ok);
        return;
    }
    const int columns = int(rows.first().size());
    if (columns != columnCount()) {
        QMessageBox::critical(this, tr("Error"), tr("Invalid clipboard data, incorrect number of columns."),
                              QMessageBox::Ok);
        return;
    }
    // Reached only after both checks, so a refused paste leaves the table unchanged. setItem takes
    // ownership and deletes the item it replaces.
    setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        for (int j = 0; j < columns; ++j)
            setItem(i, j, new QTableWidgetItem(rows.at(i).at(j)));
}

void QTableWidgetWithCopyPaste::keyPressEvent(QKeyEvent* event)
{
    // Must come before the base class, whose own copy handling takes just the current cell.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::Paste) && pasteEnabled) {
        paste();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}
