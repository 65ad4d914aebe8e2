#pragma once

#include "dormant/ntreecollection.h"

#include <QList>
#include <QMap>
#include <QString>

struct NTreeItemAction;

// One shown column: the item value it shows, its header text and its flags (2: editable).
struct NTreeColumn
{
    static constexpr int Editable = 2;

    QString key;
    QString title;
    int flags = 0;
};

// The collection a tree widget shows: its top-level items are the roots. It adds the columns, an icon and
// context actions per item type, an optional column of check boxes, and rebuilt() for the views.
class NTreeModel : public NTreeCollection
{
    Q_OBJECT
public:
    explicit NTreeModel(QObject* parent = nullptr);
    ~NTreeModel() override;

    void addColumn(QString key, QString title, int flags);
    QList<NTreeColumn*> columns() const { return m_columns; }
    void enableSelectionColumn(bool on) { m_selectionColumn = on; }
    bool selectionColumnEnabled() const { return m_selectionColumn; }
    // Position i of each list describes view column i; the selection column comes last.
    QList<QString> headerLabels() const;
    QList<QString> headerKeys() const;
    QList<int> headerOptions() const;

    void setItemTypeIcon(QString type, QString iconPath);
    QString iconPathForType(const QString& type) const;
    void addItemTypeAction(QString type, NTreeItemAction* action);
    void addItemTypeAction(QString type, QString id, QString title, QString iconPath, int value);

public slots:
    virtual QList<NTreeItemAction*> actionsForType(const QString& type);
    virtual void rebuild();

signals:
    void rebuilt();

private:
    // One entry per column, and the selection column's value last when it is on.
    template<typename T>
    QList<T> header(T NTreeColumn::*field, const T& selection) const;

    QList<NTreeColumn*> m_columns;
    QMap<QString, QList<NTreeItemAction*>> m_typeActions;
    QMap<QString, QString> m_typeIcons;
    QList<NTreeItemAction*> m_ownActions;
    bool m_selectionColumn = false;
};
