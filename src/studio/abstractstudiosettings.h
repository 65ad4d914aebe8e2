#pragma once

#include "settings/otsettings.h"
#include "studio/studiokey.h"
#include "widgets/stylehelper.h"

#include <QMediaRecorder>
#include <QString>

// The studio settings, one XML file saved on every change: language, theme, window, start-up, open tabs,
// video quality, drawing, export behaviour and the default plot scales. The levels above add the
// processing, device and database keys.
class AbstractStudioSettings : public OTSettings
{
    Q_OBJECT

    Q_PROPERTY(StudioLanguage Language READ getLanguage WRITE setLanguage RESET resetLanguage NOTIFY changedLanguage)
    Q_CLASSINFO("LanguageEditable", "true")
    Q_CLASSINFO("LanguageDefault", "StudioLanguage::ru_RU")
    Q_CLASSINFO("LanguageCategory", "1.Common")
    Q_CLASSINFO("LanguageIcon", ":/icons/translate.svg")
    Q_CLASSINFO("LanguageNoDefault", "true")

    Q_PROPERTY(StyleHelper::ColorThemeEnum ColorTheme READ getColorTheme WRITE setColorTheme RESET resetColorTheme
                   NOTIFY changedColorTheme)
    Q_CLASSINFO("ColorThemeEditable", "true")
    Q_CLASSINFO("ColorThemeDefault", "StyleHelper::ColorThemeEnum::System")
    Q_CLASSINFO("ColorThemeCategory", "1.Common")
    Q_CLASSINFO("ColorThemeIcon", ":/icons/brightness.svg")

    Q_PROPERTY(bool ShowMaximized READ getShowMaximized WRITE setShowMaximized RESET resetShowMaximized NOTIFY
                   changedShowMaximized)
    Q_CLASSINFO("ShowMaximizedEditable", "true")
    Q_CLASSINFO("ShowMaximizedDefault", "true")
    Q_CLASSINFO("ShowMaximizedCategory", "1.Common")

    Q_PROPERTY(bool FramelessWindow READ getFramelessWindow WRITE setFramelessWindow RESET resetFramelessWindow NOTIFY
                   changedFramelessWindow)
    Q_CLASSINFO("FramelessWindowEditable", "true")
    Q_CLASSINFO("FramelessWindowDefault", "true")
    Q_CLASSINFO("FramelessWindowCategory", "1.Common")

    Q_PROPERTY(StartupBehavior StartupBehaviorAction READ getStartupBehaviorAction WRITE setStartupBehaviorAction RESET
                   resetStartupBehaviorAction NOTIFY changedStartupBehaviorAction)
    Q_CLASSINFO("StartupBehaviorActionEditable", "true")
    Q_CLASSINFO("StartupBehaviorActionDefault", "AbstractStudioSettings::Startup_ShowPreviousSession")
    Q_CLASSINFO("StartupBehaviorActionCategory", "1.Common")

    Q_PROPERTY(QString Tabs READ getTabs WRITE setTabs RESET resetTabs NOTIFY changedTabs)
    Q_CLASSINFO("TabsEditable", "true")
    Q_CLASSINFO("TabsDefault", "\"\"")
    Q_CLASSINFO("TabsNotVisible", "true")

    Q_PROPERTY(QString LastTab READ getLastTab WRITE setLastTab RESET resetLastTab NOTIFY changedLastTab)
    Q_CLASSINFO("LastTabEditable", "true")
    Q_CLASSINFO("LastTabDefault", "\"\"")
    Q_CLASSINFO("LastTabNotVisible", "true")

    Q_PROPERTY(QString LastUserGuid READ getLastUserGuid WRITE setLastUserGuid RESET resetLastUserGuid NOTIFY
                   changedLastUserGuid)
    Q_CLASSINFO("LastUserGuidEditable", "true")
    Q_CLASSINFO("LastUserGuidDefault", "\"\"")
    Q_CLASSINFO("LastUserGuidNotVisible", "true")

    Q_PROPERTY(QMediaRecorder::Quality VideoRecordingQuality READ getVideoRecordingQuality WRITE
                   setVideoRecordingQuality RESET resetVideoRecordingQuality NOTIFY changedVideoRecordingQuality)
    Q_CLASSINFO("VideoRecordingQualityEditable", "true")
    Q_CLASSINFO("VideoRecordingQualityDefault", "QMediaRecorder::Quality::LowQuality")
    Q_CLASSINFO("VideoRecordingQualityCategory", "1.Common")

