/*
 * Keeps a text file, a map and a table in step. load reads the file into the map and lays the map
 * out in rows sorted by key. A cell edit goes the other way: onCellChanged puts the row into the
 * map and save writes the whole map. What is saved comes from the map, not from the table.
 */
#include "dormant/ui/keyvaluetablewidget.h"

#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTextStream>

KeyValueTableWidget::KeyValueTableWidget(QString filePath, bool saveOnDestroy, QWidget* parent)
    : QWidget(parent)
    , m_filePath(filePath)
    , m_saveOnDestroy(saveOnDestroy)
    , m_table(new QTableWidget(1, 2))
    , m_layout(new QGridLayout(this))
{
    m_layout->addWidget(m_table);
    m_table->setHorizontalHeaderLabels({tr("Key/Name"), tr("Value")});
    load();
    // Loading fills the cells before this, so it does not count as editing.
    connect(m_table, &QTableWidget::cellChanged, this, &KeyValueTableWidget::onCellChanged);
}

KeyValueTableWidget::~KeyValueTableWidget()
{
    if (m_saveOnDestroy)
        save();
}

void KeyValueTableWidget::load()
{
    QFile file(m_filePath);
    if (file.exists() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        while (!stream.atEnd()) {
            // Lines go in pairs: a, 1, b, 2 gives a=1 and b=2. A repeated key keeps its last
            // value, and a missing last value line reads as an empty string.
            const QString key = stream.readLine();
            m_map.insert(key, stream.readLine());
        }
        file.close();
    }
    int i = 0;
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it, ++i) {
        m_table->setItem(i, 0, new QTableWidgetItem(it.key()));
        m_table->setItem(i, 1, new QTableWidgetItem(it.value()));
        // Makes room for the next pair, and the last one added stays as the spare row: 3 pairs end
        // with 4 rows.
        m_table->setRowCount(i + 2);
    }
}

void KeyValueTableWidget::save()
{
    QFile file(m_filePath);
    // When the file cannot be opened the edits stay in the map, and the next save tries again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream stream(&file);
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
        stream << it.key() << '\n' << it.value() << '\n';
}

void KeyValueTableWidget::onCellChanged(int row, int col)
{
    const QTableWidgetItem* keyItem = m_table->item(row, 0);
    const QTableWidgetItem* valueItem = m_table->item(row, 1);
    QString key;
    QString value;
    if (col != 0) {
        // A value without a key has nothing to be stored under; it is picked up once the key is
        // typed.
        if (!keyItem)
            return;
        key = keyItem->text();
        value = valueItem ? valueItem->text() : QString();
    } else {
        key = keyItem ? keyItem->text() : QString();
        value = valueItem ? valueItem->text() : QString();
        // A key typed into the spare row uses it up, so another is added below.
        if (row == m_table->rowCount() - 1)
            m_table->setRowCount(m_table->rowCount() + 1);
    }
    m_map.insert(key, value);
    save();
    emit dataChanged();
}

void KeyValueTableWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        if (QTableWidgetItem* item = m_table->currentItem()) {
            if (item->column() != 0) {
                // Changing the text fires cellChanged, so onCellChanged stores the empty value and
                // saves.
                item->setText(QString());
            } else {
                // The key is read before removeRow, which deletes the item.
                m_map.remove(item->text());
                m_table->removeRow(item->row());
            }
        }
    }
    emit dataChanged();
}
