/*
 * Turns the editable properties of a described object into XML, JSON or a name-to-value map, and
 * applies such forms back to it. Values pass through the virtual getValue and setValue of each
 * description. The XML path uses writeProperty and readProperty, which pick a text form by type
 * name and have to stay mirror images; the JSON path uses getQVariantMap and loadFromQVariantMap.
 * Both file writers end in saveFileContent. The descriptions list must be filled before saving or
 * loading, and its order is the order of the XML elements.
 */
#include "settings/abstractmetadescriptor.h"

#include "settings/metadescription.h"
#include "settings/settingslog.h"

#include "core/fileutilities.h"

#include <QFile>
#include <QJsonParseError>
#include <QLocale>
#include <QPoint>
#include <QPointF>
#include <QSaveFile>
#include <QSize>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace {

using StringMap = QMap<QString, QString>;

// Compares the recorded type name without regard to case, so "qpoint" matches "QPoint" but not
// "QPointF".
bool isType(const AbstractMetaDescription* d, const char* type)
{
    return d->typeName.compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
}

bool isStringMap(const AbstractMetaDescription* d)
{
    // The type may be recorded under its alias or under the full template name, so the meta type
    // id is checked as well as the name.
    return isType(d, "StringMap") || d->metaTypeId == QMetaType::fromType<StringMap>().id();
}

// A float written the way it reads back, without the digits a widening to double adds.
QString floatText(float value)
{
    char buffer[64];
    // Without a precision, to_chars gives the shortest digits that read back as the same float:
    // 0.1f becomes "0.1", where its double value would show 0.10000000149.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (result.ec != std::errc())
        return QString::number(double(value));
    // to_chars writes no terminating zero, so the length comes from the end pointer.
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// Accepts a narrower set than XML does: a letter or underscore first, then letters, digits, "_",
// "-" or ".". Colons are refused, and so are names starting with "xml" in any case, which the
// standard reserves.
bool isXmlName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return false;
    const QChar first = name.at(0);
    if (!(first.isLetter() || first == QLatin1Char('_')))
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    }
    return true;
}

// Gives the text stored in a property's XML element. Each special case here has its counterpart in
// readProperty, so a changed format must change in both or saved files stop loading.
QString valueText(AbstractMetaDescription* d, const QVariant& value)
{
    if (isType(d, "uchar"))
        return QString::number(uint(value.value<uchar>()));
    // Characters are stored as numbers, so 'A' becomes "65". The cast through signed char keeps
    // the result within -128 to 127 on platforms where char is unsigned, which is the range
    // readProperty accepts.
    if (isType(d, "char"))
        return QString::number(int(static_cast<signed char>(value.value<char>())));
    if (isType(d, "QPointF")) {
        const QPointF p = value.toPointF();
        // Six significant digits are kept, so 1234.5678 is written as 1234.57. The semicolon is
        // the separator readProperty hands to ReadDouble.
        return QString::number(p.x(), 'g', 6) + QLatin1Char(';') + QString::number(p.y(), 'g', 6);
    }
    if (isType(d, "QPoint")) {
        const QPoint p = value.toPoint();
        return QString::number(p.x()) + QLatin1Char(';') + QString::number(p.y());
    }
    if (isType(d, "QSize")) {
        const QSize s = value.toSize();
        return QString::number(s.width()) + QLatin1Char(';') + QString::number(s.height());
    }
    if (isType(d, "QByteArray"))
        return FileUtilities::base64_encode(value.toByteArray());
    if (isType(d, "float"))
        return floatText(value.toFloat());
    if (isType(d, "QStringList"))
        return value.toStringList().join(QLatin1Char('\n'));
    return value.toString();
}

void writeProperty(QXmlStreamWriter& writer, AbstractMetaDescription* d)
{
    const QVariant value = d->getValue();
    if (isStringMap(d)) {
        const StringMap map = value.value<StringMap>();
        if (map.isEmpty()) {
            // An empty map still gets its element: on loading, that element sets an empty map,
            // while a missing one would leave the old entries in place.
            writer.writeEmptyElement(d->name);
            return;
        }
        writer.writeStartElement(d->name);
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // A key that is no XML name would make the whole file unreadable.
            if (!isXmlName(it.key())) {
                qCDebug(lcSettings) << "Map key is not an XML name, not saved:" << d->name << it.key();
                continue;
            }
            writer.writeTextElement(it.key(), it.value());
        }
        writer.writeEndElement();
        return;
    }
    writer.writeTextElement(d->name, valueText(d, value));
}

