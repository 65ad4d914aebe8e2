#pragma once

#include "shell/ui/abstractdatabasedstudioview.h"

#include <QString>
#include <functional>

// The studio's page registry and the only place that turns a page type into a page. The shell's
// own pages are built in; the pages of the libraries above the shell (live pages, camera, viewers)
// register their makers here, and until one does, its type opens nothing.
class SigmoraView : public AbstractDatabasedStudioView
{
    Q_OBJECT
public:
    using PageMaker = std::function<AbstractPage*(const QString& argument)>;

    explicit SigmoraView(QObject* parent = nullptr);

    static SigmoraView* Inst();
    // Only the page types of the catalogue (and the rhythmic page) are accepted; false otherwise.
    static bool registerPageType(const QString& type, PageMaker maker);
    static void unregisterPageType(const QString& type);

public slots:
    AbstractPage* newPageByType(QString type, QString argument) override;
    QString startPage() override;
    bool canOpenAnyFile() override;
    bool pageTypeAvailable(QString type) override;
};
