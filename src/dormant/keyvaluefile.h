#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// Text keys and values kept in a small XML file of items, each with its key and its value, with plain and
// case-insensitive lookups, change signals for a view and saving after every change when asked to.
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
    bool autosave() const { return m_autosave; }

    int indexOfKeyCaseInsensitive(const QString& key) const;
    bool containsKeyCaseInsensitive(const QString& key) const;
    QString getValueCaseInsensitive(const QString& key, bool* found = nullptr) const;
    void setValueCaseInsensitive(const QString& key, const QString& value);

signals:
    void loaded();
    void valueChanged(QString key);
    void itemsChanged();

public slots:
    void reload();
    bool save();
    // The old file is replaced only once the new one is whole on disk.
    bool saveAs(const QString& path);

private:
    QString m_fileName;
    bool m_autosave;
    QMap<QString, QString> m_map;
};
