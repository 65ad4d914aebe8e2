#pragma once

#include "shell/ui/abstractpage.h"

// The console page: the process-wide console log inside a tab.
class PageConsole : public AbstractPage
{
    Q_OBJECT
public:
    explicit PageConsole(QWidget* parent = nullptr);

public slots:
    QString pageType() const override;
    void load() override;
};
