/*
 * A write by name is matched to a declared property here, and a non-integer meant for an int
 * property is clamped before OTSettings takes it. Accessor code for the keys is expanded from
 * STUDIO_GENERAL_KEYS, so a new key needs no edit here. The stored export choice is translated for
 * the save helper.
 */
#include "studio/abstractstudiosettings.h"

#include <QCoreApplication>
#include <QMetaProperty>

#include <cmath>
#include <limits>

namespace {

QString generic(const char* text)
{
    return QCoreApplication::translate("Generic", text);
}

} // namespace

const QString AbstractStudioSettings::tr_common = generic("1.Common");
const QString AbstractStudioSettings::tr_ExportCat = generic("7.Export");
const QString AbstractStudioSettings::tr_uV = generic("uV");
const QString AbstractStudioSettings::tr_uVmm = generic("uV/mm");
const QString AbstractStudioSettings::tr_s = generic("s");
const QString AbstractStudioSettings::tr_mms = generic("mm/s");

AbstractStudioSettings::AbstractStudioSettings(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
    qRegisterMetaType<StartupBehavior>();
    qRegisterMetaType<ExportActionBehavior>();
    qRegisterMetaType<InterpolationVariant>();
    qRegisterMetaType<StudioLanguage>();
    qRegisterMetaType<ColorThemeEnum>();
    qRegisterMetaType<Quality>();
}

bool AbstractStudioSettings::setValue(QString name, QVariant value)
{
    const QMetaObject* meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (QString::fromLatin1(property.name()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // "12.9" becomes 12 and 3e9 becomes 2147483647. Text such as "abc" fails the conversion
        // and goes on unchanged. metaObject() is virtual, so int keys of subclasses are covered
        // too.
        if (property.metaType() == QMetaType::fromType<int>() && value.metaType() != QMetaType::fromType<int>()) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok || std::isnan(number))
                value = int(bounded(double(std::numeric_limits<int>::min()), number,
                                    double(std::numeric_limits<int>::max())));
        }
        break;
    }
    return OTSettings::setValue(name, value);
}

// The setters and the label texts of the keys.
#define SETTINGS_KEY_CLASS AbstractStudioSettings
SETTINGS_KEY_DEFINITIONS(STUDIO_GENERAL_KEYS)
#undef SETTINGS_KEY_CLASS

AppHelper::SavedThen AbstractStudioSettings::savedThen() const
{
    switch (getExportBehavior()) {
    case OnExportOpenFolder:
        return AppHelper::SavedThen::ShowFolder;
    case OnExportOpenFile:
        return AppHelper::SavedThen::OpenFile;
    case OnExportDoNothing:
        break;
    }
    // Also reached by a number outside the enumerators. With no default label, compilers can warn
    // about an unhandled one.
    return AppHelper::SavedThen::ConsoleOnly;
}
