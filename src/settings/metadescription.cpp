/*
 * Ties a description to one Qt property of a live object. The set method comes first: it stores
 * object and index, takes name and type from the meta-object, fills the fields from class-info
 * entries named after the property, works out the default text and connects the notify signal.
 * After that getValue, setValue and setDefault reach the object through metaprop, and changes come
 * back through valueChangedSlot as valueChanged. Until set has been called, reads give an invalid
 * QVariant and writes give false.
 */
#include "settings/metadescription.h"

#include "core/clock.h"
#include "core/texthelper.h"
#include "settings/settingslog.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPoint>
#include <QPointF>
#include <QRegularExpression>
#include <QSize>

namespace {

// Parts are removed in the order given, so a longer name has to precede its own beginning: with
// "QPoint" before "QPointF", a stray "F" would be left and spoil the number.
QString removeAll(QString text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts)
        text.remove(QLatin1String(part), Qt::CaseSensitive);
    return text;
}

// Reduces a colour written as source code to text. A hex value is taken as it stands; otherwise
// Qt::red and QColor("red") both give "#ff0000". Text matching none of the three patterns is
// returned unchanged.
QString colourDefault(const QString& raw)
{
    static const QRegularExpression hex(QStringLiteral("(\\#[a-fA-F0-9]+)"));
    static const QRegularExpression named(QStringLiteral("Qt::(\\w+)"));
    static const QRegularExpression quoted(QStringLiteral("\\(\\s*\"(\\w+)\"\\s*\\)"));
    QRegularExpressionMatch m = hex.match(raw);
    if (m.hasMatch())
        return m.captured(1);
    m = named.match(raw);
    if (m.hasMatch())
        return QColor::fromString(m.captured(1)).name();
    m = quoted.match(raw);
    if (m.hasMatch())
        return QColor::fromString(m.captured(1)).name();
    return raw;
}

} // namespace

MetaDescription::MetaDescription(QObject* parent)
    : AbstractMetaDescription(parent)
{
}

MetaDescription::~MetaDescription() = default;

// Looks the property up afresh on each call. Without an object, or with a negative index, it
// returns an invalid property, which callers test with isValid.
QMetaProperty MetaDescription::metaprop() const
{
    if (!object || propertyIndex < 0)
        return QMetaProperty();
    return object->metaObject()->property(propertyIndex);
}

QMetaEnum MetaDescription::enumerator()
{
    return metaprop().enumerator();
}

bool MetaDescription::isEnumType()
{
    return metaprop().isEnumType();
}

// Class-info keys are the property name followed directly by the attribute: "Minimum" of the
// property width is looked up as "widthMinimum". The name must therefore be set before any
// attribute is read.
QString MetaDescription::clinfo(QString attribute) const
{
    return name + attribute;
}

int MetaDescription::clindex(QString attribute) const
{
    if (!object)
        return -1;
    return object->metaObject()->indexOfClassInfo(clinfo(attribute).toUtf8().constData());
}

// A missing entry and an entry with empty text both come back empty; hasAttribute tells them
// apart.
QString MetaDescription::stringForAlias(QString attribute) const
{
    const int index = clindex(attribute);
    if (index < 0)
        return QString();
    return QString::fromUtf8(object->metaObject()->classInfo(index).value());
}

QString MetaDescription::getClassInfo(QString attribute) const
{
    return stringForAlias(attribute);
}

bool MetaDescription::hasAttribute(const QString& attribute) const
{
    return clindex(attribute) >= 0;
}

// Reads the first number of a source-like text: "0.5f" gives 0.5 and "QSize(10, 20)" gives 10. On
// failure out keeps its value, so a field default survives a text that is no number.
bool MetaDescription::assignDouble(double& out, QString& text)
{
    const QString cleaned = removeAll(text, {"f", "QPointF", "QSize", "QPoint", "(", ")"}).trimmed();
    const QStringList parts = cleaned.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(parts.first().trimmed(), &ok);
    if (!ok)
        return false;
    out = value;
    return true;
}

