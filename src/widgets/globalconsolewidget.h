#pragma once

#include "core/connectionhelper.h"

#include <QList>
#include <QString>
#include <QPlainTextEdit>
#include <QTextCursor>

// The process-wide console log as read-only text, newest entry on top, kept up to date as
// entries arrive. New entries are inserted as blocks at the top, a burst in one edit on the next
// event-loop turn, and the oldest are dropped past a maximum, so a long session never re-lays out
// the whole log per entry.
class GlobalConsoleWidget : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit GlobalConsoleWidget(QWidget* parent = nullptr);
    ~GlobalConsoleWidget() override;

    QString plainText() const;
    void saveToFile(QString path);
    static QString standardSaveFilePath();

    int entryCount() const { return int(m_entries.size()); }
    int maximumEntries() const { return m_maximumEntries; }
    void setMaximumEntries(int maximum);
    static constexpr int DefaultMaximumEntries = 100000;
    // Puts the entries that arrived since the last event-loop turn into the document now.
    void flushPending();

public slots:
    void newEntry(QString entry);
    void clearAll();

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showMenu(const QPoint& position);
    void trimDocument(QTextCursor& cursor);
    // The entry's colours as they read on the current theme's background.
    QString readable(QString entry) const;

    // Shown entries, oldest first; the display lists them newest first.
    QList<QString> m_entries;
    // Entries not yet in the document: a burst becomes one edit and one relayout.
    QList<QString> m_pending;
    bool m_flushQueued = false;
    bool m_dark = false;
    int m_maximumEntries = DefaultMaximumEntries;
    ConnectionHelper m_connections;
};
