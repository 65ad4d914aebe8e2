/*
 * Keeps a stimulus script as a list of item objects and moves it to and from an indented JSON
 * file. The constructor sets the path and reads the file; reload builds each item from its "Type"
 * name and hands it to addItem, which ties the item's property changes to itemsChanged. toJson
 * walks the list the other way, and save writes that text. Edits through removeItemAt and
 * moveItemAt announce themselves, while addItem leaves that to its caller.
 */
#include "stimulus/vezuvedoscript.h"

#include "core/fileutilities.h"
#include "stimulus/stimuluslog.h"
#include "stimulus/vezuvedoitem.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

VezuVedoScript::VezuVedoScript(QString path, QObject* parent)
    : QObject(parent)
{
    VezuVedoItem::registerTypes();
    setFileName(path);
    // The result is not used: a path with no file yet gives an empty script that save can write
    // later.
    reload();
}

VezuVedoScript::~VezuVedoScript()
{
    m_connections.clear();
    // An item added twice is still one object.
    const QSet<VezuVedoItem*> owned(m_items.cbegin(), m_items.cend());
    qDeleteAll(owned);
}

void VezuVedoScript::setFileName(QString path)
{
    m_path = path;
    m_title = QFileInfo(path).completeBaseName();
}

bool VezuVedoScript::reload()
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    // Text that is not valid JSON gives an empty object here, so true means only that the file was
    // opened, not that it held items.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonValue items = root.value(QStringLiteral("Items"));
    if (root.isEmpty() || !items.isArray())
        return true;
    for (const QJsonValue& element : items.toArray()) {
        if (element.isNull())
            continue;
        const QJsonObject object = element.toObject();
        const QJsonValue type = object.value(QStringLiteral("Type"));
        if (type.isNull())
            continue;
        VezuVedoItem* item = VezuVedoItem::create(type.toString());
        if (!item)
            continue;
        // Loaded before addItem connects it, so the properties set here do not raise itemsChanged.
        item->loadFromJson(object);
        addItem(item, -1);
    }
    return true;
}

QByteArray VezuVedoScript::toJson() const
{
    QJsonArray items;
    for (VezuVedoItem* item : m_items) {
        QJsonObject object = item->saveToJson();
        object.insert(QStringLiteral("Type"), item->getClassName());
        items.append(object);
    }
    QJsonObject root;
    root.insert(QStringLiteral("Items"), items);
    root.insert(QStringLiteral("Comment"), QString());
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool VezuVedoScript::save(QString path)
{
    const QString target = path.isEmpty() ? m_path : path;
    if (target.isEmpty())
        return false;
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(toJson());
    if (!FileUtilities::commitWhole(file))
        return false;
    // Reached only after the new file is committed, so a failed write leaves the old file, path
    // and title alone.
    if (!path.isEmpty() && path != m_path) {
        const QFileInfo old(m_path);
        const QFileInfo written(target);
        // Two spellings of one file (letter case on a case-insensitive disk) must not lose the new content.
        if (old.exists() && old.canonicalFilePath() != written.canonicalFilePath()) {
            qCDebug(lcStimulus) << "Remove" << m_path;
            QFile::remove(m_path);
        }
        setFileName(path);
    }
    return true;
}

void VezuVedoScript::addItem(VezuVedoItem* item, int index)
{
    if (!item)
        return;
    // With 3 items, index 3 inserts at the end and 4 appends, which comes to the same place.
    if (index < 0 || index > m_items.size())
        m_items.append(item);
    else
        m_items.insert(index, item);
    m_connections.append(connect(item, &VezuVedoItem::propertyChanged, this, &VezuVedoScript::itemsChanged), item, this);
}

bool VezuVedoScript::removeItemAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return false;
    VezuVedoItem* item = m_items.takeAt(index);
    // With A, B, A, removing index 0 leaves A in the list, so it must stay connected. The item is
    // not deleted, and a caller who wants it takes the pointer from items() beforehand.
    if (!m_items.contains(item))
        disconnect(item, &VezuVedoItem::propertyChanged, this, &VezuVedoScript::itemsChanged);
    emit itemsChanged();
    return true;
}

int VezuVedoScript::moveItemAt(int index, int delta)
{
    const int size = int(m_items.size());
    if (index < 0 || index >= size)
        return -1;
    int target = index + delta;
    // With 4 items, index 1 and delta -5 give -4, held to 0; the two items then change places and
    // those between stay put.
    if (target <= 0)
        target = 0;
    if (target >= size)
        target = size - 1;
    if (target == index)
        return -1;
    m_items.swapItemsAt(index, target);
    emit itemsChanged();
    return target;
}

bool VezuVedoScript::isVisual() const
{
    for (VezuVedoItem* item : m_items) {
        if (item->isVisual())
            return true;
    }
    return false;
}
