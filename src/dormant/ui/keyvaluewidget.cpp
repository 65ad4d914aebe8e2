/*
 * Edits a key-value file through a table of text edits, one row for each key and a last row for
 * entering a new one. rebuild makes all rows from the file and connects their cells; the handlers
 * hold the widgets and look up the row number when they run. Typing is written to the file with
 * its signals blocked, so it does not come back as a refresh or a rebuild. Adding and removing
 * keys leave the signals on, so that the table can be built anew from the file.
 */
#include "dormant/ui/keyvaluewidget.h"

#include "dormant/keyvaluefile.h"
#include "dormant/ui/dormantuilog.h"
#include "dormant/ui/texteditadapter.h"
#include "widgets/stylehelper.h"
#include "widgets/uihelper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace {

// The height at which the whole text shows without scrolling down. A visible horizontal scroll bar
// takes its room from the text, so it is added: a document 32 high needs 38, or 53 with a bar of
// 15.
int heightNeed(TextEditAdapter* edit)
{
    double need = edit->document()->size().height() + 6;
    if (edit->horizontalScrollBar()->isVisible())
        need += edit->horizontalScrollBar()->height();
    return int(need);
}

TextEditAdapter* cellEdit(const QString& text)
{
    // Plain text: a key such as "a<b" must come back from the edit exactly as stored.
    auto* edit = new TextEditAdapter();
    edit->setPlainText(text);
    // The row grows to fit the text instead of scrolling, and long lines are not wrapped but
    // scroll sideways.
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setWordWrapMode(QTextOption::NoWrap);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    return edit;
}

} // namespace

KeyValueWidget::KeyValueWidget(KeyValueFile* file, QWidget* parent)
    : QWidget(parent)
    , m_connections(QString())
    , m_table(new QTableWidget())
    , m_file(file)
{
    // The cells follow the theme: white fields with a blue focus frame in the light theme.
    StyleHelper::Link(this, [this]() {
        const QString field = StyleHelper::ThemeValue(QStringLiteral("--n-field-bg"), QStringLiteral("#FFF"));
        const QString text = StyleHelper::ThemeValue(QStringLiteral("--n-text"), QStringLiteral("#000"));
        setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid %1; background: %1; color: %2; margin: 2px; } "
                                     "QTextEdit:focus { border: 1px solid #258}")
                          .arg(field, text));
    });
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_table);
    layout->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);

    m_table->setColumnCount(3);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    m_table->horizontalHeader()->resizeSection(2, 16);
    m_table->setBaseSize(20, 20);

    if (m_file) {
        // Queued, so the rows may have been rebuilt by the time this runs; the row is therefore
        // found by its key's text and not remembered.
        connect(m_file, &KeyValueFile::valueChanged, this, [this](QString key) {
            for (int i = 0; i < m_keyEdits.size(); ++i) {
                if (m_keyEdits.at(i)->toPlainText() != key)
                    continue;
                // This fires the edit's own textChanged, which writes the same value back with the
                // file's signals blocked, so no loop starts.
                if (i < m_valueEdits.size())
                    m_valueEdits.at(i)->setPlainText(m_file->getValue(key));
                return;
            }
        }, Qt::QueuedConnection);
        connect(m_file, &KeyValueFile::itemsChanged, this, &KeyValueWidget::rebuild);
        connect(m_file, &KeyValueFile::loaded, this, &KeyValueWidget::rebuild);
    }
    // Without a file this sets the headers and leaves the table with no rows.
    rebuild();
}

// Reads the edits and not the file, so a key being renamed appears under its new text. The row for
// a new key is not in these lists and stays out. When two rows have the same key, the lower one
// wins.
QMap<QString, QString> KeyValueWidget::getMapFromTable() const
{
    QMap<QString, QString> map;
    for (int i = 0; i < m_keyEdits.size() && i < m_valueEdits.size(); ++i)
        map.insert(m_keyEdits.at(i)->toPlainText(), m_valueEdits.at(i)->toPlainText());
    return map;
}

