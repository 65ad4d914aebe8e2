#pragma once

#include <QTextEdit>

// A text edit that reports gaining and losing the focus and every resize, for tables that fit rows to it.
class TextEditAdapter : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextEditAdapter(QWidget* parent = nullptr);
    explicit TextEditAdapter(const QString& text, QWidget* parent = nullptr);

signals:
    void focusGained();
    void focusLost();
    void resized();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
