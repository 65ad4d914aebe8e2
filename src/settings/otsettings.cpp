/*
 * Binds an object's Qt properties to one XML or JSON file: a MetaDescriptor lists the properties,
 * turns them into text and applies text back to them. A changed property goes through
 * changedProperty(), which with autoSave on writes the file through save() and saveAs().
 * saveInBackground() makes the text at once and leaves the disk work to one thread shared by the
 * objects; saveAs() and reload() first wait for that thread's queue. A file that cannot be read is
 * moved aside, and as long as that fails saveAs() refuses to overwrite it. The rest describes
 * properties as text or JSON and handles lists of objects.
 */
#include "settings/otsettings.h"

#include "settings/metadescription.h"
#include "settings/metadescriptor.h"
#include "settings/settingslog.h"

#include "core/clock.h"
#include "core/fileutilities.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

QString translated(const QString& context, const QString& text)
{
    // The UTF-8 temporaries live until the end of the full expression, so their pointers stay
    // valid during the call.
    return QCoreApplication::translate(context.toUtf8().constData(), text.toUtf8().constData());
}

// Compares absolute paths as text: a symbolic link and its target count as two files.
bool sameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

bool wellFormedXml(const QString& text)
{
    QXmlStreamReader reader(text);
    bool element = false;
    // atEnd() also turns true at an error, so broken text ends the loop early and hasError() then
    // tells it from a complete document.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            element = true;
    }
    return element && !reader.hasError();
}

// A save killed before it committed leaves its temporary file, the file's name followed by "."
// and six letters of both cases, behind. One older than a minute belongs to no save in progress.
void removeStaleTemporaries(const QString& path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    // The two lookaheads ask for an upper-case and a lower-case letter: for settings.xml,
    // settings.xml.kQzRtb matches, but settings.xml.backup, six lower-case letters, is left alone.
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(target.fileName())
                                     + QStringLiteral("\\.(?=[A-Za-z]*[A-Z])(?=[A-Za-z]*[a-z])[A-Za-z]{6}$"));
    // against the file system's times: the system's clock, whatever clock the caller runs on
    const QDateTime cutoff = Clock::system()->now().toUTC().addSecs(-60);
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (pattern.match(entry.fileName()).hasMatch() && entry.lastModified().toUTC() < cutoff
            && QFile::remove(entry.absoluteFilePath()))
            qCDebug(lcSettings).noquote() << "Removed the leftover of an unfinished save:" << entry.absoluteFilePath();
    }
}

// The thread that writes the files of saveInBackground(), one after the other in the order asked for. It is
// never destroyed, so an object that ends late in the exit still finds it, and the exit waits for what is queued.
class BackgroundWrites
{
public:
    static BackgroundWrites& instance()
    {
        static BackgroundWrites* writes = new BackgroundWrites;
        static const struct Drain {
            ~Drain() { writes->waitFor(0); }
        } drain;
        return *writes;
    }

    // The write gets its ticket, which waitFor() takes.
    quint64 add(std::function<void(quint64 ticket)> write)
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(write));
        if (!m_started) {
            std::thread([this] { run(); }).detach();
            m_started = true;
        }
        m_wake.notify_one();
        // Counted up before it is returned, so the first ticket is 1 and 0 stays free for "none"
        // or "all".
        return ++m_asked;
    }

    // Returns once the writes up to the ticket are done; 0 stands for all asked for so far.
    void waitFor(quint64 ticket)
    {
        std::unique_lock lock(m_mutex);
        // Fixed here, so writes queued later do not prolong the wait: with three asked for and one
        // done, 0 becomes 3. A write must not call this itself, as it would wait for its own end.
        const quint64 until = ticket ? ticket : m_asked;
        m_written.wait(lock, [&] { return m_done >= until; });
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return !m_queue.empty(); });
            const std::function<void(quint64)> write = std::move(m_queue.front());
            m_queue.pop_front();
            // One thread takes the writes in order, so the one just taken follows those done: with
            // m_done at 4 it has ticket 5.
            const quint64 ticket = m_done + 1;
            lock.unlock();
            write(ticket);
            lock.lock();
            // Raised only after the write has returned, and so has queued its report; a waiter may
            // then destroy the object the write used.
            ++m_done;
            m_written.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_written;
    std::deque<std::function<void(quint64)>> m_queue;
    quint64 m_asked = 0;
    quint64 m_done = 0;
    bool m_started = false;
};

} // namespace

