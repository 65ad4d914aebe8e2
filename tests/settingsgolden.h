// Golden files of a settings class: the file it saves with every key changed from its default, and what the
// editors, the commands and the setters make of its keys. Both were written by an earlier build; a class whose
// keys are declared anew must still match them.
#pragma once

#include "settings/abstractmetadescription.h"
#include "settings/abstractmetadescriptor.h"
#include "settings/otsettings.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointF>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <limits>

namespace SettingsGolden {

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QStringList linesOf(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'));
}

inline double classInfoNumber(const QObject& object, const QString& key)
{
    const int index = object.metaObject()->indexOfClassInfo(key.toUtf8().constData());
    return index < 0 ? std::numeric_limits<double>::quiet_NaN()
                     : QString::fromUtf8(object.metaObject()->classInfo(index).value()).toDouble();
}

// A value of the property's type that differs from its current one and stays inside its limits: numbers with
// digits that a short form would lose, text with what XML must escape, another enumeration value.
inline QVariant otherValue(const QObject& object, const QMetaProperty& property)
{
    const QString name = QString::fromLatin1(property.name());
    const QVariant current = property.read(&object);
    if (property.isEnumType()) {
        const QMetaEnum e = property.enumerator();
        for (int i = e.keyCount() - 1; i >= 0; --i) {
            if (e.value(i) != current.toInt())
                return e.value(i);
        }
        return current;
    }
    // a key without a maximum goes down
    const double maximum = classInfoNumber(object, name + "Maximum");
    switch (property.metaType().id()) {
    case QMetaType::Bool:
        return !current.toBool();
    case QMetaType::Int:
        return current.toInt() + 7 <= maximum ? current.toInt() + 7 : current.toInt() - 7;
    case QMetaType::Double:
        return current.toDouble() + 0.3 <= maximum ? current.toDouble() + 0.1 + 0.2 : current.toDouble() - 0.1 - 0.2;
    case QMetaType::Float:
        return current.toFloat() + 0.3f <= maximum ? current.toFloat() + 0.3f : current.toFloat() - 0.3f;
    case QMetaType::QPointF:
        return current.toPointF() + QPointF(0.125, 1.0 / 3.0);
    case QMetaType::QString:
        return QString(" %1 & <b>\"ü\" 'Ж'\nline ").arg(name);
    case QMetaType::QStringList:
        return QStringList{name, QStringLiteral("<b>&\"ü\""), QString()};
    case QMetaType::QColor:
        return QColor(0x12, 0x34, 0x56, 0x78);
    case QMetaType::QDateTime:
        return QDateTime(QDate(2031, 7, 9), QTime(13, 14, 15, 16));
    default:
        return current;
    }
}

// Every key of the class itself and of its bases between it and OTSettings.
inline QList<QMetaProperty> keys(const QObject& object)
{
    QList<QMetaProperty> result;
    const QMetaObject* meta = object.metaObject();
    for (int i = OTSettings::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        result.append(meta->property(i));
    return result;
}

// Writes another value into every writable key; false, naming it, for one that refuses.
inline bool changeEveryKey(OTSettings& settings)
{
    for (const QMetaProperty& p : keys(settings)) {
        if (p.isWritable() && p.isResettable() && !p.write(&settings, otherValue(settings, p))) {
            qWarning("%s refused another value", p.name());
            return false;
        }
    }
    return true;
}

inline QString text(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QPointF:
        return QString("(%1,%2)").arg(value.toPointF().x(), 0, 'g', 17).arg(value.toPointF().y(), 0, 'g', 17);
    case QMetaType::QColor:
        return value.value<QColor>().name(QColor::HexArgb);
    case QMetaType::QStringList:
        return "{" + value.toStringList().join('|') + "}";
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return value.toString();
    }
}

// The change signal by its name and the type it carries: the type, not its spelling in the header, is what a
// connection sees.
inline QString notifyText(const QMetaProperty& p)
{
    const QMetaMethod signal = p.notifySignal();
    if (!signal.isValid())
        return QStringLiteral("none");
    QStringList types;
    for (int i = 0; i < signal.parameterCount(); ++i)
        types << QString::fromLatin1(signal.parameterMetaType(i).name());
    return QString("%1(%2)").arg(QString::fromLatin1(signal.name()), types.join(','));
}

// What the property editors and the "getsettings"/"setsettings" commands read of every key: properties in
// order with their accessors and enumerations, the class-info attributes (looked up by name, so listed by
// name), the descriptions and the capabilities.
inline QStringList keyListing(OTSettings& settings)
{
    const QMetaObject* meta = settings.metaObject();
    QStringList lines;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        QString type = QString::fromLatin1(p.typeName());
        if (p.isEnumType()) {
            const QMetaEnum e = p.enumerator();
            QStringList names;
            for (int k = 0; k < e.keyCount(); ++k)
                names << QString("%1=%2").arg(e.key(k)).arg(e.value(k));
            type = QString("enum %1{%2}").arg(e.name(), names.join(','));
        }
        lines << QString("property %1 %2 %3 write=%4 reset=%5 notify=%6")
                     .arg(i)
                     .arg(p.name(), type)
                     .arg(p.isWritable())
                     .arg(p.isResettable())
                     .arg(notifyText(p));
    }
    QStringList infos;
    for (int i = 0; i < meta->classInfoCount(); ++i)
        infos << QString("classinfo %1=%2").arg(meta->classInfo(i).name(), meta->classInfo(i).value());
    std::stable_sort(infos.begin(), infos.end(), [](const QString& a, const QString& b) {
        return a.section('=', 0, 0) < b.section('=', 0, 0);
    });
    lines << infos;
    for (AbstractMetaDescription* d : settings.metaDescriptor()->descriptions) {
        QStringList extras;
        for (auto it = d->extras.cbegin(); it != d->extras.cend(); ++it)
            extras << it.key() + "=" + it.value();
        QStringList bounds;
        for (auto it = d->visibleBound.cbegin(); it != d->visibleBound.cend(); ++it)
            bounds << it.key() + ":" + it.value();
        lines << QString("description %1 type=%2 default=[%3] min=%4/%5 max=%6/%7 step=%8/%9 category=[%10] "
                         "suffix=[%11] prefix=[%12] icon=[%13] special=[%14] extras=[%15] bound=[%16] enums=[%17] "
                         "allowDefault=%18 readOnly=%19 editable=%20 visible=%21")
                     .arg(d->name, d->typeName, d->defaultText)
                     .arg(d->hasMinimum)
                     .arg(d->minimum)
                     .arg(d->hasMaximum)
                     .arg(d->maximum)
                     .arg(d->hasStep)
                     .arg(d->step)
                     .arg(d->category, d->suffix, d->prefix, d->icon, d->specialType, extras.join(';'),
                          bounds.join(';'), d->enums.join(','))
                     .arg(d->allowDefault)
                     .arg(d->readOnly)
                     .arg(d->editable)
                     .arg(d->visible);
    }
    for (const QJsonValue& capability : settings.getAllCapabilitiesJson(true))
        lines << "capability " + QString::fromUtf8(QJsonDocument(capability.toObject()).toJson(QJsonDocument::Compact));
    return lines;
}

