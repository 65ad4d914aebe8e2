/*
 * Keeps one colour in step between the swatch, the text box and the listeners. The dialog and the
 * text box both end in setColor, which stores, shows and announces the colour.
 */
#include "dsp/ui/colorpickerbutton.h"

#include "widgets/stylehelper.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

ColorPickerButton::ColorPickerButton(QWidget* parent)
    : QWidget(parent)
    , m_button(new QPushButton(this))
    , m_text(new QLineEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    layout->addWidget(m_text);
    m_button->setFixedSize(28, 28);
    m_button->setToolTip(tr("Click to choose color"));
    m_text->setFixedWidth(60);
    setColor(Qt::white);
    connect(m_button, &QPushButton::clicked, this, &ColorPickerButton::onChooseColor);
    connect(m_text, &QLineEdit::editingFinished, this, &ColorPickerButton::onTextEdited);
}

void ColorPickerButton::setColor(QColor color)
{
    // An invalid colour leaves everything as it was. The box shows the name in its long form, so a
    // typed "#C30" comes back as "#cc3300".
    if (!color.isValid())
        return;
    m_color = color;
    m_button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid gray; }")
                                .arg(color.name()));
    m_text->setText(color.name());
    emit colorChanged(color);
}

void ColorPickerButton::showTextEditor(bool show) { m_text->setVisible(show); }

void ColorPickerButton::setIcon(QString icon)
{
    if (icon.isEmpty())
        return;
    StyleHelper::SetButtonIcon(m_button, icon, QStringLiteral("#FFF"));
    m_button->setIconSize(QSize(24, 24));
    m_button->setContentsMargins(0, 0, 0, 0);
}

void ColorPickerButton::onChooseColor()
{
    // A cancelled dialog returns an invalid colour, which keeps the current one.
    const QColor chosen = QColorDialog::getColor(m_color, this, tr("Choose color"));
    if (chosen.isValid())
        setColor(chosen);
}

void ColorPickerButton::onTextEdited()
{
    // Text that is no colour is replaced by the name of the current one. Rewriting the box does
    // not emit editingFinished, so this slot is not entered again.
    const QColor parsed = QColor::fromString(m_text->text());
    if (parsed.isValid())
        setColor(parsed);
    else
        m_text->setText(m_color.name());
}
