#pragma once

#include <QLineEdit>

// A line edit that asks for just the width its text needs and follows the text while the user types.
class EditableLabel : public QLineEdit
{
    Q_OBJECT
public:
    explicit EditableLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void setMaximumLabelWidth(int width) { m_maximumWidth = width; }
    int maximumLabelWidth() const { return m_maximumWidth; }

private slots:
    void resizeByContents();

private:
    int m_maximumWidth = -100;
};
