#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class NTreeItem;

// An ordered list of tree items with search by id, type listing, regrouping and text and JSON dumps. The
// lists hold plain pointers: nothing is deleted but by clear(true), and only the direct items then.
class NTreeCollection : public QObject
{
    Q_OBJECT
public:
    explicit NTreeCollection(QObject* parent = nullptr);

    int count() const { return int(m_items.size()); }
    QList<NTreeItem*> items() const { return m_items; }
    void addItem(NTreeItem* item);
    void addItems(QList<NTreeItem*> list);
    void remove(NTreeItem* item);
    void clear(bool deleteItems);

    // The direct children first, then each child's subtree in order.
    NTreeItem* getItemById(const QString& id) const;
    NTreeItem* itemParent(NTreeItem* item, NTreeItem* from = nullptr) const;
    void reorder(NTreeItem* item, const QString& key, QList<QString> typeOrder);

public slots:
    virtual void getItemTypes(QList<QString>& types, NTreeItem* item = nullptr);
    virtual QString toString();
    virtual QJsonObject toJSON();
    virtual QString toTreeString(int depth);
    virtual QString toSimpleString();

protected:
    QList<NTreeItem*> m_items;

private:
    static void regroup(NTreeItem* item, const QString& key, const QList<QString>& typeOrder);
};