// Compares the widgets set as cells, so a delete button, which sits inside a cell's widget, is not
// found. The answer is -1 for a widget that is not in the table yet, and fitRow then leaves the
// row alone.
int KeyValueWidget::rowOf(QWidget* cellWidget) const
{
    for (int row = 0; row < m_table->rowCount(); ++row)
        for (int column = 0; column < m_table->columnCount(); ++column)
            if (m_table->cellWidget(row, column) == cellWidget)
                return row;
    return -1;
}

// Gives both edits the larger need, with 30 as the least: needs of 38 and 54 make both 54, and a
// single need of 22 becomes 30. The heights are fixed first because the row is then sized from its
// contents.
void KeyValueWidget::fitRow(int row, TextEditAdapter* first, TextEditAdapter* second)
{
    int need = heightNeed(first);
    if (second)
        need = std::max(need, heightNeed(second));
    need = std::max(need, 30);
    first->setFixedHeight(need);
    if (second)
        second->setFixedHeight(need);
    if (row >= 0)
        m_table->resizeRowToContents(row);
}

void KeyValueWidget::showOnlyDeleteButton(QWidget* button)
{
    for (QWidget* other : std::as_const(m_deleteButtons))
        other->setVisible(other == button);
}

void KeyValueWidget::rebuild()
{
    qCDebug(lcDormantUi) << "Rebuilding";
    // Cut before the old cells are taken down, so nothing they still send reaches the file.
    m_connections.clear();
    // A rebuild may run inside the click of a button it removes: the old cells go through the event loop.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        for (int column = 0; column < m_table->columnCount(); ++column)
            m_table->removeCellWidget(row, column);
    }
    // This takes the header texts as well, which is why they are set again on every rebuild.
    m_table->clear();
    m_table->clearContents();
    m_table->setRowCount(0);
    // The lists point at the cells just removed, so they are emptied before new ones are added.
    m_keyEdits.clear();
    m_valueEdits.clear();
    m_deleteButtons.clear();
    m_newKeyEdit = nullptr;
    m_addButton = nullptr;

    m_table->setHorizontalHeaderLabels({tr("Ключ"), tr("Значение"), QString()});
    m_table->setBaseSize(30, 30);
    m_table->horizontalHeader()->resizeSection(2, 30);
    if (!m_file)
        return;

    const QList<QString> keys = m_file->keys();
    for (const QString& key : keys) {
        const int row = m_table->rowCount();
        TextEditAdapter* keyEdit = cellEdit(key);
        TextEditAdapter* valueEdit = cellEdit(m_file->getValue(key));
        QPushButton* deleteButton = UIHelper::GenerateSvgButton(QStringLiteral(":/icons/delete.svg"), QSize(24, 24),
                                                                 QSize(30, 30), QString());
        StyleHelper::Link(deleteButton, [deleteButton]() {
            deleteButton->setIcon(StyleHelper::ColoredIcon(QStringLiteral(":/icons/delete.svg"), QStringLiteral("#FFF"),
                                                           QStringLiteral("#303030")));
        });

        // The key is read at the click, so a row renamed since the rebuild is removed under its
        // present text. The button as context ends the connection with the button.
        m_connections << connect(deleteButton, &QPushButton::clicked, deleteButton,
                                 [this, keyEdit]() { m_file->removeKey(keyEdit->toPlainText()); });
        m_connections << connect(keyEdit, &QTextEdit::textChanged, keyEdit, [this, keyEdit, valueEdit]() {
            fitRow(rowOf(keyEdit), keyEdit, valueEdit);
            // A key the file already has is marked red and not stored: with "a" and "b" present,
            // changing "b" to "a" leaves the file as it was until the text is unique again.
            if (m_file->containsKey(keyEdit->toPlainText())) {
                keyEdit->setStyleSheet(QStringLiteral("color: red"));
                return;
            }
            {
                // The whole map is taken from the rows, so changing "ab" to "abc" hands over "abc"
                // with its value and no "ab". A signal from here could start a rebuild that
                // removes the edit being typed in. The block ends with the inner scope.
                const QSignalBlocker blocker(m_file);
                m_file->setMap(getMapFromTable());
            }
            keyEdit->setStyleSheet(QString());
        });
        m_connections << connect(keyEdit, &TextEditAdapter::focusGained, keyEdit, [this, keyEdit, deleteButton]() {
            m_table->selectRow(rowOf(keyEdit));
            showOnlyDeleteButton(deleteButton);
        });
        m_connections << connect(valueEdit, &TextEditAdapter::focusGained, valueEdit,
                                 [this, valueEdit, deleteButton]() {
                                     showOnlyDeleteButton(deleteButton);
                                     valueEdit->setFocus(Qt::OtherFocusReason);
                                 });
        // A change of width can bring in or remove the horizontal scroll bar, which changes the
        // height needed.
        m_connections << connect(valueEdit, &TextEditAdapter::resized, valueEdit,
                                 [this, keyEdit, valueEdit]() { fitRow(rowOf(valueEdit), keyEdit, valueEdit); });
        m_connections << connect(valueEdit, &QTextEdit::textChanged, valueEdit, [this, keyEdit, valueEdit]() {
            fitRow(rowOf(valueEdit), keyEdit, valueEdit);
            // Without the block, valueChanged would set this edit's text again and throw the
            // cursor back to the start.
            const QSignalBlocker blocker(m_file);
            m_file->setValue(keyEdit->toPlainText(), valueEdit->toPlainText());
        });

        // The button is hidden until its row gets the focus; the widget around it stays as the
        // cell and keeps it at the top of a tall row.
        auto* buttonCell = new QWidget();
        UIHelper::InsertToWidget(buttonCell, deleteButton, 0, Qt::AlignLeft | Qt::AlignTop);
        m_deleteButtons.append(deleteButton);
        // The row has to exist before cells can be set in it, and the cells have to be in place
        // before fitRow can size the row.
        m_table->insertRow(row);
        m_table->setCellWidget(row, 0, keyEdit);
        m_table->setCellWidget(row, 1, valueEdit);
        m_table->setCellWidget(row, 2, buttonCell);
        deleteButton->hide();
        fitRow(row, keyEdit, valueEdit);
        // Both lists grow together and in row order, so index i means the same row in both, as
        // getMapFromTable and the valueChanged handler expect.
        m_keyEdits.append(keyEdit);
        m_valueEdits.append(valueEdit);
    }

    // Comes after all keys, so its number equals the count of keys: with 3 keys it is row 3.
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    TextEditAdapter* newKey = cellEdit(QString());
    newKey->setPlaceholderText(tr("Новый"));
    auto* addCell = new QWidget();
    auto* addLayout = new QHBoxLayout(addCell);
    addCell->setContentsMargins(0, 0, 0, 0);
    addLayout->setContentsMargins(0, 0, 0, 0);
    auto* add = new QPushButton(tr("+"));
    add->setFixedSize(30, 30);
    addLayout->addWidget(add, 0, Qt::AlignLeft | Qt::AlignTop);

    m_connections << connect(newKey, &QTextEdit::textChanged, newKey, [this, newKey, add]() {
        const QString key = newKey->toPlainText().trimmed();
        const bool exists = m_file->containsKey(key);
        newKey->setStyleSheet(exists && !key.isEmpty() ? QStringLiteral("color: red") : QString());
        // The add button shows only for a key that is not empty and not in the file; an empty edit
        // gets neither the button nor the red.
        add->setVisible(!key.isEmpty() && !exists);
        fitRow(rowOf(newKey), newKey, nullptr);
    });
    // The key starts with an empty value. The file's signals are not blocked here, so its change
    // can bring the rebuild that gives the key a row of its own.
    m_connections << connect(add, &QPushButton::clicked, add,
                             [this, newKey]() { m_file->setValue(newKey->toPlainText(), QString()); });

    m_table->setCellWidget(row, 0, newKey);
    m_table->setCellWidget(row, 1, addCell);
    m_table->setVerticalHeaderItem(row, new QTableWidgetItem(QString()));
    // Nothing has been typed yet; the textChanged handler above shows it once there is a usable
    // key.
    add->hide();
    fitRow(row, newKey, nullptr);
    m_newKeyEdit = newKey;
    m_addButton = add;
}
