/*
 * Keeps a sorted map in memory and moves it to and from an XML file. Reading walks the stream item
 * by item and keeps what came before a fault; writing builds the whole document in memory first,
 * then hands it to a replacing save. Changes update the map, save if asked to, and only then emit
 * their signals, while the case-insensitive calls find a position by scanning and work on the key
 * stored there.
 */
#include "dormant/keyvaluefile.h"

#include "core/fileutilities.h"
#include "dormant/dormantlog.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

KeyValueFile::KeyValueFile(const QString& fileName, bool load, bool autosave, QObject* parent)
    : QObject(parent)
    , m_fileName(fileName)
    , m_autosave(autosave)
{
    // The loaded signal of this call is emitted before a caller can connect to it.
    if (load)
        reload();
}

void KeyValueFile::reload()
{
    if (m_fileName.isEmpty())
        return;
    QFile file(m_fileName);
    // A file that cannot be opened leaves the map as it is and emits no loaded signal.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("item"))
            continue;
        // The first end element closes the item, also that of an element the file should not hold.
        QString key;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isEndElement())
                break;
            if (!reader.isStartElement())
                continue;
            // A text cut off by the end of a broken file is not taken.
            if (reader.name() == QLatin1String("key")) {
                // This also consumes the closing tag of the key, so the next end element the loop
                // sees can be that of the item.
                key = reader.readElementText();
            } else if (reader.name() == QLatin1String("value")) {
                const QString value = reader.readElementText();
                // The value goes under the key read so far, so the key has to precede it within
                // the item.
                if (!reader.hasError())
                    m_map.insert(key, value);
            }
        }
    }
    if (reader.hasError())
        qCWarning(lcDormant) << "Key-value file read up to a fault:" << reader.errorString();
    file.close();
    emit loaded();
}

bool KeyValueFile::save()
{
    return saveAs(m_fileName);
}

bool KeyValueFile::saveAs(const QString& path)
{
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("items"));
    for (auto it = m_map.constBegin(); it != m_map.constEnd(); ++it) {
        writer.writeStartElement(QStringLiteral("item"));
        writer.writeTextElement(QStringLiteral("key"), it.key());
        writer.writeTextElement(QStringLiteral("value"), it.value().trimmed());
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    // Unbuffered, so a write the disk cuts short shows in its count (a buffered one is flushed as a success),
    // and the old file is replaced only by a whole new one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(bytes) != bytes.size()) {
        // Without this, the short file could still take the place of the old one.
        file.cancelWriting();
        return false;
    }
    return FileUtilities::commitWhole(file);
}

void KeyValueFile::setValue(const QString& key, const QString& value)
{
    // A changed size tells a new key from an overwritten one: only a new key emits itemsChanged as
    // well.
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
    m_map = std::move(map);
    // One save covers the whole map, and no valueChanged is emitted for single keys.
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
        *found = it != m_map.constEnd();
    return it != m_map.constEnd() ? *it : QString();
}

bool KeyValueFile::containsKey(const QString& key) const
{
    return m_map.contains(key);
}

int KeyValueFile::indexOfKey(const QString& key) const
{
    // The position follows the sorted key order, so adding a smaller key shifts it; -1 means
    // absent.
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
    // The map stays as it is; nothing is loaded from the new file.
    m_fileName = fileName;
    if (save)
        this->save();
}

int KeyValueFile::indexOfKeyCaseInsensitive(const QString& key) const
{
    int index = 0;
    for (auto it = m_map.constBegin(); it != m_map.constEnd(); ++it, ++index) {
        // Of several spellings the first in key order wins: "Name" before "name", as capitals sort
        // lower.
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

bool KeyValueFile::containsKeyCaseInsensitive(const QString& key) const
{
    return indexOfKeyCaseInsensitive(key) >= 0;
}

QString KeyValueFile::getValueCaseInsensitive(const QString& key, bool* found) const
{
    const int index = indexOfKeyCaseInsensitive(key);
    if (found)
        *found = index >= 0;
    return index >= 0 ? std::next(m_map.constBegin(), index).value() : QString();
}

void KeyValueFile::setValueCaseInsensitive(const QString& key, const QString& value)
{
    const int index = indexOfKeyCaseInsensitive(key);
    // The stored spelling is kept: setting "NAME" updates an existing "Name" instead of adding a
    // second key.
    setValue(index >= 0 ? std::next(m_map.constBegin(), index).key() : key, value);
}