// What the setters and resets make of values: each key after its reset, and each number after a write far
// below, far above and of no number at all.
inline QStringList setterListing(OTSettings& settings)
{
    QStringList lines;
    for (const QMetaProperty& p : keys(settings)) {
        if (!p.isWritable() || !p.isResettable())
            continue;
        p.write(&settings, otherValue(settings, p));
        p.reset(&settings);
        lines << QString("reset %1=%2").arg(p.name(), text(p.read(&settings)));
        if (p.isEnumType())
            continue;
        QVariantList probes;
        switch (p.metaType().id()) {
        case QMetaType::Int:
            probes = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            probes = {-1e30, 1e30, std::numeric_limits<double>::quiet_NaN()};
            break;
        default:
            continue;
        }
        QStringList results;
        for (const QVariant& probe : probes) {
            QVariant value = probe;
            value.convert(p.metaType());
            p.write(&settings, value);
            results << text(p.read(&settings));
        }
        p.reset(&settings);
        lines << QString("clamp %1=%2").arg(p.name(), results.join(' '));
    }
    return lines;
}

// Compares with a golden file; a difference leaves what was made beside the test program as "<name>.actual",
// to be looked at (and, for a new class, kept as its golden file).
inline bool matchesGolden(const QByteArray& actual, const QString& dataPath)
{
    const QByteArray expected = readAll(dataPath);
    if (actual == expected)
        return true;
    QFile out(QDir(QCoreApplication::applicationDirPath()).filePath(QFileInfo(dataPath).fileName() + ".actual"));
    if (out.open(QIODevice::WriteOnly))
        out.write(actual);
    const QStringList a = linesOf(actual);
    const QStringList e = linesOf(expected);
    for (int i = 0; i < qMax(a.size(), e.size()); ++i) {
        if (a.value(i) != e.value(i)) {
            qWarning("%s line %d:\n  made:     %s\n  expected: %s", qPrintable(dataPath), i + 1,
                     qPrintable(a.value(i)), qPrintable(e.value(i)));
            break;
        }
    }
    return false;
}

inline QByteArray joined(const QStringList& lines)
{
    return (lines.join('\n') + '\n').toUtf8();
}

// The whole check of a fresh object of the class, against "<stem>-keys.txt" (its keys at their defaults, then
// its setters) and "<stem>.xml" (the file saved with every key changed) in the given folder; the object's
// file goes into the folder "scratch". The editors read the default of a key in "timeNow" off the wall clock,
// so it is listed as "now".
inline void verify(OTSettings& settings, const QString& goldenFolder, const QString& stem, const QString& scratch,
                   const QString& timeNow = QString())
{
    QStringList listing = keyListing(settings) + setterListing(settings);
    if (!timeNow.isEmpty()) {
        for (QString& line : listing) {
            if (line.startsWith("description " + timeNow + " "))
                line.replace(QRegularExpression("default=\\[[^\\]]*\\]"), "default=[now]");
            if (line.startsWith("capability ") && line.contains("\"name\":\"" + timeNow + "\""))
                line.replace(QRegularExpression("\"default\":\"[^\"]*\""), "\"default\":\"now\"");
        }
    }
    QVERIFY(matchesGolden(joined(listing), goldenFolder + "/" + stem + "-keys.txt"));
    QVERIFY(changeEveryKey(settings));
    const QString path = QDir(scratch).filePath(stem + ".xml");
    QVERIFY(settings.saveAs(path));
    QVERIFY(matchesGolden(readAll(path), goldenFolder + "/" + stem + ".xml"));
}

} // namespace SettingsGolden
