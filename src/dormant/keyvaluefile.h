#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// A map of text keys to text values kept in a small XML file of items, each a key and a value.
class KeyValueFile : public QObject
{
    Q_OBJECT
public:
    explicit KeyValueFile(const QString& fileName = QString(), bool load = true, bool autosave = false,
                          QObject* parent = nullptr);

    void setValue(const QString& key, const QString& value);
    void setMap(QMap<QString, QString> map);
    void removeKey(const QString& key);
    QString getValue(const QString& key, bool* found = nullptr) const;
    bool containsKey(const QString& key) const;
    int indexOfKey(const QString& key) const;
    QList<QString> keys() const;
    QList<QString> values() const;
    QMap<QString, QString> map() const { return m_map; }
    QString filename() const { return m_fileName; }
    void setFilename(const QString& fileName, bool save = false);

    int indexOfKeyCaseInsensitive(const QString& key) const;
    bool containsKeyCaseInsensitive(const QString& key) const;
    QString getValueCaseInsensitive(const QString& key, bool* found = nullptr) const;
    void setValueCaseInsensitive(const QString& key, const QString& value);

public slots:
    void reload();
    bool save();
    bool saveAs(const QString& path);

signals:
    void loaded();
    void valueChanged(QString key);
    void itemsChanged();

private:
    QString m_fileName;
    bool m_autosave;
    QMap<QString, QString> m_map;
};