    Q_PROPERTY(bool Antialiasing READ getAntialiasing WRITE setAntialiasing RESET resetAntialiasing NOTIFY
                   changedAntialiasing)
    Q_CLASSINFO("AntialiasingEditable", "true")
    Q_CLASSINFO("AntialiasingDefault", "false")
    Q_CLASSINFO("AntialiasingCategory", "1.Common")

    Q_PROPERTY(ExportActionBehavior ExportBehavior READ getExportBehavior WRITE setExportBehavior RESET
                   resetExportBehavior NOTIFY changedExportBehavior)
    Q_CLASSINFO("ExportBehaviorEditable", "true")
    Q_CLASSINFO("ExportBehaviorDefault", "AbstractStudioSettings::ExportActionBehavior::OnExportOpenFolder")
    Q_CLASSINFO("ExportBehaviorCategory", "7.Export")

    Q_PROPERTY(QString LastDataExportPath READ getLastDataExportPath WRITE setLastDataExportPath RESET
                   resetLastDataExportPath NOTIFY changedLastDataExportPath)
    Q_CLASSINFO("LastDataExportPathEditable", "true")
    Q_CLASSINFO("LastDataExportPathDefault", "\"\"")
    Q_CLASSINFO("LastDataExportPathNotVisible", "true")

    Q_PROPERTY(QString LastDataExportFilter READ getLastDataExportFilter WRITE setLastDataExportFilter RESET
                   resetLastDataExportFilter NOTIFY changedLastDataExportFilter)
    Q_CLASSINFO("LastDataExportFilterEditable", "true")
    Q_CLASSINFO("LastDataExportFilterDefault", "\"\"")
    Q_CLASSINFO("LastDataExportFilterNotVisible", "true")

    Q_PROPERTY(InterpolationVariant ExportDataInterpolation READ getExportDataInterpolation WRITE
                   setExportDataInterpolation RESET resetExportDataInterpolation NOTIFY changedExportDataInterpolation)
    Q_CLASSINFO("ExportDataInterpolationEditable", "true")
    Q_CLASSINFO("ExportDataInterpolationDefault", "AbstractStudioSettings::InterpolationVariant::Bicubic")
    Q_CLASSINFO("ExportDataInterpolationCategory", "7.Export")

    Q_PROPERTY(bool CloseExportDialogOnSuccess READ getCloseExportDialogOnSuccess WRITE setCloseExportDialogOnSuccess
                   RESET resetCloseExportDialogOnSuccess NOTIFY changedCloseExportDialogOnSuccess)
    Q_CLASSINFO("CloseExportDialogOnSuccessEditable", "true")
    Q_CLASSINFO("CloseExportDialogOnSuccessDefault", "true")
    Q_CLASSINFO("CloseExportDialogOnSuccessCategory", "7.Export")

    Q_PROPERTY(double VisualYScale READ getVisualYScale WRITE setVisualYScale RESET resetVisualYScale NOTIFY
                   changedVisualYScale)
    Q_CLASSINFO("VisualYScaleEditable", "true")
    Q_CLASSINFO("VisualYScaleDefault", "10")
    Q_CLASSINFO("VisualYScaleMinimum", "0.1")
    Q_CLASSINFO("VisualYScaleMaximum", "10000")
    Q_CLASSINFO("VisualYScaleStep", "10")
    Q_CLASSINFO("VisualYScalePrecision", "1")
    Q_CLASSINFO("VisualYScaleSuffix", "uV/mm")
    Q_CLASSINFO("VisualYScaleCategory", "1.Common")
    Q_CLASSINFO("VisualYScaleSuggestions", "0.1, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000")

    Q_PROPERTY(double VisualXSeconds READ getVisualXSeconds WRITE setVisualXSeconds RESET resetVisualXSeconds NOTIFY
                   changedVisualXSeconds)
    Q_CLASSINFO("VisualXSecondsEditable", "true")
    Q_CLASSINFO("VisualXSecondsDefault", "30")
    Q_CLASSINFO("VisualXSecondsMinimum", "5")
    Q_CLASSINFO("VisualXSecondsMaximum", "1000")
    Q_CLASSINFO("VisualXSecondsStep", "5")
    Q_CLASSINFO("VisualXSecondsPrecision", "0")
    Q_CLASSINFO("VisualXSecondsSuffix", "mm/s")
    Q_CLASSINFO("VisualXSecondsCategory", "1.Common")
    Q_CLASSINFO("VisualXSecondsSuggestions", "5, 10, 20, 25, 50, 100, 200, 500, 1000")

