#pragma once

#include "shell/pageref.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class AbstractMainWindow;
class AbstractPage;
class AbstractStudioModel;
class QWidget;

// The process-wide page registry: owns the open pages, opens them by tab id through the factory of
// the concrete view, keeps one page on the devices and one on the camera, registers each page's
// remote commands while it is open, closes pages by id and reopens the previous session's tabs.
class AbstractStudioView : public QObject
{
    Q_OBJECT
public:
    explicit AbstractStudioView(QObject* parent = nullptr);
    ~AbstractStudioView() override;

    static AbstractStudioView* Instance();

    AbstractMainWindow* mainWindow() const { return m_mainWindow; }
    AbstractStudioModel* model() const { return m_model; }
    QList<AbstractPage*> pages() const { return m_pages; }

    void load(AbstractStudioModel* model, AbstractMainWindow* window);
    // Opens or selects a page; its id, or empty when nothing was opened.
    QString addPage(QString tabId, bool restoring);
    AbstractPage* pageByType(QString type, QString argument) const;
    bool hasPage(QString type) const;
    bool closePage(const QString& id);
    int closePagesContaining(const QString& text);
    // Schedules every page for deletion once the window's close goes ahead.
    void finish();

    QStringList pageTypes() const;
    QList<QPair<QString, QStringList>> pageTypesGrouped() const;
    QString pageIcon(QString type) const;
    QList<PageRef> catalogue() const { return m_catalogue; }
    QStringList fileExtensions() const { return m_fileExtensions; }
    QMap<QString, QStringList> fileTypes() const { return m_fileTypes; }

public slots:
    virtual bool openRecordPrompt(QWidget* parent);
    virtual bool canOpenAnyFile();
    virtual AbstractPage* newPageByType(QString type, QString argument) = 0;
    virtual QString startPage() = 0;
    virtual void internalLoad();
    // Whether the factory can make pages of the type in this build; menus and tiles offer only those.
    virtual bool pageTypeAvailable(QString type);

protected:
    AbstractMainWindow* m_mainWindow = nullptr;
    AbstractStudioModel* m_model = nullptr;
    QList<AbstractPage*> m_pages;
    QList<PageRef> m_catalogue;
    QStringList m_fileExtensions;
    QMap<QString, QStringList> m_fileTypes;

private:
    void registerCommands(AbstractPage* page);
    void unregisterCommands(AbstractPage* page);

    static AbstractStudioView* _instance;
};
