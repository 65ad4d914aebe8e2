#pragma once

#include "core/connectionhelper.h"

#include <QList>
#include <QObject>
#include <QString>

class VezuVedoItem;

// One stimulus script: its items in playing order, kept in a ".stim" JSON file.
// The script owns the items it holds; an item taken out with removeItemAt becomes the caller's.
class VezuVedoScript : public QObject
{
    Q_OBJECT
public:
    explicit VezuVedoScript(QString path, QObject* parent = nullptr);
    ~VezuVedoScript() override;

    // The title follows the path: its file name without the last extension.
    void setFileName(QString path);
    // Appends what the file holds; false when it cannot be opened.
    bool reload();
    // Writes the file, to the path when one is given (the old file then goes, and the title follows).
    // The old content stays whole when the write fails.
    bool save(QString path = QString());

    // A negative index appends. Emits nothing itself.
    void addItem(VezuVedoItem* item, int index = -1);
    bool removeItemAt(int index);
    // Exchanges the item with the one delta places away (held within the list); the new index, or -1.
    int moveItemAt(int index, int delta);

    bool isVisual() const;
    int count() const { return int(m_items.size()); }
    QString path() const { return m_path; }
    QString title() const { return m_title; }
    QList<VezuVedoItem*> items() const { return m_items; }

    // The file's text for these items, as save writes it.
    QByteArray toJson() const;

signals:
    void itemsChanged();

private:
    QString m_path;
    QString m_title;
    QList<VezuVedoItem*> m_items;
    ConnectionHelper m_connections;
};