    Q_PROPERTY(QString LastCamera READ getLastCamera WRITE setLastCamera RESET resetLastCamera NOTIFY changedLastCamera)
    Q_CLASSINFO("LastCameraEditable", "true")
    Q_CLASSINFO("LastCameraDefault", "\"\"")
    Q_CLASSINFO("LastCameraNotVisible", "true")

public:
    enum StudioLanguage { en_US = 0, ru_RU = 1 };
    Q_ENUM(StudioLanguage)
    enum StartupBehavior { Startup_ShowPreviousSession = 0, Startup_ShowStartPage = 1 };
    Q_ENUM(StartupBehavior)
    enum ExportActionBehavior { OnExportOpenFolder = 0, OnExportOpenFile = 1, OnExportDoNothing = 2 };
    Q_ENUM(ExportActionBehavior)
    enum InterpolationVariant { Bicubic = 0, Bilinear = 1 };
    Q_ENUM(InterpolationVariant)

    explicit AbstractStudioSettings(QString path, QObject* parent = nullptr);

    // Numbers given by name clamp like any other write: through double, so that a value that is not a number
    // or lies outside the int range still ends at a limit instead of wrapping.
    bool setValue(QString name, QVariant value) override;


    StudioLanguage getLanguage() const { return m_Language.value; }
    StyleHelper::ColorThemeEnum getColorTheme() const { return m_ColorTheme.value; }
    bool getShowMaximized() const { return m_ShowMaximized.value; }
    bool getFramelessWindow() const { return m_FramelessWindow.value; }
    StartupBehavior getStartupBehaviorAction() const { return m_StartupBehaviorAction.value; }
    QString getTabs() const { return m_Tabs.value; }
    QString getLastTab() const { return m_LastTab.value; }
    QString getLastUserGuid() const { return m_LastUserGuid.value; }
    QMediaRecorder::Quality getVideoRecordingQuality() const { return m_VideoRecordingQuality.value; }
    bool getAntialiasing() const { return m_Antialiasing.value; }
    ExportActionBehavior getExportBehavior() const { return m_ExportBehavior.value; }
    QString getLastDataExportPath() const { return m_LastDataExportPath.value; }
    QString getLastDataExportFilter() const { return m_LastDataExportFilter.value; }
    InterpolationVariant getExportDataInterpolation() const { return m_ExportDataInterpolation.value; }
    bool getCloseExportDialogOnSuccess() const { return m_CloseExportDialogOnSuccess.value; }
    double getVisualYScale() const { return m_VisualYScale.value; }
    double getVisualXSeconds() const { return m_VisualXSeconds.value; }
    QString getLastCamera() const { return m_LastCamera.value; }

    void setLanguage(StudioLanguage value);
    void setColorTheme(StyleHelper::ColorThemeEnum value);
    void setShowMaximized(bool value);
    void setFramelessWindow(bool value);
    void setStartupBehaviorAction(StartupBehavior value);
    void setTabs(const QString& value);
    void setLastTab(const QString& value);
    void setLastUserGuid(const QString& value);
    void setVideoRecordingQuality(QMediaRecorder::Quality value);
    void setAntialiasing(bool value);
    void setExportBehavior(ExportActionBehavior value);
    void setLastDataExportPath(const QString& value);
    void setLastDataExportFilter(const QString& value);
    void setExportDataInterpolation(InterpolationVariant value);
    void setCloseExportDialogOnSuccess(bool value);
    void setVisualYScale(double value);
    void setVisualXSeconds(double value);
    void setLastCamera(const QString& value);