// Reads one property element; the reader stands on its start element and ends on its end element.
void readProperty(QXmlStreamReader& reader, AbstractMetaDescription* d)
{
    if (isStringMap(d)) {
        StringMap map;
        // Each child element is one entry, its name the key. The loop stops at the property's own
        // end element, and a repeated key keeps the last value.
        while (reader.readNextStartElement()) {
            const QString key = reader.name().toString();
            map.insert(key, reader.readElementText(QXmlStreamReader::IncludeChildElements));
        }
        if (!reader.hasError())
            d->setValue(QVariant::fromValue(map));
        return;
    }
    const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    // A value cut off by the end of a truncated file is not a value.
    if (reader.hasError())
        return;
    if (isType(d, "QByteArray")) {
        d->setValue(FileUtilities::base64_decode_as_bytes(text));
    } else if (isType(d, "QPointF") || isType(d, "QPoint") || isType(d, "QSize")) {
        double x = 0, y = 0;
        // x and y stay 0 when the text has fewer than two parts, so such a text sets the point or
        // size to 0, 0. For the integer types the casts drop the fraction: "3.9;4" gives 3 and 4.
        ReadDouble(text, x, y, QStringLiteral(";"));
        if (isType(d, "QPointF"))
            d->setValue(QPointF(x, y));
        else if (isType(d, "QPoint"))
            d->setValue(QPoint(static_cast<int>(x), static_cast<int>(y)));
        else
            d->setValue(QSize(static_cast<int>(x), static_cast<int>(y)));
    } else if (isType(d, "uchar") || isType(d, "char")) {
        bool ok = false;
        const int number = text.trimmed().toInt(&ok);
        // A text that is no number, or a number outside the type's range such as 300 for uchar,
        // leaves the property as it was.
        if (!ok)
            return;
        if (isType(d, "uchar") && number >= 0 && number <= 255)
            d->setValue(QVariant::fromValue(static_cast<uchar>(number)));
        else if (isType(d, "char") && number >= -128 && number <= 127)
            d->setValue(QVariant::fromValue(static_cast<char>(number)));
    } else if (isType(d, "QStringList")) {
        // Splitting an empty text would give a list holding one empty string, so an empty element
        // is turned into an empty list by hand.
        d->setValue(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
    } else {
        // The remaining types arrive as text, and setValue is left to convert it to the property's
        // type.
        d->setValue(QVariant(text));
    }
}

} // namespace

bool saveFileContent(QString path, QString text, QFileDevice::Permissions permissions, QString* error)
{
    QSaveFile file(path);
    // the system's reason where there is one (Qt's own can say no more than "Unknown error"), taken before a
    // cancel puts its own in its place
    errno = 0;
    // Fills in the reason, drops the temporary file if asked, and returns false so that callers
    // can return its result directly.
    const auto refuse = [&file, error](bool cancel) {
        if (error)
            *error = errno ? QString::fromLocal8Bit(strerror(errno)) : file.errorString();
        if (cancel)
            file.cancelWriting();
        return false;
    };
    // A file that failed to open has nothing written to cancel, hence false.
    if (!file.open(QIODevice::WriteOnly))
        return refuse(false);
    // Permissions go on before the first write, so the content is at no time readable under wider
    // default rights.
    if (permissions && !file.setPermissions(permissions))
        return refuse(true);
    const QByteArray bytes = text.toUtf8();
    // A short write counts as failure. The flush pushes buffered bytes out now, so that a full
    // disk shows up here, before commit replaces the target.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return refuse(true);
    return file.commit() || refuse(false);
}

