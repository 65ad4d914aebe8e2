#pragma once

#include "core/connectionhelper.h"

#include <QList>
#include <QMap>
#include <QWidget>

class KeyValueFile;
class QPushButton;
class QTableWidget;
class TextEditAdapter;

// An editor table over one key-value file: a row per key with its value and a delete button, and a last row
// for a new key. Every edit goes into the file object at once.
class KeyValueWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KeyValueWidget(KeyValueFile* file, QWidget* parent = nullptr);

    KeyValueFile* getKeyValueFile() const { return m_file; }
    QMap<QString, QString> getMapFromTable() const;

    QTableWidget* table() const { return m_table; }
    QList<TextEditAdapter*> keyEdits() const { return m_keyEdits; }
    QList<TextEditAdapter*> valueEdits() const { return m_valueEdits; }
    QList<QWidget*> deleteButtons() const { return m_deleteButtons; }
    TextEditAdapter* newKeyEdit() const { return m_newKeyEdit; }
    QPushButton* addButton() const { return m_addButton; }

public slots:
    void rebuild();

private:
    void fitRow(int row, TextEditAdapter* first, TextEditAdapter* second);
    void showOnlyDeleteButton(QWidget* button);
    int rowOf(QWidget* cellWidget) const;

    ConnectionHelper m_connections;
    QList<TextEditAdapter*> m_keyEdits;
    QList<TextEditAdapter*> m_valueEdits;
    QList<QWidget*> m_deleteButtons;
    QTableWidget* m_table;
    KeyValueFile* m_file;
    TextEditAdapter* m_newKeyEdit = nullptr;
    QPushButton* m_addButton = nullptr;
};
