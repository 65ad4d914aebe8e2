#pragma once

#include "shell/ui/abstractpage.h"

#include <QList>
#include <QString>

class GalleryWidget;

// One tile of the start page.
struct AbstractPageTile
{
    AbstractPageTile(QString type, QString icon, QString tooltip, QString subtitle)
        : type(std::move(type)), tooltip(std::move(tooltip)), icon(std::move(icon)), subtitle(std::move(subtitle))
    {
    }

    QString type;
    QString tooltip;
    QString icon;
    QString subtitle;
};

// A start page: a gallery of large tiles that open their pages with one click, and below it the
// editor of what the next start shows. The subclass names the tiles.
class AbstractStartPage : public AbstractPage
{
    Q_OBJECT
public:
    explicit AbstractStartPage(QWidget* parent = nullptr);

    GalleryWidget* gallery() const { return m_gallery; }
    void generateBtn(QString type, QString icon, QString tooltip, QString subtitle);

public slots:
    void load() override;
    virtual QList<AbstractPageTile> pages() = 0;

protected:
    GalleryWidget* m_gallery = nullptr;
};
