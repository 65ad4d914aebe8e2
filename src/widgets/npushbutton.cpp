/*
 * Extends QPushButton by overriding its event handlers: the show, hide, enter and leave handlers
 * run the base class first and then emit signals. enable() and disable() report only real changes.
 * Two static factories build plain QPushButton objects with recoloured icons, which do not have
 * these extra signals.
 */
#include "widgets/npushbutton.h"

#include "widgets/cursorhelper.h"
#include "widgets/stylehelper.h"

#include <QLabel>
#include <QVBoxLayout>

NPushButton::NPushButton(QWidget* parent) : QPushButton(parent)
{
    CursorHelper::setCursor(this, Qt::PointingHandCursor);
}

NPushButton::NPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    CursorHelper::setCursor(this, Qt::PointingHandCursor);
}

NPushButton::NPushButton(const QIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(icon, text, parent)
{
    CursorHelper::setCursor(this, Qt::PointingHandCursor);
}

// An empty object name is skipped, leaving the name unset.
NPushButton::NPushButton(const QIcon& icon, const QString& text, const QString& objectName, QWidget* parent)
    : QPushButton(icon, text, parent)
{
    CursorHelper::setCursor(this, Qt::PointingHandCursor);
    if (!objectName.isEmpty())
        setObjectName(objectName);
}

// Emits nothing if the button is already enabled. Calling setEnabled() directly changes the state
// without these signals, so code relying on them must go through enable(), disable() or
// setEnabledState().
void NPushButton::enable()
{
    if (isEnabled())
        return;
    setEnabled(true);
    emit enabled();
    emit enabledStateChanged(true);
}

void NPushButton::disable()
{
    if (!isEnabled())
        return;
    setEnabled(false);
    emit disabled();
    emit enabledStateChanged(false);
}

void NPushButton::setEnabledState(bool state)
{
    if (state)
        enable();
    else
        disable();
}

void NPushButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Swallowed so the second click does not press the button again.
    Q_UNUSED(event);
    // The base handler would treat this as another press. Without it a double click gives one
    // clicked() and one doubleClicked().
    emit doubleClicked();
}

// Also runs when the window system shows the window again, for instance after it was minimised, so
// onShown can come many times.
void NPushButton::showEvent(QShowEvent* event)
{
    QPushButton::showEvent(event);
    emit onShown();
    emit onVisibleChanged(true);
}

void NPushButton::hideEvent(QHideEvent* event)
{
    QPushButton::hideEvent(event);
    emit onHidden();
    emit onVisibleChanged(false);
}

void NPushButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    // Set before the signals, so a slot that reads the field sees the new value.
    hovered = true;
    emit mouseHover();
    emit mouseHoverChanged(true);
}

void NPushButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    hovered = false;
    emit mouseLeft();
    emit mouseHoverChanged(false);
}

// The returned button has no parent, so the caller must place or delete it. Both icon paths are
// copied into the lambda, which outlives this call.
QPushButton* NPushButton::ToggleButton(QString uncheckedIcon, QString checkedIcon, bool flat)
{
    auto* button = new QPushButton();
    CursorHelper::setCursor(button, Qt::PointingHandCursor);
    button->setCheckable(true);
    button->setFlat(flat);
    auto apply = [button, uncheckedIcon, checkedIcon]() {
        button->setIcon(StyleHelper::ColoredIcon(button->isChecked() ? checkedIcon : uncheckedIcon,
                                                 QStringLiteral("#FFF"), QStringLiteral("#303030")));
    };
    // toggled() fires only on a change, so the first icon has to be set by hand.
    apply();
    // With the button as context, the connection ends when the button is destroyed.
    QObject::connect(button, &QPushButton::toggled, button, apply);
    return button;
}

// Stacks two icons: the lower one is the button's own, the upper one a label of the same size laid
// over it. The caller owns the result, which has no parent.
QPushButton* NPushButton::DoubleIconButton(QString icon, QString overlayIcon, QSize size)
{
    auto* button = new QPushButton();
    CursorHelper::setCursor(button, Qt::PointingHandCursor);
    button->setIconSize(size);
    button->setContentsMargins(0, 0, 0, 0);
    StyleHelper::SetButtonIcon(button, icon, QStringLiteral("#FFF"));
    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel();
    label->setFixedSize(size);
    layout->addWidget(label);
    StyleHelper::SetLabelIcon(label, overlayIcon, QStringLiteral("#FFF"));
    return button;
}
