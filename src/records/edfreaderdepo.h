#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class EDFReader;

// One shared EDFReader per path, held by named owners and destroyed after the last one lets go.
class EDFReaderDepo : public QObject
{
    Q_OBJECT
public:
    explicit EDFReaderDepo(QObject* parent = nullptr);
    ~EDFReaderDepo() override;

    static EDFReaderDepo* Instance();

    EDFReader* reader(const QString& path, const QString& owner);
    void close(const QString& path, const QString& owner);
    void closeEvery(const QString& path);
    void closeAll();
    void close(EDFReader* reader);
    QList<QString> openedFiles() const;
    static bool resave(const QString& source, const QString& destination);

private:
    QMap<QString, EDFReader*> m_readers;
    QMap<QString, QList<QString>> m_owners;
};
