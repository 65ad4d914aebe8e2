#pragma once

#include "shell/ui/abstractpage.h"

class PropertyTabWidget;

// The settings page: the new-version notice above one tab of editors per settings category,
// generated from the studio settings' own descriptions.
class PageSettings : public AbstractPage
{
    Q_OBJECT
public:
    explicit PageSettings(QWidget* parent = nullptr);

    PropertyTabWidget* propertyTabs() const { return m_propertyTabs; }

public slots:
    QString pageType() const override;
    void load() override;
    virtual void afterLoad();

protected:
    PropertyTabWidget* m_propertyTabs = nullptr;
};
