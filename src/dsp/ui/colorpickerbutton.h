#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

// A colour swatch that opens the colour dialog, with a text box that takes the colour as text.
class ColorPickerButton : public QWidget
{
    Q_OBJECT
public:
    explicit ColorPickerButton(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    QPushButton* swatch() const { return m_button; }
    QLineEdit* textBox() const { return m_text; }

public slots:
    // Every valid colour is taken and announced, also the one already shown.
    void setColor(QColor color);
    void showTextEditor(bool show);
    void setIcon(QString icon);
    void onChooseColor();
    void onTextEdited();

signals:
    void colorChanged(QColor color);

private:
    QPushButton* m_button;
    QLineEdit* m_text;
    QColor m_color;
};
