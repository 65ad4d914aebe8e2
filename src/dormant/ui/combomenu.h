#pragma once

#include "widgets/menubutton.h"

#include <QList>
#include <QVariant>

class QComboBox;
class QWidgetAction;

// A drop-down choice on a menu button: each item a flat checkable button in the menu, the button showing the
// chosen item's icon and text, with one data value per item.
class ComboMenu : public MenuButton
{
    Q_OBJECT
public:
    explicit ComboMenu(QWidget* parent = nullptr);

    static ComboMenu* fromQComboBox(QComboBox* box);

    void addItem(QIcon icon, QString text, QVariant data = QVariant());
    void addItem(QString text, QVariant data = QVariant());
    void setCurrentIndex(int index);
    int currentIndex() const;
    QVariant currentData() const;
    int count() const { return int(m_itemButtons.size()); }
    int length() const { return count(); }
    void clear();
    void setIconSize(int width, int height);
    void setIconSize(const QSize& size);
    QList<QPushButton*> itemButtons() const { return m_itemButtons; }

signals:
    void currentIndexChanged(int index);

private:
    QList<QPushButton*> m_itemButtons;
    QList<QVariant> m_itemData;
    QList<QWidgetAction*> m_actions;
};
