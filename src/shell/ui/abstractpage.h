#pragma once

#include "core/connectionhelper.h"

#include <QList>
#include <QString>
#include <QWidget>

class HTWSCommand;
class QMenu;

// The base of every tab page. Pages are made only by the view's factory, owned by the view, found
// by their id while open and saved as their tab id: the type, or the type with the argument in
// parentheses.
class AbstractPage : public QWidget
{
    Q_OBJECT
public:
    explicit AbstractPage(QWidget* parent = nullptr);
    ~AbstractPage() override;

    QString id() const { return m_id; }
    QList<HTWSCommand*> commands() const { return m_commands; }
    // Runs internalFinish, clears the page's connections and announces onFinish; deletes nothing.
    void finish();

public slots:
    virtual QString pageType() const = 0;
    virtual QString title();
    virtual void load();
    virtual QString argument();
    virtual void setArgument(QString value);
    virtual bool populateMenu(QMenu* menu);
    virtual QString tooltip();
    virtual QString tabId();
    virtual bool usesDevices();
    virtual bool usesCamera();
    virtual bool isUnique();
    virtual void internalFinish();

signals:
    void titleChanged();
    void argumentChanged(QString oldValue, QString newValue);
    void tabExtraWidgetChange(QWidget* widget);
    void menuUpdated();
    void onFinish();

protected:
    ConnectionHelper m_connections;
    QString m_argument;
    QString m_tooltip;
    // Filled by the page at the latest in load(); registered with the command server while open.
    QList<HTWSCommand*> m_commands;

private:
    QString m_id;
};
