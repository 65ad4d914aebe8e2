/*
 * Declares a list widget that mirrors an observable collection and rebuilds its cells whenever the
 * collection's count changes. Selection is kept as an index into the collection, not into the
 * cells, and does not survive a rebuild. Item widgets come from createItemWidget, which by default
 * asks the handler of itemCreateDelegate.
 */
#pragma once

#include "core/connectionhelper.h"
#include "dormant/observablecollection.h"
#include "dormant/ui/contextablewidget.h"

#include <QColor>
#include <QList>

class ClickableWidget;
class QGridLayout;
class QLabel;
class QScrollArea;

// Shows an observable collection as a scrollable list of item cells with single selection; a subclass or a
// handler of itemCreateDelegate makes each item's widget.
class NListBox : public ContextableWidget
{
    Q_OBJECT
    Q_PROPERTY(ObservableCollection* items READ getItems WRITE setItems NOTIFY itemsChanged)
    Q_PROPERTY(int SelectedIndex READ getSelectedIndex WRITE setSelectedIndex NOTIFY changedSelectedIndex)
    Q_PROPERTY(Qt::Orientation Orientation READ getOrientation WRITE setOrientation NOTIFY changedOrientation)
    Q_PROPERTY(QObject* SelectedItem READ getSelectedItem WRITE setSelectedItem NOTIFY changedSelectedItem)
public:
    explicit NListBox(QWidget* parent = nullptr);
    ~NListBox() override;

    Q_INVOKABLE void setItems(ObservableCollection* items);
    Q_INVOKABLE ObservableCollection* getItems() const { return m_items; }
    Q_INVOKABLE void setSelectedIndex(int index);
    Q_INVOKABLE int getSelectedIndex() const { return m_selectedIndex; }
    Q_INVOKABLE void setSelectedItem(QObject* item);
    Q_INVOKABLE QObject* getSelectedItem() const;
    Q_INVOKABLE void setOrientation(Qt::Orientation orientation);
    Q_INVOKABLE Qt::Orientation getOrientation() const { return m_orientation; }

    int count() const;
    QObject* at(int index) const;
    void clear();
    void setEmptyListText(QString text);
    void setBackgroundAndBorder(QColor background, uchar borderWidth, QColor borderColor);
    void setBackground(QColor color);
    void setTransparentBackground();

    // Good only until the next rebuild, which schedules these cells for deletion. There are fewer
    // of them than count() when the collection has null entries.
    QList<ClickableWidget*> cells() const { return m_cells; }
    QLabel* emptyListLabel() const { return m_emptyLabel; }
    QScrollArea* scrollArea() const { return m_scrollArea; }

public slots:
    void rebuild();

signals:
    void itemsChanged(ObservableCollection* value);
    void internalRebuildStart();
    void internalRebuildEnd();
    void changedSelectedItem(QObject* value);
    void selectedItemDoubleClicked(QObject* value);
    void anythingSelected(bool selected);
    void changedSelectedIndex(int value);
    void changedOrientation(Qt::Orientation value);
    // A signal used as a question: its handler returns the widget for the object, so it has to be
    // connected directly.
    QWidget* itemCreateDelegate(QObject* data);

protected slots:
    void itemClicked(int clicks);
    void onItemsCountChanged(int count);

protected:
    void onContextChanged() override;
    // An override is not yet in effect during the rebuild that the constructor runs, as with any
    // virtual call from a base constructor.
    virtual QWidget* createItemWidget(QObject* data);

private:
    void takeItems(ObservableCollection* items);
    void highlightSelected();
    void applyThemeBackground();
    QWidget* newContainer();
    void applyBackground(QColor background, uchar borderWidth, QColor borderColor);

    QLabel* m_emptyLabel = nullptr;
    // Not null once the constructor is done, which is why the methods use it unchecked.
    ObservableCollection* m_items = nullptr;
    // The collection made by the constructor; null after another one has replaced it.
    ObservableCollection* m_ownItems = nullptr;
    QList<ClickableWidget*> m_cells;
    // The collection index each cell shows: a null entry has no cell, so the two differ after one.
    QList<int> m_cellIndexes;
    QScrollArea* m_scrollArea = nullptr;
    QGridLayout* m_itemLayout = nullptr;
    QWidget* m_filler = nullptr;
    int m_selectedIndex = -1;
    Qt::Orientation m_orientation = Qt::Vertical;
    // The click connections of the current cells, emptied at the start of each rebuild. The
    // collection's two connections are kept apart below because they have to outlast it.
    ConnectionHelper m_connections;
    QMetaObject::Connection m_rebuildConnection;
    QMetaObject::Connection m_labelConnection;
    // Set by the first explicit background and not reset, so later theme changes leave that
    // background alone.
    bool m_customBackground = false;
};
