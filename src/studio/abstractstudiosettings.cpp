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

const QString AbstractStudioSettings::tr_Language = generic("Language");
const QString AbstractStudioSettings::tr_ColorTheme = generic("ColorTheme");
const QString AbstractStudioSettings::tr_ShowMaximized = generic("ShowMaximized");
const QString AbstractStudioSettings::tr_FramelessWindow = generic("FramelessWindow");
const QString AbstractStudioSettings::tr_common = generic("1.Common");
const QString AbstractStudioSettings::tr_StartupBehaviorAction = generic("StartupBehaviorAction");
const QString AbstractStudioSettings::tr_VideoRecordingQuality = generic("VideoRecordingQuality");
const QString AbstractStudioSettings::tr_Antialiasing = generic("Antialiasing");
const QString AbstractStudioSettings::tr_ExportCat = generic("7.Export");
const QString AbstractStudioSettings::tr_ExportBehavior = generic("ExportBehavior");
const QString AbstractStudioSettings::tr_ExportDataInterpolation = generic("ExportDataInterpolation");
const QString AbstractStudioSettings::tr_CloseExportDialogOnSuccess = generic("CloseExportDialogOnSuccess");
const QString AbstractStudioSettings::tr_VisualYScale = generic("VisualYScale");
const QString AbstractStudioSettings::tr_uV = generic("uV");
const QString AbstractStudioSettings::tr_uVmm = generic("uV/mm");
const QString AbstractStudioSettings::tr_VisualXSeconds = generic("VisualXSeconds");
const QString AbstractStudioSettings::tr_s = generic("s");
const QString AbstractStudioSettings::tr_mms = generic("mm/s");

// The tail of every setter: an equal value changes nothing, anything else is stored, announced and saved.
#define STUDIO_STORE(X)                                                                                                \
    if (m_##X.value == value)                                                                                          \
        return;                                                                                                        \
    m_##X.value = value;                                                                                               \
    emit changed##X(value);                                                                                            \
    changedProperty(QStringLiteral(#X));

AbstractStudioSettings::AbstractStudioSettings(QString path, QObject* parent)
    : OTSettings(path, true, parent, OTSettings::XML)
{
    qRegisterMetaType<StartupBehavior>();
    qRegisterMetaType<ExportActionBehavior>();
    qRegisterMetaType<InterpolationVariant>();
    qRegisterMetaType<StudioLanguage>();
}

bool AbstractStudioSettings::setValue(QString name, QVariant value)
{
    const QMetaObject* meta = metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (QString::fromLatin1(property.name()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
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

void AbstractStudioSettings::setLanguage(StudioLanguage value)
{
    STUDIO_STORE(Language)
}

void AbstractStudioSettings::setColorTheme(StyleHelper::ColorThemeEnum value)
{
    STUDIO_STORE(ColorTheme)
}

void AbstractStudioSettings::setShowMaximized(bool value)
{
    STUDIO_STORE(ShowMaximized)
}

void AbstractStudioSettings::setFramelessWindow(bool value)
{
    STUDIO_STORE(FramelessWindow)
}

void AbstractStudioSettings::setStartupBehaviorAction(StartupBehavior value)
{
    STUDIO_STORE(StartupBehaviorAction)
}

void AbstractStudioSettings::setTabs(const QString& value)
{
    STUDIO_STORE(Tabs)
}

void AbstractStudioSettings::setLastTab(const QString& value)
{
    STUDIO_STORE(LastTab)
}

void AbstractStudioSettings::setLastUserGuid(const QString& value)
{
    STUDIO_STORE(LastUserGuid)
}

void AbstractStudioSettings::setVideoRecordingQuality(QMediaRecorder::Quality value)
{
    STUDIO_STORE(VideoRecordingQuality)
}

void AbstractStudioSettings::setAntialiasing(bool value)
{
    STUDIO_STORE(Antialiasing)
}

void AbstractStudioSettings::setExportBehavior(ExportActionBehavior value)
{
    STUDIO_STORE(ExportBehavior)
}

void AbstractStudioSettings::setLastDataExportPath(const QString& value)
{
    STUDIO_STORE(LastDataExportPath)
}

void AbstractStudioSettings::setLastDataExportFilter(const QString& value)
{
    STUDIO_STORE(LastDataExportFilter)
}

void AbstractStudioSettings::setExportDataInterpolation(InterpolationVariant value)
{
    STUDIO_STORE(ExportDataInterpolation)
}

void AbstractStudioSettings::setCloseExportDialogOnSuccess(bool value)
{
    STUDIO_STORE(CloseExportDialogOnSuccess)
}

void AbstractStudioSettings::setVisualYScale(double value)
{
    value = m_VisualYScale.bounded(value);
    STUDIO_STORE(VisualYScale)
}

void AbstractStudioSettings::setVisualXSeconds(double value)
{
    value = m_VisualXSeconds.bounded(value);
    STUDIO_STORE(VisualXSeconds)
}

void AbstractStudioSettings::setLastCamera(const QString& value)
{
    STUDIO_STORE(LastCamera)
}