// Goes through the double form and drops the fraction, so "12.9" gives 12.
bool MetaDescription::assignInt(int& out, QString& text)
{
    double value = 0;
    if (!assignDouble(value, text))
        return false;
    out = static_cast<int>(value);
    return true;
}

// Needs exactly two non-empty parts: "QPointF(1.5f, 2)" and "1.5, 2" both give 1.5 and 2. With
// another count x and y stay untouched; a part that is no number becomes 0.
bool MetaDescription::parsePointOrSize(QString text, double& x, double& y)
{
    const QString cleaned = removeAll(text, {"QPointF", "QPoint", "QSize", "(", ")", "f"});
    const QStringList parts = cleaned.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return false;
    x = QLocale::c().toDouble(parts.at(0).trimmed());
    y = QLocale::c().toDouble(parts.at(1).trimmed());
    return true;
}

void MetaDescription::set(int metapropertyindex, QObject* target)
{
    propertyIndex = metapropertyindex;
    object = target;
    hasMinimum = hasMaximum = hasStep = false;

    const QMetaProperty mp = metaprop();
    // Name and type come before everything else, because each attribute lookup builds its key from
    // the name and readDefault chooses its parsing by type name.
    name = QString::fromLatin1(mp.name());
    typeName = mp.typeName() ? QString::fromLatin1(mp.typeName()) : QString();
    metaTypeId = mp.metaType().isValid() ? mp.metaType().id() : 0;

    // Only the exact text "true" makes a property editable. For NotVisible, NoDefault and ReadOnly
    // the mere presence of the entry counts, whatever its value.
    editable = stringForAlias(QStringLiteral("Editable")) == QLatin1String("true");
    if (hasAttribute(QStringLiteral("NotVisible")))
        visible = false;
    displayName = hasAttribute(QStringLiteral("DisplayName")) ? stringForAlias(QStringLiteral("DisplayName")) : name;
    readDefault();
    // When both spellings are present, VisibleBound wins and the other is not read.
    if (hasAttribute(QStringLiteral("VisibleBound")))
        readVisibleBound(stringForAlias(QStringLiteral("VisibleBound")));
    else if (hasAttribute(QStringLiteral("VisibleBinded")))
        readVisibleBound(stringForAlias(QStringLiteral("VisibleBinded")));

    // The flag is set only if the text parses, so an attribute without a usable number counts as
    // not given.
    auto number = [this](const char* attribute, double& field, bool& flag) {
        if (!hasAttribute(QLatin1String(attribute)))
            return;
        QString text = stringForAlias(QLatin1String(attribute));
        flag = assignDouble(field, text);
    };
    auto width = [this](const char* attribute, int& field, bool& flag) {
        if (!hasAttribute(QLatin1String(attribute)))
            return;
        QString text = stringForAlias(QLatin1String(attribute));
        flag = assignInt(field, text);
    };
    auto text = [this](const char* attribute, QString& field) {
        if (hasAttribute(QLatin1String(attribute)))
            field = stringForAlias(QLatin1String(attribute));
    };

    number("Minimum", minimum, hasMinimum);
    text("Prefix", prefix);
    text("Suffix", suffix);
    number("Maximum", maximum, hasMaximum);
    number("Step", step, hasStep);
    width("MaxWidth", maxWidth, hasMaxWidth);
    width("MinWidth", minWidth, hasMinWidth);
    // These go into extras under their plain attribute names, and only when not empty, so a
    // missing key means nothing was declared.
    for (const char* free : {"Description", "Placeholder", "Precision", "Suggestions"}) {
        const QString value = stringForAlias(QLatin1String(free));
        if (!value.isEmpty())
            extras.insert(QLatin1String(free), value);
    }
    if (hasAttribute(QStringLiteral("SpecialType"))) {
        specialType = stringForAlias(QStringLiteral("SpecialType"));
        hasSpecialType = true;
        // Splits at the first colon: "file:png:jpg" gives the option "file" and the extensions
        // "png:jpg". Without a colon the whole text is the option and the extensions are empty.
        const int colon = specialType.indexOf(QLatin1Char(':'));
        pickOption = colon < 0 ? specialType : specialType.left(colon);
        pickExtensions = colon < 0 ? QString() : specialType.mid(colon + 1);
    }
    text("Category", category);
    // Without the attribute, priority keeps its initial largest int; a text that is no number
    // gives 0.
    if (hasAttribute(QStringLiteral("Priority")))
        priority = stringForAlias(QStringLiteral("Priority")).toInt();
    if (hasAttribute(QStringLiteral("NoDefault")))
        allowDefault = false;
    if (hasAttribute(QStringLiteral("ReadOnly")))
        readOnly = true;
    text("Icon", icon);

    if (mp.hasNotifySignal()) {
        // The notify signal is known only at run time, so the connection is made by method index.
        // The slot is found by its text signature: renaming valueChangedSlot or giving it a
        // parameter makes this lookup return -1 without a compile error.
        const int slot = metaObject()->indexOfSlot("valueChangedSlot()");
        QMetaObject::connect(object, mp.notifySignalIndex(), this, slot, Qt::AutoConnection);
    }
}

