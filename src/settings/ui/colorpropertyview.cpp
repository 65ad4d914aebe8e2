/*
 * Shows a colour as a small swatch with its name and lets the user change it in a colour dialog. A
 * click on the swatch runs openDialog, whose accepted colour goes to the description and straight
 * on to metaValueChanged. That method restyles the swatch, rewrites the name and updates the reset
 * button. paintEvent draws on the view itself, underneath the swatch.
 */
#include "settings/ui/colorpropertyview.h"

#include "settings/abstractmetadescription.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

ColorPropertyView::ColorPropertyView(AbstractMetaDescription* description, QWidget* parent)
    : BasePropertyView(description, parent)
{
    if (!m_description)
        return;
    m_editor = new QPushButton(this);
    m_editor->setObjectName("propertyColorSwatch");
    m_editor->setFixedSize(20, 20);
    m_editor->setAutoFillBackground(true);
    connect(m_editor, &QPushButton::clicked, this, &ColorPropertyView::openDialog);
    m_label = new QLabel(this);

    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_editor, 0, 0);
    grid->addWidget(m_label, 0, 1);
    insertEditor(grid);
    metaValueChanged(m_description->getValue());
}

QWidget* ColorPropertyView::getEditor()
{
    return m_editor;
}

// Deletes the swatch at once, then repaints, since paintEvent draws no checkerboard without it.
// The name label stays and still follows the value.
void ColorPropertyView::nullifyEditor()
{
    if (!m_editor)
        return;
    disconnect(m_editor, nullptr, this, nullptr);
    delete m_editor;
    m_editor = nullptr;
    update();
}

void ColorPropertyView::openDialog()
{
    if (!m_description)
        return;
    // Not modal: each click opens a further dialog, kept until the view goes.
    m_dialog = new QColorDialog(this);
    if (m_description->specialType.contains("Alpha"))
        m_dialog->setOption(QColorDialog::ShowAlphaChannel, true);
    m_dialog->setCurrentColor(m_description->getValue().value<QColor>());
    // Emitted when the dialog is accepted, so cancelling leaves the value alone. The direct call
    // shows the new colour now instead of waiting for the queued signal.
    connect(m_dialog, &QColorDialog::colorSelected, this, [this](const QColor& color) {
        if (!m_description)
            return;
        m_description->setValue(color);
        metaValueChanged(QVariant(color));
    });
    m_dialog->show();
}

void ColorPropertyView::metaValueChanged(QVariant value)
{
    const QString text = value.toString();
    if (m_editor) {
        m_editor->update();
        m_editor->setStyleSheet("border: 1px solid #000000; background-color:" + text + ";");
    }
    if (m_label)
        m_label->setText(text.toUpper());
    // Compares colours rather than texts, so a default written "red" or "#F00" equals the value
    // "#ff0000".
    if (m_description)
        setDefaultButtonChecked(value.value<QColor>() == QColor::fromString(m_description->defaultText));
}

void ColorPropertyView::paintEvent(QPaintEvent* event)
{
    BasePropertyView::paintEvent(event);
    if (!m_editor)
        return;
    // A checkerboard behind the swatch lets a colour that is not opaque show as such.
    const QRect r = m_editor->geometry();
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.fillRect(r, Qt::white);
    // For the 20 by 20 swatch both halves are 10, giving grey squares at top left and bottom right
    // on white. With an odd size the second square takes the extra pixel: 21 splits into 10 and
    // 11.
    const int hw = r.width() / 2;
    const int hh = r.height() / 2;
    const QColor grey(0xCC, 0xCC, 0xCC);
    painter.fillRect(QRect(r.left(), r.top(), hw, hh), grey);
    painter.fillRect(QRect(r.left() + hw, r.top() + hh, r.width() - hw, r.height() - hh), grey);
}