OTSettings::OTSettings(QString path, bool autoSave, QObject* parent, OTSettingsFormat format)
    : AbstractSettings(parent)
{
    // Also creates the file's folder. Nothing is read here; the file's values arrive with
    // reload().
    setFilepath(path);
    this->autoSave = autoSave;
    this->format = format;
}

// Qt drops reports still queued for a destroyed object, so saved() may not follow a write that
// ends this late.
OTSettings::~OTSettings()
{
    // the write under way reports to this object: it ends first
    if (backgroundSave)
        BackgroundWrites::instance().waitFor(backgroundSave);
    delete descriptor;
}

AbstractMetaDescriptor* OTSettings::metaDescriptor()
{
    // Built at first use, not in the constructor: there metaObject() would still be the base
    // class's, and the properties of derived classes would be missing.
    if (!descriptor) {
        descriptor = new MetaDescriptor();
        descriptor->set(this);
    }
    return descriptor;
}

void OTSettings::updateMetaDescriptor()
{
    if (!descriptor)
        descriptor = new MetaDescriptor();
    descriptor->set(this);
}

QVariant OTSettings::getValue(QString name, QVariant defaultValue)
{
    MetaDescription* d = metaDescriptor()->propertyByName(name);
    return d ? d->getValue() : defaultValue;
}

bool OTSettings::setValue(QString name, QVariant value)
{
    return metaDescriptor()->setValue(name, value);
}

bool OTSettings::setTextValue(QString name, QString text)
{
    return metaDescriptor()->setTextValue(name, text);
}

bool OTSettings::containsProperty(QString name)
{
    return metaDescriptor()->propertyByName(name) != nullptr;
}

QString OTSettings::getTextValue(QString name)
{
    MetaDescription* d = metaDescriptor()->propertyByName(name);
    return d ? d->getValue().toString() : QString();
}

// The damaged mark belongs to one file, so it is dropped only when the path leads to another.
// Background writes already queued keep the path they were given.
void OTSettings::setFilepath(QString path)
{
    if (!path.isEmpty())
        FileUtilities::createIfNotExists(QFileInfo(path).absolutePath());
    if (!sameFile(path, filepath))
        damagedFileInPlace = false;
    filepath = path;
    emit filePathChanged();
}

QString OTSettings::getFilepath() const
{
    return filepath;
}

void OTSettings::setAutoSave(bool value)
{
    autoSave = value;
}

bool OTSettings::getAutoSave() const
{
    return autoSave;
}

void OTSettings::setFormat(OTSettingsFormat value)
{
    format = value;
}

OTSettings::OTSettingsFormat OTSettings::getFormat() const
{
    return format;
}

// Without a path this succeeds and still sends saved(), whereas saveAs() refuses an empty path.
bool OTSettings::save()
{
    if (!filepath.isEmpty() && !saveAs(filepath))
        return false;
    emit saved();
    return true;
}

void OTSettings::saveInBackground()
{
    // no file to write, or a damaged one to set aside first: the plain save knows what to do
    if (filepath.isEmpty() || damagedFileInPlace) {
        save();
        return;
    }
    const QString path = filepath;
    // Made on the caller's thread, so the write holds the values of this moment and the writing
    // thread reads no properties.
    const QString text = fileText();
    const QFileDevice::Permissions permissions = ownerOnlyPermissions();
    const bool sweep = !sameFile(path, sweptPath);
    sweptPath = path;
    // The write may finish before its ticket is stored here, but its report is queued to this
    // object's thread and so runs after backgroundSave is set.
    backgroundSave = BackgroundWrites::instance().add([this, path, text, permissions, sweep](quint64 ticket) {
        QString error;
        const bool written = saveFileContent(path, text, permissions, &error);
        if (written && sweep)
            removeStaleTemporaries(path);
        // this object lives until the ticket is done, and hears of it on its own thread
        QMetaObject::invokeMethod(
            this,
            [this, ticket, written, error] {
                // Only the newest write may set the error: with tickets 4 and 5 asked for, the
                // report of 4 leaves it alone. saveAs() stores 0, so a late report cannot replace
                // its result.
                if (ticket == backgroundSave)
                    saveError = error;
                if (written)
                    emit saved();
            },
            Qt::QueuedConnection);
    });
}

