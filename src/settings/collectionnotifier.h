#pragma once

#include <QObject>

// Signals of a settings collection; a template cannot carry them itself.
class CollectionNotifier : public QObject
{
    Q_OBJECT
public:
    explicit CollectionNotifier(QObject* parent = nullptr);
    ~CollectionNotifier() override;

signals:
    void collectionChanged();
    void itemAnyPropertyChanged();
    void itemAdded(int index);
    void itemRemoved(int index);
    void itemMoved(int oldIndex, int newIndex);
    void collectionCleared();

public slots:
    void onItemChangedProperty();
};