// Derives the default's text from the source-like class-info value. DefaultOverride takes
// precedence over Default; with neither, hasDefault is not set and setDefault does nothing.
void MetaDescription::readDefault()
{
    QString raw;
    if (hasAttribute(QStringLiteral("DefaultOverride")))
        raw = stringForAlias(QStringLiteral("DefaultOverride"));
    else if (hasAttribute(QStringLiteral("Default")))
        raw = stringForAlias(QStringLiteral("Default"));
    else
        return;

    defaultText = raw;
    // Keeps what follows the last "::", so "Qt::AlignLeft" becomes "AlignLeft". The type name
    // changes to "Enum" here, so later comparisons no longer see the declared enum type.
    if (isEnumType()) {
        const int scope = raw.lastIndexOf(QLatin1String("::"));
        defaultText = scope < 0 ? raw : raw.mid(scope + 2);
        typeName = QStringLiteral("Enum");
        metaTypeId = QMetaType::Int;
    } else if (typeName == QLatin1String("int") || typeName == QLatin1String("float")
               || typeName == QLatin1String("double")) {
        // Removes letters such as the float suffix: "0.5f" becomes "0.5".
        static const QRegularExpression letters(QStringLiteral("[A-Za-z]"));
        defaultText.remove(letters);
    } else if (typeName == QLatin1String("QString")) {
        defaultText = TextHelper::trim(raw, QLatin1Char('"'));
    } else if (typeName == QLatin1String("QColor")) {
        defaultText = colourDefault(raw);
    }

    // Tests raw, not defaultText, because the steps above may already have stripped letters from
    // the latter. A text ending in "()" is treated as a call to be resolved.
    if (raw.endsWith(QLatin1String("()"))) {
        const QString call = raw.left(raw.size() - 2);
        if (call == QLatin1String("QDateTime::currentDateTime")) {
            // The time is taken once, when the description is set up, not each time the default is
            // applied.
            defaultText = Clock::system()->now().toString(Qt::TextDate);
        } else if (call == QLatin1String("QDateTime") || call == QLatin1String("QDate")) {
            defaultText = QString();
        } else if (object) {
            // Only a real no-argument method returning a text is called; anything else keeps the text.
            const int index = object->metaObject()->indexOfMethod((call + QLatin1String("()")).toUtf8().constData());
            if (index >= 0 && object->metaObject()->method(index).returnMetaType() == QMetaType::fromType<QString>()) {
                QString result;
                // A direct call runs the method before invoke returns, so the result is ready on
                // the next line. If the call fails, the text found so far stays.
                if (object->metaObject()->method(index).invoke(object, Qt::DirectConnection, Q_RETURN_ARG(QString, result)))
                    defaultText = result;
            }
        }
    }
    hasDefault = true;
}