QString OTSettings::fileText()
{
    return format == JSON ? metaDescriptor()->saveToJsonString(QJsonDocument::Compact)
                          : metaDescriptor()->saveAsXmlString();
}

bool OTSettings::saveAs(QString path)
{
    // a write asked for earlier, of this object or another on the same file, must not land after this one
    BackgroundWrites::instance().waitFor(0);
    backgroundSave = 0;
    saveError.clear();
    if (path.isEmpty())
        return false;
    // Tries once more to move the damaged file aside. The mark covers only the object's own file,
    // so a copy saved elsewhere goes ahead.
    if (damagedFileInPlace && sameFile(path, filepath)) {
        setAsideDamagedFile();
        if (damagedFileInPlace) {
            saveError = tr("the damaged file in its place could not be set aside");
            return false;
        }
    }
    const bool written = saveFileContent(path, fileText(), ownerOnlyPermissions(), &saveError);
    // Done after the first successful write to a path, so further saves to it do not list the
    // folder again.
    if (written && !sameFile(path, sweptPath)) {
        sweptPath = path;
        removeStaleTemporaries(path);
    }
    return written;
}

QFileDevice::Permissions OTSettings::ownerOnlyPermissions() const
{
    return ownerOnly ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : QFileDevice::Permissions();
}

bool OTSettings::reload()
{
    if (filepath.isEmpty())
        return false;
    // a file an earlier version wrote readable by everyone
    if (ownerOnly && QFileInfo(filepath).isFile() && QFile::permissions(filepath) != ownerOnlyPermissions())
        QFile::setPermissions(filepath, ownerOnlyPermissions());
    // A queued write could otherwise land after the read, leaving the object with values older
    // than its file.
    BackgroundWrites::instance().waitFor(0);
    // Setters call changedProperty(), and without this flag autoSave would write the file after
    // the first value, with the rest not yet applied. It is cleared before reloaded(), so changes
    // made by listeners are saved.
    reloading = true;
    const FileState state = readFile();
    reloading = false;
    // Sent for an absent or damaged file too. An absent one counts as success, and the object
    // keeps its values.
    emit reloaded();
    return state != FileState::Damaged;
}

OTSettings::FileState OTSettings::readFile()
{
    damagedFileInPlace = false;
    const QFileInfo info(filepath);
    if (!info.exists())
        return FileState::Absent;

    // Assumed until disproved: a failed open, a read error, an empty file, text that does not
    // parse and a JSON root that is no object all leave it true.
    bool damaged = true;
    QFile file(filepath);
    if (info.isFile() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // readAll() returns the bytes it got before an error, so the error has to be asked for
        // separately.
        const bool readWhole = file.error() == QFileDevice::NoError;
        // Closed before a possible rename, which Windows refuses for an open file.
        file.close();
        if (readWhole && !bytes.trimmed().isEmpty()) {
            if (format == JSON) {
                QJsonParseError error;
                const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
                if (error.error == QJsonParseError::NoError && document.isObject()) {
                    damaged = false;
                    const QJsonObject object = document.object();
                    // An empty object is a valid file without values: it counts as read and
                    // changes nothing.
                    if (!object.isEmpty())
                        metaDescriptor()->loadFromQVariantMap(object.toVariantMap());
                }
            } else {
                // Only a file that parses whole is applied: one cut in half would otherwise leave
                // its first half applied and the rest at whatever it was.
                const QString text = QString::fromUtf8(bytes);
                if (wellFormedXml(text))
                    damaged = !metaDescriptor()->readXmlString(text);
            }
        }
    }
    if (!damaged)
        return FileState::Read;
    setAsideDamagedFile();
    return FileState::Damaged;
}

