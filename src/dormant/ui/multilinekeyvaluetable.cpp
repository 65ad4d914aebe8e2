/*
 * Keeps an editable table in step with an in-memory copy: a list holds the key of each row and a
 * hash holds the value of each key. The editors report through focus signals, so a value is stored
 * when its editor loses the focus, and a key is checked against the others before it replaces the
 * old one. Handlers look up their row when they run, because rows shift as others come and go.
 */
#include "dormant/ui/multilinekeyvaluetable.h"

#include "dormant/ui/texteditadapter.h"
#include "widgets/lineeditadapter.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QScrollBar>

MultilineKeyValueTable::MultilineKeyValueTable(QWidget* parent)
    : QTableWidget(parent)
{
    setColumnCount(2);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalHeaderLabels({tr("Key"), tr("Value")});
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

int MultilineKeyValueTable::rowOf(QWidget* cellWidget) const
{
    // From the widget's place, so a row stays right after inserts and removals above it.
    return indexAt(cellWidget->pos()).row();
}

void MultilineKeyValueTable::insertMultilineRow(int row, QString key, QString value)
{
    // A row equal to rowCount() is allowed and appends, which is what addPair() relies on.
    if (row < 0 || row > rowCount())
        return;
    insertRow(row);
    m_keys.insert(row, key);
    m_values.insert(key, value);

    auto* keyEdit = new LineEditAdapter();
    keyEdit->setText(key);
    auto* valueEdit = new TextEditAdapter();
    valueEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    valueEdit->setWordWrapMode(QTextOption::NoWrap);
    valueEdit->setLineWrapMode(QTextEdit::NoWrap);
    // Plain text: a value is kept as typed, markup included.
    valueEdit->setPlainText(value);

    m_connections << connect(keyEdit, &LineEditAdapter::focusGained, keyEdit,
            [this, keyEdit]() { setCurrentCell(rowOf(keyEdit), 0); });
    m_connections << connect(keyEdit, &LineEditAdapter::focusLost, keyEdit, [this, keyEdit]() { checkRename(keyEdit); });
    m_connections << connect(valueEdit, &TextEditAdapter::focusGained, valueEdit,
            [this, valueEdit]() { setCurrentCell(rowOf(valueEdit), 1); });
    m_connections << connect(valueEdit, &TextEditAdapter::focusLost, valueEdit, [this, valueEdit]() {
        const int at = rowOf(valueEdit);
        if (at < 0 || at >= m_keys.size())
            return;
        m_values[m_keys.at(at)] = valueEdit->toPlainText();
        emit changed();
    });
    // The scroll bar takes its space inside the editor, so its height is added while it shows: a
    // document 40 high with a bar of 15 gives an editor of 55.
    auto fit = [this, valueEdit]() {
        double height = valueEdit->document()->size().height();
        if (valueEdit->horizontalScrollBar()->isVisible())
            height += valueEdit->horizontalScrollBar()->height();
        valueEdit->setFixedHeight(int(height));
        resizeRowToContents(rowOf(valueEdit));
    };
    m_connections << connect(valueEdit, &QTextEdit::textChanged, valueEdit, fit);
    // The editors go into their cells before the first fit(), since rowOf() finds a row by the
    // editor's place in the table.
    setCellWidget(row, 0, keyEdit);
    setCellWidget(row, 1, valueEdit);
    // Fitted at once, so a value of several lines is not cut until it is next edited.
    fit();
}

void MultilineKeyValueTable::addPair(QString key, QString value)
{
    insertMultilineRow(rowCount(), key, value);
}

void MultilineKeyValueTable::removeMultilineRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    removeRow(row);
    if (row < m_keys.size())
        m_values.remove(m_keys.takeAt(row));
}

QString MultilineKeyValueTable::valueByKey(QString key) const
{
    // An unknown key gives an empty text.
    return m_values.value(key);
}

void MultilineKeyValueTable::checkRename(QWidget* keyEdit)
{
    const int row = rowOf(keyEdit);
    if (row < 0 || row >= m_keys.size())
        return;
    const QString old = m_keys.at(row);
    const QString renamed = static_cast<LineEditAdapter*>(keyEdit)->text();
    // Without this, leaving an untouched key would find that key in m_values below and report it
    // as a duplicate.
    if (renamed == old)
        return;
    if (m_values.contains(renamed)) {
        QMessageBox::warning(this, tr("Key already exists!"), tr("Define different key!"), QMessageBox::Ok);
        keyEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The value is copied before the old entry goes: renaming a to b turns {a: 1} into {b: 1}.
    m_values.insert(renamed, m_values.value(old));
    m_values.remove(old);
    m_keys[row] = renamed;
    emit changed();
}