// Turns rules separated by ";" into names and expected values: "enabled;!locked;mode:2" gives
// enabled "true", locked "false" and mode "2". When a name occurs twice, the later rule replaces
// the earlier one.
void MetaDescription::readVisibleBound(const QString& text)
{
    const QStringList rules = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    for (const QString& rule : rules) {
        const QStringList pieces = rule.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        if (pieces.size() == 1) {
            const QString& piece = pieces.first();
            if (piece.startsWith(QLatin1Char('!')))
                visibleBound.insert(piece.mid(1), QStringLiteral("false"));
            else
                visibleBound.insert(piece, QStringLiteral("true"));
        } else {
            // Only the first colon separates name and value, so "mode:a:b" expects "a:b".
            visibleBound.insert(pieces.first(), pieces.mid(1).join(QLatin1Char(':')));
        }
    }
}

QVariant MetaDescription::getValue()
{
    const QMetaProperty mp = metaprop();
    if (!mp.isValid())
        return QVariant();
    // An exception thrown while the property is read ends here and gives the same invalid QVariant
    // as a missing property.
    try {
        return mp.read(object);
    } catch (...) {
        qCDebug(lcSettings) << "ERROR getValue of" << name;
        return QVariant();
    }
}

bool MetaDescription::setValue(QVariant value)
{
    const QMetaProperty mp = metaprop();
    if (!mp.isValid() || !mp.isWritable())
        return false;
    // An invalid variant would otherwise write a default-constructed value.
    if (!value.isValid())
        return false;
    // False also when the value cannot be converted to the property's type.
    return mp.write(object, value);
}

// Points and sizes are parsed here because a plain text does not convert to them. The separator is
// a comma, as in "3,4" or "QPoint(3, 4)", not the semicolon used in the XML form. For the integer
// types the fraction is dropped, so "3.7,2" gives 3 and 2.
bool MetaDescription::setTextValue(QString value)
{
    if (typeName == QLatin1String("QPoint") || typeName == QLatin1String("QPointF")
        || typeName == QLatin1String("QSize")) {
        double x = 0, y = 0;
        if (!parsePointOrSize(value, x, y))
            return false;
        if (typeName == QLatin1String("QPointF"))
            return setValue(QPointF(x, y));
        if (typeName == QLatin1String("QPoint"))
            return setValue(QPoint(static_cast<int>(x), static_cast<int>(y)));
        return setValue(QSize(static_cast<int>(x), static_cast<int>(y)));
    }
    // Other types rely on the conversion QMetaProperty makes on writing, which also accepts the
    // key name of an enum value.
    return setValue(QVariant(value));
}

void MetaDescription::setDefault()
{
    if (!hasDefault)
        return;
    const QMetaProperty mp = metaprop();
    // The reset operation gives the true default; the text is only a fallback for properties
    // without one, since a text round trip loses lists, points and maps.
    if (!(mp.isResettable() && mp.reset(object)))
        setTextValue(defaultText);
    // Reads the value back so that defaultText shows what the object really holds: a declared
    // "1.50" on a double becomes "1.5".
    const QVariant value = getValue();
    const QString text = value.toString();
    // An empty text replaces the declared one only for QString, where it is a real value; for
    // lists, points and the like it just means the type has no text form.
    if (text != defaultText && (!text.isEmpty() || typeName == QLatin1String("QString")))
        defaultText = text;
    // Sent even if the value did not change. A property with a notify signal may already have
    // caused one through valueChangedSlot, so listeners have to cope with repeats.
    emit valueChanged(getValue());
}

// Reads the property itself, since the slot takes no argument and so works with a notify signal of
// any signature.
void MetaDescription::valueChangedSlot()
{
    emit valueChanged(getValue());
}
