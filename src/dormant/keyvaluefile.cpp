#include "dormant/keyvaluefile.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

KeyValueFile::KeyValueFile(const QString& fileName, bool load, bool autosave, QObject* parent)
    : QObject(parent)
    , m_fileName(fileName)
    , m_autosave(autosave)
{
    if (load)
        reload();
}

void KeyValueFile::reload()
{
    if (m_fileName.isEmpty())
        return;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("item"))
            continue;
        QString key;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement())
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("key"))
                key = xml.readElementText();
            else if (xml.name() == QLatin1String("value"))
                m_map.insert(key, xml.readElementText());
        }
    }
    file.close();
    emit loaded();
}

bool KeyValueFile::save()
{
    return saveAs(m_fileName);
}

bool KeyValueFile::saveAs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("items"));
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it) {
        xml.writeStartElement(QStringLiteral("item"));
        xml.writeTextElement(QStringLiteral("key"), it.key());
        xml.writeTextElement(QStringLiteral("value"), it.value().trimmed());
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    file.close();
    return true;
}

void KeyValueFile::setValue(const QString& key, const QString& value)
{
    const qsizetype before = m_map.size();
    m_map.insert(key, value);
    if (m_autosave)
        save();
    emit valueChanged(key);
    if (m_map.size() != before)
        emit itemsChanged();
}

void KeyValueFile::setMap(QMap<QString, QString> map)
{
    m_map = map;
    if (m_autosave)
        save();
    emit itemsChanged();
}

void KeyValueFile::removeKey(const QString& key)
{
    if (m_map.remove(key) == 0)
        return;
    save();
    emit itemsChanged();
}

QString KeyValueFile::getValue(const QString& key, bool* found) const
{
    const auto it = m_map.constFind(key);
    if (found)
        *found = it != m_map.cend();
    return it != m_map.cend() ? it.value() : QString();
}

bool KeyValueFile::containsKey(const QString& key) const
{
    return m_map.contains(key);
}

int KeyValueFile::indexOfKey(const QString& key) const
{
    return int(m_map.keys().indexOf(key));
}

QList<QString> KeyValueFile::keys() const
{
    return m_map.keys();
}

QList<QString> KeyValueFile::values() const
{
    return m_map.values();
}

void KeyValueFile::setFilename(const QString& fileName, bool save)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    if (save)
        this->save();
}

int KeyValueFile::indexOfKeyCaseInsensitive(const QString& key) const
{
    const QList<QString> all = m_map.keys();
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool KeyValueFile::containsKeyCaseInsensitive(const QString& key) const
{
    return indexOfKeyCaseInsensitive(key) >= 0;
}

QString KeyValueFile::getValueCaseInsensitive(const QString& key, bool* found) const
{
    const int index = indexOfKeyCaseInsensitive(key);
    if (index < 0) {
        if (found)
            *found = false;
        return QString();
    }
    return getValue(m_map.keys().at(index), found);
}

void KeyValueFile::setValueCaseInsensitive(const QString& key, const QString& value)
{
    const int index = indexOfKeyCaseInsensitive(key);
    setValue(index >= 0 ? m_map.keys().at(index) : key, value);
}
