#pragma once

#include "settings/ui/basepropertyview.h"

#include <QList>

class QGridLayout;
class QLineEdit;
class QPushButton;

// Edits a string list row by row: one line per entry with remove and move buttons, and an add button.
class StringListPropertyView : public BasePropertyView
{
    Q_OBJECT
public:
    explicit StringListPropertyView(AbstractMetaDescription* description, QWidget* parent = nullptr);
    ~StringListPropertyView() override;

    QWidget* getEditor() override;
    void nullifyEditor() override {}

    QList<QLineEdit*> lineEdits() const { return m_lines; }
    QList<QPushButton*> buttons() const { return m_buttons; }

public slots:
    void rebuild();

protected slots:
    void metaValueChanged(QVariant value) override;

private:
    QStringList currentList() const;
    void commitRow(int row, const QString& text);
    void removeRow(int row);
    void moveRow(int row, int offset);
    void addRow();

    QWidget* m_editor = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<QLineEdit*> m_lines;
    QList<QPushButton*> m_buttons;
    ConnectionHelper m_rowConnections;
};