// Reads the first two parts of a separated pair, with a point as decimal mark whatever the user's
// locale: "1.5;2" gives 1.5 and 2. With fewer than two parts x and y keep the caller's values; a
// part that is no number becomes 0, and further parts are ignored.
void ReadDouble(QString text, double& x, double& y, QString separator)
{
    const QStringList parts = text.split(separator, Qt::KeepEmptyParts);
    if (parts.size() < 2)
        return;
    x = QLocale::c().toDouble(parts.at(0).trimmed());
    y = QLocale::c().toDouble(parts.at(1).trimmed());
}

AbstractMetaDescriptor::AbstractMetaDescriptor(QObject* parent)
    : QObject(parent)
{
}

AbstractMetaDescriptor::~AbstractMetaDescriptor() = default;

// Forgets the descriptions without deleting them; their lifetime is not managed here. Both
// containers hold the same pointers and have to be emptied together.
void AbstractMetaDescriptor::clear()
{
    descriptions.clear();
    descriptionsByName.clear();
}

int AbstractMetaDescriptor::count() const
{
    return descriptions.size();
}

// An index out of range, negative ones included, gives nullptr.
AbstractMetaDescription* AbstractMetaDescriptor::at(int index) const
{
    return index >= 0 && index < descriptions.size() ? descriptions.at(index) : nullptr;
}

QList<AbstractMetaDescription*> AbstractMetaDescriptor::getProperties() const
{
    return descriptions;
}

QMap<QString, QString> AbstractMetaDescriptor::getPropertiesNameAndType() const
{
    QMap<QString, QString> result;
    for (AbstractMetaDescription* d : descriptions)
        result.insert(d->name, d->typeName);
    return result;
}

// Walks the map because its own lookup is case-sensitive. The result is also null when the entry
// found is not a MetaDescription.
MetaDescription* AbstractMetaDescriptor::propertyByName(QString name) const
{
    for (auto it = descriptionsByName.cbegin(); it != descriptionsByName.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return qobject_cast<MetaDescription*>(it.value());
    }
    return nullptr;
}

// The lookup used for XML: the case must match and read-only entries are passed over, unlike
// setValue and setTextValue by name, which ignore case and do not check the editable flag.
AbstractMetaDescription* AbstractMetaDescriptor::editableByExactName(const QString& name) const
{
    for (AbstractMetaDescription* d : descriptions) {
        if (d->editable && d->name == name)
            return d;
    }
    return nullptr;
}

// The first description with a matching name decides the result; an unknown name gives false.
bool AbstractMetaDescriptor::setValue(QString name, QVariant value)
{
    for (AbstractMetaDescription* d : descriptions) {
        if (d->name.compare(name, Qt::CaseInsensitive) == 0)
            return d->setValue(value);
    }
    return false;
}

bool AbstractMetaDescriptor::setTextValue(QString name, QString value)
{
    for (AbstractMetaDescription* d : descriptions) {
        if (d->name.compare(name, Qt::CaseInsensitive) == 0)
            return d->setTextValue(value);
    }
    return false;
}

// Collects the editable properties only. The map sorts by name, so the order of the descriptions
// is lost in this form and in the JSON built from it.
QVariantMap AbstractMetaDescriptor::getQVariantMap() const
{
    QVariantMap map;
    for (AbstractMetaDescription* d : descriptions) {
        if (d->editable)
            map.insert(d->name, d->getValue());
    }
    return map;
}

QString AbstractMetaDescriptor::saveAsXmlString()
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeStartElement(getClassName());
    for (AbstractMetaDescription* d : descriptions) {
        if (d->editable)
            writeProperty(writer, d);
    }
    // Ending the document also closes the root element, which is why no separate end is written.
    writer.writeEndDocument();
    return text;
}

bool AbstractMetaDescriptor::save(QString file)
{
    return saveFileContent(file, saveAsXmlString());
}

bool AbstractMetaDescriptor::load(QString file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The result tells only that the file could be opened, not that its XML was well formed;
    // readXmlString reports that.
    loadFromXmlString(QString::fromUtf8(f.readAll()));
    return true;
}

bool AbstractMetaDescriptor::loadFromXmlString(QString text)
{
    readXmlString(text);
    return true;
}

// Applies each property as soon as its element is reached, so values read before a syntax error
// stay applied even though the result is false. The root's name is not checked, and unknown
// elements are entered, not skipped, so a matching name counts at any depth. When an element
// occurs twice the later one wins.
bool AbstractMetaDescriptor::readXmlString(const QString& text)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (AbstractMetaDescription* d = editableByExactName(reader.name().toString()))
            readProperty(reader, d);
    }
    return !reader.hasError();
}

