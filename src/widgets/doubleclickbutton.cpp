/*
 * Reports a left double click as doubleClicked() and withholds the event from QPushButton, which
 * would otherwise take it as a second press.
 */
#include "widgets/doubleclickbutton.h"

#include <QMouseEvent>

DoubleClickButton::DoubleClickButton(QWidget* parent) : QPushButton(parent) {}

DoubleClickButton::DoubleClickButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

DoubleClickButton::DoubleClickButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
}

void DoubleClickButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
