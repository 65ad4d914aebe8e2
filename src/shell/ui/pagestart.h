#pragma once

#include "shell/ui/abstractstartpage.h"

// The studio's home page: tiles for the database, the two live pages and the camera.
class PageStart : public AbstractStartPage
{
    Q_OBJECT
public:
    explicit PageStart(QWidget* parent = nullptr);

public slots:
    QString pageType() const override;
    QList<AbstractPageTile> pages() override;
};
