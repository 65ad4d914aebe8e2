#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Appends time-stamped lines to one log file per process; every append of the process is
// serialised by one lock, whichever thread writes.
class NLogger : public QObject
{
    Q_OBJECT
public:
    explicit NLogger(QString path = QString(), QObject* parent = nullptr);

    static QString standardLogFilePath();
    // The first path given in the process receives every later line, whatever path later calls give.
    static void LogToFile(QString text, QString path);
    static void LogToFile(QString type, QString message, QString path);
    static void LogTo(QString text, QString basePath);
    static void LogTo(QString type, QString text, QString basePath);
    static void Log(QString text);
    static void Log(QString type, QString text);
    static void setLoggerPath(QString path);
    static QString loggerPath();

    QString path() const { return m_path; }

public slots:
    void log(QString message, QString type = QString());

private:
    QString m_path;
};