void OTSettings::setAsideDamagedFile()
{
    // The last warning is given only if the mark was not set before, so repeated saves do not
    // repeat it.
    const bool announced = damagedFileInPlace;
    const QFileInfo info(filepath);
    if (info.isFile()) {
        QString target = filepath + QLatin1String(".damaged");
        // Takes the first free name, so earlier copies are kept: settings.xml.damaged, then
        // settings.xml.2.damaged, then settings.xml.3.damaged.
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = filepath + QLatin1Char('.') + QString::number(n) + QLatin1String(".damaged");
        if (QFile::rename(filepath, target)) {
            damagedFileInPlace = false;
            qCWarning(lcSettings).noquote() << "Settings file" << filepath << "could not be read; it is kept as" << target;
            return;
        }
    } else if (!info.exists()) {
        damagedFileInPlace = false;
        return;
    }
    damagedFileInPlace = true;
    if (!announced)
        qCWarning(lcSettings).noquote() << "Settings file" << filepath << "could not be read nor moved aside; it will not be overwritten";
}

// Listeners hear of the change before the file is written, and during a reload they hear of it
// without a save.
void OTSettings::changedProperty(QString name)
{
    emit propertyChanged(name);
    if (autoSave && !reloading)
        save();
}

void OTSettings::loadDefaults()
{
    metaDescriptor()->defaults();
    emit reloaded();
}

bool OTSettings::loadFromXMLString(QString text)
{
    metaDescriptor()->loadFromXmlString(text);
    emit reloaded();
    return true;
}

// Unlike loadFromXMLString(), this and the overloads below send no reloaded() of their own.
bool OTSettings::loadFromJson(QJsonObject object)
{
    return metaDescriptor()->loadFromJson(object);
}

bool OTSettings::loadFromJson(QJsonDocument document)
{
    return metaDescriptor()->loadFromJson(document);
}

bool OTSettings::loadFromJson(QString text)
{
    return metaDescriptor()->loadFromJson(text);
}

bool OTSettings::loadFromJson(QByteArray bytes)
{
    return metaDescriptor()->loadFromJson(bytes);
}

bool OTSettings::loadFromQVariantMap(QVariantMap map)
{
    return metaDescriptor()->loadFromQVariantMap(map);
}

QVariantMap OTSettings::getQVariantMap()
{
    return metaDescriptor()->getQVariantMap();
}

// Gives XML whatever the format chosen for the file.
QString OTSettings::saveToString()
{
    return metaDescriptor()->saveAsXmlString();
}

QJsonObject OTSettings::saveToJson()
{
    return metaDescriptor()->saveToJson();
}

QString OTSettings::saveToJsonString(QJsonDocument::JsonFormat jsonFormat)
{
    return metaDescriptor()->saveToJsonString(jsonFormat);
}

QString OTSettings::saveToJsonByteArray()
{
    return metaDescriptor()->saveToJsonString(QJsonDocument::Compact);
}

QString OTSettings::getClassName() const
{
    return QString::fromLatin1(metaObject()->className());
}

QStringList OTSettings::getPropertiesNames()
{
    QStringList names;
    for (AbstractMetaDescription* d : metaDescriptor()->descriptions)
        names.append(d->name);
    return names;
}

// Ignores case and takes the first match, while getPropertyCapabilities() wants the exact name.
MetaDescription* OTSettings::getPropertyByName(QString name)
{
    for (AbstractMetaDescription* d : metaDescriptor()->descriptions) {
        if (d->name.compare(name, Qt::CaseInsensitive) == 0)
            return qobject_cast<MetaDescription*>(d);
    }
    return nullptr;
}

