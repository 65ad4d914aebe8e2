#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ExistingFiles;
class HTWSBodySink;
class QSaveFile;

// The work of the "existingfiles" command: folders and files that another program keeps in the
// exchange folder "files" of the web folder, which the server then serves. Every path stays inside
// that folder: parent references, absolute paths and links that lead out are refused, and nothing
// larger than the size limit is written. A file is written aside as its bytes come and put in place
// whole, so a large one never sits in memory and a broken one replaces nothing.
class ExchangeFiles : public QObject
{
    Q_OBJECT
public:
    // The exchange folder, and the size limit in bytes read at each request.
    ExchangeFiles(QString folder, std::function<qint64()> limitBytes, QObject* parent = nullptr);

    // A command whose handlers work on the model's exchange folder, with the studio's size limit;
    // it owns its handler.
    static ExistingFiles* createCommand(QObject* parent = nullptr);
    // The model's exchange folder: the web folder followed by "files/".
    static QString modelFolder();
    // The studio setting "ServerFileLimitMB" in bytes, or its default without a model.
    static qint64 modelLimitBytes();

    void attach(ExistingFiles* command);

    QString folder() const { return m_folder; }

    bool handle(QJsonObject& result, QMap<QString, QString>& args);
    bool handleBody(QJsonObject& result, QMap<QString, QString>& args, QByteArray& body);
    // Where the body of a write request goes as it comes, its size known or not (-1); one that may not
    // be written keeps nothing.
    std::unique_ptr<HTWSBodySink> openUpload(const QMap<QString, QString>& args, qint64 size = -1) const;

    // The path of a relative path argument inside the exchange folder, or empty when refused.
    QString insidePath(const QString& relative) const;

private:
    bool createFolder(const QString& relative);
    bool cleanFolder(const QString& relative);
    bool writeFile(const QString& relative, const QByteArray& bytes);
    std::unique_ptr<QSaveFile> openFile(const QString& relative) const;
    bool pathsInside(const QMap<QString, QString>& args) const;
    qint64 limitBytes() const;
    bool removeFile(const QString& relative);
    bool list(QJsonObject& result, const QMap<QString, QString>& args);

    QString m_folder;
    std::function<qint64()> m_limitBytes;
};
