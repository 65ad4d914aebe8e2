#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <atomic>

class Clock;

// One console line: its time as "hh:mm:ss.zzz", the writer's type word (may be empty) and the text.
struct ConsoleEntry
{
    QString time;
    QString type;
    QString message;

    QString toString() const;
};

// The process-wide console: typed, time-stamped text entries kept in memory (oldest first),
// plus named status texts and running averages for the status views.
class GlobalConsole : public QObject
{
    Q_OBJECT
public:
    struct AverageCounter
    {
        int count = 0;
        double average = 0.0;
        int window = 1;
    };

    // While true every entry, status and average update is dropped.
    static bool FullOptimization;

    static GlobalConsole* Instance();
    static void freeData();

    // Safe from any thread: calls from other threads are handed to the console's thread. Without a time the
    // entry takes the console clock's wall time of the call.
    static void writeItem(const QString& message, const QString& type = QString(), const QDateTime& time = {});
    static void writeLine(const QString& text, const QDateTime& time = {});
    // Not owned; null gives the system clock back.
    static void setClock(Clock* clock);

    static QString currentText();
    static void ClearText();
    static void enableLogging(bool on, QString path = QString());
    static void disableType(QString type, bool disabled = true);
    static double countAverage(QString name, double value, int window);
    static double getAverage(QString name);
    static QList<QString> getAverageNames();
    static void setStatus(QString name, QString value);
    static QString getStatus(QString name);
    static void clearStatus(QString name);
    static QList<QString> getStatusNames();

    void clearText();
    QString _currentText() const;
    void _enableLogging(bool on, QString path);
    double _countAverage(QString name, double value, int window);
    double _getAverage(QString name) const;
    QList<QString> _getAverageNames() const;
    void _setStatus(QString name, QString value);
    QString _getStatus(QString name) const;
    void _clearStatus(QString name);
    QList<QString> _getStatusNames() const;

    int entryCount() const { return int(m_entries.size()); }
    bool isLogging() const { return m_logging; }
    QString logPath() const { return m_logPath; }
    QList<QString> disabledTypes() const { return m_disabledTypes; }

public slots:
    void _writeItem(QString message, QString type = QString(), QDateTime date = {});
    void _writeLine(QString text, QDateTime date = {});
    void _disableType(QString type, bool disabled = true);

signals:
    void newEntry(QString entry);
    void newAverageName(QString name);
    void newStatusName(QString name);
    void updatedAverage(QString name, double value);
    void updatedStatus(QString name, QString value);
    void statusCleared(QString name);

private:
    GlobalConsole();
    ~GlobalConsole() override;
    QDateTime stamp(const QDateTime& time) const;

    QList<ConsoleEntry*> m_entries;
    QMap<QString, AverageCounter> m_averages;
    QMap<QString, QString> m_statuses;
    QString m_logPath;
    bool m_logging = false;
    QList<QString> m_disabledTypes;
    std::atomic<Clock*> m_clock;
};

// Writes one console entry per streamed value: otDebug() << "connected" << 3;
class GlobalConsoleWriter
{
public:
    GlobalConsoleWriter& operator<<(int value);
    GlobalConsoleWriter& operator<<(short value);
    GlobalConsoleWriter& operator<<(char value);
    GlobalConsoleWriter& operator<<(const QString& value);
    GlobalConsoleWriter& operator<<(const char* value);
    GlobalConsoleWriter& operator<<(float value);
    GlobalConsoleWriter& operator<<(double value);
};

GlobalConsoleWriter& otDebug();
