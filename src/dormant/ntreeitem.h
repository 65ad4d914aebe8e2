#pragma once

#include "dormant/ntreecollection.h"

#include <QFlags>
#include <QMap>
#include <QString>
#include <QVariant>

// One context action of a tree item: the id its receiver switches on, the menu text and icon, and a value the
// tree carries along without reading it.
struct NTreeItemAction
{
    NTreeItemAction() = default;
    NTreeItemAction(QString id, QString title, QString iconPath = QString(), int value = -1);

    QString id;
    QString title;
    QString iconPath;
    int value = -1;
};

// A typed tree item: the collection of its children, with named values, an icon, option flags and actions of
// its own. Its id is what every lookup goes by (for file trees the absolute path).
class NTreeItem : public NTreeCollection
{
    Q_OBJECT
public:
    enum TreeItemOption {
        ItemEditable = 1,
        ItemSelectsChildren = 2,
        ItemDraggable = 4,
        ItemAcceptsDrops = 8,
        ItemExpandedByDefault = 256,
    };
    Q_DECLARE_FLAGS(TreeItemOptions, TreeItemOption)
    Q_FLAG(TreeItemOptions)

    NTreeItem(QString id, QString itemType);
    // Deletes the actions it made; its children stay with whoever made them.
    ~NTreeItem() override;

    QString id() const { return m_id; }
    QString itemType() const { return m_itemType; }
    QString iconPath() const { return m_iconPath; }
    QList<NTreeItemAction*> customActions() const { return m_customActions; }
    void setItemType(QString type) { m_itemType = std::move(type); }
    void setIconPath(QString path) { m_iconPath = std::move(path); }

    void setValue(QString key, QVariant value);
    // An empty text, never an invalid variant, for a key that is not stored.
    QVariant value(QString key) const;
    QList<QVariant> valuesOrdered(const QList<QString>& keys) const;
    QList<QString> valuesOrderedStr(const QList<QString>& keys) const;

    void setOption(TreeItemOptions options, bool on);
    // True when any bit of the options is set.
    bool optionEnabled(TreeItemOptions options) const;
    TreeItemOptions options() const { return m_options; }

    void addCustomAction(QString id, QString title, QString iconPath = QString(), int value = -1);

    QJsonObject toJSON() override;
    QString toSimpleString() override;

private:
    QMap<QString, QVariant> m_values;
    QString m_id;
    QString m_iconPath;
    QString m_itemType;
    TreeItemOptions m_options;
    QList<NTreeItemAction*> m_customActions;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(NTreeItem::TreeItemOptions)
