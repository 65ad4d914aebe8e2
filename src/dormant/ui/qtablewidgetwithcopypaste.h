#pragma once

#include <QTableWidget>

// A table that copies its selected cells to the clipboard as an HTML table and as tab-separated text, and can
// take its whole content from tab-separated text on the clipboard.
class QTableWidgetWithCopyPaste : public QTableWidget
{
    Q_OBJECT
public:
    explicit QTableWidgetWithCopyPaste(QWidget* parent = nullptr);

    void copy();
    void paste();

    bool pasteEnabled = false;

public slots:
    void keyPressEvent(QKeyEvent* event) override;
};