// Returns whether the list changed. Switching off removes the first match only: taking a out of
// [a, b, a] leaves [b, a].
bool OTSettings::toogleItemInStringList(QList<QString>& list, QString item, bool on)
{
    item = item.trimmed();
    if (item.isEmpty())
        return false;
    const int index = list.indexOf(item);
    if (on) {
        if (index >= 0)
            return false;
        list.append(item);
        return true;
    }
    if (index < 0)
        return false;
    list.removeAt(index);
    return true;
}

double OTSettings::bounded(double minimum, double value, double maximum)
{
    // NaN has no order relative to the bounds, so it is handled before the clamp. Otherwise
    // bounded(0, 12, 10) gives 10 and bounded(0, -3, 10) gives 0.
    if (std::isnan(value))
        return minimum;
    return qBound(minimum, value, maximum);
}

QString OTSettings::getPropertyCapabilitiesString(AbstractMetaDescription* d)
{
    if (!d)
        return QString();
    auto part = [](const char* key, const QString& value) {
        return QLatin1Char('"') + QLatin1String(key) + QLatin1String("\"=\"") + value + QLatin1Char('"');
    };
    QStringList parts{part("name", d->name), part("type", d->typeName), part("default", d->defaultText),
                      part("value", d->getValue().toString())};
    if (d->typeName == QLatin1String("int") || d->typeName == QLatin1String("float")
        || d->typeName == QLatin1String("double")) {
        // Six significant digits are kept: 1234567 becomes 1.23457e+06.
        parts << part("minimum", QString::number(d->minimum, 'g', 6))
              << part("maximum", QString::number(d->maximum, 'g', 6))
              << part("step", QString::number(d->step, 'g', 6));
    }
    return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
}

// A list of one-entry maps keeps the descriptor's order; a single QMap would sort by name.
QList<QMap<QString, QString>> OTSettings::getAllCapabilities()
{
    QList<QMap<QString, QString>> result;
    for (AbstractMetaDescription* d : metaDescriptor()->descriptions)
        result.append({{d->name, getPropertyCapabilitiesString(d)}});
    return result;
}

QMap<QString, QString> OTSettings::getPropertyCapabilities(QString name)
{
    for (AbstractMetaDescription* d : metaDescriptor()->descriptions) {
        if (d->name == name)
            return {{d->name, getPropertyCapabilitiesString(d)}};
    }
    return {};
}

