#pragma once

#include "core/connectionhelper.h"

#include <QList>
#include <QString>
#include <QWidget>

class CustomAlgorithmEditor;
class MenuButton;
class NScrollViewer;
class QPushButton;
class QStackedWidget;
class QTextEdit;

// The whole list of user indices, edited as one panel per index or as the text itself (one JSON
// object per line). Any change in either mode becomes the text again and is announced.
class CustomMathEditor : public QWidget
{
    Q_OBJECT
public:
    explicit CustomMathEditor(QWidget* parent = nullptr);
    ~CustomMathEditor() override;

    void setAlgText(QString text, bool rebuild);
    QString algsText() const;
    void resaveFromEditors(bool rebuild);

    QList<CustomAlgorithmEditor*> panels() const { return m_panels; }
    QTextEdit* textBox() const { return m_text; }
    QPushButton* textModeButton() const { return m_textMode; }
    MenuButton* addButton() const { return m_add; }
    QStackedWidget* pages() const { return m_pages; }
    // The two entries of the add menu: a rhythm band index and a formula index.
    void addRhythm();
    void addFunction();

signals:
    void formulasChanged();
    void shown();
    void hidden();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void removePanel(CustomAlgorithmEditor* panel);
    void addLine(const QString& line);
    void dropPanels();

    QList<CustomAlgorithmEditor*> m_panels;
    ConnectionHelper m_connections;
    QTextEdit* m_text;
    QStackedWidget* m_pages;
    NScrollViewer* m_list;
    MenuButton* m_add;
    QPushButton* m_textMode;
};
