/*
 * Builds a drop-down choice out of a menu button: an added item becomes a checkable push button,
 * wrapped in a widget action of the menu. Buttons, data values and actions sit in parallel lists,
 * appended together and cleared together, so one index names the same item in each. The chosen
 * index is not stored but read back from which button is checked. A click and a call from code
 * both go through setCurrentIndex, which moves the check and copies the item's text and icon onto
 * the menu button.
 */
#include "dormant/ui/combomenu.h"

#include <QComboBox>
#include <QMenu>
#include <QWidgetAction>

#include <algorithm>

ComboMenu::ComboMenu(QWidget* parent)
    : MenuButton(QIcon(), QString(), parent)
{
    setStyleSheet(QStringLiteral("text-align: left"));
}

// Copies icons and texts but not the box's item data, so currentData gives an invalid QVariant on
// the result. The new menu has no parent: it belongs to the caller.
ComboMenu* ComboMenu::fromQComboBox(QComboBox* box)
{
    if (!box)
        return nullptr;
    auto* menu = new ComboMenu();
    for (int i = 0; i < box->count(); ++i)
        menu->addItem(box->itemIcon(i), box->itemText(i));
    menu->setCurrentIndex(box->currentIndex());
    return menu;
}

void ComboMenu::addItem(QIcon icon, QString text, QVariant data)
{
    // Taken before the lists grow, so it is the new item's own position; the click handler keeps
    // it for good.
    const int index = count();
    auto* button = new QPushButton(icon, text);
    button->setCheckable(true);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("text-align: left"));
    button->setIconSize(iconSize());
    connect(button, &QPushButton::clicked, this, [this, index]() {
        // A click toggles a checkable button, so clicking the chosen item would uncheck it; this
        // call checks it again.
        setCurrentIndex(index);
        closeMenu();
        // The choice is made: the drop-down goes away with it.
        menu()->hide();
    });
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(button);
    menu()->addAction(action);
    m_actions.append(action);
    m_itemButtons.append(button);
    m_itemData.append(data);
}

void ComboMenu::addItem(QString text, QVariant data)
{
    addItem(QIcon(), text, data);
}

void ComboMenu::setCurrentIndex(int index)
{
    // With three items, -1 becomes 0 and 7 becomes 2. With no items the result is -1: text and
    // icon stay as they are and the signal carries -1.
    index = std::max(index, 0);
    if (index >= count())
        index = count() - 1;
    for (int i = 0; i < count(); ++i)
        m_itemButtons.at(i)->setChecked(i == index);
    if (index >= 0) {
        setText(m_itemButtons.at(index)->text());
        setIcon(m_itemButtons.at(index)->icon());
    }
    emit currentIndexChanged(index);
}

int ComboMenu::currentIndex() const
{
    for (int i = 0; i < count(); ++i)
        if (m_itemButtons.at(i)->isChecked())
            return i;
    return count() > 0 ? 0 : -1;
}

QVariant ComboMenu::currentData() const
{
    for (int i = 0; i < count(); ++i)
        if (m_itemButtons.at(i)->isChecked())
            return i < m_itemData.size() ? m_itemData.at(i) : QVariant();
    return QVariant();
}

void ComboMenu::clear()
{
    m_itemButtons.clear();
    m_itemData.clear();
    setIcon(QIcon());
    setText(QString());
    MenuButton::clear();
    // The actions delete their buttons with them.
    for (QWidgetAction* action : std::as_const(m_actions))
        action->deleteLater();
    m_actions.clear();
}

void ComboMenu::setIconSize(int width, int height)
{
    // A missing height means a square icon: (16, 0) gives 16x16.
    if (height <= 0)
        height = width;
    setIconSize(QSize(width, height));
}

void ComboMenu::setIconSize(const QSize& size)
{
    QPushButton::setIconSize(size);
    for (QPushButton* button : std::as_const(m_itemButtons))
        button->setIconSize(size);
}