// Beyond name, type and value, a key is written only when it applies, so a reader must take a
// missing hidden or readOnly as false. Null gives an empty object.
QJsonObject OTSettings::getPropertyCapabilities(AbstractMetaDescription* d)
{
    QJsonObject o;
    if (!d)
        return o;
    const QString generic = QStringLiteral("Generic");
    auto withTranslation = [&](const QString& key, const QString& text) {
        o.insert(key, text);
        const QString tr = translated(generic, text);
        if (tr != text)
            o.insert(key + QLatin1String("Translated"), tr);
    };

    o.insert(QStringLiteral("name"), d->name);
    o.insert(QStringLiteral("type"), d->typeName);
    const QString nameTr = translated(generic, d->name);
    if (nameTr != d->name)
        o.insert(QStringLiteral("nameTranslated"), nameTr);
    o.insert(QStringLiteral("value"), QJsonValue::fromVariant(d->getValue()));
    if (d->hasDefault)
        o.insert(QStringLiteral("default"), d->defaultText);
    if (d->hasMinimum)
        o.insert(QStringLiteral("min"), d->minimum);
    if (d->hasMaximum)
        o.insert(QStringLiteral("max"), d->maximum);
    if (d->hasStep)
        o.insert(QStringLiteral("step"), d->step);
    if (d->hasSpecialType)
        o.insert(QStringLiteral("specialType"), d->specialType);
    if (!d->category.isEmpty())
        withTranslation(QStringLiteral("category"), d->category);
    // insert() replaces an equal key, so an extra named step would take the place of the number
    // above, while keys written further down win over extras.
    for (auto it = d->extras.cbegin(); it != d->extras.cend(); ++it)
        o.insert(it.key(), it.value());
    if (!d->pickOption.isEmpty())
        o.insert(QStringLiteral("pickOption"), d->pickOption);
    if (!d->pickExtensions.isEmpty())
        o.insert(QStringLiteral("pickExtensions"), d->pickExtensions);
    auto unit = [&](const char* key, QString text) {
        if (text.isEmpty())
            return;
        // Cuts the leading mark before the text is stored and translated: !-px becomes px.
        if (text.startsWith(QLatin1String("!-")))
            text = text.mid(2);
        withTranslation(QLatin1String(key), text);
    };
    unit("suffix", d->suffix);
    unit("prefix", d->prefix);
    if (d->extras.contains(QStringLiteral("Description")))
        o.insert(QStringLiteral("description"), translated(generic, d->extras.value(QStringLiteral("Description"))));
    if (!d->enums.isEmpty()) {
        QJsonArray values, translations;
        for (const QString& e : d->enums) {
            values.append(e);
            translations.append(translated(generic, e));
        }
        o.insert(QStringLiteral("enums"), values);
        o.insert(QStringLiteral("enumsTranslations"), translations);
    }
    // Qt enums are translated in the context of the enum's own name, the plain list above in
    // Generic. Entry i of one array belongs to entry i of the other.
    if (d->isEnumType()) {
        const QMetaEnum e = d->enumerator();
        const QString context = QString::fromLatin1(e.name());
        QJsonArray keys, translations;
        for (int i = 0; i < e.keyCount(); ++i) {
            const QString key = QString::fromLatin1(e.key(i));
            keys.append(key);
            translations.append(translated(context, key));
        }
        o.insert(QStringLiteral("enum"), keys);
        o.insert(QStringLiteral("enumTranslations"), translations);
    }
    if (!d->allowDefault)
        o.insert(QStringLiteral("hideDefault"), true);
    if (d->readOnly)
        o.insert(QStringLiteral("readOnly"), true);
    if (!d->visible)
        o.insert(QStringLiteral("hidden"), true);
    // Entries become key:value pairs: a with 1 and b with 2 give a:1;b:2.
    if (!d->visibleBound.isEmpty()) {
        QStringList rules;
        for (auto it = d->visibleBound.cbegin(); it != d->visibleBound.cend(); ++it)
            rules.append(it.key() + QLatin1Char(':') + it.value());
        o.insert(QStringLiteral("visibleBound"), rules.join(QLatin1Char(';')));
    }
    return o;
}

QJsonArray OTSettings::getAllCapabilitiesJson(bool all)
{
    QJsonArray result;
    for (AbstractMetaDescription* d : metaDescriptor()->descriptions) {
        if (all || (d->visible && d->editable))
            result.append(getPropertyCapabilities(d));
    }
    return result;
}

QString OTSettings::writeComponentsToString(QList<OTSettings*>& list)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Component"));
    for (OTSettings* item : list) {
        if (item)
            item->metaDescriptor()->saveXmlContent(writer);
    }
    // Also closes the Component element, which is still open here.
    writer.writeEndDocument();
    return text;
}

// The device is opened and closed here, so pass it closed. A short write gives false.
bool OTSettings::writeComponentsToFile(QIODevice& device, QList<OTSettings*>& list)
{
    if (!device.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = writeComponentsToString(list).toUtf8();
    const bool written = device.write(bytes) == bytes.size();
    device.close();
    return written;
}

bool OTSettings::saveListFromString(QList<OTSettings*>& list, QString path)
{
    return saveFileContent(path, writeComponentsToString(list));
}

void OTSettings::readComponents(const QString& text, const std::function<OTSettings*()>& makeItem)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.isStartElement() && reader.name() != QLatin1String("Component")) {
            OTSettings* item = makeItem();
            MetaDescriptor itemDescriptor;
            itemDescriptor.set(item);
            // Leaves the reader on the next item's start element, or at the end.
            itemDescriptor.loadXmlContent(reader.name().toString(), reader);
        } else {
            // Advances only in this branch: after an item the reader may already stand on the next
            // start element, which a further step would lose. Broken text ends the loop, and items
            // made so far stay.
            reader.readNext();
        }
    }
}