    void resetLanguage() { setLanguage(m_Language.Default); }
    void resetColorTheme() { setColorTheme(m_ColorTheme.Default); }
    void resetShowMaximized() { setShowMaximized(m_ShowMaximized.Default); }
    void resetFramelessWindow() { setFramelessWindow(m_FramelessWindow.Default); }
    void resetStartupBehaviorAction() { setStartupBehaviorAction(m_StartupBehaviorAction.Default); }
    void resetTabs() { setTabs(m_Tabs.Default); }
    void resetLastTab() { setLastTab(m_LastTab.Default); }
    void resetLastUserGuid() { setLastUserGuid(m_LastUserGuid.Default); }
    void resetVideoRecordingQuality() { setVideoRecordingQuality(m_VideoRecordingQuality.Default); }
    void resetAntialiasing() { setAntialiasing(m_Antialiasing.Default); }
    void resetExportBehavior() { setExportBehavior(m_ExportBehavior.Default); }
    void resetLastDataExportPath() { setLastDataExportPath(m_LastDataExportPath.Default); }
    void resetLastDataExportFilter() { setLastDataExportFilter(m_LastDataExportFilter.Default); }
    void resetExportDataInterpolation() { setExportDataInterpolation(m_ExportDataInterpolation.Default); }
    void resetCloseExportDialogOnSuccess() { setCloseExportDialogOnSuccess(m_CloseExportDialogOnSuccess.Default); }
    void resetVisualYScale() { setVisualYScale(m_VisualYScale.Default); }
    void resetVisualXSeconds() { setVisualXSeconds(m_VisualXSeconds.Default); }
    void resetLastCamera() { setLastCamera(m_LastCamera.Default); }

    // Source texts of the labels, collected for translation; the editors translate when they show.
    static const QString tr_Language;
    static const QString tr_ColorTheme;
    static const QString tr_ShowMaximized;
    static const QString tr_FramelessWindow;
    static const QString tr_common;
    static const QString tr_StartupBehaviorAction;
    static const QString tr_VideoRecordingQuality;
    static const QString tr_Antialiasing;
    static const QString tr_ExportCat;
    static const QString tr_ExportBehavior;
    static const QString tr_ExportDataInterpolation;
    static const QString tr_CloseExportDialogOnSuccess;
    static const QString tr_VisualYScale;
    static const QString tr_uV;
    static const QString tr_uVmm;
    static const QString tr_VisualXSeconds;
    static const QString tr_s;
    static const QString tr_mms;

signals:
    void changedLanguage(StudioLanguage value);
    void changedColorTheme(StyleHelper::ColorThemeEnum value);
    void changedShowMaximized(bool value);
    void changedFramelessWindow(bool value);
    void changedStartupBehaviorAction(StartupBehavior value);
    void changedTabs(QString value);
    void changedLastTab(QString value);
    void changedLastUserGuid(QString value);
    void changedVideoRecordingQuality(QMediaRecorder::Quality value);
    void changedAntialiasing(bool value);
    void changedExportBehavior(ExportActionBehavior value);
    void changedLastDataExportPath(QString value);
    void changedLastDataExportFilter(QString value);
    void changedExportDataInterpolation(InterpolationVariant value);
    void changedCloseExportDialogOnSuccess(bool value);
    void changedVisualYScale(double value);
    void changedVisualXSeconds(double value);
    void changedLastCamera(QString value);

private:
    StudioKey<StudioLanguage> m_Language{ru_RU, ru_RU};
    StudioKey<StyleHelper::ColorThemeEnum> m_ColorTheme{
        StyleHelper::ColorThemeEnum::System, StyleHelper::ColorThemeEnum::System};
    StudioKey<bool> m_ShowMaximized{true, true};
    StudioKey<bool> m_FramelessWindow{true, true};
    StudioKey<StartupBehavior> m_StartupBehaviorAction{Startup_ShowPreviousSession, Startup_ShowPreviousSession};
    StudioKey<QString> m_Tabs{QString(), QString()};
    StudioKey<QString> m_LastTab{QString(), QString()};
    StudioKey<QString> m_LastUserGuid{QString(), QString()};
    StudioKey<QMediaRecorder::Quality> m_VideoRecordingQuality{QMediaRecorder::LowQuality, QMediaRecorder::LowQuality};
    StudioKey<bool> m_Antialiasing{false, false};
    StudioKey<ExportActionBehavior> m_ExportBehavior{OnExportOpenFolder, OnExportOpenFolder};
    StudioKey<QString> m_LastDataExportPath{QString(), QString()};
    StudioKey<QString> m_LastDataExportFilter{QString(), QString()};
    StudioKey<InterpolationVariant> m_ExportDataInterpolation{Bicubic, Bicubic};
    StudioKey<bool> m_CloseExportDialogOnSuccess{true, true};
    StudioKey<double> m_VisualYScale{10.0, 10.0, 0.1, 10000.0, 10.0};
    StudioKey<double> m_VisualXSeconds{30.0, 30.0, 5.0, 1000.0, 5.0};
    StudioKey<QString> m_LastCamera{QString(), QString()};
};
