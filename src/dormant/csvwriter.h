#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QFile;

// Appends rows to a text file: every cell followed by ";", every row ended by a line feed, each call written
// through to the file at once.
class CSVWriter : public QObject
{
    Q_OBJECT
public:
    explicit CSVWriter(QString fileName, bool removeExisting = false, QObject* parent = nullptr);
    ~CSVWriter() override;

    void write(QString text);
    void writeLineEnd();
    void write(int value, bool lineEnd);
    void write(float value, int decimals, bool lineEnd);
    void write(QList<int> values);
    void write(const std::vector<int>& values);
    void write(const QList<float>& values, int decimals);
    void write(const std::vector<float>& values, int decimals);
    void writeInts(int count, ...);

private:
    void put(const QString& text);

    QString m_separator = QStringLiteral(";");
    QString m_fileName;
    std::unique_ptr<QFile> m_file;
    bool m_warned = false;
};