QJsonObject AbstractMetaDescriptor::saveToJson() const
{
    return QJsonObject::fromVariantMap(getQVariantMap());
}

QByteArray AbstractMetaDescriptor::saveToJsonByteArray(QJsonDocument::JsonFormat format) const
{
    return QJsonDocument(saveToJson()).toJson(format);
}

QString AbstractMetaDescriptor::saveToJsonString(QJsonDocument::JsonFormat format) const
{
    return QString::fromUtf8(saveToJsonByteArray(format));
}

bool AbstractMetaDescriptor::saveToJsonFile(QString file)
{
    return saveFileContent(file, saveToJsonString(QJsonDocument::Compact));
}

// The overloads form a chain from text to bytes, document, object and finally loadFromQVariantMap.
// Each link rejects its own kind of empty or unusable input with false before any property has
// been changed.
bool AbstractMetaDescriptor::loadFromJson(QString text)
{
    if (text.isEmpty())
        return false;
    return loadFromJson(text.toUtf8());
}

bool AbstractMetaDescriptor::loadFromJson(QByteArray bytes)
{
    if (bytes.isEmpty())
        return false;
    return loadFromJson(QJsonDocument::fromJson(bytes));
}

bool AbstractMetaDescriptor::loadFromJson(QJsonDocument document)
{
    // fromJson returns a null document when the text does not parse.
    if (document.isNull()) {
        qCDebug(lcSettings) << "Failed to create JSON doc.";
        return false;
    }
    if (!document.isObject()) {
        qCDebug(lcSettings) << "JSON is not an object.";
        return false;
    }
    return loadFromJson(document.object());
}

bool AbstractMetaDescriptor::loadFromJson(QJsonObject object)
{
    // An object without members, "{}", is refused too, so true means there was at least one name
    // to look at.
    if (object.isEmpty()) {
        qCDebug(lcSettings) << "JSON object is empty" << "bool AbstractMetaDescriptor::loadFromJson(QJsonObject)";
        return false;
    }
    return loadFromQVariantMap(object.toVariantMap());
}

bool AbstractMetaDescriptor::loadFromJsonFile(QString file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return loadFromJson(QString::fromUtf8(f.readAll()));
}

// Names must match exactly. A property missing from the map keeps its value, and map entries
// without an editable property are ignored. The result is true even if nothing matched or a
// setValue failed.
bool AbstractMetaDescriptor::loadFromQVariantMap(QVariantMap map)
{
    for (AbstractMetaDescription* d : descriptions) {
        if (!d->editable)
            continue;
        auto it = map.constFind(d->name);
        if (it != map.constEnd())
            d->setValue(it.value());
    }
    return true;
}

// Restores the editable properties that declare a default; the others keep their current value.
void AbstractMetaDescriptor::defaults()
{
    for (AbstractMetaDescription* d : descriptions) {
        if (d->editable && d->hasDefault)
            d->setDefault();
    }
}

// Writes the object as one element into a document the caller has started, so unlike
// saveAsXmlString it closes its own element and leaves the document open.
void AbstractMetaDescriptor::saveXmlContent(QXmlStreamWriter& writer)
{
    writer.writeStartElement(getClassName());
    for (AbstractMetaDescription* d : descriptions) {
        if (d->editable)
            writeProperty(writer, d);
    }
    writer.writeEndElement();
}

void AbstractMetaDescriptor::loadXmlContent(QString className, QXmlStreamReader& reader)
{
    // Steps off the current token first: a reader standing on this object's own start element
    // would otherwise meet className at once and return without reading anything.
    reader.readNext();
    while (!reader.atEnd()) {
        if (reader.isStartElement()) {
            // The next element of the same name starts another object. The reader is left on it,
            // so the caller can go on from there; without one, reading runs until the text ends or
            // an error occurs.
            if (reader.name() == className)
                return;
            if (AbstractMetaDescription* d = editableByExactName(reader.name().toString()))
                readProperty(reader, d);
        }
        reader.readNext();
    }
}
