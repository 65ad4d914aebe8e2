/*
 * Shows a string list as a grid of rows and rebuilds the whole grid whenever the value is reported
 * as changed. The description holds the only copy of the list: each edit takes a fresh copy,
 * changes it and stores it with setValue, and the rows follow through metaValueChanged. Row
 * handlers carry the index they were built with, so the methods behind them check it against the
 * current list before using it.
 */
#include "settings/ui/stringlistpropertyview.h"

#include "settings/abstractmetadescription.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

StringListPropertyView::StringListPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
    , m_rowConnections(QString())
{
    // Without a description m_grid stays null, and rebuild() stops before it creates any row.
    if (!m_description)
        return;
    m_editor = new QWidget(this);
    m_editor->setContentsMargins(0, 0, 0, 0);
    m_grid = new QGridLayout(m_editor);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(1);
    insertEditor(m_editor, 100);
    // If the layout holds a second item, it gets no stretch, which leaves the spare width to the
    // editor.
    if (m_layout->count() > 1)
        m_layout->setStretch(1, 0);
    rebuild();
}

StringListPropertyView::~StringListPropertyView()
{
    // The rows are children that outlive this body, so their handlers are disconnected before the
    // QWidget destructor deletes them.
    m_rowConnections.clear();
    m_lines.clear();
    m_buttons.clear();
}

QWidget* StringListPropertyView::getEditor()
{
    return m_editor;
}

void StringListPropertyView::metaValueChanged(QVariant)
{
    // The passed value is ignored; rebuild() reads the list from the description.
    rebuild();
}

QStringList StringListPropertyView::currentList() const
{
    // A missing description gives an empty list, so the range checks in the row methods return
    // before they reach setValue.
    return m_description ? m_description->getValue().toStringList() : QStringList();
}

void StringListPropertyView::rebuild()
{
    // Must come before the rows are hidden: hiding a line that has focus makes it emit
    // editingFinished, which would commit its text under an old index.
    m_rowConnections.clear();
    // Rows may be rebuilt from inside their own signals, so the old ones go later.
    for (QPushButton* b : std::as_const(m_buttons)) {
        b->hide();
        // Taking the widget from its parent also removes it from the grid, so its cell is free for
        // the new rows although deletion comes later.
        b->setParent(nullptr);
        b->deleteLater();
    }
    for (QLineEdit* l : std::as_const(m_lines)) {
        l->hide();
        l->setParent(nullptr);
        l->deleteLater();
    }
    m_buttons.clear();
    m_lines.clear();
    if (!m_grid)
        return;

    const QStringList entries = currentList();
    const int n = int(entries.size());
    for (int i = 0; i < n; ++i) {
        auto* line = new QLineEdit(entries.at(i), m_editor);
        // Fires on Enter or loss of focus, not on each key, so a row is stored once its editing
        // ends.
        m_rowConnections << connect(line, &QLineEdit::editingFinished, this,
                                    [this, i, line]() { commitRow(i, line->text()); });
        m_grid->addWidget(line, i, 0);
        m_lines.append(line);

        auto* remove = new QPushButton(QString::fromUtf8("\u0425"), m_editor);
        remove->setFlat(true);
        remove->setStyleSheet("QPushButton { color: #C30 } ");
        m_rowConnections << connect(remove, &QPushButton::clicked, this, [this, i]() { removeRow(i); });
        m_grid->addWidget(remove, i, 1);

        auto* upButton = new QPushButton(QString::fromUtf8("\u2191"), m_editor);
        upButton->setFlat(true);
        upButton->setEnabled(i > 0);
        m_rowConnections << connect(upButton, &QPushButton::clicked, this, [this, i]() { moveRow(i, -1); });
        m_grid->addWidget(upButton, i, 2);

        auto* downButton = new QPushButton(QString::fromUtf8("\u2193"), m_editor);
        downButton->setFlat(true);
        // The first row cannot go up and the last cannot go down; a single row has both buttons
        // disabled.
        downButton->setEnabled(i < n - 1);
        m_rowConnections << connect(downButton, &QPushButton::clicked, this, [this, i]() { moveRow(i, 1); });
        m_grid->addWidget(downButton, i, 3);

        // Keeps a fixed order of three buttons per row, with the add button last: for two entries,
        // row 1 starts at index 3 and add is at 6.
        m_buttons << remove << upButton << downButton;
    }
    auto* add = new QPushButton("+", m_editor);
    m_rowConnections << connect(add, &QPushButton::clicked, this, [this]() { addRow(); });
    m_grid->addWidget(add, n, 0, 1, 2);
    m_buttons.append(add);
}

void StringListPropertyView::commitRow(int row, const QString& text)
{
    QStringList list = currentList();
    // The list may have become shorter since the row was built, so an index past its end is
    // ignored.
    if (row < 0 || row >= list.size())
        return;
    list[row] = text;
    m_description->setValue(list);
}

void StringListPropertyView::removeRow(int row)
{
    QStringList list = currentList();
    if (row < 0 || row >= list.size())
        return;
    list.removeAt(row);
    m_description->setValue(list);
}

void StringListPropertyView::moveRow(int row, int offset)
{
    QStringList list = currentList();
    // Offset is -1 for up and 1 for down. In a, b, c, row 2 with -1 swaps items 2 and 1 and gives
    // a, c, b; a target outside the list changes nothing.
    const int other = row + offset;
    if (row < 0 || other < 0 || row >= list.size() || other >= list.size())
        return;
    list.swapItemsAt(row, other);
    m_description->setValue(list);
}

void StringListPropertyView::addRow()
{
    QStringList list = currentList();
    // The new entry is an empty string at the end, which the next rebuild shows as a blank line.
    // No null check is needed, since the add button exists only when there is a description.
    list.append(QString());
    m_description->setValue(list);
}
