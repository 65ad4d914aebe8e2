/*
 * Computes the width a line edit needs for its text and applies it after each edit by the user.
 */
#include "settings/ui/editablelabel.h"

#include <QFontMetrics>

EditableLabel::EditableLabel(QWidget* parent)
    : QLineEdit(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    // textEdited reports the user's edits only, so setText() does not resize the label.
    connect(this, &QLineEdit::textEdited, this, &EditableLabel::resizeByContents);
}

QSize EditableLabel::sizeHint() const
{
    const QMargins margins = textMargins();
    int width = qMax(minimumWidth(),
                     fontMetrics().boundingRect(text()).width() + margins.left() + margins.right() + 10);
    // Applied last, so the cap wins over the minimum width; zero or a negative cap means no cap.
    if (m_maximumWidth > 0 && m_maximumWidth < width)
        width = m_maximumWidth;
    return QSize(width, QLineEdit::sizeHint().height());
}

QSize EditableLabel::minimumSizeHint() const
{
    return sizeHint();
}

void EditableLabel::resizeByContents()
{
    setFixedWidth(sizeHint().width());
    if (parentWidget())
        parentWidget()->adjustSize();
}
