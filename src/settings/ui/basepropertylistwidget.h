#pragma once

#include "core/connectionhelper.h"

#include <QList>
#include <QString>
#include <QWidget>

class AbstractMetaDescription;
class BasePropertyView;
class PropertiesSorter;
class QGridLayout;

// Base of the generated property editors: one grid row per property, a header and its editor view.
class BasePropertyListWidget : public QWidget
{
    Q_OBJECT
public:
    struct PropertyWidgetInfo
    {
        QString propertyName;
        QWidget* header = nullptr;
        BasePropertyView* view = nullptr;
        int row = 0;
    };

    explicit BasePropertyListWidget(QWidget* parent = nullptr);
    ~BasePropertyListWidget() override;

    int addPropertyToLayout(AbstractMetaDescription* description, QGridLayout* grid);
    BasePropertyView* getPropertyView(AbstractMetaDescription* description, int& columnSpan);
    bool checkVisibility(QString propertyName, QString condition);

    void showHeaders(bool show);
    void showDefaultButtons(bool show);
    void showItems(QList<QString> names, bool show);
    void hideItems(QList<QString> names);
    virtual void setEditorsEnabled(bool enabled);

    PropertyWidgetInfo getWidgetInfo(QString name);
    PropertyWidgetInfo getWidgetInfo(int index);
    void setFocusAt(int index);
    void setFocusAt(QString name);
    void setFocusAt(BasePropertyListWidget::PropertyWidgetInfo info);
    void setFocusAtFirst();
    void setAutoFocus(bool autoFocus);
    bool autoFocus() const { return m_autoFocus; }
    void reorderTabOrder();

    QList<PropertyWidgetInfo> rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent* event) override;
    // The listed properties by name and category, which a list may make only once it is asked for them.
    virtual PropertiesSorter* sorter() { return m_sorter; }

    QGridLayout* m_outerLayout = nullptr;
    QList<PropertyWidgetInfo> m_rows;
    ConnectionHelper m_connections;
    PropertiesSorter* m_sorter = nullptr;
    bool m_autoFocus = true;
};
